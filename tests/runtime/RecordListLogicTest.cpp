// The choosing rules of the record list control on rows kept in memory, the
// sort order a column click asks for, row colours and column sets.
#include "runtime/RecordListLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows written as a string: '.' unchecked, 'x' checked, '#' locked, '-' no
// image; upper case (or '*' for a selected locked row) marks a selected row.
class Rows : public CChoiceRows {
public:
    // Besides the signs above, 'O' is a selected '.' and '=' a selected '-'. Each sign is split
    // into a selection flag and its unselected form, which then gives the state.
    explicit Rows(const std::string& s)
    {
        for (char c : s) {
            const bool sel = c == 'X' || c == 'O' || c == '*' || c == '=';
            const char k = c == 'X' ? 'x' : c == 'O' ? '.' : c == '*' ? '#' : c == '=' ? '-' : c;
            state.push_back(k == 'x' ? kRowChecked : k == '#' ? kRowLocked : k == '-' ? kRowNoImage : kRowUnchecked);
            selected.push_back(sel);
        }
    }
    int GetRowCount() const override { return int(state.size()); }
    // The row is used directly as an index, so it must lie between 0 and GetRowCount() - 1.
    int GetRowState(int row) const override { return state[size_t(row)]; }
    void SetRowState(int row, int s) override { state[size_t(row)] = s; }
    bool IsRowSelected(int row) const override { return selected[size_t(row)]; }
    void SelectRow(int row, bool on) override { selected[size_t(row)] = on; }
    // Writes the rows back in the same signs, so one string compares checks and selection
    // together.
    std::string Str() const
    {
        std::string s;
        for (size_t i = 0; i < state.size(); ++i) {
            const char k = state[i] == kRowChecked ? 'x' : state[i] == kRowLocked ? '#' : state[i] == 0 ? '-' : '.';
            s += selected[i] ? (k == 'x' ? 'X' : k == '.' ? 'O' : k == '#' ? '*' : '=') : k;
        }
        return s;
    }
    std::vector<int> state;
    std::vector<bool> selected;
};

// Rows are handled from the top, each against the number checked so far. With a maximum of 3,
// "xxOO" takes the third row and refuses the fourth. Selected rows that cannot change cause the
// beep, but do not stop the rows after them. The results have no upper case signs because applying
// a mode also clears the selection.
TEST(RecordListLogic, ModesChangeTheSelectedRowsUpToTheMaximum)
{
    const struct {
        const char* rows;
        ChoiceMode mode;
        int max;
        const char* after;
        bool beep;
    } cases[] = {
        {"O...", ChoiceMode::Toggle, 3, "x...", false},
        {"X...", ChoiceMode::Toggle, 3, "....", false},
        {"OOOO", ChoiceMode::Check, 3, "xxx.", true},  // the fourth is refused
        {"xxOO", ChoiceMode::Check, 3, "xxx.", true},
        {"XXOO", ChoiceMode::Check, 3, "xxx.", true},  // two already checked, one refused
        {"XX..", ChoiceMode::Uncheck, 1, "....", false},
        {"XO..", ChoiceMode::Uncheck, 1, "....", true},  // already unchecked
        {"*O..", ChoiceMode::Toggle, 3, "#x..", true},   // locked rows never change
        {"*X..", ChoiceMode::Uncheck, 3, "#...", true},
        // Toggling a checked row first makes room for one more.
        {"XxxO", ChoiceMode::Toggle, 3, ".xxx", false},
        {"OxxX", ChoiceMode::Toggle, 3, ".xx.", true},  // the first was refused before room was made
        {"....", ChoiceMode::Toggle, 3, "....", false},  // nothing selected, nothing said
        {"=...", ChoiceMode::Toggle, 3, "x...", false},
        {"=x..", ChoiceMode::Uncheck, 3, "-x..", true},
    };
    for (const auto& c : cases) {
        Rows rows(c.rows);
        // The count is taken before any row changes. In "XxxO" it starts at 3, falls to 2 when the
        // first row is unchecked, and so leaves room for the last.
        const bool beep = ApplyChoiceMode(rows, c.mode, c.max, CountCheckedRows(rows));
        EXPECT_EQ(rows.Str(), c.after) << c.rows << " mode " << int(c.mode);
        EXPECT_EQ(beep, c.beep) << c.rows << " mode " << int(c.mode);
    }
}

