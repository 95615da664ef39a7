// Control bars in a frame: layout around the view, commands from a dialog
// bar's controls reaching the frame's route, update-UI of bar controls and
// status panes on idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/win/TestApp.h"
#include "tests/platform/win/TestResources.h"

namespace {

// The command handler appends here and the test compares the whole list, so a leftover entry would
// fail it; SetUp empties the list before each test.
std::vector<std::string> g_commands;

class CBarFrame : public CFrameWnd {
public:
    CDialogBar bar;
    CStatusBar status;
    CWnd pane;
    // OnUpdatePane hands this text to whichever pane is being updated, so the pane shows it only
    // after an update pass has run.
    CString paneText = "更新";

protected:
    afx_msg void OnBarCommand() { g_commands.push_back("bar command"); }
    afx_msg void OnUpdatePane(CCmdUI* pCmdUI) { pCmdUI->SetText(paneText); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_COMMAND(IDC_BAR_COMMAND, OnBarCommand)
    ON_UPDATE_COMMAND_UI(ID_PANE_SECOND, OnUpdatePane)
END_MESSAGE_MAP()

class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_commands.clear();
        CTestApp& app = TestApp();
        // The fixture has no delete for the frame: a CFrameWnd frees itself once its window is
        // destroyed, which TearDown brings about.
        frame = new CBarFrame;
        ASSERT_TRUE(frame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(frame->bar.Create(frame, IDD_BAR, CBRS_TOP, AFX_IDW_DIALOGBAR));
        ASSERT_TRUE(frame->status.Create(frame));
        // The position in this array is the index used with GetPaneText: 0 is the message pane
        // without a command ID, 1 is ID_PANE_FIRST, which has no update handler, and 2 is
        // ID_PANE_SECOND, which has one.
        const UINT panes[] = {0, ID_PANE_FIRST, ID_PANE_SECOND};
        EXPECT_TRUE(frame->status.SetIndicators(panes, 3));
        // The ID AFX_IDW_PANE_FIRST marks this child as the one that gets the space the bars leave
        // over. Its 1 by 1 size is a placeholder that RecalcLayout replaces.
        ASSERT_TRUE(frame->pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), frame,
                                       AFX_IDW_PANE_FIRST));
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->RecalcLayout();
        // The idle pass finds the windows to update through the main window, and TearDown destroys
        // the frame through the same pointer.
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        CTestApp& app = TestApp();
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        // Destroying the main window can post a quit message. Left in the queue, it would end the
        // next message loop on this thread, so it is taken out here.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    // Gives the child's rectangle in the frame's client coordinates, so that it can be compared
    // with GetClientRect, whose left and top are 0.
    RECT ChildRect(CWnd& child)
    {
        RECT r;
        child.GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }
    CBarFrame* frame = nullptr;
};

TEST_F(ControlBarTest, BarsTakeTheirSidesAndTheViewTheRest)
{
    RECT client, top = ChildRect(frame->bar), bottom = ChildRect(frame->status), view = ChildRect(frame->pane);
    frame->GetClientRect(&client);
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.right - top.left, client.right) << "a top bar stretches across";
    EXPECT_GT(top.bottom, 0);
    EXPECT_EQ(bottom.bottom, client.bottom);
    EXPECT_EQ(view.top, top.bottom) << "the view starts below the top bar";
    EXPECT_EQ(view.bottom, bottom.top) << "and ends above the status bar";
    EXPECT_EQ(view.right - view.left, client.right);
}

// BM_CLICK makes the button send WM_COMMAND to its parent, which is the bar and not the frame. The
// handler sits in the frame's map, so the log entry proves that the bar passed the command on. All
// of it is sent, not posted, so no message loop is needed.
TEST_F(ControlBarTest, CommandsOfBarControlsReachTheFrame)
{
    ::SendMessageA(::GetDlgItem(frame->bar.m_hWnd, IDC_BAR_COMMAND), BM_CLICK, 0, 0);
    EXPECT_EQ(g_commands, std::vector<std::string>{"bar command"});
}

TEST_F(ControlBarTest, TheIdlePassUpdatesBarControlsAndStatusPanes)
{
    EXPECT_STREQ(frame->status.GetPaneText(1), "第一格") << "pane texts start as their string resources";
    // Called directly, without a loop. A count of 0 stands for the first pass of an idle period,
    // the one in which the user interface is updated.
    TestApp().OnIdle(0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(frame->bar.m_hWnd, IDC_BAR_COMMAND)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(frame->bar.m_hWnd, IDC_BAR_NONE)))
        << "a bar button without a handler is greyed";
    EXPECT_STREQ(frame->status.GetPaneText(2), "更新");
    EXPECT_STREQ(frame->status.GetPaneText(1), "第一格") << "a pane without a handler keeps its text";
    // SB_GETTEXTA takes no buffer length, so the buffer must be larger than the pane's text. It
    // asks the window itself, where GetPaneText asks the wrapper.
    char shown[64] = "";
    frame->status.SendMessage(SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "更新") << "the status window shows the pane's text";

    frame->SetMessageText("訊息");
    EXPECT_STREQ(frame->status.GetPaneText(0), "訊息") << "the frame's message goes to the first pane";
}

}  // namespace
