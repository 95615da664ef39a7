// The route search: reach sets and routes under each mover's crossing rules,
// and a check against a reference shortest-path search on random maps.
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "map/RouteGrid.h"
#include "records/CampaignFile.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#if __has_include(<boost/graph/dijkstra_shortest_paths.hpp>)
// Set only when the Boost headers are found. It gates the map randomiser, the reference search and
// the RouteReference test, so a build without Boost still runs the other tests.
#define VK_HAVE_BGL 1
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#endif

namespace {
// Works on its own copy, so the caller's point stays put. There is no border check here: a caller
// that walks past the edge must test the result with IsValid.
CMapPoint Stepped(CMapPoint p, int d, int n)
{
    for (int i = 0; i < n; ++i)
        p.StepInDirection(d);
    return p;
}

// Copies the list in order into a vector, so that routes can be indexed and compared whole.
// GetNext moves pos on as it returns the point, and a null pos ends the loop.
std::vector<CMapPoint> Points(const CMapPointList& list)
{
    std::vector<CMapPoint> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(list.GetNext(pos));
    return v;
}

bool Contains(const CMapPointList& list, const CMapPoint& p)
{
    for (const CMapPoint& q : Points(list))
        if (q == p)
            return true;
    return false;
}

// The cell belongs to the current world, so one must be set first. The handle is gone on return,
// but the reference still leads to the world's own cell, which is how the tests change the map
// through it.
CMapCell& Cell(const CMapPoint& p)
{
    CMapCellHandle h(p);
    return *h.Get();
}

#ifdef VK_HAVE_BGL
// Closes about one edge in a hundred / percent, on both of its sides.
template <class Rng>
void CloseSomeEdges(Rng& rng, unsigned percent)
{
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint p;
        p.FromIndex(i);
        // Only directions 0 and 1 are walked: the edges in directions 2 and 3 are met from the
        // neighbour's side, so each pair of cells gets one draw. With percent 15, draws 0 to 14
        // close the edge and 15 to 99 leave it open. A neighbour off the map uses up no draw.
        for (int d = 0; d < 2; ++d) {
            CMapPoint n = p;
            n.StepInDirection(d);
            if (!n.IsValid() || rng() % 100 >= percent)
                continue;
            // Bit d on this side and bit d + 2 on the other stand for the same edge. For d = 1 an
            // open 0x0F becomes 0x0D here and 0x07 in the neighbour. Clearing just one of them
            // would make the edge passable one way.
            Cell(p).SetEdges(Cell(p).GetEdges() & ~(1u << d));
            Cell(n).SetEdges(Cell(n).GetEdges() & ~(1u << (d + 2)));
        }
    }
}

// Terrain with obstacles: hills, marsh, beach, rivers and 10% mountains, some
// edges closed, some snow.
void RandomiseMap(unsigned seed)
{
    // A fixed seed gives the same sequence on every run, so a failing map can be made again from
    // its seed alone.
    std::mt19937 rng(seed);
    // Repeated entries weight the draw: 139 holds three of the eight slots, each other feature
    // one.
    const int features[] = {139, 139, 139, 138, 140, 141, 149, 106};
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint p;
        p.FromIndex(i);
        CMapCell& c = Cell(p);
        c.SetTerrainFeature(features[rng() % 8]);
        // All four edges open first, because CloseSomeEdges only clears bits. It has to run after
        // this loop, or the cells set later would open their edges again.
        c.SetEdges(0x0F);
        c.SetFlags(rng() % 20 == 0 ? 0x0100 : 0);
    }
    CloseSomeEdges(rng, 15);
}

