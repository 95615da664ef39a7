// The battle route search: reach by movement points, zones of control, gates,
// heights and fire, against a plain reference search on random maps.
#include "battle/model/WarButaiList.h"
#include "battle/model/WarRouteSearch.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace {
// Cells are kept as (x, y) pairs in a sorted set, so two areas compare equal whatever order they
// were collected in.
typedef std::set<std::pair<int, int>> CellSet;

// Runs the map's own reach search and leaves the result in it, so a caller can go on asking that
// search about the same unit. The next call overwrites it.
CellSet ReachOf(CWarMap& map, TestButai* unit)
{
    CWarRouteSearch& search = map.GetReachSearch();
    search.SearchReach(unit->GetCell().x, unit->GetCell().y, unit->GetKindClass(), unit);
    CellSet cells;
    for (int y = 0; y < map.GetSide(); ++y)
        for (int x = 0; x < map.GetSide(); ++x)
            if (search.IsInReach(x, y))
                cells.insert({x, y});
    return cells;
}

// The cells 1 to steps away, counted without diagonals and cut off at the map's edge. The centre
// is left out because a reach never holds the unit's own cell. Four steps in the open make 40
// cells, three make 24.
CellSet Diamond(CPoint centre, int steps, int side)
{
    CellSet cells;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int d = std::abs(x - centre.x) + std::abs(y - centre.y);
            if (d >= 1 && d <= steps)
                cells.insert({x, y});
        }
    return cells;
}

// A castle-ground strip across the map at row 10 with a wall on its north
// side and one closed gate at column 12.
kit::WarMapRecord GateRecord()
{
    kit::WarMapRecord r = PlainRecord();
    for (int x = 0; x < 25; ++x) {
        r.At(x, 10).terrain = 7;
        r.SetEdge(x, 10, 0, 1);
    }
    // This comes after the loop, which has already put a wall on column 12, and replaces it with
    // the gate. The strip spans the whole width, so there is no way round.
    r.SetEdge(12, 10, 0, 2);
    return r;
}
} // namespace

TEST(WarRouteSearch, OnOpenGrassFootReachesFourStepsAndCavalryThree)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(0), 2);
    ASSERT_NE(nullptr, map);
    TestButai* foot = battle.Add(0, CPoint(12, 12), 0, 12);
    EXPECT_EQ(Diamond(CPoint(12, 12), 4, 25), ReachOf(*map, foot)) << "12 = 4 x 3";
    EXPECT_FALSE(map->GetReachSearch().IsInReach(12, 12)) << "the own cell is never in reach";
    TestButai* horse = battle.Add(1, CPoint(3, 3), 1, 12);
    EXPECT_EQ(Diamond(CPoint(3, 3), 3, 25), ReachOf(*map, horse)) << "12 = 3 x 4";
    // Ships move only over the sea.
    TestButai* ship = battle.Add(1, CPoint(20, 20), 3, 12);
    EXPECT_TRUE(ReachOf(*map, ship).empty());
    // The distance field keeps the own cell at 0 and every cell reachable.
    map->GetDistanceSearch().SearchDistance(12, 12, 0, foot);
    // The distance search takes no notice of movement points: the corner is 24 steps of 3 away, 72
    // in all, although the unit has only 12. The enemy at (3, 3) adds nothing, as a path of equal
    // length passes beside him.
    EXPECT_EQ(0, map->GetDistanceSearch().GetCost(12, 12));
    EXPECT_EQ(3 * 24, map->GetDistanceSearch().GetCost(0, 0));
}

TEST(WarRouteSearch, AnEnemysZoneAndFireEndTheMoveWhereTheGoalOnlyPaysMore)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(0), 2);
    TestButai* foot = battle.Add(0, CPoint(12, 12), 0, 12);
    battle.Add(1, CPoint(12, 8));
    map->SetBurning(CPoint(14, 12), 1);
    CWarRouteSearch& reach = map->GetReachSearch();
    reach.SearchReach(12, 12, 0, foot);
    // (12, 9) lies next to the enemy, so its plain cost of 9 is raised to the full 12 and the move
    // ends there. Fire does the same to (14, 12), from 6 to 12. (15, 12) is then out of reach,
    // because the way round the fire takes five steps, or 15 points.
    struct Case {
        int x, y;
        int32_t cost;
    } cases[] = {
        {12, 10, 6}, {12, 9, 12}, {11, 9, 12}, {12, 8, kWarUnreached}, {12, 7, kWarUnreached},
        {13, 12, 3}, {14, 12, 12}, {15, 12, kWarUnreached}, {13, 11, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cost, reach.GetCost(c.x, c.y)) << "cell " << c.x << "," << c.y;
    // The goal search crosses them at 1 and 40 more.
    CWarRouteSearch& route = map->GetRouteSearch();
    route.SearchGoal(15, 12, 12, 12, 0, foot);
    // The grid of a goal search grows from the goal, the second pair of coordinates, so this cost
    // is counted from (12, 12): two steps of 3 and the surcharge for the fire.
    EXPECT_EQ(3 + 3 + 40, route.GetCost(14, 12));
    route.Reset(map);
    route.SearchDistance(12, 12, 0, foot);
    EXPECT_EQ(9, route.GetCost(12, 9)) << "a distance field ignores zones";
    EXPECT_EQ(12 + 15, route.GetCost(12, 8)) << "an enemy's cell costs 15 more";
}

