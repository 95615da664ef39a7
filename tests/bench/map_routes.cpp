// The route search on the full map against the Boost Graph Library's
// Dijkstra over the same cells, edges and enter costs: a corps' reach at the
// centre, a reach over the whole map and a path across it. Both sides answer
// the same question (the reference stops once it has settled every cell within
// the allowance, or the target).
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Unit.h"
#include "world/Validity.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <memory>
#include <random>
#include <vector>

namespace {
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, int>>
    Graph;

struct Fixture {
    std::unique_ptr<CWorld> world;
    Graph graph; // corps and daimyo moves
    Graph road;  // the road builders' prices
    Fixture() : world(new CWorld), graph(CMapPoint::CellCount), road(CMapPoint::CellCount)
    {
        SetCurrentWorld(world.get());
        world->AssignIds();
        std::mt19937 rng(5);
        const int features[] = {139, 139, 139, 138, 140, 141, 149, 106};
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapCellHandle c;
            world->GetMapCellByIndex(i, c);
            c->SetTerrainFeature(features[rng() % 8]);
            c->SetEdges(0x0F);
        }
        // Some edges closed on both of their sides.
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapPoint p;
            p.FromIndex(i);
            for (int d = 0; d < 2; ++d) {
                CMapPoint n = p;
                n.StepInDirection(d);
                if (!n.IsValid() || rng() % 100 >= 10)
                    continue;
                CMapCellHandle a, b;
                world->GetMapCellByIndex(i, a);
                world->GetMapCellByIndex(n.GetIndex(), b);
                a->SetEdges(a->GetEdges() & ~(1u << d));
                b->SetEdges(b->GetEdges() & ~(1u << (d + 2)));
            }
        }
        std::vector<SRouteCell> table(CMapPoint::CellCount, SRouteCell{CRoutePolicy::Unvisited, 0});
        CMapCellHandle first;
        world->GetMapCellByIndex(0, first);
        CRoadRoutePolicy roads(table.data(), first.Get(), CMapPoint(0, 0), CMapPoint(1, 1));
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapPoint p;
            p.FromIndex(i);
            CMapCellHandle c;
            world->GetMapCellByIndex(i, c);
            for (int d = 0; d < 4; ++d) {
                CMapPoint n = p;
                n.StepInDirection(d);
                if (!n.IsValid() || !c->CanCross(d))
                    continue;
                CMapCellHandle to;
                world->GetMapCellByIndex(n.GetIndex(), to);
                const int cost = to->GetMoveCost();
                if (cost != CRoutePolicy::Impossible)
                    boost::add_edge(static_cast<size_t>(i), static_cast<size_t>(n.GetIndex()), cost, graph);
                const int roadCost = roads.EnterCost(i, n.GetIndex());
                if (roadCost != CRoutePolicy::Impossible)
                    boost::add_edge(static_cast<size_t>(i), static_cast<size_t>(n.GetIndex()), roadCost, road);
            }
        }
    }
};

Fixture& Map()
{
    static Fixture f;
    return f;
}

struct Done {};

// Stops the reference once the next cell to settle lies past the allowance
// or is the target.
struct StopVisitor : boost::default_dijkstra_visitor {
    const std::vector<int>* dist;
    int allowance;
    int target;
    void examine_vertex(size_t v, const Graph&) const
    {
        if ((*dist)[v] > allowance || static_cast<int>(v) == target)
            throw Done();
    }
};

int Reference(Graph& g, const CMapPoint& start, int allowance, int target, std::vector<int>& dist)
{
    StopVisitor vis;
    vis.dist = &dist;
    vis.allowance = allowance;
    vis.target = target;
    try {
        boost::dijkstra_shortest_paths(
            g, static_cast<size_t>(start.GetIndex()),
            boost::distance_map(boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, g)))
                .visitor(vis));
    } catch (const Done&) {
    }
    int reached = 0;
    if (target < 0) {
        for (int d : dist)
            reached += d >= 1 && d <= allowance;
    } else {
        reached = dist[static_cast<size_t>(target)];
    }
    return reached;
}

const CMapPoint kCentre(100, 85);

void RouteCorpsReach(benchmark::State& state)
{
    Map();
    CRouteFinder finder;
    CMapPointList list;
    for (auto _ : state) {
        list.RemoveAll();
        benchmark::DoNotOptimize(finder.FindReachOfDaimyou(list, CDaimyouHandle(), kCentre, 34));
    }
}

void BglCorpsReach(benchmark::State& state)
{
    std::vector<int> dist(CMapPoint::CellCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(Reference(Map().graph, kCentre, 34, -1, dist));
}

void RouteFullReach(benchmark::State& state)
{
    Map();
    CRouteFinder finder;
    CMapPointList list;
    for (auto _ : state) {
        list.RemoveAll();
        benchmark::DoNotOptimize(finder.FindReachOfDaimyou(list, CDaimyouHandle(), kCentre, 2499));
    }
}

void BglFullReach(benchmark::State& state)
{
    std::vector<int> dist(CMapPoint::CellCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(Reference(Map().graph, kCentre, 2499, -1, dist));
}

// A corps' reach on a map with as many units as a busy campaign has: every
// search marks them as obstacles first.
void RouteCorpsReachAmongUnits(benchmark::State& state)
{
    Fixture& f = Map();
    static bool placed = false;
    if (!placed) {
        std::mt19937 rng(9);
        for (int i = 0; i < 400; ++i) {
            CGundanUnitHandle corps = f.world->CreateGundanUnit();
            if (IsValidUnit(ToUnitHandle(corps)))
                ToUnitHandle(corps)->SetMapPosition(static_cast<int>(rng() % 200), static_cast<int>(rng() % 170));
        }
        placed = true;
    }
    CRouteFinder finder;
    CMapPointList list;
    for (auto _ : state) {
        list.RemoveAll();
        benchmark::DoNotOptimize(finder.FindReachOfDaimyou(list, CDaimyouHandle(), kCentre, 34));
    }
    state.counters["units"] = static_cast<double>(f.world->GetUnitList().GetCount());
}

void RouteCrossMap(benchmark::State& state)
{
    Map();
    CRouteFinder finder;
    CMapPointList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.FindReach(list, CMapPoint(2, 2), CMapPoint(197, 167)));
}

void BglCrossMap(benchmark::State& state)
{
    std::vector<int> dist(CMapPoint::CellCount);
    const int target = CMapPoint(197, 167).GetIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(Reference(Map().road, CMapPoint(2, 2), 1 << 30, target, dist));
}
} // namespace

BENCHMARK(RouteCorpsReach);
BENCHMARK(BglCorpsReach);
BENCHMARK(RouteCorpsReachAmongUnits);
BENCHMARK(RouteFullReach);
BENCHMARK(BglFullReach);
BENCHMARK(RouteCrossMap);
BENCHMARK(BglCrossMap);
BENCHMARK_MAIN();
