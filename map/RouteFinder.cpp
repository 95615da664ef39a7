#include "map/RouteFinder.h"

#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteGrid.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

// The open list.

CRouteOpenList::CRouteOpenList() : m_next(new int[CMapPoint::CellCount]), m_low(0), m_high(-1), m_count(0)
{
    std::fill(m_head, m_head + CRoutePolicy::OutOfReach, -1);
    std::fill(m_tail, m_tail + CRoutePolicy::OutOfReach, -1);
}

void CRouteOpenList::Clear()
{
    for (int c = m_low; c <= m_high; ++c)
        m_head[c] = m_tail[c] = -1;
    m_low = 0;
    m_high = -1;
    m_count = 0;
}

// As a list sorted by cost: appended when no element costs more; else walked
// from the nearer end, from the head going before the equal costs, from the
// tail after them.
void CRouteOpenList::Insert(int cell, int cost)
{
    m_next[static_cast<size_t>(cell)] = -1;
    if (m_count == 0) {
        m_low = m_high = cost;
        m_head[cost] = m_tail[cost] = cell;
    } else if (m_head[cost] < 0) {
        m_head[cost] = m_tail[cost] = cell;
    } else if (m_high > cost && cost - m_low <= m_high - cost) {
        m_next[static_cast<size_t>(cell)] = m_head[cost];
        m_head[cost] = cell;
    } else {
        m_next[static_cast<size_t>(m_tail[cost])] = cell;
        m_tail[cost] = cell;
    }
    if (cost < m_low)
        m_low = cost;
    if (cost > m_high)
        m_high = cost;
    ++m_count;
}

int CRouteOpenList::TakeHead()
{
    const int cell = m_head[m_low];
    const int next = m_next[static_cast<size_t>(cell)];
    m_head[m_low] = next;
    if (--m_count == 0) {
        m_tail[m_low] = -1;
        m_low = 0;
        m_high = -1;
    } else if (next < 0) {
        m_tail[m_low] = -1;
        while (m_head[m_low] < 0)
            ++m_low;
    }
    return cell;
}

// The finder.

namespace {
// The tables of finders gone, cleared for the next ones: most searches have a
// finder of their own, and filling a whole map's table afresh for each cost
// more than many a search. Never freed, so a finder outliving the others at
// exit still finds it.
const size_t kMostSpareRouteTables = 4;
struct SSpareRouteTables {
    // Room for the most kept, so that a finder going away never allocates.
    SSpareRouteTables()
    {
        tables.reserve(kMostSpareRouteTables);
        touched.reserve(kMostSpareRouteTables);
    }
    std::vector<std::vector<SRouteCell>> tables;
    std::vector<std::vector<int>> touched;
};
SSpareRouteTables& SpareRouteTables()
{
    static SSpareRouteTables* spares = new SSpareRouteTables;
    return *spares;
}
} // namespace

CRouteFinder::CRouteFinder(CWorld* world) : m_world(world ? world : GetCurrentWorld())
{
    SSpareRouteTables& spares = SpareRouteTables();
    if (!spares.tables.empty()) {
        m_table.swap(spares.tables.back());
        spares.tables.pop_back();
        m_touched.swap(spares.touched.back());
        spares.touched.pop_back();
        return;
    }
    m_table.assign(CMapPoint::CellCount, SRouteCell{CRoutePolicy::Unvisited, 0});
    m_touched.reserve(CMapPoint::CellCount);
}

CRouteFinder::~CRouteFinder()
{
    Reset();
    SSpareRouteTables& spares = SpareRouteTables();
    if (spares.tables.size() >= kMostSpareRouteTables)
        return;
    spares.tables.push_back(std::move(m_table));
    spares.touched.push_back(std::move(m_touched));
}

int CRouteFinder::GetDistanceCost(const CMapPoint& a, const CMapPoint& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0;
    return 2 * a.Distance(b);
}

int CRouteFinder::GetTravelTime(const CMapPoint& a, const CMapPoint& b, int allowance)
{
    if (allowance < 1)
        return 2147483647;
    return (GetDistanceCost(a, b) + allowance - 1) / allowance;
}

