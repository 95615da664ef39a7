// The month change: its states in order and the conditions that skip them,
// the automatic save, the calendar and its banner; deaths of old age, the
// corps' rations and desertion, heavy snow, the typhoon's wait and the floods,
// with the game's generator set to give the draws each case needs; and long
// computer-only campaigns that stay consistent month after month.
#include "map/MapCellList.h"
#include "map/MapPoints.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/SaveLoadTask.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/TickCount.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "shell/MonthChange.h"
#include "shell/Switches.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"
#include "tools/kit/CampaignKit.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The first seed from which the draws pass the check; the generator is left
// at that seed, so the code under test makes the same draws.
uint32_t SeedWhere(const std::function<bool()>& draws)
{
    // Seed 0 is left out because 0 is the answer for "not found". The upper bound turns a check
    // that no seed can pass into a test failure instead of an endless loop.
    for (uint32_t seed = 1; seed < 20000000u; ++seed) {
        // The draws move the generator on, so each try starts from its own seed, and a hit is set
        // a second time before it is returned. Without that second call the code under test would
        // get the draws that follow the checked ones.
        SetRandomSeed(seed);
        if (draws()) {
            SetRandomSeed(seed);
            return seed;
        }
    }
    // This marks the test as failed but does not stop it: the caller goes on with whatever state
    // the last try left in the generator.
    ADD_FAILURE() << "no seed gives these draws";
    return 0;
}

// Draws below 100 in order, each within [lo, hi].
std::function<bool()> Percents(std::vector<std::pair<int, int>> ranges)
{
    // The ranges are captured by value, because the returned check is called after the argument
    // vector has gone.
    return [ranges] {
        for (const auto& r : ranges) {
            // One number is drawn for each range, in the order given. {{0, 35}, {0, 35}} therefore
            // asks for two draws in a row of 35 or less, while {{29, 29}} asks for a first draw of
            // exactly 29.
            const int d = RandomBelow(100);
            if (d < r.first || d > r.second)
                return false;
        }
        return true;
    };
}

// The calendar of the campaign: `played` months behind it, now at year/month.
void SetCalendar(int year, int month, int played)
{
    CGameStateHandle state(0);
    // Each step raises the count of months played and moves the date along with it, so the wanted
    // date has to be set afterwards. The steps come on top of the months already counted; nothing
    // here sets the counter back.
    for (int i = 0; i < played; ++i)
        state->AdvanceMonth();
    state->SetDate(year, month);
}

// The count feeds ExpectedStates, where the number of times state 1005 is passed depends on it.
int CountValidCastles()
{
    CShiroList castles;
    return castles.CollectAll();
}

// A month change pushed under a root and stepped pass by pass.
class MonthRun {
public:
    // The month change is made with the address of root as its parent, which works because root is
    // declared before mc and so is built first. The Run after the Push is the first pass, so a
    // test that calls RunTo or States starts from there.
    MonthRun() : root(log), mc(new CMonthChangeProcess(&root))
    {
        root.Push(mc);
        root.Run();
    }
    // A month change that a test leaves halfway is still run to its end here. Tests that close a
    // run in an inner block rely on this: the remaining states report to the sink that is
    // installed at that moment.
    ~MonthRun() { Finish(); }
    // The month change keeps a pointer to this object's root as its parent, so a copy would share
    // a process that belongs to another root.
    MonthRun(const MonthRun&) = delete;
    MonthRun& operator=(const MonthRun&) = delete;

    // One idle pass; the month change is gone after the pass that ends it.
    void Pass()
    {
        if (!mc)
            return;
        // Whether this pass is the last one has to be settled before it runs, as the process can
        // no longer be asked afterwards. It is the last when the month change is innermost and its
        // pending switch leads back to the root.
        const bool last = root.GetInnermost() == mc && mc->GetPendingTarget() == &root;
        root.Run();
        if (last) {
            mc = nullptr;
            return;
        }
        // The figures are copied after every pass the month change survives, so a test can still
        // read them once the process is gone.
        played = mc->GetMonthsPlayed();
        month = mc->GetMonth();
        year = mc->GetYear();
    }
    // The month change takes the coming pass itself.
    bool Stepping()
    {
        // Two situations count: the month change is innermost with no switch pending, or the root
        // is innermost and about to switch to it. In any other case the pass goes to another
        // process or only carries out a switch away, and the state would be noted without having
        // been stepped.
        CProcess* in = root.GetInnermost();
        return (in == mc && !mc->HasPendingSwitch()) || (in == &root && root.GetPendingTarget() == mc);
    }
    // Passes until the month change is about to step in that state.
    bool RunTo(int32_t state)
    {
        // The guard counts passes over the whole life of the run and is shared by RunTo, States
        // and Finish. A month change that hangs therefore stops after 100000 passes in total, and
        // RunTo answers false, as it does when the month change ends without reaching the state.
        while (mc && guard++ < 100000) {
            if (Stepping() && mc->GetState() == state)
                return true;
            Pass();
        }
        return false;
    }
    // Runs the month change to its end; the states it stepped in, in order.
    std::vector<int> States()
    {
        std::vector<int> states;
        while (mc && guard++ < 100000) {
            // The state is read before the pass, since the pass may already set the next one. A
            // state that takes several passes is listed once for each of them, which is how 1005
            // comes to be repeated.
            if (Stepping())
                states.push_back(mc->GetState());
            Pass();
        }
        return states;
    }
    void Finish()
    {
        while (mc && guard++ < 100000)
            Pass();
    }

    std::vector<std::string> log;
    TestIssuer root;
    CMonthChangeProcess* mc;
    // These stay at -1 until a pass has been made that the month change outlives.
    int played = -1, month = -1, year = -1;
    int guard = 0;
};

// A month change whose updates a test calls one by one.
struct Updates {
    // Nothing is pushed or run here, so no state is stepped and only the calls a test makes have
    // an effect. The month change is the last member and is therefore destroyed before the root it
    // points to.
    Updates() : root(log), mc(&root) {}
    std::vector<std::string> log;
    TestIssuer root;
    CMonthChangeProcess mc;
};

std::vector<int> ExpectedStates(int played, int castles)
{
    // With 5 months played and 3 castles the list has 4 + 6 + 3 + 4 + 10 = 27 entries; with no
    // month played the six in the middle fall away and 21 remain.
    std::vector<int> s = {1000, 1001, 1002, 1012};
    // These six states are skipped until four months have been played. Note that 1018 comes before
    // 1017: the order of the numbers is not the order of the steps.
    if (played >= 4)
        s.insert(s.end(), {1013, 1014, 1015, 1016, 1018, 1017});
    s.insert(s.end(), {1022, 1003, 1004});
    // State 1005 takes one pass for each castle and one more, so even a map without castles passes
    // it once.
    s.insert(s.end(), static_cast<size_t>(castles + 1), 1005);
    s.insert(s.end(), {1006, 1007, 1008, 1009, 1010, 1011, 1019, 1020, 1021, 2});
    return s;
}

// Comparing the sequences as text makes a failed check print both of them in full, one above the
// other.
std::string Join(const std::vector<int>& v)
{
    std::string out;
    for (int x : v)
        out += (out.empty() ? "" : " ") + std::to_string(x);
    return out;
}