// Shortest costs from the start over the same cells, edges and enter costs.
std::vector<int> ReferenceCosts(const CMapPoint& start)
{
    // With vecS for the vertices, a vertex number is the cell index, so no mapping is needed. The
    // graph is directed because a step costs what the entered cell costs: going from A to B may
    // differ from going from B to A.
    typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                  boost::property<boost::edge_weight_t, int>>
        Graph;
    Graph g(CMapPoint::CellCount);
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint p;
        p.FromIndex(i);
        const CMapCell& c = Cell(p);
        for (int d = 0; d < 4; ++d) {
            CMapPoint n = p;
            n.StepInDirection(d);
            if (!n.IsValid() || !c.CanCross(d))
                continue;
            const int cost = Cell(n).GetMoveCost();
            // A cell that cannot be entered gets no incoming edge. Its distance then stays at the
            // largest int, Dijkstra's default for unreached vertices, and so falls outside any
            // allowance the test compares with.
            if (cost != CRoutePolicy::Impossible)
                boost::add_edge(static_cast<size_t>(i), static_cast<size_t>(n.GetIndex()), cost, g);
        }
    }
    std::vector<int> dist(CMapPoint::CellCount);
    boost::dijkstra_shortest_paths(g, static_cast<size_t>(start.GetIndex()),
                                   boost::distance_map(boost::make_iterator_property_map(
                                       dist.begin(), boost::get(boost::vertex_index, g))));
    return dist;
}
#endif
} // namespace

// Fixture with a fresh standard world, a recording sink and one finder per test. The finder keeps
// the costs and marks of its last search, so GetCost and GetMarks have to be read before the next
// one. The sink is declared before the scope that refers to it and therefore outlives it.
class Routes : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // The corps moves 34 (no soldiers); plain land costs 4.
        corps = b.odaCorps;
    }
    CUnit& U(CGundanUnitHandle h) { return *ToUnitHandle(h).Get(); }
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CGundanUnitHandle corps;
    CRouteFinder finder;
};

TEST_F(Routes, TravelCostsAndTimes)
{
    const CMapPoint a(10, 10);
    const CMapPoint distant = Stepped(a, 1, 7);
    // Seven steps at 2 each make 14. At a speed of 4 that is 3.5, rounded up to 4. A speed of 0
    // gives the largest int instead of a division by zero, and an invalid end point gives 0.
    EXPECT_EQ(14, CRouteFinder::GetDistanceCost(a, distant));
    EXPECT_EQ(4, CRouteFinder::GetTravelTime(a, distant, 4));
    EXPECT_EQ(2147483647, CRouteFinder::GetTravelTime(a, distant, 0));
    EXPECT_EQ(0, CRouteFinder::GetTravelTime(CMapPoint(-1, -1), distant, 4));
}

TEST_F(Routes, AReachIsTheCellsWithinTheMovement)
{
    CMapPointList list;
    // The allowance of 0 makes the search use the corps' own movement of 34, as the bounds checked
    // below show.
    const int n = finder.FindReachOfGundanUnit(list, corps, 0);
    ASSERT_GT(n, 0);
    const CMapPoint at = U(corps).GetPosition();
    EXPECT_FALSE(Contains(list, at)) << "the start is not part of it";
    for (const CMapPoint& p : Points(list))
        EXPECT_LE(p.Distance(at), 34 / 4);
    // Eight steps of plain land cost 32 of the 34. A ninth would bring it to 36, so that cell must
    // be missing.
    EXPECT_TRUE(Contains(list, Stepped(at, 2, 8)));
    EXPECT_FALSE(Contains(list, Stepped(at, 2, 9)));

    // A start with no crossable edge reaches nothing; an invalid unit empties.
    Cell(at).SetEdges(0);
    list.RemoveAll();
    EXPECT_EQ(0, finder.FindReachOfGundanUnit(list, corps, 0));
    // A point is put in beforehand so that the count of 0 below proves the list was emptied, not
    // merely left alone.
    list.AddTail(CMapPoint(1, 1));
    EXPECT_EQ(0, finder.FindReachOfGundanUnit(list, CGundanUnitHandle(), 0));
    EXPECT_EQ(0, static_cast<int>(list.GetCount()));
}

