#include "records/UnitList.h"

#include "records/Unit.h"
#include "world/World.h"

int CUnitList::CollectAll()
{
    RemoveAll();
    CWorld* world = GetCurrentWorld();
    if (!world)
        return 0;
    CUnitList& units = world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;)
        AddTail(units.GetNext(pos));
    return static_cast<int>(GetCount());
}

POSITION CUnitList::Find(CUnitHandle unit, POSITION start, int* index) const
{
    POSITION pos = start ? start : GetHeadPosition();
    if (start)
        GetNext(pos); // the search begins after the start node
    int n = 0;
    while (pos) {
        POSITION here = pos;
        if (GetNext(pos).IsEqual(unit)) {
            if (index)
                *index = n;
            return here;
        }
        ++n;
    }
    return nullptr;
}

int CGundanUnitList::CollectIf(Filter filter, int32_t arg)
{
    RemoveAll();
    CWorld* world = GetCurrentWorld();
    if (!world)
        return 0;
    CUnitList& units = world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u) || !u->IsGundanUnit())
            continue;
        CGundanUnitHandle g = ToGundanUnitHandle(u);
        if (filter(g, arg))
            AddTail(g);
    }
    return static_cast<int>(GetCount());
}
