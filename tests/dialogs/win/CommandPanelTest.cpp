// The main command panel under Wine: its buttons post their command ids to
// the deepest process (a command running as the turn's child gets them), the
// sub-command row grows and shrinks the window, another clan's castle shows
// no rows, and the castle selector tells the process which castle was chosen.
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/TurnOrder.h"
#include "dialogs/win/TargetCancelDlg.h"
#include "shell/win/MainCommandDlg.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

namespace {

using namespace dlgtest;

// Sits in the flow as a child process and keeps what reaches it, in order of arrival, so a test
// can compare whole sequences rather than single values.
class CInputRecorder : public CProcess {
public:
    using CProcess::CProcess;
    void Step() override {}
    LRESULT OnCommand(UINT id) override
    {
        commands.push_back(static_cast<int>(id));
        return 1;
    }
    // The three values go in as one row, so a notice can be compared with a literal such as {1,
    // 10, 0}.
    void OnNotify(int32_t code, int32_t a, int32_t b) override { notices.push_back({code, a, b}); }
    std::vector<int> commands;
    std::vector<std::vector<int>> notices;
};

// Each test gets its own document, world and recording process, and opens the panel itself,
// because the castle it starts on is part of the case.
class CommandPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        // A failed ASSERT leaves SetUp at once. The test body is then skipped but TearDown still
        // runs, which is why it must cope with a panel and a world that were never made.
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        turn = AttachFlowChild<CInputRecorder>(*doc);

        world.reset(new WorldBuilder);
        world->BuildStandard();
        world->AddProvince(2, "美濃");
        // The only castle of the second province. Its id 10 and its cell (60, 20) come back in the
        // notices that the selector test expects.
        mino = world->AddCastle(10, "岐阜", 60, 20, world->oda);
        CDaimyouList order;
        order.AddTail(world->oda);
        order.AddTail(world->takeda);
        SetTurnOrder(order);
    }
    // Goes backwards through SetUp: the panel's window is destroyed while its parent frame is
    // still there, and the document is closed last.
    void TearDown() override
    {
        if (panel && panel->m_hWnd)
            panel->DestroyWindow();
        panel.reset();
        world.reset();
        CloseTestDocument(doc);
    }

    void Open(CShiroHandle castle)
    {
        panel.reset(new CMainCommandDlg(frame));
        ASSERT_TRUE(panel->Create(kCommandPanelTemplate, frame));
        // The window has to exist before a castle is shown, since showing one changes its controls
        // and its height.
        panel->ShowCastle(castle);
    }
    // Sends rather than posts, so the panel has handled the click by the time this returns and the
    // caller can check the outcome on the next line.
    void Press(int id)
    {
        ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(panel->m_hWnd, id)));
    }
    // Reads the control's own style bit. IsWindowVisible would also ask whether the parents are
    // shown, which is not what these tests are about.
    bool Shown(int id) const { return (::GetWindowLongA(::GetDlgItem(panel->m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    int Height() const
    {
        RECT r;
        ::GetWindowRect(panel->m_hWnd, &r);
        return r.bottom - r.top;
    }

    std::unique_ptr<CVesk5Doc> doc;
    CInputRecorder* turn = nullptr;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> world;
    CShiroHandle mino;
    std::unique_ptr<CMainCommandDlg> panel;
};

TEST_F(CommandPanelTest, ButtonsPostTheirIdsToTheDeepestProcess)
{
    Open(world->odaMain);
    EXPECT_EQ(0, panel->GetHeader().GetMode()) << "the turn's own castle";
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(Shown(kCommandPanelFirstCategory + i)) << "category " << i;
    EXPECT_FALSE(Shown(kCommandPanelFirstCategory + 9)) << "the tenth button is hidden";
    // The height with the category row and no sub-command row, the measure for growing and
    // shrinking below.
    const int oneRow = Height();

    Press(kCommandPanelFirstCategory + 0);
    Press(kCommandPanelFirstCategory + 1);
    Press(kCommandPanelFirstCategory + 2);
    // The first three categories are plain commands: each click posts one id and opens no row.
    EXPECT_EQ((std::vector<int>{32800, 32811, 32812}), turn->commands);

    Press(kCommandPanelFirstCategory + 3);  // 謀略
    EXPECT_GT(Height(), oneRow) << "the sub-command row grows the panel";
    // This category has six sub-commands, so buttons 0 to 5 show and 6 to 9 stay hidden.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i < 6, Shown(kCommandPanelFirstSub + i)) << "sub-command " << i;
    Press(kCommandPanelFirstCategory + 4);  // 外交 replaces the row
    // Button 6 was hidden for the category before, so seeing it proves that the row was filled
    // anew and not just left open.
    EXPECT_TRUE(Shown(kCommandPanelFirstSub + 6));
    EXPECT_EQ(3u, turn->commands.size()) << "opening a category posts nothing";

    // A command running as the turn's child is the deepest process now.
    CInputRecorder* command = new CInputRecorder(turn);
    // The test's own reference keeps the recorder alive until the Release at the end, whatever the
    // parent does with its child.
    command->AddRef();
    turn->SetChild(command);
    Press(kCommandPanelFirstSub + 1);  // 婚姻
    EXPECT_EQ((std::vector<int>{32842}), command->commands);
    // The count stays at three: the sub-command went to the child alone and not to its parent as
    // well.
    EXPECT_EQ(3u, turn->commands.size());
    EXPECT_EQ(oneRow, Height()) << "a sub-command closes its row";
    EXPECT_FALSE(Shown(kCommandPanelFirstSub));
    // The child is detached before the test gives up its reference, so the turn does not go on
    // pointing at it.
    turn->SetChild(nullptr);
    command->Release();
}

TEST_F(CommandPanelTest, AnotherClansCastleShowsNoRows)
{
    Open(world->odaMain);
    // Taken with the turn's own castle on show, so the comparison below measures the loss of the
    // category row.
    const int oneRow = Height();
    panel->ShowCastle(world->takedaMain);
    EXPECT_EQ(1, panel->GetHeader().GetMode());
    EXPECT_LT(Height(), oneRow);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Shown(kCommandPanelFirstCategory + i)) << "category " << i;
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(panel->m_hWnd, kCommandPanelProvince))) << "one province only";

    // An empty handle is a valid choice: the header goes to mode -1, and the castle's information
    // button goes off while the country's stays on.
    panel->ShowCastle(CShiroHandle());
    EXPECT_EQ(-1, panel->GetHeader().GetMode());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(panel->m_hWnd, kCommandPanelCountryInfo)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(panel->m_hWnd, kCommandPanelShiroInfo)));
}

