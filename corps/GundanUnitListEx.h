#pragma once
// The corps search list: corps units picked by their distance from a castle,
// by their clan's hostility towards the castle's owner, or by the threat they
// carry towards that owner.

#include "records/UnitList.h"
#include "world/Handles.h"

class CGundanUnitListEx : public CGundanUnitList {
public:
    // The corps of the source (all of the world's without one) within the
    // distance (at least 1) of the castle; a direction other than -1 sorts
    // them by that distance. Empties the list first; answers the count.
    int SelectNearShiro(CShiroHandle castle, int distance, int direction, const CGundanUnitList* source);
    // The corps of the source whose clan's hostility towards the castle's
    // owner is at least the value; nothing without a valid castle and owner.
    int SelectByHostility(CShiroHandle castle, int value, int direction, const CGundanUnitList* source);
    // Appends (after emptying the list unless keep is 1) the corps of the
    // source that are not of the owner's side and march on it: their castle
    // aims at a castle of the owner's side, or they attack one, or attack a
    // corps of that side.
    int SelectByThreat(CShiroHandle castle, const CGundanUnitList* source, int keep);
};
