// A castle taking in a whole unit: its members arrive (at once when they stand
// on the castle) and the unit ends with its last member.

#include "records/Shiro.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

void CShiro::ReceiveUnit(CUnitHandle u)
{
    if (!IsValidUnit(u))
        return;
    CShiroHandle self(this);
    CShiroHandle k = u->GetShiro();
    const CMapPoint at = u->GetPosition();
    CBushouList members;
    u->GetMembers(members);
    // From the last member to the commander, so the unit keeps its commander
    // (and its goods) until the end.
    for (POSITION pos = members.GetTailPosition(); pos;) {
        CBushouHandle g = members.GetPrev(pos);
        if (!IsValidBushou(g))
            continue;
        if (k.IsEqual(self)) {
            ReceiveArrivingGeneral(g);
            continue;
        }
        u->RemoveMember(g);
        g->SetOrder(0);
        AddArrivedGeneral(g);
        g->SetMapCellTarget(at.x, at.y);
        g->SetCastle(self);
        g->StartReturnToCastle();
        if (g->GetOrderCounter() == 0)
            MoveGeneralIn(g, 0);
    }
}

void CShiro::DisbandUnit(CUnitHandle u, int keepActed)
{
    if (!IsValidUnit(u))
        return;
    u->SetOrderCounter(0);
    u->MoveMembersToCastle(CShiroHandle(this), keepActed);
}

void CShiro::DisbandGundanUnit(CGundanUnitHandle u, int keepActed)
{
    if (IsValidGundanUnit(u))
        DisbandUnit(ToUnitHandle(u), keepActed);
}

void CShiro::DisbandNaiseiUnit(CNaiseiUnitHandle u, int keepActed)
{
    if (IsValidNaiseiUnit(u))
        DisbandUnit(ToUnitHandle(u), keepActed);
}

void CShiro::ExpelAllGenerals(CDaimyouHandle d)
{
    if (!IsValidDaimyou(m_owner))
        return;
    CBushouList generals;
    CollectAllGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g))
            g->BecomeRonin(NullBushouHandle, d);
    }
}
