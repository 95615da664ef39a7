#pragma once
// A castle list with ready-made searches: castles near a point, a corps or a
// castle, within a number of provinces, reachable within a movement
// allowance or a number of turns, not held by a daimyo or its allies, within
// a band of hostility; and sorts by distance or by an approach score. Every
// search is one filtered selection from a source list (or from every castle)
// with an optional sort, driven by one argument word packed from the
// search's parameters. A direction of -1 keeps the selection order, 1 sorts
// descending, any other value ascending.
//
// The selections answer the count afterwards; the sorts answer 1 (0 when
// memory for the keys runs out). A subject (corps, castle, daimyo, general)
// that is not valid answers 0 and leaves the list as it was.

#include "world/HandleLists.h"

class CMapPoint;
class CMapPointList;

class CShiroListEx : public CShiroList {
public:
    ~CShiroListEx() override = default;

    int SelectNearPoint(const CMapPoint& point, int maxSteps, int direction, const CShiroList* source);
    int SelectNearGundanUnit(CGundanUnitHandle corps, int maxSteps, int direction, const CShiroList* source);
    int SelectNearShiro(CShiroHandle castle, int maxSteps, int direction, const CShiroList* source);
    int SortByDistance(const CMapPoint& point, int direction);
    int SortByDistanceFromGundanUnit(CGundanUnitHandle corps, int direction);
    int SortByDistanceFromShiro(CShiroHandle castle, int direction);
    // Castles whose province lies within maxHops of the castle's province.
    int SelectNearCountry(CShiroHandle castle, int maxHops, int direction, const CShiroList* source);
    // Castles within allowance / 2 + 1 steps; with checkRoute only those on a
    // cell the daimyo's units can reach within the allowance (the reachable
    // points given, or found here).
    int SelectReachable(CDaimyouHandle daimyou, const CMapPoint& point, int allowance, int checkRoute, int direction,
                        const CShiroList* source, const CMapPointList* reachable);
    int SelectReachableByGundanUnit(CGundanUnitHandle corps, int direction, const CShiroList* source,
                                    const CMapPointList* reachable);
    int SelectReachableByBushou(CBushouHandle general, int allowance, int direction, const CShiroList* source,
                                const CMapPointList* reachable);
    int SelectByTravelTime(const CMapPoint& point, int maxTurns, int allowancePerTurn, int direction,
                           const CShiroList* source);
    int SelectByTravelTimeOfBushou(CBushouHandle general, int maxTurns, int direction, const CShiroList* source);
    // Castles whose owner is neither the daimyo nor allied with it (empty castles pass).
    int SelectNotAllied(CDaimyouHandle daimyou, const CShiroList* source);
    int SelectNotAlliedOfShiro(CShiroHandle castle, const CShiroList* source);
    int SelectNotAlliedOfGundanUnit(CGundanUnitHandle corps, const CShiroList* source);
    // The hostility of each castle's owner towards the daimyo within
    // low..high; without a source, the daimyo's own castles are the candidates.
    int SelectByHostility(CDaimyouHandle daimyou, int low, int high, int direction, const CShiroList* source);
    int SelectByHostilityOfShiro(CShiroHandle castle, int low, int high, int direction, const CShiroList* source);
    int SelectByHostilityOfGundanUnit(CGundanUnitHandle corps, int low, int high, int direction,
                                      const CShiroList* source);
    // Castles not held by the corps' daimyo or an ally whose defenders (all
    // in-castle generals when mode is non-zero, else only the idle ones) are
    // fewer than the corps' strength. An invalid corps is not refused: it has
    // no strength, so nothing is weaker.
    int SelectWeakerThanGundanUnit(CGundanUnitHandle corps, int mode, int direction, const CShiroList* source,
                                   int append);
    // Smallest approach scores first in an ascending sort.
    int SortByApproach(const CMapPoint& point, CShiroHandle castle, int direction);
    int SortByApproachOfGundanUnit(CGundanUnitHandle corps, int direction);

    // The filtered selection every search uses: candidates from the source
    // (a copy when it is this list), or every valid castle in id order; the
    // list is emptied first unless appending (from all castles a castle is
    // then not added twice); sorted when a key is given and more than one is left.
    int SelectFrom(Filter filter, Key key, int32_t arg, int direction, const CShiroList* source, int append);

    // The argument words; -1 for a point off the map, a maximum that is not
    // positive (hops: negative) or a subject that is not valid.
    static int32_t PackDistance(const CMapPoint& point, int maxSteps);
    static int32_t PackProvinces(CShiroHandle castle, int maxHops);
    static int32_t PackTravelTime(const CMapPoint& point, int maxTurns, int allowancePerTurn);
    static int32_t PackHostility(CDaimyouHandle daimyou, int low, int high);
    static int32_t PackApproach(const CMapPoint& point, CShiroHandle castle);
    // The mode over the corps id (0xFFFE for a corps that is not valid).
    static int32_t PackCorpsStrength(CGundanUnitHandle corps, int mode);
};

// The castle's lord is an independent force (the computer's recruitment step).
int IsHeldByIndependent(CShiroHandle castle, int32_t unused = 0);
