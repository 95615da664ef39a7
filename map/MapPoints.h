#pragma once
// Fixed places of the strategic map: the river points that flood, the places
// of religious uprisings, the court; and each province's special-product yield.

#include "map/MapPoint.h"

class CMapPointList;

// Whether the point is one of the fifty flood points.
int IsFloodPoint(int x, int y);
// Flood points carry a danger level 0-2; 255 for a point that is none of them.
int GetFloodLevel(int x, int y);
// Appends the flood points of that level (255: all of them); the list's count.
int CollectFloodPoints(CMapPointList& list, int level);

enum { UprisingPointCount = 28 };
// (-1, -1) outside 0-27.
CMapPoint GetUprisingPoint(int index);
// -1 when the point is none of them.
int GetUprisingPointIndex(const CMapPoint& point);

CMapPoint GetCourtMapPoint();

// The special product of a province pays gold or rice once a year in its month;
// 0 for a province outside 0-63.
int GetSpecialtyGold(int province);
int GetSpecialtyRice(int province);
int GetSpecialtyMonth(int province);