// The fixture gives each test a standard world and a sink that records what the month change tells
// the user interface. The records are reached through global handles, so tests change them
// directly and the month change sees it.
class MonthChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiSink(&sink);
        w.BuildStandard();
        // Nobody dies of age unless a test says so.
        CBushouList all;
        // The age table further down shows a span of 30 years plus 5 for each point, so 15 points
        // make 105 years. No general of the standard world reaches that, and the death step then
        // makes no draws that would upset a chosen seed.
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;)
            all.GetNext(pos)->SetLifespan(15);
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetUiSink(nullptr);
        // TyphoonTest installs its own clock and has no TearDown, so it is taken out here for
        // every test of the family.
        SetTickSource(nullptr);
    }
    // The sink is a parameter because several tests record into a local one; SpeakersOf below
    // looks only at the fixture's own.
    static size_t CountOf(const RecordingSink& r, uint32_t id)
    {
        size_t n = 0;
        for (const auto& m : r.gameMessages)
            n += m.id == id;
        return n;
    }
    // One entry is returned for each message with this id, in the order told and with repeats
    // kept, so the size also serves as the number of messages.
    std::vector<int> SpeakersOf(uint32_t id) const
    {
        std::vector<int> out;
        for (const auto& m : sink.gameMessages)
            if (m.id == id)
                out.push_back(m.speakerId);
        return out;
    }

    WorldBuilder w;
    RecordingSink sink;
};

// --- the states ------------------------------------------------------------------

TEST_F(MonthChangeTest, StatesRunInOrderAndTheCalendarMovesOnWithItsBanner)
{
    // The rows cover the first month change, the step from December into January with its new
    // year, and a picture for each season. Played counts of 0, 2 and 3 lie below the limit of four
    // months and 4, 5 and 10 at or above it. The banner pads a month of one digit with a space, as
    // " 1月" beside "10月" shows.
    struct Case {
        int year, month, played;
        int newYear, newMonth;
        const char* banner;  // none for the first month change
        int picture;
    } cases[] = {
        {1560, 5, 0, 1560, 6, nullptr, 0},
        {1560, 12, 10, 1561, 1, "1561年 1月 冬", 925},
        {1561, 2, 3, 1561, 3, "1561年 3月 春", 922},
        {1561, 6, 4, 1561, 7, "1561年 7月 夏", 923},
        {1561, 8, 5, 1561, 9, "1561年 9月 秋", 924},
        {1561, 9, 2, 1561, 10, "1561年10月 秋", 924},
    };
    const int castles = CountValidCastles();
    ASSERT_EQ(3, castles);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " played " + std::to_string(c.played));
        CGameStateHandle state(0);
        state->SetDate(c.year, c.month);
        // Going down means going all the way round. After the second row the counter stands at 11
        // and the third row wants 3, which takes 65536 - 8 = 65528 steps.
        while (state->GetMonthCount() != c.played)  // the counter wraps at 16 bits
            state->AdvanceMonth();
        // The steps above have carried the date along, so it is set once more.
        state->SetDate(c.year, c.month);
        // Assigning keeps the sink at the same address, so the pointer given to SetUiSink stays
        // valid while the records start empty.
        sink = RecordingSink();
        {
            MonthRun run;
            EXPECT_EQ(Join(ExpectedStates(c.played, castles)), Join(run.States()));
            // The month change goes on reporting the count it began with, while the counter in the
            // game state ends one higher.
            EXPECT_EQ(c.played, run.played);
            EXPECT_EQ(c.newMonth, run.month);
            EXPECT_EQ(c.newYear, run.year);
        }
        EXPECT_EQ(c.newYear, state->GetYear());
        EXPECT_EQ(c.newMonth, state->GetMonth());
        EXPECT_EQ(c.played + 1, state->GetMonthCount());
        if (c.banner) {
            ASSERT_EQ(1u, sink.banners.size());
            EXPECT_EQ(c.banner, sink.banners[0].text);
            EXPECT_EQ(c.picture, sink.banners[0].picture);
            EXPECT_EQ(15u, sink.banners[0].placement);
            ASSERT_FALSE(sink.sounds.empty());
            // The banner's sound has to be the first of the month; later states may add others.
            EXPECT_EQ("sound:47", sink.sounds[0]);
        } else {
            EXPECT_TRUE(sink.banners.empty()) << "no banner on the first month change";
            EXPECT_TRUE(sink.sounds.empty());
        }
        ASSERT_FALSE(sink.redraws.empty()) << "the main view is refreshed in every case";
    }
}

TEST_F(MonthChangeTest, TheThawRunsInMarchOnlyOnceFourMonthsWerePlayed)
{
    for (int played : {3, 4}) {
        SCOPED_TRACE(played);
        // The change out of February leads into March, so only the number of months played differs
        // between the two rounds.
        SetCalendar(1561, 2, played);
        CCountryHandle(0)->SetHeavySnow();
        sink = RecordingSink();
        // The temporary run lives until the end of this statement, by which time States has
        // already brought the month change to its end.
        MonthRun().States();
        EXPECT_EQ(played >= 4 ? 0 : 1, CCountryHandle(0)->HasHeavySnow() ? 1 : 0);
        EXPECT_EQ(played >= 4 ? 1u : 0u, SpeakersOf(4106).size());
        // The round with three months leaves the snow lying, so it is cleared before the next one.
        CCountryHandle(0)->ClearHeavySnow();
    }
}

TEST_F(MonthChangeTest, ACampaignWithoutCastlesPassesTheCastleStateOnce)
{
    // These are the ids of the three castles in the standard world; the check below would catch
    // one that was left out.
    for (int id : {0, 1, 5})
        CShiroHandle(id)->Clear();
    ASSERT_EQ(0, CountValidCastles());
    SetCalendar(1560, 5, 9);
    MonthRun run;
    EXPECT_EQ(Join(ExpectedStates(9, 0)), Join(run.States()));
}

TEST_F(MonthChangeTest, PrestigeIsCachedForTheMonthChangeOnly)
{
    SetCalendar(1560, 5, 9);
    MonthRun run;
    // The prestige is already cached when state 1002 is about to step, so the value read next is
    // the one the whole month works with.
    ASSERT_TRUE(run.RunTo(1002));
    const int atStart = w.oda->GetPrestige();
    w.oda->AddMerit(40);
    EXPECT_EQ(atStart, w.oda->GetPrestige()) << "the month sees the prestige of its start";
    // The cache is dropped when the month change ends. The merit added meanwhile then counts one
    // for one, hence the 40 more.
    run.Finish();
    EXPECT_EQ(atStart + 40, w.oda->GetPrestige()) << "computed afresh once the month change ended";
}

// --- the automatic save -----------------------------------------------------------

// The program's owner of the flow: the automatic-save test reads the date
// from a clock the test sets.
class ClockContext : public CFlowContext {
public:
    bool HasTurnDaimyou() override { return false; }
    bool IsGameOver() override { return false; }
    // The leading :: reaches the free function. Without it the name would find this member, which
    // takes no arguments.
    bool IsAutoSaveMode() override { return ::IsAutoSaveMode(switches, clockYear, clockMonth); }
    void StartGameMusic() override {}
    CVesk5Switches switches;
    int clockYear = 0, clockMonth = 0;
};

// The save process is made by a factory that captures nothing, so it finds the running test's list
// through this pointer. It is set for the length of one test and then cleared.
std::vector<std::pair<int, int>>* g_saves = nullptr;  // code, game month when it ran

// Takes the place of the real save: it notes its code and the game's month, then hands control
// straight back to its parent so that the month change can go on.
class RecordedSave : public CProcess {
public:
    RecordedSave(CProcess* parent, int code) : CProcess(parent), m_code(code) {}
    void Step() override
    {
        // The month is read when the save runs, not when it is made. That lets the test tell
        // whether the calendar had already moved.
        g_saves->emplace_back(m_code, CGameStateHandle(0)->GetMonth());
        SwitchTo(GetParent(), false);
    }

private:
    int m_code;
};