TEST(WarRouteSearch, AClosedGateHoldsAttackersAndLetsTheCastleArmyThrough)
{
    WorldBuilder b;
    CShiroHandle castle = b.AddCastle(0, "城", 10, 10);
    castle->SetDefenseRaw(100);
    WarBattle battle;
    battle.manager->GetGundan(1)->SetCastle(castle);
    CWarMap* map = LoadWarMap(GateRecord(), 2, castle);
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(1, map->GetGateList().GetCount());
    // With 12 points the attacker could pay for the two steps to (12, 10) and the three to (11,
    // 10). If they are out of reach, it is the gate and the wall that stop him and not the cost.
    TestButai* attacker = battle.Add(0, CPoint(12, 8), 0, 12);
    TestButai* defender = battle.Add(1, CPoint(3, 11), 0, 12);
    CWarRouteSearch& search = map->GetReachSearch();
    search.SearchReach(12, 8, 0, attacker);
    EXPECT_FALSE(search.IsInReach(12, 10)) << "a closed gate cannot be crossed in a reach";
    EXPECT_FALSE(search.IsInReach(11, 10)) << "nor the wall beside it";
    // A distance is a plan and not a move, so the closed gate is passable here at a price,
    // standing for the work of breaking it. The wall has no price and stays shut.
    search.SearchDistance(12, 8, 0, attacker);
    EXPECT_EQ(3 + 10 + 3, search.GetCost(12, 10)) << "attackers pay 10 for the gate";
    // The attacker has to leave first. From (12, 8) his zone would cover (12, 9) and raise the
    // defender's cost there from 6 to the whole 12 points.
    attacker->MoveCell(CPoint(0, 0));
    defender->MoveCell(CPoint(11, 10));
    search.SearchReach(11, 10, 0, defender);
    EXPECT_EQ(3 + 3, search.GetCost(12, 9)) << "the castle army crosses its gate freely";
    // The cell lies straight north of the defender, one step of 3 away, but behind the wall. The 9
    // shows that he went through the gate and back west.
    EXPECT_EQ(3 + 3 + 3, search.GetCost(11, 9)) << "but never its wall";
}

TEST(WarRouteSearch, AWallFacingAGateStaysShutUntilTheGateBreaks)
{
    WarBattle battle;
    kit::WarMapRecord r = PlainRecord();
    for (int y = 0; y < 25; ++y)
        for (int x = 11; x <= 12; ++x)
            r.At(x, y).terrain = 7;
    r.SetEdge(11, 5, 1, 2); // a closed gate facing east ...
    r.SetEdge(12, 5, 3, 1); // ... into a wall
    r.SetEdge(11, 6, 1, 2); // a closed gate facing an open side
    CWarMap* map = LoadWarMap(r, 2);
    ASSERT_NE(nullptr, map);
    // An edge has a value on each of its two cells, and both are taken into account: a wall on
    // either side wins over a gate, and a gate wins over an open side. Asking from either cell
    // must give the same answer.
    EXPECT_EQ(1, map->GetEdgeBetween(11, 5, 1));
    EXPECT_EQ(1, map->GetEdgeBetween(12, 5, 3));
    EXPECT_EQ(2, map->GetEdgeBetween(11, 6, 1));
    EXPECT_EQ(2, map->GetEdgeBetween(12, 6, 3));
    map->SetEdgeOpenGate(11, 5, 1);
    map->SetEdgeOpenGate(11, 6, 1);
    EXPECT_EQ(1, map->GetEdgeBetween(11, 5, 1)) << "breaking the gate leaves the wall";
    EXPECT_TRUE(map->IsEdgeBlocked(CPoint(12, 5), 3));
    EXPECT_EQ(3, map->GetEdgeBetween(12, 6, 3)) << "a broken gate opens from both sides";
    EXPECT_FALSE(map->IsEdgeBlocked(CPoint(12, 6), 3));
    TestButai* unit = battle.Add(0, CPoint(11, 5), 0, 3);
    // Three movement points would not pay for this route, but the distance search does not count
    // them. The direct step east would cost 3; the way down, across by row 6 and up again costs 9.
    CWarRouteSearch& search = map->GetDistanceSearch();
    search.SearchDistance(11, 5, 0, unit);
    EXPECT_EQ(3 + 3 + 3, search.GetCost(12, 5)) << "round by the broken gate, never through the wall";
}

