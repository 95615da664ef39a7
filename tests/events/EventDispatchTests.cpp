// The event engine: the master's group order, group 1's per-house loops,
// the run of one event (trigger at its push, scene, small map, effect) and
// the base's shared operations.
#include "events/EventDispatch.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "shell/GameFlow.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The factories below are plain functions that receive no log, so the events reach the running
// fixture's log through this pointer. SetUp sets it and TearDown clears it; LoggedEvent uses it
// unchecked, so its trigger may run only between the two.
std::vector<std::string>* g_log = nullptr;

// An event that only logs its push; it never starts.
class LoggedEvent : public CEventProcess {
public:
    LoggedEvent(CProcess* parent, std::string name) : CEventProcess(parent), m_name(std::move(name)) {}
    // Returning false drops the event at its push, so one line per push is logged and no scene or
    // effect follows.
    bool CanStart() override
    {
        g_log->push_back(m_name);
        return false;
    }

private:
    std::string m_name;
};

// One template instance per name gives each name its own factory function with the plain signature
// the tables take. A string literal cannot be a template argument, which is why the names are
// arrays with static storage.
template <const char* Name> CProcess* Logged(CProcess* parent) { return new LoggedEvent(parent, Name); }

const char kArrival[] = "arrival", kShogun[] = "shogun", kHeirloom[] = "heirloom", kKirishitan[] = "kirishitan",
           kTeppou[] = "teppou", kG2[] = "g2", kG3[] = "g3", kG4[] = "g4", kG5[] = "g5", kG6[] = "g6", kG7[] = "g7";

// The regional post of house 4 ends house 9, as an event of the month may.
CProcess* PostEvent(CProcess* parent, CDaimyouHandle d)
{
    // The change happens in the factory, while the loop is at house 4, so house 9 goes after the
    // walk has begun and before its own turn comes.
    if (d->GetId() == 4)
        CDaimyouHandle(9)->SetGeneral(CBushouHandle());
    return new LoggedEvent(parent, "post" + std::to_string(d->GetId()));
}
CProcess* MarketEvent(CProcess* parent, CDaimyouHandle d)
{
    return new LoggedEvent(parent, "market" + std::to_string(d->GetId()));
}

// Filled by position: the third and seventh entries are made once per house and take the house as
// well, the other five take only the parent.
const CGroup1Events kLoggedGroup1 = {Logged<kArrival>, Logged<kShogun>, PostEvent,  Logged<kHeirloom>,
                                     Logged<kKirishitan>, Logged<kTeppou>, MarketEvent};

struct DispatchFixture : ::testing::Test {
    void SetUp() override
    {
        g_log = &log;
        // The call hands back the table registered before, which TearDown needs to put it back.
        previous = RegisterGroup1Events(&kLoggedGroup1);
        const std::pair<int, EventFactory> groups[] = {{2, Logged<kG2>}, {3, Logged<kG3>}, {4, Logged<kG4>},
                                                       {5, Logged<kG5>}, {6, Logged<kG6>}, {7, Logged<kG7>}};
        for (const auto& g : groups)
            RegisterGroupEvents(g.first, &g.second, 1);
    }
    // Group 1 gets its earlier table back, but groups 2 to 7 are left empty, since no earlier list
    // of theirs is kept. A later test that wants events there must register them itself.
    void TearDown() override
    {
        RegisterGroup1Events(previous);
        for (int g = 2; g <= 7; ++g)
            RegisterGroupEvents(g, nullptr, 0);
        g_log = nullptr;
    }
    const CGroup1Events* previous = nullptr;
    std::vector<std::string> log;
};

// The comma goes in only once the result holds something, so {"a", "b"} gives "a,b" and an empty
// list gives "".
std::string Joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
        s += (s.empty() ? "" : ",") + e;
    return s;
}

}  // namespace

