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
    // Back from the interception: whether or not the attack got under way,
    // the corps has had its turn.
    if (m_intercepting && GetState() == StateFinished && IsValidGundanUnit(m_gundan))
        ToUnitHandle(m_gundan)->MarkMembersActed();
    CGundanMoveCommand::Step();
}

bool CComGundanMoveCommand::IsReady()
{
    m_arrived = CGundanMoveCommand::IsReady() ? 1 : 0;
    if (m_arrived)
        return true;
    const CMapPoint at = m_waypoint.IsValid() ? m_waypoint
                                              : (IsValidGundanUnit(m_gundan) ? m_gundan->GetPosition() : m_waypoint);
    m_intercept = FindComInterceptTarget(m_gundan, at);
    return IsValidGundanUnit(m_intercept) != 0;
}

void CComGundanMoveCommand::Execute()
{
    if (m_arrived) {
        CGundanMoveCommand::Execute();
        return;
    }
    ToUnitHandle(m_gundan)->ClearMembersActed();
    CCommand* attack = BuildComAttackOrder(this, m_gundan, NullShiroHandle, m_intercept);
    if (CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(attack))
        corpsOrder->SetKeepOrder(1);
    m_intercepting = true;
    if (attack && attack->Check()) {
        SwitchTo(attack, true);
        return;
    }
    // No attack to make: the march simply ends here.
    delete attack;
    ToUnitHandle(m_gundan)->MarkMembersActed();
    SwitchTo(GetParent(), false);
}

void CComGundanMoveCommand::OnExecuted()
{
    if (m_arrived) {
        CGundanMoveCommand::OnExecuted();
        return;
    }
    RefreshCorps();
}
