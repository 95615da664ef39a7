/*
 * Hands out a castle's construction work: flood control, repair, road paving and the building of a
 * new castle. Step runs as a state machine that first tries to form one new unit from the idle
 * generals, then goes through the construction units the castle already had. For each, Decide
 * recalls it, leaves it at its work or lets a picker choose a job, and CreateWorkCommand turns
 * that choice into a command. The pickers count heads in m_available and leave their result in the
 * flood, road and site points, so ResetUnit must clear those before the next unit is decided.
 */
#include "computer/ComConstructionStep.h"

#include "commands/OrderCodes.h"
#include "computer/ComShiroProcess.h"
#include "domestic/NaiseiLineCommand.h"
#include "domestic/NaiseiWorkCommand.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <new>

namespace {

// A draw below n that is 0 for n below 2.
int ConstructionDraw(int n) { return n < 2 ? 0 : RandomBelow(n); }

// Sort key for FormUnit: politics plus 20 for the construction skill, so 60 with the skill ranks
// level with 80 without it. The daimyou gets a flat 1000 whatever his politics.
int32_t ConstructionCrewKey(CBushouHandle g, int32_t)
{
    if (g->IsDaimyou())
        return 1000;
    return g->GetPolitics() + (g->HasConstructionSkill() ? 20 : 0);
}

// Accepts every cell, because PickFlood does its own filtering on the points the diamond search
// collects.
int ConstructionAnyCell(CMapCellHandle, int32_t) { return 1; }

// Goes through all domestic units and not just this castle's, so two castles do not pick the same
// cell. The list is collected anew on each call, which is why PickFlood asks this last.
bool IsConstructionTarget(const CMapPoint& p)
{
    CNaiseiUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const CMapPoint t = units.GetNext(pos)->GetTarget();
        if (t.Equals(p.x, p.y))
            return true;
    }
    return false;
}

// Compares where units stand now, while IsConstructionTarget compares where they are headed.
bool IsConstructionUnitAt(const CMapPoint& p)
{
    CNaiseiUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;)
        if (units.GetNext(pos)->GetPosition().Equals(p.x, p.y))
            return true;
    return false;
}

// A cell where this castle's owner may pave: the road is allowed there, its
// castle (if any) is his, and no domestic unit stands on it.
bool CanPaveRoadAt(CShiroHandle castle, const CMapPoint& p)
{
    if (!p.IsValid())
        return false;
    CMapCellHandle cell(p);
    if (!IsValidMapCell(cell) || !cell->CanBuildRoad(p))
        return false;
    CShiroHandle there = cell->GetCastle();
    if (IsValidShiro(there) && !there->GetOwner().IsEqual(castle->GetOwner()))
        return false;
    return !IsConstructionUnitAt(p);
}

}  // namespace

// A type of 0 allows all kinds of work and a crew cap of 0 or less means no cap. The castle's
// construction units are listed here and counted by their present order, so work already under way
// uses up the limits in Decide. With an invalid castle the lists stay empty and CanStart refuses.
CComConstructionStep::CComConstructionStep(CProcess* parent, CShiroHandle castle, int type, int crewCap)
    : CShiroAICommand(parent, castle), m_type(type), m_crewCap(crewCap), m_work(0), m_provinceFilled(false),
      m_floodStart(-1, -1), m_floodEnd(-1, -1), m_site(-1, -1), m_roadStart(-1, -1), m_roadEnd(-1, -1),
      m_cursor(0), m_subState(0)
{
    std::fill(m_counters, m_counters + kCounters, 0);
    if (!IsValidShiro(castle))
        return;
    castle->GetIdleGenerals(m_available);
    m_province = castle->GetCountry();
    CUnitList units;
    castle->GetUnits(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u) || !u->IsConstructionUnit())
            continue;
        m_units.push_back(ToNaiseiUnitHandle(u));
        ++m_counters[CounterOfOrder(u->GetOrderCode())];
    }
}

CComConstructionStep::~CComConstructionStep() = default;