const CMapCell* CRouteFinder::Map() const
{
    if (!m_world)
        return nullptr;
    CMapCellHandle first;
    m_world->GetMapCellByIndex(0, first);
    return first.Get();
}

int CRouteFinder::GetCost(const CMapPoint& p) const
{
    return p.IsValid() ? static_cast<int>(m_table[static_cast<size_t>(p.GetIndex())].cost)
                       : static_cast<int>(CRoutePolicy::Unvisited);
}

namespace {
// A cell whose cost is final in a search towards a target; the finder's own.
const uint16_t kMarkSettled = 0x8000;
} // namespace

int CRouteFinder::GetMarks(const CMapPoint& p) const
{
    return p.IsValid() ? m_table[static_cast<size_t>(p.GetIndex())].marks & ~kMarkSettled : 0;
}

void CRouteFinder::Reset()
{
    // A search over most of the map costs less to undo as one sweep.
    if (m_touched.size() > static_cast<size_t>(CMapPoint::CellCount / 4))
        std::fill(m_table.begin(), m_table.end(), SRouteCell{CRoutePolicy::Unvisited, 0});
    else
        for (int i : m_touched)
            m_table[static_cast<size_t>(i)] = SRouteCell{CRoutePolicy::Unvisited, 0};
    m_touched.clear();
}

void CRouteFinder::Mark(int cell, uint16_t marks)
{
    m_table[static_cast<size_t>(cell)].marks |= marks;
    m_touched.push_back(cell);
}

// The cells across the cell's crossable edges; never a cell off the map.
void CRouteFinder::MarkAround(const CMapCell* map, int cell, uint16_t marks)
{
    const int(*next)[4] = RouteNeighbours();
    const CMapCell& here = map[cell];
    for (int d = 0; d < 4; ++d)
        if (next[cell][d] >= 0 && here.CanCross(d))
            Mark(next[cell][d], marks);
}

namespace {
int SpotDistance(const SRouteSpot& a, const SRouteSpot& b)
{
    const int dx = std::abs(a.column - b.column);
    const int dy = std::abs(a.row - b.row);
    return dx > dy ? dx : dy;
}
} // namespace

void CRouteFinder::MarkObstacles(const CMapCell* map, int radius, int spread)
{
    CRoutePolicy& p = *m_policy;
    const SRouteSpot* spots = RouteSpots();
    const SRouteSpot from = spots[p.GetStart().GetIndex()];
    const int target = p.GetTarget().IsValid() ? p.GetTarget().GetIndex() : -1;
    const SRouteSpot to = target >= 0 ? spots[target] : from;
    const int longest = spread >= 0 && target >= 0 ? SpotDistance(from, to) + spread : -1;
    auto beyond = [spots, from, to, radius, longest, target](int cell) {
        if (cell == target)
            return false;
        if (radius >= 0 && SpotDistance(spots[cell], from) > radius)
            return true;
        return longest >= 0 && SpotDistance(spots[cell], from) + SpotDistance(spots[cell], to) > longest;
    };
    // The world's own list, walked in place: marking changes no unit, and a
    // copy for every search cost more than the search on a busy map.
    const CUnitList& units = m_world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (p.IgnoresUnit(u))
            continue;
        const CMapPoint at = u->GetPosition();
        if (!at.IsValid() || beyond(at.GetIndex()))
            continue;
        if (p.UnitBlocks(u)) {
            Mark(at.GetIndex(), CRoutePolicy::MarkBlocked);
            if (p.UnitStops(u))
                MarkAround(map, at.GetIndex(), CRoutePolicy::MarkStop);
        } else {
            Mark(at.GetIndex(), CRoutePolicy::MarkOccupied | CRoutePolicy::MarkNoStop);
        }
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle s;
        m_world->GetShiro(id, s);
        if (s.IsPointer(nullptr) || !s->IsInPlay())
            continue;
        const CMapPoint at = s->GetPosition();
        if (!at.IsValid() || beyond(at.GetIndex()))
            continue;
        if (p.CastleBlocks(s)) {
            Mark(at.GetIndex(), CRoutePolicy::MarkBlocked);
            if (p.CastleStops(s))
                MarkAround(map, at.GetIndex(), CRoutePolicy::MarkStop);
        } else if (at == p.GetTarget()) {
            Mark(at.GetIndex(), CRoutePolicy::MarkOccupied | CRoutePolicy::MarkTarget | CRoutePolicy::MarkNoStop);
        }
    }
}

