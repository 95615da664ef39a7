/*
 * Runs the field orders of a construction unit: moving, repairing a castle, building a branch
 * castle and demolishing. The base command takes the target from the unit, walks towards it,
 * records the arrival when the walk's end is notified, then does the work and hands control back
 * to its parent process. Each kind of work replaces the check, the readiness test or the work step
 * where its rules differ. Progress lives in the unit's order counter and members' orders rather
 * than in the command, so a castle can be built over several commands. Work that dissolves the
 * unit must drop the handle afterwards. The order builders at the end connect order codes to these
 * commands.
 */
#include "domestic/NaiseiWorkCommand.h"

#include "commands/OrderCodes.h"
#include "dialogs/CastleNaming.h"
#include "domestic/NaiseiLineCommand.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// The notification code OnNotify accepts as the end of a walk begun by WalkTo; it ignores other
// codes.
const int32_t kWorkWalkEnded = 0x8005;

// The point is tested before a cell handle is made from it. Code below relies on this test before
// it dereferences a cell, because a unit without a target gives the point (-1, -1).
bool IsWorkMapCell(const CMapPoint& p) { return p.IsValid() && IsValidMapCell(CMapCellHandle(p)) != 0; }

// Gives false for a point off the map, so callers may pass an unset target.
bool IsCastleCell(const CMapPoint& p) { return IsWorkMapCell(p) && CMapCellHandle(p)->IsCastle(); }

// A neighbour a unit can stand on: passable land.
bool IsStandableNeighbour(const CMapPoint& p)
{
    if (!IsWorkMapCell(p))
        return false;
    CMapCellHandle c(p);
    return !c->IsImpassable() && !c->IsWater() && !c->IsLake();
}

}  // namespace

// ---- the base

CNaiseiWorkCommand::CNaiseiWorkCommand(CProcess* parent, CNaiseiUnitHandle unit) : CCommand(parent, 0)
{
    // The checks copy refusal texts here with strncpy limited to 511 bytes, which adds no
    // terminator to a text that fills the limit. The end of such a text must come from the zeros
    // set here.
    std::memset(m_refusal, 0, sizeof m_refusal);
    SetUnit(unit);
}

CNaiseiWorkCommand::~CNaiseiWorkCommand() = default;

// The target is copied once, so a later change to the unit's own target does not reach this
// command. A missing unit or target becomes (-1, -1), which the map-cell tests reject.
void CNaiseiWorkCommand::SetUnit(CNaiseiUnitHandle unit)
{
    m_unit = unit;
    m_target = IsValidNaiseiUnit(unit) && unit->HasTarget() ? unit->GetTarget() : CMapPoint(-1, -1);
    m_moving = false;
}

// For use once the unit has been disbanded or can no longer be found, so that the validity tests
// stop later steps from touching it. The target is kept.
void CNaiseiWorkCommand::ClearUnit() { m_unit = CNaiseiUnitHandle(); }

bool CNaiseiWorkCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    if (!IsValidNaiseiUnit(m_unit)) {
        SetFailureText("內政單位未設定。");
        return false;
    }
    // A unit that has already acted is refused a further order.
    if (m_unit->HasActed()) {
        SetFailureText("指令執行完畢。");
        return false;
    }
    return true;
}

// Moves the unit along a found route, in one of two ways. If the UI accepts the animation,
// m_moving stays true and OnNotify writes the final position; if not, the position is set here at
// once. A unit already on the destination does not move.
void CNaiseiWorkCommand::WalkTo(const CMapPoint& destination)
{
    m_moving = false;
    if (!IsValidNaiseiUnit(m_unit))
        return;
    const CMapPoint here = m_unit->GetPosition();
    if (destination.Equals(here.x, here.y))
        return;
    CRouteFinder finder;
    CMapPointList path(50);
    finder.FindPathOfNaiseiUnit(path, m_unit, destination);
    // Through a castle, but never stopping on one short of the destination.
    while (!path.IsEmpty() && !(path.GetTail() == destination) && IsCastleCell(path.GetTail()))
        path.RemoveTail();
    // Nothing is left when no route was found or when the trimming removed it all; the unit then
    // stays put and m_moving remains false.
    if (path.GetCount() < 1)
        return;
    // Stored before the animation starts because OnNotify reads it to place the unit. It can
    // differ from the destination when the route stops short.
    m_pathEnd = path.GetTail();
    m_moving = GetUiSink().AnimateMapUnit(m_unit->GetId(), path);
    if (!m_moving)
        m_unit->SetMapPosition(m_pathEnd.x, m_pathEnd.y);
}

// A castle cell is not entered: the walk goes to a neighbouring cell chosen by FindApproachPoint.
// The move command overrides this, since it may enter a castle.
void CNaiseiWorkCommand::OnBegin()
{
    CMapPoint destination = m_target;
    if (IsCastleCell(m_target))
        destination = FindApproachPoint(m_target);
    // Without a usable target there is no walk, but a unit standing on a castle is put on a
    // neighbouring cell. Anywhere else FindApproachPoint returns the same point, so the position
    // does not change.
    if (!destination.IsValid()) {
        m_moving = false;
        if (IsValidNaiseiUnit(m_unit)) {
            const CMapPoint p = FindApproachPoint(m_unit->GetPosition());
            if (p.IsValid())
                m_unit->SetMapPosition(p.x, p.y);
        }
        return;
    }
    WalkTo(destination);
}

void CNaiseiWorkCommand::OnNotify(int32_t code, int32_t, int32_t)
{
    if (code != kWorkWalkEnded || !m_pathEnd.IsValid())
        return;
    // The unit can have disappeared during the walk; m_moving is cleared below in either case.
    if (IsValidNaiseiUnit(m_unit)) {
        m_unit->SetMapPosition(m_pathEnd.x, m_pathEnd.y);
        GetUiSink().RefreshMapUnit(m_unit->GetId());
    }
    m_moving = false;
}

// Demands the exact target cell. OnBegin stops beside a castle, so commands that work on castles
// replace this with a distance test.
bool CNaiseiWorkCommand::IsReady()
{
    return IsValidNaiseiUnit(m_unit) && m_unit->GetPosition().Equals(m_target.x, m_target.y);
}

// A unit that has not reached its target has still used up its action. Its order is left alone
// here.
void CNaiseiWorkCommand::OnNotReady()
{
    if (!IsValidNaiseiUnit(m_unit))
        return;
    m_unit->MarkMembersActed();
    GetUiSink().RefreshMapUnit(m_unit->GetId());
}

void CNaiseiWorkCommand::Execute()
{
    if (IsValidNaiseiUnit(m_unit)) {
        GetUiSink().RefreshMapUnit(m_unit->GetId());
        DoWork();
    }
    // Control returns to the parent even when the unit is gone and no work was done.
    SwitchTo(GetParent(), false);
}

