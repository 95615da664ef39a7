#pragma once
// The generals of a clan who can still take a command this turn, as the
// command-ready list shows them, with the counts of its tooltip.
#include "world/HandleLists.h"

// Not acted, not in a delegated castle, and either leading his unit or, with
// no unit, without an order.
int IsCommandReadyBushou(CBushouHandle general, int32_t daimyouId);

// The mark of a row: 1 in a corps, 2 in a domestic-work unit, 0 in his castle.
int CommandReadyKind(CBushouHandle general);

struct CommandReadyCounts {
    int inCorps = 0;
    int atWork = 0;
    int idleUnit = 0;
    int inCastle = 0;
};
// The listed generals in their collected order.
CommandReadyCounts CollectCommandReady(CDaimyouHandle daimyou, CBushouList& out);