TEST_F(MonthChangeTest, TheAutomaticSaveUsesTheMonthJustPlayedWhileTheClockAllowsIt)
{
    // Saves happen only with the switch on and the clock in December 1998 or January 1999; the
    // rows for November and February mark the limits on both sides. The slot follows the game's
    // month and not the clock's: with the clock in January and the game in July the code is
    // AutoSave0 + 7 - 1, which is AutoSave0 + 6.
    struct Case {
        int as, clockYear, clockMonth, gameMonth, code;  // code -1: no save
    } cases[] = {
        {1, 1998, 12, 12, CSaveLoadTask::AutoSave0 + 11},
        {1, 1999, 1, 1, CSaveLoadTask::AutoSave0},
        {1, 1999, 1, 7, CSaveLoadTask::AutoSave0 + 6},
        {1, 1998, 11, 5, -1},
        {1, 1999, 2, 5, -1},
        {0, 1998, 12, 12, -1},
    };
    std::vector<std::pair<int, int>> saves;
    g_saves = &saves;
    // Both registrations are global and outlast this test, so the earlier ones are kept and put
    // back at the end.
    const SavedGameTaskFactory previous = RegisterSavedGameTask(
        [](CProcess* parent, int code) -> CProcess* { return new RecordedSave(parent, code); });
    // Registering nullptr is only a way to get hold of the earlier factory; RegisterMonthChange
    // puts the one under test in its place directly afterwards.
    const FlowStepFactory previousMonth = RegisterFlowStep(FlowStep::MonthChange, nullptr);
    RegisterMonthChange();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clockYear) + "-" + std::to_string(c.clockMonth) + " AS " +
                     std::to_string(c.as) + " month " + std::to_string(c.gameMonth));
        saves.clear();
        SetCalendar(1560, c.gameMonth, 9);
        ClockContext context;
        context.switches.as = c.as;
        context.clockYear = c.clockYear;
        context.clockMonth = c.clockMonth;
        CGameFlowProcess flow(nullptr, &context);
        // Here the whole game flow runs, not a bare month change. Reaching kFlowTurns means that
        // the month change has handed back; the limit on the passes keeps a stuck flow from
        // hanging the test.
        for (int i = 0; i < 10000 && flow.GetState() != kFlowTurns; ++i)
            flow.Run();
        ASSERT_EQ(kFlowTurns, flow.GetState()) << "the month change ended";
        // The remainder takes December to January: 12 % 12 + 1 = 1, while 7 becomes 8.
        EXPECT_EQ(c.gameMonth % 12 + 1, CGameStateHandle(0)->GetMonth());
        if (c.code < 0) {
            EXPECT_TRUE(saves.empty());
        } else {
            ASSERT_EQ(1u, saves.size()) << "one save a month change";
            EXPECT_EQ(c.code, saves[0].first);
            EXPECT_EQ(c.gameMonth, saves[0].second) << "saved before the calendar moved on";
        }
    }
    RegisterFlowStep(FlowStep::MonthChange, previousMonth);
    RegisterSavedGameTask(previous);
    g_saves = nullptr;
}

// --- shared operations -------------------------------------------------------------

TEST_F(MonthChangeTest, TheAblestGeneralIsNeverTheDaimyoAndTiesKeepTheCastleOrder)
{
    // Only the search is called, so no state of a month change runs and the castles stay as the
    // test arranges them.
    Updates u;
    CMonthChangeProcess& mc = u.mc;
    // odaMain holds the head, the retainer and the officer, all alike.
    EXPECT_EQ(w.odaRetainer, mc.FindAblestBushou(w.odaMain));
    // Raising a single ability is enough to lift the officer over the retainer, who had won the
    // tie only by standing earlier in the castle's list.
    w.odaOfficer->SetPolitics(61);
    EXPECT_EQ(w.odaOfficer, mc.FindAblestBushou(w.odaMain));
    w.odaHead->SetPolitics(100);
    EXPECT_EQ(w.odaOfficer, mc.FindAblestBushou(w.odaMain)) << "the daimyo never speaks for his castle";
    EXPECT_EQ(w.takedaRetainer, mc.FindAblestBushou(w.takedaMain));
    // With the retainer gone only the head of the house is left, and he is passed over. The answer
    // is then an invalid handle, which a caller has to test for before using it.
    w.takedaMain->RemoveGeneral(w.takedaRetainer);
    EXPECT_FALSE(IsValidBushou(mc.FindAblestBushou(w.takedaMain))) << "a castle of its daimyo alone has nobody";
}

TEST_F(MonthChangeTest, MainCastlesAndCastlesOfOthersAreCountedOverTheWholeMap)
{
    // The answer is 1 for exactly one main castle; none and two both give 0, as the next checks
    // show. The branch castle is not counted.
    EXPECT_EQ(1, CMonthChangeProcess::HasOneMainCastle(w.oda)) << "a main and a branch castle";
    EXPECT_EQ(1, CMonthChangeProcess::HasCastleOfOthers(w.oda));
    w.AddProvince(2, "美濃");
    // Castle 10 is the main castle of province 2. The main castles in these tests have five times
    // their province's number as id: 10 for 2, 15 for 3, 180 for 36.
    w.AddCastle(10, "稻葉山", 70, 80, w.oda);
    EXPECT_EQ(0, CMonthChangeProcess::HasOneMainCastle(w.oda)) << "two provinces' main castles";
    EXPECT_EQ(0, CMonthChangeProcess::HasOneMainCastle(CDaimyouHandle(20))) << "no clan, no castle";
    // Takeda's one castle goes to Oda: every castle is Oda's.
    w.takeda->RemoveCastle(w.takedaMain);
    w.oda->AddCastle(w.takedaMain);
    EXPECT_EQ(0, CMonthChangeProcess::HasCastleOfOthers(w.oda));
    // The castle is compared with the one clan asked about, so an empty owner counts as a
    // different one.
    w.odaBranch->SetOwner(CDaimyouHandle());
    EXPECT_EQ(1, CMonthChangeProcess::HasCastleOfOthers(w.oda)) << "a castle without owner is another's";
}

TEST_F(MonthChangeTest, FreeNeighbourCellsLeaveOutBlockedCellsAndCorps)
{
    Updates u;
    const CMapPoint centre(100, 100);
    std::vector<CMapPoint> around;
    // The four directions give the cells next to the centre. Each of them is then closed off in
    // its own way, until none is left.
    for (int d = 0; d < 4; ++d) {
        CMapPoint p = centre;
        p.StepInDirection(d);
        around.push_back(p);
    }
    CMapPointList list;
    // This leftover entry shows that the working list is cleared before the clan is checked; the
    // early return must not leave old cells behind.
    u.mc.GetTrackList().AddTail(CMapPoint(1, 1));
    EXPECT_EQ(0, u.mc.CollectFreeNeighbourCells(centre.x, centre.y, CDaimyouHandle(), list, 1));
    EXPECT_TRUE(list.IsEmpty()) << "an invalid clan collects nothing";
    EXPECT_TRUE(u.mc.GetTrackList().IsEmpty()) << "the working list is emptied all the same";

    // One neighbour is water, one holds a castle, one a corps: one cell is free.
    CMapCellHandle(around[0])->SetTerrainFeature(0);
    CMapCellHandle(around[1])->SetKensetsu(19);
    w.odaCorps->SetMapPosition(around[2].x, around[2].y);
    list.RemoveAll();
    // The result tells whether the point is shut in, not how many cells were found: 0 here with
    // one free cell, 1 further down with none.
    EXPECT_EQ(0, u.mc.CollectFreeNeighbourCells(centre.x, centre.y, w.oda, list, 0));
    ASSERT_EQ(1, list.GetCount());
    EXPECT_TRUE(list.GetHead() == around[3]);
    EXPECT_EQ(1, u.mc.GetTrackList().GetCount());

    // A second corps on the last cell shuts the point in.
    CBushouHandle g = w.AddGeneral(18, "池田", "恒興", 3, w.odaMain);
    // The general has to leave the castle before he joins a corps, or he would be in two places at
    // once.
    w.odaMain->RemoveGeneral(g);
    w.AddCorps(w.odaMain, {g}, around[3].x, around[3].y);
    list.RemoveAll();
    EXPECT_EQ(1, u.mc.CollectFreeNeighbourCells(centre.x, centre.y, w.oda, list, 0));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(MonthChangeTest, WithoutAnyCorpsFreeCellsAreCollectedOnlyWhenAllowed)
{
    Updates u;
    w.odaCorps->Delete(0);
    CMapPointList list;
    // With no corps on the map and 0 as the last argument nothing is collected, and yet the answer
    // is 0. A result of 0 alone therefore does not promise that the list holds a cell.
    EXPECT_EQ(0, u.mc.CollectFreeNeighbourCells(100, 100, w.oda, list, 0));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, u.mc.CollectFreeNeighbourCells(100, 100, w.oda, list, 1));
    EXPECT_EQ(4, list.GetCount());
    // At the map's corner only two neighbours lie on the map.
    list.RemoveAll();
    EXPECT_EQ(0, u.mc.CollectFreeNeighbourCells(0, 0, w.oda, list, 1));
    EXPECT_GT(4, list.GetCount());
}

