#pragma once
// Absorption (order 26): the envoy persuades the lord of a castle held by an
// independent force to join his house. The castle's side is never a player,
// so nobody is asked.

#include "diplomacy/GaikouCommand.h"

// In percent (0-70), without side effects.
int GetAbsorbChance(CBushouHandle envoy, CShiroHandle castle);
// The house owns a castle in the castle's province or a neighbouring one.
bool IsNearHomeTerritory(CDaimyouHandle house, CShiroHandle castle);
// With two generals or more in the castle, its first valid general other
// than the excluded one; else null.
CBushouHandle FindCastleRetainer(CShiroHandle castle, CBushouHandle excluded);

class CGaikouAbsorbCommand : public CGaikouCommand {
public:
    CGaikouAbsorbCommand(CProcess* parent, CBushouHandle envoy, CShiroHandle target);

    // 8026 the castle is not held by an independent lord.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();
    CBushouHandle GetTargetLord() const;
};
