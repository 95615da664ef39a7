/*
 * Rebuilds an envoy's diplomacy command from an order request. A single builder serves the whole
 * range of diplomacy codes, so RegisterGaikouOrders needs just one registration, and the switch
 * picks the class.
 */
#include "diplomacy/GaikouOrders.h"

#include "commands/OrderCodes.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouBreakAllianceCommand.h"
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

CCommand* BuildGaikouOrder(const COrderRequest& request)
{
    const CBushouHandle envoy = request.general;
    if (!IsValidBushou(envoy))
        return nullptr;
    const bool explicitTargets = request.variant == ORDER_VARIANT_TARGETS;
    // A request of the targets variant names the house or castle itself; any other variant falls
    // back on what is stored in the envoy's order.
    const CDaimyouHandle house = explicitTargets ? request.targetDaimyou : envoy->GetOrderTargetDaimyou();
    switch (request.code) {
    case ORDER_ALLIANCE:
        return new CGaikouAllianceCommand(request.phase, envoy, house);
    case ORDER_MARRIAGE:
        return new CGaikouMarriageCommand(request.phase, envoy, house);
    case ORDER_ABSORB:
        // The only order aimed at a castle, so house is not used here.
        return new CGaikouAbsorbCommand(request.phase, envoy,
                                        explicitTargets ? request.targetCastle : envoy->GetOrderTargetCastle());
    case ORDER_ADVISE:
        return new CGaikouAdviseCommand(request.phase, envoy, house);
    case ORDER_GIFT:
        return new CGaikouGiftCommand(request.phase, envoy, house);
    case ORDER_BREAK_TREATY:
        return new CGaikouBreakAllianceCommand(request.phase, envoy, house);
    case ORDER_HELP:
        return new CGaikouHelpCommand(request.phase, envoy, house);
    default:
        return nullptr;
    }
}

}  // namespace

void RegisterGaikouOrders()
{
    // Registered as a range from first to last code; a code inside it without a case above would
    // yield null.
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_ALLIANCE, ORDER_HELP, BuildGaikouOrder);
}
