#pragma once
// A corps unit: marches and fights.

#include "records/Unit.h"

class CGundanUnit : public CUnit {
public:
    CGundanUnit() = default;
    int32_t GetTypeId() const override { return 12; }
    bool IsValid() const override { return CUnit::IsValid() && GetTypeId() == 12; }
};
