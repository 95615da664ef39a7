/*
 * Works along a line of map cells, either building embankments on a river or paving a road. Each
 * command asks the route finder for the cells between two ends held by the unit, keeps them as
 * candidates, and notes how far the ends can be drawn in past cells that need no work. The
 * overrides give the base unit command its cell tests, sort order, work amounts and costs, and
 * change the cell under the unit when its work is done. OnExecuted stores the shortened ends in
 * the unit, so a later command starts from the shorter line.
 */
#include "domestic/NaiseiLineCommand.h"

#include "commands/OrderCodes.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <climits>
#include <new>
#include <vector>

namespace {

// The work amount, the change to the map and the merit are looked up by this same kind, so the
// three stay in step.
const int kEmbankmentKind = 17;

// Guards the cell handles below: callers test a position here before they reach through its
// CMapCellHandle. The point is checked first, so no handle is made from one off the map.
bool IsLineMapCell(int x, int y)
{
    const CMapPoint p(x, y);
    return p.IsValid() && IsValidMapCell(CMapCellHandle(p)) != 0;
}

// Own or unclaimed land.
bool IsLineLandOf(CNaiseiUnitHandle unit, CMapCellHandle cell)
{
    CShiroHandle c = cell->GetCastle();
    // With an invalid unit only unclaimed land passes, since there is no owner to compare.
    return !IsValidShiro(c) || (IsValidNaiseiUnit(unit) && c->GetOwner().IsEqual(unit->GetDaimyou()));
}

// Nearest to the unit first; equal distances keep their order.
void SortLineByDistance(CNaiseiUnitHandle unit, CMapPointList& cells)
{
    if (cells.GetCount() < 2 || !IsValidNaiseiUnit(unit))
        return;
    const CMapPoint here = unit->GetPosition();
    std::vector<CMapPoint> points;
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        points.push_back(cells.GetNext(pos));
    // Insertion sort on a copy of the list. The strict comparison is what keeps ties in place:
    // distances 3, 1, 3, 2 become 1, 2, 3, 3 with the two 3s in their old order.
    for (size_t i = 1; i < points.size(); ++i)
        for (size_t j = i; j > 0 && here.Distance(points[j]) < here.Distance(points[j - 1]); --j)
            std::swap(points[j], points[j - 1]);
    cells.RemoveAll();
    for (const CMapPoint& p : points)
        cells.AddTail(p);
}

// The ends of the line with the finished cells cut off.
template <class Workable>
void TrimLine(const CMapPointList& line, const CMapPoint& start, const CMapPoint& end, Workable workable,
              CMapPoint& trimmedStart, CMapPoint& trimmedEnd)
{
    // An empty line leaves both results as they were, so callers must test them with IsValid
    // before use.
    if (line.GetCount() == 0)
        return;
    trimmedStart = start;
    // The new start is the last unworkable cell before the first workable one, not the workable
    // cell itself. For a line A B C D E where A, B and E need no work, the start becomes B and the
    // end E; if A were workable, the start would stay as given.
    for (POSITION pos = line.GetHeadPosition(); pos;) {
        const CMapPoint p = line.GetNext(pos);
        if (workable(p))
            break;
        trimmedStart = p;
    }
    trimmedEnd = end;
    // The same walk from the tail. When no cell is workable both walks cover the whole line,
    // leaving the start on its last cell and the end on its first.
    for (POSITION pos = line.GetTailPosition(); pos;) {
        const CMapPoint p = line.GetPrev(pos);
        if (workable(p))
            break;
        trimmedEnd = p;
    }
}

// Merit shared among the members, at least 1 each (none without members).
void RewardLineMembers(CNaiseiUnitHandle unit, int merit, int experienceBase, int experienceSpread)
{
    CBushouList members;
    unit->GetMembers(members);
    const int n = static_cast<int>(members.GetCount());
    if (n == 0)
        return;
    // Whole division drops the remainder: 20 merit among 3 members gives 6 each, and 4 among 5
    // would give 0, so it is raised to 1. Invalid members still count in the divisor.
    const int share = merit / n > 0 ? merit / n : 1;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        g->AddMerit(share);
        if (experienceSpread > 0)
            g->AddConstructionExperience(experienceBase + RandomBelow(experienceSpread));
    }
}

void ReportLineDone(CNaiseiUnitHandle unit, uint32_t message)
{
    // Only the player's own units report, and not those whose castle is delegated.
    if (!IsValidNaiseiUnit(unit) || !unit->IsPlayerUnit() || unit->IsCastleDelegated())
        return;
    CBushouHandle commander = unit->GetCommander();
    CDaimyouHandle d = IsValidBushou(commander) ? commander->GetDaimyou() : CDaimyouHandle();
    CBushouHandle head = IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle();
    ShowBushouFaceMessage(commander, GetMessageText(message, 2, commander, head), 15);
}

}  // namespace

