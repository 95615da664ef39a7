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
