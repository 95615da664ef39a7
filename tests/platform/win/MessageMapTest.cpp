// Message maps: cracked window messages, commands and ranges, notifications,
// reflection to the control, and the exception boundary of the window procedure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/win/TestApp.h"

namespace {

// Handlers of parents and controls write to this one list, so its order shows who was asked first.
// Tests clear it right before the message they examine.
std::vector<std::string> g_log;

// Formats one log entry; text beyond 255 characters is cut off. The arguments are not checked
// against the format, which is why callers cast handles, IDs and parameters whose size depends on
// the platform.
std::string Fmt(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Supplies the lower level of a two-level map. WM_TIMER has an entry only here, so it must be
// found by walking up from the derived map; WM_KEYDOWN has one in both, so the derived one must
// win.
class CBaseTestWnd : public CWnd {
protected:
    afx_msg void OnTimer(UINT_PTR id) { g_log.push_back(Fmt("base timer %u", unsigned(id))); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        g_log.push_back(Fmt("base key %u %u %u", nChar, nRepCnt, nFlags));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CTestWnd : public CBaseTestWnd {
public:
    // Chooses what OnThrow throws: a standard exception if TRUE, a framework exception if FALSE.
    BOOL throwStd = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        g_log.push_back(Fmt("create %s", lpcs->lpszName));
        // The base answer is passed on because -1 from WM_CREATE would make the creation fail.
        return CWnd::OnCreate(lpcs);
    }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        g_log.push_back("nccreate");
        // The base answer matters here too: FALSE from WM_NCCREATE stops the window from being
        // created.
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) { g_log.push_back(Fmt("size %u %d %d", nType, cx, cy)); }
    // The point carries signed coordinates, which matter when the mouse is captured and lies left
    // of or above the window.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        g_log.push_back(Fmt("lbutton %u %ld %ld", nFlags, point.x, point.y));
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { g_log.push_back(Fmt("derived key %u", nChar)); }
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam)
    {
        g_log.push_back(Fmt("private %u %ld", unsigned(wParam), long(lParam)));
        // An unusual value, so that the caller can tell this answer from a default 0.
        return 0x1234;
    }
    // Throws in both styles the window procedure has to stop: a standard exception by value and a
    // framework exception as a pointer to a heap object, which whoever catches it has to delete.
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        if (throwStd)
            throw std::runtime_error("thrown from a handler");
        throw new CFileException(CFileException::endOfFile);
    }
    afx_msg void OnCommandOne() { g_log.push_back("command one"); }
    afx_msg void OnCommandRange(UINT nID) { g_log.push_back(Fmt("range %u", nID)); }
    // FALSE means not handled, so the search goes on behind this entry and reaches
    // OnCommandAfterDecline, which is listed for the same ID.
    afx_msg BOOL OnCommandDecline(UINT nID)
    {
        g_log.push_back(Fmt("declined %u", nID));
        return FALSE;
    }
    afx_msg void OnCommandAfterDecline() { g_log.push_back("after decline"); }
    afx_msg void OnButtonClicked() { g_log.push_back("parent clicked"); }
    afx_msg void OnButtonDouble() { g_log.push_back("parent double"); }
    // What is stored in pResult becomes the return value of the WM_NOTIFY message.
    afx_msg void OnListNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        g_log.push_back(Fmt("notify %u code %d", unsigned(pNMHDR->idFrom), int(pNMHDR->code)));
        *pResult = 77;
    }
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT*) { g_log.push_back(Fmt("notify range %u", nID)); }
    // Logs before calling the base class, and it is the base call that offers the message to the
    // control. That fixes the order in the log: parent first, then button.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        g_log.push_back(Fmt("parent ctlcolor %u", nCtlColor));
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    DECLARE_MESSAGE_MAP()
};

#define WM_TEST_PRIVATE (WM_USER + 0x100)
#define WM_TEST_THROW (WM_USER + 0x101)
// Negative like the system's own notification codes. NMHDR stores the code unsigned, so the tests
// convert it to UINT and OnListNotify casts it back to int before printing.
#define NM_TEST_CODE (-850)

// The order counts for the two entries with ID 32820: the declining one must come first, or the
// plain ON_COMMAND entry would take the command and the other would never run.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseTestWnd)
    ON_WM_CREATE()
    ON_WM_NCCREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_TEST_PRIVATE, OnPrivate)
    ON_MESSAGE(WM_TEST_THROW, OnThrow)
    ON_COMMAND(32800, OnCommandOne)
    ON_COMMAND_RANGE(32810, 32819, OnCommandRange)
    ON_COMMAND_EX(32820, OnCommandDecline)
    ON_COMMAND(32820, OnCommandAfterDecline)
    ON_BN_CLICKED(100, OnButtonClicked)
    ON_BN_DOUBLECLICKED(100, OnButtonDouble)
    ON_BN_CLICKED(101, OnButtonClicked)
    ON_NOTIFY(NM_TEST_CODE, 200, OnListNotify)
    ON_NOTIFY_RANGE(NM_CLICK, 300, 310, OnNotifyRange)