// Maps an order to its slot in m_counters; an order without a slot of its own, such as a move,
// falls into kOther, which no row in Decide reads.
int CComConstructionStep::CounterOfOrder(int order)
{
    switch (order) {
    case ORDER_FLOOD_CONTROL: return kFlood;
    case ORDER_REPAIR: return kRepair;
    case ORDER_PAVE_ROAD: return kRoad;
    case ORDER_DEMOLISH: return kDemolish;
    case ORDER_BUILD_CASTLE: return kCastle;
    default: return kOther;
    }
}

// Needs at least one idle general; construction units already out do not start the step by
// themselves.
bool CComConstructionStep::CanStart() { return CShiroAICommand::CanStart() && !m_available.IsEmpty(); }

// Tells units that existed when the step began from one formed by FormUnit. ResetUnit disbands
// only the latter.
bool CComConstructionStep::IsListed(CNaiseiUnitHandle unit) const
{
    for (const CNaiseiUnitHandle& u : m_units)
        if (u.IsEqual(unit))
            return true;
    return false;
}

// State 1 decides, 2 issues the command, 3 fetches the next listed unit and 4 cleans up and
// returns to the parent. The first pass runs with an empty m_unit, which is what makes it the pass
// for a new unit.
void CComConstructionStep::Step()
{
    CShiroHandle castle = GetShiro();
    switch (m_subState) {
    case 0:
        m_subState = 1;
        m_cursor = 0;
        m_unit = CNaiseiUnitHandle();
        break;
    case 1:
        m_subState = Decide() ? 2 : 3;
        break;
    case 2: {
        // Counted before the command is tried and not taken back on failure. That ends the retry
        // loop: each failed check uses up one more turn of that work until its row in Decide is
        // closed.
        ++m_counters[CounterOfOrder(m_work)];
        CCommand* command = CreateWorkCommand();
        if (!command) {
            m_subState = 3;
            break;
        }
        if (command->Check()) {
            // The state is moved on before the switch, so that the step goes on with the next unit
            // when it runs again.
            m_subState = 3;
            SwitchTo(command, true);
            break;
        }
        delete command;
        // The unit is decided again; a listed one keeps its members, so
        // nobody ends up in two units.
        ResetUnit();
        m_subState = 1;
        break;
    }
    case 3:
        if (m_cursor < m_units.size()) {
            // The handle must be emptied before ResetUnit. Otherwise a unit that was just formed
            // and sent to work would count as a failed one and be disbanded.
            m_unit = CNaiseiUnitHandle();
            ResetUnit();
            m_unit = m_units[m_cursor++];
            m_subState = 1;
        } else {
            m_subState = 4;
        }
        break;
    default:
        // Only the unit handled last is still in m_unit here. If it stands on the castle's own
        // cell it is dissolved; its id is read for the map before the unit is disbanded.
        if (IsValidShiro(castle) && IsValidNaiseiUnit(m_unit)
            && m_unit->GetPosition().Equals(castle->GetPosition().x, castle->GetPosition().y)) {
            GetUiSink().RemoveMapUnit(m_unit->GetId());
            castle->DisbandNaiseiUnit(m_unit, 1);
        }
        m_unit = CNaiseiUnitHandle();
        m_subState = 5;
        SwitchTo(GetParent(), false);
        break;
    }
}

void CComConstructionStep::ResetUnit()
{
    CShiroHandle castle = GetShiro();
    if (IsValidNaiseiUnit(m_unit) && !IsListed(m_unit)) {
        // A unit formed here whose command failed: its crew goes home.
        if (IsValidShiro(castle)) {
            GetUiSink().RemoveMapUnit(m_unit->GetId());
            castle->DisbandNaiseiUnit(m_unit, 1);
        }
        m_unit = CNaiseiUnitHandle();
    }
    m_crew.RemoveAll();
    m_provinceCastles.RemoveAll();
    m_provinceFilled = false;
    // PickFlood refuses to choose while m_floodStart is valid, so a point left over from the
    // previous unit would block flood control for the next.
    m_floodStart = m_floodEnd = m_site = m_roadStart = m_roadEnd = CMapPoint(-1, -1);
}

