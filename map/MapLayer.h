#pragma once
// Drawing order of the main map: bands, then rows top to bottom, then one of
// eighteen orders within a row.

#include "map/MapPoint.h"

inline int CMapLayerKey(const CMapPoint& cell, int order, int band) { return band * 3060 + cell.y * 18 + order; }
