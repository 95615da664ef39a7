/*
 * Adds up the soldiers of a corps by walking its member list, passing over general handles that
 * are not valid; an empty corps gives 0.
 */
#include "corps/GundanSoldiers.h"

#include "records/GundanUnit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

int GetGundanUnitSoldiers(CGundanUnitHandle unit)
{
    if (!IsValidGundanUnit(unit))
        return 0;
    CBushouList members;
    unit->GetMembers(members);
    int soldiers = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (IsValidBushou(g))
            soldiers += g->GetSoldiers();
    }
    return soldiers;
}
