// The whole game without a window, as vkcampaign plays it: every clan under
// the computer with every part of the game registered, corps marching and
// fighting, castles taken, events firing. The same seed plays the same game
// to its end; a game saved between months, loaded and continued plays the
// months of the game that went on, in this process and (on the host) in a
// new one; and two years of each sample scenario keep the world consistent
// while the clans fight.
#include "commands/OrderCodes.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameParts.h"
#include "shell/EndTest.h"
#include "shell/TurnProcess.h"
#include "runtime/UiSink.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/PrestigeCheck.h"
#include "tests/support/WorldInvariants.h"
#include "tools/CampaignTally.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <filesystem>
#include <sys/wait.h>
#endif

namespace {

// The other tests of the program play their months with the turns they
// registered: the computer's turns go back as they were.
struct ScopedTurnHooks {
    TurnHookFactory computer = Peek(TurnHook::ComputerTurn);
    TurnHookFactory autoTurn = Peek(TurnHook::PlayerAutoTurn);
    ~ScopedTurnHooks()
    {
        RegisterTurnHook(TurnHook::ComputerTurn, computer);
        RegisterTurnHook(TurnHook::PlayerAutoTurn, autoTurn);
    }
    static TurnHookFactory Peek(TurnHook hook)
    {
        const TurnHookFactory now = RegisterTurnHook(hook, nullptr);
        RegisterTurnHook(hook, now);
        return now;
    }
};

// A sample scenario loaded as vkcampaign loads it, every clan the computer's.
struct WholeGame {
    ScopedTurnHooks hooks;
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    CCountryTables tables = GetCountryTables();
    explicit WholeGame(int scenario)
    {
        RegisterGameParts();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
        ok = run.Load(bytes.data(), bytes.size(), error);
        Prepare();
    }
    explicit WholeGame(const std::string& file)
    {
        RegisterGameParts();
        ok = run.LoadFile(file.c_str(), error);
        Prepare();
    }
    void Prepare()
    {
        BuildCampaignTables();
        run.HandAllToComputer();
    }
    // Other tests of the program set the distances they need on the tables
    // as they were.
    ~WholeGame() { GetCountryTables() = tables; }
};

bool SameMonth(const CampaignMonth& a, const CampaignMonth& b)
{
    return a.year == b.year && a.month == b.month && a.hash == b.hash && a.seed == b.seed && a.clans == b.clans
           && a.castlesTaken == b.castlesTaken && a.battles == b.battles && a.events == b.events;
}

std::string ShowMonths(const std::vector<CampaignMonth>& months)
{
    std::string out;
    for (const CampaignMonth& m : months)
        out += FormatCampaignMonth(m) + "\n";
    return out;
}

struct PlayedGame {
    std::vector<CampaignMonth> months;
    CGameEnd end;
    bool over = false;
};

// Plays until the game ends (or the months run out).
PlayedGame PlayToEnd(WholeGame& game, uint32_t seed, int monthsAtMost)
{
    PlayedGame played;
    SetRandomSeed(seed);
    CCampaignTally tally(game.world);
    for (int i = 0; i < monthsAtMost; ++i) {
        if (!game.run.RunMonth()) {
            played.over = game.run.IsOver();
            EXPECT_TRUE(played.over) << "month " << i << " did not end";
            break;
        }
        played.months.push_back(tally.EndMonth(game.run));
    }
    played.end = TestGameEnd(game.world);
    return played;
}

#ifndef _WIN32
// vkcampaign, built beside the test programs.
std::string CampaignRunnerPath()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "tools" / "vkcampaign").string();
}

// vkcampaign with the arguments in a process of its own; it runs while this
// process goes on. A saved game played on there has nothing of this process
// but the file and the generator's seed: whatever the game keeps only in
// memory is gone there.
class CContinuedElsewhere {
public:
    explicit CContinuedElsewhere(const std::string& arguments)
    {
        const std::string command = "'" + CampaignRunnerPath() + "' " + arguments + " 2>&1";
        m_pipe = popen(command.c_str(), "r");
    }
    CContinuedElsewhere(const std::string& file, uint32_t seed, int months)
        : CContinuedElsewhere("--load '" + file + "' --months " + std::to_string(months) + " --seed "
                              + std::to_string(seed))
    {
    }
    ~CContinuedElsewhere()
    {
        if (m_pipe)
            pclose(m_pipe);
    }
    CContinuedElsewhere(const CContinuedElsewhere&) = delete;
    CContinuedElsewhere& operator=(const CContinuedElsewhere&) = delete;

