#pragma once
// A rumour (order 20) about a general of another house: on success his
// righteousness falls and the acting general earns merit.

#include "diplomacy/BouryakuCommand.h"

// In percent; a friendly target house believes the rumour more readily.
int GetRumourChance(CBushouHandle general, CBushouHandle target);

class CBouryakuRumourCommand : public CBouryakuCommand {
public:
    CBouryakuRumourCommand(CProcess* parent, CBushouHandle general, CBushouHandle target);

    // The shared target checks, then 9004 a daimyo, 9007 no righteousness left.
    bool CheckSubject() override;
    void Execute() override;

    void Perform();
    // The righteousness the target loses beyond the fixed 3 (the plotter's merit beyond 4).
    int GetRumourDamage() const;
};
