#include "records/GundanSoldiers.h"

#include "records/GundanUnit.h"
#include "world/Validity.h"

// An uprising's nominal soldiers stand for ten times as many.
int GetGundanUnitSoldiers(CGundanUnitHandle unit)
{
    if (!IsValidGundanUnit(unit))
        return 0;
    const int soldiers = unit->GetSoldiers();
    return unit->IsUprising() ? soldiers * 10 : soldiers;
}
