// The game view scrolls a picture larger than its client area through its
// scroll bars; a view without scroll mode shows none.
#include "../FrameworkFixtures.h"
#include "framework/win/GameView.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Drives a real view inside a popup host window and checks where its origin lands. Both tests call
// Make, which creates the host, the view and its background, and then ask HasFatalFailure, because
// an assertion that fails in Make leaves only Make. Scroll messages are sent, not posted, so
// Origin can be read straight after each one.
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcA(h, m, w, l); }

// A later call in the same process finds the class registered already; RegisterClassA then fails,
// its result is ignored, and the window is made from the existing class.
HWND MakeHost()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VkViewHost";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, "VkViewHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

// A view of 200 x 150 client pixels showing a 600 x 500 picture.
struct ViewFixture : ::testing::Test {
    HWND host = nullptr;
    CGameView* view = nullptr;
    void Make(int scrollMode)
    {
        host = MakeHost();
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        view = new CGameView;
        view->SetScrollMode(scrollMode);
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "view", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150,
                                   host, reinterpret_cast<HMENU>(0xE900)));
        CDIB* tmpl = MakePicture(600, 500, 0);
        ASSERT_TRUE(view->SetSolidBackground(tmpl->GetInfo(), 600, 500, 0));
        delete tmpl;
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view goes before its host: destroying the host would destroy the child window too,
        // and the view object with it, leaving this pointer stale.
        if (view && view->m_hWnd)
            view->DestroyWindow();  // the view deletes itself
        if (host)
            ::DestroyWindow(host);
    }
    POINT Origin()
    {
        POINT p;
        view->GetScrollPosition(&p);
        return p;
    }
};

TEST_F(ViewFixture, ScrollBarsMoveTheViewWithinItsLimits)
{
    Make(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(view->NeedsScrollBars());
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL) << "a tall picture shows the vertical bar";
    EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
    RECT c;
    ::GetClientRect(view->m_hWnd, &c);
    // Read after the bars are shown, since the horizontal bar takes its height from the client
    // area: 150 free pixels would give 350, fewer give a larger limit.
    const int limitY = 500 - c.bottom;

    // The rows build on each other, so their order matters: 500 / 10 = 50, then 50 / 10 = 5 more
    // gives 55, which the ignored thumb position leaves in place.
    struct Step {
        UINT code;
        UINT pos;
        int expectedY;
        const char* what;
    } steps[] = {
        {SB_PAGEDOWN, 0, 50, "a page is a tenth of the total"},
        {SB_LINEDOWN, 0, 55, "a line is a tenth of the page"},
        {SB_THUMBPOSITION, 300, 55, "thumb position changes nothing"},
        {SB_THUMBTRACK, 120, 120, "thumb track moves"},
        {SB_BOTTOM, 0, limitY, "the bottom stops at the limit"},
        {SB_PAGEDOWN, 0, limitY, "a page down beyond the end stays there"},
        {SB_TOP, 0, 0, "top"},
        {SB_LINEUP, 0, 0, "above the top stays at 0"},
    };
    for (const Step& s : steps) {
        ::SendMessageA(view->m_hWnd, WM_VSCROLL, MAKEWPARAM(s.code, s.pos), 0);
        EXPECT_EQ(Origin().y, s.expectedY) << s.what;
        EXPECT_EQ(Origin().x, 0) << s.what;
    }
    ::SendMessageA(view->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // The same tenth across the width: 600 / 10.
    EXPECT_EQ(Origin().x, 60);
    EXPECT_TRUE(view->GetStoredViewRect().left == 60) << "the view rectangle follows the origin";
}

TEST_F(ViewFixture, ScrollModeZeroShowsNoBars)
{
    Make(0);
    ASSERT_FALSE(HasFatalFailure());
    // The picture is again larger than the view, so the missing bars come from the mode and not
    // from the size.
    EXPECT_FALSE(view->GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
}

}  // namespace
