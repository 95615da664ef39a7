#include "commands/OrderCodes.h"
#include "corps/GundanOrderFamilies.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiWorkCommand.h"

#include "commands/MoveBushouCommand.h"
#include "commands/PlayerGundanCommands.h"
#include "diplomacy/GaikouOrders.h"

// Each family of commands adds the registration of its builders here when it
// is built (the game library is a static archive, so a family's file cannot
// register itself unreferenced). Until then its codes give no command.
void RegisterOrderFamilies()
{
    RegisterGundanOrderFamilies();
    RegisterMoveBushouOrder();
    RegisterDevelopOrders();
    RegisterNaiseiWorkOrders();
    RegisterPlayerGundanOrders();
    RegisterGaikouOrders();
}