// The caller must pass a valid unit. The counters are not lowered, so a recalled unit still fills
// the place of its old work for the rest of this step.
void CComConstructionStep::Recall(CNaiseiUnitHandle unit)
{
    // Home along the move order, with the castle as its target.
    unit->SetMembersOrder(ORDER_MOVE);
    unit->SetMembersCastleTarget(GetShiro());
}

// Called from Decide for a listed unit, to see whether its present work still makes sense. It may
// change the unit's order, and Decide reads the order afterwards for that reason.
void CComConstructionStep::CheckWork()
{
    CShiroHandle home = m_unit->GetShiro();
    if (!IsValidShiro(home))
        return;
    switch (m_unit->GetOrderCode()) {
    case ORDER_FLOOD_CONTROL:
        // At a development ratio of 30 or less, a flood unit more than 7 away from its castle is
        // called back; at exactly 7 it stays.
        if (home->GetDevelopmentRatio() <= 30 && m_unit->GetPosition().Distance(home->GetPosition()) > 7)
            Recall(m_unit);
        break;
    case ORDER_REPAIR: {
        const int m = home->GetMaxDefense();
        // The test for 0 guards the division. With defense 60 of 80 the share is 75, below 80, so
        // at a ratio of 50 or less the unit is recalled.
        if (m != 0 && home->GetDevelopmentRatio() <= 50 && home->GetDefense() * 100 / m < 80)
            Recall(m_unit);
        break;
    }
    case ORDER_PAVE_ROAD: {
        const CMapPoint end = m_unit->GetEndCell();
        if (!end.IsValid())
            break;
        CMapCellHandle cell(end);
        // A road that ends at a castle now held by another owner is given up.
        if (IsValidMapCell(cell) && cell->IsCastle()) {
            CShiroHandle there = cell->GetCastle();
            if (IsValidShiro(there) && !there->GetOwner().IsEqual(home->GetOwner()))
                Recall(m_unit);
        }
        break;
    }
    default:
        break;
    }
}

// True means m_work and the matching points are set and a command should follow; false sends Step
// on to the next unit. The early tests run from the strongest reason to stop to the weakest, and
// each applies to a new unit as well, which then is simply not formed.
bool CComConstructionStep::Decide()
{
    CShiroHandle castle = GetShiro();
    if (!IsValidShiro(castle))
        return false;
    const bool listed = IsValidNaiseiUnit(m_unit) && IsListed(m_unit);
    if (castle->TestProfileFlag(0)) {
        m_work = 0;
        if (listed)
            Recall(m_unit);
        return false;
    }
    if (castle->TestCorpsNearWide(0)) {
        if (listed) {
            CBushouList inCastle;
            // The castle wants one general more than it has watchtowers: with 2 watchtowers, fewer
            // than 3 generals inside call the unit home.
            if (castle->GetGenerals(inCastle) < castle->GetWatchtowers() + 1) {
                Recall(m_unit);
            } else {
                // Home when the work would outlast this month; a unit that
                // does no work at all never finishes.
                const int power = m_unit->GetWorkPower(0);
                const int left = m_unit->GetWorkProgress();
                // Rounds the remaining work up to whole months. With power 30, 30 left gives 29 /
                // 30 + 1 = 1 and the unit stays, while 31 left gives 2 and it is recalled. The
                // test for power comes first because it also guards the division.
                if (power <= 0 || std::max(left - 1, 0) / power + 1 > 1)
                    Recall(m_unit);
            }
        }
        return false;
    }
    if (listed && castle->GetGold() <= 100) {
        const int order = m_unit->GetOrderCode();
        if (order == ORDER_FLOOD_CONTROL || order == ORDER_REPAIR || order == ORDER_PAVE_ROAD)
            Recall(m_unit);
        return false;
    }
    if (listed) {
        // The pickers test the headcount of m_available, so the unit's own members are put there
        // before any picker runs.
        m_unit->GetMembers(m_available);
        CheckWork();
        const int order = m_unit->GetOrderCode();
        // A unit with other work carries on with it; only one that is moving or has no order may
        // be given a new job.
        if (order != ORDER_MOVE && order != ORDER_NONE)
            return false;
    }
    struct Row {
        int work, counter, most;
        bool (CComConstructionStep::*picker)();
    };
    static const Row kRows[] = {
        {ORDER_FLOOD_CONTROL, kFlood, 0, &CComConstructionStep::PickFlood},
        {ORDER_REPAIR, kRepair, 1, &CComConstructionStep::PickRepair},
        {ORDER_PAVE_ROAD, kRoad, 1, &CComConstructionStep::PickRoad},
        {ORDER_BUILD_CASTLE, kCastle, 0, &CComConstructionStep::PickCastleSite},
    };
    // Rows are tried in order of priority and the first picker to succeed wins. A row closes once
    // its counter exceeds its limit: one flood unit already out gives 1 > 0 and closes flood
    // control, while one repair unit gives 1 > 1, which is false, so a second is allowed.
    for (const Row& row : kRows) {
        if (m_counters[row.counter] > row.most || (m_type != 0 && m_type != row.work))
            continue;
        if ((this->*row.picker)()) {
            m_work = row.work;
            return true;
        }
    }
    m_work = 0;
    return false;
}

