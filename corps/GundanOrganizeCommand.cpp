/*
 * Carries out two corps orders: joining a partner corps and splitting at a point. In both,
 * OnActivate stores the target with the corps' members, CheckSubject refuses an order that cannot
 * work, CanExecute makes the last checks and preparations, and Execute acts and returns control to
 * the parent process. Organising passes the whole corps to the partner and dissolves it. Splitting
 * creates a second unit in CanExecute, which Execute here deletes again, leaving the corps
 * undivided.
 */
#include "corps/GundanOrganizeCommand.h"

#include "map/MapCell.h"
#include "map/RouteFinder.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }

uint16_t AddCapped(uint16_t a, uint16_t b)
{
    // Added as int, because 40000 and 30000 make 70000, more than a uint16_t can hold; the result
    // is then 50000.
    const int sum = static_cast<int>(a) + static_cast<int>(b);
    return static_cast<uint16_t>(sum > 50000 ? 50000 : sum);
}

// The castle standing on the cell; a cell of its domain is not the castle.
CShiroHandle CastleOn(const CMapPoint& p)
{
    CWorld* world = GetCurrentWorld();
    if (!world || !p.IsValid())
        return NullShiroHandle;
    CMapCellHandle cell;
    world->GetMapCell(p, cell);
    return IsValidMapCell(cell) && cell->IsCastle() ? cell->GetCastle() : NullShiroHandle;
}
}  // namespace

// The set is cleared before the corps is checked, so on false it holds no generals and no goods
// rather than old values.
bool FillComposition(CUnitMemberSet& set, CGundanUnitHandle corps)
{
    set.RemoveAll();
    set.gold = set.rations = set.horses = set.guns = set.porters = 0;
    if (!IsValidGundanUnit(corps))
        return false;
    CUnitHandle u = U(corps);
    u->GetMembers(set);
    set.gold = static_cast<uint16_t>(u->GetGold());
    set.rations = static_cast<uint16_t>(u->GetRations());
    set.horses = static_cast<uint16_t>(u->GetHorses());
    set.guns = static_cast<uint16_t>(u->GetGuns());
    set.porters = static_cast<uint16_t>(u->GetPorters());
    return true;
}

// --- organise -----------------------------------------------------------------

CGundanOrganizeCommand::CGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle partner)
    : CGundanCommand(parent, 2, corps), m_partner(partner)
{
}

// Rebuilds the order from the corps' record. With an invalid corps the partner keeps its default
// handle, and CheckSubject decides.
CGundanOrganizeCommand::CGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 2, corps)
{
    if (IsValidGundanUnit(corps))
        m_partner = corps->GetTargetGundan();
}

CGundanOrganizeCommand::~CGundanOrganizeCommand() = default;

void CGundanOrganizeCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    // Stored with the members so that the constructor without a partner can find it again.
    if (IsValidGundanUnit(m_gundan))
        m_gundan->SetMembersGundanTarget(m_partner);
}

bool CGundanOrganizeCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    // Validity comes first because the tests below read the partner's record. The partner must be
    // another corps of the same daimyo.
    if (!IsValidGundanUnit(m_partner)) {
        SetFailureCode(3057);
        return false;
    }
    if (m_partner.IsEqual(m_gundan)) {
        SetFailureCode(3110);
        return false;
    }
    if (!U(m_partner)->GetDaimyou().IsEqual(GetDaimyou())) {
        SetFailureCode(3055);
        return false;
    }
    return true;
}

bool CGundanOrganizeCommand::CanExecute()
{
    if (!CGundanCommand::CanExecute())
        return false;
    // Joining takes up the turn of both corps, so the partner's members count as having acted too.
    if (IsValidGundanUnit(m_partner))
        m_partner->MarkMembersActed();
    return true;
}

