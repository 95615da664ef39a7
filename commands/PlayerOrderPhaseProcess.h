#pragma once
// The order phase after a player's turn. It carries out the stored orders of
// his generals and units as the computer's phase does, with two differences:
// a unit without an order is left to the player unless its castle is
// delegated, and the organise and split orders of his corps take the
// player's versions of those commands, which ask him for the details.

#include "commands/OrderPhaseProcess.h"

// The choice for a player's unit, without building anything; the factory
// slot to ask goes into factory.
bool PreparePlayerUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& request, int& factory);

class CPlayerOrderPhaseProcess : public CPostTurnOrderProcess {
public:
    CPlayerOrderPhaseProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerOrderPhaseProcess() override;

    CCommand* CreateUnitCommand(CUnitHandle unit) override;
};

// The turn cycle's player order phase.
void RegisterPlayerOrderPhase();
