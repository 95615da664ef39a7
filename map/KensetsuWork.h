#pragma once
// What a work on a map cell costs and brings: the work it takes, the merit its
// generals share, its gold, and the category the development plan counts.
// Kinds are construction kinds 0-23; 2147483647 stands for a work that cannot
// be done, and an invalid cell gives it too (the category gives 0).

#include "map/MapPoint.h"

int GetRoadWorkAmount(const CMapPoint& at);
int GetKensetsuWorkAmount(const CMapPoint& at, int kind);
// The caller divides it by the generals who finish the work.
int GetKensetsuWorkMerit(const CMapPoint& at, int kind);
int GetKensetsuWorkCost(const CMapPoint& at, int kind);
// 0-3.
int GetKensetsuWorkCategory(const CMapPoint& at, int kind);