namespace {
const uint16_t kNoEntry = 0xFFFF;
// Terrain, construction and road: with the flags, all that a price reads.
uint32_t CellCodes(const CMapCell& cell)
{
    return 0x01000000u | static_cast<uint32_t>(cell.GetTerrainFeature()) | (static_cast<uint32_t>(cell.GetKensetsu()) << 8)
           | (static_cast<uint32_t>(cell.GetRoadPiece()) << 16);
}
} // namespace

int CRouteFinder::PriceAt(std::vector<SPrice>& prices, const CMapCell& cell, int index) const
{
    SPrice& p = prices[static_cast<size_t>(index)];
    const uint32_t codes = CellCodes(cell);
    const uint16_t flags = static_cast<uint16_t>(cell.GetFlags());
    if (p.codes != codes || p.flags != flags) {
        const int price = m_policy->PriceOf(cell);
        p.codes = codes;
        p.flags = flags;
        p.price = price == CRoutePolicy::Impossible ? kNoEntry
                                                    : static_cast<uint16_t>(price < kNoEntry ? price : kNoEntry - 1);
    }
    return p.price == kNoEntry ? CRoutePolicy::Impossible : p.price;
}

std::vector<CRouteFinder::SPrice>& CRouteFinder::SharedPrices(int pricing)
{
    static std::vector<SPrice> prices[CRoutePolicy::PricingCount];
    return prices[pricing];
}

int CRouteFinder::Search(CRoutePolicy* policy)
{
    m_policy.reset(policy);
    return SearchByCost();
}

int CRouteFinder::SearchByCost()
{
    CRoutePolicy* policy = m_policy.get();
    Reset();
    m_open.Clear();
    const CMapPoint start = policy->GetStart();
    const CMapCell* map = Map();
    if (!map || !start.IsValid())
        return 0;
    if (policy->UsesObstacles()) {
        // A reach enters no cell past its allowance in least prices, and
        // prices a cell by the marks of what stands on it or beside it; the
        // target's own marks tell whether it is closed.
        const int least = policy->LeastPrice();
        const int radius =
            policy->GetRule() == CRoutePolicy::RuleReach && least >= 1 ? policy->GetAllowance() / least + 2 : -1;
        MarkObstacles(map, radius);
    }
    std::vector<SPrice>& prices = SharedPrices(policy->GetPricing());
    if (prices.empty())
        prices.assign(CMapPoint::CellCount, SPrice{0, 0, 0});
    SRouteCell* table = m_table.data();
    const int first = start.GetIndex();
    table[first].cost = 0;
    m_touched.push_back(first);
    m_open.Insert(first, 0);
    const int(*next)[4] = RouteNeighbours();
    const int goal = policy->GetGoal();
    while (!m_open.IsEmpty()) {
        const int a = m_open.TakeHead();
        const unsigned edges = map[a].GetEdges();
        for (int d = 0; edges && d < 4; ++d) {
            const int b = next[a][d];
            if (b < 0 || !((edges >> d) & 1))
                continue;
            // The search visits a cell once (see CRoutePolicy::Step).
            if (table[b].cost != CRoutePolicy::Unvisited) {
                if (b == goal)
                    return 1;
                continue;
            }
            int flags = 0;
            policy->Step(a, b, policy->EnterCostAt(b, PriceAt(prices, map[b], b)), flags);
            m_touched.push_back(b);
            if (flags & CRoutePolicy::StepGoal)
                return 1;
            if (flags & CRoutePolicy::StepInsert)
                m_open.Insert(b, table[b].cost);
        }
    }
    return 1;
}

