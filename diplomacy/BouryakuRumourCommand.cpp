/*
 * Runs a rumour plot: one roll against GetRumourChance decides it, and Perform then either applies
 * the damage or lets the plotter risk being caught. The outcome is stored in the base class before
 * the scene plays, while righteousness and merit change only after it. Execute finishes by
 * switching back to the parent process.
 */
#include "diplomacy/BouryakuRumourCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

// Intelligence 80, friendship 50 and a target of intelligence 60 give 80 + 20 - 30 = 70, and 70 /
// 3 = 23 percent. Friendship below 30 counts against the plotter, and a ninja on each side cancels
// out.
int GetRumourChance(CBushouHandle a, CBushouHandle t)
{
    if (!IsValidBushou(a) || !IsValidBushou(t))
        return 0;
    const CDaimyouHandle own = a->GetDaimyou();
    const CDaimyouHandle theirs = t->GetDaimyou();
    if (!IsValidDaimyou(own) || !IsValidDaimyou(theirs) || t->GetRighteousness() == 0)
        return 0;
    int sum = a->GetIntelligence() + (theirs->GetFriendship(own) - 30);
    if (a->HasNinja())
        sum += 30;
    sum -= t->GetIntelligence() / 2;
    if (t->HasNinja())
        sum -= 30;
    return std::min(100, std::max(0, sum / 3));
}

CBouryakuRumourCommand::CBouryakuRumourCommand(CProcess* parent, CBushouHandle general, CBushouHandle target)
    : CBouryakuCommand(parent, ORDER_RUMOUR, general)
{
    SetTargetBushou(target);
    if (IsValidBushou(target))
        SetTargetShiro(target->GetCastle());
}

bool CBouryakuRumourCommand::CheckSubject()
{
    if (!CBouryakuCommand::CheckSubject() || !CheckTargetGeneral())
        return false;
    const CBushouHandle t = GetTargetBushou();
    if (t->IsDaimyou()) {
        SetFailureCode(9004);
        return false;
    }
    if (t->GetRighteousness() < 1) {
        SetFailureCode(9007);
        return false;
    }
    return true;
}

// Intelligence 84 gives 12. An affinity distance of 20 takes off 3 and 15 years of service take
// off 225 / 50 = 4, leaving 5, so Perform takes 8 righteousness and adds 9 merit. Without a lord
// the distance counts as 50, which makes the bond 0.
int CBouryakuRumourCommand::GetRumourDamage() const
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    if (!IsValidBushou(a) || !IsValidBushou(t))
        return 0;
    const int fromWit = std::min(15, a->GetIntelligence() / 7);
    const CBushouHandle lord = GetTargetLord();
    const int distance = IsValidBushou(lord) ? t->GetAffinityDistance(lord) : 50;
    const int bond = std::min(5, (50 - distance) / 10);
    const int years = t->GetServiceYears();
    // The service grows with the square of the years and reaches its cap of 10 at 23 years.
    const int service = std::min(10, years * years / 50);
    return std::max(0, fromWit - (bond + service));
}

void CBouryakuRumourCommand::Perform()
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    // The castle may not have been known at construction; the message below and CheckCaught both
    // use it.
    if (IsInvalidShiro(GetTargetShiro()) && IsValidBushou(t))
        SetTargetShiro(t->GetCastle());
    SetSuccess(PercentChance(GetRumourChance(a, t)) ? kPlotSuccess : kPlotFailure);
    if (IsValidBushou(a) && a->IsPlayerGeneral())
        PlayScene();
    else if (IsValidBushou(t) && t->IsPlayerGeneral())
        ShowGameMessageText(GetMessageText(9081, 2, t, GetTargetShiro()), 58);
    if (!IsSuccess()) {
        CheckCaught(1);
        return;
    }
    if (IsInvalidBushou(a) || IsInvalidBushou(t))
        return;
    const int x = GetRumourDamage();
    t->SubRighteousness(x + 3);
    a->AddMerit(x + 4);
}

void CBouryakuRumourCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}
