// The player's turn: its command dispatch, the end of the turn, the map and
// castle choices, the information lists; and the outcome of a punishment.
#include "commands/PlayerTurnProcess.h"
#include "commands/RewardPunishCommand.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "shell/GameFlow.h"
#include "shell/SelectionHub.h"
#include "shell/TurnOrder.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// One entry for each command the turn creates, with the arguments copied. The entries can
// therefore still be read after the process itself has been deleted.
struct Made {
    PlayerCommand command;
    CPlayerCommandArgs args;
};
std::vector<Made> g_made;

// Stands in for a command and gives control back to its parent on its first step, so a test can
// follow the turn through start and return without any effect on the world.
class Idle : public CProcess {
public:
    explicit Idle(CProcess* parent) : CProcess(parent) {}
    void Step() override { SwitchTo(GetParent(), false); }
};

// The factory is passed only the parent and the arguments, not which command it was registered
// for. The template parameter supplies that, giving each command a function of its own.
template <PlayerCommand C>
CProcess* Record(CProcess* parent, const CPlayerCommandArgs& args)
{
    g_made.push_back({C, args});
    return new Idle(parent);
}

// The fold expands to one registration for each number in the sequence. Passing false registers
// null throughout, which brings back the state where no command can be built.
template <int... Cs>
void RegisterAll(bool on, std::integer_sequence<int, Cs...>)
{
    (RegisterPlayerCommand(static_cast<PlayerCommand>(Cs), on ? Record<static_cast<PlayerCommand>(Cs)> : nullptr), ...);
}
void RegisterRecorders(bool on)
{
    // The sequence runs from 0 to Count - 1, so the enumerators must stay consecutive from 0 with
    // Count last. A command placed after Count would get no recorder.
    RegisterAll(on, std::make_integer_sequence<int, static_cast<int>(PlayerCommand::Count)>());
}

class PlayerTurn : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        b.oda->SetPlayer();
        CDaimyouList order;
        order.AddTail(b.oda);
        order.AddTail(b.takeda);
        // The turn order is not held by the fixture, so each test sets it for its own world;
        // otherwise it could still refer to the houses of the previous one.
        SetTurnOrder(order);
        g_made.clear();
    }
    void TearDown() override { RegisterRecorders(false); }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    Log log;
    TestIssuer issuer{log};
};

TEST_F(PlayerTurn, DispatchOfEveryPanelId)
{
    CPlayerTurnProcess turn(&issuer, b.oda);
    // The branch is chosen rather than the main castle, so the rows that expect a castle argument
    // can tell the focused castle from the one a turn starts with.
    ASSERT_TRUE(turn.FocusCastle(b.odaBranch, false, false));
    // Nothing is built yet: every id answers nothing.
    for (UINT id = 32790; id <= 32880; ++id)
        EXPECT_EQ(nullptr, turn.RunMenuCommand(id)) << id;

    RegisterRecorders(true);
    // A row covers consecutive panel ids, and the kind counts up from firstKind. Id 32833 lies two
    // after 32831, so it must give Plot with kind 1 + 2 = 3; 32864 gives MoveBushou with kind 1.
    // The last column marks commands that are passed the house instead of a castle.
    struct Row {
        UINT first, last;
        PlayerCommand command;
        int firstKind;
        bool daimyou;
    };
    const Row rows[] = {
        {32800, 32800, PlayerCommand::GundanForm, 0, false},   {32811, 32811, PlayerCommand::NaiseiDevelop, 0, false},
        {32812, 32812, PlayerCommand::NaiseiUnitForm, 0, false}, {32831, 32836, PlayerCommand::Plot, 1, false},
        {32841, 32847, PlayerCommand::Diplomacy, 1, false},    {32851, 32858, PlayerCommand::Court, 1, false},
        {32861, 32861, PlayerCommand::Recruit, 0, false},      {32862, 32862, PlayerCommand::ItemTrade, 0, false},
        {32863, 32864, PlayerCommand::MoveBushou, 0, false},   {32865, 32865, PlayerCommand::ShiroDelegate, 0, false},
        {32871, 32871, PlayerCommand::Retire, 0, true},        {32872, 32872, PlayerCommand::Marriage, 0, true},
        {32873, 32873, PlayerCommand::Adoption, 0, true},      {32874, 32874, PlayerCommand::Reward, 0, true},
        {32875, 32875, PlayerCommand::Exile, 0, true},
    };
    for (UINT id = 32800; id <= 32875; ++id) {
        g_made.clear();
        CProcess* made = turn.RunMenuCommand(id);
        const Row* row = nullptr;
        for (const Row& r : rows)
            if (id >= r.first && id <= r.last)
                row = &r;
        // The loop also runs through the gaps between the rows, such as 32801 to 32810. Those ids
        // must build nothing even though a recorder is registered for every command.
        if (!row) {
            EXPECT_EQ(nullptr, made) << id;
            EXPECT_TRUE(g_made.empty()) << id;
            continue;
        }
        ASSERT_NE(nullptr, made) << id;
        EXPECT_EQ(&turn, made->GetParent()) << id;
        // The process was never pushed, so nothing else will delete it.
        delete made;
        ASSERT_EQ(1u, g_made.size()) << id;
        EXPECT_EQ(row->command, g_made[0].command) << id;
        EXPECT_EQ(row->firstKind + static_cast<int>(id - row->first), g_made[0].args.kind) << id;
        if (row->daimyou) {
            EXPECT_TRUE(g_made[0].args.daimyou.IsEqual(b.oda)) << id;
            EXPECT_FALSE(IsValidShiro(g_made[0].args.castle)) << id;
        } else {
            EXPECT_TRUE(g_made[0].args.castle.IsEqual(b.odaBranch)) << id;
        }
    }
}

