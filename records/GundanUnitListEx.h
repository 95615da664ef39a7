#pragma once
// The corps search list: corps units picked and ordered by their distance from
// a cell, whether a corps can reach them, their house, their house's hostility
// or threat towards a house, their soldiers, their order and whether they have
// acted.
//
// Every selection takes its parameters packed into one 32-bit key for its
// filter and sort callbacks. Conventions: `order` 1 sorts ascending, any other
// value descending, and -1 (in a selection) not at all; a null source means
// every corps of the world; `append` 1 adds to the list, 0 replaces it. Each
// selection answers the list's count. The forms "to a castle" take the
// castle's owner and those "to a corps" the corps' house, and give 0 when it
// is invalid.

#include "records/UnitList.h"
#include "world/Handles.h"

#include <cstdint>

class CArchive;
class CMapPoint;
class CMapPointList;

class CGundanUnitListEx : public CGundanUnitList {
public:
    // Keys. Packing goes through unsigned 32-bit values, every part clamped
    // to its 16 bits.
    // n << 16 | cell index; -1 for an invalid point or n <= 0.
    static int32_t MakeKey(const CMapPoint& point, int n);
    // n << 16 | daimyo id; -1 for an invalid daimyo.
    static int32_t MakeDaimyouKey(CDaimyouHandle daimyou, int n);
    // hi << 16 | lo, both clamped to 0-50000.
    static int32_t MakeRangeKey(int lo, int hi);
    // The corps' id; 0xFFFE for an invalid corps.
    static int32_t GetGundanUnitIdKey(CGundanUnitHandle corps);
    // id << 16 | kind << 8 | code; low 16 bits 0xFF00 for a code outside
    // 0-58 or a kind outside 0-7.
    static int32_t MakeOrderKey(int code, int kind, int id);

    // Near a point, corps or castle: within n cells (at least 1), sorted by
    // that distance. An invalid point or castle finds nothing.
    int SelectNearPoint(const CMapPoint& point, int n, int order, const CGundanUnitList* source);
    int SelectNearGundanUnit(CGundanUnitHandle corps, int n, int order, const CGundanUnitList* source);
    int SelectNearShiro(CShiroHandle castle, int n, int order, const CGundanUnitList* source);
    int SortByDistance(const CMapPoint& point, int order);
    int SortByDistanceToGundanUnit(CGundanUnitHandle corps, int order);
    int SortByDistanceToShiro(CShiroHandle castle, int order);

    // Corps standing on cells a corps of the daimyo reaches from the point
    // with the movement: by radius alone, or (route test) on the reachable
    // cells, computed once unless the caller hands them in.
    int SelectInReach(CDaimyouHandle daimyou, const CMapPoint& point, int movement, int routeTest, int order,
                      const CGundanUnitList* source, const CMapPointList* reachable);
    int SelectInReachOfGundanUnit(CGundanUnitHandle corps, int order, const CGundanUnitList* source,
                                  const CMapPointList* reachable);
    int SelectInReachOfBushou(CBushouHandle general, int movement, int order, const CGundanUnitList* source,
                              const CMapPointList* reachable);

    // Of a house.
    int SelectOfDaimyou(CDaimyouHandle daimyou, const CGundanUnitList* source);
    int SelectOfShiroOwner(CShiroHandle castle, const CGundanUnitList* source);
    // Neither of the house nor of an ally.
    int SelectNotFriendly(CDaimyouHandle daimyou, const CGundanUnitList* source);
    int SelectNotFriendlyToShiro(CShiroHandle castle, const CGundanUnitList* source);
    int SelectNotFriendlyToGundanUnit(CGundanUnitHandle corps, const CGundanUnitList* source);

    // Whose house's hostility towards the house is at least the threshold,
    // sorted by it. The castle form keeps its older name.
    int SelectHostile(CDaimyouHandle daimyou, int threshold, int order, const CGundanUnitList* source,
                      int append = 0);
    int SelectByHostility(CShiroHandle castle, int threshold, int order, const CGundanUnitList* source,
                          int append = 0);
    int SelectHostileToGundanUnit(CGundanUnitHandle corps, int threshold, int order,
                                  const CGundanUnitList* source, int append = 0);
    int SortByHostility(CDaimyouHandle daimyou, int order);
    int SortByHostilityToShiro(CShiroHandle castle, int order);
    int SortByHostilityToGundanUnit(CGundanUnitHandle corps, int order);

    // Not of the house's side and marching on it: their castle aims at a
    // castle of that side, or they attack one of its castles or corps. The
    // castle form keeps its older name (append 1 keeps the list).
    int SelectThreats(CDaimyouHandle daimyou, const CGundanUnitList* source, int append);
    int SelectByThreat(CShiroHandle castle, const CGundanUnitList* source, int append);
    int SelectThreatsToGundanUnit(CGundanUnitHandle corps, const CGundanUnitList* source, int append);

    // The members' soldiers between lo and hi (clamped to 0-50000).
    int SelectBySoldiers(int lo, int hi, int order, const CGundanUnitList* source, int append);
    int SortBySoldiers(int order);
    // Not friendly with the corps, and whose front is weaker than it.
    int SelectWeakerThan(CGundanUnitHandle corps, int order, const CGundanUnitList* source, int append);
    // Whose commander carries the order (not 0) on the target of the kind and id.
    int SelectByOrder(int code, int kind, int id, const CGundanUnitList* source, int append);
    // notActed 1: those that have not acted this turn; 0: those that have.
    int SelectByActed(int notActed, const CGundanUnitList* source, int append);

    // Empty the list, then take the other's valid corps in order.
    int Merge(const CGundanUnitList* other) { return CopyFrom(other); }
    int CopyFrom(const CGundanUnitList* other);

    // Stored as a count and unit ids; loading takes at most as many ids as
    // the world can hold units and keeps only the ids of corps it has.
    void Serialize(CArchive& ar);
};
