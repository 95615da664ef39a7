#pragma once
// Demand for surrender (order 27): a weaker house is told to submit; when it
// does, it is handed over whole to the envoy's house.

#include "diplomacy/GaikouCommand.h"

// In percent, without side effects: 0-100, 0-3 against a head of the
// highest fame.
int GetAdviseChance(CBushouHandle envoy, CDaimyouHandle target);
// 10 for each neighbour province of the acting house's home province that
// the target does not own.
int CountForeignNeighbours(CDaimyouHandle acting, CDaimyouHandle target);

class CGaikouAdviseCommand : public CGaikouCommand {
public:
    CGaikouAdviseCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target);

    // 5060 his own house.
    bool CheckSubject() override;
    void Execute() override;
    void Negotiate();
};
