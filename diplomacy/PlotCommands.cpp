#include "diplomacy/PlotCommands.h"

#include "commands/PlayerPlotCommand.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"

void RegisterPlotCommands()
{
    RegisterPlotCommand(1, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CBouryakuBetrayalCommand(parent, general, target);
    });
    RegisterPlotCommand(2, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CBouryakuInciteCommand(parent, general, target);
    });
    RegisterPlotCommand(3, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CBouryakuRumourCommand(parent, general, target);
    });
    RegisterPlotCommand(4, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CBouryakuSwayCommand(parent, general, target);
    });
    RegisterPlotCommand(5, [](CProcess* parent, CBushouHandle general, CBushouHandle target,
                              CShiroHandle) -> CBouryakuCommand* {
        return new CAssassinateCommand(parent, general, target);
    });
    RegisterPlotCommand(6, [](CProcess* parent, CBushouHandle general, CBushouHandle,
                              CShiroHandle castle) -> CBouryakuCommand* {
        return new CBouryakuRuseCommand(parent, general, castle);
    });
}
