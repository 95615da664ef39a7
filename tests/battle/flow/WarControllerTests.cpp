// The battle in the view's flow, headless: the controller fights the same
// battle as the headless runner, state by state; the start process takes an
// attack through the expedition's hand-over and the aftermath back to the
// main map with the battle's singletons gone; nothing points at the machine
// or the view once they are gone; the player's deployment stops at the
// map's limit; the outcome messages name only commanders who are there.
#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarController.h"
#include "battle/flow/WarFlowSupport.h"
#include "battle/flow/WarPlaceMouseHandler.h"
#include "battle/flow/WarPlaceState.h"
#include "battle/flow/WarQuickProcess.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarStartProcess.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "records/Daimyou.h"
#include "world/Validity.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/battle/model/WarTraceHash.h"
#include "tests/support/AftermathWatch.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/TestMessages.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Tests the battle's flow by fighting sampled battles twice over, or by driving one process by
// hand. FightHeadless and FightInFlow build a battle from the same seed and boil it down to a
// Fought, so equal hashes, state kinds, outcomes and days mean equal play. The process tests put a
// controller or start process under a TestIssuer, run it pass by pass and read what a FlowSink
// counted. A seed scope has to open before the corps are sampled, because the set-up draws from
// the same random stream.
const FlowKind kMediumField = {"medium field", 110, 1, false, 10};
const FlowKind kMediumCastle = {"medium castle", 12, 1, true, 10};
// The last number is the most generals a side can get, as SetUpSampledBattle takes off
// RandomBelow(generals / 2 + 1). With 7 that is 7 minus 0 to 3, so 4 to 7 generals; with 10 it is
// 5 to 10.
const FlowKind kSmallField = {"small field", 100, 0, false, 7};

// The shared trace, also counting the states and keeping their kinds.
class Trace : public TraceHash {
public:
    // The hash only tells that two runs differ; the list of kinds shows at which state they part.
    void OnState(const CWarState& state) override
    {
        TraceHash::OnState(state);
        ++states;
        kinds.push_back(state.GetStateKind());
    }
    long states = 0;
    std::vector<int> kinds;
};

// The -1 defaults mark a battle that never got going: a failed set-up returns them untouched, and
// the tests' lower bounds on the outcome catch it.
struct Fought {
    uint32_t hash = 0;
    long states = 0;
    int outcome = -1;
    int day = -1;
    std::vector<int> kinds;
};

// Gives the reference run, with no process or view involved. The observer is set before Start, so
// no state can slip past the trace.
Fought FightHeadless(const FlowKind& kind, uint32_t seed)
{
    Fought f;
    // Stands before the corps are sampled: the generals and the fighting both use this seed, and
    // FightInFlow opens its scope at the same point to get the same battle.
    CRandomSeedScope scope(seed);
    CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
    if (!SetUpSampledBattle(t, kind))
        return f;
    RecordingWarStateMachine sm;
    CWarHeadlessRunner runner(*t.manager, &sm);
    Trace trace;
    runner.SetObserver(&trace);
    runner.Start(0, nullptr);
    runner.Deploy();
    f.outcome = runner.Run(100000);
    f.day = t.manager->GetDayCount();
    f.hash = trace.hash;
    f.states = trace.states;
    f.kinds = trace.kinds;
    return f;
}

