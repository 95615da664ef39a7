#include "diplomacy/PlotCommands.h"

#include "commands/PlayerPlotCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"

void RegisterPlotCommands()
{
    RegisterPlotCommand(4, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CBouryakuSwayCommand(parent, general, target);
    });
}
