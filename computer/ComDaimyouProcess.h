#pragma once
// The whole turn of a daimyo that no player holds, on the daimyo walk: every
// corps that has not acted gets its automatic order (the weakest first), the
// daimyo is given a designated enemy when it has none, the daimyo-level
// steps run, then one castle sequence per castle (the best-manned first),
// and the turn closes with the reward-and-punishment command.

#include "shell/DaimyouWalkProcess.h"

// The seven daimyo-level steps, in the order the turn runs them. Each is
// built by the planner that owns it; a step nobody has registered is skipped.
enum class ComDaimyouStep { MoveLord, BushouBalance, Advise, Alliance, Help, BreakAlliance, Choutei, Count };
// commands: how many commands the step may issue.
using ComDaimyouStepFactory = CProcess* (*)(CProcess* parent, CDaimyouHandle daimyou, int commands);
ComDaimyouStepFactory RegisterComDaimyouStep(ComDaimyouStep step, ComDaimyouStepFactory factory);

class CComDaimyouProcess : public CDaimyouWalkProcess {
public:
    CComDaimyouProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CComDaimyouProcess() override;

    // Those of the daimyo's corps whose commander has not acted.
    void CollectUnits(CGundanUnitList& corps) override;
    // Fewest soldiers first.
    void OrderUnits(CGundanUnitList& corps) override;
    CProcess* CreateUnitProcess(CGundanUnitHandle corps) override;
    // The enemy check, each castle's summary rebuilt, then the walk's own
    // housekeeping.
    void PrepareCastles(CShiroListEx& castles) override;
    void CollectCastles(CShiroListEx& castles) override;
    // Most generals first.
    void OrderCastles(CShiroListEx& castles) override;
    CProcess* CreateCastleProcess(CShiroHandle castle) override;
    int DaimyouStep(int subState) override;
    int FinalStep(int subState) override;

    // Stores a new designated enemy when the daimyo has no valid one.
    void CheckEnemy();
    // The enemy the head's policy points at; the null daimyo when none.
    CDaimyouHandle PickEnemy() const;
};

// The computer's turn, its corps orders and its castle steps join the game,
// and so does the walk over a player's delegated castles after his turn.
void RegisterComputerPlayers();