    // Everything it printed, once it has ended; false when it could not
    // start or did not end well.
    bool Finish(std::string& output)
    {
        if (!m_pipe)
            return false;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, m_pipe))
            output += buffer;
        const int status = pclose(m_pipe);
        m_pipe = nullptr;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    FILE* m_pipe = nullptr;
};
#endif

// The last scenario's clans half a year before the year 1700: the time limit
// ends the game at the first end test of 1700.
TEST(WholeGame, TheSameSeedPlaysTheSameGameToItsEnd)
{
    PlayedGame games[3];
    const uint32_t seeds[3] = {61, 61, 62};
    for (int i = 0; i < 3; ++i) {
        WholeGame game(3);
        ASSERT_TRUE(game.ok) << game.error;
        CGameStateHandle(0)->SetDate(1699, 6);
        games[i] = PlayToEnd(game, seeds[i], 24);
        ASSERT_TRUE(games[i].over) << ShowMonths(games[i].months);
        EXPECT_EQ(kGameTimeLimit, games[i].end.kind);
        EXPECT_EQ(1700, game.run.GetYear());
    }
    ASSERT_EQ(games[0].months.size(), games[1].months.size());
    ASSERT_GE(games[0].months.size(), 6u);
    for (size_t m = 0; m < games[0].months.size(); ++m)
        EXPECT_TRUE(SameMonth(games[0].months[m], games[1].months[m]))
            << "month " << m << "\n" << ShowMonths(games[0].months) << "|\n" << ShowMonths(games[1].months);
    EXPECT_NE(games[0].months.back().hash, games[2].months.back().hash) << "another seed, another game";
}

// A game is saved between months: the flow is back at its end test and no
// process runs below it. A battle is only ever fought inside a daimyo's
// turn, by the expedition of a corps attack that the turn's processes run
// to its aftermath, and the game saves only from the player's turn menu,
// which a battle keeps below itself; so no save can hold a battle in
// progress, and none is tried here. The corps in the field, the envoys on
// their way and the castles' works are in the save.
TEST(WholeGame, AGameSavedLoadedAndContinuedPlaysTheUninterruptedMonths)
{
    TempDir dir;
    const int total = 10;
    const int saves[] = {7, 8, 9};
    std::vector<CampaignMonth> whole;
    std::vector<std::string> files;
    {
        WholeGame game(3);
        ASSERT_TRUE(game.ok) << game.error;
        SetRandomSeed(73);
        CCampaignTally tally(game.world);
        for (int m = 1; m <= total; ++m) {
            ASSERT_TRUE(game.run.RunMonth()) << m;
            whole.push_back(tally.EndMonth(game.run));
            for (int k : saves)
                if (k == m) {
                    files.push_back(dir.Path("SAVEDA0" + std::to_string(k - 6) + ".VRD"));
                    std::string error;
                    ASSERT_TRUE(game.run.Save(files.back().c_str(), error)) << error;
                }
        }
        EXPECT_GT(tally.TotalBattles(), 0) << "battles were fought around the saves";
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const int k = saves[i];
        WholeGame game(files[i]);
        ASSERT_TRUE(game.ok) << game.error;
        // The game keeps its generator's seed outside the file: the
        // continuing game starts from the seed the first one ended with.
        SetRandomSeed(whole[k - 1].seed);
        CCampaignTally tally(game.world);
        for (int m = k + 1; m <= total; ++m) {
            ASSERT_TRUE(game.run.RunMonth()) << "saved at " << k << ", month " << m;
            const CampaignMonth now = tally.EndMonth(game.run);
            EXPECT_TRUE(SameMonth(whole[m - 1], now))
                << "saved at " << k << ", month " << m << "\n" << FormatCampaignMonth(whole[m - 1]) << "\n"
                << FormatCampaignMonth(now);
        }
    }
}