TEST_F(Routes, AnEnemyCorpsMakesStopCellsForACorpsOnly)
{
    const CMapPoint at = U(corps).GetPosition();
    const CMapPoint enemyAt = Stepped(at, 1, 3);
    CGundanUnitHandle enemy = b.AddCorps(b.takedaMain, {b.takedaRetainer}, enemyAt.x, enemyAt.y);
    (void)enemy;
    CMapPointList list;
    finder.FindReachOfGundanUnit(list, corps, 0);
    // Two steps out and next to the enemy at three. By terrain alone it would cost 8, but its cost
    // is 34, so the corps can enter it and has nothing left to go on with.
    const CMapPoint stop = Stepped(at, 1, 2);
    EXPECT_TRUE(Contains(list, stop));
    EXPECT_EQ(34, finder.GetCost(stop)) << "entering it takes all the movement";
    EXPECT_FALSE(Contains(list, enemyAt)) << "the enemy's own cell is blocked";

    // A friendly corps beside the enemy occupies its cell instead.
    CBushouHandle friendG = b.AddGeneral(40, "某", "甲", 5, b.odaMain);
    b.AddCorps(b.odaMain, {friendG}, stop.x, stop.y);
    list.RemoveAll();
    finder.FindReachOfGundanUnit(list, corps, 0);
    EXPECT_FALSE(Contains(list, stop));
    // The cell drops out of the reach for another reason than before: the friendly corps stands on
    // it, yet it is neither blocked nor a stop cell any more.
    EXPECT_EQ(0, finder.GetMarks(stop) & CRoutePolicy::MarkBlocked);
    // IsStopCell judges a table entry, so one is built from the marks alone, with a cost of 0.
    EXPECT_FALSE(CRoutePolicy::IsStopCell(SRouteCell{0, static_cast<uint16_t>(finder.GetMarks(stop))}));

    // For a domestic-work unit corps are no obstacles.
    CBushouHandle w = b.AddGeneral(41, "某", "乙", 5, b.odaMain);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.odaMain, {w}, at.x, at.y);
    list.RemoveAll();
    finder.FindReachOfNaiseiUnit(list, works);
    EXPECT_TRUE(Contains(list, enemyAt));
}

TEST_F(Routes, AFriendlyCastleAsTargetEndsTheRouteBeforeIt)
{
    const CMapPoint castle = b.odaMain->GetPosition();
    // Three steps from the castle, so that there is a real route to cut short.
    const CMapPoint start = Stepped(castle, 1, 3);
    U(corps).SetMapPosition(start.x, start.y);
    CMapPointList route;
    ASSERT_GT(finder.FindPathOfGundanUnit(route, corps, castle), 0);
    // The route includes the start as its first point and stops one step from the castle. The
    // castle itself carries the target mark although the route never enters it.
    const std::vector<CMapPoint> pts = Points(route);
    EXPECT_EQ(start, pts.front());
    EXPECT_NE(castle, pts.back());
    EXPECT_EQ(1, pts.back().Distance(castle));
    EXPECT_TRUE(finder.GetMarks(castle) & CRoutePolicy::MarkTarget);
}

TEST_F(Routes, AnEnemyCastleIsApproachedFromTheNearestSide)
{
    const CMapPoint castle = b.takedaMain->GetPosition();
    const CMapPoint start = Stepped(castle, 2, 4);
    U(corps).SetMapPosition(start.x, start.y);
    CMapPointList route;
    ASSERT_GT(finder.FindPathOfGundanUnit(route, corps, castle), 0);
    const std::vector<CMapPoint> pts = Points(route);
    EXPECT_EQ(1, pts.back().Distance(castle)) << "ends beside the castle";
    // The start is four steps from the castle. Three steps to the end of the route and one more to
    // the castle add up to the same four, so there was no detour round to another side.
    EXPECT_EQ(3, pts.back().Distance(start)) << "on the side facing the corps";
    for (size_t i = 1; i < pts.size(); ++i)
        EXPECT_EQ(1, pts[i].Distance(pts[i - 1]));
}