TEST(WarRouteSearch, HeightsOfTwoAreNeverClimbedAndThePathFollowsTheSameRule)
{
    WarBattle battle;
    kit::WarMapRecord r = PlainRecord();
    // Column 13 becomes a ridge two levels above the plain, which no step may climb. The one pass
    // is row 20, where the height of 1 can be entered from 0 and left to 0 again.
    for (int y = 0; y < 25; ++y)
        r.At(13, y).height = 2;
    r.At(13, 20).height = 1;
    CWarMap* map = LoadWarMap(r, 2);
    TestButai* unit = battle.Add(0, CPoint(12, 12), 0, 60);
    CWarRouteSearch& route = map->GetRouteSearch();
    route.SearchGoal(12, 12, 14, 12, 0, unit);
    CWarPointList path;
    // Tracing may choose between equal steps, but that choice belongs to the display. If it drew
    // from the rules' generator, showing a path would change the results of the battle.
    const uint32_t seed = GetRandomSeed();
    route.TracePath(12, 12, 14, 12, path);
    EXPECT_EQ(seed, GetRandomSeed()) << "the drawn path never draws from the rules' generator";
    ASSERT_GT(path.GetCount(), 0);
    EXPECT_EQ(CPoint(14, 12), path.GetTail());
    // The path does not contain the starting cell, so the check begins from it. Each cell must be
    // a direct neighbour of the one before and less than two levels apart, the same rule the
    // search used.
    CPoint prev(12, 12);
    for (POSITION pos = path.GetHeadPosition(); pos;) {
        const CPoint p = path.GetNext(pos);
        EXPECT_EQ(1, std::abs(p.x - prev.x) + std::abs(p.y - prev.y));
        EXPECT_LT(std::abs(map->GetHeight(p) - map->GetHeight(prev)), 2) << "step to " << p.x << "," << p.y;
        prev = p;
    }
    // An earth wall on the pass raises it to 2 for both the search and the trace.
    map->OrderEarthWall(CPoint(13, 20), 1);
    route.SearchGoal(12, 12, 14, 12, 0, unit);
    // The grid starts at the goal, so a blocked route shows at the unit's own cell: with the pass
    // closed the costs no longer get there.
    EXPECT_EQ(kWarUnreached, route.GetCost(12, 12));
}

