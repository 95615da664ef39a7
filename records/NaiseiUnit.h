#pragma once
// A domestic-work unit: builds, repairs, paves and controls floods.

#include "records/Unit.h"

class CNaiseiUnit : public CUnit {
public:
    CNaiseiUnit() = default;
    int GetKindTag() const override { return 11; }
    bool IsValid() const override { return CUnit::IsValid() && GetKindTag() == 11; }
    // A domestic-work unit moves the same distance whatever its size.
    int GetMovement() const { return 60; }
    void ClearWork() { MakeConstructionUnit(); }
    void SetWorkFlag() { MakeDevelopmentUnit(); }
};
