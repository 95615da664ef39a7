#pragma once
// Gift (order 28): the envoy takes one of his house's family treasures,
// reserved in his order and promised meanwhile, to another house.

#include "diplomacy/GaikouCommand.h"

// 100 or 0, without side effects: a cool house refuses a poor treasure.
int GetGiftChance(CBushouHandle envoy, CDaimyouHandle target, CItemHandle treasure);

class CGaikouGiftCommand : public CGaikouCommand {
public:
    CGaikouGiftCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house; 8029 the house's friendship is already full, which
    // ends the treasure's promise.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();
};