namespace {
// The reference: relax every step until nothing changes, with the distance
// and movement rules written out plainly.
std::vector<int32_t> ReferenceCosts(CWarMap& map, CWarRouteSearch& live, TestButai* unit, bool move)
{
    static const int32_t X = kWarUnreached;
    // One row for each movement kind and one column for each terrain; X marks ground the kind
    // cannot enter. The random records draw terrains 0 to 17, so the last two columns are not used
    // by them.
    static const int32_t table[4][20] = {
        {3, 4, 4, 4, 10, 3, 6, 3, 3, 6, 3, 5, 4, 4, X, 6, 6, 4, 0, 0},
        {4, 9, 8, 12, X, 4, 18, 5, 6, 16, 6, 10, 8, 8, X, 8, 8, 6, 0, 0},
        {3, 5, 4, 5, X, 3, 8, 3, 3, 6, 3, 6, 4, 5, X, 6, 6, 4, 0, 0},
        {X, X, X, X, X, X, X, X, X, X, X, X, X, X, 4, X, X, X, 0, 0},
    };
    const int side = map.GetSide();
    const int allowance = unit->GetMovePoints();
    // An army that holds the castle passes closed gates without paying. For others a closed gate
    // stops a move and adds 10 to a distance.
    const bool castle = unit->GetOwnGundan()->HasCastle();
    std::vector<int64_t> cost(static_cast<size_t>(side * side), X);
    const CPoint start = unit->GetCell();
    cost[static_cast<size_t>(start.y * side + start.x)] = 0;
    // The directions are north, east, south and west, in the same numbering as a cell's edges, so
    // d serves both for the step and for the edge lookup.
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    // Costs are only ever lowered and no step is cheaper than nothing, so the passes come to an
    // end. This is slow but needs no queue or visiting order, which keeps it independent of the
    // search it checks.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int64_t c = cost[static_cast<size_t>(y * side + x)];
                if (c == X)
                    continue;
                for (int d = 0; d < 4; ++d) {
                    const CPoint b(x + dx[d], y + dy[d]);
                    // The cell must be tested first, because the height of a cell off the map may
                    // not be asked for.
                    if (!map.IsValidCell(b) || std::abs(map.GetHeight(b) - map.GetHeight(x, y)) >= 2)
                        continue;
                    const int edge = map.GetEdgeBetween(x, y, d);
                    if (edge == 1 || (move && edge == 2 && !castle))
                        continue;
                    const int32_t terrain = table[unit->GetKindClass()][map.GetTerrain(b.x, b.y)];
                    if (terrain == X)
                        continue;
                    int64_t n = c + terrain + (edge == 2 && !castle ? 10 : 0);
                    if (live.HasEnemyAt(b)) {
                        if (move)
                            continue;
                        n += 15;
                    }
                    // Entering an enemy's zone or a burning cell uses up what is left of the
                    // allowance. The cell is still reached, but the next step costs more than 0
                    // and fails the check below.
                    if (move && (live.IsEnemyZone(b) || map.IsBurning(b)) && n < allowance)
                        n = allowance;
                    if (move && n > allowance)
                        continue;
                    int64_t& old = cost[static_cast<size_t>(b.y * side + b.x)];
                    if (n < old) {
                        old = n;
                        changed = true;
                    }
                }
            }
    }
    std::vector<int32_t> out(cost.begin(), cost.end());
    // Occupied cells are struck out only after the costs have settled, since a unit may pass
    // through its friends but not stop on them. Removing them earlier would block the cells
    // behind. This also removes the unit's own cell.
    if (move)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (live.HasButaiAt(CPoint(x, y)))
                    out[static_cast<size_t>(y * side + x)] = X;
    return out;
}

kit::WarMapRecord RandomRecord(CCosmeticRandom& r)
{
    kit::WarMapRecord rec = PlainRecord();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            kit::WarMapCell& c = rec.At(x, y);
            // One draw in four is fixed to terrain 7, so that this ground, used for the castle
            // strips above, turns up often. The rest are spread over 0 to 17.
            c.terrain = static_cast<uint16_t>(r.Below(4) ? r.Below(18) : 7);
            // Most cells follow diagonal terraces nine cells deep with heights 0, 1, 2 and then 0
            // again, which gives both slopes and a cliff of 2. One cell in five gets a stray
            // height from 0 to 3.
            c.height = static_cast<uint8_t>(r.Below(5) ? (x + y) / 9 % 3 : r.Below(4));
            // The mask keeps one bit of each pair, so no pair can become 3, the value of a broken
            // gate.
            c.edges = static_cast<uint32_t>(r.Below(256)) & 0x99u; // walls and closed gates only
        }
    return rec;
}
} // namespace