// A unit the player leads himself just loses its order. One of another clan, or under a delegated
// castle, is ordered to move to its home castle's cell; if that castle is no longer valid, its
// order stays as it is.
int CNaiseiWorkCommand::Cancel()
{
    if (!IsValidNaiseiUnit(m_unit))
        return CCommand::Cancel();
    if (m_unit->IsPlayerUnit() && !m_unit->IsCastleDelegated()) {
        m_unit->SetMembersOrder(ORDER_NONE);
    } else {
        CShiroHandle home = m_unit->GetShiro();
        if (IsValidShiro(home)) {
            const CMapPoint p = home->GetPosition();
            m_unit->SetMembersOrder(ORDER_MOVE);
            m_unit->SetMembersCellTarget(p.x, p.y);
        }
    }
    return 1;
}

// The list holds general unit handles, so the construction unit is converted before comparing.
// Without the comparison the unit would find itself on its own cell and block its own work.
bool CNaiseiWorkCommand::IsOtherUnitAt(int x, int y) const
{
    CUnitList units;
    CollectUnitsAt(CMapPoint(x, y), units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!u.IsEqual(ToUnitHandle(m_unit)))
            return true;
    }
    return false;
}

// Finds the cell from which to work on a castle. The result equals the given point when that is no
// castle or when no neighbour is usable, and the repair and demolition checks use this equality to
// detect a castle that cannot be approached.
CMapPoint CNaiseiWorkCommand::FindApproachPoint(const CMapPoint& point) const
{
    if (!IsCastleCell(point))
        return point;
    CMapCellList cells;
    CMapPointList points(10);
    AddMapCellNeighbours(point, cells, &points);
    CMapPoint candidate(-1, -1);
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint p = points.GetNext(pos);
        if (!IsStandableNeighbour(p))
            continue;
        CNaiseiUnitList works;
        CollectNaiseiUnitsAt(p, works);
        bool own = false;
        for (POSITION w = works.GetHeadPosition(); w;)
            if (works.GetNext(w).IsEqual(m_unit))
                own = true;
        // The neighbour holding this unit wins even over a free one found earlier; otherwise the
        // first free one is kept. With a free cell first and the unit's cell second, the second is
        // returned, so a unit already in place is not sent around the castle. Only construction
        // units count as occupying a cell here.
        if (own)
            candidate = p;
        else if (works.GetCount() == 0 && !candidate.IsValid())
            candidate = p;
    }
    return candidate.IsValid() ? candidate : point;
}

// Looks for corps of other clans on the passable land cells around the castle; corps on other
// neighbours are not looked at. An invalid castle gives false, as if it were beset.
bool CNaiseiWorkCommand::IsFreeOfForeignCorps(CShiroHandle castle) const
{
    if (!IsValidShiro(castle) || !castle->GetPosition().IsValid())
        return false;
    CMapCellList cells;
    CMapPointList points(10);
    AddMapCellNeighbours(castle->GetPosition(), cells, &points);
    const CDaimyouHandle own = IsValidNaiseiUnit(m_unit) ? m_unit->GetDaimyou() : CDaimyouHandle();
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint p = points.GetNext(pos);
        if (!IsStandableNeighbour(p))
            continue;
        CGundanUnitList corps;
        CollectGundanUnitsAt(p, corps);
        for (POSITION c = corps.GetHeadPosition(); c;) {
            CGundanUnitHandle g = corps.GetNext(c);
            const CDaimyouHandle theirs = ToUnitHandle(g)->GetDaimyou();
            // Both owners must be valid and equal for a corps to be friendly. If the construction
            // unit or the corps has no valid daimyo, the corps counts as foreign.
            if (!IsValidDaimyou(own) || !IsValidDaimyou(theirs) || !theirs.IsEqual(own))
                return false;
        }
    }
    return true;
}

// The distance between two cells, except that neighbours parted by an edge that cannot be crossed
// give INT_MAX, as invalid points do. Callers test for at most 1, so such a neighbour counts as
// out of reach. Distances other than 1 are returned without looking at edges.
int GetEdgeDistance(const CMapPoint& from, const CMapPoint& to)
{
    if (!from.IsValid() || !to.IsValid())
        return INT_MAX;
    const int d = from.Distance(to);
    if (d != 1)
        return d;
    int a = 0, b = 0;
    from.GetAxisSteps(to, a, b);
    // Turns the step into an edge number, with the first axis taking precedence: a = -1 gives 3, a
    // = 1 gives 1, and with a = 0, b = 1 gives 2 and b = -1 gives 0. The repair and demolition
    // work use the same mapping to face the castle.
    const int direction = a < 0 ? 3 : a > 0 ? 1 : b > 0 ? 2 : 0;
    return IsWorkMapCell(from) && CMapCellHandle(from)->CanCross(direction) ? 1 : INT_MAX;
}

// ---- moving

CNaiseiMoveCommand::CNaiseiMoveCommand(CProcess* parent, CNaiseiUnitHandle unit) : CNaiseiWorkCommand(parent, unit) {}

// The given castle's cell replaces the target taken from the unit. With an invalid castle the
// unit's own target stays.
CNaiseiMoveCommand::CNaiseiMoveCommand(CProcess* parent, CNaiseiUnitHandle unit, CShiroHandle castle)
    : CNaiseiWorkCommand(parent, unit)
{
    if (IsValidShiro(castle))
        SetTarget(castle->GetPosition());
}

CNaiseiMoveCommand::~CNaiseiMoveCommand() = default;

// Writes the command's target back to the members, which matters when it came from the castle
// passed to the constructor and not from the unit.
void CNaiseiMoveCommand::OnActivate()
{
    CNaiseiWorkCommand::OnActivate();
    if (IsValidNaiseiUnit(GetUnit()))
        GetUnit()->SetMembersCellTarget(GetTarget().x, GetTarget().y);
}

