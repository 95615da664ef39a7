/*
 * Brings a general home once his order counter covers the cost of the way. OnBegin adds his pace
 * to that counter, IsReady weighs it against the route from his order target to the castle, and
 * Execute moves him in and hands over to the parent process. IsReady and Execute each ask
 * GetHomeCastle anew, so the destination changes if his castle is lost meanwhile.
 */
#include "corps/ReturnToShiroCommand.h"

#include "corps/GundanCommand.h"
#include "map/RouteFinder.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

CReturnToShiroCommand::CReturnToShiroCommand(CProcess* parent, CBushouHandle general)
    : CBushouCommand(parent, 40, general)
{
}

CReturnToShiroCommand::~CReturnToShiroCommand() = default;

CShiroHandle CReturnToShiroCommand::GetHomeCastle() const
{
    CBushouHandle g = GetBushou();
    if (!IsValidBushou(g))
        return NullShiroHandle;
    CShiroHandle castle = g->GetCastle();
    if (IsValidShiro(castle))
        return castle;
    // Nearest to where his errand took him.
    const CDaimyouHandle house = GetHouseOfGeneral(g);
    // With a house but no valid target cell, no distance can be measured here and the general
    // picks the castle himself.
    const CMapPoint at = g->GetOrderTargetPosition();
    if (!IsValidDaimyou(house) || !at.IsValid())
        return IsValidDaimyou(house) ? g->FindNearestCastleOfHouse(house) : NullShiroHandle;
    CShiroList castles;
    house->GetCastles(castles);
    CShiroHandle best = NullShiroHandle;
    int bestDistance = 0;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (!IsValidShiro(c))
            continue;
        const int d = c->GetPosition().Distance(at);
        // Strictly less keeps the earlier castle on a tie: distances 7, 4, 4 choose the second.
        if (!IsValidShiro(best) || d < bestDistance)
            best = c, bestDistance = d;
    }
    return best;
}

void CReturnToShiroCommand::OnBegin()
{
    CBushouHandle g = GetBushou();
    if (IsValidBushou(g))
        g->AddOrderCounter(g->GetOrderPaceForOrder());
}

bool CReturnToShiroCommand::IsReady()
{
    CBushouHandle g = GetBushou();
    CShiroHandle home = GetHomeCastle();
    if (!IsValidBushou(g) || !IsValidShiro(home))
        return false;
    const CMapPoint from = g->GetOrderTargetPosition();
    const CMapPoint to = home->GetPosition();
    if (from == to)
        return true;
    return g->GetOrderCounter() >= CRouteFinder::GetDistanceCost(from, to);
}

void CReturnToShiroCommand::Execute()
{
    CBushouHandle g = GetBushou();
    const CShiroHandle home = GetHomeCastle();
    if (IsValidBushou(g) && IsValidShiro(home)) {
        if (g->IsPlayerGeneral()) {
            const CDaimyouHandle house = g->GetDaimyou();
            const CBushouHandle head = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
            ShowBushouMessage(g, GetMessageText(4117, 3, g, head, home), 58);
        }
        home->MoveGeneralIn(g, 0);
    }
    // Runs even when the general or the castle is gone, so the command ends without moving anyone.
    SwitchTo(GetParent(), false);
}
