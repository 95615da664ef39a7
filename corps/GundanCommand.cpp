/*
 * Carries out one turn of an order given to a corps on the map, and holds the cell and castle
 * tests such orders share. OnActivate stamps the order on the corps' members, OnBegin walks one
 * leg of the route, and IsReady asks whether the target is now one crossable step away. OnNotReady
 * and CanExecute both close the leg through EndLeg, which puts back a remembered order and marks
 * the members as having acted. That remembered order is a packed target record, taken in
 * OnActivate before the stamp overwrites it. The free functions at the end sort the map's cells
 * into hostile, own and other for choosing targets.
 */
#include "corps/GundanCommand.h"

#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
const int kNotifyAnimationEnd = 0x8005;

CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }

// Without a world, or for a point off the map, the handle comes back as constructed, so callers
// test it with IsValidMapCell before using it.
CMapCellHandle CellAt(const CMapPoint& p)
{
    CMapCellHandle cell;
    CWorld* world = GetCurrentWorld();
    if (world && p.IsValid())
        world->GetMapCell(p, cell);
    return cell;
}

// A point with no cell counts as passable here, so a caller has to reject off-map points itself.
bool IsImpassableCell(const CMapPoint& p)
{
    CMapCellHandle cell = CellAt(p);
    return IsValidMapCell(cell) && cell->IsImpassable();
}

bool IsCastleCell(const CMapPoint& p)
{
    CMapCellHandle cell = CellAt(p);
    return IsValidMapCell(cell) && cell->IsCastle();
}

CMapPoint CellOfIndex(int index)
{
    CMapPoint p;
    p.FromIndex(index);
    return p;
}

// The result can be an invalid handle, for instance when no world is current; Decode passes it on
// unchecked.
CGundanUnitHandle CorpsById(int id)
{
    CGundanUnitHandle corps;
    if (CWorld* world = GetCurrentWorld())
        world->GetGundanUnit(id, corps);
    return corps;
}

CNaiseiUnitHandle NaiseiById(int id)
{
    CNaiseiUnitHandle unit;
    if (CWorld* world = GetCurrentWorld())
        world->GetNaiseiUnit(id, unit);
    return unit;
}


// Codes whose texts the message file holds for the corps orders.
bool IsGundanFailureCode(int code)
{
    return (code >= 3051 && code <= 3058) || code == 3110 || (code >= 7030 && code <= 7037) || code == 8070;
}
}  // namespace

// --- target record ------------------------------------------------------------

bool CGundanTarget::Set(int kind, int id)
{
    // The id goes in the upper 16 bits and the kind in the lower 16: id 12 with kind 3 gives 12 *
    // 65536 + 3 = 786435. The masks stop a negative or oversized id from spilling over the kind.
    m_value = (static_cast<uint32_t>(id) & 0xFFFFu) << 16 | (static_cast<uint32_t>(kind) & 0xFFFFu);
    return IsValid();
}

// Turns an order code and its target into a record. A missing target is stored as id 0xFFFF, which
// lies above each id limit in Decode, so the record cannot later be read back as a real target.
// For order 1 the castle wins when both a castle and a corps are set.
void CGundanTarget::SetFromOrder(int code, const COrderTarget& t)
{
    switch (code) {
    case 1:
        if (IsValidShiro(t.shiro))
            Set(AttackCastle, t.shiro->GetId());
        else if (IsValidGundanUnit(t.gundan))
            Set(AttackCorps, U(t.gundan)->GetId());
        else
            Set(None, 0);
        return;
    case 2: Set(JoinCorps, IsValidGundanUnit(t.gundan) ? U(t.gundan)->GetId() : 0xFFFF); return;
    case 3: Set(SupplyCastle, IsValidShiro(t.shiro) ? t.shiro->GetId() : 0xFFFF); return;
    case 4: Set(PursueCell, t.cell.IsValid() ? t.cell.GetIndex() : 0xFFFF); return;
    case 5: Set(SplitCell, t.cell.IsValid() ? t.cell.GetIndex() : 0xFFFF); return;
    case 6: Set(DestroyNaisei, IsValidNaiseiUnit(t.naisei) ? ToUnitHandle(t.naisei)->GetId() : 0xFFFF); return;
    // A move has two shapes under one order code. The castle is preferred, and the cell is used
    // only when no valid castle is given.
    case 39:
        if (IsValidShiro(t.shiro))
            Set(MoveCastle, t.shiro->GetId());
        else
            Set(MoveCell, t.cell.IsValid() ? t.cell.GetIndex() : 0xFFFF);
        return;
    default: Set(None, 0xFFFF); return;
    }
}