bool CNaiseiMoveCommand::CheckSubject()
{
    if (!CNaiseiWorkCommand::CheckSubject())
        return false;
    const CMapPoint target = GetTarget();
    if (!IsWorkMapCell(target)) {
        SetFailureText("對象座標無效");
        return false;
    }
    CNaiseiUnitHandle unit = GetUnit();
    CMapCellHandle cell(target);
    // Entering a castle requires that it and the unit's home castle are both valid and have the
    // same owner. This refusal sets no text.
    if (cell->IsCastle()) {
        CShiroHandle there = cell->GetCastle();
        CShiroHandle home = unit->GetShiro();
        if (!IsValidShiro(there) || !IsValidShiro(home) || !home->GetOwner().IsEqual(there->GetOwner()))
            return false;
    }
    if (cell->HasBlockFlag() || cell->GetMoveCost() == INT_MAX) {
        SetFailureCode(3051);
        return false;
    }
    // Compares the castle's owner with the unit's own daimyo, whereas the test above compared two
    // castles. It is passed over when the castle or the daimyo is invalid.
    CShiroHandle at = GetCastleAt(target);
    CDaimyouHandle own = unit->GetDaimyou();
    if (IsValidShiro(at) && IsValidDaimyou(own) && !at->GetOwner().IsEqual(own)) {
        SetFailureCode(3056);
        return false;
    }
    CNaiseiUnitList works;
    // Another construction unit on the target refuses the move only from the cell next to it. From
    // farther away an occupied target is accepted here.
    if (unit->GetPosition().Distance(target) == 1 && CollectNaiseiUnitsAt(target, works) > 0) {
        SetFailureCode(3052);
        return false;
    }
    return true;
}

// Must list the same codes that CheckSubject sets; a code added there but not here would go to the
// base class for its text.
void CNaiseiMoveCommand::FormatFailure(int code, CString& text)
{
    if (code == 3051 || code == 3052 || code == 3056)
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    else
        CNaiseiWorkCommand::FormatFailure(code, text);
}

// Heads for the target itself, castle or not. WalkTo's trimming spares a castle that is the
// destination.
void CNaiseiMoveCommand::OnBegin() { WalkTo(GetTarget()); }

bool CNaiseiMoveCommand::IsReady()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return false;
    // For a castle, standing on it or beside it across a crossable edge is enough: distances 0 and
    // 1 pass, and a blocked edge gives INT_MAX and fails.
    if (IsCastleCell(GetTarget()) && IsValidShiro(CMapCellHandle(GetTarget())->GetCastle()))
        return GetEdgeDistance(unit->GetPosition(), GetTarget()) < 2;
    return CNaiseiWorkCommand::IsReady();
}

void CNaiseiMoveCommand::Execute()
{
    if (IsValidNaiseiUnit(GetUnit()))
        GetUiSink().RefreshMapUnit(GetUnit()->GetId());
    // Called without a test of the unit, because DoWork makes that test itself.
    DoWork();
    SwitchTo(GetParent(), false);
}

// Ends a finished move. In a castle of its own clan the unit dissolves; elsewhere it stays on the
// map without an order. A unit that has not arrived keeps its order.
void CNaiseiMoveCommand::DoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit) || !IsReady())
        return;
    CShiroHandle there = IsCastleCell(GetTarget()) ? CMapCellHandle(GetTarget())->GetCastle() : CShiroHandle();
    CDaimyouHandle own = unit->GetDaimyou();
    if (IsValidShiro(there) && IsValidDaimyou(own) && own->IsSame(there->GetOwner())) {
        // The picture is removed first because the id is read through the unit's handle, which
        // must not be used after the disbanding.
        GetUiSink().RemoveMapUnit(unit->GetId());
        there->DisbandNaiseiUnit(unit, 0);
        ClearUnit();
        return;
    }
    unit->SetMembersOrder(ORDER_NONE);
    unit->SetMembersCastleTarget(CShiroHandle());
}

// ---- repairing a castle

namespace {

int RepairPower(CNaiseiUnitHandle unit) { return unit->GetWorkPower(0) + unit->GetWorkPower(3); }

// Decides whether sounds and messages accompany the work. A player's unit under a delegated castle
// works without them.
bool IsRepairShownToPlayer(CNaiseiUnitHandle unit) { return unit->IsPlayerUnit() && !unit->IsCastleDelegated(); }

// Every construction unit repairing the castle.
template <class F>
void ForEachRepairOf(CShiroHandle castle, F f)
{
    // The units are gathered before the first callback, so a callback may clear their orders, as
    // EndRepairOrders does, without disturbing the loop.
    CNaiseiUnitList works;
    works.CollectAll();
    for (POSITION pos = works.GetHeadPosition(); pos;) {
        CNaiseiUnitHandle u = works.GetNext(pos);
        if (IsValidNaiseiUnit(u) && u->GetNaiseiWork() == 0 && u->GetOrderCode() == ORDER_REPAIR
            && u->GetTargetCastle().IsEqual(castle))
            f(u);
    }
}

}  // namespace

CNaiseiRepairCommand::CNaiseiRepairCommand(CProcess* parent, CNaiseiUnitHandle unit) : CNaiseiWorkCommand(parent, unit) {}

CNaiseiRepairCommand::~CNaiseiRepairCommand() = default;

// The target may be the castle's own cell or another cell, which is then asked which castle can be
// repaired from it by this unit. Gives a null handle for a target off the map.
CShiroHandle CNaiseiRepairCommand::GetWorkCastle() const
{
    const CMapPoint t = GetTarget();
    if (!IsWorkMapCell(t))
        return CShiroHandle();
    CMapCellHandle cell(t);
    if (cell->IsCastle())
        return cell->GetCastle();
    return cell->GetRepairCastle(t, GetUnit());
}

// The defence gained in one step: a twentieth of the power, rounded up, and at least 1. A power of
// 45 gives (45 + 19) / 20 = 3, and a power of 0 or an invalid unit gives 1.
int CNaiseiRepairCommand::GetRepairIncrement(CNaiseiUnitHandle unit)
{
    const int inc = IsValidNaiseiUnit(unit) ? (RepairPower(unit) + 19) / 20 : 0;
    return inc < 1 ? 1 : inc;
}

int CNaiseiRepairCommand::GetRepairEstimate(CNaiseiUnitHandle unit, CShiroHandle castle)
{
    if (!IsValidNaiseiUnit(unit) || !IsValidShiro(castle))
        return 0;
    const int missing = castle->GetMaxDefense() - castle->GetDefense();
    return (missing > 0 ? missing : 0) * ((RepairPower(unit) + 19) / 20);
}

// Called after each gain in defence, so that the other units repairing the same castle get new
// figures too. Units whose daimyo does not own the castle are left out.
void CNaiseiRepairCommand::UpdateRepairEstimates(CShiroHandle castle)
{
    ForEachRepairOf(castle, [&](CNaiseiUnitHandle u) {
        if (!castle->GetOwner().IsEqual(u->GetDaimyou()))
            return;
        const int estimate = GetRepairEstimate(u, castle);
        u->SetOrderCounter(estimate);
        u->SetWorkProgress(estimate);
    });
}

