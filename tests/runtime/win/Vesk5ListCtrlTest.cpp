// The record list control under Wine: sorting by a column click, choosing
// rows by clicks, drags, Space and Ctrl+A within the maximum, and rows drawn
// with the game's colours and state images.
#include "runtime/win/Vesk5ListCtrl.h"

#include <gtest/gtest.h>

#include "tests/support/WinTestKit.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

void InitList()
{
    static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    (void)done;
}

using wintest::Pump;

// Rows hold a number in column 1 and its data; sorting orders by it.
class CTestList : public CVesk5ListCtrl {
public:
    void SortByColumn(int column, BOOL reverse) override
    {
        sorts.push_back({column, reverse != FALSE});
        SortItems(&Compare, reverse ? 1 : 0);
    }
    void Refuse() override { ++beeps; }
    static int CALLBACK Compare(LPARAM a, LPARAM b, LPARAM reverse)
    {
        const int d = int(a) - int(b);
        return reverse ? -d : d;
    }
    struct Sort {
        int column;
        bool reverse;
    };
    std::vector<Sort> sorts;
    int beeps = 0;
};

const int kListId = 700;
const RecordListColours kColours = {RGB(248, 248, 248), RGB(64, 56, 40), RGB(0, 192, 232),
                                    RGB(248, 224, 0),   RGB(168, 176, 160), RGB(24, 40, 32)};

// The game's colours for every list made while it lives.
struct GameListColours {
    GameListColours() { CVesk5ListCtrl::SetListCtrlDefaults(&kColours); }
};

struct ListFixture {
    GameListColours colours;
    CWnd parent;
    CTestList list;
    explicit ListFixture(int rows, int maxChoice)
    {
        InitList();
        EXPECT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "lists", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    nullptr));
        // The template's list style is replaced by an owner-drawn report.
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 240), &parent, kListId));
        list.InsertColumn(0, "名", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "值", LVCFMT_RIGHT, 80);
        const int values[] = {30, 10, 50, 20, 60, 40, 70, 5};
        for (int i = 0; i < rows; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "row%d", i);
            list.InsertItem(i, name);
            char v[16];
            std::snprintf(v, sizeof v, "%d", values[i % 8]);
            list.SetItemText(i, 1, v);
            list.SetItemData(i, DWORD_PTR(values[i % 8]));
            list.SetRowState(i, kRowUnchecked);
        }
        list.SetMaxSelection(maxChoice);
        list.UpdateWindow();
        Pump();
    }
    ~ListFixture()
    {
        list.DestroyWindow();
        parent.DestroyWindow();
        CVesk5ListCtrl::SetListCtrlDefaults(nullptr);
    }
    CPoint RowPoint(int row)
    {
        CRect r;
        list.GetItemRect(row, &r, LVIR_LABEL);
        return r.CenterPoint();
    }
    void Click(int row, UINT keys = 0)
    {
        const CPoint p = RowPoint(row);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
        list.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    }
    // '.' unchecked, 'x' checked, '#' locked; 'O', 'X', '*' while selected.
    std::string Rows()
    {
        std::string s;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const int st = list.GetRowState(i);
            char c = st == kRowChecked ? 'x' : st == kRowLocked ? '#' : '.';
            if (list.GetItemState(i, LVIS_SELECTED))
                c = c == 'x' ? 'X' : c == '#' ? '*' : 'O';
            s += c;
        }
        return s;
    }
    void ColumnClick(int column)
    {
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = list.m_hWnd;
        nm.hdr.idFrom = kListId;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = column;
        parent.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm));
    }
    std::string Order()
    {
        std::string s;
        for (int i = 0; i < list.GetItemCount(); ++i)
            s += std::string(list.GetItemText(i, 1)) + " ";
        return s;
    }
};

void PressCtrlA(CWnd& wnd)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    wnd.SendMessage(WM_KEYDOWN, 'A', 1);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