// Looks for the river cell near the castle whose embankment would protect the most fields, then
// lets ExtendFloodLine stretch it into a line. Needs two generals and more than 800 gold.
bool CComConstructionStep::PickFlood()
{
    CShiroHandle castle = GetShiro();
    if (m_available.GetCount() < 2 || castle->GetGold() <= 800)
        return false;
    const CMapPoint at = castle->GetPosition();
    CMapCellList cells;
    CMapPointList points(50);
    cells.CollectDiamond(ConstructionAnyCell, 0, at.x, at.y, castle->IsMainCastle() ? 5 : 3, &points);
    CMapPoint best(-1, -1);
    int bestCount = 0;
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint p = points.GetNext(pos);
        CMapCellHandle cell(p);
        if (!IsValidMapCell(cell) || !cell->IsRiver() || cell->IsEmbankment())
            continue;
        CShiroHandle there = cell->GetCastle();
        if (IsValidShiro(there) && !there->GetOwner().IsEqual(castle->GetOwner()))
            continue;
        // The fields the embankment would keep dry.
        CMapCellList around;
        CMapPointList aroundPoints(50);
        around.CollectDiamond(ConstructionAnyCell, 0, p.x, p.y, 3, &aroundPoints);
        int count = 0;
        for (POSITION a = aroundPoints.GetHeadPosition(); a;) {
            const CMapPoint q = aroundPoints.GetNext(a);
            CMapCellHandle c(q);
            if (!IsValidMapCell(c) || !c->HasFlag4() || !c->IsPlain() || c->IsCastle()
                || !c->GetCastle().IsEqual(castle))
                continue;
            const int kind = c->GetKensetsuKind();
            count += kind == 0 || kind == 255;
        }
        // The strict comparison keeps the first of several equal cells. A cell that is already
        // some unit's target is passed over without raising bestCount, so a lesser cell can still
        // win.
        if (count >= 1 && count > bestCount && !IsConstructionTarget(p)) {
            best = p;
            bestCount = count;
        }
    }
    if (!best.IsValid() || !CMapCellHandle(best)->CanControlFlood(best) || m_floodStart.IsValid())
        return false;
    m_floodStart = m_floodEnd = best;
    return ExtendFloodLine(best);
}