// The same battle run by the controller one idle pass at a time; each state
// is traced on the pass its effect was applied.
Fought FightInFlow(const FlowKind& kind, uint32_t seed, FlowSink& sink, std::string* afterwards = nullptr)
{
    Fought f;
    ScopedSink scoped(sink);
    CRandomSeedScope scope(seed);
    CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
    if (!SetUpSampledBattle(t, kind))
        return f;
    std::vector<std::string> log;
    TestIssuer root(log);
    root.Push(new CWarController(&root));
    Trace trace;
    const CWarState* last = nullptr;
    bool ended = false;
    // The pass limit ends the loop if control never comes back, so a stuck flow shows up as a
    // failed comparison and not as a hang.
    for (long pass = 0; pass < 400000 && !ended; ++pass) {
        root.Run();
        CProcess* inner = root.GetInnermost();
        // Once the result process is innermost the fighting is over. The day is taken the first
        // time it is seen, while f.day is still -1, and later passes leave it alone.
        if (dynamic_cast<CWarResultProcess*>(inner)) {
            if (f.day < 0)
                f.day = t.manager->GetDayCount();
            continue;
        }
        const CWarController* controller = dynamic_cast<CWarController*>(inner);
        // Neither result process nor controller is innermost. On pass 0 the loop still goes on, in
        // case the controller has not been entered yet; on a later pass it means the controller
        // has finished.
        if (!controller) {
            ended = pass > 0;
            continue;
        }
        const CWarState* current = controller->GetStateMachine() ? controller->GetStateMachine()->GetCurrent() : nullptr;
        // A state can stay current for several passes. It is traced once, on the first pass where
        // it counts as applied, which matches the headless observer's one call per state.
        if (current && current != last && current->IsApplied()) {
            trace.OnState(*current);
            last = current;
        }
    }
    // The manager belongs to the test battle here and outlives the controller, so the outcome can
    // still be read after the loop.
    f.outcome = t.manager->GetOutcome();
    f.hash = trace.hash;
    f.states = trace.states;
    f.kinds = trace.kinds;
    if (afterwards) {
        // The controller is gone: the manager must not reach its machine or view.
        *afterwards = std::string(t.manager->GetStateMachine() ? "machine " : "")
                      + (t.manager->GetView() ? "view " : "");
        // Sends a message after the controller has gone, when a view pointer left in the manager
        // could still be followed.
        t.manager->ShowMessage("", 58);
    }
    return f;
}

} // namespace

// Two maps by two seeds make four battles, each fought both ways. The sink has no view here, so
// ShowBattleView returns null and the controller has to fight on without one.
TEST(WarController, FightsTheHeadlessRunnersBattleStateByState)
{
    for (const FlowKind* kind : {&kMediumField, &kMediumCastle}) {
        for (uint32_t seed : {11u, 4242u}) {
            const std::string what = std::string(kind->name) + " seed " + std::to_string(seed);
            const Fought bare = FightHeadless(*kind, seed);
            FlowSink sink;
            const Fought flow = FightInFlow(*kind, seed, sink);
            // These two checks come first because two failed set-ups would also be equal: both
            // would hold outcome -1 and no states, and the comparisons below would prove nothing.
            ASSERT_GE(bare.outcome, 1) << what;
            ASSERT_GT(bare.states, 20) << what;
            EXPECT_EQ(bare.kinds, flow.kinds) << what;
            EXPECT_EQ(bare.hash, flow.hash) << what;
            EXPECT_EQ(bare.outcome, flow.outcome) << what;
            EXPECT_EQ(bare.day, flow.day) << what;
            EXPECT_EQ(1, sink.battleViews) << what << ": the controller asks for the battle view once";
        }
    }
}

TEST(WarController, LeavesNoPointerToItsMachineOrTheView)
{
    FlowView view;
    FlowSink sink;
    sink.view = &view;
    std::string left;
    const Fought f = FightInFlow(kMediumField, 77u, sink, &left);
    EXPECT_GE(f.outcome, 1);
    // The text collects a word for each pointer the manager still holds, so it is empty only when
    // machine and view are both gone.
    EXPECT_EQ("", left);
    EXPECT_EQ(1, sink.mainMaps);
    // FlowSink starts this at -1 and sets it in ShowMainMap, so 0 also proves that the count was
    // really taken.
    EXPECT_EQ(0, sink.stillBound) << "the map, the manager and the units let go of the view before it was hidden";
}

