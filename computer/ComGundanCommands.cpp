#include "computer/ComGundanCommands.h"

#include "commands/OrderCodes.h"
#include "computer/ComOrders.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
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

template <class Base>
void CComMarch<Base>::Step()
{
    // Back from the interception: whether or not the attack got under way,
    // the corps has had its turn.
    // The attack may have ended the corps a pass ago, and it may be freed.
    if (m_intercepting && this->GetState() == CCommand::StateFinished && IsLiveGundanUnit(this->m_gundan))
        ToUnitHandle(this->m_gundan)->MarkMembersActed();
    Base::Step();
}

template <class Base>
bool CComMarch<Base>::IsReady()
{
    m_arrived = Base::IsReady() ? 1 : 0;
    m_intercept = NullGundanUnitHandle;
    if (m_arrived)
        return true;
    // Before the first leg the march looks about the corps' own cell.
    const CGundanUnitHandle corps = this->m_gundan;
    if (this->m_waypoint.IsValid())
        m_intercept = FindComInterceptTarget(corps, this->m_waypoint);
    else if (IsValidGundanUnit(corps))
        m_intercept = FindComInterceptTarget(corps, corps->GetPosition());
    return IsValidGundanUnit(m_intercept) != 0;
}

// The march gives way to the player's attack on the corps it stopped for,
// which keeps the march's own order for the members when it ends. Without
// an attack to make the march simply ends here.
template <class Base>
void CComMarch<Base>::Execute()
{
    if (m_arrived) {
        Base::Execute();
        return;
    }
    m_intercepting = true;
    const CGundanUnitHandle corps = this->m_gundan;
    ToUnitHandle(corps)->ClearMembersActed();
    CCommand* attack = BuildComAttackOrder(this, corps, NullShiroHandle, m_intercept);
    if (CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(attack))
        corpsOrder->SetKeepOrder(1);
    if (attack && attack->Check()) {
        this->SwitchTo(attack, true);
        return;
    }
    delete attack;
    ToUnitHandle(corps)->MarkMembersActed();
    this->SwitchTo(this->GetParent(), false);
}

template <class Base>
void CComMarch<Base>::OnExecuted()
{
    if (m_arrived) {
        Base::OnExecuted();
        return;
    }
    this->RefreshCorps();
}

template class CComMarch<CGundanMoveCommand>;
template class CComMarch<CGundanAttackCommand>;

CComGundanMoveCommand::CComGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target)
    : CComMarch(parent, corps, target)
{
}

CComGundanMoveCommand::CComGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers,
                                             int rations, CShiroHandle castle)
    : CComMarch(parent, generals, soldiers, rations, castle)
{
}

CComGundanMoveCommand::~CComGundanMoveCommand() = default;

CComGundanAttackCommand::CComGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps,
                                                 const COrderTarget& target)
    : CComMarch(parent, corps, target)
{
}

CComGundanAttackCommand::CComGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers,
                                                 int rations, CShiroHandle castle)
    : CComMarch(parent, generals, soldiers, rations, castle)
{
}

CComGundanAttackCommand::~CComGundanAttackCommand() = default;

bool CComGundanAttackCommand::HasCastleTarget() const
{
    return !IsValidGundanUnit(m_intercept) && CGundanAttackCommand::HasCastleTarget();
}
