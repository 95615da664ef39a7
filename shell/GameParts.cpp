/*
 * Calls the register functions of the game's windowless parts from one place, so that linking the
 * program pulls them in and the tables get filled. RegisterGameParts is the entry for a whole game
 * and includes the flow steps, while RegisterOrderFamilies stands apart and serves the order
 * table. A new windowless part needs its call added to the fitting list.
 */
#include "shell/GameParts.h"

#include "commands/MoveBushouCommand.h"
#include "commands/OrderCodes.h"
#include "commands/OrderPhaseProcess.h"
#include "commands/PersonnelCommands.h"
#include "commands/PlayerTurnProcess.h"
#include "commands/ShiroDelegateCommand.h"
#include "computer/ComDaimyouProcess.h"
#include "corps/GundanOrderFamilies.h"
#include "corps/PlayerGundanCommands.h"
#include "dialogs/CastleDelegation.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/GaikouOrders.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "diplomacy/PlayerDiplomacyCommand.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "diplomacy/PlotCommands.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/NaiseiUnitForm.h"
#include "domestic/NaiseiWorkCommand.h"
#include "events/EventDispatch.h"
#include "records/SaveLoadTask.h"
#include "shell/GameFlow.h"
#include "shell/MonthChange.h"
#include "shell/TurnProcess.h"

// Every family of commands registers its builders here (the order table asks
// for them on first use): the game library is a static archive, so a family's
// file cannot register itself unreferenced.
void RegisterOrderFamilies()
{
    // Neither function below calls this one, so a family listed only here waits for the order
    // table's request.
    RegisterGundanOrderFamilies();
    RegisterMoveBushouOrder();
    RegisterDevelopOrders();
    RegisterNaiseiWorkOrders();
    RegisterPlayerGundanOrders();
    RegisterPlotOrders();
    RegisterGaikouOrders();
    RegisterCourtOrders();
}

void RegisterGameFlowSteps()
{
    // Fills the single slot behind MakeSavedGameTask, without which the flow makes no extra save
    // at the end of a game.
    RegisterSaveLoadTask();
    RegisterMonthChange();
    RegisterTurnFlowStep();
    RegisterOrderPhases();
    RegisterPlayerTurn();
    RegisterEventFlowStep();
}

void RegisterGameParts()
{
    // This must have run before the flow starts: the flow looks up a factory at each push and
    // silently passes over a step that has none.
    RegisterGameFlowSteps();
    RegisterShiroDelegateCommand();
    RegisterPersonnelCommands();
    RegisterComputerPlayers();
    RegisterPlayerPlotCommand();
    RegisterPlayerDiplomacyCommand();
    // Not the same as RegisterPlotOrders in the order families; the two lists do not replace each
    // other.
    RegisterPlotCommands();
    RegisterPlayerGundanCommands();
    RegisterPlayerCourtCommand();
    RegisterCourtCommands();
    RegisterPlayerDevelopCommand();
    RegisterPlayerNaiseiUnitCommands();
}
