/*
 * Reads and writes the link between a castle's units inside the unit itself; GetNext and SetNext
 * check the unit first, while the OfMember pair dereferences it at once and needs a caller that
 * has already tested IsMember.
 */
#include "records/UnitChain.h"

#include "records/Unit.h"
#include "world/Validity.h"

CUnitHandle CUnitChain::GetNext(CUnitHandle u) const
{
    return IsValidUnit(u) ? u->GetNextInCastle() : NullUnitHandle;
}

void CUnitChain::SetNext(CUnitHandle u, CUnitHandle n)
{
    if (IsValidUnit(u))
        u->SetNextInCastle(n);
}

void CUnitChain::ClearNext(CUnitHandle u)
{
    // IsValidUnit is not asked here, so a non-null unit that fails it still loses its link.
    if (!u.IsEqual(NullUnitHandle) && !u.IsPointer(nullptr))
        u->SetNextInCastle(NullUnitHandle);
}

bool CUnitChain::IsMember(CUnitHandle u) const
{
    return IsValidUnit(u) != 0;
}

// The member test is GetNext's own.
CUnitHandle CUnitChain::GetNextOfMember(CUnitHandle u) const
{
    return u->GetNextInCastle();
}

void CUnitChain::SetNextOfMember(CUnitHandle u, CUnitHandle n)
{
    u->SetNextInCastle(n);
}
