// Command routing through frame, active view, document and application, and
// the update-UI requests of menus and controls, on idle and on menu popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/win/TestApp.h"
#include "tests/platform/win/TestResources.h"

namespace {

// Log shared by the handlers below, each of which appends its own name. A command that finds no
// handler leaves it empty, so it must be cleared before a send whose result is compared.
std::vector<std::string> g_route;

class CRouteDoc : public CDocument {
    // The template creates the document, view and frame from their runtime classes, so each of the
    // three needs dynamic creation.
    DECLARE_DYNCREATE(CRouteDoc)
public:
    int newDocuments = 0;
    // Calls of DeleteContents, which the class library makes when a document starts afresh.
    int deleted = 0;
    BOOL OnNewDocument() override
    {
        ++newDocuments;
        return CDocument::OnNewDocument();
    }
    void DeleteContents() override { ++deleted; }

protected:
    afx_msg void OnDoc() { g_route.push_back("doc"); }
    afx_msg void OnAll() { g_route.push_back("doc all"); }
    // The check mark is the trace this handler leaves: the popup test finds it on the ID_CMD_DOC
    // item.
    afx_msg void OnUpdateDoc(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(ID_CMD_DOC, OnDoc)
    ON_COMMAND(ID_CMD_ALL, OnAll)
    ON_UPDATE_COMMAND_UI(ID_CMD_DOC, OnUpdateDoc)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    int initialUpdates = 0;
    std::vector<LPARAM> hints;
    void OnDraw(CDC*) override {}
    // Leaves out the base call, which in MFC runs OnUpdate with hint 0. With it, hints would begin
    // with 0 and UpdateAllViewsSkipsTheSender, which expects just 11, would fail.
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(lHint); }

protected:
    afx_msg void OnView() { g_route.push_back("view"); }
    afx_msg void OnAll() { g_route.push_back("view all"); }
    // The new text shows that the view answered, on the menu item as well as on the button of the
    // idle test.
    afx_msg void OnUpdateView(CCmdUI* pCmdUI) { pCmdUI->SetText("視圖!"); }
    // Lets the request go on to the frame, which decides.
    afx_msg void OnUpdateAll(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(ID_CMD_VIEW, OnView)
    ON_COMMAND(ID_CMD_ALL, OnAll)
    ON_UPDATE_COMMAND_UI(ID_CMD_VIEW, OnUpdateView)
    ON_UPDATE_COMMAND_UI(ID_CMD_ALL, OnUpdateAll)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
protected:
    afx_msg void OnFrame() { g_route.push_back("frame"); }
    afx_msg void OnAll() { g_route.push_back("frame all"); }
    // Has to stay unreached: its command is disabled by OnUpdateDisabled, and the routing test
    // expects an empty log for it.
    afx_msg void OnDisabled() { g_route.push_back("disabled ran"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Runs for ID_CMD_ALL because the view's update handler passes the request on. The command
    // itself stops at the view, so command and update request are answered by different objects.
    afx_msg void OnUpdateAll(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_COMMAND(ID_CMD_FRAME, OnFrame)
    ON_COMMAND(ID_CMD_ALL, OnAll)
    ON_COMMAND(ID_CMD_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_ALL, OnUpdateAll)
END_MESSAGE_MAP()

// A child of the frame that, on idle, updates the frame's controls the way
// the class library's control bars do.
class CIdleUpdater : public CWnd {
public:
    int updates = 0;

protected:
    // The application's idle pass sends this message to the windows below the main window; the
    // count shows how often it arrived.
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM)
    {
        ++updates;
        // The requests start at the parent frame, so the buttons inside this window get their
        // answers from view, document and frame. TRUE disables push buttons for which no handler
        // is found.
        UpdateDialogControls(GetParentFrame(), TRUE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleUpdater, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class RoutingTest : public ::testing::Test {
protected:
    // Builds a fresh document, frame and view for each test. It relies on the application having
    // no main window at this point, which TearDown ensures, since the new frame is looked up
    // through m_pMainWnd.
    void SetUp() override
    {
        g_route.clear();
        CTestApp& app = TestApp();
        app.m_nCmdShow = SW_SHOWNORMAL;
        // Allocated with new because AddDocTemplate hands the template over to the application.
        pTemplate = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                           RUNTIME_CLASS(CRouteView));
        app.AddDocTemplate(pTemplate);
        // A null path asks for a new, empty document, so OnNewDocument has already run once when a
        // test begins.
        pDoc = static_cast<CRouteDoc*>(pTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(pDoc, nullptr);
        pFrame = DYNAMIC_DOWNCAST(CFrameWnd, app.m_pMainWnd);
        ASSERT_NE(pFrame, nullptr);
        pView = static_cast<CRouteView*>(pFrame->GetActiveView());
        ASSERT_NE(pView, nullptr);
    }
    void TearDown() override
    {
        CTestApp& app = TestApp();
        // Null after the test that closes the frame itself; the other tests leave the window to be
        // destroyed here.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();  // takes document and view along
        // Stops in front of the quit message and leaves it queued. It is removed separately below,
        // or the next test would find it.
        PumpWaitingMessages();
        MSG msg;
        ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the main window's quit
        // The templates stay with the application, which deletes them at exit.
    }
    // None of these pointers owns its object. Once the frame is destroyed the last three dangle,
    // while the template stays valid.
    CSingleDocTemplate* pTemplate = nullptr;
    CRouteDoc* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
    CRouteView* pView = nullptr;
};

TEST_F(RoutingTest, TheTemplateMakesFrameViewAndDocument)
{
    EXPECT_EQ(pView->GetDocument(), pDoc);
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
    EXPECT_EQ(pDoc->newDocuments, 1);
    EXPECT_EQ(pView->initialUpdates, 1);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ(title, "測試文件 - 測試框架") << "document title, then the frame's";
    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pView);
    // GetNextView moves the position on, and null after the first view means that the document has
    // just one.
    EXPECT_EQ(pos, nullptr);

    // A second new document reuses document, frame and view.
    EXPECT_EQ(pTemplate->OpenDocumentFile(nullptr), pDoc);
    EXPECT_EQ(TestApp().m_pMainWnd, pFrame);
    EXPECT_EQ(pDoc->newDocuments, 2);
    // A lower bound, one call for each of the two new documents, as the library may clear the
    // contents at other times too.
    EXPECT_GE(pDoc->deleted, 2) << "a new document deletes the old contents";
}

TEST_F(RoutingTest, CommandsGoToViewDocumentFrameAndApplicationInThatOrder)
{
    struct Case {
        UINT id;
        std::vector<std::string> expected;
    } cases[] = {
        {ID_CMD_VIEW, {"view"}},
        {ID_CMD_DOC, {"doc"}},
        {ID_CMD_FRAME, {"frame"}},
        {ID_CMD_ALL, {"view all"}},  // the view has the first word
        {ID_CMD_NONE, {}},
        {ID_CMD_DISABLED, {}},  // a disabled command does not run
    };
    for (const Case& c : cases) {
        g_route.clear();
        // A zero high word and a zero last argument make this look like a menu choice rather than
        // a control's notification.
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_route, c.expected) << "command " << c.id;
    }
    // Without the view the document is not reached, the frame answers.
    pFrame->SetActiveView(nullptr);
    g_route.clear();
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_ALL, 0), 0);
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_DOC, 0), 0);
    // Two commands were sent but one entry is expected: ID_CMD_DOC has no handler in the frame and
    // leaves no trace.
    EXPECT_EQ(g_route, std::vector<std::string>{"frame all"});
    pFrame->SetActiveView(pView);
}

TEST_F(RoutingTest, TheApplicationIsReachedLast)
{
    // ID_APP_EXIT is in the application's own map, behind view, document and frame.
    AFX_CMDHANDLERINFO info = {};
    // With a handler info structure passed in, OnCmdMsg reports the handler it found instead of
    // calling it, so the application is not told to exit here.
    EXPECT_TRUE(pFrame->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, static_cast<CCmdTarget*>(&TestApp())) << "the handler found is the application's";
    EXPECT_FALSE(pFrame->OnCmdMsg(ID_CMD_APP, CN_COMMAND, nullptr, nullptr));
}

TEST_F(RoutingTest, MenuItemsAreUpdatedWhenTheirPopupOpens)
{
    CMenu* pMenu = pFrame->GetMenu();
    ASSERT_NE(pMenu, nullptr);
    CMenu* pPopup = pMenu->GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    // Sent directly, since really opening the menu would enter a modal loop. The last argument 0
    // means the first popup and not the window menu.
    pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->m_hMenu), 0);