// A castle of no clan: the header names an independent lord or shows the
// empty castle; the province selector holds the castle's province alone and
// stays disabled; there are no rows.
TEST_F(CommandPanelTest, ACastleOfNoClanShowsItsHeaderAndOnlyItsProvince)
{
    const CShiroHandle held = world->AddCastle(13, "砦", 62, 22);
    world->AddGeneral(30, "雜賀", "孫一", BUSHOU_INDEPENDENT, held);
    const CShiroHandle empty = world->AddCastle(14, "廢城", 64, 24);
    // Both castles must really be in the state the case is named for, or the modes below would
    // prove nothing.
    ASSERT_TRUE(held->HasIndependentLord());
    ASSERT_TRUE(empty->IsEmpty());
    const struct {
        const char* what;
        CShiroHandle castle;
        int mode;
    } cases[] = {
        {"an independent lord's castle", held, 2},
        {"an empty castle", empty, 3},
    };
    // Starting from the clan's own castle puts a row and two provinces on the panel, so the loop
    // checks that they are taken away.
    Open(world->odaMain);
    HWND provinces = ::GetDlgItem(panel->m_hWnd, kCommandPanelProvince);
    for (const auto& c : cases) {
        panel->ShowCastle(c.castle);
        EXPECT_EQ(c.mode, panel->GetHeader().GetMode()) << c.what;
        // Stops the test on a wrong count, because the next message reads entry 0.
        ASSERT_EQ(1, ::SendMessageA(provinces, CB_GETCOUNT, 0, 0)) << c.what;
        char name[32] = "";
        ::SendMessageA(provinces, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ("美濃", name) << c.what;
        EXPECT_FALSE(::IsWindowEnabled(provinces)) << c.what;
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(Shown(kCommandPanelFirstCategory + i)) << c.what << ": category " << i;
    }
}

TEST_F(CommandPanelTest, SelectorsStepThroughTheClansCastles)
{
    Open(world->odaMain);
    HWND provinces = ::GetDlgItem(panel->m_hWnd, kCommandPanelProvince);
    HWND castles = ::GetDlgItem(panel->m_hWnd, kCommandPanelCastle);
    // The clan holds three castles in two provinces. The province list names each province once,
    // and the castle list holds just those of the chosen province.
    EXPECT_EQ(2, ::SendMessageA(provinces, CB_GETCOUNT, 0, 0)) << "尾張 and 美濃, each once";
    EXPECT_EQ(2, ::SendMessageA(castles, CB_GETCOUNT, 0, 0)) << "清洲 and 那古野";
    ::SendMessageA(provinces, CB_SETCURSEL, 1, 0);
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(kCommandPanelProvince, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(provinces));
    // CB_SETCURSEL sends no notification of its own, so the test sent CBN_SELCHANGE by hand. The
    // count is asserted before the first notice is indexed.
    ASSERT_EQ(1u, turn->notices.size());
    EXPECT_EQ((std::vector<int>{1, 10, 0}), turn->notices[0]) << "the castle chosen, by id";
    EXPECT_TRUE(panel->GetCastle().IsEqual(mino));

    Press(kCommandPanelMove);
    ASSERT_EQ(2u, turn->notices.size());
    // The row is in the high word and the column in the low word: (20 << 16) | 60 is 1310780 for
    // the cell (60, 20).
    EXPECT_EQ((std::vector<int>{0, (20 << 16) | 60, 0}), turn->notices[1]) << "the castle's packed cell";
}

}  // namespace