// A search judges each house once for all its castles and units; the next
// search of the same finder sees an alliance made or broken in between.
TEST_F(Routes, EachSearchJudgesTheHousesAsTheyStandThen)
{
    const CMapPoint at = U(corps).GetPosition();
    const CMapPoint enemyAt = Stepped(at, 1, 3);
    b.AddCorps(b.takedaMain, {b.takedaRetainer}, enemyAt.x, enemyAt.y);
    const CMapPoint castle = b.takedaMain->GetPosition();
    // Reads the marks of whichever search ran last, so each check must follow its own search
    // directly.
    auto blocked = [this](const CMapPoint& p) { return (finder.GetMarks(p) & CRoutePolicy::MarkBlocked) != 0; };
    // Runs a reach and then a path search with the same finder. The list is only a place for the
    // results to go, as the checks look at the marks. The corps and the castle of the other house
    // must agree, and a castle of the own house is never blocked.
    auto searchBoth = [&](const char* when, bool expectBlocked) {
        CMapPointList list;
        // A reach marks what it could meet: one far enough for the castle.
        finder.FindReachOfGundanUnit(list, corps, 2 * (at.Distance(castle) + 2));
        EXPECT_EQ(expectBlocked, blocked(enemyAt)) << "reach, corps, " << when;
        EXPECT_EQ(expectBlocked, blocked(castle)) << "reach, castle, " << when;
        EXPECT_FALSE(blocked(b.odaBranch->GetPosition())) << "reach, own castle, " << when;
        finder.FindPathOfGundanUnit(list, corps, castle);
        EXPECT_EQ(expectBlocked, blocked(enemyAt)) << "path, corps, " << when;
        EXPECT_EQ(expectBlocked, blocked(castle)) << "path, castle, " << when;
        EXPECT_FALSE(blocked(b.odaMain->GetPosition())) << "path, own castle, " << when;
    };
    searchBoth("at war", true);
    // The alliance is recorded on each house separately, so it is set on both, and further down
    // broken on both.
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    ASSERT_TRUE(b.oda->IsAllied(b.takeda));
    searchBoth("allied", false);
    b.oda->BreakAlliance(b.takeda);
    b.takeda->BreakAlliance(b.oda);
    searchBoth("broken off", true);
}

TEST_F(Routes, ACastleBuildingUnitBlocksTheReachButNotThePath)
{
    const CMapPoint at = U(corps).GetPosition();
    const CMapPoint site = Stepped(at, 1, 2);
    CBushouHandle builder = b.AddGeneral(42, "某", "丙", 5, b.takedaMain);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.takedaMain, {builder}, site.x, site.y);
    CUnit& w = *ToUnitHandle(works).Get();
    // The order, the target cell and the counter together make the unit count as working on its
    // site. The assertion below confirms that first; without it a failing setup would look like a
    // fault of the search.
    w.SetMembersOrder(14);
    w.SetMembersCellTarget(site.x, site.y);
    w.SetOrderCounter(5);
    ASSERT_TRUE(w.IsAtWorkSite());
    CMapPointList list;
    finder.FindReachOfGundanUnit(list, corps, 0);
    EXPECT_FALSE(Contains(list, site));
    EXPECT_TRUE(Contains(list, Stepped(at, 1, 1))) << "a builder makes no stop cells";
    // Four steps out, two past the builder, so the straight route has to cross the site.
    const CMapPoint beyond = Stepped(at, 1, 4);
    CMapPointList route;
    ASSERT_GT(finder.FindPathOfGundanUnit(route, corps, beyond), 0);
    EXPECT_TRUE(Contains(route, site)) << "the path search goes straight through";
}

TEST_F(Routes, AWalkBackThatCannotReachTheStartIsNoRoute)
{
    const CMapPoint start(100, 100);
    const CMapPoint target = Stepped(start, 1, 6);
    // A mountain with no way out: the walk back from it goes nowhere.
    Cell(target).SetTerrainFeature(106);
    // Only the target's own edges are closed. Its neighbours still open towards it, so the search
    // can arrive there, while the walk back, which starts from the target, finds no way out.
    Cell(target).SetEdges(0);
    CMapPointList route;
    // The stale point shows that a failed search empties the list as well as returning 0.
    route.AddTail(start);
    EXPECT_EQ(0, finder.FindReach(route, start, target));
    EXPECT_EQ(0, static_cast<int>(route.GetCount()));
}

// A target that cannot be entered (a mountain) still has a route up to it:
// the walk back starts from it whatever it costs.
TEST_F(Routes, ARouteLeadsUpToATargetThatCannotBeEntered)
{
    const CMapPoint start(100, 100);
    const int features[] = {106, 36};  // mountains
    for (int feature : features) {
        SCOPED_TRACE(feature);
        const CMapPoint target = Stepped(start, 1, 6);
        Cell(target).SetTerrainFeature(feature);
        // The edges are opened so that the walk back can leave the mountain; with them closed
        // there would be no route at all.
        Cell(target).SetEdges(0x0F);
        CMapPointList route;
        // Seven points: the start, five cells of plain land and the mountain.
        ASSERT_EQ(7, finder.FindReach(route, start, target));
        const std::vector<CMapPoint> pts = Points(route);
        EXPECT_EQ(start, pts.front());
        EXPECT_EQ(target, pts.back());
        for (int k = 1; k < 6; ++k)
            EXPECT_EQ(Stepped(start, 1, k), pts[static_cast<size_t>(k)]);
        EXPECT_GE(finder.GetCost(target), 2500) << "nothing enters it";
        // Five steps at 3 each make 15. This search takes the plain cell cost, not the 4 that the
        // corps pays.
        EXPECT_EQ(15, finder.GetCost(pts[5])) << "the cell before it: five steps of plain land";
    }
}