TEST_F(DispatchFixture, GroupsRunInTheirOrderAndTheHouseLoopsSkipRemovedHouses)
{
    WorldBuilder b;
    for (int id : {4, 9, 30})
        b.AddClan(id, b.AddGeneral(100 + id, "甲", "乙", BUSHOU_DAIMYOU));
    std::vector<std::string> passes;
    // The issuer writes to a list of its own, so its "parent" entries do not mix with the pushes
    // in the fixture's log.
    TestIssuer root(passes);
    // The flow's step registers the game's own groups; the logged ones come back over them.
    RegisterEventFlowStep();
    // Registering a second time does two jobs: it returns the table the flow step has just
    // installed, for the checks below, and puts the logged table back in force.
    const CGroup1Events* game = RegisterGroup1Events(&kLoggedGroup1);
    ASSERT_NE(game, nullptr) << "the flow step registers the game's own group 1";
    EXPECT_TRUE(game->arrival && game->shogunOffer && game->regionalPost && game->heirloom && game->kirishitan &&
                game->teppou && game->rakuichi);
    const std::pair<int, EventFactory> logged[] = {{2, Logged<kG2>}, {3, Logged<kG3>}, {4, Logged<kG4>},
                                                   {5, Logged<kG5>}, {6, Logged<kG6>}, {7, Logged<kG7>}};
    for (const auto& g : logged)
        RegisterGroupEvents(g.first, &g.second, 1);
    CFlowStepArgs args;
    CProcess* master = MakeFlowStep(FlowStep::Events, &root, args);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetTypeId(), CEventMasterProcess::kTypeId);
    root.Push(master);
    // The issuer logs "parent" when control is back with it, which marks the master's end. The
    // limit of 200 passes turns a master that never returns into a failure instead of an endless
    // loop.
    for (int i = 0; i < 200 && std::find(passes.begin(), passes.end(), "parent") == passes.end(); ++i)
        root.Run();
    ASSERT_NE(std::find(passes.begin(), passes.end(), "parent"), passes.end()) << "the master never returned";
    // House 9 left play during the first loop: both loops skip it, and the
    // second loop walks a list collected anew.
    EXPECT_EQ(Joined(log), "arrival,shogun,post4,post30,heirloom,kirishitan,teppou,market4,market30,"
                           "g5,g2,g3,g7,g4,g6");
}

TEST_F(DispatchFixture, EmptyGroupsReturnAtOnce)
{
    WorldBuilder b;
    // Takes out the logged events SetUp registered for these groups; group 1 keeps its logged
    // table.
    for (int g = 2; g <= 7; ++g)
        RegisterGroupEvents(g, nullptr, 0);
    std::vector<std::string> passes;
    TestIssuer root(passes);
    root.Push(new CEventMasterProcess(&root));
    for (int i = 0; i < 100 && passes.empty(); ++i)
        root.Run();
    // This world has no houses, so the two per-house loops push nothing and only the five single
    // events are logged.
    EXPECT_EQ(Joined(log), "arrival,shogun,heirloom,kirishitan,teppou");
    const EventFactory one = Logged<kG2>;
    // The factory and the count are valid here, so the refusal can only come from the group
    // number; 2 to 7 are the numbers the fixture uses.
    EXPECT_FALSE(RegisterGroupEvents(1, &one, 1)) << "group 1 has its own table";
    EXPECT_FALSE(RegisterGroupEvents(8, &one, 1));
    // Without a table group 1 pushes nothing and returns.
    log.clear();
    RegisterGroup1Events(nullptr);
    // The loop below stops as soon as this list has an entry, so a "parent" left from the first
    // run would end it before the second master ran at all.
    passes.clear();
    root.Push(new CEventMasterProcess(&root));
    for (int i = 0; i < 100 && passes.empty(); ++i)
        root.Run();
    EXPECT_EQ(Joined(log), "");
    // An empty log would also result if nothing had run; this entry shows that the master did hand
    // control back.
    EXPECT_FALSE(passes.empty());
}