// --- deaths of old age -------------------------------------------------------------

TEST_F(MonthChangeTest, GeneralsDieOfAgeTenPointsAYearBeyondTheirSpan)
{
    // The span is 30 years plus 5 for each point of lifespan, and every year beyond it adds ten
    // percent. Age 33 with 0 points is 3 years over: 30 percent, so a draw of 29 kills and 30
    // spares. Age 46 with 3 points is one year past 45, where 9 kills and 10 spares. At exactly 30
    // years no draw is made.
    struct Case {
        int lifespan, age;
        int draw;  // -1: no draw is made
        bool dies;
    } cases[] = {
        {0, 33, 29, true}, {0, 33, 30, false}, {0, 30, -1, false},
        {0, 40, 99, true}, {3, 46, 9, true},   {3, 46, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lifespan " + std::to_string(c.lifespan) + " age " + std::to_string(c.age) + " draw " +
                     std::to_string(c.draw));
        // A general killed in one row would be missing in the next, so each row builds its own
        // world.
        WorldBuilder fresh;
        fresh.BuildStandard();
        CBushouList all;
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;)
            all.GetNext(pos)->SetLifespan(15);
        CBushouHandle old = fresh.takedaRetainer;
        old->SetLifespan(c.lifespan);
        // The year of birth counts as the first year of age, hence the + 1: for age 33 the birth
        // year is 1528, and 1560 - 1528 + 1 = 33.
        old->SetBirthYear(1560 - c.age + 1);
        ASSERT_EQ(c.age, old->GetAge());
        // Only this general can be past his span, so the first draw of the call is his and the
        // seed needs to fix no other.
        if (c.draw >= 0)
            SeedWhere(Percents({{c.draw, c.draw}}));
        else
            SetRandomSeed(77);
        // The generator's state is compared before and after the call. If it has not moved, no
        // draw was made, which the survival of the general alone would not show.
        const uint32_t before = GetRandomSeed();
        Updates u;
        CMonthChangeProcess& mc = u.mc;
        mc.KillOldBushou();
        EXPECT_EQ(c.dies, old->IsDead() != 0);
        if (c.draw < 0) {
            EXPECT_EQ(before, GetRandomSeed()) << "no draw within the span";
        }
    }
}

TEST_F(MonthChangeTest, DeathsOfAgeAreToldByWhoDies)
{
    // The head and a retainer of the player are announced beforehand by 4017 or 4018, and 4016
    // follows. For a computer clan 4016 is the only message, so it is both the first and the last.
    // A ronin dies without a word.
    struct Case {
        const char* who;
        bool player;
        std::vector<uint32_t> first;  // the messages that open the list
        uint32_t last;                // 0: none at all
    } cases[] = {
        {"head", true, {4017}, 4016},
        {"retainer", true, {4018, 4016}, 4016},
        {"retainer", false, {4016}, 4016},
        {"ronin", true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + (c.player ? " of the player" : " of the computer"));
        WorldBuilder fresh;
        fresh.BuildStandard();
        CBushouList all;
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;)
            all.GetNext(pos)->SetLifespan(15);
        if (c.player)
            fresh.oda->SetPlayer();
        const std::string who = c.who;
        CBushouHandle old = who == "head" ? fresh.odaHead : who == "retainer" ? fresh.odaRetainer : fresh.odaRonin;
        old->SetLifespan(0);
        // Born in 1500 he is 61 in 1560, which is 31 years over his span of 30. That gives 310
        // percent, so he dies whatever is drawn and no seed has to be found.
        old->SetBirthYear(1500);
        RecordingSink local;
        SetUiSink(&local);
        Updates u;
        u.mc.KillOldBushou();
        // The fixture's sink goes back in at once, because the local one is gone when this round
        // ends.
        SetUiSink(&sink);
        EXPECT_TRUE(old->IsDead());
        const std::vector<uint32_t> ids = local.GameMessageIds();
        // The comparison below cuts a piece as long as the expected list from the front, so there
        // have to be at least that many messages.
        ASSERT_GE(ids.size(), c.first.size());
        EXPECT_EQ(c.first, std::vector<uint32_t>(ids.begin(), ids.begin() + static_cast<long>(c.first.size())));
        if (c.last == 0) {
            EXPECT_TRUE(ids.empty());
        } else {
            EXPECT_EQ(c.last, ids.back()) << "told after the removal";
            // The face messages show the dying general.
            EXPECT_EQ(c.first[0] == 4016 ? -1 : old->GetId(), local.gameMessages[0].speakerId);
        }
    }
}

TEST_F(MonthChangeTest, APrincessDyingAsTheOnlyTieBetweenTwoHousesEndsTheirMarriageLink)
{
    // {face, birth, appearance, lifespan, given name}, years after 1450.
    const uint8_t old[6] = {1, 0, 60, 80, 0, 3};
    const uint8_t young[6] = {2, 0, 105, 120, 14, 4};
    for (int ties : {1, 2}) {
        SCOPED_TRACE(ties);
        RecordingSink local;
        SetUiSink(&local);
        CHimeHandle dying(0);
        dying->Create(old, w.odaHead, w.oda);
        dying->SetHusband(w.takedaRetainer);
        // In the second round another daughter of the same house is married into the other clan.
        // That tie remains, so 4020 is not told, while 4019 reports the death in both rounds.
        if (ties == 2) {
            CHimeHandle other(1);
            other->Create(young, w.odaHead, w.oda);
            other->SetHusband(w.takedaHead);
        }
        ASSERT_GT(dying->GetAge(), 40) << "old enough to die for certain";
        Updates u;
        u.mc.KillOldHime();
        SetUiSink(&sink);
        EXPECT_EQ(14, dying->GetStatus());
        EXPECT_EQ(1u, CountOf(local, 4019));
        EXPECT_EQ(ties == 1 ? 1u : 0u, CountOf(local, 4020));
        CHimeHandle(1)->SetStatus(14);
    }
}

// --- corps rations and desertion ------------------------------------------------