END_MESSAGE_MAP()

// A button that takes its own click, and colours itself.
class CReflectButton : public CButton {
public:
    // Returned by the reflected click handler: TRUE keeps the click from the parent, FALSE lets
    // the parent's entry run as well.
    BOOL takeClick = TRUE;
    // Null means that the button has no answer of its own. The button does not delete the brush;
    // the test that creates it does.
    HBRUSH brush = nullptr;

protected:
    afx_msg BOOL OnClickedReflect()
    {
        g_log.push_back("button clicked itself");
        return takeClick;
    }
    afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        g_log.push_back(Fmt("button ctlcolor %u", nCtlColor));
        return brush;
    }
    // Reflected without the _EX form, so the handler has no way to decline: once it has run, the
    // parent's entry for the same code is not tried.
    afx_msg void OnNotifyReflect(NMHDR*, LRESULT* pResult)
    {
        g_log.push_back("button notify itself");
        *pResult = 5;
    }
    // A virtual function and not a map entry; the parent's handling of WM_DRAWITEM finds the
    // control and calls it.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { g_log.push_back(Fmt("draw item %u", lpDIS->itemID)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedReflect)
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT(NM_TEST_CODE, OnNotifyReflect)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called for its effect alone: the application object has to exist before a window is
        // created.
        TestApp();
        g_log.clear();
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "test window", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150,
                                 nullptr, nullptr));
        // Creating the window already logs entries such as "nccreate", so the list is cleared a
        // second time to let each test start empty.
        g_log.clear();
    }
    void TearDown() override
    {
        // The handle is null if the creation in SetUp failed or the window is already gone.
        if (wnd.m_hWnd != nullptr)
            wnd.DestroyWindow();
    }
    CTestWnd wnd;
};

TEST_F(MessageMapTest, CreationMessagesReachTheMapThroughTheHook)
{
    CTestWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "second", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // At least two, because further messages such as a size may follow the creation messages; just
    // the first two are fixed in order.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "nccreate");
    // The window name arrives through the CREATESTRUCT, which shows that the parameter was cracked
    // and that the message reached this object while CreateEx was still running.
    EXPECT_EQ(g_log[1], "create second");
    EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
    other.DestroyWindow();
    EXPECT_EQ(other.m_hWnd, nullptr) << "the wrapper lets go of a destroyed window";
}

TEST_F(MessageMapTest, WindowMessagesAreCrackedForTheirHandlers)
{
    // The negative coordinate tests the sign: MAKELPARAM(-5, 7) keeps -5 as the low word 0xFFFB,
    // which has to be read as a signed 16-bit number to give -5 and not 65531.
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
    } cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "size 0 120 80"},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7), "lbutton 1 -5 7"},
        {WM_TEST_PRIVATE, 9, -3, "private 9 -3"},
        {WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E), "derived key 65"},  // the derived map wins over the base
        {WM_TIMER, 42, 0, "base timer 42"},                      // found in the base map
    };
    for (const Case& c : cases) {
        g_log.clear();
        wnd.SendMessage(c.msg, c.wParam, c.lParam);
        // Exactly one entry: for WM_KEYDOWN this also proves that the base handler does not run
        // after the derived one. It is an ASSERT because the next line reads element 0.
        ASSERT_EQ(g_log.size(), 1u) << "message 0x" << std::hex << c.msg;
        EXPECT_EQ(g_log[0], c.expected);
    }
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PRIVATE, 1, 2), 0x1234) << "a handler's answer is the message's answer";
}

TEST_F(MessageMapTest, CommandsFindEntriesRangesAndDeclinedHandlers)
{
    // 32810 and 32819 are the two ends of the range and both belong to it; 32809, just below,
    // matches no entry and must leave the log empty.
    struct Case {
        UINT id;
        std::vector<std::string> expected;
    } cases[] = {
        {32800, {"command one"}},
        {32810, {"range 32810"}},
        {32819, {"range 32819"}},
        {32809, {}},
        {32820, {"declined 32820", "after decline"}},  // an _EX handler that declines lets the next one run
    };
    for (const Case& c : cases) {
        g_log.clear();
        // A notification code of 0 and no control handle make this look like a menu command.
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_log, c.expected) << "command " << c.id;
    }
}

