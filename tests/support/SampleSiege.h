#pragma once
// The siege the sample campaign's tests fight: of every seat (a clan's
// headquarters with two generals or more, marked on the middle map) and
// every castle of another, unallied house within 8 cells that holds a
// general, the pair where the seat's garrison most outnumbers the castle's.
#include "map/MapPoint.h"
#include "world/Handles.h"

class CWorld;

struct SampleSiege {
    int seat = -1, target = -1;  // castle ids; -1 when no pair was found
    int strength = 0, defenders = 0;
};

// The castle's own soldiers and those its generals lead.
int GarrisonOf(CShiroHandle castle);
// `accept`, when given, leaves out the pairs it refuses; a seat needs at
// least `generals` generals (a player's game sends some of them elsewhere
// before the corps is formed).
SampleSiege ChooseSampleSiege(CWorld& world, bool (*accept)(const CMapPoint& seat, const CMapPoint& target) = nullptr,
                              int generals = 2);