// Decides the battle directly on the manager and calls AnnounceOutcome without running a pass. The
// armies have no generals, so of the five cases only the time running out, which needs no speaker,
// gives a message.
TEST(WarController, AnnouncesOnlyWhatItsCommandersCanSay)
{
    struct Case {
        const char* name;
        void (*decide)(CWarManager&);
        size_t popups;
    };
    const Case cases[] = {
        {"time over", [](CWarManager& m) { m.SetTimeOver(); }, 1},
        {"surrender, undecided", [](CWarManager& m) { m.SetCastleSurrendered(nullptr); }, 0},
        {"won by an army without a commander", [](CWarManager& m) { m.SetWinner(m.GetFirstGundan()); }, 0},
        {"castle taken, nobody to name", [](CWarManager& m) { m.SetOccupied(m.GetSecondGundan()); }, 0},
        {"undecided", [](CWarManager&) {}, 0},
    };
    for (const Case& c : cases) {
        FlowSink sink;
        ScopedSink scoped(sink);
        WarBattle b;
        c.decide(*b.manager);
        std::vector<std::string> log;
        TestIssuer root(log);
        CWarController controller(&root);
        controller.AnnounceOutcome();
        // Popups and portraits are added up, so a message counts whichever way it is shown.
        EXPECT_EQ(c.popups, sink.popups.size() + sink.portraits.size()) << c.name;
        CWarResultRecord record;
        FillWarResultRecord(*b.manager, 0, record);
        EXPECT_FALSE(IsValidBushou(record.m_firstBushou)) << c.name << ": an army without generals names nobody";
    }
}

// A commander who went over to the winner is named, and the winner's face box
// speaks of his house while the corps he left is still there.
TEST(WarController, ACommanderWhoWentOverIsAnnouncedWithHisHouseWhileHisCorpsStands)
{
    // With two members the corps outlives its commander's defection; with one it goes with him.
    // That decides whether the winner still has a house to speak of.
    for (int members : {2, 1}) {
        FlowSink sink;
        ScopedSink scoped(sink);
        ScopedTestMessages messages({6014, 6189});
        CorpsBattle t;
        ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 2, 10, 5), t.Corps(1, members, 11, 6), false));
        t.SortieAll();
        CWarButai* commander = t.Army(1)->FindShushou();
        ASSERT_TRUE(t.manager->DefectButai(commander));
        // The commander's defection alone settles the battle for army 0; the test never sets a
        // winner.
        ASSERT_EQ(t.Army(0), t.manager->GetDecidedGundan());
        // The last member leaving took the corps with him.
        EXPECT_EQ(members == 2, IsValidGundanUnit(t.Army(1)->GetUnitHandle()));
        std::vector<std::string> log;
        TestIssuer root(log);
        CWarController controller(&root);
        controller.AnnounceOutcome();
        // Two members give one popup and one portrait, a single member gives the popup alone.
        EXPECT_EQ(1u, sink.popups.size()) << members << " members: the commander taken";
        EXPECT_EQ(members == 2 ? 1u : 0u, sink.portraits.size()) << members << " members: the winner on the house";
    }
}

// The winning commander gains 4 and the loser 2, an undecided battle gives both 2, and a small map
// gives nothing even with a winner.
TEST(WarController, AwardsBattleExperienceOnlyOnMediumAndLargeMaps)
{
    struct Case {
        const char* name;
        const FlowKind* kind;
        int winner;  // -1 undecided
        int first, second;
    };
    const Case cases[] = {
        {"small map", &kSmallField, 0, 0, 0},
        {"army 0 won", &kMediumField, 0, 4, 2},
        {"army 1 won", &kMediumField, 1, 2, 4},
        {"undecided", &kMediumField, -1, 2, 2},
    };
    for (const Case& c : cases) {
        // Each case seeds and builds its own battle, so experience from one case cannot leak into
        // the next.
        CRandomSeedScope seed(8);
        CorpsBattle t(c.kind->mapNumber, c.kind->sizeCode, false);
        ASSERT_TRUE(SetUpSampledBattle(t, *c.kind)) << c.name;
        if (c.winner >= 0)
            t.manager->SetWinner(t.Army(c.winner));
        CBushouHandle commanders[2];
        int before[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(nullptr, t.Army(i)->FindShushou()) << c.name;
            commanders[i] = t.Army(i)->FindShushou()->GetBushou();
            // Sampled generals need not start from zero, so the award is measured as a difference
            // from this value.
            before[i] = commanders[i]->GetMilitaryExperience();
        }
        AwardWarExperience(*t.manager, 1);
        CWarResultRecord record;
        FillWarResultRecord(*t.manager, 0, record);
        EXPECT_TRUE(record.m_firstBushou.IsEqual(commanders[0])) << c.name << ": the result names the commanders";
        EXPECT_TRUE(record.m_secondBushou.IsEqual(commanders[1])) << c.name;
        // The record counts map sizes from one: size code 0 is stored as 1 and code 1 as 2.
        EXPECT_EQ(c.kind->sizeCode + 1, record.m_mapSize) << c.name;
        EXPECT_EQ(c.first, commanders[0]->GetMilitaryExperience() - before[0]) << c.name;
        EXPECT_EQ(c.second, commanders[1]->GetMilitaryExperience() - before[1]) << c.name;
    }
}