// A daimyo's turn that goes on past its bound of passes stops the month as
// an endless turn, not as the end of the game; the longest turn is known.
TEST(WholeGame, ATurnPastItsBoundOfPassesStopsTheMonth)
{
    WholeGame game(3);
    ASSERT_TRUE(game.ok) << game.error;
    SetRandomSeed(5);
    ASSERT_TRUE(game.run.RunMonth());
    EXPECT_FALSE(game.run.HitTurnBound());
    const long longest = game.run.GetLongestTurn();
    EXPECT_GT(longest, 2);
    game.run.SetTurnPassBound(2);
    EXPECT_FALSE(game.run.RunMonth());
    EXPECT_TRUE(game.run.HitTurnBound());
    EXPECT_FALSE(game.run.IsOver());
}

// Two years of each sample scenario with the consistency walk after every
// month: the walk mends nothing but corps parked on another castle's cell,
// the clans fight battles, castles change hands, the events the scenarios
// set up fire and every envoy travels on until he arrives. On the host, games saved at three months of each
// are played on by vkcampaign in new processes and give the same months.
TEST(WholeGame, TwoYearsOfEachScenarioAreConsistentAndAlive)
{
    for (int scenario = 0; scenario < kit::SampleScenarios; ++scenario) {
        SCOPED_TRACE(scenario);
        WholeGame game(scenario);
        ASSERT_TRUE(game.ok) << game.error;
        SetRandomSeed(static_cast<uint32_t>(300 + scenario));
        CCampaignTally tally(game.world);
        int parked = 0;
        std::vector<CampaignMonth> months;
#ifndef _WIN32
        // Saves taken along the way go on in new processes for a few months.
        TempDir dir;
        const int saves[] = {3, 11, 19}, continued = 4;
        std::vector<std::unique_ptr<CContinuedElsewhere>> elsewhere;
#endif
        // The land keeps generals, and castles with two of them (one to
        // march, one to stay), every December; VK_WHOLE_GAME_YEARS plays on.
        int monthsToPlay = 24;
        if (const char* env = std::getenv("VK_WHOLE_GAME_YEARS"))
            monthsToPlay = std::max(monthsToPlay, 12 * std::atoi(env));
        for (int month = 0; month < monthsToPlay; ++month) {
            const bool played = game.run.RunMonth();
            if (!played && month >= 24 && game.run.IsOver())
                break;
            ASSERT_TRUE(played) << "month " << month;
            months.push_back(tally.EndMonth(game.run));
            if (game.run.GetMonth() == 12) {
                // Fewer once the stories' cast has died, from 1600 on (the fewest
                // castles with two measured then: 5).
                const bool early = game.run.GetYear() < 1600;
                const CampaignCensus census = TakeCensus(game.world);
                EXPECT_GE(census.inClan + census.independent, early ? 230 : 130)
                    << FormatCampaignCensus(game.run.GetYear(), census);
                EXPECT_GE(census.twoGenerals, early ? 35 : 3) << FormatCampaignCensus(game.run.GetYear(), census);
            }
            ASSERT_EQ("", CheckWorldInvariants(game.world)) << "month " << month;
            ASSERT_EQ("", RunConsistencyWalk(game.world, parked)) << "month " << month;
#ifndef _WIN32
            for (int k : saves)
                if (k == month + 1) {
                    const std::string file = dir.Path("SAVEDA0" + std::to_string(elsewhere.size()) + ".VRD");
                    std::string error;
                    ASSERT_TRUE(game.run.Save(file.c_str(), error)) << error;
                    elsewhere.emplace_back(new CContinuedElsewhere(file, months.back().seed, continued));
                }
#endif
        }
#ifndef _WIN32
        for (size_t i = 0; i < elsewhere.size(); ++i) {
            std::string printed, expected;
            EXPECT_TRUE(elsewhere[i]->Finish(printed)) << printed;
            for (int m = saves[i]; m < saves[i] + continued; ++m)
                expected += FormatCampaignMonth(months[static_cast<size_t>(m)]) + "\n";
            EXPECT_EQ(expected, printed.substr(0, printed.find("orders seen")))
                << "saved after month " << saves[i] << " and played on in a new process";
        }
#endif
        std::printf("scenario %d: battles %d, castles taken %d, events %d, longest turn %ld passes, "
                    "generals of corps parked on a castle %d; order codes seen by family: %s\n",
                    scenario, tally.TotalBattles(), tally.TotalCastlesTaken(), tally.TotalEvents(),
                    game.run.GetLongestTurn(), parked, tally.DescribeOrderFamilies().c_str());
        EXPECT_GE(tally.TotalBattles(), 24) << "a battle a month at least";
        EXPECT_GE(tally.TotalCastlesTaken(), 1);
        EXPECT_GE(tally.TotalEvents(), 1);
        bool corpsOrders = false;
        for (int code : tally.OrdersSeen())
            corpsOrders = corpsOrders || IsGundanOrder(code);
        EXPECT_TRUE(corpsOrders) << "corps carried their orders from month to month";
        std::string stalled;
        for (int id : tally.StalledEnvoys())
            stalled += " " + std::to_string(id);
        EXPECT_EQ("", stalled) << "generals left standing on a plot, a negotiation or a petition";
    }
}