namespace {
// The open list of a search towards a target: cells by cost plus bound, a
// cell entered again whenever it is reached cheaper (the later entries are
// passed over). Its keys never fall while a search runs. One for all finders:
// no search runs inside another.
struct SBoundOpenList {
    std::vector<int> head; // by key, the last entry in
    std::vector<int> cell;
    std::vector<int> next;
    int low = 0;
    int high = -1;
    void Clear()
    {
        for (int k = low; k <= high; ++k)
            head[static_cast<size_t>(k)] = -1;
        cell.clear();
        next.clear();
        low = 0;
        high = -1;
    }
    void Insert(int c, int key)
    {
        if (static_cast<size_t>(key) >= head.size())
            head.resize(static_cast<size_t>(key) + 1, -1);
        next.push_back(head[static_cast<size_t>(key)]);
        head[static_cast<size_t>(key)] = static_cast<int>(cell.size());
        cell.push_back(c);
        if (high < low) {
            low = high = key;
        } else {
            low = key < low ? key : low;
            high = key > high ? key : high;
        }
    }
    bool Take(int& c, int& key)
    {
        while (low <= high && head[static_cast<size_t>(low)] < 0)
            ++low;
        if (low > high)
            return false;
        const int entry = head[static_cast<size_t>(low)];
        head[static_cast<size_t>(low)] = next[static_cast<size_t>(entry)];
        c = cell[static_cast<size_t>(entry)];
        key = low;
        return true;
    }
};

SBoundOpenList& BoundOpenList()
{
    static SBoundOpenList* list = new SBoundOpenList;
    return *list;
}
} // namespace