TEST_F(PlayerTurn, ForeignCastleIsFocusedButNeverTheCommandCastle)
{
    CPlayerTurnProcess turn(&issuer, b.oda);
    EXPECT_TRUE(turn.FocusCastle(b.odaMain, true, false));
    // The return value tells whether the castle became the command castle, not whether the view
    // moved. The foreign castle gives false yet adds a focus; the null castle gives false and adds
    // none.
    EXPECT_FALSE(turn.FocusCastle(b.takedaMain, true, true));
    EXPECT_TRUE(GetCommandCastle().IsEqual(b.odaMain));
    ASSERT_EQ(2u, sink.focuses.size());
    EXPECT_EQ(b.takedaMain->GetId(), sink.focuses[1].castle);
    EXPECT_TRUE(sink.focuses[1].centre);
    EXPECT_FALSE(turn.FocusCastle(NullShiroHandle, true, true));
    EXPECT_EQ(2u, sink.focuses.size());

    // A castle chosen by id focuses without panel or centring.
    turn.OnNotify(kNotifyCastleChosen, b.odaBranch->GetId(), 0);
    EXPECT_TRUE(GetCommandCastle().IsEqual(b.odaBranch));
    EXPECT_FALSE(sink.focuses.back().openPanel || sink.focuses.back().centre);
}

TEST_F(PlayerTurn, EndOfTurnWithConfirmationAndWithCancel)
{
    issuer.Push(new CPlayerTurnProcess(&issuer, b.oda));
    // The player's actions and his answers are separate queues. The third value of the action is
    // the flag that asks for confirmation: with 1 the turn takes an answer from the second queue,
    // with 0 it ends without a question.
    sink.playerActions.push_back({CUiSink::PlayerAction::Notify, kNotifyEndTurn, 1, 0});
    sink.answers.push_back(2);  // Cancel
    sink.playerActions.push_back({CUiSink::PlayerAction::Wait, 0, 0, 0});
    sink.playerActions.push_back({CUiSink::PlayerAction::Notify, kNotifyEndTurn, 1, 0});
    sink.answers.push_back(1);  // OK
    // The push, start and cancelled request, a wait, the confirmed request, the end.
    EXPECT_EQ("|||||parent", issuer.RunPasses(6));
    ASSERT_EQ(2u, sink.messages.size());
    EXPECT_EQ("結束本回合指令嗎？", sink.messages[0].text);
    EXPECT_EQ(0x801u, sink.messages[0].type);
    // Without the flag no question is asked.
    issuer.Push(new CPlayerTurnProcess(&issuer, b.oda));
    // The bars separate the passes in the returned log, and the issuer writes "parent" when
    // control is its own again. Here three passes belong to the turn and the fourth to the issuer;
    // with a cancel and a wait it took six.
    sink.playerActions.push_back({CUiSink::PlayerAction::Notify, kNotifyEndTurn, 0, 0});
    EXPECT_EQ("|||parent", issuer.RunPasses(4));
    EXPECT_EQ(2u, sink.messages.size());
}