// The clans under the computer win ronin over at their castles in their
// turns and send envoys that bring independent lords into their houses with
// their castles: the 1570 game has both within its first four months.
TEST(WholeGame, ComputerClansHireRoninAndAbsorbIndependentLords)
{
    WholeGame game(2);
    ASSERT_TRUE(game.ok) << game.error;
    std::vector<int> ronin, lordOf(CWorld::ShiroCount, -1);
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        CBushouHandle g;
        game.world.GetBushou(id, g);
        if (IsValidBushou(g) && g->IsRonin())
            ronin.push_back(id);
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle;
        game.world.GetShiro(id, castle);
        if (IsValidShiro(castle) && castle->HasIndependentLord())
            lordOf[static_cast<size_t>(id)] = castle->GetLord()->GetId();
    }
    ASSERT_FALSE(ronin.empty());
    SetRandomSeed(3);
    CCampaignTally tally(game.world);
    for (int month = 0; month < 4; ++month) {
        ASSERT_TRUE(game.run.RunMonth()) << "month " << month;
        tally.EndMonth(game.run);
    }
    EXPECT_GE(tally.TotalRoninHired(), 1) << "a castle's recruitment in its clan's turn";
    EXPECT_GE(tally.TotalLordsAbsorbed(), 1);
    int serving = 0, absorbed = 0;
    for (int id : ronin) {
        CBushouHandle g;
        game.world.GetBushou(id, g);
        serving += IsValidBushou(g) && g->IsInClan() ? 1 : 0;
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle;
        game.world.GetShiro(id, castle);
        CBushouHandle lord;
        if (lordOf[static_cast<size_t>(id)] < 0 || !IsValidShiro(castle) || !IsValidDaimyou(castle->GetOwner()))
            continue;
        game.world.GetBushou(lordOf[static_cast<size_t>(id)], lord);
        absorbed += IsValidBushou(lord) && lord->IsInClan() && lord->GetDaimyou().IsEqual(castle->GetOwner())
                        && castle->HasGeneral(lord)
                        ? 1
                        : 0;
    }
    EXPECT_GE(serving, 1) << "ronin of the start serve a clan";
    EXPECT_GE(absorbed, 1) << "a lord of the start serves the clan that holds his castle";
}

#ifndef _WIN32
// The whole-game soak: several seeds of every scenario played by vkcampaign
// with the consistency walk after every month, each game in a process of its
// own; the walk must find nothing to mend, nor a month's save a link a load
// would refuse. VK_WALK_SOAK_SEEDS=<n> and VK_WALK_SOAK_MONTHS=<m> play more
// (120 months: ten years).
TEST(WholeGame, SeveralSeedsOfEveryScenarioLeaveTheWalkNothingToMend)
{
    auto setting = [](const char* name, int fallback) {
        const char* v = std::getenv(name);
        return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
    };
    const int seeds = setting("VK_WALK_SOAK_SEEDS", 2), months = setting("VK_WALK_SOAK_MONTHS", 3);
    struct Game {
        int scenario, seed;
        std::unique_ptr<CContinuedElsewhere> run;
    };
    std::vector<Game> games;
    for (int scenario = 0; scenario < kit::SampleScenarios; ++scenario)
        for (int seed = 1; seed <= seeds; ++seed)
            games.push_back({scenario, seed,
                             std::make_unique<CContinuedElsewhere>(
                                 "--sample " + std::to_string(scenario) + " --months " + std::to_string(months)
                                 + " --check --seed " + std::to_string(seed))});
    for (Game& g : games) {
        std::string printed;
        const bool ended = g.run->Finish(printed);
        EXPECT_TRUE(ended && printed.find("\nwalk faults 0 ") != std::string::npos)
            << "scenario " << g.scenario << " seed " << g.seed << ":\n" << printed;
    }
}
#endif

