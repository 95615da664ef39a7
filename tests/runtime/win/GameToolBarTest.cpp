// The wrapping toolbar under Wine: wrap flags by the wrap count, the rows
// they make, and a floating bar's frame without Close.
#include "runtime/win/GameToolBar.h"

#include "platform/win/AfxWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Builds a real toolbar inside an ordinary popup frame and checks the wrap flags, button
// rectangles and frame style that the windows themselves report. Each test makes a BarHost first,
// because the bar needs a living parent window, and destroys the bar before the host's destructor
// takes the frame away.
struct BarHost {
    CWnd frame;
    explicit BarHost(DWORD exStyle, DWORD style)
    {
        // A function-local static, so MFC is started once per process however many hosts the tests
        // create.
        static bool init = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
        (void)init;
        EXPECT_TRUE(frame.CreateEx(exStyle, AfxRegisterWndClass(0), "bar", style, 0, 0, 400, 300, nullptr, nullptr));
    }
    ~BarHost() { frame.DestroyWindow(); }
};

// One character per button in index order, 'w' where the button carries the wrap flag and so ends
// its row.
std::string Wraps(CGameToolBar& bar)
{
    std::string s;
    for (int i = 0; i < bar.GetCount(); ++i)
        s += (bar.GetButtonState(i) & TBSTATE_WRAP) ? 'w' : '.';
    return s;
}

TEST(GameToolBar, ButtonsWrapIntoRowsOfTheWrapCount)
{
    BarHost host(0, WS_POPUP | WS_VISIBLE);
    CGameToolBar bar;
    EXPECT_EQ(bar.GetWrapCount(), 2);
    EXPECT_EQ(bar.GetBorders(), CRect(5, 5, 5, 5));
    ASSERT_TRUE(bar.Create(&host.frame, WS_CHILD | WS_VISIBLE | TBSTYLE_WRAPABLE | CBRS_TOP));
    const UINT ids[] = {100, 101, 102, 103, 104, 105, 106};
    ASSERT_TRUE(bar.SetButtons(ids, 7));
    bar.MoveWindow(0, 0, 400, 200);
    // Measured before the first SetWrapCount call, as the height that the three-row layout has to
    // exceed.
    const CSize oneRow = bar.CalcFixedLayout(FALSE, TRUE);

    bar.SetWrapCount(3);
    EXPECT_EQ(Wraps(bar), "..w..w.");
    CRect first, fourth, seventh;
    bar.SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    bar.SendMessage(TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&fourth));
    bar.SendMessage(TB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&seventh));
    EXPECT_GT(fourth.top, first.top) << "the fourth button starts the second row";
    EXPECT_EQ(fourth.left, first.left);
    EXPECT_GT(seventh.top, fourth.top) << "the seventh is alone in the third";
    EXPECT_GT(bar.CalcFixedLayout(FALSE, TRUE).cy, oneRow.cy);

    bar.SetWrapCount(2);
    // With a count of 2 the flags sit at 1, 3 and 5. Button 2 must drop the flag it had under 3,
    // while button 5 ends a row under both counts.
    EXPECT_EQ(Wraps(bar), ".w.w.w.") << "other buttons lose the flag";
    bar.DestroyWindow();
}

TEST(GameToolBar, FloatingFrameLosesItsCloseButDockedOneKeepsIt)
{
    const struct {
        DWORD exStyle;
        bool keepsMenu;
    } cases[] = {{WS_EX_TOOLWINDOW, false}, {0, true}};
    for (const auto& c : cases) {
        BarHost host(c.exStyle, WS_POPUP | WS_CAPTION | WS_SYSMENU);
        CGameToolBar bar;
        ASSERT_TRUE(bar.Create(&host.frame, WS_CHILD | CBRS_TOP));
        bar.ShowWindow(SW_SHOW);
        EXPECT_EQ((host.frame.GetStyle() & WS_SYSMENU) != 0, c.keepsMenu) << "ex style " << c.exStyle;
        bar.DestroyWindow();
    }
}

}  // namespace