TEST(RecordListLogic, PressAndDragOverThreeMoreRowsChecksOnlyUpToTheMaximum)
{
    // Maximum 3: a press checks row 1, the drag covers rows 1-4 in the
    // anchor's mode (check): two more are checked, one refused.
    Rows rows("......");
    rows.SelectRow(1, true);
    // No row has state -1; it means there is no anchor yet, and the press checks the unchecked
    // row.
    EXPECT_FALSE(ApplyChoiceMode(rows, ModeFromAnchor(-1), 3, CountCheckedRows(rows)));
    const int anchor = 1;
    SelectDragRange(rows, anchor, DragTargetRow(4, false, 6));
    EXPECT_EQ(rows.Str(), ".XOOO.");
    // The press has left the anchor checked, so the mode is now Check. Rows 2 and 3 raise the
    // count from 1 to 3, and row 4 is refused with a beep.
    EXPECT_TRUE(ApplyChoiceMode(rows, ModeFromAnchor(rows.GetRowState(anchor)), 3, CountCheckedRows(rows)));
    EXPECT_EQ(rows.Str(), ".xxx..");
    EXPECT_EQ(CountCheckedRows(rows), 3);
}

TEST(RecordListLogic, DragRangesAndTargets)
{
    const struct {
        int anchor, target;
        // Shows the selection only, with 'O' for a selected row. An anchor below the target gives
        // the same range, and an anchor of -1 selects everything down to the last row, not just to
        // the target.
        const char* selected;
    } cases[] = {{1, 3, ".OOO."}, {3, 1, ".OOO."}, {2, 2, "..O.."}, {-1, 2, "OOOOO"}};
    for (const auto& c : cases) {
        // Row 0 starts checked and selected, to show that a drag drops the old selection outside
        // its range but leaves the check alone.
        Rows rows("X....");
        SelectDragRange(rows, c.anchor, c.target);
        std::string want = c.selected;
        // Row 0 is checked in every case, so its sign is put in here: 'x' when the range leaves it
        // out, 'X' when it is covered.
        if (want[0] == '.')
            want[0] = 'x';
        else
            want[0] = 'X';
        EXPECT_EQ(rows.Str(), want) << c.anchor << " to " << c.target;
    }
    // When no row is hit, the flag chooses the end: the first row if true, the last if false,
    // which is 8 of 9. A row that was hit comes back as it is.
    EXPECT_EQ(DragTargetRow(-1, true, 9), 0);
    EXPECT_EQ(DragTargetRow(-1, false, 9), 8);
    EXPECT_EQ(DragTargetRow(5, false, 9), 5);
    EXPECT_EQ(ModeFromAnchor(kRowChecked), ChoiceMode::Check);
    EXPECT_EQ(ModeFromAnchor(kRowUnchecked), ChoiceMode::Uncheck);
    // A locked anchor counts like an unchecked one, so dragging from it never checks rows.
    EXPECT_EQ(ModeFromAnchor(kRowLocked), ChoiceMode::Uncheck);
}

TEST(RecordListLogic, ClicksOnOneColumnAlternateTheOrder)
{
    // No column has this number, so the first click counts as a new column and sorts forward.
    int last = -1;
    bool reverse = false;
    const struct {
        int column;
        bool reverse;
    } clicks[] = {{2, false}, {2, true}, {2, false}, {3, false}, {2, false}, {2, true}};
    for (const auto& c : clicks) {
        // Each answer is passed back in with the column clicked. Only a repeated click flips the
        // order; returning to column 2 after column 3 starts forward again.
        reverse = NextSortReverse(c.column, last, reverse);
        last = c.column;
        EXPECT_EQ(reverse, c.reverse) << "column " << c.column;
    }
}