// Grows a line of river cells from the start in two directions and stores its ends. A start that
// cannot grow still succeeds, with both ends on the same cell.
bool CComConstructionStep::ExtendFloodLine(const CMapPoint& start)
{
    CShiroHandle castle = GetShiro();
    if (!start.IsValid() || !IsValidMapCell(CMapCellHandle(start)) || !CMapCellHandle(start)->IsRiver())
        return false;
    const int ratio = castle->GetDevelopmentRatio();
    const bool main = castle->IsMainCastle() != 0;
    // A main castle with ratio 45 gets most = 3 + 3 = 6 and reach = 5 + 1 = 6. Since growth goes
    // on while the size is at most 6, the line can hold 7 cells, the start included.
    const int most = (main ? 3 : 2) + (ratio > 20) + (ratio > 30) + (ratio > 40) + (ratio > 50);
    const int reach = (main ? 5 : 3) + (ratio > 30) + (ratio > 50);
    const CMapPoint home = castle->GetPosition();
    std::vector<CMapPoint> line{start};
    auto onLine = [&line](const CMapPoint& p) {
        return std::any_of(line.begin(), line.end(), [&p](const CMapPoint& q) { return q.Equals(p.x, p.y); });
    };
    // One end grows cell by cell along the river while the budget lasts;
    // answers the offset of its first step (0 when it took none).
    auto grow = [&](bool atTail, int offset) {
        int budget = castle->GetGold();
        int first = 0;
        bool grown = false;
        CMapPoint end = start;
        while (budget > 0 && static_cast<int>(line.size()) <= most) {
            CMapPoint winner(-1, -1);
            int winnerI = 0;
            int nearest = 0;
            for (int i = 0; i < 3; ++i) {
                CMapPoint next = end;
                next.StepInDirection((offset + i) % 4);
                if (!next.IsValid())
                    continue;
                CMapCellHandle cell(next);
                // Both ends share one line, so this check keeps an end from doubling back or
                // running into the other.
                if (!IsValidMapCell(cell) || onLine(next) || !cell->IsRiver())
                    continue;
                const int d = next.Distance(home);
                if (d > reach)
                    continue;
                // The cell nearest to the castle wins, and on a tie the direction tried first.
                if (!winner.IsValid() || d < nearest) {
                    winner = next;
                    winnerI = i;
                    nearest = d;
                }
            }
            if (!winner.IsValid())
                break;
            offset = winnerI;
            if (!grown) {
                first = winnerI;
                grown = true;
            }
            if (atTail)
                line.push_back(winner);
            else
                line.insert(line.begin(), winner);
            const int cost = GetKensetsuWorkCost(winner, 17);
            // The cell is already in the line when its cost is taken off, so the one that uses up
            // the budget is kept. Clamping at 0 ends the loop.
            budget = cost >= budget ? 0 : budget - cost;
            end = winner;
        }
        return first;
    };
    // The tail starts with directions 0, 1 and 2. The head then begins with the one opposite the
    // tail's first step: a first step in direction 1 makes it begin with 3.
    const int f = grow(true, 0);
    grow(false, (f + 2) % 4);
    m_floodStart = line.front();
    m_floodEnd = line.back();
    return true;
}

// Decides whether the castle's defense is low enough to be worth a unit, by a target that depends
// on its standing and its surroundings.
bool CComConstructionStep::PickRepair()
{
    CShiroHandle castle = GetShiro();
    const int d = castle->GetDefense();
    const int m = castle->GetMaxDefense();
    const int g = static_cast<int>(m_available.GetCount());
    const bool interior = castle->TestNoEnemyCastleNear(0) != 0;
    // With defense at 30 or more and an enemy castle near, three generals are needed; otherwise
    // one is enough.
    if (g < (d >= 30 && !interior ? 3 : 1) || castle->GetGold() <= 500)
        return false;
    const int ratio = castle->GetDevelopmentRatio();
    CDaimyouHandle owner = castle->GetOwner();
    const bool hq = IsValidDaimyou(owner) && owner->GetHeadquarters().IsEqual(castle) && castle->IsMainCastle();
    // With a maximum of 200, a headquarters aims for 180 at the advanced level and 140 below it.
    // Another castle with ratio 80 aims for 66 + 50 = 116.
    int target = hq ? m * (IsAdvancedLevel() ? 9 : 7) / 10 : (ratio > 70 ? m / 3 : m / 4) + 50;
    // Away from enemy castles and with no valid domestic unit at the castle, the target is ignored
    // and any missing defense is reason enough.
    if (interior && !IsValidNaiseiUnit(castle->GetNaiseiUnit()))
        return d < m;
    if (!interior && ratio <= 20 && m != 0 && d * 100 / m < 80)
        return false;
    // At least 50, but never beyond what the castle can hold.
    target = std::min(std::max(target, 50), m);
    return d < target;
}

// Fetched on first use and kept until ResetUnit. The flag is set even for an invalid province,
// which then yields an empty list.
const CShiroList& CComConstructionStep::ProvinceCastles()
{
    if (!m_provinceFilled) {
        m_provinceFilled = true;
        if (IsValidCountry(m_province))
            m_province->GetCastles(m_provinceCastles, CDaimyouHandle());
    }
    return m_provinceCastles;
}

