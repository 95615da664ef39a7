#pragma once
// Help request (order 30): the envoy asks an allied house to pledge help in
// war. A pledge enters the asking house's help-pact set, which the
// expedition reads when it calls for reinforcements.

#include "diplomacy/GaikouCommand.h"

// In percent, without side effects; 0 for an invalid envoy, target or
// envoy's house.
int GetHelpChance(CBushouHandle envoy, CDaimyouHandle target);

class CGaikouHelpCommand : public CGaikouCommand {
public:
    CGaikouHelpCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house, 8016 not allied, 8031 already pledged.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();
};