// Of the two codes only 0x8005 sets the flag to 1; 0x8004 must leave it at 0. The flag is cleared
// before each code so neither result carries over.
TEST(WarController, AnAnimationsEndReleasesTheTurnFlag)
{
    WarBattle b;
    std::vector<std::string> log;
    TestIssuer root(log);
    CWarController controller(&root);
    for (int code : {0x8004, 0x8005}) {
        b.manager->SetTurnFlag(0);
        controller.OnNotify(code, 0, 0);
        EXPECT_EQ(code == 0x8005 ? 1 : 0, b.manager->GetTurnFlag()) << code;
    }
}

// The sound follows from the manager alone: 45 while undecided, 42 when the second army wins, 8
// when the first does. The last check uses a fresh battle because the first already has a winner.
TEST(WarController, PlaysTheOutcomeSoundOfWhoWon)
{
    WarBattle b;
    EXPECT_EQ(45, CWarController::GetOutcomeSound(*b.manager));
    b.manager->SetWinner(b.manager->GetSecondGundan());
    EXPECT_EQ(42, CWarController::GetOutcomeSound(*b.manager));
    WarBattle c;
    c.manager->SetWinner(c.manager->GetFirstGundan());
    EXPECT_EQ(8, CWarController::GetOutcomeSound(*c.manager));
}