// Each month looks at one castle of the province: month 6 gives k = 2 and so entry 3 of the list.
// A road flag for each k remembers that nothing was left to pave.
bool CComConstructionStep::PickRoad()
{
    CShiroHandle castle = GetShiro();
    if (m_available.GetCount() < 4 || castle->GetGold() <= 1500 || castle->IsBranchCastle()
        || castle->GetDevelopmentRatio() < 35)
        return false;
    const int k = CGameStateHandle(0)->GetMonth() % 4;
    // One draw in twelve clears the flag, so a finished road is looked at again from time to time.
    if (RandomBelow(12) == 0)
        castle->ClearRoadDone(k);
    const CShiroList& castles = ProvinceCastles();
    if (castles.IsEmpty() || castle->IsRoadDone(k))
        return false;
    CShiroHandle to = castles.GetValidAt(k + 1);
    if (!IsValidShiro(to) || to.IsEqual(castle) || !to->GetOwner().IsEqual(castle->GetOwner()))
        return false;
    const CMapPoint from = castle->GetPosition();
    if (from.Distance(to->GetPosition()) <= 10)
        return false;
    CMapPointList route(50);
    CRouteFinder finder;
    finder.FindReach(route, from, to->GetPosition());
    int pavable = 0;
    for (POSITION pos = route.GetHeadPosition(); pos;)
        pavable += CanPaveRoadAt(castle, route.GetNext(pos));
    // Marking the road as done spares the route search on later visits, until the flag is cleared
    // again.
    if (pavable == 0) {
        castle->SetRoadDone(k);
        return false;
    }
    m_roadStart = from;
    m_roadEnd = to->GetPosition();
    return true;
}

// The costliest work has the strictest terms: eight generals, more than 8000 gold, a ratio of 50
// and fewer than four castles in the province. Away from enemy castles it is also dropped half the
// time.
bool CComConstructionStep::PickCastleSite()
{
    CShiroHandle castle = GetShiro();
    if (!IsValidCountry(m_province) || m_available.GetCount() < 8 || castle->GetGold() <= 8000
        || castle->GetDevelopmentRatio() < 50)
        return false;
    if (castle->TestNoEnemyCastleNear(0) && PercentChance(50))
        return false;
    if (ProvinceCastles().GetCount() >= 4)
        return false;
    m_site = m_province->FindCastleSite();
    return m_site.IsValid();
}

// Draws a crew size from g available generals. With g = 8, flood control gets 1 to 3, a road 3 or
// 4 and a new castle 7. Small counts make the draw 0, and FormUnit limits the result to g.
int CComConstructionStep::CrewSize(int work, int g) const
{
    CShiroHandle castle = GetShiro();
    switch (work) {
    case ORDER_FLOOD_CONTROL: return ConstructionDraw((g - 2) / 2) + 1;
    case ORDER_BUILD_CASTLE: return ConstructionDraw((g - 8) / 2) + 7;
    case ORDER_PAVE_ROAD: return ConstructionDraw((g - 4) / 2) + 3;
    case ORDER_REPAIR: {
        CDaimyouHandle owner = castle->GetOwner();
        // A size of 0 makes FormUnit give up, so away from the headquarters a repair is not given
        // a newly formed crew.
        if (!IsValidDaimyou(owner) || !owner->GetHeadquarters().IsEqual(castle) || !castle->IsMainCastle())
            return 0;
        // With g = 9 this gives 2 to 4 at the advanced level and 4 or 5 below it.
        return IsAdvancedLevel() ? ConstructionDraw((g - 3) / 2) + 2 : g / 3 + ConstructionDraw(2) + 1;
    }
    default: return 0;
    }
}