// Ends the repair for every unit working on the castle, whichever clan it belongs to. The counter
// goes back to 0, which DoWork reads as a repair not yet begun.
void CNaiseiRepairCommand::EndRepairOrders(CShiroHandle castle)
{
    ForEachRepairOf(castle, [](CNaiseiUnitHandle u) {
        u->SetMembersOrder(ORDER_NONE);
        u->SetOrderCounter(0);
        u->SetWorkProgress(0);
    });
}

// The tests run from the target to the castle's state, since the later ones dereference the
// castle. With `picking` set, foreign corps beside the castle also refuse the order.
bool CNaiseiRepairCommand::CheckRepair(bool picking)
{
    CNaiseiUnitHandle unit = GetUnit();
    const bool valid = IsValidNaiseiUnit(unit);
    // Units not led by the player himself need 50 gold in their home castle, the price of one
    // repair step. They are turned away without a text.
    if (valid && (!unit->IsPlayerUnit() || unit->IsCastleDelegated())) {
        CShiroHandle own = unit->GetShiro();
        if (!IsValidShiro(own) || own->GetGold() < 50)
            return false;
    }
    CShiroHandle castle = GetWorkCastle();
    if (!IsValidShiro(castle)) {
        SetFailureText("目標座標不正確。");
        return false;
    }
    if (picking && !IsFreeOfForeignCorps(castle)) {
        SetFailureText("由於軍團鄰接，無法下命令。");
        return false;
    }
    const CMapPoint site = castle->GetPosition();
    if (FindApproachPoint(site) == site) {
        SetFailureText("沒有可以鄰接的區塊。");
        return false;
    }
    // A missing unit is reported with the same text as a foreign castle, and testing it first
    // keeps the handle from being dereferenced.
    if (!valid || !castle->GetOwner().IsEqual(unit->GetDaimyou())) {
        SetFailureText("是別國的城，不能修建。");
        return false;
    }
    if (castle->GetDefense() >= castle->GetMaxDefense()) {
        SetFailureText("不能再提高防禦度了。");
        return false;
    }
    CString why;
    if (IsWorkMapCell(site) && CMapCellHandle(site)->CanRepair(site, &why))
        return true;
    // `why` ends with this call, so the failure text is set from the member buffer.
    std::strncpy(GetRefusalBuffer(), why, 511);
    SetFailureText(GetRefusalBuffer());
    return false;
}

// Only the displayed progress is set. The order counter stays untouched, so DoWork can still tell
// a first step from a later one.
void CNaiseiRepairCommand::OnActivate()
{
    CNaiseiWorkCommand::OnActivate();
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    CShiroHandle castle = unit->GetTargetCastle();
    if (IsValidShiro(castle) && castle->GetOwner().IsEqual(unit->GetDaimyou()))
        unit->SetWorkProgress(GetRepairEstimate(unit, castle));
}

// A castle is repaired from its own cell or from a neighbour with a crossable edge; any other
// target must be stood on.
bool CNaiseiRepairCommand::IsReady()
{
    if (!IsValidNaiseiUnit(GetUnit()))
        return false;
    const int d = GetEdgeDistance(GetUnit()->GetPosition(), GetTarget());
    return IsCastleCell(GetTarget()) ? d <= 1 : d == 0;
}

// Performs one repair step: 50 gold from the home castle buys one increment of defence, and the
// members gain experience and merit. When the defence is full, the orders of all units repairing
// the castle end.
void CNaiseiRepairCommand::DoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    // Read before UpdateRepairEstimates overwrites the counter. Zero means the first step, the one
    // that plays the work sound.
    const int n = unit->GetOrderCounter();
    CShiroHandle castle = GetWorkCastle();
    if (!IsValidShiro(castle))
        return;
    const CMapPoint here = unit->GetPosition();
    int a = 0, b = 0;
    here.GetAxisSteps(castle->GetPosition(), a, b);
    unit->SetDirection(a < 0 ? 3 : a > 0 ? 1 : b > 0 ? 2 : 0);
    CBushouHandle commander = unit->GetCommander();
    CBushouHandle lord = IsValidBushou(commander) ? commander->GetLordBushou() : CBushouHandle();
    if (!IsFreeOfForeignCorps(castle)) {
        if (IsRepairShownToPlayer(unit)) {
            ShowBushouMessage(commander, GetMessageText(3085, 3, commander, lord, castle), 58);
            return;
        }
    }
    if (IsOtherUnitAt(here.x, here.y))
        return;
    if (castle->GetDefense() < castle->GetMaxDefense()) {
        if (n == 0 && IsRepairShownToPlayer(unit) && GetUiSink().IsMapCellVisible(here.x, here.y))
            PlaySoundEffect(22, 0);
        if (castle->GetOwner().IsEqual(unit->GetDaimyou())) {
            // The step is paid by the unit's castle, the store its check looks at.
            CShiroHandle own = unit->GetShiro();
            if (IsValidShiro(own)) {
                // Without enough gold the step is skipped but the order stays, so the unit can try
                // again later.
                if (own->GetGold() < 50)
                    return;
                own->SpendGold(50);
            }
            // The defence has to rise before the estimates are renewed, because they are worked
            // out from what is still missing.
            castle->AddDefense(GetRepairIncrement(unit));
            UpdateRepairEstimates(castle);
            CBushouList members;
            unit->GetMembers(members);
            for (POSITION pos = members.GetHeadPosition(); pos;) {
                CBushouHandle g = members.GetNext(pos);
                if (!IsValidBushou(g))
                    continue;
                g->AddConstructionExperience(2 + RandomBelow(3));
                g->AddMerit(3);
            }
            const CMapPoint site = castle->GetPosition();
            GetUiSink().RefreshMapCell(site.x, site.y);
        } else {
            // The castle belongs to another clan by now, so this unit's order is withdrawn and
            // nothing is paid.
            ShowNotice("不是本國的城", 58);
            unit->SetMembersOrder(ORDER_NONE);
        }
    }
    // Tested again after the gain, and outside the block above, so a castle that was already full
    // when the unit began also ends the orders.
    if (castle->GetDefense() >= castle->GetMaxDefense()) {
        if (IsRepairShownToPlayer(unit)) {
            PlaySoundEffect(15, 0);
            const char* texts[CMessageManager::kSlots] = {castle->GetFullName()};
            ShowBushouMessage(commander, GetMessageTextEx(texts, nullptr, 3086, 2, commander, lord), 15);
        }
        EndRepairOrders(castle);
        GetUiSink().RequestRedraw(0);
    }
}

// ---- building a castle

namespace {

int CastleBuildPower(CNaiseiUnitHandle unit) { return unit->GetWorkPower(0) + unit->GetWorkPower(3); }

bool IsBuildShownToPlayer(CNaiseiUnitHandle unit) { return unit->IsPlayerUnit() && !unit->IsCastleDelegated(); }

}  // namespace