bool IsFloodCellWorkable(CNaiseiUnitHandle unit, int x, int y)
{
    if (!IsLineMapCell(x, y))
        return false;
    const CMapPoint p(x, y);
    CMapCellHandle cell(p);
    if (!cell->CanControlFlood(p) || !IsLineLandOf(unit, cell) || cell->IsEmbankment())
        return false;
    // Occupied cells are refused only while the unit stands on a castle cell. Once it is out on
    // the map, a cell with a unit on it still counts as workable.
    if (IsValidNaiseiUnit(unit)) {
        const CMapPoint here = unit->GetPosition();
        CNaiseiUnitList works;
        if (IsLineMapCell(here.x, here.y) && CMapCellHandle(here)->IsCastle() && CollectNaiseiUnitsAt(p, works) > 0)
            return false;
    }
    return true;
}

bool IsRoadCellWorkable(CNaiseiUnitHandle unit, int x, int y)
{
    if (!IsLineMapCell(x, y))
        return false;
    const CMapPoint p(x, y);
    CMapCellHandle cell(p);
    // The road kind reads 0 on a road or bridge, 255 on a cell without one.
    return cell->CanBuildRoad(p) && IsLineLandOf(unit, cell) && cell->GetRoadKind() != 0;
}

// ---- flood control

CNaiseiFloodCommand::CNaiseiFloodCommand(CProcess* parent, CNaiseiUnitHandle unit)
    : CNaiseiUnitCommand(parent, 0, CShiroHandle(), unit)
{
}

CNaiseiFloodCommand::~CNaiseiFloodCommand() = default;

bool CNaiseiFloodCommand::CheckSubject()
{
    // The target has to be a river cell on the map.
    const CMapPoint t = GetTarget();
    return IsLineMapCell(t.x, t.y) && CMapCellHandle(t)->IsRiver();
}

bool CNaiseiFloodCommand::PrepareWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return false;
    // An end that is not a map cell skips the river test and goes to the route search as it is;
    // the start must be valid.
    const CMapPoint start = unit->GetPlanStartCell(), end = unit->GetPlanEndCell();
    if (IsLineMapCell(end.x, end.y) && !CMapCellHandle(end)->IsRiver())
        return false;
    if (IsLineMapCell(start.x, start.y) && !CMapCellHandle(start)->IsRiver())
        return false;
    if (!start.IsValid())
        return false;
    CollectCandidates();
    return true;
}

void CNaiseiFloodCommand::CollectCandidates()
{
    CNaiseiUnitHandle unit = GetUnit();
    CMapPointList& line = Candidates();
    // Cleared before the unit is checked, so an invalid unit leaves no stale candidates behind.
    line.RemoveAll();
    if (!IsValidNaiseiUnit(unit))
        return;
    const CMapPoint start = unit->GetPlanStartCell(), end = unit->GetPlanEndCell();
    CRouteFinder finder;
    finder.FindRiverRoute(line, start, end);
    // The trim uses the stricter IsFloodCellWorkable, which also refuses embanked cells. It only
    // sets the two ends; the candidate list keeps the whole route.
    TrimLine(line, start, end, [&](const CMapPoint& p) { return IsFloodCellWorkable(unit, p.x, p.y); },
             m_trimmedStart, m_trimmedEnd);
}

int CNaiseiFloodCommand::GetPlanWork()
{
    // Sums over the candidates as they stand, so CollectCandidates has to run first. INT_MAX
    // entries are left out, as adding one would overflow the sum.
    int sum = 0;
    CMapPointList& line = Candidates();
    for (POSITION pos = line.GetHeadPosition(); pos;) {
        const CMapPoint p = line.GetNext(pos);
        const int w = GetKensetsuWorkAmount(p, kEmbankmentKind);
        if (w != INT_MAX)
            sum += w;
    }
    return sum;
}

bool CNaiseiFloodCommand::IsCellWorkable(int x, int y)
{
    if (!IsLineMapCell(x, y))
        return false;
    const CMapPoint p(x, y);
    CMapCellHandle cell(p);
    // Embanked cells pass here, unlike in IsFloodCellWorkable; IsCellAllowed is the test that
    // turns them away.
    return cell->CanControlFlood(p) && IsLineLandOf(GetUnit(), cell);
}