TEST_F(MessageMapTest, ControlNotificationsGoToTheParentUnlessTheControlTakesThem)
{
    CReflectButton button;
    // The ID 100 has entries for click and double click in the parent's map, so both sides could
    // handle the button's messages.
    ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &wnd, 100));
    HWND plain = ::CreateWindowExA(0, "BUTTON", "p", WS_CHILD | BS_PUSHBUTTON, 50, 0, 40, 20, wnd.m_hWnd,
                                   reinterpret_cast<HMENU>(101), AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(plain, nullptr);

    g_log.clear();
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    // The parent's entry matches as well, but the button returned TRUE, so the routing ended
    // there.
    EXPECT_EQ(g_log, std::vector<std::string>{"button clicked itself"});

    button.takeClick = FALSE;
    g_log.clear();
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(g_log, (std::vector<std::string>{"button clicked itself", "parent clicked"}));

    g_log.clear();
    // The button's map reflects BN_CLICKED alone, so the double click passes it by and goes to the
    // parent, although takeClick plays no part in that.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(g_log, std::vector<std::string>{"parent double"});

    // A control without a wrapper reaches the parent's map directly, by a real click.
    g_log.clear();
    ::SendMessageA(plain, BM_CLICK, 0, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"parent clicked"});
}

TEST_F(MessageMapTest, NotificationsAreReflectedFirstThenRoutedById)
{
    CReflectButton button;
    ASSERT_TRUE(button.Create("b", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &wnd, 200));
    HWND other = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 30, 40, 20, wnd.m_hWnd, reinterpret_cast<HMENU>(303),
                                   AfxGetInstanceHandle(), nullptr);

    // The window handle in the header identifies the sender and leads to the button's wrapper; the
    // ID 200 matches the parent's entry.
    NMHDR hdr = {button.m_hWnd, 200, UINT(NM_TEST_CODE)};
    g_log.clear();
    LRESULT answer = wnd.SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(g_log, std::vector<std::string>{"button notify itself"});
    // 5 is the button's result. Had the parent's handler run too, it would have stored 77.
    EXPECT_EQ(answer, 5);

    // The same notification from a window without a wrapper goes to the parent's entry.
    HWND bare = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 60, 40, 20, wnd.m_hWnd, reinterpret_cast<HMENU>(200),
                                  AfxGetInstanceHandle(), nullptr);
    NMHDR bareHdr = {bare, 200, UINT(NM_TEST_CODE)};
    g_log.clear();
    answer = wnd.SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&bareHdr));
    EXPECT_EQ(g_log, std::vector<std::string>{"notify 200 code -850"});
    EXPECT_EQ(answer, 77);

    // 303 lies inside the range 300 to 310, and the sender has no wrapper, so the range entry of
    // the parent takes it.
    NMHDR rangeHdr = {other, 303, UINT(NM_CLICK)};
    g_log.clear();
    wnd.SendMessage(WM_NOTIFY, 303, reinterpret_cast<LPARAM>(&rangeHdr));
    EXPECT_EQ(g_log, std::vector<std::string>{"notify range 303"});
}

TEST_F(MessageMapTest, ColourAndOwnerDrawMessagesAreReflectedToTheControl)
{
    CReflectButton button;
    ASSERT_TRUE(button.Create("b", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 40, 20), &wnd, 100));
    HDC hdc = ::GetDC(wnd.m_hWnd);
    HBRUSH own = ::CreateSolidBrush(RGB(1, 2, 3));

    // Lent to the button: the test keeps the handle and deletes it at the end.
    button.brush = own;
    g_log.clear();
    LRESULT answer = wnd.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(answer), own) << "the control's brush answers";
    // 3 is CTLCOLOR_BTN, the control type that the framework derives from WM_CTLCOLORBTN and
    // passes to both handlers.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent ctlcolor 3", "button ctlcolor 3"}));

    button.brush = nullptr;
    g_log.clear();
    answer = wnd.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_NE(reinterpret_cast<HBRUSH>(answer), own);
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent ctlcolor 3", "button ctlcolor 3"}))
        << "a null brush leaves the answer to the default";

    // Filled in by hand in place of a real paint. hwndItem leads to the button's wrapper, and
    // itemID is just a mark that DrawItem writes to the log.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 100;
    dis.itemID = 7;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = hdc;
    g_log.clear();
    EXPECT_EQ(wnd.SendMessage(WM_DRAWITEM, 100, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(g_log, std::vector<std::string>{"draw item 7"});

    ::ReleaseDC(wnd.m_hWnd, hdc);
    ::DeleteObject(own);
}

TEST_F(MessageMapTest, ExceptionsStopAtTheWindowProcedure)
{
    // FALSE comes first and throws the CFileException pointer, then TRUE throws the
    // std::runtime_error; both must end in the same answer.
    for (BOOL throwStd : {FALSE, TRUE}) {
        wnd.throwStd = throwStd;
        EXPECT_EQ(wnd.SendMessage(WM_TEST_THROW), 0) << "a handler that throws answers 0";
    }
    g_log.clear();
    // An ordinary message after the two failures shows that the window and its map are still
    // usable.
    wnd.SendMessage(WM_TEST_PRIVATE, 1, 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"private 1 1"}) << "the window works on";
}

}  // namespace
