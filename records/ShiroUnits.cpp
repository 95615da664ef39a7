// A castle taking in a whole unit: its members arrive (at once when they stand
// on the castle) and the unit ends with its last member.

#include "records/Shiro.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

void CShiro::AddUnit(CUnitHandle u)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidUnit(u) || HasUnit(u))
        return;
    CBushouHandle commander = u->GetCommander();
    if (IsValidBushou(commander) && commander->IsDaimyou() && IsDelegated())
        EndDelegation();
    u->SetNextInCastle(NullUnitHandle);
    m_units.Append(u);
}

// By the links alone: a unit that lost its commander is no longer valid, but
// it must still leave the chain before it is freed.
void CShiro::RemoveUnit(CUnitHandle u)
{
    if (!m_units.Unlink(u))
        m_units.ClearNext(u);
}

void CShiro::TakeInUnit(CUnitHandle u, int keepActed)
{
    if (!IsValidUnit(u))
        return;
    CBushouHandle commander = u->GetCommander();
    if (IsValidBushou(commander))
        commander->SetSoldiers(0);
    RemoveUnit(u);
    u->DisbandIntoCastle(Self(), keepActed);
}

void CShiro::ReceiveUnit(CUnitHandle u)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidUnit(u))
        return;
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
        if (k.IsPointer(this))
            ReceiveArrivingGeneral(g);
        else
            SetOffFrom(g, at);
    }
}

void CShiro::DisbandUnit(CUnitHandle u, int keepActed)
{
    if (!IsValidUnit(u))
        return;
    u->SetOrderCounter(0);
    u->MoveMembersToCastle(Self(), keepActed);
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
