/*
 * Works out how likely another house is to accept an alliance, and carries the proposal through.
 * CheckSubject screens the target; Execute runs Negotiate, which rolls against GetAllianceChance,
 * lets a player on the other side overrule the roll, plays the scene and applies the outcome. The
 * result and the side flags are shared negotiation state, so they are stored before the scene
 * plays.
 */
#include "diplomacy/GaikouAllianceCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

int GetAllianceChance(CBushouHandle envoy, CDaimyouHandle t)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsValidDaimyou(d))
        return 0;
    const CDaimyouHandle theirEnemy = t->GetEnemy();
    // Tested before the rules below, which could otherwise give 100 to a target that holds the
    // envoy's house as its enemy.
    if (IsValidDaimyou(theirEnemy) && theirEnemy.IsEqual(d))
        return 0;
    const CDaimyouHandle ourEnemy = d->GetEnemy();
    if (IsValidDaimyou(ourEnemy)) {
        if (ourEnemy.IsEqual(t))
            return 100;
        if (IsValidDaimyou(theirEnemy) && theirEnemy.IsEqual(ourEnemy))
            return 100;
    }
    const int f = t->GetFriendship(d);
    if (f < 30)
        return 0;
    const CBushouHandle theirHead = t->GetGeneral();
    const CBushouHandle ourHead = d->GetGeneral();
    const int p = IsValidBushou(theirHead) ? std::clamp(theirHead->GetPersuasionPower(envoy), 0, 300) : 0;
    const int u = std::max(f - 30, 0);
    const int a = IsValidBushou(theirHead) && IsValidBushou(ourHead)
                      ? std::clamp(theirHead->GetAffinityDistance(ourHead), 0, 50)
                      : 50;
    const int pol = std::max(envoy->GetPolitics(), 0);
    const int s = envoy->HasDiplomacySkill() ? 5 : 0;
    const int m = d->IsMarried(t) ? 10 : 0;
    // With politics 80, friendship 60, the skill, no marriage and a distance of 50 this gives 16 +
    // 45 + 5 + 0 - 0 = 66.
    const int base = pol / 5 + (u * 3) / 2 + s + m - (50 - a) / 2;
    CDaimyouList houses;
    const int n = std::clamp(houses.CollectAll(), 1, 14);
    const int stance = IsValidBushou(theirHead) ? theirHead->GetPrestigeStance() : 0;
    // The fewer houses remain, the lower the ceiling: with 10 it is 100 - 8 * 4 = 68 here and 100
    // - 7 * 4 = 72 below. Persuasion counts only for a stance above 1 and adds at most 300 / 15 =
    // 20.
    if (stance <= 1)
        return std::clamp(base, 0, 100 - 8 * (14 - n));
    return std::clamp(p / 15 + base, 0, 100 - 7 * (14 - n));
}

CGaikouAllianceCommand::CGaikouAllianceCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_ALLIANCE, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouAllianceCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CDaimyouHandle own = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    if (IsValidDaimyou(own) && own->IsSame(t)) {
        SetFailureCode(5060);
        return false;
    }
    // His own house has been ruled out above, so only an ally can match here.
    if (IsValidDaimyou(own) && own->IsSelfOrAlly(t)) {
        SetFailureCode(8015);
        return false;
    }
    return true;
}

void CGaikouAllianceCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    // The roll is stored first because a player's answer to the question below overwrites it.
    SetNegotiationResult(PercentChance(GetAllianceChance(envoy, t)) ? 1 : 0);
    AskPlayerTarget("請求同盟");
    PlayNegotiationScene(IsValidDaimyou(t) ? t->GetHeadquarters() : NullShiroHandle);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(t))
        return;
    if (!GetNegotiationResult()) {
        // A refusal costs a tenth of the friendship, but at least 1: 45 loses 4, and 5 loses 1.
        d->ReduceFriendship(t, std::max(d->GetFriendship(t) / 10, 1));
        return;
    }
    if (IsPlayerInNegotiation())
        PlaySoundEffect(13, 0);
    ShowGameMessageText(GetMessageText(5022, 2, t->GetGeneral(), d->GetGeneral()), 58);
    d->SetAlliance(t);
    if (IsValidBushou(envoy))
        envoy->AddMerit(20);
    // Kept from before the gain, so that the player is told a new value only if it really changed.
    const int f0 = t->GetFriendship(d);
    t->AddFriendship(d, 15);
    d->AddFriendship(t, 15);
    if (d->IsPlayer() && t->GetFriendship(d) != f0) {
        const int32_t numbers[] = {t->GetFriendship(d)};
        ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 5039, 2, d->GetGeneral(), t->GetGeneral()), 13);
    }
}

void CGaikouAllianceCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