// Moves every general from own to other, leaving own's list empty, which makes Execute dissolve
// the corps. The partner's generals stay in front and keep their commander unless a daimyo
// arrives, who goes to the head.
bool CGundanOrganizeCommand::ChooseTransfers(CGundanUnitHandle corps, CGundanUnitHandle partner, CUnitMemberSet& own,
                                             CUnitMemberSet& other)
{
    FillComposition(own, corps);
    FillComposition(other, partner);
    while (!own.IsEmpty()) {
        CBushouHandle g = own.RemoveHead();
        if (IsValidBushou(g) && g->IsDaimyou())
            other.AddHead(g);
        else
            other.AddTail(g);
    }
    // What the partner cannot carry is lost: 30000 and 25000 gold leave 50000, and 5000 vanish.
    other.gold = AddCapped(other.gold, own.gold);
    other.rations = AddCapped(other.rations, own.rations);
    other.horses = AddCapped(other.horses, own.horses);
    other.guns = AddCapped(other.guns, own.guns);
    other.porters = AddCapped(other.porters, own.porters);
    return true;
}

// Points the corps that aim at this one to its partner, so their orders keep a target once this
// corps is gone. Returns how many were changed.
int CGundanOrganizeCommand::RetargetFollowers()
{
    if (!IsValidGundanUnit(m_gundan) || !IsValidGundanUnit(m_partner))
        return 0;
    const int self = U(m_gundan)->GetId();
    const int partner = U(m_partner)->GetId();
    CGundanUnitList all;
    all.CollectAll();
    int redirected = 0;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = all.GetNext(pos);
        if (!IsValidGundanUnit(c) || U(c)->GetOrderCode() == 0 || !U(c)->HasTarget())
            continue;
        CGundanUnitHandle aim = c->GetTargetGundan();
        // Corps already aiming at the partner, or at some third corps, are passed over.
        if (!IsValidGundanUnit(aim) || U(aim)->GetId() == partner || U(aim)->GetId() != self)
            continue;
        c->SetMembersGundanTarget(m_partner);
        ++redirected;
    }
    return redirected;
}

void CGundanOrganizeCommand::Execute()
{
    CUnitMemberSet own, other;
    if (IsValidGundanUnit(m_gundan) && IsValidGundanUnit(m_partner) &&
        ChooseTransfers(m_gundan, m_partner, own, other)) {
        // The ordinary exchange, used when this corps keeps generals or the partner would have
        // none left.
        if (other.IsEmpty() || !own.IsEmpty()) {
            U(m_gundan)->ExchangeMembers(m_partner, own, other);
        } else {
            // Followers are found by this corps' id, so they are redirected before the exchange
            // empties it. The exchange then runs from the partner, which survives, and the handle
            // is cleared so that the steps below leave the dissolved corps alone.
            RetargetFollowers();
            U(m_partner)->ExchangeMembers(m_gundan, other, own);
            m_gundan = NullGundanUnitHandle;
        }
        // A corps standing on a castle cell goes into the castle at once. If it does, its handle
        // is cleared, and the partner is treated the same way below.
        if (IsValidGundanUnit(m_gundan) && IsValidShiro(CastleOn(m_gundan->GetPosition())) && EnterShiroHere())
            m_gundan = NullGundanUnitHandle;
        CShiroHandle there = IsValidGundanUnit(m_partner) ? CastleOn(m_partner->GetPosition()) : NullShiroHandle;
        if (IsValidShiro(there) && GundanEnterShiro(m_partner, there, 0))
            m_partner = NullGundanUnitHandle;
        GetUiSink().RefreshMapUnits(false);
    }
    // Reached even when nothing was exchanged, so that control returns to the parent.
    SwitchTo(GetParent(), false);
}

// --- split --------------------------------------------------------------------

int CollectFreeCellsAround(CMapPointList& list, const CMapPoint& point)
{
    // Cleared first, so an early return leaves no cells from a previous call.
    list.RemoveAll();
    CWorld* world = GetCurrentWorld();
    if (!world || !point.IsValid())
        return 0;
    CRouteFinder finder(world);
    // Tries the four neighbours, so the result runs from 0 to 4. A cell counts when it is
    // passable, holds no castle, can be reached across any water and has no blocking unit on it.
    for (int d = 0; d < 4; ++d) {
        CMapPoint n = point;
        n.StepInDirection(d);
        if (!n.IsValid())
            continue;
        CMapCellHandle cell;
        world->GetMapCell(n, cell);
        if (!IsValidMapCell(cell) || cell->IsImpassable() || cell->IsCastle() || !finder.CanCrossWater(point, n))
            continue;
        if (IsBlockingUnit(FindUnitAt(n.x, n.y)))
            continue;
        list.AddTail(n);
    }
    return static_cast<int>(list.GetCount());
}

