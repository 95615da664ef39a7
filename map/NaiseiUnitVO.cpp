/*
 * Converts the unit's handle and passes it to the inherited SetUnit.
 */
#include "map/NaiseiUnitVO.h"

#include "records/NaiseiUnit.h"

IMPLEMENT_DYNCREATE(CNaiseiUnitVO, CKensetsuUnitVO)

bool CNaiseiUnitVO::Setup(CNaiseiUnitHandle unit) { return SetUnit(ToUnitHandle(unit)); }