TEST(RecordListLogic, RowTextColourFollowsStateThenHighlight)
{
    RecordListColours c = BuiltInListColours();
    EXPECT_EQ(c.checked, RGB(255, 255, 0));
    EXPECT_EQ(c.disabled, RGB(128, 128, 128));
    // A checked or locked state decides the colour before the highlight is looked at. For an
    // unchecked row the highlight gives the selected colour in a multiple choice list, but the
    // checked colour in a single choice one.
    const struct {
        int state;
        bool highlighted, multiple;
        COLORREF expected;
    } cases[] = {
        {kRowChecked, false, true, c.checked},   {kRowChecked, true, true, c.checked},
        {kRowLocked, true, true, c.disabled},    {kRowUnchecked, true, true, c.selected},
        {kRowUnchecked, true, false, c.checked}, {kRowUnchecked, false, true, c.text},
        {kRowNoImage, false, false, c.text},
    };
    for (const auto& k : cases)
        EXPECT_EQ(RowTextColour(c, k.state, k.highlighted, k.multiple), k.expected)
            << k.state << " " << k.highlighted << k.multiple;
}

TEST(RecordListLogic, ColumnAttributesOfTheSetsAndTheCustomSet)
{
    static const uint8_t first[] = {3, 4, 5};
    static const uint8_t second[] = {9};
    static const ColumnSet sets[] = {{3, first, "能力"}, {1, second, "身分"}};
    const ColumnSetTable table = {2, sets, 1};
    static const uint8_t own[] = {20, 21};
    const ColumnSet custom = {2, own, "自訂"};
    // Position 0 is the fixed column, so a set's own entries start at position 1: set 0 at
    // position 3 gives its third entry, 5, and position 4 is past the end and gives -1. Index 255
    // stands for the custom set, and other unknown indexes give -1.
    const struct {
        int set, position, attribute;
    } cases[] = {
        {0, 0, 1}, {1, 0, 1}, {7, 0, 1},  // the fixed first column whatever the set
        {0, 1, 3}, {0, 3, 5}, {0, 4, -1}, {1, 1, 9}, {1, 2, -1},
        {255, 1, 20}, {255, 2, 21}, {255, 3, -1}, {2, 1, -1}, {-1, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnAttribute(table, custom, c.set, c.position), c.attribute) << c.set << "/" << c.position;
    // No real set has a count of -5, so any write to the result would show.
    ColumnSet out = {-5, nullptr, nullptr};
    EXPECT_FALSE(FindColumnSet(table, custom, 2, &out));
    EXPECT_EQ(out.count, -5) << "an unknown index leaves the result as it was";
    // Stops the test on failure, because the caption checked next would still be null.
    ASSERT_TRUE(FindColumnSet(table, custom, 255, &out));
    EXPECT_STREQ(out.caption, "自訂");
}

}  // namespace

namespace {

// A wrap count of 0 means no wrapping, and has to be caught before any division by it. A count
// above the number of buttons ends no row either.
TEST(RecordListLogic, ToolbarRowsEndAtMultiplesOfTheWrapCount)
{
    const struct {
        int buttons, wrap;
        const char* ends;  // 'w' for a button that ends its row
    } cases[] = {
        {7, 3, "..w..w."},  // rows of 3, 3 and 1
        {4, 2, ".w.w"},
        {3, 1, "www"},
        {3, 0, "..."},
        {2, 5, ".."},
    };
    for (const auto& c : cases) {
        std::string got;
        // Positions count from 1: with a wrap of 3, buttons 3 and 6 end their rows. Counting from
        // 0 would mark the first button, as 0 is a multiple of 3.
        for (int p = 1; p <= c.buttons; ++p)
            got += ToolButtonEndsRow(p, c.wrap) ? 'w' : '.';
        EXPECT_EQ(got, c.ends) << c.buttons << " buttons by " << c.wrap;
    }
}

}  // namespace