// A* with the least price per edge still to cross: the cells beside the target
// need no more step to touch it, so a cell's bound is the least price times its
// distance less one. It never overestimates and falls by at most one price a
// step, so a cell taken from the open list has its lowest cost.
//
// The search by cost stops at the first touch of the target, from a cell of
// cost D, and walks back from the target to the cheapest lower neighbour each
// step. Every cell below D it has costed, at its lowest cost, and with every
// price at least 1 every cell of cost D too; this search takes every cell of
// cost plus bound up to D, so it knows each of those costs as well, and knows
// of any cell it did not take that it costs more than D less its bound. The
// walk back here takes the same steps while each one lands at most at D and
// no neighbour left untaken could cost as little; else the search by cost
// answers. Ties go to the first direction in both walks.
CRouteFinder::Towards CRouteFinder::SearchTowards(CMapPointList& list, int spread)
{
    CRoutePolicy& policy = *m_policy;
    const CMapPoint start = policy.GetStart();
    const CMapPoint target = policy.GetTarget();
    const CMapCell* map = Map();
    const int least = policy.LeastPrice();
    if (!map || !start.IsValid() || !target.IsValid() || start == target || least < 1
        || policy.GetGoal() != target.GetIndex())
        return TowardsUnproved;
    Reset();
    // A cell is priced by the marks of what stands on it or beside it: with
    // the obstacles marked out to the spread and two cells more, the cells to
    // the spread are priced as with every obstacle marked.
    const bool marksAll = !policy.UsesObstacles() || spread < 0;
    if (policy.UsesObstacles())
        MarkObstacles(map, -1, marksAll ? -1 : spread + 2);
    std::vector<SPrice>& prices = SharedPrices(policy.GetPricing());
    if (prices.empty())
        prices.assign(CMapPoint::CellCount, SPrice{0, 0, 0});
    SRouteCell* table = m_table.data();
    const int(*next)[4] = RouteNeighbours();
    const int goal = target.GetIndex();
    const SRouteSpot* spots = RouteSpots();
    const SRouteSpot aim = spots[goal];
    const SRouteSpot home = spots[start.GetIndex()];
    const int longest = SpotDistance(home, aim) + spread;
    auto bound = [spots, aim, least](int cell) {
        const int dx = std::abs(spots[cell].column - aim.column);
        const int dy = std::abs(spots[cell].row - aim.row);
        const int steps = (dx > dy ? dx : dy) - 1;
        return steps > 0 ? least * steps : 0;
    };
    SBoundOpenList& open = BoundOpenList();
    open.Clear();
    const int first = start.GetIndex();
    table[first].cost = 0;
    m_touched.push_back(first);
    open.Insert(first, bound(first));
    int reached = -1; // D, once a cell beside the target is taken
    int reachedFrom = -1;
    bool exhausted = true;
    int a = 0;
    int key = 0;
    while (open.Take(a, key)) {
        SRouteCell& here = table[a];
        if (here.marks & kMarkSettled)
            continue;
        if (reached >= 0 && key > reached) {
            exhausted = false;
            break;
        }
        here.marks |= kMarkSettled;
        const int cost = here.cost;
        const unsigned edges = map[a].GetEdges();
        for (int d = 0; edges && d < 4; ++d) {
            const int b = next[a][d];
            if (b < 0 || !((edges >> d) & 1))
                continue;
            if (b == goal) {
                if (reached < 0) {
                    reached = cost;
                    reachedFrom = a;
                }
                continue;
            }
            SRouteCell& there = table[b];
            if ((there.marks & kMarkSettled) || there.cost == CRoutePolicy::Closed)
                continue;
            if (!marksAll && SpotDistance(spots[b], home) + SpotDistance(spots[b], aim) > longest)
                return TowardsFartherOut;
            const int enter = policy.EnterCostAt(b, PriceAt(prices, map[b], b));
            if (there.cost == CRoutePolicy::Unvisited)
                m_touched.push_back(b);
            if (enter == CRoutePolicy::Impossible) {
                there.cost = CRoutePolicy::Closed;
                continue;
            }
            if (enter < least)
                return TowardsUnproved;
            const int reach = cost + enter;
            if (reach >= CRoutePolicy::OutOfReach || reach >= there.cost)
                continue;
            there.cost = static_cast<uint16_t>(reach);
            open.Insert(b, reach + bound(b));
        }
    }
    if (reached < 0)
        return TowardsUnproved;
    // The target's cost as the search by cost leaves it.
    const int targetEnter = policy.EnterCostAt(goal, PriceAt(prices, map[goal], goal));
    if (targetEnter != CRoutePolicy::Impossible && targetEnter < least)
        return TowardsUnproved;
    int flags = 0;
    m_touched.push_back(goal);
    policy.Step(reachedFrom, goal, targetEnter, flags);

    list.RemoveAll();
    list.AddHead(target);
    int here = goal;
    int hereCost = table[goal].cost;
    while (here != first) {
        int best = -1;
        int bestCost = hereCost;
        for (int d = 0; d < 4; ++d) {
            const int n = next[here][d];
            if (n < 0 || !map[here].CanCross(d) || !(table[n].marks & kMarkSettled))
                continue;
            const int c = table[n].cost;
            if (c < CRoutePolicy::OutOfReach && c < bestCost) {
                best = n;
                bestCost = c;
            }
        }
        if (best < 0 || bestCost > reached)
            return TowardsUnproved;
        // A step of the least price onto here from the cell taken, from a cell
        // here took its cost from at most D: then a neighbour not taken that
        // could step onto here costs more than the one taken.
        int tight = -1;
        for (int d = 0; d < 4 && !exhausted; ++d) {
            const int n = next[here][d];
            if (n < 0 || !map[here].CanCross(d) || (table[n].marks & kMarkSettled)
                || table[n].cost == CRoutePolicy::Closed || reached + 1 - bound(n) > bestCost)
                continue;
            if (tight < 0) {
                const int enter = here == goal ? CRoutePolicy::Impossible
                                               : policy.EnterCostAt(here, PriceAt(prices, map[here], here));
                tight = enter != CRoutePolicy::Impossible && enter >= least && bestCost + enter == hereCost
                        && hereCost + bound(here) <= reached;
            }
            if (!tight || !map[n].CanCross((d + 2) & 3))
                return TowardsUnproved;
        }
        here = best;
        hereCost = bestCost;
        CMapPoint p;
        p.FromIndex(here);
        list.AddHead(p);
    }
    return TowardsFound;
}