bool CNaiseiFloodCommand::IsCellAllowed(int x, int y, int)
{
    return IsLineMapCell(x, y) && !CMapCellHandle(CMapPoint(x, y))->IsEmbankment();
}

void CNaiseiFloodCommand::SortCandidates(CMapPointList& cells) { SortLineByDistance(GetUnit(), cells); }

int CNaiseiFloodCommand::StartCellWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    unit->SetMembersOrder(ORDER_FLOOD_CONTROL);
    const int w = GetKensetsuWorkAmount(unit->GetPosition(), kEmbankmentKind);
    // INT_MAX becomes 0 here, matching GetPlanWork, which leaves such cells out of its sum.
    return w == INT_MAX ? 0 : w;
}

void CNaiseiFloodCommand::GetWorkCost(int& bonusKind, int& cellCost)
{
    bonusKind = 3;
    cellCost = 200;
}

void CNaiseiFloodCommand::OnCellDone()
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint p = unit->GetPosition();
    if (!IsLineMapCell(p.x, p.y))
        return;
    // Works on the cell the unit stands on. The merit is asked for after the work has been applied
    // to the map.
    CMapCellHandle(p)->ApplyWork(p, kEmbankmentKind);
    GetUiSink().RefreshMapCell(p.x, p.y);
    RewardLineMembers(unit, GetKensetsuWorkMerit(p, kEmbankmentKind), 3, 4);
}

void CNaiseiFloodCommand::OnNoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (IsValidNaiseiUnit(unit))
        unit->SetMembersOrder(ORDER_NONE);
    // The members' order is already cleared when OnExecuted looks at the unit's order code. The
    // unit may have changed by the time of the report, which checks it again.
    OnExecuted();
    ReportLineDone(unit, 3073);
}

void CNaiseiFloodCommand::OnExecuted()
{
    CNaiseiUnitHandle unit = GetUnit();
    // The ends are stored only while the unit still carries the flood order, so a unit with
    // another order keeps its plan cells. They date from the last CollectCandidates.
    if (IsValidNaiseiUnit(unit) && unit->GetOrderCode() == ORDER_FLOOD_CONTROL) {
        if (m_trimmedStart.IsValid())
            unit->SetPlanStartCell(m_trimmedStart.x, m_trimmedStart.y);
        if (m_trimmedEnd.IsValid())
            unit->SetPlanEndCell(m_trimmedEnd.x, m_trimmedEnd.y);
    }
    CNaiseiUnitCommand::OnExecuted();
}

// ---- road paving

CNaiseiRoadCommand::CNaiseiRoadCommand(CProcess* parent, CNaiseiUnitHandle unit)
    : CNaiseiUnitCommand(parent, 0, CShiroHandle(), unit),
      m_start(IsValidNaiseiUnit(unit) ? unit->GetStartCell() : CMapPoint(-1, -1)),
      m_end(IsValidNaiseiUnit(unit) ? unit->GetEndCell() : CMapPoint(-1, -1))
{
}

CNaiseiRoadCommand::~CNaiseiRoadCommand() = default;

bool CNaiseiRoadCommand::PrepareWork()
{
    // The ends were copied from the unit at construction, with (-1, -1) for an invalid unit, so
    // later changes to the unit's cells do not reach this command.
    if (!m_start.IsValid() || !m_end.IsValid())
        return false;
    CollectCandidates();
    return true;
}

void CNaiseiRoadCommand::CollectCandidates()
{
    CMapPointList& line = Candidates();
    line.RemoveAll();
    CMapPointList route(50);
    CRouteFinder finder;
    finder.FindReach(route, m_start, m_end);
    for (POSITION pos = route.GetHeadPosition(); pos;) {
        const CMapPoint p = route.GetNext(pos);
        if (!IsLineMapCell(p.x, p.y))
            continue;
        CMapCellHandle cell(p);
        // Dropped cells leave gaps in the line. A route that begins on a castle loses that cell,
        // yet the castle can remain the stored start, because TrimLine begins from m_start and not
        // from the head of the list.
        if (cell->IsWater() || cell->IsImpassable() || cell->IsCastle())
            continue;
        line.AddTail(p);
    }
    CNaiseiUnitHandle unit = GetUnit();
    TrimLine(line, m_start, m_end, [&](const CMapPoint& p) { return IsRoadCellWorkable(unit, p.x, p.y); },
             m_trimmedStart, m_trimmedEnd);
}

int CNaiseiRoadCommand::GetPlanWork()
{
    int sum = 0;
    CMapPointList& line = Candidates();
    for (POSITION pos = line.GetHeadPosition(); pos;) {
        const CMapPoint p = line.GetNext(pos);
        const int w = GetRoadWorkAmount(p);
        if (w != INT_MAX)
            sum += w;
    }
    return sum;
}

