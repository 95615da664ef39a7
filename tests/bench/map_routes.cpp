// The route search on the full map against the Boost Graph Library's
// Dijkstra over the same cells, edges and enter costs: a corps' reach at the
// centre, a reach over the whole map and a path across it. Both sides answer
// the same question (the reference stops once it has settled every cell within
// the allowance, or the target). Then road routes between main castles far
// apart on the kit's sample map against the library's A* over a compressed
// graph of the same prices, with the same bound (the least price per cell left).
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/CampaignFile.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/bench/BenchWorld.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Validity.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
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
    SetCurrentWorld(f.world.get());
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

// The kit's sample map with its main castles, and the road prices as a compressed graph.
struct SRouteWeight {
    int weight;
};
typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, SRouteWeight> CsrGraph;

struct SampleRoads {
    std::unique_ptr<CWorld> world{new CWorld};
    std::vector<std::pair<CMapPoint, CMapPoint>> pairs;
    CsrGraph graph;
    SampleRoads()
    {
        SetCurrentWorld(world.get());
        world->AssignIds();
        ApplyCampaignBytes(*world, kit::WriteCampaignFile(kit::SampleScenario(0)));
        // Each main castle to the one half the list on: across the land.
        std::vector<CMapPoint> castles;
        for (int id = 0; id < CWorld::ShiroCount; ++id)
            if (IsValidShiro(CShiroHandle(id)) && !CShiroHandle(id)->IsBranchCastle())
                castles.push_back(CShiroHandle(id)->GetPosition());
        for (size_t i = 0; i < castles.size(); ++i)
            pairs.emplace_back(castles[i], castles[(i + castles.size() / 2) % castles.size()]);
        std::vector<SRouteCell> table(CMapPoint::CellCount, SRouteCell{CRoutePolicy::Unvisited, 0});
        CMapCellHandle first;
        world->GetMapCellByIndex(0, first);
        CRoadRoutePolicy roads(table.data(), first.Get(), CMapPoint(0, 0), CMapPoint(1, 1));
        std::vector<std::pair<size_t, size_t>> edges;
        std::vector<SRouteWeight> weights;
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
                const int cost = roads.EnterCost(i, n.GetIndex());
                if (cost == CRoutePolicy::Impossible)
                    continue;
                edges.emplace_back(static_cast<size_t>(i), static_cast<size_t>(n.GetIndex()));
                weights.push_back(SRouteWeight{cost});
            }
        }
        graph = CsrGraph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(),
                         static_cast<size_t>(CMapPoint::CellCount));
    }
};

SampleRoads& Roads()
{
    static SampleRoads r;
    SetCurrentWorld(r.world.get());
    return r;
}

// Two per cell still to enter: a road's price, the least.
struct SRoadBound : boost::astar_heuristic<CsrGraph, int> {
    CMapPoint target;
    int operator()(size_t v) const
    {
        CMapPoint p;
        p.FromIndex(static_cast<int>(v));
        return 2 * p.Distance(target);
    }
};

// Stops at the target, and notes each cell given a cost so that the next
// search finds the maps as the first did without a pass over the whole map.
struct SGoalVisitor : boost::default_astar_visitor {
    size_t goal;
    std::vector<size_t>* touched;
    void discover_vertex(size_t v, const CsrGraph&) const { touched->push_back(v); }
    void examine_vertex(size_t v, const CsrGraph&) const
    {
        if (v == goal)
            throw Done();
    }
};

void RouteBetweenCastles(benchmark::State& state)
{
    SampleRoads& r = Roads();
    CRouteFinder finder(r.world.get());
    CMapPointList list;
    size_t cells = 0;
    for (auto _ : state)
        for (const auto& pair : r.pairs)
            cells += static_cast<size_t>(finder.FindReach(list, pair.first, pair.second));
    benchmark::DoNotOptimize(cells);
    state.counters["pairs"] = static_cast<double>(r.pairs.size());
}

// The library's A* in its form without a closed set, on maps set once: each
// search pays for the cells it reaches, as ours does.
void BglAStarBetweenCastles(benchmark::State& state)
{
    SampleRoads& r = Roads();
    const int unset = std::numeric_limits<int>::max();
    std::vector<int> dist(CMapPoint::CellCount, unset);
    std::vector<int> cost(CMapPoint::CellCount, unset);
    std::vector<size_t> previous(CMapPoint::CellCount);
    for (size_t i = 0; i < previous.size(); ++i)
        previous[i] = i;
    std::vector<size_t> touched;
    long reached = 0;
    size_t cells = 0;
    for (auto _ : state)
        for (const auto& pair : r.pairs) {
            SRoadBound bound;
            bound.target = pair.second;
            SGoalVisitor vis;
            vis.goal = static_cast<size_t>(pair.second.GetIndex());
            vis.touched = &touched;
            const size_t from = static_cast<size_t>(pair.first.GetIndex());
            dist[from] = 0;
            cost[from] = bound(from);
            try {
                boost::astar_search_no_init_tree(r.graph, from, bound, vis, previous.data(), cost.data(), dist.data(),
                                                 boost::get(&SRouteWeight::weight, r.graph), std::less<int>(),
                                                 boost::closed_plus<int>(unset), unset, 0);
            } catch (const Done&) {
            }
            reached += dist[vis.goal];
            cells += touched.size();
            for (size_t v : touched) {
                dist[v] = cost[v] = unset;
                previous[v] = v;
            }
            dist[from] = cost[from] = unset;
            touched.clear();
        }
    benchmark::DoNotOptimize(reached);
    state.counters["pairs"] = static_cast<double>(r.pairs.size());
    state.counters["cells_a_pair"] =
        static_cast<double>(cells) / static_cast<double>(state.iterations() * r.pairs.size());
}
} // namespace

BENCHMARK(RouteBetweenCastles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BglAStarBetweenCastles)->Unit(benchmark::kMicrosecond);
BENCHMARK(RouteCorpsReach);
BENCHMARK(BglCorpsReach);
BENCHMARK(RouteCorpsReachAmongUnits);
BENCHMARK(RouteFullReach);
BENCHMARK(BglFullReach);
BENCHMARK(RouteCrossMap);
BENCHMARK(BglCrossMap);
BENCHMARK_MAIN();