TEST_F(Routes, BorderEdgesAndHugeAllowancesStayInBounds)
{
    // Edge bits that lead off the map are ignored, and an allowance past the
    // marker costs is held below them.
    for (int x = 0; x < CMapPoint::Columns; ++x) {
        Cell(CMapPoint(x, 0)).SetEdges(0x0F);
        Cell(CMapPoint(x, CMapPoint::Rows - 1)).SetEdges(0x0F);
    }
    CMapPointList list;
    // The start is a corner, where two of the four edges lead off the map. The map has 200 by 170
    // cells, 34000 in all, so more than 30000 means the search spread over nearly everything.
    // Costs from 2500 up are markers, which no reached cell may show.
    const int n = finder.FindReachOfDaimyou(list, CDaimyouHandle(), CMapPoint(0, 0), 100000);
    EXPECT_GT(n, 30000);
    for (const CMapPoint& p : Points(list))
        EXPECT_LT(finder.GetCost(p), 2500);
    CMapPointList corner;
    // From corner to opposite corner with an allowance far beyond the markers: the route must
    // still end exactly on the target.
    EXPECT_GT(finder.FindPathOfDaimyou(corner, CDaimyouHandle(), CMapPoint(0, 0), CMapPoint(199, 169), 60000), 0);
    EXPECT_EQ(CMapPoint(199, 169), Points(corner).back());
}

TEST_F(Routes, RiverRoutesAndWaterCrossings)
{
    for (int k = 0; k < 5; ++k)
        Cell(Stepped(CMapPoint(30, 30), 1, k)).SetTerrainFeature(150);
    CMapPointList route;
    // The count includes both ends: four steps, five cells.
    EXPECT_EQ(5, finder.FindRiverRoute(route, CMapPoint(30, 30), Stepped(CMapPoint(30, 30), 1, 4)));
    EXPECT_EQ(0, finder.FindRiverRoute(route, CMapPoint(30, 30), CMapPoint(90, 90))) << "the target is no river";
    Cell(CMapPoint(20, 20)).SetTerrainFeature(0);
    // Neither direction is allowed while the cell at (21, 20) is ordinary land. Turning it into
    // feature 148 opens the way from it onto the water, and an invalid target is refused even
    // then.
    EXPECT_FALSE(finder.CanCrossWater(CMapPoint(21, 20), CMapPoint(20, 20)));
    EXPECT_FALSE(finder.CanCrossWater(CMapPoint(20, 20), CMapPoint(21, 20)));
    Cell(CMapPoint(21, 20)).SetTerrainFeature(148);
    EXPECT_TRUE(finder.CanCrossWater(CMapPoint(21, 20), CMapPoint(20, 20))) << "a port";
    EXPECT_FALSE(finder.CanCrossWater(CMapPoint(21, 20), CMapPoint(-1, 0)));
}

