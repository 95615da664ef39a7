#pragma once
// A domestic-work unit on the strategic map: its picture standing on its cell.
#include "map/UnitAnimations.h"

class CNaiseiUnitVO : public CKensetsuUnitVO {
    DECLARE_DYNCREATE(CNaiseiUnitVO)
public:
    explicit CNaiseiUnitVO(int startOffset = 0) : CKensetsuUnitVO(startOffset) {}
    // Whether a picture was made for the unit.
    bool Setup(CNaiseiUnitHandle unit);
};
