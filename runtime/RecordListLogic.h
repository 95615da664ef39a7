#pragma once
// The window-free rules of the record list control: which rows a mode
// checks or unchecks and when the player hears a refusal, the order a column
// click asks for, the colour of a row's text and the columns of a column set.

#include "platform/core/Types.h"

#include <cstdint>

// Row state images.
enum RecordRowState : int {
    kRowNoImage = 0,
    kRowUnchecked = 1,
    kRowChecked = 2,
    kRowLocked = 3,  // shown, but it cannot be chosen
};

enum class ChoiceMode { Toggle, Check, Uncheck };

// The rows as the choosing rules see them.
class CChoiceRows {
public:
    virtual ~CChoiceRows() = default;
    virtual int GetRowCount() const = 0;
    virtual int GetRowState(int row) const = 0;
    virtual void SetRowState(int row, int state) = 0;
    virtual bool IsRowSelected(int row) const = 0;
    virtual void SelectRow(int row, bool on) = 0;
};

int CountCheckedRows(const CChoiceRows& rows);
// Applies the mode to every selected row, never checking more than
// maxChoice rows (checkedCount of them are checked when it starts), then
// deselects every row. True when at least one selected row did not change:
// the caller beeps once.
bool ApplyChoiceMode(CChoiceRows& rows, ChoiceMode mode, int maxChoice, int checkedCount);
// The mode that follows an anchor row's state (-1: no anchor): check when
// it is checked, uncheck when it is not, toggle without an anchor.
ChoiceMode ModeFromAnchor(int anchorState);
// The rows a drag from the anchor to the target row covers are selected and
// every other row deselected; with no anchor (-1) every row is selected.
void SelectDragRange(CChoiceRows& rows, int anchor, int target);
// The row a drag points at: the row hit, else the first row above the list
// and the last one below it.
int DragTargetRow(int hitRow, bool aboveList, int rowCount);

// The order a click on a column asks for: reversed when the same column was
// clicked last and that click was not reversed.
bool NextSortReverse(int column, int lastColumn, bool lastReverse);

struct RecordListColours {
    COLORREF text;
    COLORREF background;
    COLORREF checked;
    COLORREF selected;
    COLORREF disabled;
    COLORREF erase;
};
// The colours of a control made before anything else set them.
RecordListColours BuiltInListColours();
COLORREF RowTextColour(const RecordListColours& colours, int state, bool highlighted, bool multipleChoice);

// A column set: attribute ids of columns 1 onward, and its caption.
struct ColumnSet {
    int count;
    const uint8_t* ids;
    const char* caption;
};
// A concrete list's sets and the attribute of its fixed first column.
struct ColumnSetTable {
    int count;
    const ColumnSet* sets;
    int firstAttribute;
};
constexpr int kCustomColumnSet = 255;
// The set of that index (255: the custom set); false for another index.
bool FindColumnSet(const ColumnSetTable& table, const ColumnSet& custom, int index, ColumnSet* out);
// Position 0 is the fixed first attribute; position p the p-th of the set;
// -1 beyond it or for an unknown set.
int ColumnAttribute(const ColumnSetTable& table, const ColumnSet& custom, int set, int position);

// Whether the toolbar button at this position (counted from 1) ends a row
// of wrapCount buttons.
bool ToolButtonEndsRow(int position, int wrapCount);