#ifdef VK_HAVE_BGL
TEST(RouteReference, CostsAndReachSetsMatchAShortestPathSearch)
{
    WorldBuilder b;
    CRouteFinder finder;
    const unsigned seeds[] = {1, 2, 3};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        RandomiseMap(seed);
        // A second generator picks starts and targets, apart from the one that drew the map, so
        // changing the number of draws for the map leaves the trials as they are.
        std::mt19937 rng(seed * 77);
        for (int trial = 0; trial < 3; ++trial) {
            const CMapPoint start(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
            // A corps' movement, a middle distance, and the largest allowance below the marker
            // costs of 2500.
            const int allowance = trial == 0 ? 34 : (trial == 1 ? 400 : 2499);
            const std::vector<int> dist = ReferenceCosts(start);
            CMapPointList list;
            finder.FindReachOfDaimyou(list, CDaimyouHandle(), start, allowance);
            // The reach and the reference are compared as sets of cell indices, since their order
            // differs.
            std::set<int> ours;
            for (const CMapPoint& p : Points(list))
                ours.insert(p.GetIndex());
            std::set<int> theirs;
            int mismatches = 0;
            for (int i = 0; i < CMapPoint::CellCount; ++i) {
                CMapPoint p;
                p.FromIndex(i);
                // The lower limit of 1 leaves out the start, whose distance is 0 and which a reach
                // does not contain. Unreached cells hold the largest int and fail the upper limit.
                if (dist[static_cast<size_t>(i)] >= 1 && dist[static_cast<size_t>(i)] <= allowance) {
                    theirs.insert(i);
                    mismatches += finder.GetCost(p) != dist[static_cast<size_t>(i)];
                }
            }
            EXPECT_EQ(0, mismatches);
            EXPECT_TRUE(ours == theirs) << ours.size() << " cells against " << theirs.size();

            // A route's cost is the shortest.
            const CMapPoint target(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
            CMapPointList route;
            const int n = finder.FindPathOfDaimyou(route, CDaimyouHandle(), start, target, 2499);
            // A best of 0 means the target is the start, and a huge one that it cannot be reached;
            // both are skipped.
            const int best = dist[static_cast<size_t>(target.GetIndex())];
            if (best > 0 && best < 2500) {
                ASSERT_GT(n, 0);
                const std::vector<CMapPoint> pts = Points(route);
                int cost = 0;
                // Starts at the second point, because a step is paid for on entering a cell and
                // the start is never entered.
                for (size_t i = 1; i < pts.size(); ++i)
                    cost += Cell(pts[i]).GetMoveCost();
                EXPECT_EQ(best, cost);
                EXPECT_EQ(target, pts.back());
            }
        }
    }
}
#endif

// A search towards a target gives the route that the search by cost alone
// gives, tie for tie: that search is run here as the finder ran it before it
// took a bound on the cost left, on the marks the finder's own search left.
namespace {
// Needs a policy built over this same table, with every cost Unvisited and the marks already
// filled in: Step writes the costs through the policy and the loop reads them back from the table.
// Collect then gathers the route from what the search left.
std::vector<CMapPoint> RouteByCostAlone(CRoutePolicy& policy, std::vector<SRouteCell>& table)
{
    CMapCellHandle first;
    GetCurrentWorld()->GetMapCellByIndex(0, first);
    // The address of cell 0 serves as an array indexed by cell number, so the world's cells have
    // to lie in index order.
    const CMapCell* map = first.Get();
    CRouteOpenList open;
    const int start = policy.GetStart().GetIndex();
    table[static_cast<size_t>(start)].cost = 0;
    open.Insert(start, 0);
    const int(*next)[4] = RouteNeighbours();
    const int goal = policy.GetGoal();
    bool done = false;
    while (!done && !open.IsEmpty()) {
        const int a = open.TakeHead();
        const unsigned edges = map[a].GetEdges();
        for (int d = 0; !done && d < 4; ++d) {
            // A negative entry means there is no neighbour on that side, at the border of the map.
            const int b = next[a][d];
            if (b < 0 || !((edges >> d) & 1))
                continue;
            // A cell keeps the cost of its first visit and is not priced again. Meeting the goal a
            // second time still ends the search.
            if (table[static_cast<size_t>(b)].cost != CRoutePolicy::Unvisited) {
                done = b == goal;
                continue;
            }
            int flags = 0;
            policy.Step(a, b, policy.EnterCost(a, b), flags);
            done = (flags & CRoutePolicy::StepGoal) != 0;
            // The cost is read only after Step has set it. The goal itself is not inserted, as the
            // search is over then.
            if (!done && (flags & CRoutePolicy::StepInsert))
                open.Insert(b, table[static_cast<size_t>(b)].cost);
        }
    }
    CMapPointList list;
    policy.Collect(list);
    return Points(list);
}

// The marks of the finder's last search, on fresh costs.
std::vector<SRouteCell> MarksLeftBy(const CRouteFinder& finder)
{
    // Has to be called before the finder searches again, which replaces the marks. Costs start as
    // Unvisited, so the replay cannot profit from those the finder worked out.
    std::vector<SRouteCell> table(CMapPoint::CellCount, SRouteCell{CRoutePolicy::Unvisited, 0});
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint p;
        p.FromIndex(i);
        table[static_cast<size_t>(i)].marks = static_cast<uint16_t>(finder.GetMarks(p));
    }
    return table;
}

const CMapCell* RouteTestMap()
{
    CMapCellHandle first;
    GetCurrentWorld()->GetMapCellByIndex(0, first);
    return first.Get();
}

// The number compared is kept beside the number differing, so that a run which skipped nearly
// every pair does not pass for a success.
struct RoutePairs {
    int compared = 0;
    int differing = 0;
};

// A road's route from one cell to another, and a daimyo's route (through his
// enemies' castles and units at a price) as far as his reach, against the
// search by cost alone.
void CompareRoutes(CRouteFinder& finder, CDaimyouHandle daimyo, const CMapPoint& from, const CMapPoint& to,
                   RoutePairs& tally)
{
    CMapPointList road;
    finder.FindReach(road, from, to);
    std::vector<SRouteCell> table = MarksLeftBy(finder);
    CRoadRoutePolicy roadPolicy(table.data(), RouteTestMap(), from, to);
    ++tally.compared;
    // Compares the points one by one in order. Another route of equal cost counts as different,
    // since ties have to fall the same way too.
    if (Points(road) != RouteByCostAlone(roadPolicy, table)) {
        ++tally.differing;
        ADD_FAILURE() << "road from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
    }

    CMapPointList route;
    // Some months' march: the route is cut where the reach ends.
    const int allowance = 400;
    finder.FindPathOfDaimyou(route, daimyo, from, to, allowance);
    const int marks = finder.GetMarks(to);
    // A closed target moves the route's end: not this comparison's business.
    if ((marks & CRoutePolicy::MarkBlocked) || (marks & (CRoutePolicy::MarkOccupied | CRoutePolicy::MarkTarget)))
        return;
    // A new table, because the road's replay has filled in the costs of the first one and the
    // marks now come from the daimyo's search.
    table = MarksLeftBy(finder);
    CDaimyouPathPolicy pathPolicy(table.data(), RouteTestMap(), daimyo, from, to);
    std::vector<CMapPoint> expected = RouteByCostAlone(pathPolicy, table);
    CMapPointList reach;
    // Overwrites the finder's marks, so it runs only after the table has been taken from them.
    finder.FindReachOfDaimyou(reach, daimyo, from, allowance);
    std::vector<char> reached(CMapPoint::CellCount, 0);
    for (POSITION pos = reach.GetHeadPosition(); pos;)
        reached[static_cast<size_t>(reach.GetNext(pos).GetIndex())] = 1;
    // Cuts cells off the end until one lies within the reach. If only A of the route S, A, B, C is
    // reached, S and A remain. The start is not part of a reach, so a route with no reached cell
    // shrinks to nothing.
    while (!expected.empty() && !reached[static_cast<size_t>(expected.back().GetIndex())])
        expected.pop_back();
    ++tally.compared;
    if (Points(route) != expected) {
        ++tally.differing;
        ADD_FAILURE() << "daimyo route from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
    }
}
} // namespace