// The cell filter StartWork passes to CollectAround. Impassable cells and cells that report a
// valid castle are left out; the second argument is not used.
int IsFreeForCastleArea(CMapCellHandle cell, int32_t)
{
    return IsValidMapCell(cell) && !cell->IsImpassable() && !IsValidShiro(cell->GetCastle()) ? 1 : 0;
}

// Shortens a name to at most `bytes` bytes without splitting a two-byte character. Three such
// characters cut to 5 bytes keep two of them: the third would need byte 6, so the cut falls at 4.
// A null name gives an empty string.
CString CutCastleName(const char* name, int bytes)
{
    CString out;
    if (!name)
        return out;
    const int n = static_cast<int>(std::strlen(name));
    int end = 0;
    for (int i = 0; i < n;) {
        // A byte from 0x80 up starts a pair, unless it is the last byte of the name, which then
        // counts as one.
        const int len = static_cast<unsigned char>(name[i]) >= 0x80 && i + 1 < n ? 2 : 1;
        if (i + len > bytes)
            break;
        i += len;
        end = i;
    }
    out = CString(name, end);
    return out;
}

// Puts the full amount of work for the unit's present cell back on the counter. An invalid unit or
// cell leaves it unchanged.
void ResetCastleConstruction(CNaiseiUnitHandle unit)
{
    if (!IsValidNaiseiUnit(unit))
        return;
    const CMapPoint p = unit->GetPosition();
    if (IsWorkMapCell(p))
        unit->SetOrderCounter(GetKensetsuWorkAmount(p, CNaiseiCastleBuildCommand::kBranchCastleKind));
}

CNaiseiCastleBuildCommand::CNaiseiCastleBuildCommand(CProcess* parent, CNaiseiUnitHandle unit)
    : CNaiseiWorkCommand(parent, unit)
{
}

CNaiseiCastleBuildCommand::~CNaiseiCastleBuildCommand() = default;

bool CNaiseiCastleBuildCommand::CheckSubject()
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint t = GetTarget();
    // A build already under way, with the unit at its site and a castle planned there, passes at
    // once. The tests below are for a new site.
    if (IsValidNaiseiUnit(unit) && unit->GetOrderCode() == ORDER_BUILD_CASTLE && unit->IsAtWorkSite()
        && IsWorkMapCell(t) && !CMapCellHandle(t)->GetPlannedCastle().IsEqual(NullShiroHandle))
        return true;
    if (!IsWorkMapCell(t)) {
        SetFailureText("目標座標不正確");
        return false;
    }
    CMapCellHandle cell(t);
    if (cell->IsUnbuildable())
        return false;
    CString why;
    if (!cell->CanBuildCastle(t, &why)) {
        std::strncpy(GetRefusalBuffer(), why, 511);
        SetFailureText(GetRefusalBuffer());
        return false;
    }
    CWorld* world = GetCurrentWorld();
    // A free record is one that holds no castle: the null handle means none is left.
    if (!world || world->FindFreeBranchCastle(cell->GetCountry()).IsEqual(NullShiroHandle)) {
        SetFailureText("這個國不能再築城了。");
        return false;
    }
    return true;
}

// Shows what will be left after this turn's work without touching the counter. A counter of 0
// means the build has not begun, so the whole amount is taken: 300 with a power of 80 shows 220.
void CNaiseiCastleBuildCommand::OnActivate()
{
    CNaiseiWorkCommand::OnActivate();
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    int n = unit->GetOrderCounter();
    const CMapPoint p = unit->GetPosition();
    if (n <= 0 && IsWorkMapCell(p))
        n = GetKensetsuWorkAmount(p, kBranchCastleKind);
    n -= CastleBuildPower(unit);
    unit->SetWorkProgress(n > 0 ? n : 0);
}

// Takes one turn's power off the counter and stops at 0, which DoWork treats as finished: 40 left
// with a power of 60 gives 0, not -20.
void CNaiseiCastleBuildCommand::AdvanceWork(CNaiseiUnitHandle unit)
{
    const int left = unit->GetOrderCounter();
    if (left <= 0)
        return;
    int n = left - CastleBuildPower(unit);
    n = n > 0 ? n : 0;
    unit->SetOrderCounter(n);
    unit->SetWorkProgress(n);
}

// Opens the site: checks the gold, finds a free castle record, pays, ends rival orders and places
// the site. Returns false with nothing paid if either of the first two steps fails.
bool CNaiseiCastleBuildCommand::StartWork(const CMapPoint& p)
{
    CNaiseiUnitHandle unit = GetUnit();
    const int work = GetKensetsuWorkAmount(p, kBranchCastleKind);
    const int cost = GetKensetsuWorkCost(p, kBranchCastleKind);
    CShiroHandle own = unit->GetShiro();
    // The castle must hold more than the cost; exactly the cost is refused. The order stays,
    // unlike the case below with no free record, which ends it.
    if (!IsValidShiro(own) || own->GetGold() <= cost)
        return false;
    // The record is looked for before anything is paid: a province with no
    // free branch-castle record costs nothing.
    CWorld* world = GetCurrentWorld();
    CShiroHandle site = world ? world->FindFreeBranchCastle(CMapCellHandle(p)->GetCountry()) : CShiroHandle();
    if (site.IsEqual(NullShiroHandle)) {
        unit->SetOrderCounter(0);
        unit->SetMembersOrder(ORDER_NONE);
        if (unit->IsPlayerUnit())
            ShowNotice("這個國不能再建設支城了。", 58);
        return false;
    }
    own->SpendGold(cost);
    // Rival orders on the site end.
    CMapCellList block;
    CMapPointList blockPoints(10);
    // Collects the free cells within one step of the site, the area in which another castle build
    // would collide with this one.
    block.CollectAround(IsFreeForCastleArea, 0, p, 1, &blockPoints);
    CUnitList units;
    units.CollectAll();
    CBushouHandle builder = unit->GetCommander();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u) || u.IsEqual(ToUnitHandle(unit)))
            continue;
        const int code = u->GetOrderCode();
        const CMapPoint aim = u->GetTargetPoint();
        bool rival = false;
        // A castle build is a rival anywhere in the collected area. The other orders named here
        // are rivals only when aimed at the site itself.
        if (code == ORDER_BUILD_CASTLE) {
            for (POSITION c = blockPoints.GetHeadPosition(); c && !rival;)
                rival = blockPoints.GetNext(c) == aim;
        } else if (code == ORDER_MOVE || code == 5 || code == ORDER_DEMOLISH) {
            rival = aim == p;
        }
        if (!rival)
            continue;
        if (u->IsPlayerUnit()) {
            CBushouHandle c = u->GetCommander();
            if (IsValidBushou(c))
                ShowBushouMessage(c, GetMessageTextWithText(c->GetOrderName(), 3074, 3, c, c->GetLordBushou(), builder),
                                  58);
        }
        // Cleared after the message, which names the commander's order and so needs it still in
        // place.
        u->SetMembersOrder(ORDER_NONE);
        u->SetMembersCastleTarget(CShiroHandle());
    }
    if (IsBuildShownToPlayer(unit) && GetUiSink().IsMapCellVisible(p.x, p.y))
        PlaySoundEffect(22, 0);
    // A counter above 0 marks the build as begun, so DoWork does not call StartWork and pay a
    // second time.
    unit->SetOrderCounter(work);
    unit->SetWorkProgress(work);
    // Complete looks for the planned castle on this cell when the work runs out.
    site->PlaceSite(p);
    return true;
}