// Builds a new unit from m_available for m_work and leaves it in m_unit. False means nobody could
// go or no unit could be created.
bool CComConstructionStep::FormUnit()
{
    CShiroHandle castle = GetShiro();
    CBushouList sorted;
    sorted.Copy(m_available);
    sorted.Sort(ConstructionCrewKey, 0, 1);
    const int g = static_cast<int>(sorted.GetCount());
    int n = CrewSize(m_work, g);
    if (m_crewCap > 0 && m_crewCap < n)
        n = m_crewCap;
    // Never more than ten, and never more than there are.
    n = std::min(std::max(n, 0), std::min(10, g));
    m_crew.RemoveAll();
    // A general who fails the test below does not count, so the walk goes on down the list until n
    // are found or it ends.
    for (POSITION pos = sorted.GetHeadPosition(); pos && static_cast<int>(m_crew.GetCount()) < n;) {
        CBushouHandle b = sorted.GetNext(pos);
        // Only who is still at home and free goes.
        if (IsValidBushou(b) && castle->HasGeneral(b) && !b->HasActed() && !IsValidUnit(b->GetUnit()))
            m_crew.AddTail(b);
    }
    CWorld* world = GetCurrentWorld();
    if (m_crew.IsEmpty() || !world)
        return false;
    CNaiseiUnitHandle unit = world->CreateNaiseiUnit();
    // Only an empty handle stops here; full validity is tested at the end, once the unit has its
    // members.
    if (!IsValidNaiseiUnit(unit) && unit.IsEqual(CNaiseiUnitHandle()))
        return false;
    CUnitSetup setup(m_crew, castle->GetPosition(), 0);
    unit->SetMembers(setup);
    unit->MakeConstructionUnit();
    GetUiSink().RefreshMapUnit(unit->GetId());
    m_unit = unit;
    return IsValidNaiseiUnit(m_unit);
}

// Sets the order and target on the unit first and then creates the command for it. A listed unit
// is used as it is, and a new one is formed only when m_unit is not valid. Null makes Step go on
// to the next unit; otherwise Step deletes the command if its check fails.
CCommand* CComConstructionStep::CreateWorkCommand()
{
    CShiroHandle castle = GetShiro();
    if (m_work != 0 && !IsValidNaiseiUnit(m_unit))
        FormUnit();
    if (!IsValidNaiseiUnit(m_unit))
        return nullptr;
    CNaiseiUnitHandle unit = m_unit;
    switch (m_work) {
    case ORDER_FLOOD_CONTROL: {
        unit->SetMembersOrder(ORDER_FLOOD_CONTROL);
        unit->SetMembersCellTarget(m_floodStart.x, m_floodStart.y);
        unit->SetPlanStartCell(m_floodStart.x, m_floodStart.y);
        unit->SetPlanEndCell(m_floodEnd.x, m_floodEnd.y);
        auto* flood = new (std::nothrow) CNaiseiFloodCommand(this, unit);
        if (flood)
            flood->SetTarget(m_floodStart.x, m_floodStart.y);
        return flood;
    }
    case ORDER_BUILD_CASTLE:
        unit->SetMembersOrder(ORDER_BUILD_CASTLE);
        unit->SetMembersCellTarget(m_site.x, m_site.y);
        return new (std::nothrow) CNaiseiCastleBuildCommand(this, unit);
    case ORDER_REPAIR: {
        // The repair reads its castle from the target: the castle itself.
        unit->SetMembersOrder(ORDER_REPAIR);
        unit->SetMembersCastleTarget(castle);
        auto* repair = new (std::nothrow) CNaiseiRepairCommand(this, unit);
        if (repair)
            repair->SetTarget(castle->GetPosition());
        return repair;
    }
    case ORDER_PAVE_ROAD:
        unit->SetMembersOrder(ORDER_PAVE_ROAD);
        unit->SetMembersCellTarget(m_roadStart.x, m_roadStart.y);
        unit->SetStartCell(m_roadStart.x, m_roadStart.y);
        unit->SetEndCell(m_roadEnd.x, m_roadEnd.y);
        return new (std::nothrow) CNaiseiRoadCommand(this, unit);
    default:
        return nullptr;
    }
}

// Registers the step with type 0 and crew cap -1, so all four kinds of work are open and crews
// have no extra limit.
void RegisterComConstructionStep()
{
    RegisterComCastleStep(ComCastleStep::Construction, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComConstructionStep(parent, castle, 0, -1);
    });
}
