#pragma once
// What stands on a map cell, asked of the current world's unit list.
#include "map/MapPoint.h"
#include "world/Handles.h"

class CGundanUnitList;
class CMapPointList;
class CNaiseiUnitList;
class CUnitList;

// The first unit of the world's unit list standing on (x, y); else the null unit.
CUnitHandle FindUnitAt(int x, int y);
// Append the units at the point and answer the list's count: the first form
// walks a fresh list of all units, the second the world's own list.
int CollectUnitsAt(const CMapPoint& point, CUnitList& units);
int CollectWorldUnitsAt(const CMapPoint& point, CUnitList& units);
// The units standing on any point of the list.
int CollectUnitsAtPoints(const CMapPointList& points, CUnitList& units);
int CollectGundanUnitsAt(const CMapPoint& point, CGundanUnitList& corps);
// Walks the world's list from its tail.
int CollectNaiseiUnitsAt(const CMapPoint& point, CNaiseiUnitList& works);
