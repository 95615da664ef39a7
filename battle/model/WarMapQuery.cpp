// Where a unit can go on the battle map, and the cells worth going to: toward
// a target, away from the enemy's strikes, behind or beside an enemy, to the
// border. Each query refills one of the map's three searches.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarRouteSearch.h"

#include <cstdlib>
#include <vector>

namespace {
const CPoint kNone(-1, -1);

CWarButai* ManagerSelected()
{
    CWarManager* manager = CurrentWarManager();
    return manager ? manager->GetSelectedButai() : nullptr;
}

bool IsOccupied(CPoint p)
{
    const CWarManager* manager = CurrentWarManager();
    return manager && manager->IsAnyButaiAt(p);
}
} // namespace

// Refills m_reach for a unit as if it stood on (x, y). IsInReach and GetReachCost answer from the
// latest refill, so another call replaces their results. The reset comes before the argument
// check, so a null unit or a cell off the map leaves no old reach behind.
int CWarMap::ComputeReachOf(int x, int y, CWarButai* unit, CWarAreaMask* formation)
{
    m_reach->Reset(this);
    if (!unit || !IsInside(x, y))
        return 0;
    // A unit that can lead and has a formation is searched together with its free followers; a
    // non-null formation argument selects the same search for other units.
    const bool leads = unit->CanLeadJinkei() && unit->GetJinkei();
    if (!leads && !formation)
        return m_reach->SearchReach(x, y, unit->GetKindClass(), unit);
    CWarButaiPtrList free;
    CountFreeSubordinates(unit, free, true);
    CWarButaiList members;
    for (POSITION pos = free.GetHeadPosition(); pos;)
        members.AddTail(CWarButaiHandle(free.GetNext(pos)));
    return m_reach->SearchJinkei(x, y, unit->GetKindClass(), unit, &members, 0);
}

int CWarMap::ComputeReach(int x, int y)
{
    CWarButai* unit = ManagerSelected();
    return unit ? ComputeReachOf(x, y, unit, nullptr) : 0;
}

int CWarMap::IsInReach(int x, int y) const { return IsInside(x, y) && m_reach->IsInReach(x, y); }

int32_t CWarMap::GetReachCost(CPoint p) const { return IsValidCell(p) ? m_reach->GetCost(p) : kWarUnreached; }

void CWarMap::SearchRoute(int x1, int y1, int x2, int y2, CWarButai* unit)
{
    m_route->Reset(this);
    if (!unit || !IsInside(x1, y1) || !IsInside(x2, y2))
        return;
    // Costs grow from the second cell, so each cell holds its cost to reach it.
    m_route->SearchGoal(x1, y1, x2, y2, unit->GetKindClass(), unit);
}

void CWarMap::SearchRouteSelected(int x1, int y1, int x2, int y2)
{
    SearchRoute(x1, y1, x2, y2, ManagerSelected());
}

void CWarMap::FindPath(int x1, int y1, int x2, int y2, CWarPointList& path)
{
    // The selected unit decides the costs, and the search must come first because TracePath works
    // on m_route.
    SearchRouteSelected(x1, y1, x2, y2);
    if (IsInside(x1, y1) && IsInside(x2, y2))
        m_route->TracePath(x1, y1, x2, y2, path);
}

int CWarMap::ComputeDistanceFrom(CWarButai* unit)
{
    m_distance->Reset(this);
    if (unit && IsValidCell(unit->GetCell()))
        m_distance->SearchDistance(unit->GetCell().x, unit->GetCell().y, unit->GetKindClass(), unit);
    return 1;
}

// The callers in this class read back costs only for the cells they passed in. The result is 1
// even when nothing was searched.
int CWarMap::ComputeDistanceTo(CWarButai* unit, const std::vector<CPoint>& cells)
{
    m_distance->Reset(this);
    if (unit && IsValidCell(unit->GetCell()))
        m_distance->SearchDistanceTo(unit->GetCell().x, unit->GetCell().y, unit->GetKindClass(), unit, cells);
    return 1;
}