// Runs the whole chain from start process to aftermath. In the table a handed outcome of -1
// expects no aftermath, 0 expects any decided outcome from a real fight, and a positive value
// expects exactly that outcome.
TEST(WarStartProcess, TakesAnAttackBackToTheMainMapWithTheBattleGone)
{
    struct Case {
        const char* name;
        bool expedition;
        CWarStartProcess::BattleKind kind;
        bool withView;
        int handedOutcome;  // -1: the aftermath never ran
    };
    const Case cases[] = {
        {"no expedition yet", false, CWarStartProcess::InView, false, -1},
        {"in the view, none shown", true, CWarStartProcess::InView, false, 0},
        {"in the view", true, CWarStartProcess::InView, true, 0},
        {"quick", true, CWarStartProcess::Quick, false, 0},
        {"no battle", true, CWarStartProcess::NoBattle, false, CWarManager::OutcomeCastleSurrendered},
    };
    // Static because the factory is a plain function pointer: its lambda can capture nothing, and
    // neither can the local class inside it.
    static CWarStartProcess::BattleKind s_kind;
    static int s_castleAttack;
    for (const Case& c : cases) {
        FlowView view;
        FlowSink sink;
        sink.view = c.withView ? &view : nullptr;
        ScopedSink scoped(sink);
        AftermathWatch handed;
        s_kind = c.kind;
        // Reset for each case, so that -1 afterwards means the factory was never called.
        s_castleAttack = -1;
        CWarStartProcess::SetExpeditionFactory(
            c.expedition ? +[](CWarStartProcess* parent, CGundanUnitHandle, CGundanUnitHandle, CShiroHandle,
                              int castleAttack) -> CProcess* {
                // The expedition hands over on its first step, the battle set up already.
                class Expedition : public CProcess {
                public:
                    explicit Expedition(CProcess* p) : CProcess(p) {}
                    void Step() override
                    {
                        CShutsujinResult none;
                        // Only the case without a battle should hand this outcome on; the fought
                        // cases have to report their own.
                        none.outcome = CWarManager::OutcomeCastleSurrendered;
                        none.battleSize = 2;
                        CWarStartProcess::LaunchBattle(this, s_kind, &none);
                    }
                };
                s_castleAttack = castleAttack;
                return new Expedition(parent);
            }
                         : nullptr);
        CRandomSeedScope seed(5);
        {
            CorpsBattle t(kMediumCastle.mapNumber, kMediumCastle.sizeCode, kMediumCastle.castle);
            ASSERT_TRUE(SetUpSampledBattle(t, kMediumCastle)) << c.name;
            std::vector<std::string> log;
            TestIssuer order(log);
            // The aftermath is a passing process, so the watch looks after each pass to catch it
            // while it is there.
            order.afterPass = [&] { handed.Look(order); };
            order.Push(new CWarStartProcess(&order, t.Army(0)->GetUnitHandle(), t.castles[1]));
            std::string passes;
            // Runs one pass at a time until the returned text mentions the parent, which means
            // control is back at the order. The limit keeps a stuck flow from hanging the test.
            for (int pass = 0; pass < 200000 && passes.find("parent") == std::string::npos; ++pass)
                passes += order.RunPasses(1);
            EXPECT_NE(std::string::npos, passes.find("parent")) << c.name << ": control came back to the order";
            // Checked while the CorpsBattle is still in scope, so it is the flow that removed the
            // manager and the map, not the fixture's destructor.
            EXPECT_FALSE(CWarManager::Exists()) << c.name;
            EXPECT_EQ(nullptr, CWarMap::Get()) << c.name;
        }
        EXPECT_GE(sink.mainMaps, 1) << c.name;
        EXPECT_EQ(0, sink.stillBound) << c.name;
        EXPECT_EQ(c.expedition ? 1 : -1, s_castleAttack) << c.name << ": the castle form";
        EXPECT_EQ(c.handedOutcome >= 0 ? 1 : 0, handed.runs) << c.name;
        if (c.handedOutcome > 0) {
            EXPECT_EQ(c.handedOutcome, handed.outcome) << c.name;
        } else if (c.handedOutcome == 0) {
            EXPECT_GE(handed.outcome, 1) << c.name << ": a fought battle is over when handed on";
        }
        // Only the quick battle may reach the aftermath marked as quick. For the case without a
        // battle both sides are false whatever the mark says, so it is left open there.
        EXPECT_EQ(c.kind == CWarStartProcess::Quick, handed.quick && c.kind != CWarStartProcess::NoBattle)
            << c.name;
    }
    // The factory is global and would otherwise stay in place for later tests.
    CWarStartProcess::SetExpeditionFactory(nullptr);
}

