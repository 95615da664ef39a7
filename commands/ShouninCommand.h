#pragma once
// A castle's trade with a visiting merchant. The castle's province is the
// merchant's market: what the castle buys leaves the province's circulation
// of that good, what it sells enters it. The concrete trade command brings
// its own step.

#include "commands/ShiroCommand.h"

// The castle is valid and a merchant is there (either merchant flag).
bool HasMerchantInCastle(CShiroHandle castle);

class CShouninCommand : public CShiroCommand {
public:
    CShouninCommand(CProcess* parent, CShiroHandle castle);
    ~CShouninCommand() override;

    // "沒有商人。" (also for no castle), "城正被包圍中。", then the castle checks.
    bool CheckSubject() override;

    // A signed change of the castle's holding (positive: the castle gains);
    // the stores' caps and floors cut off the rest silently.
    void TradeGold(int amount);
    void TradeRations(int amount);
    void TradeHorses(int amount);
    void TradeGuns(int amount);
};