// Does one turn of building. The first turn opens the site and also works on it: an amount of 100
// with a power of 40 leaves 60, then 20, then 0, and the castle is founded on the third turn.
// Another unit on the cell holds up the work.
void CNaiseiCastleBuildCommand::DoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    const CMapPoint p = unit->GetPosition();
    if (IsOtherUnitAt(p.x, p.y) || !IsWorkMapCell(p))
        return;
    CMapCellHandle cell(p);
    if (cell->IsBranchCastle()) {
        // The site has become a castle meanwhile.
        CShiroHandle there = cell->GetCastle();
        // The picture goes first, while the handle still gives the id. The members then join the
        // new castle if it is their clan's, otherwise their home castle.
        GetUiSink().RemoveMapUnit(unit->GetId());
        CShiroHandle own = unit->GetShiro();
        if (IsValidShiro(there) && there->GetOwner().IsEqual(unit->GetDaimyou()))
            there->DisbandNaiseiUnit(unit, 0);
        else if (IsValidShiro(own))
            own->ReceiveUnit(ToUnitHandle(unit));  // home from where they stand
        ClearUnit();
        return;
    }
    if (unit->GetOrderCounter() == 0 && !StartWork(p))
        return;
    AdvanceWork(unit);
    if (unit->GetOrderCounter() <= 0)
        Complete();
    GetUiSink().RequestRedraw(0);
}

// Turns the site into a castle and dissolves the unit into it. Whatever is read from the unit,
// such as members, commander and picture id, must come before the disbanding.
void CNaiseiCastleBuildCommand::Complete()
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint p = unit->GetPosition();
    CShiroHandle castle = CMapCellHandle(p)->GetPlannedCastle();
    if (castle.IsEqual(NullShiroHandle)) {
        // The site is gone: the work ends without a castle.
        unit->SetMembersOrder(ORDER_NONE);
        unit->SetOrderCounter(0);
        return;
    }
    CShiroFounding founding;
    CString name;
    int title = 0;
    // Fills in the owner, the position and the title; the name and the greatest defence are added
    // below.
    ChooseCastleName(founding, name, title);
    const CString kept = CutCastleName(name, CShiro::NameBytes - 1);
    founding.name = kept;
    founding.maxDefense = kMaxDefense;
    castle->Found(founding);
    // Founded, the record is no site any more: clearing the builders' order
    // must not give it up.
    castle->ReleaseSite();
    GetUiSink().RemoveMapUnit(unit->GetId());
    CMapPointList area(10);
    castle->CollectDomainPoints(area);
    for (POSITION pos = area.GetHeadPosition(); pos;) {
        const CMapPoint q = area.GetNext(pos);
        if (!IsWorkMapCell(q))
            continue;
        CMapCellHandle c(q);
        // The castle's own cell brings nothing. Each other cell of terrain class 3 adds 50
        // soldiers and 50 gold, and each of class 2 adds 20 of both: two of class 3 and one of
        // class 2 give 120 and 120.
        if (!(q == p)) {
            if (c->GetTerrainClass() == 3) {
                castle->AddSoldiers(50, 0);
                castle->AddGold(50);
            } else if (c->GetTerrainClass() == 2) {
                castle->AddSoldiers(20, 0);
                castle->AddGold(20);
            }
        }
        c->RecomputeRoadPiece(q);
        GetUiSink().RefreshMapCell(q.x, q.y);
    }
    CBushouList members;
    unit->GetMembers(members);
    const int count = static_cast<int>(members.GetCount());
    // Shares 60 merit among the members, with at least 1 each: four members get 15 each, and
    // seventy would get 1. The count is tested first to avoid dividing by zero.
    const int merit = count > 0 && 60 / count > 0 ? 60 / count : 1;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        g->AddMerit(merit);
        g->AddConstructionExperience(8 + RandomBelow(5));
    }
    CBushouHandle commander = unit->GetCommander();
    // A third of the commander's command plus 20: a value of 75 gives 25 + 20 = 45.
    if (IsValidBushou(commander))
        castle->AddDefense(commander->GetCommand() / 3 + 20);
    castle->DisbandNaiseiUnit(unit, 0);
    ClearUnit();
    CIncomeBreakdown income;
    income.Clear();
    castle->ComputeIncome(income, 2);
    // The new castle is credited with this income at once, on top of the gold from its terrain.
    castle->AddGold(income[CIncomeBreakdown::Gold]);
    castle->AddRations(income[CIncomeBreakdown::Rations]);
    // Demolitions aimed at the new castle end.
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (IsValidUnit(u) && u->GetOrderCode() == ORDER_DEMOLISH && u->HasTarget() && u->GetTarget() == p)
            u->SetMembersOrder(ORDER_NONE);
    }
}