namespace {
// The scan shared by the approach searches: the free cell in reach with the
// lowest route cost, strictly below the start cell's.
CPoint ScanToward(CWarMap& map, CPoint from, const CWarGundan* avoid)
{
    // The route gives the costs and the reach decides which cells count, so both must already be
    // filled for the same unit.
    CWarRouteSearch& route = map.GetRouteSearch();
    const CSize size = map.GetSize();
    // Starting from the unit's own cost makes kNone the answer when no step gets closer. With a
    // start cost of 12 and two free cells of cost 9, the first in row order wins, because the
    // second is not below 9.
    int32_t best = route.GetCost(from);
    CPoint answer = kNone;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const CPoint c(x, y);
            if (!map.IsInReach(x, y) || IsOccupied(c))
                continue;
            const int32_t cost = route.GetCost(c);
            if (cost >= best || (avoid && avoid->IsCellInReach(c)))
                continue;
            best = cost;
            answer = c;
        }
    return answer;
}
} // namespace

// The unit's own cell is never the answer, since the scan demands a cost below it; kNone can
// therefore mean that no better cell exists, not only that the arguments were bad.
CPoint CWarMap::FindCellToward(CWarButai* unit, CPoint target)
{
    if (!unit || !IsValidCell(unit->GetCell()) || !IsValidCell(target))
        return kNone;
    const CPoint from = unit->GetCell();
    SearchRoute(from.x, from.y, target.x, target.y, unit);
    ComputeReachOf(from.x, from.y, unit, nullptr);
    return ScanToward(*this, from, nullptr);
}

CPoint CWarMap::FindSafeCellToward(CWarButai* unit, CPoint target)
{
    if (!unit || !IsValidCell(unit->GetCell()) || !IsValidCell(target))
        return kNone;
    CWarGundan* enemy = unit->GetEnemyGundan();
    // The scan asks the enemy army which cells it reaches, so its maps must be refreshed first.
    if (enemy)
        enemy->UpdateReachMapsInAreas();
    const CPoint from = unit->GetCell();
    SearchRoute(from.x, from.y, target.x, target.y, unit);
    ComputeReachOf(from.x, from.y, unit, nullptr);
    return ScanToward(*this, from, enemy);
}

// Picks the free cell outside the enemy's reach that costs the unit least to move to, without
// regard to any target. With no enemy army, only reach and occupancy limit the choice.
CPoint CWarMap::FindSafeCell(CWarButai* unit)
{
    if (!unit || !IsValidCell(unit->GetCell()))
        return kNone;
    ComputeReachOf(unit->GetCell().x, unit->GetCell().y, unit, nullptr);
    CWarGundan* enemy = unit->GetEnemyGundan();
    if (enemy)
        enemy->UpdateReachMaps();
    int32_t best = kWarUnreached;
    CPoint answer = kNone;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const CPoint c(x, y);
            if (!IsInReach(x, y) || IsOccupied(c))
                continue;
            const int32_t cost = m_reach->GetCost(c);
            if (cost >= best || (enemy && enemy->IsCellInReach(c)))
                continue;
            best = cost;
            answer = c;
        }
    return answer;
}

// Grades the cells around the target by its facing. For a target at (10, 10) facing (1, 0), the
// cell behind it, (9, 10), is returned at once if the unit can get there. Otherwise (10, 9) and
// (10, 11) score 3, (11, 10) scores 2, and the front corners (11, 9) and (11, 11) score 1. The
// rear corners are never chosen.
CPoint CWarMap::FindAttackPosition(CWarButai* unit, CWarButai* target)
{
    if (!unit || !target || !IsValidCell(target->GetCell()))
        return kNone;
    const CPoint t = target->GetCell();
    const CPoint facing = target->GetFacingOffset();
    const int dx = facing.x;
    const int dy = facing.y;
    CPoint best = kNone;
    int bestScore = 0;
    auto candidate = [&](CPoint c, int score) {
        // The score is compared first because FindCellToward runs two searches and refills m_route
        // and m_reach on each call. Getting c itself back means the unit can end its move exactly
        // there.
        if (score > bestScore && FindCellToward(unit, c) == c) {
            best = c;
            bestScore = score;
        }
    };
    CWarSetFieldAttackPoint points(m_width, m_height);
    points.ComputeAttackPoints(t.x, t.y, 1);
    for (int y = t.y - 1; y <= t.y + 1; ++y)
        for (int x = t.x - 1; x <= t.x + 1; ++x) {
            const CPoint c(x, y);
            if (!IsValidCell(c) || c == t || !(points.Get(x, y) & 1))
                continue;
            if (dx != 0) {
                if (c.x != t.x - dx)
                    candidate(c, c.x == t.x ? 3 : c.y == t.y ? 2 : 1);
                else if (c.y == t.y && FindCellToward(unit, c) == c)
                    return c;
            } else if (dy != 0) {
                if (c.y != t.y - dy)
                    candidate(c, c.y == t.y ? 3 : c.x == t.x ? 2 : 1);
                else if (c.x == t.x && FindCellToward(unit, c) == c)
                    return c;
            }
        }
    return best;
}

