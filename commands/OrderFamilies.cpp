#include "commands/OrderCodes.h"
#include "corps/GundanOrderFamilies.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiWorkCommand.h"

#include "commands/MoveBushouCommand.h"
#include "commands/PlayerGundanCommands.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/GaikouOrders.h"
#include "diplomacy/PlotCommands.h"

// Every family of commands registers its builders here: the game library is
// a static archive, so a family's file cannot register itself unreferenced.
void RegisterOrderFamilies()
{
    RegisterGundanOrderFamilies();
    RegisterMoveBushouOrder();
    RegisterDevelopOrders();
    RegisterNaiseiWorkOrders();
    RegisterPlayerGundanOrders();
    RegisterPlotOrders();
    RegisterGaikouOrders();
    RegisterCourtOrders();
}