    struct Case {
        UINT id;
        bool enabled;
        bool checked;
        const char* text;
    } cases[] = {
        {ID_CMD_VIEW, true, false, "視圖!"},
        {ID_CMD_DOC, true, true, "文件"},
        {ID_CMD_FRAME, true, false, "框架"},
        {ID_CMD_ALL, true, true, "全部"},  // the view passed it on to the frame
        {ID_CMD_NONE, false, false, "無"},  // no handler anywhere
        {ID_CMD_DISABLED, false, false, "停用"},
    };
    for (const Case& c : cases) {
        // A missing item gives a state with all bits set, which reads as greyed and checked. No
        // row expects that pair, so a missing item fails the test.
        UINT state = pPopup->GetMenuState(c.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled) << "item " << c.id << " state " << state;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << "item " << c.id << " state " << state;
        CString text;
        pPopup->GetMenuString(c.id, text, MF_BYCOMMAND);
        EXPECT_STREQ(text, c.text) << "item " << c.id;
    }
}

TEST_F(RoutingTest, TheIdlePassUpdatesControlsThroughTheFramesRoute)
{
    CIdleUpdater updater;
    // The buttons are made inside this window because UpdateDialogControls goes through the
    // children of the window it is called on.
    ASSERT_TRUE(updater.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), pFrame, 0xE850));
    // ID_CMD_ALL gets a checkbox so that the frame's SetCheck can be read back with BM_GETCHECK.
    struct Button {
        UINT id;
        DWORD style;
        HWND hWnd;
    } buttons[] = {
        {ID_CMD_VIEW, BS_PUSHBUTTON, nullptr},
        {ID_CMD_ALL, BS_CHECKBOX, nullptr},
        {ID_CMD_NONE, BS_PUSHBUTTON, nullptr},
        {ID_CMD_DISABLED, BS_PUSHBUTTON, nullptr},
    };
    for (Button& b : buttons) {
        b.hWnd = ::CreateWindowExA(0, "BUTTON", "x", WS_CHILD | WS_VISIBLE | b.style, 0, 0, 20, 20, updater.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), AfxGetInstanceHandle(), nullptr);
        ASSERT_NE(b.hWnd, nullptr);
    }
    CTestApp& app = TestApp();
    app.OnIdle(0);
    EXPECT_EQ(updater.updates, 1) << "count 0 of the idle pass updates the main window's command UI";

    char text[32];
    ::GetWindowTextA(buttons[0].hWnd, text, sizeof text);
    EXPECT_STREQ(text, "視圖!");
    EXPECT_EQ(::SendMessageA(buttons[1].hWnd, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(buttons[2].hWnd)) << "a push button without a handler is greyed";
    EXPECT_FALSE(::IsWindowEnabled(buttons[3].hWnd));
    EXPECT_TRUE(::IsWindowEnabled(buttons[0].hWnd));

    app.OnIdle(1);
    EXPECT_EQ(updater.updates, 1) << "later counts only tidy up";
    // The updater is a local object, so its window, and the buttons with it, is destroyed while
    // the object is still whole.
    updater.DestroyWindow();
}

TEST_F(RoutingTest, UpdateAllViewsSkipsTheSender)
{
    pDoc->UpdateAllViews(nullptr, 11);
    pDoc->UpdateAllViews(pView, 12);
    // Hint 11 has no sender and reaches the view. Hint 12 names the view as its sender and is held
    // back from it.
    EXPECT_EQ(pView->hints, std::vector<LPARAM>{11});
}

TEST_F(RoutingTest, ClosingTheMainWindowClosesTheDocumentAndQuits)
{
    CTestApp& app = TestApp();
    // Sent rather than posted, so the frame is gone on return. From here on pFrame, pView and pDoc
    // must not be used.
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr) << "the document went with its frame";
    MSG msg;
    // The quit message is only looked at; TearDown takes it out of the queue.
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the message loop is told to end";
}

}  // namespace