void CGundanTarget::FromGundanOrder(CGundanUnitHandle corps)
{
    // Cleared first, so that a corps without a valid commander leaves an empty record and not the
    // previous order.
    m_value = 0;
    if (!IsValidGundanUnit(corps) || !IsValidBushou(corps->GetCommander()))
        return;
    COrderTarget t;
    corps->GetOrderTarget(t);
    // This has to follow GetOrderTarget, which fills the whole structure; the cell is then
    // replaced by the point the commander himself stores.
    t.cell = corps->GetCommander()->GetOrderTargetPoint();
    SetFromOrder(corps->GetOrderCode(), t);
}

// The reverse of SetFromOrder. The outputs are reset first, so a false return leaves code 0 and an
// empty target. True means only that the id is in range for its kind; the corps or unit it names
// may no longer exist.
bool CGundanTarget::Decode(int& code, COrderTarget& t, int& hold) const
{
    code = 0;
    hold = 0;
    t = COrderTarget();
    const int id = GetId();
    // Castle ids run from 0 to 319, the same range the castle loops below walk, and cell indices
    // from 0 to 33999. Id 320 therefore fails for a castle but passes for a cell or a unit.
    const bool unitId = id <= 0xFFFD, castleId = id <= 319, cellId = id <= 33999;
    switch (GetKind()) {
    case AttackCorps:
        if (!unitId)
            return false;
        code = 1, t.gundan = CorpsById(id);
        return true;
    case AttackCastle:
        if (!castleId)
            return false;
        code = 1, t.shiro = CShiroHandle(id);
        return true;
    case DestroyNaisei:
        if (!unitId)
            return false;
        code = 6, t.naisei = NaiseiById(id);
        return true;
    case SupplyCastle:
        if (!castleId)
            return false;
        code = 3, t.shiro = CShiroHandle(id);
        return true;
    case JoinCorps:
        if (!unitId)
            return false;
        code = 2, t.gundan = CorpsById(id);
        return true;
    case SplitCell:
    case MoveCell:
    case Hold:
        if (!cellId)
            return false;
        // Three kinds share this branch: a split gives order 5, a move and a hold both give order
        // 39. Only the hold flag tells the last two apart, so Hold with id 500 yields code 39, the
        // cell of index 500 and hold 1.
        code = GetKind() == SplitCell ? 5 : 39, t.cell = CellOfIndex(id), hold = GetKind() == Hold;
        return true;
    case MoveCastle:
        if (!castleId)
            return false;
        code = 39, t.shiro = CShiroHandle(id);
        return true;
    default:
        return false;
    }
}

// Writes the remembered order back to the members. There are two ways to fail: a kind that cannot
// be resumed clears their order to 0, while an id out of range returns false and leaves their
// order as it was.
bool CGundanTarget::ApplyToMembers(CGundanUnitHandle corps) const
{
    if (!IsValidGundanUnit(corps))
        return false;
    CUnitHandle u = U(corps);
    const int kind = GetKind();
    // A pursuit is recorded by SetFromOrder but not resumed; its members are left without an
    // order.
    if (kind == None || kind == PursueCell || kind == Spare || !IsValid()) {
        u->SetMembersOrder(0);
        return false;
    }
    int code = 0, hold = 0;
    COrderTarget t;
    if (!Decode(code, t, hold))
        return false;
    u->SetMembersOrder(code);
    switch (kind) {
    case AttackCorps:
    case JoinCorps: u->SetMembersGundanTarget(t.gundan); break;
    case AttackCastle:
    case SupplyCastle:
    case MoveCastle: u->SetMembersCastleTarget(t.shiro); break;
    case DestroyNaisei: u->SetMembersNaiseiTarget(t.naisei); break;
    case SplitCell:
    case MoveCell: u->SetMembersCellTarget(t.cell.x, t.cell.y); break;
    // The stored cell is ignored: a holding corps is given the cell it stands on now as its
    // target.
    case Hold: {
        const CMapPoint here = u->GetPosition();
        u->SetMembersCellTarget(here.x, here.y);
        break;
    }
    default: break;
    }
    return true;
}

