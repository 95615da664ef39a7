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
    // Independent, Ikko or peasant leader.
    int IsRebelLeader() const;
    // An Ikko corps fights for the house of the lord its leader served; any
    // other corps for its commander's house.
    CDaimyouHandle GetDaimyou() const;
    // Its house's hostility towards the daimyo, 0-200.
    int GetHostility(CDaimyouHandle daimyou) const;
    // How far the commander looks for targets, 2-6 cells; 0 without one.
    int GetSearchRadius() const;
    // The members' soldiers together (nominal, for an uprising).
    int GetSoldiers() const;
    int GetMembersSoldiers() const { return GetSoldiers(); }
    // The soldiers of the members that meet the other corps' front: five,
    // ten or as many as it has; all of them against no corps.
    int GetEngagedSoldiers(CGundanUnitHandle other) const;
    // Soldiers and the commander's porters.
    int GetTotalStrength() const;
    // Rations a month: the soldiers' and one for every porter.
    int GetRationUse() const;
    // Movement points per month.
    int GetSpeed() const;
    int GetMovement() const { return GetSpeed(); }
    // The member leaves this corps for the target corps and serves its daimyo
    // and castle; false, and nothing changed, when he is no member here or the
    // target is not a corps.
    bool TransferMember(CGundanUnitHandle target, CBushouHandle general);

    // Staffing a corps just created, empty, at the first general's castle.
    // The castle must hold the soldiers and the rations: nothing is made out
    // of nothing, and a corps without soldiers is refused.
    bool FormFromGenerals(const CBushouList& generals, int soldiers, int rations);
    // One general carrying goods and porters; only a staffed corps takes
    // them from the castle.
    bool FormTransport(CBushouHandle general, int soldiers, int rations, int gold, int horses, int guns);
};

// Movement points of a corps of the strength led by the commander.
int GetGundanSpeed(int strength, CBushouHandle commander);
// The size that picks a corps' map picture: the members, or for an uprising
// its nominal soldiers in fifties (1-5); 0 for anything but a valid corps.
int GetGundanUnitSizeClass(CGundanUnitHandle unit);
// Soldiers of the first n members (all for n < 0).
int GetGundanUnitMembersSoldiers(CGundanUnitHandle unit, int n);
// The rations n men eat in a month.
int GetRationUseOfSoldiers(int n);
// Rations for n men to march from one point to the other and back to a fight.
int GetExpeditionRations(const CMapPoint& from, const CMapPoint& to, int n);
int GetExpeditionRationsBetween(CShiroHandle a, CShiroHandle b, int n);
// The speed as a grade letter; empty for no strength.
const char* GetGundanSpeedGrade(int strength, CBushouHandle commander);
