/*
 * Rolls for an assassination and applies the outcome. The constructor fixes the general, the
 * target and the target's castle, the two checks divide the refusals between them, and Execute
 * runs Perform before giving control back to the parent process. Perform makes one roll against
 * GetAssassinateChance, shows the scene or messages, and on success pays merit and takes the
 * target out of play.
 */
#include "diplomacy/AssassinateCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

int GetAssassinateChance(CBushouHandle a, CBushouHandle t)
{
    if (!IsValidBushou(a) || !IsValidBushou(t) || !IsValidDaimyou(a->GetDaimyou()))
        return 0;
    int attack = (a->GetIntelligence() + a->GetBattle()) * 2 / 3;
    if (a->HasNinja())
        attack += 20;
    if (a->HasSwordsman())
        attack += 20;
    int defence = t->GetIntelligence() + t->GetBattle();
    if (t->HasNinja())
        defence += 20;
    if (t->HasSwordsman())
        defence += 20;
    if (t->IsDaimyou())
        defence += 40;
    const CShiroHandle castle = t->GetCastle();
    if (IsValidShiro(castle))
        defence += castle->GetDefense() / 3;
    // Half the lead of attack over defence, held to 0-100. Intelligence 90 and battle 90 give 120,
    // a ninja makes it 140; a target with 40 and 50 in a castle of defence 60 has 90 + 20 = 110,
    // so the chance is 15.
    const int chance = (attack - defence) / 2;
    return chance < 0 ? 0 : chance > 100 ? 100 : chance;
}

int GetAssassinationMerit(CBushouHandle t)
{
    if (!IsValidBushou(t))
        return 0;
    // A lower status number is a higher rank. Status 2 counts 3 ranks, so abilities totalling 210
    // earn 14 + 9 = 23.
    int ranks = 5 - t->GetStatus();
    ranks = ranks < 0 ? 0 : ranks > 5 ? 5 : ranks;
    return (t->GetBattle() + t->GetIntelligence() + t->GetPolitics()) / 15 + ranks * 3;
}

CAssassinateCommand::CAssassinateCommand(CProcess* parent, CBushouHandle general, CBushouHandle target)
    : CBouryakuCommand(parent, ORDER_ASSASSINATE, general)
{
    SetTargetBushou(target);
    if (IsValidBushou(target))
        SetTargetShiro(target->GetCastle());
}

bool CAssassinateCommand::CheckSubject()
{
    if (!CBouryakuCommand::CheckSubject())
        return false;
    // A missing target is the condition check's to refuse.
    if (IsInvalidBushou(GetTargetBushou()))
        return true;
    return CheckTargetGeneral();
}

bool CAssassinateCommand::CheckCondition()
{
    return CBouryakuCommand::CheckCondition() && IsValidBushou(GetTargetBushou());
}

void CAssassinateCommand::Perform()
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    if (IsInvalidShiro(GetTargetShiro()) && IsValidBushou(t))
        SetTargetShiro(t->GetCastle());
    SetSuccess(PercentChance(GetAssassinateChance(a, t)) ? kPlotSuccess : kPlotFailure);
    const bool playerActs = IsValidBushou(a) && a->IsPlayerGeneral();
    const bool playerTarget = IsValidBushou(t) && t->IsPlayerGeneral();
    if (playerActs) {
        PlayScene();
    } else if (playerTarget) {
        ShowGameMessageText(GetMessageText(9080, 1, GetTargetShiro()), 58);
        if (IsSuccess())
            GetUiSink().PlayMonthSound(16, false);
    }
    if (!IsSuccess()) {
        CheckCaught(1);
        return;
    }
    if (IsInvalidBushou(a) || IsInvalidBushou(t))
        return;
    ShowGameMessageText(GetMessageText(9055, 1, t), 58);
    const CBushouHandle actingHead = GetExecutorLord();
    if (playerActs && IsValidBushou(actingHead) && !actingHead.IsEqual(a))
        ShowBushouFaceMessage(actingHead, GetMessageText(9056, 3, actingHead, t, a), 58);
    const CBushouHandle targetHead = GetTargetLord();
    // The target's lord stays silent only when a player's general strikes one who is not a
    // player's, or when the lord is himself the victim.
    if ((playerTarget || !playerActs) && IsValidBushou(targetHead) && !targetHead.IsEqual(t))
        ShowBushouFaceMessage(targetHead, GetMessageText(9057, 3, targetHead, t, a), 58);
    a->AddMerit(GetAssassinationMerit(t));
    a->SetCastleTarget(GetTargetShiro());
    // Comes last because the messages, the merit and the castle target above still read the
    // target's lord, abilities and rank.
    t->RemoveFromPlay(NullDaimyouHandle, NullBushouHandle, 1);
}

void CAssassinateCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}
