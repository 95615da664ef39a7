#pragma once
// A domestic-work unit on the strategic map: its picture standing on its cell.
#include "runtime/UnitAnimations.h"

class CNaiseiUnitVO : public CKensetsuUnitVO {
    DECLARE_DYNCREATE(CNaiseiUnitVO)
public:
    CNaiseiUnitVO() : CKensetsuUnitVO(0) {}
    // Whether a picture was made for the unit.
    bool Setup(CNaiseiUnitHandle unit);
};