CPoint CWarMap::FindAttackCell(CWarButai* unit, CWarButai* target)
{
    const CPoint c = FindAttackPosition(unit, target);
    // When no cell beside the target can be taken, the unit at least closes in on it. A null
    // target leaves here, before its cell is read.
    if (c != kNone || !target)
        return c;
    return FindCellToward(unit, target->GetCell());
}

// Shifts the whole group by the leader's step and prefers the cell where most followers can keep
// their place. A leader going from (5, 5) to (7, 5) shifts a follower at (4, 6) to (6, 6). kNone
// comes back only for bad arguments; otherwise the answer is a cell, perhaps the leader's own.
CPoint CWarMap::FindGroupCellToward(CWarButai* leader, CWarButai* target)
{
    if (!leader || !target || !IsValidCell(target->GetCell()) || !IsValidCell(leader->GetCell()))
        return kNone;
    const CPoint from = leader->GetCell();
    const CPoint to = target->GetCell();
    CWarButaiPtrList group;
    CollectSubordinates(leader, group);
    // This counts every group member, including those left out of followers below because they
    // will not move along.
    const int need = static_cast<int>(group.GetCount());
    // The formation's own reach counts every step alike and knows no enemy
    // zone, so where each follower that moves along can really get to is
    // searched first: the leader does not run ahead of its formation.
    struct Follower {
        CPoint at;
        std::vector<char> reach;
    };
    std::vector<Follower> followers;
    std::vector<char> groupCells(static_cast<size_t>(m_width * m_height), 0);
    for (POSITION pos = group.GetHeadPosition(); pos;) {
        CWarButai* unit = group.GetNext(pos);
        const CPoint at = unit->GetCell();
        if (IsValidCell(at))
            groupCells[static_cast<size_t>(at.y * m_width + at.x)] = 1;
        if (unit->IsSameButai(leader) || leader->IsSameButai(unit) || unit->IsConfused() || unit->IsProvoked()
            || unit->HasActed())
            continue;
        Follower f{at, std::vector<char>(groupCells.size(), 0)};
        CWarRouteSearch& search = *m_reach;
        search.Reset(this);
        search.SearchReach(at.x, at.y, unit->GetKindClass(), unit);
        // The reach is copied out because m_reach is refilled for the next follower and at last
        // for the leader.
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                f.reach[static_cast<size_t>(y * m_width + x)] = search.IsInReach(x, y) ? 1 : 0;
        followers.push_back(std::move(f));
    }
    SearchRoute(from.x, from.y, to.x, to.y, leader);
    ComputeReachOf(from.x, from.y, leader, nullptr);
    const CWarManager* manager = CurrentWarManager();
    const int32_t ownCost = m_route->GetCost(from);
    // Half the followers, rounded up: 5 give 3, 4 give 2, and none give 0, so a leader without
    // followers is not held back.
    const int enough = (static_cast<int>(followers.size()) + 1) / 2;
    int32_t bestCost = kWarUnreached;
    int bestKept = -1;
    CPoint best = kNone;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const CPoint c(x, y);
            const int32_t cost = m_route->GetCost(c);
            if (!IsInReach(x, y) || cost >= ownCost)
                continue;
            int count = 0;
            for (POSITION pos = group.GetHeadPosition(); pos;) {
                const CPoint at = group.GetNext(pos)->GetCell();
                const CPoint moved(at.x + c.x - from.x, at.y + c.y - from.y);
                if (!IsValidCell(moved))
                    continue;
                CWarButai* there = manager ? manager->GetButaiAt(moved) : nullptr;
                // A shifted cell will do when it is empty or held by a unit under this same
                // leader, which is expected to move too.
                if (!there || GetLeaderAt(there->GetOwnGundan(), moved) == leader)
                    ++count;
            }
            // Passing this test also proves that every shifted cell is on the map, which keeps the
            // index below within the reach arrays.
            if (count < need)
                continue;
            // A place the group holds now is left by its unit before it is needed.
            int kept = 0;
            for (const Follower& f : followers) {
                const size_t i = static_cast<size_t>((f.at.y + c.y - from.y) * m_width + f.at.x + c.x - from.x);
                if (f.reach[i] || groupCells[i])
                    ++kept;
            }
            if (kept < enough)
                continue;
            // The number of followers outranks cost: 4 kept at cost 9 beat 3 kept at cost 5.
            if (kept > bestKept || (kept == bestKept && cost < bestCost)) {
                best = c;
                bestCost = cost;
                bestKept = kept;
            }
        }
    // With no step the formation can take together, the leader waits for it.
    return best != kNone ? best : from;
}