namespace {

// An event whose trigger and effect are logged, with a scene of its own.
class ProbeEvent : public CEventProcess {
public:
    // The log is held by reference and must outlive the event. The tests give the same list to the
    // issuer, so the event's steps and the parent's appear in one sequence.
    ProbeEvent(CProcess* parent, bool starts, std::vector<std::string>& log)
        : CEventProcess(parent), m_starts(starts), m_log(log)
    {
    }
    bool CanStart() override
    {
        m_log.push_back("trigger");
        return m_starts;
    }
    void RunScene() override
    {
        m_log.push_back("scene");
        // Three speakers are asked for while only two special slots exist, so the third request
        // shows what happens when none is free.
        speaker = MakeTemporarySpeaker("南蠻", "客", 923);
        second = MakeTemporarySpeaker("南蠻", "客", 924);
        third = MakeTemporarySpeaker("南蠻", "客", 925);
        // One mark per speaker: T for a valid general, - for an invalid one, and for the third 0
        // if it equals the null handle. The expected result is "TT0".
        m_log.push_back(std::string(IsValidBushou(speaker) ? "T" : "-") + (IsValidBushou(second) ? "T" : "-")
                        + (third.IsEqual(CBushouHandle()) ? "0" : "?"));
    }
    void OnEnd() override { m_log.push_back("effect"); }
    // Static, so the test can look at the handles after the scene without holding the event, which
    // the process list runs.
    static CBushouHandle speaker, second, third;

private:
    bool m_starts;
    std::vector<std::string>& m_log;
};

CBushouHandle ProbeEvent::speaker, ProbeEvent::second, ProbeEvent::third;

struct SmallMapSink : RecordingSink {
    bool shown = true;
    bool highlight = true;
    std::vector<std::string> calls;
    bool IsSmallMapShown() override { return shown; }
    void ShowSmallMap(bool show) override
    {
        calls.push_back(show ? "open" : "close");
        shown = show;
    }
    // Returns the state before the change, which is what a caller needs to restore it later.
    bool ExchangeSmallMapHighlight(bool on) override
    {
        const bool was = highlight;
        highlight = on;
        return was;
    }
};

}  // namespace

TEST(EventRun, AFailedTriggerDropsTheEventAndTheParentStepsInTheSamePass)
{
    WorldBuilder b;
    std::vector<std::string> log;
    TestIssuer root(log);
    root.Push(new ProbeEvent(&root, false, log));
    root.Run();
    // A failed trigger costs no pass of its own: the parent steps in the same one, and neither
    // scene nor effect is logged. The next pass holds only "parent", so the event is not tried
    // again.
    EXPECT_EQ(root.RunPasses(1), "trigger,parent");
    EXPECT_EQ(root.RunPasses(1), "parent");
}

TEST(EventRun, TheSceneRunsBetweenHidingAndRestoringTheSmallMapAndTheEffectAfter)
{
    // Both starting states are needed: restoring must bring back what was there, so a map that was
    // hidden before the event has to stay hidden after it.
    for (bool shownBefore : {true, false}) {
        WorldBuilder b;
        SmallMapSink sink;
        sink.shown = shownBefore;
        sink.highlight = shownBefore;
        SetUiSink(&sink);
        std::vector<std::string> log;
        TestIssuer root(log);
        root.Push(new ProbeEvent(&root, true, log));
        root.Run();
        // Push: trigger, then 1000 hides the small map.
        EXPECT_EQ(root.RunPasses(1), "trigger");
        EXPECT_FALSE(sink.shown);
        EXPECT_FALSE(sink.highlight);
        // Both special slots went to the first two speakers; the third found
        // none and the shared null general stayed untouched.
        EXPECT_EQ(root.RunPasses(1), "scene,TT0");
        EXPECT_FALSE(NullBushou.IsValid());
        // Cleared once the scene has returned, before a save could see them.
        EXPECT_FALSE(IsValidBushou(ProbeEvent::speaker));
        EXPECT_FALSE(IsValidBushou(ProbeEvent::second));
        CWorld& w = b.World();
        // A free slot can be found again, so the speakers' slots were really released and not just
        // their handles made invalid.
        EXPECT_FALSE(w.FindFreeExtraBushou16to17().IsEqual(CBushouHandle()));
        EXPECT_EQ(root.RunPasses(1), "");
        EXPECT_EQ(sink.shown, shownBefore);
        EXPECT_EQ(sink.highlight, shownBefore);
        // The bar separates passes: the first of the two logs nothing, and in the second the
        // effect runs and the parent steps straight after it.
        EXPECT_EQ(root.RunPasses(2), "|effect,parent");
        // The sink is a local of this loop pass, so it is taken out before it is destroyed. The
        // checks above are EXPECTs, which do not leave the function, so this line is reached even
        // when one fails.
        SetUiSink(nullptr);
    }
}