TEST(WarPlaceState, OneHandlerPlacesThePlayersPhaseUpToTheMapsLimit)
{
    FlowView view;
    FlowSink sink;
    sink.view = &view;
    ScopedSink scoped(sink);
    CRandomSeedScope seed(9);
    CorpsBattle t(kSmallField.mapNumber, kSmallField.sizeCode, false);
    // Making clan 0 the player is what makes army 0's deployment wait for clicks; otherwise no
    // placement handler would turn up.
    t.clans[0]->SetPlayer();
    // Seven units against a limit of five, so the limit and not a lack of units must stop the
    // placing.
    CGundanUnitHandle a = t.Corps(0, 7, 10, 5, 400);
    CGundanUnitHandle b = t.Corps(1, 3, 11, 6, 400);
    ASSERT_TRUE(t.SetUpBattle(a, b, false));
    t.SortieAll();
    ASSERT_TRUE(t.Army(0)->IsPlayer());
    std::vector<std::string> log;
    TestIssuer root(log);
    root.Push(new CWarController(&root));
    CWarPlaceMouseHandler* handler = nullptr;
    for (int pass = 0; pass < 20 && !handler; ++pass) {
        root.Run();
        handler = dynamic_cast<CWarPlaceMouseHandler*>(view.Top());
    }
    ASSERT_NE(nullptr, handler) << "the player's phase waits for his clicks";
    ASSERT_EQ(0, t.manager->GetPhase());
    // Remembered so that the check at the end looks only at handlers installed after this one.
    const size_t handlersBefore = view.handlers.size();
    // Clicks on every cell of the map: the zone's free cells place units.
    const int facing = t.manager->GetPlacementFacing();
    int placed = 0;
    int phaseWhenDone = -1;
    for (int y = 0; y < t.map->GetSize().cy; ++y)
        for (int x = 0; x < t.map->GetSize().cx; ++x) {
            // The clicks go on after the limit is reached, and those must place nothing. The
            // handler pointer stays usable because FlowView keeps every handler it was given.
            placed += handler->OnLeftDown(CPoint(x, y)) ? 1 : 0;
            // Read before the next pass runs, so the phase change is the work of the placing click
            // itself.
            if (handler->IsDone() && phaseWhenDone < 0)
                phaseWhenDone = t.manager->GetPhase();
            root.Run();
        }
    EXPECT_EQ(5, placed) << "a small map takes five units by hand";
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(1, phaseWhenDone) << "the fifth placement moved the battle to the next phase";
    int unplaced = 0;
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        const CPoint cell = t.Army(0)->GetFieldList().GetNext(pos)->GetCell();
        // A cell of (-1, -1) marks a unit on the field list that has no place yet: 7 units less 5
        // placed leaves 2.
        unplaced += cell == CPoint(-1, -1);
        if (cell != CPoint(-1, -1)) {
            EXPECT_EQ(facing, t.map->GetDeployFacing(cell.x, cell.y)) << "placed only in the army's zone";
        }
    }
    EXPECT_EQ(2, unplaced);
    EXPECT_EQ(1, view.infoCloses) << "the deployment's unit window closed as the first day began";
    bool inputStopped = false;
    for (size_t i = handlersBefore; i < view.handlers.size(); ++i) {
        EXPECT_EQ(nullptr, dynamic_cast<CWarPlaceMouseHandler*>(view.handlers[i].get()))
            << "no second placement handler in the same phase";
        // A null handler is how the flow shuts off the player's input, so one must appear after
        // the placement handler.
        inputStopped = inputStopped || !view.handlers[i];
    }
    EXPECT_TRUE(inputStopped) << "the computer's deployment takes no clicks";
}

// StartAttack gets either a corps or a castle, with an empty handle for the other, and the castle
// form follows from which one is given. No battle is set up, since the process is never run.
TEST(WarStartProcess, AnAttackOnACastleTakesTheCastleForm)
{
    CorpsBattle t(kMediumCastle.mapNumber, kMediumCastle.sizeCode, true);
    const CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    const CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    for (bool castle : {false, true}) {
        std::vector<std::string> log;
        TestIssuer order(log);
        CWarStartProcess* start =
            CWarStartProcess::StartAttack(&order, a, castle ? CGundanUnitHandle() : b, castle ? t.castles[1] : CShiroHandle());
        EXPECT_EQ(castle ? 1 : 0, start->IsCastleAttack()) << castle;
        EXPECT_EQ(castle, start->GetTargetCastle().IsEqual(t.castles[1])) << castle;
        EXPECT_EQ(!castle, start->GetTargetCorps().IsEqual(b)) << castle;
        EXPECT_EQ(CWarStartProcess::TypeId, start->GetTypeId());
        EXPECT_EQ(start, order.GetPendingTarget()) << "it runs as the order's child";
        // Points the order back at itself before the delete, so it keeps no pointer to the deleted
        // process.
        order.SwitchTo(&order, false);
        delete start;
    }
}