TEST_F(MonthChangeTest, HungryCorpsLoseSoldiersToTheirCastleAndSendTheSoldierlessHome)
{
    // A member never loses more than he has, and what he loses goes to the castle: 500 + 300 + 300
    // in the first row takes it from 1000 to 2100, and 3 * 106 = 318 in the second takes it to
    // 1318. A castle holds at most 50000, so of the 1100 deserters in the last row only 100 find
    // room. That row's clan is run by the computer, hence no messages.
    struct Case {
        const char* what;
        int soldiers[3];
        int rations;
        bool player;
        int castleBefore;
        int after[3];
        int castleAfter;
        bool corpsLeft;
        std::vector<uint32_t> messages;
    } cases[] = {
        // need 40, no rations: 40 * 30 / 3 + 100 = 500 from each.
        {"no rations", {600, 300, 300}, 0, true, 1000, {100, 0, 0}, 2100, true, {4076, 4077}},
        // rations that only just last: a shortage of one, 20 / 3 + 100 = 106.
        {"just enough", {600, 300, 300}, 40, true, 1000, {494, 194, 194}, 1318, true, {4076}},
        {"more than enough", {600, 300, 300}, 41, true, 1000, {600, 300, 300}, 1000, true, {}},
        // The commander with exactly the loss is left at 0 but does not break
        // down; the second pass sends the whole corps home.
        {"commander at the loss", {500, 350, 350}, 0, true, 1000, {0, 0, 0}, 2200, false, {4076, 4077}},
        {"commander breaks down", {400, 400, 400}, 0, true, 1000, {0, 0, 0}, 2200, false, {4076, 4077, 4078}},
        {"deserters of a full castle are lost", {600, 300, 300}, 0, false, 49900, {100, 0, 0}, 50000, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldBuilder fresh;
        fresh.BuildStandard();
        if (c.player)
            fresh.oda->SetPlayer();
        CGundanUnitHandle corps = fresh.odaCorps;
        CBushouHandle third = fresh.AddGeneral(17, "村井", "貞勝", 5, fresh.odaMain);
        fresh.odaMain->RemoveGeneral(third);
        // Membership is held on both sides, in the corps' list and in the general's own unit, so
        // both are set here.
        corps->AddMember(third);
        third->SetUnit(ToUnitHandle(corps));
        third->SetOrder(1);
        CBushouList members;
        corps->GetMembers(members);
        ASSERT_EQ(3, members.GetCount());
        int i = 0;
        std::vector<CBushouHandle> m;
        // The soldiers are handed out in the order of the member list, whose first entry is the
        // commander. The table's first number is therefore always his.
        for (POSITION pos = members.GetHeadPosition(); pos; ++i) {
            m.push_back(members.GetNext(pos));
            m.back()->SetSoldiers(c.soldiers[i]);
        }
        // The rations of the whole corps are carried by its commander.
        corps->GetCommander()->SetProvisions(c.rations);
        fresh.odaMain->SetSoldiers(c.castleBefore);
        // All numbers in the table rest on a need of 40, so a change in the ration rule shows here
        // first.
        ASSERT_EQ(40, corps->GetRationUse());

        RecordingSink local;
        SetUiSink(&local);
        Updates u;
        CMonthChangeProcess& mc = u.mc;
        // The order matters: feeding takes the soldiers away, and the second pass then sends home
        // the members who are left with none.
        mc.FeedCorps();
        mc.DisbandEmptyCorps();
        SetUiSink(&sink);

        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(c.after[k], m[k]->GetSoldiers()) << "member " << k;
        EXPECT_EQ(c.castleAfter, fresh.odaMain->GetSoldiers());
        EXPECT_EQ(c.corpsLeft, IsValidGundanUnit(corps) != 0);
        for (size_t k = 0; k < 3; ++k)
            if (m[k]->GetSoldiers() == 0) {
                EXPECT_FALSE(IsValidUnit(m[k]->GetUnit())) << "member " << k << " went home";
            }
        EXPECT_EQ(c.messages, local.GameMessageIds());
        // What is left is the store less the need, and never below zero: 41 leaves 1, while 40 and
        // 0 leave nothing.
        EXPECT_EQ(std::max(0, c.rations - 40), m[0]->GetProvisions());
        EXPECT_EQ("", CheckWorldInvariants(fresh.World()));
    }
}

TEST_F(MonthChangeTest, UprisingCorpsNeverStarveButTheirSoldierlessMembersGoHome)
{
    CGundanUnitHandle corps = w.odaCorps;
    CBushouList members;
    corps->GetMembers(members);
    CBushouHandle leader = members.GetHead();
    CBushouHandle follower = members.GetTail();
    // Status 11 on the members is what makes this an uprising corps for the feeding step.
    leader->SetStatus(11);
    follower->SetStatus(11);
    leader->SetSoldiers(100);
    follower->SetSoldiers(0);
    Updates u;
    CMonthChangeProcess& mc = u.mc;
    mc.FeedCorps();
    EXPECT_EQ(100, leader->GetSoldiers());
    // Feeding leaves the follower without soldiers in the corps; it is only DisbandEmptyCorps that
    // sends him home.
    EXPECT_EQ(2, corps->GetMemberCount());
    mc.DisbandEmptyCorps();
    EXPECT_EQ(1, corps->GetMemberCount());
}

// --- heavy snow --------------------------------------------------------------------

TEST_F(MonthChangeTest, HeavySnowFallsByTheMonthsChanceOnTheTablesProvinces)
{
    // The chance is the province's level times a factor for the new month: 1 in November, 2 in
    // December, 3 in January and 4 in February. With level 9 that makes 9, 18, 27 and 36 percent,
    // so a draw of 35 brings snow in February and 36 does not. March and October have none even on
    // a draw of 0.
    struct Case {
        int newMonth, draw;
        bool snows;
    } cases[] = {
        {2, 35, true}, {2, 36, false}, {11, 8, true}, {11, 9, false}, {12, 17, true},
        {1, 26, true}, {1, 27, false}, {3, 0, false}, {10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("month " + std::to_string(c.newMonth) + " draw " + std::to_string(c.draw));
        WorldBuilder fresh;
        fresh.BuildStandard();
        // Only the first province of the table (36, level 9) is still open.
        for (int i = 0; i < SnowTableEntries; ++i) {
            CCountryHandle province = fresh.AddProvince(GetSnowTableProvince(i), "國");
            // Provinces that already lie under snow are not drawn for again, which leaves one
            // single draw to set.
            if (i > 0)
                province->SetHeavySnow();
        }
        // The calendar is set to the month before the one being tested, and for January that is
        // December.
        SetCalendar(1561, c.newMonth == 1 ? 12 : c.newMonth - 1, 5);
        RecordingSink local;
        SetUiSink(&local);
        {
            MonthRun run;
            // The seed is set only when state 1012 is about to step, so that draws made by earlier
            // states cannot use it up.
            ASSERT_TRUE(run.RunTo(1012));
            SeedWhere(Percents({{c.draw, c.draw}}));
            run.Pass();
        }
        SetUiSink(&sink);
        EXPECT_EQ(c.snows, CCountryHandle(36)->HasHeavySnow() != 0);
        EXPECT_EQ(c.snows ? 1u : 0u, local.pictureMessages.size());
        if (c.snows) {
            EXPECT_EQ(2163, local.pictureMessages[0].pictureId);
        }
    }
}

TEST_F(MonthChangeTest, SnowOnTwoProvincesOfOnePlayerClanBringsItsAdviceOnce)
{
    for (int i = 0; i < SnowTableEntries; ++i) {
        CCountryHandle province = w.AddProvince(GetSnowTableProvince(i), "國");
        // The first two provinces of the table stay open, so this pass makes two draws.
        if (i > 1)
            province->SetHeavySnow();
    }
    // Provinces 36 and 37: main castles 180 and 185, both the player's.
    w.oda->SetPlayer();
    CShiroHandle a = w.AddCastle(180, "甲", 100, 20, w.oda);
    CShiroHandle b = w.AddCastle(185, "乙", 110, 20, w.oda);
    SetCalendar(1561, 1, 5);
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1012));
    // The new month is February. Both draws are kept at 35 or less, and the checks below make sure
    // that both provinces were hit.
    SeedWhere(Percents({{0, 35}, {0, 35}}));
    run.Pass();
    ASSERT_TRUE(CCountryHandle(36)->HasHeavySnow());
    ASSERT_TRUE(CCountryHandle(37)->HasHeavySnow());
    ASSERT_EQ(1u, sink.forcedCentres.size());
    EXPECT_EQ(b->GetPosition().x, sink.forcedCentres[0].first) << "the last player castle hit";
    (void)a;
    EXPECT_EQ(1u, sink.pictureMessages.size());
    // Comparing with a list of one entry checks the speaker and the number together: the advice
    // comes once although two provinces were snowed in.
    EXPECT_EQ(std::vector<int>{w.odaRetainer->GetId()}, SpeakersOf(1079));
    EXPECT_EQ(std::vector<int>{w.odaHead->GetId()}, SpeakersOf(1081));
    EXPECT_TRUE(SpeakersOf(1083).empty());
}

