#include "shell/GameParts.h"

#include "commands/OrderPhaseProcess.h"
#include "commands/PersonnelCommands.h"
#include "commands/PlayerTurnProcess.h"
#include "commands/ShiroDelegateCommand.h"
#include "commands/PlayerCourtCommand.h"
#include "commands/PlayerDiplomacyCommand.h"
#include "commands/PlayerGundanCommands.h"
#include "commands/PlayerPlotCommand.h"
#include "computer/ComDaimyouProcess.h"
#include "dialogs/CastleDelegation.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/PlotCommands.h"
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/NaiseiUnitForm.h"
#include "events/EventDispatch.h"
#include "records/SaveLoadTask.h"
#include "shell/GameFlow.h"
#include "shell/MonthChange.h"
#include "shell/TurnProcess.h"

void RegisterGameFlowSteps()
{
    RegisterSaveLoadTask();
    RegisterMonthChange();
    RegisterTurnFlowStep();
    RegisterOrderPhases();
    RegisterPlayerTurn();
    RegisterEventFlowStep();
}

void RegisterGameParts()
{
    RegisterGameFlowSteps();
    RegisterShiroDelegateCommand();
    RegisterPersonnelCommands();
    RegisterComputerPlayers();
    RegisterPlayerPlotCommand();
    RegisterPlayerDiplomacyCommand();
    RegisterPlotCommands();
    RegisterPlayerGundanCommands();
    RegisterPlayerCourtCommand();
    RegisterCourtCommands();
    RegisterPlayerDevelopCommand();
    RegisterPlayerNaiseiUnitCommands();
}