namespace {

// Reuses the frame, the world and the recording process of the panel tests. Its Open hides the
// inherited one, so no command panel is made here.
class TargetPromptTest : public CommandPanelTest {
protected:
    // A window the test owns, as the hub would make it.
    CTargetCancelDlg* Open(int offer)
    {
        prompt.reset(new CTargetCancelDlg(594, 57, offer, "選擇目標", nullptr));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(prompt->Create(kTargetPromptTemplate, frame));
        return prompt.get();
    }
    void TearDown() override
    {
        // The prompt may have closed itself already, so its handle is checked. It goes before the
        // base class takes down the frame that is its parent.
        if (prompt && prompt->m_hWnd)
            prompt->DestroyWindow();
        prompt.reset();
        CommandPanelTest::TearDown();
    }
    std::unique_ptr<CTargetCancelDlg> prompt;
};

TEST_F(TargetPromptTest, EachButtonPostsItsMessageOnceAndCloses)
{
    struct Case {
        int offer;
        int button;
        int posted;
    };
    // Covers deciding and aborting when a decision is offered, and aborting when it is not. The
    // fourth pairing has a test of its own below.
    const Case cases[] = {{1, IDOK, kTargetDecided}, {1, IDCANCEL, kTargetAborted}, {0, IDCANCEL, kTargetAborted}};
    for (const Case& c : cases) {
        // The recorder lives through all the cases, so the last case's notice has to go first.
        turn->notices.clear();
        CTargetCancelDlg* dlg = Open(c.offer);
        // The handle is kept apart from the dialog object, since it is needed after the window has
        // closed.
        HWND window = dlg->m_hWnd;
        EXPECT_EQ(c.offer != 0, (::GetWindowLongA(::GetDlgItem(window, IDOK), GWL_STYLE) & WS_VISIBLE) != 0);
        EXPECT_EQ(2550u, dlg->GetHelpId());
        // Pressed twice before the window is gone: still one message.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        if (::IsWindow(window))
            ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        // The whole list is compared, so a second message from the second press would fail here.
        EXPECT_EQ((std::vector<std::vector<int>>{{c.posted, 0, 0}}), turn->notices) << "offer " << c.offer;
        EXPECT_FALSE(::IsWindow(window));
    }
}

TEST_F(TargetPromptTest, DecideStaysHiddenWhenNotOffered)
{
    CTargetCancelDlg* dlg = Open(0);
    // Asking for the button to be enabled must not bring it back while the prompt has no decision
    // to offer.
    dlg->EnableButton(1, TRUE);
    HWND decide = ::GetDlgItem(dlg->m_hWnd, IDOK);
    EXPECT_FALSE(::IsWindowEnabled(decide));
    EXPECT_FALSE((::GetWindowLongA(decide, GWL_STYLE) & WS_VISIBLE) != 0);
    // The message goes straight to the dialog, past the disabled button, so the dialog's own
    // handler has to refuse it.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(turn->notices.empty()) << "a hidden decide posts nothing";
    // New content with an offer of 1 turns the same window into one that can decide, and its help
    // id moves from 2550 to 2800.
    dlg->SetContent(-1, 113, 1, "選擇目標");
    EXPECT_TRUE((::GetWindowLongA(decide, GWL_STYLE) & WS_VISIBLE) != 0);
    EXPECT_EQ(2800u, dlg->GetHelpId());
}

}  // namespace