// --- the typhoon's wait ------------------------------------------------------------

uint32_t g_now = 0;
// Time stands still for the month change unless a test moves g_now, so the limit on the storm's
// wait can be reached to the tick.
uint32_t FakeTicks() { return g_now; }

// A typhoon that forms over the plain test map with strength 3 or 4, from the
// left column well below the top.
void ForceTyphoon()
{
    // These are the storm's own draws in their order: it forms when the 90 percent chance fails,
    // then comes the row it starts from out of 270, then its strength out of three. The check has
    // to follow that order exactly, or the seed found would belong to other draws.
    SeedWhere([] {
        if (PercentChance(90))
            return false;
        const int d = RandomBelow(270);
        return d >= 60 && d < 170 && RandomBelow(3) >= 1;
    });
}

class TyphoonTest : public MonthChangeTest {
protected:
    bool Refreshed(const CMapPoint& p) const
    {
        return std::find(sink.refreshedCells.begin(), sink.refreshedCells.end(), std::make_pair(p.x, p.y)) !=
            sink.refreshedCells.end();
    }
    static std::string Pt(const CMapPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void SetUp() override
    {
        // The base comes first, since it installs the sink and builds the world that the lines
        // below adjust.
        MonthChangeTest::SetUp();
        SetTickSource(FakeTicks);
        g_now = 1000;
        // Music and small map are set as if in use, so that a test can see both being stopped for
        // the storm and brought back after it.
        sink.playingMusic = 5;
        sink.smallMapShown = true;
        // The change leads from June into July with five months played, so the typhoon states are
        // not skipped and the season allows a storm.
        SetCalendar(1561, 6, 5);
    }
};

TEST_F(TyphoonTest, TheWaitEndsWithTheStormsOwnAnimationAndOnlyThenStopsItsSound)
{
    // The sink now answers that the storm's animation has started, which is what makes the month
    // change wait for it.
    sink.typhoonStarts = true;
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1014));
    ForceTyphoon();
    run.Pass();
    ASSERT_EQ(1u, sink.typhoonStarted.size()) << "the storm crossed the land";
    EXPECT_GT(sink.typhoonStarted[0].first, 2);
    EXPECT_GE(sink.typhoonStarted[0].second, 2);
    EXPECT_EQ(std::vector<std::string>({"sound:47", "stop music", "sound:17:loop"}), sink.sounds);
    EXPECT_EQ(std::vector<bool>{false}, sink.smallMapCalls);
    EXPECT_EQ(std::vector<bool>{false}, sink.scrollCalls);
    EXPECT_EQ(1u, SpeakersOf(4107).size());

    // Another animation's end, or none at all, does not end the wait.
    for (int i = 0; i < 5; ++i) {
        // The notice says only that some animation has finished. As long as the sink reports the
        // typhoon as running, it must not end the wait.
        run.root.PostNotify(kAnimationFinishedNotice, 0, 0);
        run.Pass();
        // Five rounds add 500 ticks, far below the 5000 that even the shortest wait allows, so the
        // time limit plays no part here.
        g_now += 100;
    }
    EXPECT_EQ(1015, run.mc->GetState());
    EXPECT_EQ(3u, sink.sounds.size()) << "the storm is still heard";

    // Only now do both conditions hold, the notice and a storm that no longer runs, and the next
    // pass leaves the wait.
    sink.typhoonRunning = false;
    run.root.PostNotify(kAnimationFinishedNotice, 0, 0);
    run.Pass();
    EXPECT_EQ(1016, run.mc->GetState());
    EXPECT_EQ(std::vector<std::string>({"sound:47", "stop music", "sound:17:loop", "stop sound", "music:5"}),
              sink.sounds);
    EXPECT_EQ(std::vector<bool>({false, true}), sink.scrollCalls);
    EXPECT_EQ(std::vector<bool>({false, true}), sink.smallMapCalls) << "the small map comes back";
}

TEST_F(TyphoonTest, AMonthChangeTakenDownDuringTheWaitStopsTheStorm)
{
    sink.typhoonStarts = true;
    {
        // MonthRun is not used here, because its destructor would play the month to its end. This
        // test needs the process to be destroyed in the middle of the wait, which happens when the
        // root goes out of scope.
        std::vector<std::string> log;
        TestIssuer root(log);
        auto* mc = new CMonthChangeProcess(&root);
        root.Push(mc);
        for (int i = 0; i < 1000 && !(root.GetInnermost() == mc && mc->GetState() == 1014); ++i)
            root.Run();
        ASSERT_EQ(1014, mc->GetState());
        ForceTyphoon();
        // The first pass steps state 1014 and starts the storm; the second is already one of the
        // wait.
        root.Run();
        root.Run();
        ASSERT_EQ(1015, mc->GetState());
        ASSERT_EQ("sound:17:loop", sink.sounds.back());
    }
    // The process undoes the storm when it is destroyed, with the same sounds in the same order as
    // after a normal end.
    EXPECT_EQ(std::vector<std::string>({"sound:47", "stop music", "sound:17:loop", "stop sound", "music:5"}),
              sink.sounds);
    EXPECT_EQ(std::vector<bool>({false, true}), sink.scrollCalls);
}

TEST_F(TyphoonTest, AStormThatNeverEndsHoldsTheMonthOnlyForABoundedTime)
{
    sink.typhoonStarts = true;
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1014));
    ForceTyphoon();
    run.Pass();
    ASSERT_EQ(1u, sink.typhoonStarted.size());
    // The limit grows with the first recorded figure of the storm, 400 ticks for each unit and
    // 5000 on top: a figure of 10 gives 9000 ticks. No notice is posted in this test, so time
    // alone can end the wait.
    const uint32_t bound = static_cast<uint32_t>(sink.typhoonStarted[0].first) * 400u + 5000u;
    // One tick short of the limit the wait goes on; the single tick added afterwards ends it.
    g_now += bound - 1;
    run.Pass();
    EXPECT_EQ(1015, run.mc->GetState()) << "still within its time";
    g_now += 1;
    run.Pass();
    EXPECT_EQ(1016, run.mc->GetState());
    EXPECT_EQ("music:5", sink.sounds.back());
}