CGundanSplitCommand::CGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps, const CMapPoint& point)
    : CGundanCommand(parent, 5, corps), m_free(50), m_point(point)
{
}

CGundanSplitCommand::CGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 5, corps), m_free(50), m_point(-1, -1)
{
    // With an invalid corps the point stays at -1, -1.
    if (IsValidGundanUnit(corps))
        m_point = corps->GetTargetPoint();
}

CGundanSplitCommand::~CGundanSplitCommand() = default;

void CGundanSplitCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (IsValidGundanUnit(m_gundan))
        m_gundan->SetMembersCellTarget(m_point.x, m_point.y);
}

bool CGundanSplitCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!m_point.IsValid()) {
        SetFailureText("對象座標無效");
        return false;
    }
    if (m_gundan->GetMemberCount() < 2) {
        SetFailureText("武將必須２人以上");
        return false;
    }
    if (IsBlockedCell(m_point)) {
        SetFailureCode(3051);
        return false;
    }
    // A corps on the point is an obstacle here only when the point is one step away; farther off
    // its presence is not tested.
    if (m_gundan->GetPosition().Distance(m_point) == 1 && HasGundanUnitAt(m_point)) {
        SetFailureCode(3052);
        return false;
    }
    CWorld* world = GetWorld();
    // Creates a unit only to learn whether another is possible and deletes it at once, as subject
    // checks also run merely to enable buttons. Nothing stays reserved, so CanExecute has to try
    // again.
    CGundanUnitHandle trial = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    if (trial.IsEqual(NullGundanUnitHandle)) {
        SetFailureText("不能再編組軍團單位了。");
        return false;
    }
    world->DeleteUnit(U(trial));
    return true;
}

void CGundanSplitCommand::FormatFailure(int code, CString& text)
{
    // 3046 is the code CanExecute sets when the point has no free neighbour; other codes go to the
    // base class.
    if (code == 3046)
        text = GetMessageText(3046, 0);
    else
        CGundanCommand::FormatFailure(code, text);
}

// The split waits until the corps stands on its target cell.
bool CGundanSplitCommand::IsReady()
{
    return IsValidGundanUnit(m_gundan) && m_gundan->GetPosition() == m_gundan->GetTarget();
}

bool CGundanSplitCommand::CanExecute()
{
    if (!CGundanCommand::CanExecute())
        return false;
    // Tested before the unit is created, so this failure leaves no unit behind to delete.
    if (CollectFreeCellsAround(m_free, m_point) == 0) {
        SetFailureCode(3046);
        return false;
    }
    CWorld* world = GetWorld();
    // This unit is kept in m_new and is Execute's to use or delete.
    m_new = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    if (m_new.IsEqual(NullGundanUnitHandle)) {
        SetFailureText("不能再編組軍團單位了。");
        return false;
    }
    return true;
}

// Leaves both sets as they are and simply agrees.
bool CGundanSplitCommand::ChooseSplit(CGundanUnitHandle, CGundanUnitHandle, CUnitMemberSet&, CUnitMemberSet&)
{
    return true;
}

void CGundanSplitCommand::Execute()
{
    // Gives back the unit from CanExecute. Clearing m_new afterwards keeps OnExecuted from
    // treating it as a new corps.
    if (!m_new.IsEqual(NullGundanUnitHandle)) {
        if (CWorld* world = GetWorld())
            world->DeleteUnit(U(m_new));
    }
    m_new = NullGundanUnitHandle;
    SwitchTo(GetParent(), false);
}

void CGundanSplitCommand::OnExecuted()
{
    CGundanCommand::OnExecuted();
    // Applies only when a new corps is still there after Execute; it starts with order 0, meaning
    // none, and is redrawn on the map.
    if (IsValidGundanUnit(m_new)) {
        m_new->SetMembersOrder(0);
        GetUiSink().RefreshMapUnit(U(m_new)->GetId());
    }
    m_free.RemoveAll();
}
