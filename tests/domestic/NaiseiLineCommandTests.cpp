// A construction unit's works along a line: a road paved cell by cell along
// its route, paid per cell, its line cut to what is left each turn, a
// castle on the way left alone; embankments along a stretch of river.
#include "domestic/NaiseiLineCommand.h"
#include "commands/OrderCodes.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared ground for the line works: a standard world whose Takeda main castle holds 5000 gold, the
// sum that the expected costs are taken from. A test either calls a command's methods directly or
// pushes the command on the issuer and runs it in passes.
class LineWorkTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        castle = world.takedaMain;
        castle->SetGold(5000);
    }
    // The sink is a member, so it is unhooked before the fixture dies; a pointer left behind would
    // lead into a destroyed object.
    void TearDown() override { SetUiSink(nullptr); }
    CMapPoint Away(int steps) const
    {
        CMapPoint p = castle->GetPosition();
        p.Step(steps, 0);
        return p;
    }
    // Each round is one turn: the acted marks are cleared so that the unit may work again, then a
    // fresh command runs for up to 200 passes. The unit needs its order beforehand, or the answer
    // is 0. An answer equal to the limit means that the order never ended.
    template <class Command>
    int WorkToTheEnd(CNaiseiUnitHandle unit, int limit)
    {
        int turns = 0;
        for (; turns < limit && unit->GetOrderCode() != ORDER_NONE; ++turns) {
            unit->ClearMembersActed();
            issuer.Push(new Command(&issuer, unit));
            issuer.RunPasses(200);
        }
        return turns;
    }

    RecordingSink sink;
    WorldBuilder world;
    CShiroHandle castle;
    // Stays above the issuer: members are built in declaration order, and the issuer is built from
    // this log.
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(LineWorkTest, ARoadIsPavedCellByCellAndPaidPerCell)
{
    const CMapPoint start = Away(3), end = Away(8);
    CMapPointList route(50);
    CRouteFinder finder;
    // The expected cells come from the route finder, not from the five steps between the ends, so
    // the test holds only while the command paves the same route.
    finder.FindReach(route, start, end);
    ASSERT_GE(route.GetCount(), 4);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, start.x, start.y);
    unit->SetMembersOrder(ORDER_PAVE_ROAD);
    unit->SetStartCell(start.x, start.y);
    unit->SetEndCell(end.x, end.y);
    unit->SetMembersCellTarget(start.x, start.y);
    const int merit = world.takedaRetainer->GetMerit();
    const int turns = WorkToTheEnd<CNaiseiRoadCommand>(unit, 60);
    ASSERT_LT(turns, 60) << "the road comes to an end";
    int cells = 0;
    for (POSITION pos = route.GetHeadPosition(); pos;) {
        const CMapPoint p = route.GetNext(pos);
        EXPECT_EQ(0, CMapCellHandle(p)->GetRoadKind()) << p.x << "," << p.y;
        ++cells;
    }
    // With six cells on the route, for example, 600 gold is spent and 4400 is left, and the merit
    // below rises by 24.
    EXPECT_EQ(5000 - 100 * cells, castle->GetGold()) << "100 gold a cell";
    EXPECT_EQ(merit + 4 * cells, world.takedaRetainer->GetMerit()) << "4 merit a plain cell for a unit of one";
}