// --- goods --------------------------------------------------------------------

void CGundanGoods::Set(int aGold, int aRations, int aHorses, int aGuns, int aSoldiers)
{
    gold = aGold, rations = aRations, horses = aHorses, guns = aGuns, soldiers = aSoldiers;
}

void CGundanGoods::FromShiro(CShiroHandle castle)
{
    if (!IsValidShiro(castle)) {
        Set(0, 0, 0, 0, 0);
        return;
    }
    Set(castle->GetGold(), castle->GetRations(), castle->GetHorses(), castle->GetGuns(), castle->GetSoldiers());
}

// Each good stops at zero on its own, so a shortfall in one does not touch the others: 500 gold
// less 800 leaves 0, while 300 rations less 100 still leaves 200.
void CGundanGoods::Subtract(const CGundanGoods& o)
{
    auto less = [](int a, int b) { return a - b > 0 ? a - b : 0; };
    Set(less(gold, o.gold), less(rations, o.rations), less(horses, o.horses), less(guns, o.guns),
        less(soldiers, o.soldiers));
}

bool CGundanGoods::IsEmpty() const { return gold <= 0 && rations <= 0 && horses <= 0 && guns <= 0 && soldiers <= 0; }

// --- construction -------------------------------------------------------------

CGundanCommand::CGundanCommand(CProcess* parent, int type, CGundanUnitHandle corps) : CCommand(parent, type)
{
    Clear();
    m_gundan = corps;
}

CGundanCommand::CGundanCommand(CProcess* parent, int type, const CUnitSetup& setup) : CCommand(parent, type)
{
    Clear();
    CWorld* world = GetWorld();
    CGundanUnitHandle fresh = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    // The null test comes first and short-circuits, so SetMembers is not called on a corps that
    // could not be created. Adopt then keeps or deletes the new corps.
    Adopt(fresh, !fresh.IsEqual(NullGundanUnitHandle) && U(fresh)->SetMembers(setup));
}

CGundanCommand::CGundanCommand(CProcess* parent, int type, const CBushouList& generals, int soldiers, int rations)
    : CCommand(parent, type)
{
    Clear();
    CWorld* world = GetWorld();
    // Leaving before CreateGundanUnit means an empty list of generals puts no corps in the world;
    // m_gundan stays null and CheckSubject refuses the command.
    if (generals.IsEmpty() || !world)
        return;
    CGundanUnitHandle fresh = world->CreateGundanUnit();
    Adopt(fresh, !fresh.IsEqual(NullGundanUnitHandle) && fresh->FormFromGenerals(generals, soldiers, rations));
}

CGundanCommand::CGundanCommand(CProcess* parent, int type, const CGundanGoods& goods, CBushouHandle general)
    : CCommand(parent, type)
{
    Clear();
    CWorld* world = GetWorld();
    if (!IsValidBushou(general) || !world)
        return;
    CGundanUnitHandle fresh = world->CreateGundanUnit();
    // FormTransport takes soldiers, rations, gold, horses and guns, an order that differs from
    // CGundanGoods::Set. All five are plain numbers, so swapped arguments would still compile.
    Adopt(fresh, !fresh.IsEqual(NullGundanUnitHandle) &&
                     fresh->FormTransport(general, goods.soldiers, goods.rations, goods.gold, goods.horses, goods.guns));
}

CGundanCommand::~CGundanCommand() { m_gundan = NullGundanUnitHandle; }

// Each constructor calls this before anything that can return early, so a command that found no
// corps still has defined fields. With m_keep at 0 no order is remembered and OnExecuted may clear
// the members' order.
void CGundanCommand::Clear()
{
    m_gundan = NullGundanUnitHandle;
    m_waypoint = CMapPoint(-1, -1);
    m_moving = false;
    m_target = CGundanTarget();
    m_keep = 0;
}

