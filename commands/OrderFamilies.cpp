#include "commands/OrderCodes.h"
#include "domestic/NaiseiDevelopCommand.h"

// Each family of commands adds the registration of its builders here when it
// is built (the game library is a static archive, so a family's file cannot
// register itself unreferenced). Until then its codes give no command.
void RegisterOrderFamilies() { RegisterDevelopOrders(); }