TEST(Vesk5ListCtrl, IsAlwaysAnOwnerDrawnReportWithTheSharedDefaults)
{
    ListFixture f(3, 0);
    EXPECT_EQ(f.list.GetStyle() & LVS_TYPEMASK, DWORD(LVS_REPORT));
    EXPECT_TRUE(f.list.GetStyle() & LVS_OWNERDRAWFIXED);
    EXPECT_EQ(f.list.GetColours().background, kColours.background);
    EXPECT_TRUE(f.list.GetStyle() & LVS_SINGLESEL) << "single choice at first";
    f.list.SetMaxSelection(3);
    EXPECT_FALSE(f.list.GetStyle() & LVS_SINGLESEL);
    ASSERT_NE(CVesk5ListCtrl::GetStateImages(), nullptr);
    EXPECT_EQ(CVesk5ListCtrl::GetStateImages()->GetImageCount(), 3);
    EXPECT_EQ(f.list.GetImageList(LVSIL_STATE), CVesk5ListCtrl::GetStateImages()->GetSafeHandle());
    // The images are shared: a list that goes away leaves them to the others.
    {
        CVesk5ListCtrl other;
        ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 50, 50), &f.parent, kListId + 1));
        other.DestroyWindow();
    }
    EXPECT_EQ(CVesk5ListCtrl::GetStateImages()->GetImageCount(), 3);
}

TEST(Vesk5ListCtrl, ClicksOnAColumnSortItAscendingThenReversed)
{
    ListFixture f(6, 0);
    const struct {
        int column;
        bool reverse;
        const char* order;
    } clicks[] = {
        {1, false, "10 20 30 40 50 60 "},
        {1, true, "60 50 40 30 20 10 "},
        {1, false, "10 20 30 40 50 60 "},
        {0, false, "10 20 30 40 50 60 "},  // a new column starts ascending
        {1, false, "10 20 30 40 50 60 "},
        {1, true, "60 50 40 30 20 10 "},
    };
    for (size_t i = 0; i < sizeof clicks / sizeof clicks[0]; ++i) {
        f.ColumnClick(clicks[i].column);
        ASSERT_EQ(f.list.sorts.size(), i + 1);
        EXPECT_EQ(f.list.sorts[i].column, clicks[i].column) << "click " << i;
        EXPECT_EQ(f.list.sorts[i].reverse, clicks[i].reverse) << "click " << i;
        EXPECT_EQ(f.Order(), clicks[i].order) << "click " << i;
    }
    EXPECT_EQ(f.list.FindItemByData(60), 0);
}

TEST(Vesk5ListCtrl, ClicksAndDragsCheckRowsUpToTheMaximum)
{
    ListFixture f(6, 3);
    f.list.SetRowState(5, kRowLocked);
    f.Click(1);
    EXPECT_EQ(f.Rows(), ".x...#");
    f.Click(1);
    EXPECT_EQ(f.Rows(), ".....#") << "a second click unchecks";
    EXPECT_EQ(f.list.beeps, 0);

    // A press that checks row 0, then a drag over three more rows.
    const CPoint p0 = f.RowPoint(0), p3 = f.RowPoint(3);
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p0.x, p0.y));
    EXPECT_EQ(f.Rows(), "x....#");
    f.list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p3.x, p3.y));
    EXPECT_TRUE(f.list.IsDraggingRows());
    EXPECT_EQ(f.Rows(), "XOOO.#");
    f.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p3.x, p3.y));
    EXPECT_EQ(f.Rows(), "xxx..#") << "three in all, none left selected";
    EXPECT_EQ(f.list.beeps, 1);
    EXPECT_EQ(f.list.GetSelectedCount(), 3);
    EXPECT_EQ(f.list.GetAnchorRow(), -1);

    // A locked row never changes; a fourth check is refused.
    f.Click(5);
    EXPECT_EQ(f.Rows(), "xxx..#");
    f.Click(4);
    EXPECT_EQ(f.Rows(), "xxx..#");
    EXPECT_EQ(f.list.beeps, 3);
}

