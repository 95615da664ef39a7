#pragma once
// Sabotage (order 23), the one plot aimed at a castle: on success its
// defence falls, and a fire burns its rations as well.

#include "diplomacy/BouryakuCommand.h"

// In percent: the acting general's wit against the castle's guard and garrison.
int GetRuseChance(CBushouHandle general, CShiroHandle castle);

class CBouryakuRuseCommand : public CBouryakuCommand {
public:
    CBouryakuRuseCommand(CProcess* parent, CBushouHandle general, CShiroHandle castle);

    // No castle (no code), 9067 unowned, 8042 his own house's, 8010 an
    // allied house's, 8013 defence below 2.
    bool CheckSubject() override;
    void Execute() override;

    void Perform();
};
