// The domestic unit's turn of work: where it ends without work, how the
// turn's points are spent cell by cell, and what is left for the next turn.
#include "domestic/NaiseiUnitCommand.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Log = std::vector<std::string>;

// What a work saw; the command itself is freed when it returns.
struct WorkRecord {
    bool prepare = true;
    int begun = 0;
    std::vector<CMapPoint> done;
    // The turn's points and roll when the first cell was begun.
    int budget = -1;
    int roll = -1;
};

// A work over a fixed list of cells, each needing a fixed number of points
// and costing 10 gold to begin.
class CellListWork : public CNaiseiUnitCommand {
public:
    CellListWork(CProcess* parent, WorkRecord& record, CNaiseiUnitHandle unit,
                 std::vector<std::pair<CMapPoint, int>> cells)
        : CNaiseiUnitCommand(parent, 0, CShiroHandle(), unit), prepare(record.prepare), begun(record.begun),
          done(record.done), m_record(record), m_cells(std::move(cells))
    {
    }
    bool PrepareWork() override { return prepare; }
    void CollectCandidates() override
    {
        for (const auto& c : m_cells)
            Candidates().AddTail(c.first);
    }
    bool IsCellWorkable(int x, int y) override { return Find(x, y) != nullptr && !IsDone(x, y); }
    bool IsCellAllowed(int, int, int) override { return true; }
    int StartCellWork() override
    {
        GetUnit()->SetMembersOrder(7);
        if (begun++ == 0) {
            m_record.budget = GetBudget();
            m_record.roll = GetRoll();
        }
        const CMapPoint p = GetUnit()->GetPosition();
        const int* amount = Find(p.x, p.y);
        return amount ? *amount : 0;
    }
    void GetWorkCost(int& bonusKind, int& cellCost) override
    {
        bonusKind = 0;
        cellCost = 10;
    }
    void OnCellDone() override
    {
        done.push_back(GetUnit()->GetPosition());
        GetUnit()->SetMembersOrder(0);
    }
    int GetPlanWork() override { return 0; }

    bool& prepare;
    int& begun;
    std::vector<CMapPoint>& done;

private:
    WorkRecord& m_record;
    const int* Find(int x, int y) const
    {
        for (const auto& c : m_cells)
            if (c.first.Equals(x, y))
                return &c.second;
        return nullptr;
    }
    bool IsDone(int x, int y) const
    {
        for (const CMapPoint& p : done)
            if (p.Equals(x, y))
                return true;
        return false;
    }
    std::vector<std::pair<CMapPoint, int>> m_cells;
};

class NaiseiUnitCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        // A daimyo leads, so no start roll changes the budget.
        world.odaMain->RemoveGeneral(world.odaHead);
        world.odaMain->RemoveGeneral(world.odaRetainer);
        unit = world.AddWorkUnit(world.odaMain, {world.odaHead, world.odaRetainer}, 51, 60);
        unit->SetWorkFlag();
        world.odaMain->SetGold(1000);
    }
    void TearDown() override { SetUiSink(nullptr); }

    // One turn: the command runs until it hands control back.
    // One turn of the work over the cells; the command runs until it hands
    // control back.
    WorkRecord RunTurn(CNaiseiUnitHandle who, std::vector<std::pair<CMapPoint, int>> cells, bool prepare = true,
                       int passes = 40)
    {
        WorkRecord record;
        record.prepare = prepare;
        issuer.Push(new CellListWork(&issuer, record, who, std::move(cells)));
        issuer.RunPasses(passes);
        return record;
    }

    RecordingSink sink;
    WorldBuilder world;
    CNaiseiUnitHandle unit;
    Log log;
    TestIssuer issuer{log};
};