// Takes over a freshly created corps only if it was staffed. Otherwise m_gundan stays null, so no
// command is left holding a corps that has been deleted.
void CGundanCommand::Adopt(CGundanUnitHandle fresh, bool staffed)
{
    if (fresh.IsEqual(NullGundanUnitHandle))
        return;
    if (staffed) {
        m_gundan = fresh;
        return;
    }
    // A corps nobody could staff leaves the world again at once.
    if (CWorld* world = GetWorld())
        world->DeleteUnit(U(fresh));
}

// --- accessors ------------------------------------------------------------------

CBushouHandle CGundanCommand::GetCommander() const
{
    return IsValidGundanUnit(m_gundan) ? m_gundan->GetCommander() : NullBushouHandle;
}

CDaimyouHandle CGundanCommand::GetDaimyou() const
{
    return IsValidGundanUnit(m_gundan) ? U(m_gundan)->GetDaimyou() : NullDaimyouHandle;
}

CShiroHandle CGundanCommand::GetShiro() const
{
    return IsValidGundanUnit(m_gundan) ? m_gundan->GetShiro() : NullShiroHandle;
}

CBushouHandle CGundanCommand::GetDaimyoGeneral() const
{
    CDaimyouHandle house = GetDaimyou();
    return IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
}

void CGundanCommand::RefreshCorps()
{
    if (IsValidGundanUnit(m_gundan))
        GetUiSink().RefreshMapUnit(U(m_gundan)->GetId());
}

// --- one turn -------------------------------------------------------------------

void CGundanCommand::OnActivate()
{
    if (!IsValidGundanUnit(m_gundan) || GetType() == 0)
        return;
    // The snapshot has to come before SetMembersOrder, because it reads the order the corps
    // carries now. Taken afterwards, it would record this command's own type.
    if (m_keep)
        m_target.FromGundanOrder(m_gundan);
    m_gundan->SetMembersOrder(GetType());
}

bool CGundanCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    if (!IsValidGundanUnit(m_gundan)) {
        SetFailureText("軍團未設定");
        return false;
    }
    // EndLeg sets this mark, so a corps whose leg is closed is refused a second command until the
    // mark is cleared.
    if (m_gundan->HasActed()) {
        SetFailureText("指令執行完畢。");
        return false;
    }
    return true;
}

void CGundanCommand::FormatFailure(int code, CString& text)
{
    if (IsGundanFailureCode(code))
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    else
        CCommand::FormatFailure(code, text);
}

void CGundanCommand::OnBegin()
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    CRouteFinder finder(GetWorld());
    CMapPointList route;
    finder.FindPathOfGundanUnit(route, m_gundan, m_gundan->GetTarget());
    // A leg may pass a castle but never end on one that is not its target:
    // no corps stands on a castle's cell.
    while (!route.IsEmpty() && IsCastleCell(route.GetTail()) && !(route.GetTail() == m_gundan->GetTarget()))
        route.RemoveTail();
    // Done after the trimming, so the corps faces along the last step it really walks, not towards
    // a castle cell cut from the route.
    FaceAlongRoute(route);
    // With no step to take, m_moving stays false and the corps keeps its place; IsReady still
    // judges it from there.
    if (route.IsEmpty())
        return;
    // Stored before the animation starts, because OnNotify needs it to place the corps when the
    // walk ends.
    m_waypoint = route.GetTail();
    m_moving = GetUiSink().AnimateMapUnit(U(m_gundan)->GetId(), route);
    // When the sink does not animate the walk, no end notice is awaited and the corps is set on
    // its goal at once. Otherwise the position changes only in OnNotify.
    if (!m_moving) {
        m_gundan->SetMapPosition(m_waypoint.x, m_waypoint.y);
        RefreshCorps();
    }
}

void CGundanCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    // The end code counts only while a walk of this command is running. Since the flag is cleared
    // below, a second end notice goes to the base class and does not move the corps again.
    if (code != kNotifyAnimationEnd || !m_moving) {
        CCommand::OnNotify(code, a, b);
        return;
    }
    // Only our own walk ends here, and only onto a real cell.
    m_moving = false;
    if (IsValidGundanUnit(m_gundan) && m_waypoint.IsValid())
        m_gundan->SetMapPosition(m_waypoint.x, m_waypoint.y);
    RefreshCorps();
}

bool CGundanCommand::IsReady()
{
    // The distance must be exactly 1. A corps on the target cell itself is not ready, nor is one
    // whose neighbouring target lies across an edge it cannot cross, as GetStepDistance reports
    // 0x7FFFFFFF for that.
    return IsValidGundanUnit(m_gundan) && GetStepDistance(m_gundan->GetPosition(), m_gundan->GetTarget()) == 1;
}

// The target was not reached this turn. EndLeg restores a remembered order, so the corps can go on
// with it in a later turn.
void CGundanCommand::OnNotReady()
{
    EndLeg();
    SetResultByType(PlayerGundanProcessType, 1);
}

bool CGundanCommand::CanExecute()
{
    if (!CCommand::CanExecute())
        return false;
    // Reached only when the base class agrees, so a refusal leaves the members unmarked. On
    // success they are marked as having acted before Execute runs.
    EndLeg();
    return true;
}

void CGundanCommand::Execute() { SwitchTo(GetParent(), false); }

void CGundanCommand::OnExecuted()
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    // The members' order is dropped once carried out, except when the command keeps a remembered
    // order, which EndLeg has already put back, or is of type 4.
    if (!m_keep && GetType() != 4)
        m_gundan->SetMembersOrder(0);
    RefreshCorps();
}

// Clears the order without going through EndLeg, so cancelling does not mark the corps as having
// acted and does not bring back a remembered order.
int CGundanCommand::Cancel()
{
    if (!IsValidGundanUnit(m_gundan))
        return CCommand::Cancel();
    m_gundan->SetMembersOrder(0);
    return 1;
}

void CGundanCommand::EndLeg()
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    // Without a valid record the members keep the order that OnActivate gave them.
    if (m_keep && m_target.IsValid())
        m_target.ApplyToMembers(m_gundan);
    m_gundan->MarkMembersActed();
    RefreshCorps();
}

void CGundanCommand::FaceAlongRoute(const CMapPointList& route)
{
    // A direction needs two cells; a shorter route leaves the facing unchanged.
    if (route.GetCount() < 2 || !IsValidGundanUnit(m_gundan))
        return;
    POSITION pos = route.GetTailPosition();
    // GetPrev returns the cell at pos and then moves pos towards the head, so the first call gives
    // the tail and the second the cell before it. Swapping the two lines would turn the corps
    // backwards.
    const CMapPoint last = route.GetPrev(pos);
    const CMapPoint before = route.GetPrev(pos);
    int a = 0, b = 0;
    before.GetAxisSteps(last, a, b);
    // The first axis decides before the second, and two zero steps leave the facing alone. The
    // numbers match those GetStepDistance hands to CanCross: a step of (1, 0) is direction 1, and
    // (0, -1) is direction 0.
    if (a > 0)
        m_gundan->SetDirection(1);
    else if (a < 0)
        m_gundan->SetDirection(3);
    else if (b > 0)
        m_gundan->SetDirection(2);
    else if (b < 0)
        m_gundan->SetDirection(0);
}

// --- services -------------------------------------------------------------------

void CGundanCommand::GetProgressText(CString& text, int code)
{
    if (code != 0)
        text.Format("正在執行%s", GetOrderName(code));
    else
        text = GetOrderName(0);
}

bool CGundanCommand::ShowPicture(int value, const char* text) { return ShowTargetPrompt(594, value, true, text); }

void CGundanCommand::AwardMerit(int commanderMerit, int memberMerit)
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    CBushouList members;
    m_gundan->GetMembers(members);
    CBushouHandle commander = m_gundan->GetCommander();
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        // The commander receives his amount whatever its value, the others only a positive one.
        // AwardMerit(10, 0) thus rewards the commander alone.
        if (g.IsEqual(commander))
            g->AddMerit(commanderMerit);
        else if (memberMerit > 0)
            g->AddMerit(memberMerit);
    }
}

