#pragma once
// The order-execution phases of one daimyo's turn. Generals and units keep a
// stored order from month to month; the phases walk the daimyo's castles and,
// per castle, first its units and then its arrived generals, and turn each
// stored order into its command through the factories below.
//
// The pre-turn phase carries nothing out: it builds each command, runs its
// check and lets a command whose check fails cancel the stored order, so that
// orders which have become impossible are dropped before the daimyo decides.
// The post-turn phase pushes each command and waits for it; units and
// generals that have acted this turn are left alone.
//
// Both phases work on copies taken when they enter a castle: a unit or a
// general that leaves the castle meanwhile is still visited, one that
// arrives is not.

#include "commands/OrderCodes.h"
#include "records/UnitList.h"
#include "shell/DaimyouTurnProcess.h"
#include "shell/TurnProcess.h"
#include "world/HandleLists.h"

// The factories' choice for a stored order, without building anything: false
// when the order has no command (no entry for its code, a target gone).
bool PrepareBushouOrder(CBushouHandle general, COrderRequest& request);
bool PreparePostTurnUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& request);
bool PreparePreTurnUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& request);

class CPostTurnOrderProcess : public CDaimyouTurnProcess {
public:
    CPostTurnOrderProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CPostTurnOrderProcess() override;

    // Collects the daimyo's castles; starts whatever the daimyo's state (a
    // daimyo without castles simply has nothing to walk).
    bool CanStart() override;
    void Step() override;

    // A new command with this phase as its parent, or none.
    virtual CCommand* CreateBushouCommand(CBushouHandle general);
    virtual CCommand* CreateUnitCommand(CUnitHandle unit);

    int32_t GetState() const { return m_state; }

protected:
    // Takes castles from the front until a valid one, and copies its units
    // and arrived generals; false when none is left.
    bool EnterNextCastle();
    // The next unit or general whose command this phase pushes; none at the end.
    CCommand* NextUnitCommand(bool skipActed);
    CCommand* NextBushouCommand(bool skipActed);

    int32_t m_state;
    CShiroList m_castles;
    CBushouList m_generals;
    CUnitList m_units;
    CShiroHandle m_castle;
};

class CPreTurnOrderProcess : public CPostTurnOrderProcess {
public:
    CPreTurnOrderProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CPreTurnOrderProcess() override;

    void Step() override;
    CCommand* CreateUnitCommand(CUnitHandle unit) override;

private:
    // Checks the command and, when the check fails, lets it drop its order.
    static void CheckAndDiscard(CCommand* command);
};

// Makes these the order phases of every clan's turn (shell/TurnProcess.h);
// a player clan's post-turn phase is his own (commands/PlayerOrderPhaseProcess.h).
void RegisterOrderPhases();