TEST(Vesk5ListCtrl, ShiftClickFollowsTheAnchorsCheck)
{
    ListFixture f(6, 4);
    f.Click(1);  // checks row 1, the anchor
    EXPECT_EQ(f.Rows(), ".x....");
    f.Click(4, MK_SHIFT);  // the platform selects 1-4; the anchor is checked, so: check
    EXPECT_EQ(f.Rows(), ".xxxx.");
    EXPECT_EQ(f.list.beeps, 0);
    f.Click(0);  // unchecked row 0 becomes the anchor, and checking it is refused at 4
    EXPECT_EQ(f.list.beeps, 1);
    f.Click(3, MK_SHIFT);  // anchor unchecked: uncheck 0-3 (row 0 was already)
    EXPECT_EQ(f.Rows(), "....x.");
}

TEST(Vesk5ListCtrl, SpaceAndCtrlA)
{
    ListFixture f(5, 3);
    f.list.SetRowState(4, kRowLocked);
    f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    f.list.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(f.Rows(), "..x.#");
    // Some checked, fewer than the maximum: every row is checked up to it;
    // the rows that could not change make one beep.
    PressCtrlA(f.list);
    EXPECT_EQ(f.Rows(), "xxx.#");
    EXPECT_EQ(f.list.beeps, 1);
    // At the maximum: every row is unchecked.
    PressCtrlA(f.list);
    EXPECT_EQ(f.Rows(), "....#");

    // In single-choice mode Space does nothing.
    f.list.SetMaxSelection(1);
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    f.list.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(f.Rows(), ".O..#");
}

COLORREF Pixel(HWND h, int x, int y)
{
    HDC dc = ::GetDC(h);
    const COLORREF c = ::GetPixel(dc, x, y) & 0xFFFFFF;
    ::ReleaseDC(h, dc);
    return c;
}

// The checked box's yellow somewhere in the 16 pixels at the row's left.
bool ShowsCheckedBox(HWND list, const CRect& row)
{
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.left + 16; ++x)
            if (Pixel(list, x, y) == RGB(248, 224, 0))
                return true;
    return false;
}

TEST(Vesk5ListCtrl, RowsAreDrawnWithTheGamesColoursAndStateImages)
{
    ListFixture f(3, 3);
    f.list.SetRowState(1, kRowChecked);
    f.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    CRect row;
    f.list.GetItemRect(1, &row, LVIR_BOUNDS);
    // Full-row background past the last column; the erase colour below the rows.
    EXPECT_EQ(Pixel(f.list.m_hWnd, 290, row.top + 1), kColours.background);
    CRect last;
    f.list.GetItemRect(2, &last, LVIR_BOUNDS);
    EXPECT_EQ(Pixel(f.list.m_hWnd, 150, last.bottom + 20), kColours.erase);
    EXPECT_TRUE(ShowsCheckedBox(f.list.m_hWnd, row)) << "no state image drawn";
    // Single choice: no state images.
    f.list.SetMaxSelection(1);
    f.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    EXPECT_FALSE(ShowsCheckedBox(f.list.m_hWnd, row));
}

TEST(Vesk5ListCtrl, ColumnSetsAndTheCustomSet)
{
    static const uint8_t ids[] = {4, 7};
    static const ColumnSet sets[] = {{2, ids, "基本"}};
    class CSetList : public CVesk5ListCtrl {
    public:
        ColumnSetTable GetColumnSetTable() override { return {1, sets, 2}; }
    } list;
    EXPECT_EQ(list.GetFirstColumnAttribute(), 2);
    EXPECT_EQ(list.GetColumnAttribute(0, 0), 2);
    EXPECT_EQ(list.GetColumnAttribute(0, 2), 7);
    EXPECT_EQ(list.GetColumnAttribute(0, 3), -1);
    EXPECT_FALSE(list.SetCustomColumnSet(nullptr, 2, "x"));
    EXPECT_FALSE(list.SetCustomColumnSet(ids, 0, "x"));
    static const uint8_t own[] = {9, 8, 7};
    EXPECT_TRUE(list.SetCustomColumnSet(own, 3, "自訂"));
    EXPECT_EQ(list.GetColumnAttribute(255, 1), 9);
    const ColumnSet& shared = list.GetColumnSet(0);
    EXPECT_STREQ(shared.caption, "基本");
    list.GetColumnSet(3);
    EXPECT_STREQ(shared.caption, "基本") << "an unknown set leaves the buffer";
    list.GetColumnSet(255);
    EXPECT_EQ(shared.count, 3);
}

}  // namespace