bool CGundanCommand::EnterShiroHere()
{
    if (!IsValidGundanUnit(m_gundan))
        return false;
    const CMapPoint here = m_gundan->GetPosition();
    CShiroHandle castle = here.IsValid() ? GetCastleAt(here) : NullShiroHandle;
    // False when the corps stands on no castle, and also when GundanEnterShiro turns it away
    // because another house holds the castle.
    return IsValidShiro(castle) && GundanEnterShiro(m_gundan, castle, 0);
}

// Offers only units that pass IsBlockingUnit, so one merely passing through the cell cannot be
// picked. The choice is checked again because ChooseUnit may come back without a valid unit.
CNaiseiUnitHandle CGundanCommand::PickDestroyTarget(const CMapPoint& cell)
{
    CUnitList units;
    GetNaiseiUnitsAt(cell, units);
    CUnitList builders;
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (IsBlockingUnit(u))
            builders.AddTail(u);
    }
    if (builders.IsEmpty())
        return NullNaiseiUnitHandle;
    CUnitHandle chosen = ChooseUnit(builders);
    return IsValidUnit(chosen) && chosen->IsNaiseiUnit() ? ToNaiseiUnitHandle(chosen) : NullNaiseiUnitHandle;
}

bool CGundanCommand::CollectTargetCells(CMapPointList& hostile, CMapPointList& own, CMapPointList& other, int& boxedIn)
{
    return CollectGundanTargetCells(m_gundan, GetWorld(), hostile, own, other, boxedIn) != 0;
}

CGundanUnitHandle CGundanCommand::FindAttackerNear(const CMapPoint& point)
{
    const CDaimyouHandle house = GetDaimyou();
    CShiroHandle home = GetShiro();
    if (!IsValidDaimyou(house) || !IsValidShiro(home))
        return NullGundanUnitHandle;
    // Each filter after the first reads and rewrites the same list, so a corps has to pass all
    // four: near the point, not friendly, hostile, and under a matching order against this corps'
    // own castle.
    CGundanUnitListEx list;
    list.SelectNearPoint(point, 1, -1, nullptr);
    list.SelectNotFriendly(house, &list);
    list.SelectHostile(house, 25, -1, &list);
    list.SelectByOrder(1, 2, home->GetId(), &list, 0);
    if (list.IsEmpty())
        return NullGundanUnitHandle;
    // Several attackers are sorted by soldiers so that the head of the list is a defined choice; a
    // single one needs no sorting.
    if (list.GetCount() > 1)
        list.SortBySoldiers(0);
    return list.GetHead();
}

// --- free functions -------------------------------------------------------------

int GetStepDistance(const CMapPoint& a, const CMapPoint& b)
{
    // The largest int stands for unreachable, so callers comparing with 1 need no separate test
    // for points off the map.
    if (!a.IsValid() || !b.IsValid())
        return 0x7FFFFFFF;
    const int d = a.Distance(b);
    // The edge between cells is checked only for direct neighbours. A distance of 3 is returned as
    // it is, even if something bars the way.
    if (d != 1)
        return d;
    int sa = 0, sb = 0;
    a.GetAxisSteps(b, sa, sb);
    const int dir = sa < 0 ? 3 : sa > 0 ? 1 : sb > 0 ? 2 : 0;
    CMapCellHandle cell = CellAt(a);
    return IsValidMapCell(cell) && cell->CanCross(dir) ? 1 : 0x7FFFFFFF;
}

bool IsBlockedCell(const CMapPoint& point)
{
    // An off-map point is not reported as blocked; RemoveOccupiedCells tests validity separately
    // for that reason.
    return point.IsValid() && (IsImpassableCell(point) || IsCastleCell(point));
}

bool IsBlockingUnit(CUnitHandle unit)
{
    if (!IsValidUnit(unit))
        return false;
    if (unit->IsGundanUnit())
        return true;
    // A domestic unit blocks only while it carries order 14 and is at its work site; on the way
    // there it can be passed.
    return unit->IsNaiseiUnit() && unit->GetOrderCode() == 14 && unit->IsAtWorkSite();
}

