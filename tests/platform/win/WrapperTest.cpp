// Finding a window's wrapper, temporary wrappers, subclassing existing
// windows, and window classes whose procedure makes the wrapper itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/win/TestApp.h"

namespace {

// Messages in the order in which CSelfWrapped received them; SetUp empties it.
std::vector<std::string> g_seen;

class CCountingButton : public CButton {
public:
    int clicks = 0;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        ++clicks;
        // Without the base call the button's own procedure would miss the press and the checkbox
        // would not toggle.
        CButton::OnLButtonDown(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingButton, CButton)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// Made by its window class on the window's first message; deletes itself.
class CSelfWrapped : public CWnd {
public:
    // Objects now in existence, raised by the constructor and lowered by the destructor, so a test
    // can tell that the wrapper deleted itself.
    static int alive;
    CSelfWrapped() { ++alive; }
    ~CSelfWrapped() override { --alive; }
    // Runs after the window's last message. The object must therefore come from new, and nothing
    // may touch it afterwards.
    void PostNcDestroy() override { delete this; }

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        g_seen.push_back("nccreate");
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg void OnPaint()
    {
        g_seen.push_back("paint");
        CWnd::OnPaint();
    }
    DECLARE_MESSAGE_MAP()
};
int CSelfWrapped::alive = 0;
BEGIN_MESSAGE_MAP(CSelfWrapped, CWnd)
    ON_WM_NCCREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

LRESULT CALLBACK SelfWrappingClassProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A message that still arrives here once a wrapper is attached gets plain default handling.
    // Without this test each one would make a further wrapper for the same window.
    if (CWnd::FromHandlePermanent(hWnd) != nullptr)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    // Nobody keeps the new pointer: the wrapper is found by its window handle and frees itself in
    // PostNcDestroy.
    return AfxWrapWindowOnFirstMessage(new CSelfWrapped, hWnd, nMsg, wParam, lParam);
}

class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        parent = MakeTestParent();
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override { ::DestroyWindow(parent); }
    // Created through the plain API, so the button starts without a wrapper. The auto checkbox
    // style makes it toggle itself on a click, which the subclassing test reads back.
    HWND MakeButton(int id)
    {
        return ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 60, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetInstanceHandle(), nullptr);
    }
    HWND parent = nullptr;
};

TEST_F(WrapperTest, ForeignWindowsGetTemporaryWrappersUntilTheIdlePass)
{
    HWND button = MakeButton(10);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
    CWnd* temp = CWnd::FromHandle(button);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, button);
    EXPECT_EQ(CWnd::FromHandle(button), temp) << "the same temporary while it lives";
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr) << "a temporary is not a permanent wrapper";
    // The pointer temp is dead after this call, so the checks below go by the window handle and a
    // new lookup.
    TestApp().OnIdle(1);  // frees the temporaries, never the windows
    EXPECT_TRUE(::IsWindow(button));
    CWnd* again = CWnd::FromHandle(button);
    EXPECT_EQ(again->m_hWnd, button);
}

TEST_F(WrapperTest, SubclassingRoutesMessagesThroughTheMapAndKeepsTheControlWorking)
{
    HWND hButton = MakeButton(11);
    // Kept to prove later that unsubclassing puts the very same procedure back.
    WNDPROC original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hButton, GWLP_WNDPROC));
    CCountingButton button;
    CWnd dialog;
    // SubclassDlgItem looks the control up in a wrapped parent, so the plain parent window is
    // attached for the length of the test.
    ASSERT_TRUE(dialog.Attach(parent));
    ASSERT_TRUE(button.SubclassDlgItem(11, &dialog));
    EXPECT_EQ(CWnd::FromHandlePermanent(hButton), &button);
    EXPECT_EQ(dialog.GetDlgItem(11), &button) << "lookups find the permanent wrapper";

    ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(button.GetCheck(), BST_CHECKED) << "default processing still reaches the button's own procedure";

    CCountingButton second;
    EXPECT_FALSE(second.SubclassWindow(hButton)) << "a window has one wrapper";
    EXPECT_FALSE(second.SubclassDlgItem(999, &dialog)) << "a missing item";

    EXPECT_EQ(button.UnsubclassWindow(), hButton);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hButton, GWLP_WNDPROC)), original);
    EXPECT_EQ(CWnd::FromHandlePermanent(hButton), nullptr);
    ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(button.clicks, 1) << "no longer ours";
    // Otherwise the destructor of dialog would destroy the parent window, which belongs to the
    // fixture.
    dialog.Detach();
}

TEST_F(WrapperTest, AttachAndDetachDoNotTouchTheWindow)
{
    HWND hButton = MakeButton(12);
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.Attach(hButton));
        EXPECT_EQ(CWnd::FromHandlePermanent(hButton), &wnd);
        // Once detached, the wrapper no longer owns the window, and its destructor at the end of
        // the block leaves the button standing.
        EXPECT_EQ(wnd.Detach(), hButton);
        EXPECT_EQ(CWnd::FromHandlePermanent(hButton), nullptr);
    }
    EXPECT_TRUE(::IsWindow(hButton)) << "a detached wrapper leaves its window alone";
    {
        CWnd owner;
        // Not detached on purpose: the end of this block has to destroy the button.
        ASSERT_TRUE(owner.Attach(hButton));
    }
    EXPECT_FALSE(::IsWindow(hButton)) << "a wrapper deleted with its window attached destroys it";
}

TEST_F(WrapperTest, AClassProcedureCanMakeTheWrapperOnTheFirstMessage)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SelfWrappingClassProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = "VkSelfWrapped";
    ASSERT_TRUE(AfxRegisterClass(&wc));
    ASSERT_TRUE(AfxRegisterClass(&wc)) << "registering twice is harmless";

    HWND hWnd = ::CreateWindowExA(0, "VkSelfWrapped", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr,
                                  AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(hWnd, nullptr);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    ASSERT_NE(pWnd, nullptr);
    // CSelfWrapped declares no runtime class of its own, so it answers with the one inherited from
    // CWnd.
    EXPECT_TRUE(pWnd->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(CSelfWrapped::alive, 1);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0], "nccreate") << "the first message already reached the wrapper";
    // The window's procedure has been swapped for the library's, so later messages go to the
    // wrapper first and not to SelfWrappingClassProc.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)), AfxGetAfxWndProc());

    ::ShowWindow(parent, SW_SHOWNOACTIVATE);
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A child of a hidden window is not painted, so the parent is shown first. RDW_UPDATENOW
    // paints before RedrawWindow returns, so no message loop is needed.
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "paint"), g_seen.end());

    ::DestroyWindow(hWnd);
    // The pointer pWnd dangles from here on; only the count and the handle are checked.
    EXPECT_EQ(CSelfWrapped::alive, 0) << "the wrapper deleted itself after its window";
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    ::UnregisterClassA("VkSelfWrapped", AfxGetInstanceHandle());
}

TEST_F(WrapperTest, GeneratedClassNamesAreStableAndRegistered)
{
    HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    LPCSTR first = AfxRegisterWndClass(CS_DBLCLKS, arrow);
    LPCSTR second = AfxRegisterWndClass(CS_DBLCLKS, arrow);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, second);
    // One more style bit must give another name, or windows would share a class with the wrong
    // style.
    EXPECT_STRNE(first, AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, arrow));
    WNDCLASSA info;
    // Finding the class by its generated name shows that it was registered and not merely named.
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), first, &info));
    EXPECT_EQ(info.style, UINT(CS_DBLCLKS));
    EXPECT_EQ(info.hCursor, arrow);
}

}  // namespace