TEST_F(PlayerTurn, StartFocusesTheMainCastleAndEndTidiesTheView)
{
    issuer.Push(new CPlayerTurnProcess(&issuer, b.oda));
    EXPECT_EQ("|||parent", issuer.RunPasses(4));
    ASSERT_GE(sink.focuses.size(), 2u);
    EXPECT_EQ(b.odaMain->GetId(), sink.focuses[0].castle);
    // The start uses two focuses on purpose checked apart: the first centres the map without the
    // panel, the second opens the panel without centring again.
    EXPECT_TRUE(sink.focuses[0].centre && !sink.focuses[0].openPanel);
    EXPECT_TRUE(sink.focuses[1].openPanel && !sink.focuses[1].centre);
    ASSERT_FALSE(sink.popups.empty());
    EXPECT_EQ(6, sink.popups[0].displayType);
    EXPECT_FALSE(sink.cellCursor) << "the cursor goes off when the turn ends";
    EXPECT_EQ(-1, sink.focuses.back().castle);

    // The small map the player kept open outlives the closing of the
    // information windows at the turn's end.
    sink.infoClosesSmallMap = true;
    for (bool shown : {true, false}) {
        sink.smallMapShown = shown;
        issuer.Push(new CPlayerTurnProcess(&issuer, b.oda));
        issuer.RunPasses(4);
        EXPECT_EQ(shown, sink.smallMapShown) << shown;
    }
}

TEST_F(PlayerTurn, CommandReturnRefreshesAndALostDaimyouEndsTheTurn)
{
    RegisterRecorders(true);
    CPlayerTurnProcess* turn = new CPlayerTurnProcess(&issuer, b.oda);
    issuer.Push(turn);
    sink.playerActions.push_back({CUiSink::PlayerAction::Command, 32874, 0, 0});
    issuer.RunPasses(2);
    EXPECT_TRUE(turn->IsCommandRunning());
    EXPECT_GT(sink.infoWindowCloses, 0) << "a command closes the information windows";
    issuer.RunPasses(1);  // the command returns
    // Emptied after the command has returned and before the turn runs again, so the exact
    // comparison below sees only what the refresh itself sends. The dispatch count is noted for
    // the same reason.
    sink.infoBarUpdates.clear();
    const int dispatches = sink.selectionDispatches;
    issuer.RunPasses(1);  // the turn refreshes
    EXPECT_FALSE(turn->IsCommandRunning());
    EXPECT_EQ(std::vector<int>{2}, sink.infoBarUpdates);
    EXPECT_EQ(dispatches + 1, sink.selectionDispatches) << "the hub's pending changes go out";

    // A map click is ignored while a command runs; the daimyo dies in it.
    sink.playerActions.push_back({CUiSink::PlayerAction::Command, 32875, 0, 0});
    issuer.RunPasses(2);
    const size_t focuses = sink.focuses.size();
    turn->OnNotify(kNotifyMapClick, static_cast<int32_t>(b.odaMain->GetPosition().x | 0), 0);
    EXPECT_EQ(focuses, sink.focuses.size());
    // With the house's general gone, the turn must end by itself: no end request is queued, and
    // the third pass already belongs to the issuer.
    b.oda->SetGeneral(NullBushouHandle);
    CGameStateHandle(0)->AddPlayerDaimyou(b.takeda);
    EXPECT_EQ("||parent", issuer.RunPasses(3));
}

// Puts y in the upper half and x in the lower, so (120, 120) becomes 120 * 65536 + 120 = 7864440.
// x is not masked and must lie between 0 and 65535, or it would spill into y.
int32_t Packed(const CMapPoint& p) { return static_cast<int32_t>(static_cast<uint32_t>(p.y) << 16 | static_cast<uint32_t>(p.x)); }