TEST_F(LineWorkTest, EachTurnCutsTheFinishedEndsOffTheLine)
{
    const CMapPoint start = Away(3), end = Away(12);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, start.x, start.y);
    unit->SetMembersOrder(ORDER_PAVE_ROAD);
    unit->SetStartCell(start.x, start.y);
    unit->SetEndCell(end.x, end.y);
    // The first three cells already carry a road.
    CMapPointList route(50);
    CRouteFinder finder;
    finder.FindReach(route, start, end);
    ASSERT_GE(route.GetCount(), 6);
    std::vector<CMapPoint> cells;
    for (POSITION pos = route.GetHeadPosition(); pos;)
        cells.push_back(route.GetNext(pos));
    // Cells 0 to 2 get a road, so cell 3 is the first one left to pave; the count asserted above
    // keeps these indexes in range.
    for (int i = 0; i < 3; ++i)
        CMapCellHandle(cells[size_t(i)])->BuildRoad(cells[size_t(i)]);
    CNaiseiRoadCommand cmd(nullptr, unit);
    ASSERT_TRUE(cmd.PrepareWork());
    // The trimmed line starts on a finished cell, not on the first unpaved one. Its end stays put
    // because nothing was built there.
    EXPECT_TRUE(cmd.GetTrimmedStart() == cells[2]) << "the last finished cell next to the work left";
    EXPECT_TRUE(cmd.GetTrimmedEnd() == end);
    EXPECT_FALSE(IsRoadCellWorkable(unit, cells[1].x, cells[1].y)) << "a road already";
    EXPECT_TRUE(IsRoadCellWorkable(unit, cells[3].x, cells[3].y));
}

TEST_F(LineWorkTest, ARoadWithoutBothEndsDoesNothing)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    unit->SetMembersOrder(ORDER_PAVE_ROAD);
    unit->SetStartCell(Away(3).x, Away(3).y);
    unit->SetEndCell(-1, -1);
    CNaiseiRoadCommand cmd(nullptr, unit);
    EXPECT_FALSE(cmd.PrepareWork());
    // The same refusal through a full run: neither the gold nor the unit's turn may be used up.
    issuer.Push(new CNaiseiRoadCommand(&issuer, unit));
    issuer.RunPasses(50);
    EXPECT_EQ(5000, castle->GetGold());
    EXPECT_FALSE(unit->HasActed()) << "ended without work";
}

TEST_F(LineWorkTest, FloodControlNeedsARiverTarget)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    CNaiseiFloodCommand cmd(nullptr, unit);
    cmd.SetTarget(Away(4).x, Away(4).y);
    EXPECT_FALSE(cmd.Check()) << "plain land";
    // Gives the cell a terrain that reads as a river, which the next assertion confirms before the
    // check relies on it.
    CMapCellHandle(Away(4))->SetTerrainFeature(150);
    ASSERT_TRUE(CMapCellHandle(Away(4))->IsRiver());
    EXPECT_TRUE(cmd.Check());
    // A stretch whose end is no river does not start.
    unit->SetPlanStartCell(Away(4).x, Away(4).y);
    unit->SetPlanEndCell(Away(6).x, Away(6).y);
    EXPECT_FALSE(cmd.PrepareWork());
}

}  // namespace

TEST_F(LineWorkTest, ARoadCellOnOtherGroundStillGivesEachMemberTheLeastMerit)
{
    const CMapPoint p = Away(3);
    CMapCellHandle cell(p);
    int marsh = -1;
    // Tries terrain numbers from 0 and stops at the first marsh, which leaves the cell on that
    // terrain for the rest of the test.
    for (int t = 0; t < 256 && marsh < 0; ++t) {
        cell->SetTerrainFeature(t);
        if (cell->IsMarsh())
            marsh = t;
    }
    ASSERT_GE(marsh, 0);
    ASSERT_FALSE(cell->IsEmbankment() || cell->IsRiver());
    CBushouHandle second = world.AddGeneral(130, "甲", "乙", 1, castle);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer, second}, p.x, p.y);
    const int first = world.takedaRetainer->GetMerit(), other = second->GetMerit();
    const int experience = second->GetConstructionExperience();
    CNaiseiRoadCommand cmd(nullptr, unit);
    // Called directly, without a turn's points or payment. The unit stands on p, so that is the
    // cell that gets the road.
    cmd.OnCellDone();
    EXPECT_TRUE(cell->HasRoad());
    EXPECT_EQ(first + 1, world.takedaRetainer->GetMerit()) << "0 shared out, at least 1";
    EXPECT_EQ(other + 1, second->GetMerit());
    EXPECT_EQ(experience, second->GetConstructionExperience()) << "no experience on such ground";
}
