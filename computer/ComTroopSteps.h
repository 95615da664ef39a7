#pragma once
// The computer castle's three troop steps: occupy an empty castle nearby,
// attack a foreign castle nearby (the castle's own target first), and stand
// by a threatened castle of the same owner in the same province.

#include "computer/ComShiroStep.h"
#include "records/UnitList.h"

class CComGundanMoveStep : public CComShiroStep {
public:
    CComGundanMoveStep(CProcess* parent, CShiroHandle castle, int attempts);
    bool CanStart() override;
    // Empty castles within reach, nearest first (main castles count half the
    // distance); a castle an own corps already marches to is left to it.
    int BuildCandidates(CShiroListEx& candidates) override;
    // 3000 less the target's soldiers, at least 500, at most what the castle spares.
    int GetForceSize(CShiroHandle castle) override;
    CCommand* CreateOrder(CComForce& force) override;
};

class CComGundanAttackStep : public CComShiroStep {
public:
    CComGundanAttackStep(CProcess* parent, CShiroHandle castle, int attempts);
    bool CanStart() override;
    // The castle's target castle first, then the other foreign castles with
    // someone in them within reach, nearest first.
    int BuildCandidates(CShiroListEx& candidates) override;
    bool AcceptTarget(CShiroHandle castle) override;
    int GetForceSize(CShiroHandle castle) override;
    CCommand* CreateOrder(CComForce& force) override;
};

class CComGundanCoordinateStep : public CComShiroStep {
public:
    CComGundanCoordinateStep(CProcess* parent, CShiroHandle castle, int attempts);
    bool CanStart() override;
    int BuildCandidates(CShiroListEx& candidates) override;
    bool AcceptTarget(CShiroHandle castle) override;
    int GetForceSize(CShiroHandle castle) override;
    CCommand* CreateOrder(CComForce& force) override;
};

// The defence a castle puts up against an attack: its soldiers after two
// months of recovery, held by its generals (its work crew's too) and towers.
int GetShiroDefenceFigure(CShiroHandle castle);
// What the coordinate step keeps at home: the average strength of the
// province's castles held by neither the owner nor an ally, at least 1000.
int GetCoordinateReserve(CShiroHandle castle);
// How many provinces away a castle's troop steps look: 1, or 0 for a branch
// castle whose province's main castle is in foreign (or no) hands.
int GetTroopStepReach(CShiroHandle castle);
// No corps at all carries an attack order on the castle.
bool IsFreeOfAttackOrders(CShiroHandle castle);
// The foreign corps within 3 cells of the castle.
int CollectThreatCorps(CShiroHandle castle, CGundanUnitList& corps);