TEST(RouteTowardsTarget, CastleToCastleRoutesOnTheSampleMapAreThoseOfTheSearchByCost)
{
    std::unique_ptr<CWorld> world(new CWorld);
    SetCurrentWorld(world.get());
    world->AssignIds();
    // The sample scenario is written out as file bytes and read back, so the world is filled by
    // the same loading path as a campaign file.
    const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(0));
    CCampaignImage image;
    CString status;
    ASSERT_TRUE(image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status));
    ASSERT_TRUE(image.Apply(*world));
    // The bound on the cost left rests on the least cost of a step. The assertion makes sure it is
    // above zero, since otherwise the search towards a target would not differ from the one by
    // cost.
    ASSERT_EQ(2, CMapCell::GetLeastMoveCost()) << "the bound is at work";
    // Units of no house in the way of everyone.
    std::mt19937 rng(11);
    for (int i = 0; i < 150; ++i) {
        CGundanUnitHandle corps = world->CreateGundanUnit();
        if (IsValidUnit(ToUnitHandle(corps)))
            ToUnitHandle(corps)->SetMapPosition(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
    }
    std::vector<CShiroHandle> castles;
    for (int id = 0; id < CWorld::ShiroCount; ++id)
        if (IsValidShiro(CShiroHandle(id)))
            castles.push_back(CShiroHandle(id));
    ASSERT_GT(castles.size(), 20u);
    CRouteFinder finder;
    RoutePairs tally;
    const size_t n = castles.size();
    for (size_t i = 0; i < n; i += 3) {
        // Every third castle is paired with the next in the list and with the one half the list
        // away; the remainder wraps round past the end. With 30 castles, number 27 goes with 28
        // and with 12.
        const size_t steps[] = {1, n / 2};
        for (size_t k : steps) {
            const CShiroHandle a = castles[i], b = castles[(i + k) % n];
            // Beside the other castle: a house's own castle lets him in, another's not.
            CMapPoint to = b->GetPosition();
            // The side varies with i, and the step may lead off the map, hence the check after it.
            to.StepInDirection(static_cast<int>(i % 4));
            if (to.IsValid())
                CompareRoutes(finder, a->GetOwner(), a->GetPosition(), to, tally);
        }
    }
    // River works along the rivers: every step costs the same.
    std::vector<CMapPoint> river;
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint p;
        p.FromIndex(i);
        if (Cell(p).IsRiver())
            river.push_back(p);
    }
    ASSERT_FALSE(river.empty());
    for (int k = 0; k < 100; ++k) {
        // The two are drawn in this order on every run, so the pairs repeat. They may be the same
        // cell, or lie on rivers that do not meet.
        const CMapPoint from = river[rng() % river.size()], to = river[rng() % river.size()];
        CMapPointList line;
        finder.FindRiverRoute(line, from, to);
        std::vector<SRouteCell> table = MarksLeftBy(finder);
        CRiverRoutePolicy policy(table.data(), RouteTestMap(), from, to);
        ++tally.compared;
        if (Points(line) != RouteByCostAlone(policy, table)) {
            ++tally.differing;
            ADD_FAILURE() << "river from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
        }
    }
    // The rivers give 100 comparisons for certain, so more than 50 must come from the castles.
    EXPECT_GT(tally.compared, 150);
    EXPECT_EQ(0, tally.differing);
    // The current world is global and the one it points to is destroyed at the end of this test,
    // so the pointer is cleared first.
    SetCurrentWorld(nullptr);
}