TEST(WarRouteSearch, CostGridsMatchAPlainReferenceOnRandomMaps)
{
    WorldBuilder b;
    CShiroHandle castle = b.AddCastle(0, "城", 10, 10);
    // One generator with a fixed seed feeds the whole test, so a failure comes back in the same
    // round with the same cells.
    CCosmeticRandom r(4242);
    for (int round = 0; round < 12; ++round) {
        WarBattle battle;
        // Sieges alternate with field battles while the map kind goes round in threes, so the
        // twelve rounds meet each of the six combinations twice.
        const bool siege = round % 2;
        if (siege)
            battle.manager->GetGundan(1)->SetCastle(castle);
        CWarMap* map = LoadWarMap(RandomRecord(r), round % 3, siege ? castle : CShiroHandle());
        ASSERT_NE(nullptr, map);
        const int side = map->GetSide();
        std::vector<TestButai*> units;
        // Even units join army 0 and odd ones army 1, with any movement kind and 6 to 25 points.
        // Nothing keeps two units off the same cell or a unit off ground it cannot enter, so those
        // cases are covered as well.
        for (int i = 0; i < 6; ++i)
            units.push_back(battle.Add(i % 2, CPoint(r.Below(side), r.Below(side)), r.Below(4), 6 + r.Below(20)));
        for (int i = 0; i < 4; ++i)
            map->SetBurning(CPoint(r.Below(side), r.Below(side)), 1);
        for (size_t i = 0; i < units.size(); ++i) {
            TestButai* unit = units[i];
            // Another unit of the same army: it sees the same friends and enemies.
            TestButai* comrade = units[(i + 2) % units.size()];
            for (bool move : {false, true}) {
                CWarRouteSearch& live = move ? map->GetReachSearch() : map->GetDistanceSearch();
                const CPoint at = unit->GetCell();
                if (move)
                    live.SearchReach(at.x, at.y, unit->GetKindClass(), unit);
                else
                    live.SearchDistance(at.x, at.y, unit->GetKindClass(), unit);
                // This has to follow the live search. The reference works out its own costs, but
                // it asks the search for enemies, zones and occupied cells, and those answers
                // depend on the unit last searched for.
                const std::vector<int32_t> expected = ReferenceCosts(*map, live, unit, move);
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        ASSERT_EQ(expected[static_cast<size_t>(y * side + x)], live.GetCost(x, y))
                            << "round " << round << (move ? " reach" : " distance") << " from " << at.x << ","
                            << at.y << " at " << x << "," << y;
                // The two checks below compare with the distance costs, so they are skipped for a
                // reach.
                if (move)
                    continue;
                // The partial search answers its asked cells as the whole one
                // does, and the backward search from a cell, made for any unit
                // of the army, gives at the unit's cell its distance to that cell.
                std::vector<CPoint> asked;
                for (int k = 0; k < 4; ++k)
                    asked.push_back(CPoint(r.Below(side), r.Below(side)));
                CWarRouteSearch partial(side, side);
                partial.SearchDistanceTo(at.x, at.y, unit->GetKindClass(), unit, asked);
                for (CPoint c : asked) {
                    ASSERT_EQ(expected[static_cast<size_t>(c.y * side + c.x)], partial.GetCost(c))
                        << "round " << round << " partial from " << at.x << "," << at.y << " to " << c.x << "," << c.y;
                    // A step is paid by the cell entered, so the way there and the way back can
                    // differ: for kind 0, going from terrain 0 to terrain 4 costs 10 and returning
                    // costs 3. The backward search must charge in the direction of travel to
                    // match.
                    CWarRouteSearch backward(side, side);
                    backward.SearchDistanceInto(c.x, c.y, unit->GetKindClass(), comrade);
                    ASSERT_EQ(expected[static_cast<size_t>(c.y * side + c.x)], backward.GetCost(at))
                        << "round " << round << " backward from " << c.x << "," << c.y << " to " << at.x << ","
                        << at.y;
                }
            }
        }
    }
}

TEST(WarRouteSearch, AFormationKeepsOnlyTheCellsItsMembersCanFollowInto)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(0), 2);
    TestButai* leader = battle.Add(0, CPoint(10, 23));
    TestButai* member = battle.Add(0, CPoint(10, 24));
    battle.Add(0, CPoint(12, 23)); // a friend outside the formation
    CWarButaiList members;
    members.AddTail(member);
    CWarRouteSearch& search = map->GetReachSearch();
    // A wrong kind or a negative range is refused with false instead of being searched.
    EXPECT_FALSE(search.SearchJinkei(10, 23, 4, leader, &members, 3)) << "movement kinds are 0 to 3";
    EXPECT_FALSE(search.SearchJinkei(10, 23, 0, leader, &members, -1));
    ASSERT_TRUE(search.SearchJinkei(10, 23, 0, leader, &members, 3));
    EXPECT_EQ(1, search.GetCost(10, 22)) << "a formation pays 1 a cell";
    // Two columns and one row make three steps of 1, exactly the range of 3 given to the search.
    EXPECT_EQ(3, search.GetCost(12, 22));
    EXPECT_FALSE(search.IsInReach(10, 23)) << "the leader's own cell";
    EXPECT_FALSE(search.IsInReach(12, 23)) << "a unit outside the formation";
    EXPECT_FALSE(search.IsInReach(10, 24)) << "the member would have to step off the map";
    // The rule concerns the cell a member stands on: stepping south into (10, 24) would push him
    // to (10, 25), outside the map. Nobody stands on (9, 24), so the leader may enter it although
    // it is on the same last row.
    EXPECT_TRUE(search.IsInReach(9, 24));
    member->MoveCell(CPoint(10, 22));
    // The search is run again because the earlier grid still belongs to the member's old position.
    // He is now north of the leader and has room to give way.
    ASSERT_TRUE(search.SearchJinkei(10, 23, 0, leader, &members, 3));
    EXPECT_TRUE(search.IsInReach(10, 22)) << "the member can move on to (10, 21)";
}