TEST_F(PlayerTurn, MapClicksOnUnitsAndEmptyCells)
{
    RegisterRecorders(true);
    CPlayerTurnProcess* turn = new CPlayerTurnProcess(&issuer, b.oda);
    issuer.Push(turn);
    // The wait keeps the turn open for input while the test sends its clicks straight to OnNotify.
    sink.playerActions.push_back({CUiSink::PlayerAction::Wait, 0, 0, 0});
    issuer.RunPasses(2);

    // An empty cell changes neither the focus nor the command castle.
    turn->FocusCastle(b.odaBranch, false, false);
    const size_t focuses = sink.focuses.size();
    turn->OnNotify(kNotifyMapClick, Packed(CMapPoint(120, 120)), 0);
    EXPECT_EQ(focuses, sink.focuses.size());
    EXPECT_TRUE(GetCommandCastle().IsEqual(b.odaBranch));
    EXPECT_TRUE(g_made.empty());

    // A corps that has acted is only shown.
    CUnitHandle corps = ToUnitHandle(b.odaCorps);
    corps->MarkMembersActed();
    turn->OnNotify(kNotifyMapClick, Packed(corps->GetPosition()), 0);
    EXPECT_EQ(std::vector<int>{corps->GetId()}, sink.unitInfos);
    EXPECT_TRUE(g_made.empty());

    // One that has not gets its command, and the windows close.
    corps->ClearMembersActed();
    const int closes = sink.infoWindowCloses;
    turn->OnNotify(kNotifyMapClick, Packed(corps->GetPosition()), 0);
    ASSERT_EQ(1u, g_made.size());
    EXPECT_EQ(PlayerCommand::GundanUnit, g_made[0].command);
    EXPECT_TRUE(g_made[0].args.unit.IsEqual(corps));
    EXPECT_TRUE(turn->IsCommandRunning());
    EXPECT_GT(sink.infoWindowCloses, closes);
}

TEST_F(PlayerTurn, InformationListsInTheirOrders)
{
    CPlayerTurnProcess turn(&issuer, b.oda);
    turn.OnCommand(32921);
    turn.OnCommand(32923);
    turn.OnCommand(32928);
    turn.OnCommand(32930);
    // Four ids were sent and three lists are expected, so one of them opens no list.
    ASSERT_EQ(3u, sink.infoLists.size());
    EXPECT_EQ(kHubDaimyouList, sink.infoLists[0].first);
    EXPECT_EQ(2u, sink.infoLists[0].second.size());
    EXPECT_EQ(kHubBushouList, sink.infoLists[1].first);
    const std::vector<int>& generals = sink.infoLists[1].second;
    EXPECT_TRUE(std::is_sorted(generals.begin(), generals.end()));
    // A general without a house must be listed too; the list is not limited to those in service.
    EXPECT_NE(generals.end(), std::find(generals.begin(), generals.end(), b.odaRonin->GetId()));
    EXPECT_EQ(kHubUnitList, sink.infoLists[2].first);
    EXPECT_EQ(std::vector<int>{ToUnitHandle(b.odaCorps)->GetId()}, sink.infoLists[2].second);
}

TEST_F(PlayerTurn, SaveAndLoadDialogsOpenAndCancelChangesNothing)
{
    CPlayerTurnProcess turn(&issuer, b.oda);
    // An answer of -1 means that no slot was chosen. After both cancels the turn must still be in
    // state 1000, the one it was in before.
    sink.saveSlotAnswers = {-1, -1};  // both cancelled
    turn.OnCommand(kIdLoadGame);
    turn.OnCommand(kIdSaveGame);
    ASSERT_EQ(2u, sink.saveSlotDialogs.size());
    EXPECT_EQ(std::make_pair(1, 573), sink.saveSlotDialogs[0]);
    EXPECT_EQ(std::make_pair(2, 581), sink.saveSlotDialogs[1]);
    EXPECT_EQ(1000, turn.GetState());
}

