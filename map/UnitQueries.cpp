/*
 * Finds units by the cell they stand on, by walking a whole unit list and comparing positions. The
 * collecting functions append to the caller's list without clearing it and answer its total count,
 * not the number added. Without a current world, those that read the world's list leave the
 * caller's as it was.
 */
#include "map/UnitQueries.h"

#include "map/MapPointList.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// units must be a different list from the one walked, since appended matches would be walked
// again.
int AppendAt(const CMapPoint& point, const CUnitList& from, CUnitList& units)
{
    for (POSITION pos = from.GetHeadPosition(); pos;) {
        CUnitHandle unit = from.GetNext(pos);
        if (IsValidUnit(unit) && unit->GetPosition() == point)
            units.AddTail(unit);
    }
    return units.GetCount();
}
} // namespace

CUnitHandle FindUnitAt(int x, int y)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return NullUnitHandle;
    CUnitList& units = world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle unit = units.GetNext(pos);
        // The handle is checked before it is used; if several units share the cell, the first in
        // list order wins.
        if (IsValidUnit(unit) && unit->GetPosition().Equals(x, y))
            return unit;
    }
    return NullUnitHandle;
}

int CollectUnitsAt(const CMapPoint& point, CUnitList& units)
{
    // Takes its units from CollectAll, so it does not ask for the current world itself.
    CUnitList all;
    all.CollectAll();
    return AppendAt(point, all, units);
}

int CollectWorldUnitsAt(const CMapPoint& point, CUnitList& units)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return units.GetCount();
    return AppendAt(point, world->GetUnitList(), units);
}

// Walks whichever of the two lists is shorter.
int CollectUnitsAtPoints(const CMapPointList& points, CUnitList& units)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return units.GetCount();
    const CUnitList& all = world->GetUnitList();
    if (points.GetCount() < all.GetCount()) {
        for (POSITION pos = all.GetHeadPosition(); pos;) {
            CUnitHandle unit = all.GetNext(pos);
            if (IsValidUnit(unit) && points.Contains(unit->GetPosition()))
                units.AddTail(unit);
        }
        return units.GetCount();
    }
    // Here the units come grouped by point, while the loop above keeps the world's order; callers
    // cannot count on either.
    for (POSITION pos = points.GetHeadPosition(); pos;)
        AppendAt(points.GetNext(pos), all, units);
    return units.GetCount();
}

int CollectGundanUnitsAt(const CMapPoint& point, CGundanUnitList& corps)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return corps.GetCount();
    const CUnitList& all = world->GetUnitList();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CUnitHandle unit = all.GetNext(pos);
        // The kind is tested before the conversion, so only corps units reach ToGundanUnitHandle.
        if (IsValidUnit(unit) && unit->IsGundanUnit() && unit->GetPosition() == point)
            corps.AddTail(ToGundanUnitHandle(unit));
    }
    return corps.GetCount();
}

int CollectNaiseiUnitsAt(const CMapPoint& point, CNaiseiUnitList& works)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return works.GetCount();
    const CUnitList& all = world->GetUnitList();
    // Walks from the tail, so matches A, B, C of the world's list are appended as C, B, A, the
    // reverse of CollectGundanUnitsAt.
    for (POSITION pos = all.GetTailPosition(); pos;) {
        CUnitHandle unit = all.GetPrev(pos);
        if (IsValidUnit(unit) && unit->IsNaiseiUnit() && unit->GetPosition() == point)
            works.AddTail(ToNaiseiUnitHandle(unit));
    }
    return works.GetCount();
}
