/*
 * Reads and writes a general's next-in-castle link for the link chain; the plain calls check the
 * handle first, the member calls rely on the caller's check.
 */
#include "records/BushouChain.h"

#include "world/Bushou.h"
#include "world/Validity.h"

CBushouHandle CBushouChain::GetNext(CBushouHandle g) const
{
    return IsValidBushou(g) ? g->GetNextInCastle() : NullBushouHandle;
}

void CBushouChain::SetNext(CBushouHandle g, CBushouHandle n)
{
    if (IsValidBushou(g))
        g->SetNextInCastle(n);
}

void CBushouChain::ClearNext(CBushouHandle g)
{
    // Only null handles are skipped, so a general that fails IsValidBushou still loses its link.
    if (!g.IsEqual(NullBushouHandle) && !g.IsPointer(nullptr))
        g->SetNextInCastle(NullBushouHandle);
}

bool CBushouChain::IsMember(CBushouHandle g) const
{
    return IsValidBushou(g) != 0;
}

// The member test is GetNext's own.
CBushouHandle CBushouChain::GetNextOfMember(CBushouHandle g) const
{
    return g->GetNextInCastle();
}

void CBushouChain::SetNextOfMember(CBushouHandle g, CBushouHandle n)
{
    g->SetNextInCastle(n);
}