TEST_F(NaiseiUnitCommandTest, EarlyExitsDrawNothingAndLeaveTheUnitAlone)
{
    struct Case {
        const char* what;
        bool prepare;
        bool withUnit;
    } cases[] = {{"no work prepared", false, true}, {"no unit", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRandomSeedScope seed(1234);
        const uint32_t before = GetRandomSeed();
        const WorkRecord work =
            RunTurn(c.withUnit ? unit : CNaiseiUnitHandle(), {{CMapPoint(51, 60), 30}}, c.prepare);
        EXPECT_EQ(before, GetRandomSeed());
        EXPECT_EQ(0, work.begun);
        EXPECT_FALSE(unit->HasActed());
        EXPECT_EQ(1000, world.odaMain->GetGold());
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST_F(NaiseiUnitCommandTest, SpendsTheTurnCellByCellAndCarriesTheRestOver)
{
    const int power = unit->GetWorkPower(0);
    ASSERT_GT(power, 3);
    // The first cell takes a third of the turn; the second more than the rest.
    const int first = power / 3;
    const int second = 2 * power;
    const WorkRecord work = RunTurn(unit, {{CMapPoint(51, 60), first}, {CMapPoint(52, 60), second}});
    ASSERT_EQ(1u, work.done.size());
    EXPECT_TRUE(work.done[0].Equals(51, 60));
    EXPECT_TRUE(unit->GetPosition().Equals(52, 60));
    EXPECT_EQ(second - (power - first), unit->GetOrderCounter());
    EXPECT_EQ(980, world.odaMain->GetGold());
    EXPECT_TRUE(unit->HasActed());

    // Next turn: the second cell goes on where it stopped, unpaid.
    unit->ClearMembersActed();
    const WorkRecord next = RunTurn(unit, {{CMapPoint(52, 60), second}});
    EXPECT_EQ(0, next.begun);
    const int left = second - (power - first) - power;
    if (left > 0) {
        EXPECT_EQ(left, unit->GetOrderCounter());
    } else {
        ASSERT_EQ(1u, next.done.size());
    }
    EXPECT_EQ(980, world.odaMain->GetGold());
}

TEST_F(NaiseiUnitCommandTest, CellsThatNeedNothingOrTooMuchAreHandledSafely)
{
    // A cell that needs no work is dropped once, not begun and paid on every
    // pass; one beyond the 16-bit counter keeps its top.
    const WorkRecord work = RunTurn(unit, {{CMapPoint(51, 60), 0}, {CMapPoint(52, 60), 100000}});
    EXPECT_EQ(2, work.begun);
    EXPECT_EQ(990, world.odaMain->GetGold());
    // The turn's points come off the top, not off a wrapped amount.
    EXPECT_EQ(0xFFFF - unit->GetWorkPower(0), unit->GetOrderCounter());
    EXPECT_TRUE(work.done.empty());
}

TEST_F(NaiseiUnitCommandTest, NotEnoughGoldStopsTheTurnBeforeTheCell)
{
    world.odaMain->SetGold(10);  // the cost exactly: not enough
    const WorkRecord work = RunTurn(unit, {{CMapPoint(51, 60), 30}});
    EXPECT_EQ(10, world.odaMain->GetGold());
    EXPECT_EQ(0, unit->GetOrderCounter());
    EXPECT_TRUE(work.done.empty());
}

TEST_F(NaiseiUnitCommandTest, TheStartRollScalesTheTurnsPoints)
{
    // A retainer leads: his command decides the roll.
    CNaiseiUnitHandle led = world.AddWorkUnit(world.odaMain, {world.odaOfficer}, 53, 60);
    led->SetWorkFlag();
    world.odaMain->RemoveGeneral(world.odaOfficer);
    const int power = led->GetWorkPower(0);
    ASSERT_GT(power, 0);
    int seen[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        CRandomSeedScope scope(seed);
        led->ClearMembersActed();
        const WorkRecord r = RunTurn(led, {{CMapPoint(53, 60), 0}});
        ASSERT_GE(r.roll, 0);
        ++seen[r.roll];
        const int expected[3] = {power * 7 / 5, power, power / 3};
        EXPECT_EQ(expected[r.roll], r.budget) << "seed " << seed;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[1], seen[0] + seen[2]) << "a normal month is the rule";
}

TEST_F(NaiseiUnitCommandTest, AHundredCellsInOneTurnStopTheTurn)
{
    // Ten able daimyo-led workers could finish far more than a hundred
    // one-point cells; the run stops after the hundredth with a notice.
    CBushouList able;
    world.odaHead->SetPolitics(100);
    world.odaRetainer->SetPolitics(100);
    for (int i = 0; i < 8; ++i) {
        CBushouHandle g = world.AddGeneral(40 + i, "工", "匠", 5, world.odaMain);
        g->SetPolitics(100);
        world.odaMain->RemoveGeneral(g);
        unit->AddMember(g);
    }
    ASSERT_GT(unit->GetWorkPower(0), 150);
    world.odaMain->SetGold(5000);
    std::vector<std::pair<CMapPoint, int>> cells;
    for (int x = 10; x < 170; ++x)
        cells.push_back({CMapPoint(x, 100), 1});
    cells.insert(cells.begin(), {CMapPoint(51, 60), 1});
    const WorkRecord work = RunTurn(unit, cells, true, 1000);
    EXPECT_EQ(100u, work.done.size());
    EXPECT_EQ(100, work.begun);
    EXPECT_EQ(1u, sink.messages.size());
    EXPECT_EQ(5000 - 100 * 10, world.odaMain->GetGold());
    EXPECT_TRUE(unit->HasActed());
}

} // namespace