// Refills the list with the up to four cells one step away. Off-map neighbours are dropped, so a
// corps in a corner of the map gets fewer. Castle cells are kept unless they are also impassable.
int CollectNeighbourCells(CMapPointList& list, const CMapPoint& point, bool dropImpassable)
{
    list.RemoveAll();
    for (int d = 0; d < 4; ++d) {
        CMapPoint n = point;
        n.StepInDirection(d);
        if (!n.IsValid() || (dropImpassable && IsImpassableCell(n)))
            continue;
        list.AddTail(n);
    }
    return static_cast<int>(list.GetCount());
}

int RemoveOccupiedCells(CMapPointList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the current position is saved first; RemoveAt then takes out
        // this element without disturbing the walk.
        POSITION here = pos;
        const CMapPoint p = list.GetNext(pos);
        bool drop = !p.IsValid() || IsBlockedCell(p);
        if (!drop) {
            CUnitList units;
            CollectWorldUnitsAt(p, units);
            for (POSITION u = units.GetHeadPosition(); u && !drop;)
                drop = IsBlockingUnit(units.GetNext(u));
        }
        if (drop)
            list.RemoveAt(here);
    }
    return static_cast<int>(list.GetCount());
}

namespace {
// The castle must be a valid handle. Together with the next test this leaves a third group, the
// castles of allies, which are neither own nor hostile.
bool IsOwnOrEmptyCastle(CShiroHandle castle, CDaimyouHandle house)
{
    return castle->IsEmpty() || castle->GetOwner().IsEqual(house);
}
// Hostile: neither the house nor an ally; no owner counts as hostile.
bool IsHostileCastleTo(CShiroHandle castle, CDaimyouHandle house)
{
    CDaimyouHandle owner = castle->GetOwner();
    return !IsValidDaimyou(owner) || (!owner.IsEqual(house) && !house->IsSelfOrAlly(owner));
}
bool IsHostileUnitTo(CUnitHandle u, CDaimyouHandle house)
{
    CDaimyouHandle owner = u->GetDaimyou();
    return !IsValidDaimyou(owner) || (!owner.IsEqual(house) && !house->IsSelfOrAlly(owner));
}
}  // namespace

