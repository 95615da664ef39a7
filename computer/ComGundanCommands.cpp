#include "computer/ComGundanCommands.h"

#include "commands/OrderCodes.h"
#include "computer/ComOrders.h"
#include "corps/GundanUnitListEx.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/Validity.h"

CGundanUnitHandle FindComInterceptTarget(CGundanUnitHandle corps, const CMapPoint& point)
{
    if (!IsValidGundanUnit(corps) || !point.IsValid())
        return NullGundanUnitHandle;
    CGundanUnitListEx nearby, foreign;
    if (nearby.SelectNearPoint(point, 1, -1, nullptr) == 0
        || foreign.SelectNotFriendlyToGundanUnit(corps, &nearby) == 0)
        return NullGundanUnitHandle;
    const CDaimyouHandle house = corps->GetDaimyou();
    const CShiroHandle home = corps->GetShiro();
    CGundanUnitListEx picked;
    for (POSITION pos = foreign.GetHeadPosition(); pos;) {
        CGundanUnitHandle other = foreign.GetNext(pos);
        const CDaimyouHandle theirs = other->GetDaimyou();
        const bool hostile = IsValidDaimyou(theirs) && theirs->GetHostility(house) >= 25;
        CUnitHandle u = ToUnitHandle(other);
        const bool attacksHome = IsValidShiro(home) && u->GetOrderCode() == ORDER_ATTACK
                                 && u->GetOrderTargetKind() == 2 && u->GetTargetCastle().IsEqual(home);
        if (hostile || attacksHome)
            picked.AddTail(other);
    }
    if (picked.IsEmpty())
        return NullGundanUnitHandle;
    // Any flag but 1 puts the most soldiers first.
    picked.SortBySoldiers(0);
    return picked.GetHead();
}

namespace {
// The corps to stop for beside the leg's end; before the first leg, beside
// the corps' own cell.
CGundanUnitHandle FindComMarchIntercept(CGundanUnitHandle corps, const CMapPoint& waypoint)
{
    if (waypoint.IsValid())
        return FindComInterceptTarget(corps, waypoint);
    return IsValidGundanUnit(corps) ? FindComInterceptTarget(corps, corps->GetPosition()) : NullGundanUnitHandle;
}

// The march gives way to an attack on the corps it stopped for, which keeps
// the march's own order for the members when it ends. Without an attack to
// make the march simply ends here. Either way the corps has had its turn
// once the march returns (FinishComInterception).
void StartComInterception(CCommand& march, CGundanUnitHandle corps, CGundanUnitHandle target)
{
    ToUnitHandle(corps)->ClearMembersActed();
    CCommand* attack = BuildComAttackOrder(&march, corps, NullShiroHandle, target);
    if (CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(attack))
        corpsOrder->SetKeepOrder(1);
    if (attack && attack->Check()) {
        march.SwitchTo(attack, true);
        return;
    }
    delete attack;
    ToUnitHandle(corps)->MarkMembersActed();
    march.SwitchTo(march.GetParent(), false);
}

// Back from the interception: whether or not the attack got under way, the
// corps has had its turn.
void FinishComInterception(const CCommand& march, bool intercepting, CGundanUnitHandle corps)
{
    if (intercepting && march.GetState() == CCommand::StateFinished && IsValidGundanUnit(corps))
        ToUnitHandle(corps)->MarkMembersActed();
}
} // namespace

CComGundanMoveCommand::CComGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target)
    : CGundanMoveCommand(parent, corps, target), m_arrived(0), m_intercepting(false)
{
}

CComGundanMoveCommand::CComGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers,
                                             int rations, CShiroHandle castle)
    : CGundanMoveCommand(parent, generals, soldiers, rations, castle), m_arrived(0), m_intercepting(false)
{
}

CComGundanMoveCommand::~CComGundanMoveCommand() = default;

void CComGundanMoveCommand::Step()
{
    FinishComInterception(*this, m_intercepting, m_gundan);
    CGundanMoveCommand::Step();
}

bool CComGundanMoveCommand::IsReady()
{
    m_arrived = CGundanMoveCommand::IsReady() ? 1 : 0;
    if (m_arrived)
        return true;
    m_intercept = FindComMarchIntercept(m_gundan, m_waypoint);
    return IsValidGundanUnit(m_intercept) != 0;
}

void CComGundanMoveCommand::Execute()
{
    if (m_arrived) {
        CGundanMoveCommand::Execute();
        return;
    }
    m_intercepting = true;
    StartComInterception(*this, m_gundan, m_intercept);
}

void CComGundanMoveCommand::OnExecuted()
{
    if (m_arrived) {
        CGundanMoveCommand::OnExecuted();
        return;
    }
    RefreshCorps();
}

CComGundanAttackCommand::CComGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps,
                                                 const COrderTarget& target)
    : CGundanAttackCommand(parent, corps, target), m_arrived(0), m_intercepting(false)
{
}

CComGundanAttackCommand::CComGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers,
                                                 int rations, CShiroHandle castle)
    : CGundanAttackCommand(parent, generals, soldiers, rations, castle), m_arrived(0), m_intercepting(false)
{
}

CComGundanAttackCommand::~CComGundanAttackCommand() = default;

void CComGundanAttackCommand::Step()
{
    FinishComInterception(*this, m_intercepting, m_gundan);
    CGundanAttackCommand::Step();
}

bool CComGundanAttackCommand::IsReady()
{
    m_arrived = CGundanAttackCommand::IsReady() ? 1 : 0;
    if (m_arrived) {
        m_intercept = NullGundanUnitHandle;
        return true;
    }
    m_intercept = FindComMarchIntercept(m_gundan, m_waypoint);
    return IsValidGundanUnit(m_intercept) != 0;
}

void CComGundanAttackCommand::Execute()
{
    if (m_arrived) {
        CGundanAttackCommand::Execute();
        return;
    }
    m_intercepting = true;
    StartComInterception(*this, m_gundan, m_intercept);
}

void CComGundanAttackCommand::OnExecuted()
{
    if (m_arrived) {
        CGundanAttackCommand::OnExecuted();
        return;
    }
    RefreshCorps();
}

bool CComGundanAttackCommand::HasCastleTarget() const
{
    return !IsValidGundanUnit(m_intercept) && CGundanAttackCommand::HasCastleTarget();
}
