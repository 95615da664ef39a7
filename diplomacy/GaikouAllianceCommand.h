#pragma once
// Alliance (order 24): the envoy asks another house to ally with his own.

#include "diplomacy/GaikouCommand.h"

// In percent, without side effects (the dialog's preview and the computer
// players call it); 0 for an invalid envoy, target or envoy's house.
int GetAllianceChance(CBushouHandle envoy, CDaimyouHandle target);

class CGaikouAllianceCommand : public CGaikouCommand {
public:
    CGaikouAllianceCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house, 8015 already allied.
    bool CheckSubject() override;
    void Execute() override;
    // The negotiation and its effects.
    void Negotiate();
};
