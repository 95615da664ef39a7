#pragma once
// Breaking an alliance (order 29): the envoy brings the notice. No chance and
// no answer; the breaker pays in merit and in its generals' righteousness.

#include "diplomacy/GaikouCommand.h"

class CGaikouBreakAllianceCommand : public CGaikouCommand {
public:
    CGaikouBreakAllianceCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house, 8016 not allied.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();
};

// After a broken alliance: every marriage across houses a and b ends,
// except that a general serving a (not its head) who can be settled in one
// of a's castles keeps his wife from b.
void DissolveCrossMarriages(CDaimyouHandle a, CDaimyouHandle b);
// Places a general of the house in one of its castles other than the
// headquarters and the provinces' main castles, under the lord; false when
// the house has no such castle.
bool SettleGeneralInHouse(CBushouHandle general, CBushouHandle lord, CDaimyouHandle house);
