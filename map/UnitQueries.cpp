#include "map/UnitQueries.h"

#include "records/Unit.h"
#include "world/Validity.h"
#include "world/World.h"

CUnitHandle FindUnitAt(int x, int y)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return NullUnitHandle;
    CUnitList& units = world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle unit = units.GetNext(pos);
        if (IsValidUnit(unit) && unit->GetPosition().Equals(x, y))
            return unit;
    }
    return NullUnitHandle;
}