bool CNaiseiRoadCommand::IsCellWorkable(int x, int y)
{
    if (!IsLineMapCell(x, y))
        return false;
    const CMapPoint p(x, y);
    CMapCellHandle cell(p);
    // Does not look for an existing road; IsCellAllowed refuses cells whose road kind is 0.
    return cell->CanBuildRoad(p) && IsLineLandOf(GetUnit(), cell);
}

bool CNaiseiRoadCommand::IsCellAllowed(int x, int y, int)
{
    return IsLineMapCell(x, y) && CMapCellHandle(CMapPoint(x, y))->GetRoadKind() != 0;
}

void CNaiseiRoadCommand::SortCandidates(CMapPointList& cells) { SortLineByDistance(GetUnit(), cells); }

int CNaiseiRoadCommand::StartCellWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    unit->SetMembersOrder(ORDER_PAVE_ROAD);
    const int w = GetRoadWorkAmount(unit->GetPosition());
    return w == INT_MAX ? 0 : w;
}

void CNaiseiRoadCommand::GetWorkCost(int& bonusKind, int& cellCost)
{
    bonusKind = 3;
    // Half the cell cost of flood control.
    cellCost = 100;
}

void CNaiseiRoadCommand::OnCellDone()
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint p = unit->GetPosition();
    if (!IsLineMapCell(p.x, p.y))
        return;
    CMapCellHandle cell(p);
    cell->BuildRoad(p);
    CMapCellList around;
    CMapPointList points(10);
    AddMapCellNeighbours(p, around, &points);
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint q = points.GetNext(pos);
        GetUiSink().RefreshMapCell(q.x, q.y);
    }
    GetUiSink().RefreshMapCell(p.x, p.y);
    // The first match decides, so a cell that is both embankment and river earns 12, not 20. The
    // terrain is read after the road has been built.
    if (cell->IsPlain() || cell->IsHills())
        RewardLineMembers(unit, 4, 2, 2);
    else if (cell->IsEmbankment())
        RewardLineMembers(unit, 12, 3, 4);
    else if (cell->IsRiver())
        RewardLineMembers(unit, 20, 4, 4);
    else
        RewardLineMembers(unit, 0, 0, 0);  // still the least share, and no experience
}

void CNaiseiRoadCommand::OnNoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (IsValidNaiseiUnit(unit))
        unit->SetMembersOrder(ORDER_NONE);
    OnExecuted();
    ReportLineDone(unit, 3072);
}

void CNaiseiRoadCommand::OnExecuted()
{
    CNaiseiUnitHandle unit = GetUnit();
    // Same rule as for flood control, but the road keeps its line in the unit's start and end
    // cells, not in the plan cells.
    if (IsValidNaiseiUnit(unit) && unit->GetOrderCode() == ORDER_PAVE_ROAD) {
        if (m_trimmedStart.IsValid())
            unit->SetStartCell(m_trimmedStart.x, m_trimmedStart.y);
        if (m_trimmedEnd.IsValid())
            unit->SetEndCell(m_trimmedEnd.x, m_trimmedEnd.y);
    }
    CNaiseiUnitCommand::OnExecuted();
}

// ---- the order phases

namespace {

CCommand* BuildNaiseiLineCommand(const COrderRequest& r)
{
    // Busy or invalid units get no command. Any code other than flood control yields a road
    // command, so this builder suits only the two codes registered below.
    if (!IsValidNaiseiUnit(r.naisei) || !r.naisei->IsIdleNaiseiUnit())
        return nullptr;
    if (r.code == ORDER_FLOOD_CONTROL) {
        auto* flood = new (std::nothrow) CNaiseiFloodCommand(r.phase, r.naisei);
        return flood;
    }
    return new (std::nothrow) CNaiseiRoadCommand(r.phase, r.naisei);
}

}  // namespace

void RegisterNaiseiLineOrders()
{
    // Both codes are registered for the phase before the turn and the one after it, four entries
    // sharing one builder.
    for (int factory : {ORDER_FACTORY_POST_TURN_UNIT, ORDER_FACTORY_PRE_TURN_UNIT}) {
        RegisterOrderBuilder(factory, ORDER_FLOOD_CONTROL, ORDER_FLOOD_CONTROL, BuildNaiseiLineCommand);
        RegisterOrderBuilder(factory, ORDER_PAVE_ROAD, ORDER_PAVE_ROAD, BuildNaiseiLineCommand);
    }
}