TEST_F(TyphoonTest, WithoutAViewTheStormIsNotWaitedFor)
{
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1014));
    ForceTyphoon();
    run.Pass();
    // The start is asked for and recorded even though nothing plays; typhoonStarts was not set in
    // this test.
    ASSERT_EQ(1u, sink.typhoonStarted.size());
    EXPECT_TRUE(sink.scrollCalls.empty()) << "scrolling stays on when nothing plays";
    run.Pass();
    EXPECT_EQ(1016, run.mc->GetState());
    // The last sound is the returning music, so the end of the storm's sound is the one before it.
    EXPECT_EQ("stop sound", sink.sounds[sink.sounds.size() - 2]);
}

TEST_F(TyphoonTest, TheStormWalksEastFromItsStartStrikingCastlesAndCollectingFloodPoints)
{
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1014));
    // The check captures nothing, so the row it finds has to be static to be readable afterwards.
    static int start;
    SeedWhere([] {
        if (PercentChance(90))
            return false;
        start = RandomBelow(270);
        return start >= 60 && start < 150 && RandomBelow(3) >= 1;
    });
    // The seed is kept and set again after the castle has been added, so the storm gets the
    // checked draws whatever the building of the world uses.
    const uint32_t seed = GetRandomSeed();
    // A castle beside the start is struck again and again.
    w.AddProvince(3, "國");
    CShiroHandle beside = w.AddCastle(15, "城", 11, start);
    SetRandomSeed(seed);
    run.Pass();

    const CMapPointList& track = run.mc->GetTrackList();
    ASSERT_GT(track.GetCount(), 2);
    // The storm starts in column 10 and its first recorded cell is in column 11, which is where
    // the castle was put. Every step goes one column east and one row up or down, never straight
    // on.
    CMapPoint previous(10, start);
    for (POSITION pos = track.GetHeadPosition(); pos;) {
        const CMapPoint p = track.GetNext(pos);
        EXPECT_TRUE(p.IsValid());
        EXPECT_EQ(previous.x + 1, p.x);
        EXPECT_EQ(1, std::abs(p.y - previous.y));
        previous = p;
    }
    EXPECT_TRUE(beside->IsTyphoonDamaged());
    // A single strike is not enough for either mark on the province, so one of them being set
    // shows that the castle was hit repeatedly.
    EXPECT_TRUE(CCountryHandle(3)->IsPoorHarvest() || CCountryHandle(3)->IsFamine()) << "struck more than once";

    const CMapPointList& floods = run.mc->GetFloodList();
    std::vector<CMapPoint> seen;
    for (POSITION pos = floods.GetHeadPosition(); pos;) {
        const CMapPoint p = floods.GetNext(pos);
        EXPECT_TRUE(IsFloodPoint(p.x, p.y)) << p.x << "," << p.y << " is no flood point";
        for (const CMapPoint& q : seen)
            EXPECT_FALSE(q == p) << "a flood point is collected once";
        seen.push_back(p);
    }
}

TEST_F(TyphoonTest, NoTyphoonOutsideSummerOrInTheFirstMonths)
{
    // May and October lie just outside the season with plenty of months played; July lies inside
    // it, but with too few months.
    for (auto date : {std::pair<int, int>{5, 9}, {10, 9}, {7, 3}}) {
        SCOPED_TRACE(std::to_string(date.first) + " played " + std::to_string(date.second));
        WorldBuilder fresh;
        fresh.BuildStandard();
        SetCalendar(1561, date.first - 1, date.second);
        sink = RecordingSink();
        MonthRun run;
        // In the first two rows state 1014 is reached and the draw would allow a storm, so only
        // the month can prevent it. In the third the state never comes and RunTo has already
        // played the month to its end.
        if (run.RunTo(1014))
            SeedWhere([] { return !PercentChance(90); });
        run.States();
        EXPECT_TRUE(sink.typhoonStarted.empty());
        EXPECT_TRUE(SpeakersOf(4107).empty());
    }
}

// --- floods ------------------------------------------------------------------------

// A player castle within the reach of two flood points, flooded from both.
TEST_F(TyphoonTest, AFloodedCastleIsReportedOnceHoweverManyPointsReachIt)
{
    // Two flood points whose reach shares a cell.
    CMapPointList floodPoints;
    CollectFloodPoints(floodPoints, 255);
    CMapPoint p1, p2, site(-1, -1);
    // This looks for a pair of points with a common cell in reach. The inner loop starts behind
    // the first point, because GetNext has already moved on, so no point is paired with itself.
    // Both loops stop once a site is found, which leaves p1 and p2 as the matching pair.
    for (POSITION a = floodPoints.GetHeadPosition(); a && !site.IsValid();) {
        p1 = floodPoints.GetNext(a);
        CMapPointList near1;
        CMapCellList cells;
        cells.CollectDiamond(nullptr, 0, p1.x, p1.y, 3, &near1);
        for (POSITION b = a; b && !site.IsValid();) {
            p2 = floodPoints.GetNext(b);
            CMapPointList near2;
            cells.RemoveAll();
            cells.CollectDiamond(nullptr, 0, p2.x, p2.y, 3, &near2);
            for (POSITION pos = near1.GetHeadPosition(); pos;) {
                const CMapPoint p = near1.GetNext(pos);
                if (near2.Contains(p) && !(p == p1) && !(p == p2))
                    site = p;
            }
        }
    }
    ASSERT_TRUE(site.IsValid());
    static int chance1, chance2;
    // The percentages belong to flood levels 0, 1 and 2. They are copied to statics because the
    // check given to SeedWhere captures nothing.
    const int chances[3] = {30, 60, 90};
    chance1 = chances[GetFloodLevel(p1.x, p1.y)];
    chance2 = chances[GetFloodLevel(p2.x, p2.y)];
    // The three standard castles are taken off their cells first, so that no old castle picture
    // remains where a flood could reach it.
    for (CShiroHandle c : {w.odaMain, w.odaBranch, w.takedaMain})
        CMapCellHandle(c->GetPosition())->SetKensetsu(255);
    // The standard main castle moves there; it is the only castle nearby.
    w.odaMain->SetPosition(site.x, site.y);
    CMapCellHandle cell(site);
    cell->SetKensetsu(15);
    cell->SetCastleSite(0);
    cell->SetCountryId(0);
    // The cell has to lead back to the moved castle. Otherwise the flood would find nothing to
    // damage and the test would prove little.
    ASSERT_TRUE(cell->GetCastle().IsEqual(w.odaMain));
    w.odaBranch->SetPosition(30, 30);
    w.oda->SetPlayer();
    w.odaMain->SetMaxDefense(100);
    w.odaMain->SetDefenseRaw(80);

    MonthRun run;
    ASSERT_TRUE(run.RunTo(1016));
    // The list gathered by the month itself is replaced by exactly these two points, so the number
    // and order of the draws are known.
    run.mc->GetFloodList().RemoveAll();
    run.mc->GetFloodList().AddTail(p1);
    run.mc->GetFloodList().AddTail(p2);
    sink.gameMessages.clear();
    sink.forcedCentres.clear();
    // Both points flood; the castle keeps its defence the first time and
    // loses 30 + 12 the second.
    SeedWhere([] {
        return RandomBelow(100) < chance1 && RandomBelow(100) >= 15 && RandomBelow(100) < chance2 &&
               RandomBelow(100) < 15 && RandomBelow(30) == 12;
    });
    run.Pass();
    EXPECT_EQ(1u, SpeakersOf(4109).size());
    EXPECT_EQ(80 - 42, w.odaMain->GetDefense());
    EXPECT_TRUE(cell->HasFlag200());
    ASSERT_EQ(1u, sink.forcedCentres.size());
    EXPECT_EQ(site.x, sink.forcedCentres[0].first);
}

