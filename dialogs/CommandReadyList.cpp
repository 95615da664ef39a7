/*
 * Picks the generals of a daimyou who can still be given a command and counts them by where they
 * are. CollectCommandReady empties the caller's list, tests each general with IsCommandReadyBushou
 * and sorts the hits into counts.
 */
#include "dialogs/CommandReadyList.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

int IsCommandReadyBushou(CBushouHandle general, int32_t)
{
    if (!IsValidBushou(general) || general->HasActed())
        return 0;
    const CShiroHandle castle = general->GetCastle();
    if (IsValidShiro(castle) && castle->IsDelegated())
        return 0;
    // In a unit only the leader counts, and the general's own order is not looked at.
    if (general->HasUnit())
        return general->IsUnitLeader() ? 1 : 0;
    return general->GetOrder() == 0 ? 1 : 0;
}

int CommandReadyKind(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return 0;
    if (general->IsInCorpsUnit())
        return 1;
    return general->IsInNaiseiUnit() ? 2 : 0;
}

CommandReadyCounts CollectCommandReady(CDaimyouHandle daimyou, CBushouList& out)
{
    CommandReadyCounts counts;
    out.RemoveAll();
    if (!IsValidDaimyou(daimyou))
        return counts;
    CBushouList all;
    daimyou->GetGenerals(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CBushouHandle g = all.GetNext(pos);
        if (!IsCommandReadyBushou(g, daimyou->GetId()))
            continue;
        // Added before the counting, so a general whose unit is invalid, or neither at work nor
        // idle, is in the list but in no count.
        out.AddTail(g);
        if (g->IsInCorpsUnit()) {
            ++counts.inCorps;
        } else if (g->IsInNaiseiUnit()) {
            const CUnitHandle unit = g->GetUnit();
            if (!IsValidUnit(unit))
                continue;
            if (unit->GetNaiseiWork())
                ++counts.atWork;
            else if (unit->IsIdleNaiseiUnit())
                ++counts.idleUnit;
        } else {
            ++counts.inCastle;
        }
    }
    return counts;
}
