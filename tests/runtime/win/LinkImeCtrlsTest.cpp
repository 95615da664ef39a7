// The link static's colours and click, and the name field's input method
// following the focus, under Wine.
#include "runtime/win/LinkImeCtrls.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Drives a link static and an edit field with the messages and focus changes they would meet in a
// dialog, then reads back colours, the opened link and the input context. CTestLink replaces the
// two outward effects: OpenLink records its argument and returns a preset result, and Refuse only
// counts. Parent starts MFC before it creates its window and must outlive the controls placed in
// it.
void InitControls()
{
    static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    (void)done;
}

class CTestLink : public CStaticLink {
public:
    INT_PTR OpenLink(LPCSTR link) override
    {
        opened = link;
        return answer;
    }
    void Refuse() override { ++beeps; }
    CString opened;
    // Follows the ShellExecute convention, where values above 32 mean success: the colour test
    // uses 2 for a failed open and 42 for a good one.
    INT_PTR answer = 33;
    int beeps = 0;
};

struct Parent {
    CWnd wnd;
    Parent()
    {
        InitControls();
        EXPECT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "controls", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr));
    }
    ~Parent() { wnd.DestroyWindow(); }
    // The colour query the static's parent gets when it paints.
    HBRUSH QueryColours(CWnd& control, COLORREF* text)
    {
        // The answer comes in two parts, the returned brush and the text colour set on this DC, so
        // the colour has to be read before the DC is released.
        HDC dc = ::GetDC(control.m_hWnd);
        const HBRUSH brush = reinterpret_cast<HBRUSH>(
            wnd.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.m_hWnd)));
        *text = ::GetTextColor(dc);
        ::ReleaseDC(control.m_hWnd, dc);
        return brush;
    }
};

TEST(StaticLink, TextColourFollowsTheVisitedState)
{
    Parent p;
    CTestLink link;
    ASSERT_TRUE(link.Create("http://example.invalid/", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 200, 20), &p.wnd, 10));
    COLORREF text = 0;
    EXPECT_EQ(p.QueryColours(link, &text), static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(text, RGB(0, 0, 255));
    // Create was not given SS_NOTIFY, so the control must have added it itself by now; without it
    // a static sends its parent no STN_CLICKED.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY) << "clicks are reported from the first paint on";

    // A failed open beeps and leaves the link unvisited.
    link.answer = 2;
    // Sent to the parent, as a real static would do; MFC reflects the notification back to the
    // link object.
    p.wnd.SendMessage(WM_COMMAND, MAKEWPARAM(10, STN_CLICKED), reinterpret_cast<LPARAM>(link.m_hWnd));
    EXPECT_STREQ(link.opened, "http://example.invalid/") << "the window text when no link is set";
    EXPECT_EQ(link.beeps, 1);
    EXPECT_FALSE(link.IsVisited());
    p.QueryColours(link, &text);
    EXPECT_EQ(text, RGB(0, 0, 255));

    link.answer = 42;
    link.SetLink("mailto:nobody@example.invalid");
    p.wnd.SendMessage(WM_COMMAND, MAKEWPARAM(10, STN_CLICKED), reinterpret_cast<LPARAM>(link.m_hWnd));
    EXPECT_STREQ(link.opened, "mailto:nobody@example.invalid");
    EXPECT_TRUE(link.IsVisited());
    p.QueryColours(link, &text);
    EXPECT_EQ(text, RGB(128, 0, 128));
    link.DestroyWindow();
}

TEST(StaticLink, IconAndFrameStaticsKeepThePlatformsColours)
{
    Parent p;
    CTestLink link;
    ASSERT_TRUE(link.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, CRect(0, 0, 20, 20), &p.wnd, 11));
    COLORREF text = 0;
    // A hollow brush is the mark of a text link, so a frame static must get some other one.
    EXPECT_NE(p.QueryColours(link, &text), static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    link.DestroyWindow();
}

TEST(ImeEdit, InputMethodIsOpenOnlyWhileTheFieldHasTheFocus)
{
    Parent p;
    CImeEdit name;
    // The context belongs to the object and exists before any window does; attaching it is a
    // separate step that needs the window.
    ASSERT_NE(name.GetImeContext(), nullptr);
    EXPECT_FALSE(name.AttachImeContext()) << "no window yet";
    ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 120, 20), &p.wnd, 20));
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 30, 120, 50), &p.wnd, 21));
    ASSERT_TRUE(name.AttachImeContext());
    EXPECT_EQ(::ImmGetContext(name.m_hWnd), name.GetImeContext());
    ::ImmReleaseContext(name.m_hWnd, name.GetImeContext());

    ::SetActiveWindow(p.wnd.m_hWnd);
    // The field is entered and left twice, so a switch that worked only the first time would fail
    // at the third or fourth step.
    const struct {
        CWnd* focus;
        BOOL open;
    } steps[] = {{&name, TRUE}, {&other, FALSE}, {&name, TRUE}, {&other, FALSE}};
    for (const auto& s : steps) {
        s.focus->SetFocus();
        EXPECT_EQ(::ImmGetOpenStatus(name.GetImeContext()) != FALSE, s.open != FALSE)
            << (s.focus == &name ? "into the field" : "away from it");
    }
    name.DestroyWindow();
    EXPECT_EQ(name.GetImeContext(), nullptr) << "the context goes with the window";
    other.DestroyWindow();
}

}  // namespace