// Edges closed on one side only, mountains, snow and roads: where the bound
// cannot show the walk back the same, the search by cost answers.
TEST(RouteTowardsTarget, RoutesOverOneSidedEdgesAreThoseOfTheSearchByCost)
{
    WorldBuilder b;
    CRouteFinder finder;
    RoutePairs tally;
    const unsigned seeds[] = {4, 5};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const int features[] = {139, 139, 139, 138, 140, 141, 149, 106};
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapPoint p;
            p.FromIndex(i);
            CMapCell& c = Cell(p);
            c.SetTerrainFeature(features[rng() % 8]);
            c.SetRoadPiece(rng() % 6 == 0 ? 0 : 255);
            c.SetFlags(rng() % 20 == 0 ? 0x0100u : 0u);
            unsigned edges = 0x0F;
            // Each cell closes each of its own edges with a chance of 8 in 100 and leaves the
            // neighbour's side alone. An edge can thus be open from A to B and closed from B to A,
            // where a walk back and a search forward see different maps.
            for (int d = 0; d < 4; ++d)
                if (rng() % 100 < 8)
                    edges &= ~(1u << d);
            c.SetEdges(edges);
        }
        for (int k = 0; k < 30; ++k) {
            const CMapPoint from(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
            CMapPoint to = from;
            // Near and far.
            to.Step(static_cast<int>(rng() % 61) - 30, static_cast<int>(rng() % 61) - 30);
            if (k % 2)
                to = CMapPoint(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
            if (to.IsValid())
                CompareRoutes(finder, CDaimyouHandle(), from, to, tally);
        }
    }
    // Two seeds of 30 pairs with up to two comparisons each give at most 120. Targets off the map
    // lose both, closed ones the daimyo's, and more than 80 must remain.
    EXPECT_GT(tally.compared, 80);
    EXPECT_EQ(0, tally.differing);
}