// A slot that cannot be loaded leaves the campaign running: the player stays
// in his turn with the refusal shown, and the game does not go back to the
// start-up choice.
TEST_F(PlayerTurn, ARefusedSlotLoadKeepsThePlayerInHisTurn)
{
    // With an empty directory as the current one, slot 0 has no file to open. The refusal then
    // does not depend on saves lying about where the tests are run.
    TempDir dir;  // no slot file in it
    ScopedCurrentDir here(dir.Root());
    // Registering returns the factory that was in force. It is kept and put back before the
    // expectations, so an assertion that ends the test early cannot leave the load task registered
    // for others.
    const SavedGameTaskFactory previous = RegisterSavedGameTask(nullptr);
    RegisterSaveLoadTask();
    CPlayerTurnProcess* turn = new CPlayerTurnProcess(&issuer, b.oda);
    issuer.Push(turn);
    // Slots count from 0 and the files from 1, so this answer leads to SAVEDA01 in the message
    // expected below.
    sink.saveSlotAnswers.push_back(0);
    sink.playerActions.push_back({CUiSink::PlayerAction::Command, static_cast<int>(kIdLoadGame), 0, 0});
    // Twenty waits are more than the eight passes run here, so the turn cannot end merely because
    // the queue ran dry.
    for (int i = 0; i < 20; ++i)  // then he thinks
        sink.playerActions.push_back({CUiSink::PlayerAction::Wait, 0, 0, 0});
    issuer.RunPasses(2);
    EXPECT_EQ(1004, turn->GetState()) << "the load runs";
    issuer.RunPasses(6);
    RegisterSavedGameTask(previous);

    EXPECT_TRUE(issuer.GetInnermost() == turn) << "the turn goes on, nothing else runs";
    EXPECT_TRUE(turn->IsWaitingForInput()) << "state " << turn->GetState();
    ASSERT_FALSE(sink.popups.empty());
    EXPECT_EQ("無法打開[SAVEDA01.VRD]檔案。", sink.popups.back().text);
    EXPECT_TRUE(IsValidDaimyou(b.oda));
}

// --- the outcome of a punishment

TEST(RewardPunish, LoyaltyLossRuleAndItsDraws)
{
    WorldBuilder b;
    b.BuildStandard();
    std::vector<std::string> log;
    TestIssuer issuer(log);
    CRewardPunishCommand command(&issuer, b.oda);
    CBushouHandle g = b.odaRetainer;

    // No draw for a reward, no change, or a loyalty still at 90 or more.
    SetRandomSeed(77);
    EXPECT_EQ(0, command.ResolveLoyaltyLoss(g, 0));
    EXPECT_EQ(0, command.ResolveLoyaltyLoss(g, 5));
    EXPECT_EQ(77u, GetRandomSeed());
    const int loyalty = g->GetLoyalty();

    // Find seeds where the first roll succeeds, and where only the second does.
    const int p = (92 - loyalty) / 3, q = (92 - loyalty) / 2;
    if (loyalty >= 90) {
        EXPECT_EQ(0, command.ResolveLoyaltyLoss(g, -10));
        EXPECT_EQ(77u, GetRandomSeed());
        return;
    }
    uint32_t leaves = 0, turns = 0, stays = 0;
    // Repeats the draws in the order the command is expected to make them, with the second only
    // after the first has failed. An extra draw would shift the results and the seeds would no
    // longer match. Seed 0 is not tried because 0 stands for not found.
    for (uint32_t seed = 1; seed < 5000 && !(leaves && turns && stays); ++seed) {
        SetRandomSeed(seed);
        const bool first = PercentChance(p);
        const bool second = !first && PercentChance(q);
        if (first && !leaves)
            leaves = seed;
        else if (second && !turns)
            turns = seed;
        else if (!first && !second && !stays)
            stays = seed;
    }
    ASSERT_TRUE(leaves && turns && stays);

    // The outcomes are run from the mildest to the most lasting. Leaving comes last because it
    // makes him a ronin, and the checks before it need him still in the house.
    SetRandomSeed(stays);
    EXPECT_EQ(0, command.ResolveLoyaltyLoss(g, -10));
    EXPECT_FALSE(g->IsTurned());
    SetRandomSeed(turns);
    EXPECT_EQ(0, command.ResolveLoyaltyLoss(g, -10));
    EXPECT_TRUE(g->IsTurned());
    EXPECT_TRUE(g->GetDaimyou().IsEqual(b.oda)) << "a turned general stays for now";
    SetRandomSeed(leaves);
    EXPECT_EQ(1, command.ResolveLoyaltyLoss(g, -10));
    EXPECT_TRUE(g->IsRonin());
    // Although he has left, his link to the former house must remain.
    EXPECT_TRUE(g->GetLinkedDaimyou().IsEqual(b.oda));
}

}  // namespace