// Settles the name and title and fills in the rest of the founding data. The name falls back from
// the first candidate to the province's name and then to a fixed character. Only for a player's
// unit can the offered name be changed.
void CNaiseiCastleBuildCommand::ChooseCastleName(CShiroFounding& founding, CString& name, int& title)
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint p = unit->GetPosition();
    CCountryHandle province = unit->GetCountry();
    CStringList names;
    if (IsValidCountry(province))
        province->GetCastleNameCandidates(p, names);
    CString fallback = names.GetCount() > 0 ? CutCastleName(names.GetHead(), 20) : CString();
    // A castle without a name is no castle: with no candidate left it takes its province's.
    if (fallback.IsEmpty())
        fallback = IsValidCountry(province) ? CutCastleName(province->GetName(), 20) : CString("新");
    name = fallback;
    title = 0;
    CBushouHandle commander = unit->GetCommander();
    CBushouHandle lord = IsValidBushou(commander) ? commander->GetLordBushou() : CBushouHandle();
    if (unit->IsPlayerUnit()) {
        PlaySoundEffect(15, 0);
        ShowBushouMessage(commander, GetMessageText(3077, 2, commander, lord), 58);
        const CString full = name + CShiro::GetTitleName(title);
        // Only a house's head is answered by his ablest retainer (or himself).
        if (IsValidBushou(commander) && commander->IsDaimyou()) {
            CBushouHandle speaker = commander;
            CBushouList others;
            unit->GetMembers(others);
            // The commander is taken out so that another member can answer him; if he is alone, he
            // remains the speaker.
            others.RemoveHandle(commander);
            others.Sort(BushouAttrSortKey, 13, 1);
            if (others.GetCount() > 0)
                speaker = others.GetHead();
            const char* texts[CMessageManager::kSlots] = {full};
            ShowBushouMessage(speaker, GetMessageTextEx(texts, nullptr, 3111, 2, speaker, lord), 58);
        }
        const char* yesTexts[CMessageManager::kSlots] = {full};
        // Headless the player keeps the offered name; the naming asks a
        // bounded number of times.
        if (!GetUiSink().AskYesNo(GetMessageTextEx(yesTexts, nullptr, 3079, 0), true)) {
            // Ends as soon as a name is accepted. After twenty refusals the last name entered
            // stands.
            for (int asked = 0; asked < 20; ++asked) {
                CString typed = name;
                int chosen = title;
                if (AskCastleName(province, typed, chosen) == 1) {
                    name = CutCastleName(typed, 20);
                    title = chosen;
                } else {
                    // Leaving the naming window brings back the offered name and title 0, and the
                    // player is then asked about those.
                    name = fallback;
                    title = 0;
                }
                // The entered name can be empty, and the fallback keeps the castle from being
                // founded without one.
                if (name.IsEmpty())
                    name = fallback;
                const CString again = name + CShiro::GetTitleName(title);
                const char* askTexts[CMessageManager::kSlots] = {again};
                if (GetUiSink().AskYesNo(GetMessageTextEx(askTexts, nullptr, 3080, 2, commander, lord), true))
                    break;
            }
        }
    } else if (IsValidCountry(province)) {
        ShowMessage(GetMessageTextWithText(province->GetName(), 3081, 2, commander, lord), 58);
    }
    founding.owner = unit->GetDaimyou();
    founding.x = p.x;
    founding.y = p.y;
    founding.title = title;
}

// ---- demolition

CNaiseiDemolishCommand::CNaiseiDemolishCommand(CProcess* parent, CNaiseiUnitHandle unit) : CNaiseiWorkCommand(parent, unit)
{
}

CNaiseiDemolishCommand::~CNaiseiDemolishCommand() = default;

// Tests the target first, then its castle if it has one. A cell that reports no castle passes
// without any question of ownership once CanRemove agrees.
bool CNaiseiDemolishCommand::CheckSubject()
{
    const CMapPoint t = GetTarget();
    if (!IsWorkMapCell(t)) {
        SetFailureText("目標座標不正確");
        return false;
    }
    CMapCellHandle cell(t);
    if (cell->IsUnbuildable())
        return false;
    CShiroHandle on = cell->IsCastle() ? cell->GetCastle() : CShiroHandle();
    // An approach point equal to the castle's own cell means no neighbour is free to work from.
    if (IsValidShiro(on) && FindApproachPoint(on->GetPosition()) == on->GetPosition()) {
        std::strncpy(GetRefusalBuffer(), GetMessageText(3089, 0), 511);
        SetFailureText(GetRefusalBuffer());
        return false;
    }
    CString why;
    if (!cell->CanRemove(t, &why)) {
        std::strncpy(GetRefusalBuffer(), why, 511);
        SetFailureText(GetRefusalBuffer());
        return false;
    }
    // Asked here without the IsCastle test used above, so the ownership rule covers any target
    // cell that reports a castle.
    CShiroHandle c = cell->GetCastle();
    if (!IsValidShiro(c))
        return true;
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return false;
    if (c.IsEqual(unit->GetShiro()) && unit->GetPosition() == t && !IsFreeOfForeignCorps(c)) {
        SetFailureText("無法工作。");
        return false;
    }
    if (!c->GetOwner().IsEqual(unit->GetDaimyou()))
        return false;
    // A clan keeps at least one castle.
    if (cell->IsBranchCastle() && c->GetPosition() == t) {
        CShiroList castles;
        if (IsValidDaimyou(c->GetOwner()) && c->GetOwner()->GetCastles(castles) <= 1) {
            SetFailureText("不能廢除最後的一座城。");
            return false;
        }
    }
    return true;
}

// As with repair, a castle may be worked on from a neighbour across a crossable edge, while other
// targets must be stood on.
bool CNaiseiDemolishCommand::IsReady()
{
    if (!IsValidNaiseiUnit(GetUnit()))
        return false;
    const int d = GetEdgeDistance(GetUnit()->GetPosition(), GetTarget());
    return IsCastleCell(GetTarget()) ? d <= 1 : d == 0;
}

// Ends the order for every unit demolishing this target, of any clan, so that none goes on working
// at a cell that is already cleared.
void CNaiseiDemolishCommand::EndDemolitionOrders()
{
    CNaiseiUnitList works;
    works.CollectAll();
    for (POSITION pos = works.GetHeadPosition(); pos;) {
        CNaiseiUnitHandle u = works.GetNext(pos);
        if (IsValidNaiseiUnit(u) && u->GetOrderCode() == ORDER_DEMOLISH && u->HasTarget() && u->GetTarget() == GetTarget())
            u->SetMembersOrder(ORDER_NONE);
    }
}

// Returns true only if the castle was really demolished. Foreign corps and the last-castle rule
// are looked at again because both can have changed since the order was accepted. Each refusal
// comes before the payment, so a failed attempt costs nothing.
bool CNaiseiDemolishCommand::AbolishCastle(CShiroHandle c)
{
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint here = unit->GetPosition();
    int a = 0, b = 0;
    here.GetAxisSteps(c->GetPosition(), a, b);
    unit->SetDirection(a < 0 ? 3 : a > 0 ? 1 : b > 0 ? 2 : 0);
    const bool shown = unit->IsPlayerUnit() && !unit->IsCastleDelegated();
    CBushouHandle commander = unit->GetCommander();
    if (!IsFreeOfForeignCorps(c)) {
        if (shown)
            ShowBushouMessage(commander, GetMessageText(3166, 2, commander, c), 58);
        return false;
    }
    if (IsOtherUnitAt(here.x, here.y))
        return false;
    CShiroList castles;
    if (!IsValidDaimyou(c->GetOwner()) || c->GetOwner()->GetCastles(castles) <= 1)
        return false;
    CShiroHandle own = unit->GetShiro();
    if (IsValidShiro(own)) {
        if (own->GetGold() < kAbolishCost)
            return false;
        own->SpendGold(kAbolishCost);
    }
    if (shown) {
        if (GetUiSink().IsMapCellVisible(here.x, here.y))
            PlaySoundEffect(30, 0);
        CBushouHandle lord = IsValidBushou(commander) ? commander->GetLordBushou() : CBushouHandle();
        // Shown before the demolition, while the castle named in the message still stands.
        ShowMessage(GetMessageText(1065, 2, lord, c), 58);
    }
    // Only the player's own demolition moves his command castle and selection.
    if (unit->IsPlayerUnit()) {
        // The replacement castle is looked up before Demolish, while `c` still holds its place.
        // With none found, the id -1 is passed on.
        CShiroHandle fallback = c->FindFallbackCastle();
        const int id = IsValidShiro(fallback) ? fallback->GetId() : -1;
        GetUiSink().SelectCommandCastle(id);
        GetUiSink().SelectCastle(id);
    }
    c->Demolish();
    return true;
}

