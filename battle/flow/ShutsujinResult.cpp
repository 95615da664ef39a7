/*
 * Records the attacking general; an invalid handle counts as a computer attacker.
 */
#include "battle/flow/ShutsujinResult.h"

#include "world/Bushou.h"
#include "world/Validity.h"

void CShutsujinResult::SetCommander(CBushouHandle general)
{
    commander = general;
    computerAttacker = IsValidBushou(general) && general->IsPlayerGeneral() ? 0 : 1;
}