TEST(EventBase, RegionMusicFlagsSavedMusicAndTheHouseOfAValue)
{
    // The rows are the first and last province of each band, so a shifted border shows up: 0 to 8
    // give 9, 9 to 12 give 8, 13 to 22 give 7. Both 64 and -1 lie outside the map and give -1.
    const int music[][2] = {{0, 9}, {8, 9}, {9, 8}, {12, 8}, {13, 7}, {22, 7}, {23, 6}, {31, 6}, {32, 4},
                            {42, 4}, {43, 5}, {48, 5}, {49, 3}, {55, 3}, {56, 2}, {63, 2}, {64, -1}, {-1, -1}};
    for (const auto& m : music)
        EXPECT_EQ(CEventProcess::GetRegionMusic(m[0]), m[1]) << "province " << m[0];

    WorldBuilder b;
    CGameStateHandle state(0);
    // Flag 36 is the last one accepted; 37 and -1 are refused with false.
    EXPECT_TRUE(CEventProcess::SetFlag(36));
    EXPECT_TRUE(state->TestFlag(36));
    EXPECT_FALSE(CEventProcess::SetFlag(37));
    EXPECT_FALSE(CEventProcess::SetFlag(-1));
    EXPECT_TRUE(CEventProcess::ClearFlag(36));
    EXPECT_FALSE(state->TestFlag(36));

    std::vector<std::string> log;
    TestIssuer root(log);
    ProbeEvent e(&root, true, log);
    // Values outside the range read back as -1, and 25 is the highest that is kept.
    for (int t : {-1, 26, 100}) {
        e.SetSavedMusic(t);
        EXPECT_EQ(e.GetSavedMusic(), -1) << t;
    }
    e.SetSavedMusic(25);
    EXPECT_EQ(e.GetSavedMusic(), 25);

    // The house of value 42: its head's bloodline and its crest both 42, the
    // lowest id first.
    EXPECT_FALSE(IsValidDaimyou(CEventProcess::FindDaimyouByValue(42)));
    CBushouHandle h1 = b.AddGeneral(101, "甲", "一", BUSHOU_DAIMYOU);
    CBushouHandle h2 = b.AddGeneral(102, "甲", "二", BUSHOU_DAIMYOU);
    CBushouHandle h3 = b.AddGeneral(103, "甲", "三", BUSHOU_DAIMYOU);
    // House 2 has the lowest id but only the crest, so it would be found first if the crest alone
    // were enough. Houses 20 and 30 have both marks, and 20 wins by its id.
    CDaimyouHandle crestOnly = b.AddClan(2, h1);
    crestOnly->SetCrest(42);
    CDaimyouHandle second = b.AddClan(20, h2);
    second->SetCrest(42);
    h2->SetBloodline(42);
    CDaimyouHandle third = b.AddClan(30, h3);
    third->SetCrest(42);
    h3->SetBloodline(42);
    EXPECT_TRUE(CEventProcess::FindDaimyouByValue(42) == second);
}