int CRouteFinder::FollowPath(CMapPointList& list, CRoutePolicy* policy)
{
    m_policy.reset(policy);
    // Most routes keep near the way straight to the target: the first search
    // marks only the obstacles near it.
    const int spread = policy->GetStart().Distance(policy->GetTarget()) + 12;
    Towards found = SearchTowards(list, spread);
    if (found == TowardsFartherOut)
        found = SearchTowards(list, -1);
    if (found != TowardsFound) {
        SearchByCost();
        m_policy->Collect(list);
    }
    return static_cast<int>(list.GetCount());
}

void CRouteFinder::GetReachSet(std::vector<int>& cells) const
{
    cells.clear();
    auto reached = [this](int i) {
        const SRouteCell& c = m_table[static_cast<size_t>(i)];
        return c.cost >= 1 && c.cost < CRoutePolicy::OutOfReach
               && (c.marks & (CRoutePolicy::MarkBlocked | CRoutePolicy::MarkOccupied)) == 0;
    };
    // A small search lists its few cells; a large one costs less as a scan.
    if (m_touched.size() < static_cast<size_t>(CMapPoint::CellCount / 16)) {
        // Only the reached ones are sorted: most touched cells are marks around them.
        for (int i : m_touched)
            if (reached(i))
                cells.push_back(i);
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return;
    }
    for (int i = 0; i < CMapPoint::CellCount; ++i)
        if (reached(i))
            cells.push_back(i);
}

CRoutePolicy* CRouteFinder::MakeReach(Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                      const CMapPoint& target, int allowance)
{
    SRouteCell* t = m_table.data();
    switch (mover) {
    case MoverCorps: return new CGundanReachPolicy(t, Map(), d, start, target, allowance);
    case MoverNaisei: return new CNaiseiReachPolicy(t, Map(), d, start, target, allowance);
    default: return new CDaimyouReachPolicy(t, Map(), d, start, target, allowance);
    }
}

CRoutePolicy* CRouteFinder::MakePath(Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                     const CMapPoint& target)
{
    SRouteCell* t = m_table.data();
    switch (mover) {
    case MoverCorps: return new CGundanPathPolicy(t, Map(), d, start, target);
    case MoverNaisei: return new CNaiseiPathPolicy(t, Map(), d, start, target);
    default: return new CDaimyouPathPolicy(t, Map(), d, start, target);
    }
}

namespace {
void AppendCells(CMapPointList& list, const std::vector<int>& cells)
{
    // A whole map's reach would otherwise allocate a block every few cells.
    if (cells.size() > 64)
        list.Reserve(static_cast<int>(cells.size()));
    for (int i : cells) {
        CMapPoint p;
        p.FromIndex(i);
        list.AddTail(p);
    }
}

CDaimyouHandle HouseOf(const CUnit& unit) { return unit.GetDaimyou(); }
} // namespace

int CRouteFinder::AppendReach(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start,
                              int allowance)
{
    if (!m_world || !start.IsValid())
        return static_cast<int>(list.GetCount());
    Search(MakeReach(mover, d, start, CMapPoint(-1, -1), allowance));
    std::vector<int> cells;
    GetReachSet(cells);
    AppendCells(list, cells);
    return static_cast<int>(list.GetCount());
}

int CRouteFinder::FindReachOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, int range)
{
    if (!IsValidGundanUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    const int allowance = range < 1 ? unit->GetMovement() : range;
    return AppendReach(list, MoverCorps, HouseOf(*unit.Get()), unit->GetPosition(), allowance);
}

int CRouteFinder::FindReachOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit)
{
    if (!IsValidNaiseiUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return AppendReach(list, MoverNaisei, HouseOf(*unit.Get()), unit->GetPosition(), unit->GetMovement());
}

int CRouteFinder::FindReachOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start,
                                     int allowance)
{
    return AppendReach(list, MoverDaimyou, daimyou, start, allowance);
}

