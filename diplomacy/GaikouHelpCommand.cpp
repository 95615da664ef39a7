/*
 * Asks another house to pledge help and, on success, enters that house among the asking house's
 * helpers. CheckSubject lets through only an ally that has not pledged yet, Negotiate rolls once
 * against GetHelpChance, and Execute then hands control back to the parent. A refusal lowers the
 * asking house's friendship instead.
 */
#include "diplomacy/GaikouHelpCommand.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>

int GetHelpChance(CBushouHandle envoy, CDaimyouHandle t)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    // A house does not pledge help to itself; with an enemy of its own the
    // shared-enemy rule below would otherwise promise it for certain.
    if (!IsValidDaimyou(d) || d->IsSame(t))
        return 0;
    const CDaimyouHandle ourEnemy = d->GetEnemy();
    const CDaimyouHandle theirEnemy = t->GetEnemy();
    // Tested before the shared enemy: a target allied with the enemy the help is meant against
    // refuses, even if it names the same enemy as its own.
    if (IsValidDaimyou(ourEnemy) && ourEnemy->IsAllied(t))
        return 0;
    if (IsValidDaimyou(ourEnemy) && IsValidDaimyou(theirEnemy) && ourEnemy.IsEqual(theirEnemy))
        return 100;
    // Too weak a house has no help to spare. A shared enemy has already returned 100 above, so
    // this floor does not apply there.
    if (t->CountGenerals() < 5 || t->CountSoldiers() < 1000)
        return 0;
    const CBushouHandle theirHead = t->GetGeneral();
    const int f = std::max(t->GetFriendship(d), 0);
    const int a = IsValidBushou(theirHead) ? std::clamp(envoy->GetAffinityDistance(theirHead), 0, 50) : 50;
    const int pol = std::max(envoy->GetPolitics(), 0);
    const int m = d->IsMarried(t) ? 10 : 0;
    const int s = envoy->HasDiplomacySkill() ? 5 : 0;
    const int k = IsValidBushou(theirHead) ? std::clamp(theirHead->GetPrestigeStance(), 0, 3) : 0;
    // The head's stance weights friendship: at f = 40, stance 0 gives 200 / 3 = 66, stance 1 gives
    // 160 / 3 = 53, and 2 or 3 leave 40.
    const int friendship = k <= 1 ? ((5 - k) * f) / 3 : f;
    // With politics 80, weighted friendship 40, a = 30, a marriage tie and the skill: 16 + 40 - 10
    // + 10 + 5 = 61. A larger a helps, and a target without a valid head gets 50, which costs
    // nothing.
    return std::clamp(pol / 5 + friendship - (50 - a) / 2 + m + s, 0, 100);
}

CGaikouHelpCommand::CGaikouHelpCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_HELP, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouHelpCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CDaimyouHandle own = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    // A house cannot pledge help to itself; the envoy would earn merit for nothing.
    if (IsValidDaimyou(own) && own->IsSame(t)) {
        SetFailureCode(5060);
        return false;
    }
    // The own house was turned away above, so only a true ally passes this test.
    if (!IsValidDaimyou(own) || !own->IsSelfOrAlly(t)) {
        SetFailureCode(8016);
        return false;
    }
    if (own->IsHelpedBy(t)) {
        SetFailureCode(8031);
        return false;
    }
    return true;
}

void CGaikouHelpCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    SetNegotiationResult(PercentChance(GetHelpChance(envoy, t)) ? 1 : 0);
    AskPlayerTarget("求援");
    PlayNegotiationScene(IsValidDaimyou(t) ? t->GetHeadquarters() : NullShiroHandle);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(t) || d->IsSame(t))
        return;
    if (!GetNegotiationResult()) {
        // A tenth of the present friendship is lost, but at least 1: 45 loses 4, and 6 loses 1.
        d->ReduceFriendship(t, std::max(d->GetFriendship(t) / 10, 1));
        return;
    }
    d->AddHelper(t);
    if (IsValidBushou(envoy))
        envoy->AddMerit(15);
}

void CGaikouHelpCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
