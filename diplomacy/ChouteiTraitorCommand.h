#pragma once
// The traitor declaration (order 34): the envoy asks the court to declare
// another house a traitor. The house loses its standing, its prestige is
// halved while the mark lasts, and its neighbours that are not its allies
// turn against it. One house at a time may be so declared.

#include "diplomacy/ChouteiPetitionCommands.h"

// 0-70; 0 means the request cannot succeed.
int GetTraitorChance(CBushouHandle envoy, CDaimyouHandle target);

class CChouteiTraitorCommand : public CChouteiPetitionCommand {
public:
    // The target is the envoy's order parameter. 5060 none or his own house,
    // 5061 an ally, 5117 / 5118 his own house marked, 5078 / 5083 the target
    // marked, 5120 it holds an edict, 5121 it is recommended, 5124 another
    // house is declared already.
    CChouteiTraitorCommand(CProcess* parent, CBushouHandle general);
    void Perform() override;

    // Every neighbouring house that is not the traitor's ally takes him as
    // its enemy; nothing when his head or castle is missing.
    static void TurnNeighboursAgainst(CDaimyouHandle traitor);

protected:
    int RefusalOf(CDaimyouHandle own, CDaimyouHandle target) const override;
};

// The proclamation scene told to the player's side after a declaration,
// supplied by the window code; none plays without one.
using TraitorProclamationRunner = void (*)(CChouteiTraitorCommand& command);
TraitorProclamationRunner RegisterTraitorProclamation(TraitorProclamationRunner runner);
