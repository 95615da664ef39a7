/*
 * Connects the six plots to the two places that create them. The menu's table gets one factory per
 * kind, which builds the plot as a child of the process passed in. The order table gets a single
 * builder for the whole range of plot orders, which rebuilds a plot from an order request. Both
 * routes construct the same command classes, so a change to a plot's constructor has to be made in
 * both.
 */
#include "diplomacy/PlotCommands.h"

#include "commands/OrderCodes.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// A plotter still on his way gets his plot back each month from his stored
// order, aimed at the general (or, for the ruse, the castle) it names.
CCommand* BuildPlotOrder(const COrderRequest& request)
{
    // Without a valid plotter nothing is built; the fallback targets below are read from him, so
    // this test has to come first.
    const CBushouHandle plotter = request.general;
    if (!IsValidBushou(plotter))
        return nullptr;
    // A request of the targets variant names its own targets; for other variants they come from
    // the order stored with the plotter.
    const bool explicitTargets = request.variant == ORDER_VARIANT_TARGETS;
    const CBushouHandle target = explicitTargets ? request.targetGeneral : plotter->GetOrderTargetBushou();
    switch (request.code) {
    case ORDER_BETRAYAL:
        return new CBouryakuBetrayalCommand(request.phase, plotter, target);
    case ORDER_INCITE:
        return new CBouryakuInciteCommand(request.phase, plotter, target);
    case ORDER_RUMOUR:
        return new CBouryakuRumourCommand(request.phase, plotter, target);
    case ORDER_DEFECT:
        return new CBouryakuSwayCommand(request.phase, plotter, target);
    case ORDER_ASSASSINATE:
        return new CAssassinateCommand(request.phase, plotter, target);
    case ORDER_RUSE:
        // The ruse is the one plot here that takes a castle, so the general worked out above goes
        // unused for it.
        return new CBouryakuRuseCommand(request.phase, plotter,
                                        explicitTargets ? request.targetCastle : plotter->GetOrderTargetCastle());
    default:
        // A code outside the six plots yields no command, so the caller must be ready for null.
        return nullptr;
    }
}

}  // namespace

void RegisterPlotCommands()
{
    // The kind numbers must match the menu's, and for kinds 1 to 5 the castle argument is dropped.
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
    // Kind 6 reverses this: the castle is passed on and the target general is ignored.
    RegisterPlotCommand(6, [](CProcess* parent, CBushouHandle general, CBushouHandle,
                              CShiroHandle castle) -> CBouryakuCommand* {
        return new CBouryakuRuseCommand(parent, general, castle);
    });
}

void RegisterPlotOrders()
{
    // The two codes are the ends of the range the builder serves, so the plot codes have to stay
    // consecutive and each needs a case in BuildPlotOrder.
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_BETRAYAL, ORDER_RUSE, BuildPlotOrder);
}
