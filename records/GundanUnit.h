#pragma once
// A corps unit: marches and fights. Its figures come from its members; the
// rules behind them are the corps subsystem's (corps/GundanUnit.cpp).

#include "records/Unit.h"

class CGundanUnit : public CUnit {
public:
    CGundanUnit() = default;
    int GetKindTag() const override { return 12; }
    bool IsValid() const override { return CUnit::IsValid() && GetKindTag() == 12; }

    int IsIndependent() const;
    int IsIkkoRebel() const;
    int IsPeasantRebel() const;
    int IsUprising() const;
    // The members' soldiers together (nominal, for an uprising).
    int GetSoldiers() const;
    // Soldiers and the commander's porters: what the corps feeds.
    int GetTotalStrength() const;
    // Movement points per month.
    int GetSpeed() const;
    int GetMovement() const { return GetSpeed(); }
    // The member leaves this corps for the target corps and serves its daimyo
    // and castle; false, and nothing changed, when he is no member here or the
    // target is not a corps.
    bool TransferMember(CGundanUnitHandle target, CBushouHandle general);
};

// Movement points of a corps of the strength led by the commander.
int GetGundanSpeed(int strength, CBushouHandle commander);
// The size that picks a corps' map picture: the members, or for an uprising
// its nominal soldiers in fifties (1-5); 0 for anything but a valid corps.
int GetGundanUnitSizeClass(CGundanUnitHandle unit);