TEST_F(TyphoonTest, FloodsSoakOnlyDryLandAndLowerOnlyMainCastles)
{
    const CMapPoint p(85, 86);  // two rivers: 90 percent
    ASSERT_EQ(2, GetFloodLevel(p.x, p.y));
    // Each row is a kind of ground and whether the flood should soak it. The object must remain in
    // every case, and the castle objects stand for no castle record, so no castle may be reported.
    struct Spot {
        int terrain, object;
        unsigned flags;
        bool soaked;
    } spots[] = {
        {139, 255, 0, true},                   // plain land
        {0, 255, 0, false},                    // sea
        {150, 255, 0, false},                  // a river piece
        {144, 255, 0, false},                  // a river mouth
        {1, 255, 0, false},                    // a lake
        {139, 255, CMapCell::FlagBlocked, false},
        {139, 19, 0, true},                    // a branch castle's object: soaked, never lowered
        {139, 17, 0, true},                    // a main castle of level 3 likewise
    };
    // The spots take the first cells of the flood's reach after its centre.
    CMapCellList reach;
    CMapPointList points;
    reach.CollectDiamond(nullptr, 0, p.x, p.y, 3, &points);
    std::vector<CMapPoint> at;
    for (POSITION pos = points.GetHeadPosition(); pos && at.size() < sizeof spots / sizeof spots[0];) {
        const CMapPoint q = points.GetNext(pos);
        if (!(q == p))
            at.push_back(q);
    }
    ASSERT_EQ(sizeof spots / sizeof spots[0], at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        CMapCellHandle c(at[i]);
        c->SetTerrainFeature(spots[i].terrain);
        c->SetKensetsu(spots[i].object);
        c->SetFlags(spots[i].flags);
    }
    // May comes first and must leave every spot dry, so the marks checked in July can only come
    // from July's flood.
    for (int month : {5, 7}) {
        SCOPED_TRACE(month);
        SetCalendar(1561, month - 1, 5);
        MonthRun run;
        ASSERT_TRUE(run.RunTo(1016));
        run.mc->GetFloodList().RemoveAll();
        run.mc->GetFloodList().AddTail(p);
        SeedWhere(Percents({{0, 89}}));
        const uint32_t seed = GetRandomSeed();
        sink.refreshedCells.clear();
        run.Pass();
        const uint32_t after = GetRandomSeed();
        // The same seed is replayed by hand, with one number drawn in July and none in May. Equal
        // states at the end prove that the eight spots cost no draws of their own.
        SetRandomSeed(seed);
        if (month == 7)
            NextRandom();
        EXPECT_EQ(GetRandomSeed(), after) << "only the flood's own chance is drawn";
        for (size_t i = 0; i < at.size(); ++i) {
            CMapCellHandle c(at[i]);
            EXPECT_EQ(month == 7 && spots[i].soaked, c->HasFlag200() != 0) << "spot " << i;
            EXPECT_EQ(spots[i].object, c->GetKensetsu()) << "spot " << i;
            EXPECT_EQ(month == 7 && spots[i].soaked, Refreshed(at[i])) << "spot " << i << ": its flood picture";
        }
        EXPECT_TRUE(SpeakersOf(4109).empty());
    }
}

TEST_F(TyphoonTest, AWashedAwayBridgeRedrawsTheRoadsBesideIt)
{
    const CMapPoint p(85, 86);
    CMapCellHandle bridge(p);
    bridge->SetTerrainFeature(150);
    // The object is cleared so that the cell is a bare river piece, on which the road built below
    // becomes a bridge.
    bridge->SetKensetsu(255);
    // Sea all round: only the bridge's going redraws them.
    CMapPoint beside[4];
    for (int d = 0; d < 4; ++d) {
        beside[d] = p;
        beside[d].StepInDirection(d);
        CMapCellHandle(beside[d])->SetTerrainFeature(0);
        CMapCellHandle(beside[d])->SetKensetsu(255);
    }
    bridge->BuildRoad(p);
    ASSERT_TRUE(bridge->HasRoad());
    MonthRun run;
    ASSERT_TRUE(run.RunTo(1016));
    run.mc->GetFloodList().RemoveAll();
    run.mc->GetFloodList().AddTail(p);
    SeedWhere(Percents({{0, 89}}));
    // Cells refreshed by earlier states are forgotten, so what is recorded next comes from the
    // flood alone.
    sink.refreshedCells.clear();
    run.Pass();
    EXPECT_FALSE(bridge->HasRoad());
    EXPECT_TRUE(Refreshed(p));
    for (const CMapPoint& q : beside) {
        EXPECT_FALSE(CMapCellHandle(q)->HasFlag200()) << Pt(q);
        EXPECT_TRUE(Refreshed(q)) << Pt(q) << ": its road pieces follow the bridge";
    }
}

// --- long campaigns ------------------------------------------------------------------

// Years of a computer-only kit campaign: after every month the consistency
// walk has nothing to mend and the chains hold. VK_MONTH_SOAK_YEARS sets a
// longer run.
TEST(MonthChangeSoak, ComputerOnlyYearsStayConsistentMonthByMonth)
{
    int years = 10;
    if (const char* env = std::getenv("VK_MONTH_SOAK_YEARS"))
        years = std::atoi(env) > 0 ? std::atoi(env) : years;
    RegisterGameFlowSteps();
    for (int scenario = 0; scenario < 2; ++scenario) {
        // Each scenario gets a world of its own, so nothing carries over from the first to the
        // second.
        CWorld world;
        CCampaignRun run(world);
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SmallScenario(scenario));
        std::string error;
        ASSERT_TRUE(run.Load(bytes.data(), bytes.size(), error)) << error;
        run.HandAllToComputer();
        // Natural spans of 30 to 80 years: some of the kit's generals, born
        // in 1530, die in the first years (the first clan's head among them),
        // the others over the decades, instead of all at once.
        CBushouList generals;
        generals.CollectAll();
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            // The remainder runs from 0 to 10, and at 5 years a point on top of 30 that gives the
            // spans named above.
            g->SetLifespan(g->GetId() % 11);
        }
        // Fixed seeds, 31 and 32, make a failure come back in the same month on every run.
        SetRandomSeed(static_cast<uint32_t>(31 + scenario));
        // The loaded month's turns come first; each later month starts with its change.
        ASSERT_TRUE(run.RunMonth());
        int lastMonth = run.GetMonth();
        int played = 0;
        for (int month = 0; month < years * 12; ++month, ++played) {
            // A month that does not complete is accepted only when the campaign is over. The break
            // skips the loop's own step, so played counts just the completed months.
            if (!run.RunMonth()) {
                ASSERT_TRUE(run.IsOver()) << "scenario " << scenario << " month " << month << " did not end";
                break;
            }
            ASSERT_EQ(lastMonth % 12 + 1, run.GetMonth()) << "one month a month change";
            lastMonth = run.GetMonth();
            // The answer -1 means that the walk repaired nothing; the check after it looks at the
            // world without relying on that walk.
            ASSERT_EQ(-1, ConsistencyWalkRepairs(world)) << "scenario " << scenario << " month " << month;
            ASSERT_EQ("", CheckWorldInvariants(world)) << "scenario " << scenario << " month " << month;
        }
        // Within the first decades the second clan's head outlives the run.
        if (years <= 20) {
            EXPECT_EQ(years * 12, played) << "scenario " << scenario << " ended early";
        }
        EXPECT_TRUE(CBushouHandle(kit::SmallIds::HeadA)->IsDead()) << "the first head's span of 30 years ran out";
    }
}

}  // namespace