int CRouteFinder::RouteForMonth(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                const CMapPoint& target, int allowance)
{
    list.RemoveAll();
    if (!m_world || !start.IsValid() || !target.IsValid() || start == target)
        return 0;
    Search(MakeReach(mover, d, start, target, allowance));
    std::vector<int> reach;
    GetReachSet(reach);
    if (reach.empty())
        return 0;
    const int marks = GetMarks(target);
    const int closed = (marks & CRoutePolicy::MarkBlocked)
                       || ((marks & CRoutePolicy::MarkOccupied) && !(marks & CRoutePolicy::MarkTarget));
    CMapPoint destination = target;
    if (closed) {
        // Stand as near the target as the month allows, then as near home.
        Search(MakeReach(mover, d, target, CMapPoint(-1, -1), allowance / 2));
        std::vector<int> around;
        GetReachSet(around);
        int bestTarget = 0;
        int bestStart = 0;
        bool found = false;
        for (int i : reach) {
            if (i == start.GetIndex() || !std::binary_search(around.begin(), around.end(), i))
                continue;
            CMapPoint p;
            p.FromIndex(i);
            const int dt = p.Distance(target);
            const int ds = p.Distance(start);
            if (!found || dt < bestTarget || (dt == bestTarget && ds < bestStart)) {
                destination = p;
                bestTarget = dt;
                bestStart = ds;
                found = true;
            }
        }
    }
    FollowPath(list, MakePath(mover, d, start, destination));
    while (!list.IsEmpty()) {
        const CMapPoint last = list.GetTail();
        if (std::binary_search(reach.begin(), reach.end(), last.GetIndex()))
            break;
        list.RemoveTail();
    }
    return static_cast<int>(list.GetCount());
}

int CRouteFinder::FindPathOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, const CMapPoint& target)
{
    if (!IsValidGundanUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return RouteForMonth(list, MoverCorps, HouseOf(*unit.Get()), unit->GetPosition(), target,
                         unit->GetMovement());
}

int CRouteFinder::FindPathOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit, const CMapPoint& target)
{
    if (!IsValidNaiseiUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return RouteForMonth(list, MoverNaisei, HouseOf(*unit.Get()), unit->GetPosition(), target,
                         unit->GetMovement());
}

int CRouteFinder::FindPathOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start,
                                    const CMapPoint& target, int allowance)
{
    return RouteForMonth(list, MoverDaimyou, daimyou, start, target, allowance);
}

int CRouteFinder::PlainRoute(CMapPointList& list, CRoutePolicy* policy)
{
    list.RemoveAll();
    return FollowPath(list, policy);
}

int CRouteFinder::FindReach(CMapPointList& list, const CMapPoint& start, const CMapPoint& target)
{
    if (!m_world) {
        list.RemoveAll();
        return 0;
    }
    return PlainRoute(list, new CRoadRoutePolicy(m_table.data(), Map(), start, target));
}

int CRouteFinder::FindRiverRoute(CMapPointList& list, const CMapPoint& start, const CMapPoint& target)
{
    list.RemoveAll();
    const CMapCell* map = Map();
    if (!map || !start.IsValid() || !target.IsValid() || !map[start.GetIndex()].IsRiver()
        || !map[target.GetIndex()].IsRiver())
        return 0;
    return PlainRoute(list, new CRiverRoutePolicy(m_table.data(), map, start, target));
}

int CRouteFinder::CanCrossWater(const CMapPoint& from, const CMapPoint& to) const
{
    const CMapCell* map = Map();
    if (!map || !to.IsValid() || !from.IsValid())
        return 0;
    const CMapCell& a = map[from.GetIndex()];
    const CMapCell& b = map[to.GetIndex()];
    if (a.IsWater() && !b.IsWater() && !b.IsPort())
        return 0;
    if (!a.IsWater() && !a.IsPort() && b.IsWater())
        return 0;
    return 1;
}