// Fills the lists in one of two ways: from the neighbouring cells alone if the corps is boxed in,
// else from the whole map. Returns 0 with empty lists if there is no valid corps, no world or no
// passable neighbour. A return of 1 does not promise that a list has entries.
int CollectGundanTargetCells(CGundanUnitHandle corps, CWorld* world, CMapPointList& hostile, CMapPointList& own,
                             CMapPointList& other, int& boxedIn)
{
    hostile.RemoveAll();
    own.RemoveAll();
    other.RemoveAll();
    boxedIn = 0;
    if (!IsValidGundanUnit(corps) || !world)
        return 0;
    const CDaimyouHandle house = U(corps)->GetDaimyou();
    const CMapPoint here = corps->GetPosition();
    CMapPointList around;
    if (CollectNeighbourCells(around, here, true) == 0)
        return 0;
    CMapPointList open;
    // A copy is thinned out because the full set of neighbours is still needed when no free cell
    // remains.
    open.CopyFrom(around);
    RemoveOccupiedCells(open);
    if (open.IsEmpty()) {
        boxedIn = 1;
        for (POSITION pos = around.GetHeadPosition(); pos;) {
            const CMapPoint p = around.GetNext(pos);
            CShiroHandle castle = NullShiroHandle;
            // Looks through castle ids 0 to 319 for one on this cell and stops at the first match.
            for (int id = 0; id < 320 && !IsValidShiro(castle); ++id) {
                CShiroHandle s(id);
                if (IsValidShiro(s) && s->GetPosition() == p)
                    castle = s;
            }
            if (IsValidShiro(castle)) {
                if (IsOwnOrEmptyCastle(castle, house))
                    own.AddTail(p);
                else if (IsHostileCastleTo(castle, house))
                    hostile.AddTail(p);
                // A castle settles its cell, so units there are not looked at. An ally's castle
                // enters no list in this branch, and other stays empty.
                continue;
            }
            CUnitHandle u = FindUnitAt(p.x, p.y);
            if (!IsValidUnit(u))
                continue;
            // The house must be valid as well as equal; otherwise two units without a house would
            // count as belonging together.
            const bool mine = u->GetDaimyou().IsEqual(house) && IsValidDaimyou(house);
            if (!mine && IsHostileUnitTo(u, house) && IsBlockingUnit(u))
                hostile.AddTail(p);
            else if (mine && u->IsGundanUnit())
                own.AddTail(p);
        }
        return 1;
    }
    CUnitList units;
    world->CopyUnitList(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        // The corps itself is skipped, or its own cell would be offered as an own target.
        if (!IsValidUnit(u) || u.IsEqual(U(corps)))
            continue;
        const bool mine = u->GetDaimyou().IsEqual(house) && IsValidDaimyou(house);
        // Allied units and the house's own domestic units enter no list. Cells are not made
        // unique, so two hostile units on one cell add it twice.
        if (!mine && IsHostileUnitTo(u, house) && IsBlockingUnit(u))
            hostile.AddTail(u->GetPosition());
        else if (mine && u->IsGundanUnit())
            own.AddTail(u->GetPosition());
    }
    for (int id = 0; id < 320; ++id) {
        CShiroHandle castle(id);
        // A castle under the corps is no destination, since the corps is already there.
        if (!IsValidShiro(castle) || castle->GetPosition() == here)
            continue;
        if (IsOwnOrEmptyCastle(castle, house))
            own.AddTail(castle->GetPosition());
        else if (IsHostileCastleTo(castle, house))
            hostile.AddTail(castle->GetPosition());
        else
            other.AddTail(castle->GetPosition());
    }
    return 1;
}

bool GundanEnterShiro(CGundanUnitHandle corps, CShiroHandle castle, int keepActed)
{
    if (!IsValidGundanUnit(corps) || !IsValidShiro(castle))
        return false;
    const CDaimyouHandle house = U(corps)->GetDaimyou();
    // Generals move in only where their own house holds (or takes) the
    // castle: another house's lists would give them its lord.
    if (!IsOwnOrEmptyCastle(castle, house))
        return false;
    // The empty castle changes hands before the corps is disbanded into it, so that the generals
    // join a castle their house already owns.
    if (castle->IsEmpty() && IsValidDaimyou(house))
        castle->ChangeOwner(house->GetGeneral(), house, 0, NullShiroHandle);
    castle->DisbandGundanUnit(corps, keepActed);
    return true;
}

CDaimyouHandle GetHouseOfGeneral(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return NullDaimyouHandle;
    CDaimyouHandle house = general->GetDaimyou();
    // A general's own house comes first. Failing that, the house of the lord he serves is used,
    // one step up only; a general who serves himself ends with a null house.
    if (IsValidDaimyou(house))
        return house;
    CBushouHandle lord = general->GetServedLord();
    return IsValidBushou(lord) && !lord.IsEqual(general) ? lord->GetDaimyou() : NullDaimyouHandle;
}

const uint8_t* GetGundanMemberColumns(int& count)
{
    static const uint8_t kColumns[] = {12, 7,  14, 16, 15, 17, 18, 19, 20, 52, 53,
                                       54, 55, 57, 58, 59, 60, 61, 62, 63, 64};
    // The count is taken from the array, so it follows when an entry is added. The table has no
    // end marker and callers must rely on the count; being static, it outlives the call.
    count = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);
    return kColumns;
}

// Gives a general's rank for staffing: 1001 for a lord, 1000 for the general named by the caller,
// otherwise his merit, so merit 640 gives 640. The lord is tested first, so a lord who is also the
// named general still gets 1001.
int GetStaffingKey(CBushouHandle general, CBushouHandle given)
{
    if (!IsValidBushou(general))
        return 0;
    if (general->IsDaimyou())
        return 1001;
    if (IsValidBushou(given) && general.IsEqual(given))
        return 1000;
    return general->GetMerit();
}