// Scores each cell by its distance from the unit plus its distance from the target, so 4 + 6 ties
// with 7 + 3. Cells that are unreached or off the map score kWarUnreached instead of being
// dropped, so a non-empty list always gives an answer; when none can be reached, it is the last
// one.
CPoint CWarMap::FindBestOfList(CWarButai* unit, CPoint target, const CWarPointList& cells)
{
    if (cells.IsEmpty())
        return kNone;
    ComputeDistanceFrom(unit);
    // A separate search is needed because m_distance already holds the unit's distances and the
    // loop reads both.
    CWarRouteSearch fromTarget(m_width, m_height);
    fromTarget.Reset(this);
    if (unit && IsValidCell(target))
        fromTarget.SearchDistance(target.x, target.y, unit->GetKindClass(), unit);
    int64_t best = 0;
    CPoint answer = kNone;
    bool first = true;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CPoint c = cells.GetNext(pos);
        int64_t score = kWarUnreached;
        if (IsValidCell(c)) {
            const int32_t a = m_distance->GetCost(c);
            const int32_t b = fromTarget.GetCost(c);
            // The unreached marker is not a distance, so it is tested before adding; the 64-bit
            // sum keeps two large costs from overflowing.
            if (a != kWarUnreached && b != kWarUnreached)
                score = static_cast<int64_t>(a) + b;
        }
        // A later cell wins a tie.
        if (first || score <= best) {
            best = score;
            answer = c;
            first = false;
        }
    }
    return answer;
}

// Unlike FindBestOfList, a cell must cost less than kWarUnreached to win, so even a non-empty list
// can give kNone, and the first of equal cells is kept.
CPoint CWarMap::FindNearestOfList(CWarButai* unit, const CWarPointList& cells)
{
    std::vector<CPoint> asked;
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        asked.push_back(cells.GetNext(pos));
    ComputeDistanceTo(unit, asked);
    int32_t best = kWarUnreached;
    CPoint answer = kNone;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CPoint c = cells.GetNext(pos);
        if (!IsValidCell(c))
            continue;
        const int32_t cost = m_distance->GetCost(c);
        if (cost < best) {
            best = cost;
            answer = c;
        }
    }
    return answer;
}

// Occupied cells are not skipped here, so the answer may be a cell where a unit stands. Equal
// costs go to the first in row order.
CPoint CWarMap::FindNearestBorderCell(CWarButai* unit)
{
    ComputeDistanceFrom(unit);
    int32_t best = kWarUnreached;
    CPoint answer = kNone;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const bool border = y == 0 || y == m_height - 1 || x == 0 || x == m_width - 1;
            if (!border)
                continue;
            const int32_t cost = m_distance->GetCost(x, y);
            if (cost < best) {
                best = cost;
                answer = CPoint(x, y);
            }
        }
    return answer;
}

CWarButai* CWarMap::FindNearestEnemy(CWarButai* unit)
{
    CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    if (!enemy)
        return nullptr;
    const CWarButaiPtrList& field = enemy->GetFieldList();
    std::vector<CPoint> asked;
    for (POSITION pos = field.GetHeadPosition(); pos;)
        asked.push_back(field.GetNext(pos)->GetCell());
    ComputeDistanceTo(unit, asked);
    int32_t best = kWarUnreached;
    CWarButai* answer = nullptr;
    for (POSITION pos = field.GetHeadPosition(); pos;) {
        CWarButai* e = field.GetNext(pos);
        if (!IsValidCell(e->GetCell()))
            continue;
        const int32_t cost = m_distance->GetCost(e->GetCell());
        // The first enemy on a valid cell is taken whatever its cost, so an enemy that no route
        // leads to can still be the answer; a reachable one then replaces it.
        if (!answer || cost < best) {
            best = cost;
            answer = e;
        }
    }
    return answer;
}
