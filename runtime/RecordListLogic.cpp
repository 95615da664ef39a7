/*
 * Decides which rows are checked or selected, how their text is coloured and which attribute a
 * column shows. It keeps no state: rows are reached through CChoiceRows, and colours and column
 * sets are passed in. Selection and check marks are separate: SelectDragRange sets the selection,
 * and ApplyChoiceMode turns a selection into check marks and clears it.
 */
#include "runtime/RecordListLogic.h"

int CountCheckedRows(const CChoiceRows& rows)
{
    int n = 0;
    for (int i = 0; i < rows.GetRowCount(); ++i)
        n += rows.GetRowState(i) == kRowChecked;
    return n;
}

// Rows are taken from the top, so the limit favours earlier ones, and a row unchecked on the way
// frees a place for later ones. With maxChoice 1, toggling a checked row 0 and an unchecked row 1
// moves the check to row 1; with the states the other way round, row 0 is refused and row 1
// unchecked, leaving none.
bool ApplyChoiceMode(CChoiceRows& rows, ChoiceMode mode, int maxChoice, int checkedCount)
{
    bool refused = false;
    const int count = rows.GetRowCount();
    for (int i = 0; i < count; ++i) {
        if (!rows.IsRowSelected(i))
            continue;
        const int state = rows.GetRowState(i);
        if (state == kRowLocked) {
            refused = true;
            continue;
        }
        bool check;
        switch (mode) {
        case ChoiceMode::Toggle: check = state != kRowChecked; break;
        case ChoiceMode::Check: check = true; break;
        default: check = false; break;
        }
        if (check == (state == kRowChecked)) {
            refused = true;  // already as wanted
            continue;
        }
        if (check) {
            if (checkedCount >= maxChoice) {
                refused = true;
                continue;
            }
            rows.SetRowState(i, kRowChecked);
            ++checkedCount;
        } else {
            rows.SetRowState(i, kRowUnchecked);
            // Only a checked row counted; an unchecked one with no image did not.
            if (state == kRowChecked)
                --checkedCount;
        }
    }
    for (int i = 0; i < count; ++i)
        if (rows.IsRowSelected(i))
            rows.SelectRow(i, false);
    return refused;
}

// A locked anchor, or one without an image, also gives Uncheck.
ChoiceMode ModeFromAnchor(int anchorState)
{
    if (anchorState < 0)
        return ChoiceMode::Toggle;
    return anchorState == kRowChecked ? ChoiceMode::Check : ChoiceMode::Uncheck;
}

// Anchor 5 and target 2 select rows 2 to 5. Every row is set on each call, so rows that a
// shrinking drag leaves are deselected again.
void SelectDragRange(CChoiceRows& rows, int anchor, int target)
{
    const int count = rows.GetRowCount();
    const int lo = anchor < 0 ? 0 : (anchor < target ? anchor : target);
    const int hi = anchor < 0 ? count - 1 : (anchor < target ? target : anchor);
    for (int i = 0; i < count; ++i)
        rows.SelectRow(i, i >= lo && i <= hi);
}

int DragTargetRow(int hitRow, bool aboveList, int rowCount)
{
    if (hitRow >= 0)
        return hitRow;
    return aboveList ? 0 : rowCount - 1;
}

bool NextSortReverse(int column, int lastColumn, bool lastReverse) { return column == lastColumn && !lastReverse; }

RecordListColours BuiltInListColours()
{
    return {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0)};
}

// The row's state goes before the highlight: a checked or locked row keeps its colour when
// highlighted.
COLORREF RowTextColour(const RecordListColours& c, int state, bool highlighted, bool multipleChoice)
{
    if (state == kRowChecked)
        return c.checked;
    if (state == kRowLocked)
        return c.disabled;
    if (highlighted)
        return multipleChoice ? c.selected : c.checked;
    return c.text;
}

bool FindColumnSet(const ColumnSetTable& table, const ColumnSet& custom, int index, ColumnSet* out)
{
    if (index == kCustomColumnSet) {
        *out = custom;
        return true;
    }
    if (index < 0 || index >= table.count || !table.sets)
        return false;
    *out = table.sets[index];
    return true;
}

int ColumnAttribute(const ColumnSetTable& table, const ColumnSet& custom, int set, int position)
{
    if (position == 0)
        return table.firstAttribute;
    ColumnSet s;
    // The lookup must succeed before s is read, since a failed one leaves it unset. Position 1 is
    // ids[0].
    if (position < 0 || !FindColumnSet(table, custom, set, &s) || !s.ids || position > s.count)
        return -1;
    return s.ids[position - 1];
}

// With wrapCount 4, positions 4 and 8 end a row. A count of 0 or less means no wrapping and never
// reaches the division.
bool ToolButtonEndsRow(int position, int wrapCount) { return wrapCount > 0 && position % wrapCount == 0; }
