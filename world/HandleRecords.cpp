/*
 * Sets the starting values of a unit's setup and of a new general; the two general constructors
 * differ only in whether the affinity is drawn or given.
 */
#include "world/HandleRecords.h"

#include "runtime/Random.h"

// Handles missing from the initializer list start on their null records.
CUnitSetup::CUnitSetup(const CBushouList& generals, CMapPoint at, int v)
    : position(at), value(v), reserved(0), target(-1, -1), amounts{0, 0, 0, 0, 0}
{
    Assign(generals);
}

// The id keeps only its low 16 bits, so 65537 is stored as 1.
CBushouCreateParam::CBushouCreateParam(const char* aSurname, const char* aGivenName, unsigned aId)
    : surname(aSurname), givenName(aGivenName), id(static_cast<uint16_t>(aId)),
      affinity(static_cast<uint8_t>(RandomBelow(100))), bloodline(255), lifespan(7), politics(50),
      battle(50), intelligence(50), command(50), tone(7), status(5), sex(0)
{
}

CBushouCreateParam::CBushouCreateParam(const char* aSurname, const char* aGivenName, unsigned aId, uint8_t aAffinity)
    : surname(aSurname), givenName(aGivenName), id(static_cast<uint16_t>(aId)), affinity(aAffinity), bloodline(255),
      lifespan(7), politics(50), battle(50), intelligence(50), command(50), tone(7), status(5), sex(0)
{
}