// The turn's information bar is shown right after the prestige refresh that
// comes before each clan's turn. There the sink checks every clan's caches
// against the prestige worked out afresh, or (refreshing every clan) clears
// and caches every clan again, which is what a refresh of every clan in the
// game's place would have left; either way it keeps every clan's two caches.
struct PrestigeAtEachTurn : CUiSink {
    explicit PrestigeAtEachTurn(bool everyClan) : refreshEveryClan(everyClan) { SetUiSink(this); }
    ~PrestigeAtEachTurn() override { SetUiSink(previous); }
    void UpdateInfoBar(int flags) override
    {
        if (flags != 7)  // the bar of a clan's turn
            return;
        ++refreshes;
        if (refreshEveryClan) {
            CDaimyou::NoteEveryPrestigeChange();
            CDaimyou::RefreshAllPrestige();
        } else if (faults.empty()) {
            const std::string differ = CheckPrestigeCaches();
            if (!differ.empty())
                faults = "refresh " + std::to_string(refreshes) + ":\n" + differ;
        }
        std::vector<int> caches;
        for (int id = 0; id < CDaimyou::Clans; ++id) {
            CDaimyouHandle d(id);
            caches.push_back(d->PeekPrestige());
            caches.push_back(d->PeekAllyPrestige());
        }
        seen.push_back(caches);
    }
    CUiSink* previous = &GetUiSink();
    const bool refreshEveryClan;
    std::string faults;
    long refreshes = 0;
    std::vector<std::vector<int>> seen;
};

struct PrestigeGame {
    std::vector<std::vector<int>> seen;
    std::vector<uint64_t> months;
};

PrestigeGame PlayWithPrestigeChecks(int scenario, int months, bool everyClan)
{
    PrestigeGame played;
    WholeGame game(scenario);
    EXPECT_TRUE(game.ok) << game.error;
    if (!game.ok)
        return played;
    SetRandomSeed(static_cast<uint32_t>(500 + scenario));
    PrestigeAtEachTurn check(everyClan);
    for (int month = 0; month < months && check.faults.empty(); ++month) {
        if (!game.run.RunMonth()) {
            ADD_FAILURE() << "month " << month << " did not end";
            break;
        }
        played.months.push_back(game.run.HashBody());
    }
    EXPECT_EQ("", check.faults);
    EXPECT_GT(check.refreshes, months * 3) << "a few clans' turns a month";
    played.seen = std::move(check.seen);
    return played;
}

// The refresh computes again only the clans whose inputs changed since their
// last caching. Through a year of each scenario, at every clan's turn, it
// leaves every clan as clearing and caching all of them would; and the year
// played again with every clan refreshed at every turn sees the same caches
// at every turn and saves the same game every month.
TEST(WholeGame, EachTurnsPrestigeRefreshLeavesWhatRefreshingEveryClanWould)
{
    for (int scenario = 0; scenario < kit::SampleScenarios; ++scenario) {
        SCOPED_TRACE(scenario);
        const PrestigeGame changed = PlayWithPrestigeChecks(scenario, 12, false);
        const PrestigeGame every = PlayWithPrestigeChecks(scenario, 12, true);
        ASSERT_EQ(12u, every.months.size());
        ASSERT_EQ(changed.months.size(), every.months.size());
        for (size_t m = 0; m < every.months.size(); ++m)
            EXPECT_EQ(every.months[m], changed.months[m]) << "month " << m;
        ASSERT_EQ(changed.seen.size(), every.seen.size());
        for (size_t r = 0; r < every.seen.size(); ++r)
            ASSERT_EQ(every.seen[r], changed.seen[r]) << "refresh " << r;
    }
}

}  // namespace
