#pragma once
// A domestic-work unit: builds, repairs, paves and controls floods.

#include "records/Unit.h"

class CNaiseiUnit : public CUnit {
public:
    CNaiseiUnit() = default;
    int32_t GetTypeId() const override { return 11; }
    bool IsValid() const override { return CUnit::IsValid() && GetTypeId() == 11; }
    void ClearWork() { m_work = 0; }
    void SetWorkFlag() { m_work = 1; }
};
