#include "commands/BushouCommand.h"

#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

CBushouCommand::CBushouCommand(CProcess* parent, int type, CBushouHandle general)
    : CCommand(parent, type), m_bushou(general)
{
}

CBushouCommand::~CBushouCommand() = default;

void CBushouCommand::OnActivate()
{
    if (IsValidBushou(m_bushou) && GetType() != 0)
        m_bushou->SetOrder(GetType());
}

bool CBushouCommand::CanStart()
{
    if (CCommand::CanStart())
        return true;
    // The order was written when the command was pushed. A general who is
    // out on an order (in his castle's arrived list) is rebuilt by every order
    // phase, which cancels what fails its check; one who never set out would
    // keep the order for ever, never to be moved again, with its bride,
    // treasure or tribute held back. He drops it: SetOrder gives back what
    // the order reserved. The failure stays set for the issuer to show.
    if (GetType() != 0 && IsValidBushou(m_bushou) && m_bushou->GetOrder() == GetType()) {
        CShiroHandle castle = m_bushou->GetCastle();
        if (!IsValidShiro(castle) || !castle->HasArrivedGeneral(m_bushou)) {
            m_bushou->SetOrder(0);
            m_bushou->SetOrderTargetRaw(255, 0xFFFF);
        }
    }
    return false;
}

void CBushouCommand::OnEnd()
{
    if (IsValidBushou(m_bushou))
        m_bushou->SetActed();
}

bool CBushouCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    if (IsInvalidBushou(m_bushou)) {
        SetFailureText("武將未設定");
        return false;
    }
    if (m_bushou->HasActed()) {
        SetFailureText("指令執行完畢。");
        return false;
    }
    return true;
}

bool CBushouCommand::CheckCondition()
{
    if (!CCommand::CheckCondition())
        return false;
    if (m_bushou->IsConfused()) {
        SetFailureText("混亂中");
        return false;
    }
    return true;
}

void CBushouCommand::OnBegin()
{
    if (IsInvalidBushou(m_bushou))
        return;
    if (m_bushou->GetOrderCounter() == 0)
        m_bushou->LeaveCastle();
    m_bushou->AddOrderCounter(m_bushou->GetOrderPaceForOrder());
}

bool CBushouCommand::IsReady()
{
    const CMapPoint from = m_bushou->GetCastle()->GetPosition();
    const CMapPoint to = m_bushou->GetOrderTargetPosition();
    if (from == to)
        return true;
    return GetTravelCost(from, to) <= m_bushou->GetOrderCounter();
}

int CBushouCommand::Cancel()
{
    if (IsInvalidBushou(m_bushou))
        return CCommand::Cancel();
    m_bushou->StartReturnToCastle();
    return 1;
}

CDaimyouHandle CBushouCommand::GetDaimyou() const { return m_bushou->GetDaimyou(); }

CShiroHandle CBushouCommand::GetShiro() const { return m_bushou->GetCastle(); }

int IsIdleBushou(CBushouHandle general, int32_t) { return !general->HasActed(); }

int GetTravelCost(const CMapPoint& from, const CMapPoint& to)
{
    if (!from.IsValid() || !to.IsValid())
        return 0;
    return 2 * from.Distance(to);
}