// Demolition takes a single step, so no counter is carried over. A branch castle is abolished, a
// main castle is left standing and its demolition orders end, and any other cell loses its
// construction or else its road.
void CNaiseiDemolishCommand::DoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    unit->SetOrderCounter(0);
    unit->SetWorkProgress(0);
    const CMapPoint t = GetTarget();
    if (!IsWorkMapCell(t))
        return;
    CMapCellHandle cell(t);
    CShiroHandle on = cell->IsCastle() ? cell->GetCastle() : CShiroHandle();
    // The name and the unit's id are taken now, since neither the castle nor the unit need exist
    // after the demolition.
    const CString name = IsValidShiro(on) ? CString(on->GetFullName()) : CString(cell->GetName());
    const int unitId = unit->GetId();
    bool done = false;
    if (cell->IsBranchCastle()) {
        if (IsValidShiro(on))
            done = AbolishCastle(on);
    } else if (cell->IsMainCastle()) {
        CBushouHandle commander = unit->GetCommander();
        if (IsValidBushou(commander))
            commander->SetOrder(ORDER_NONE);
        EndDemolitionOrders();
        return;
    } else {
        const CMapPoint here = unit->GetPosition();
        if (IsOtherUnitAt(here.x, here.y))
            return;
        // The value 255 means there is none. A construction goes before a road, so a cell with
        // both loses only the construction this time and the road in a later step.
        if (cell->GetKensetsuKind() != 255) {
            for (int i = 0; i < 10; ++i)
                cell->DegradeKensetsu();
            PlaySoundEffect(30, 0);
            done = true;
        } else if (cell->GetRoadKind() != 255) {
            cell->RemoveRoad(t);
            PlaySoundEffect(30, 0);
            done = true;
        }
        GetUiSink().RefreshMapCell(t.x, t.y);
    }
    // The abolished castle may have taken the unit back in with its people.
    CUnitHandle still;
    if (CWorld* world = GetCurrentWorld())
        world->GetUnit(unitId, still);
    // The lookup by id decides whether the unit survived; with no world, it counts as gone. The
    // member and message code below needs a living unit.
    if (!IsValidUnit(still)) {
        ClearUnit();
        return;
    }
    if (done) {
        CBushouList members;
        unit->GetMembers(members);
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle g = members.GetNext(pos);
            if (IsValidBushou(g))
                g->AddConstructionExperience(2 + RandomBelow(3));
        }
        if (unit->IsPlayerUnit()) {
            PlaySoundEffect(15, 0);
            CBushouHandle commander = unit->GetCommander();
            CDaimyouHandle d = unit->GetDaimyou();
            CBushouHandle head = IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle();
            const char* texts[CMessageManager::kSlots] = {name};
            ShowBushouMessage(commander, GetMessageTextEx(texts, nullptr, 3087, 2, commander, head), 15);
        }
    }
    // The orders end only when neither a construction nor a road is left. On a cell that had both,
    // the first step leaves the road, and the orders stay for the second.
    if (cell->GetRoadKind() == 255 && cell->GetKensetsuKind() == 255)
        EndDemolitionOrders();
    GetUiSink().RequestRedraw(0);
}

// ---- the order phases

namespace {

// A work of an idle unit that needs nothing but the unit.
template <class Work>
CCommand* BuildIdleNaiseiWork(const COrderRequest& r)
{
    // Null tells the caller that no command was made. Only idle units are accepted, and an
    // allocation failure gives null as well because of std::nothrow.
    if (!IsValidNaiseiUnit(r.naisei) || !r.naisei->IsIdleNaiseiUnit())
        return nullptr;
    return new (std::nothrow) Work(r.phase, r.naisei);
}

CCommand* BuildNaiseiMoveCommand(const COrderRequest& r)
{
    if (!IsValidNaiseiUnit(r.naisei) || !r.naisei->IsIdleNaiseiUnit())
        return nullptr;
    // The way home is tested before the order code, so it works for a unit without an order too;
    // it needs a valid castle. Any other request must carry ORDER_MOVE and uses the unit's own
    // target.
    if (r.variant == ORDER_VARIANT_HOME)
        return IsValidShiro(r.atCastle) ? new (std::nothrow) CNaiseiMoveCommand(r.phase, r.naisei, r.atCastle)
                                        : nullptr;
    if (r.code != ORDER_MOVE)
        return nullptr;
    return new (std::nothrow) CNaiseiMoveCommand(r.phase, r.naisei);
}

}  // namespace

void RegisterNaiseiWorkOrders()
{
    RegisterNaiseiLineOrders();
    // Both turn phases get the same builders. The move builder is registered for ORDER_NONE as
    // well, since a request to go home can come from a unit without an order.
    for (int factory : {ORDER_FACTORY_POST_TURN_UNIT, ORDER_FACTORY_PRE_TURN_UNIT}) {
        RegisterOrderBuilder(factory, ORDER_NONE, ORDER_NONE, BuildNaiseiMoveCommand);
        RegisterOrderBuilder(factory, ORDER_MOVE, ORDER_MOVE, BuildNaiseiMoveCommand);
        RegisterOrderBuilder(factory, ORDER_REPAIR, ORDER_REPAIR, BuildIdleNaiseiWork<CNaiseiRepairCommand>);
        RegisterOrderBuilder(factory, ORDER_BUILD_CASTLE, ORDER_BUILD_CASTLE,
                             BuildIdleNaiseiWork<CNaiseiCastleBuildCommand>);
        RegisterOrderBuilder(factory, ORDER_DEMOLISH, ORDER_DEMOLISH, BuildIdleNaiseiWork<CNaiseiDemolishCommand>);
    }
}
