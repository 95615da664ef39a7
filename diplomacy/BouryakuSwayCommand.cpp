/*
 * Resolves an attempt to move a general's view of prestige. Perform rolls, notes the target's old
 * values, applies the step and only then plays the scene, so a watcher can compare before and
 * after. Success earns merit through GetMeritReward; failure goes to CheckCaught.
 */
#include "diplomacy/BouryakuSwayCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <cstdlib>

int GetSwayChance(CBushouHandle a, CBushouHandle t)
{
    if (!IsValidBushou(a) || !IsValidBushou(t) || !IsValidDaimyou(a->GetDaimyou()) || t->GetRighteousness() == 0)
        return 0;
    const int gap = std::abs(a->GetPrestigeStance() - t->GetPrestigeStance());
    // Equal stances leave nothing to move, and the gap is a divisor below.
    if (gap == 0)
        return 0;
    // Intelligence 90 against 50 with a gap of 2 gives (90 - 10) / 6 = 13 percent; the wider the
    // gap, the harder the talk.
    const int chance = (a->GetIntelligence() - t->GetIntelligence() / 5) / (3 * gap);
    return chance < 0 ? 0 : chance > 100 ? 100 : chance;
}

CBouryakuSwayCommand::CBouryakuSwayCommand(CProcess* parent, CBushouHandle general, CBushouHandle target)
    : CBouryakuCommand(parent, ORDER_DEFECT, general)
{
    SetTargetBushou(target);
    if (IsValidBushou(target))
        SetTargetShiro(target->GetCastle());
}

bool CBouryakuSwayCommand::CheckSubject()
{
    if (!CBouryakuCommand::CheckSubject())
        return false;
    if (!CheckTargetGeneral())
        return false;
    if (GetTargetBushou()->IsDaimyou()) {
        SetFailureCode(9004);
        return false;
    }
    return true;
}

// Compares the stances but writes the adjustment, by exactly one. Perform must call it once per
// success, as each call moves him again.
void CBouryakuSwayCommand::ApplySway()
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    if (!IsValidBushou(a) || !IsValidBushou(t))
        return;
    const int mine = a->GetPrestigeStance();
    const int theirs = t->GetPrestigeStance();
    if (mine > theirs)
        t->SetPrestigeAdjust(t->GetPrestigeAdjust() + 1);
    else if (mine < theirs)
        t->SetPrestigeAdjust(t->GetPrestigeAdjust() - 1);
}

void CBouryakuSwayCommand::Perform()
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    if (IsInvalidShiro(GetTargetShiro()) && IsValidBushou(t))
        SetTargetShiro(t->GetCastle());
    SetSuccess(PercentChance(GetSwayChance(a, t)) ? kPlotSuccess : kPlotFailure);
    if (IsValidBushou(t)) {
        // Has to be read before ApplySway, or the scene would get the new values as the old ones.
        m_stanceBefore = t->GetPrestigeStance();
        m_adjustBefore = t->GetPrestigeAdjust();
    }
    // The effect is the command's, with or without a window to watch it.
    if (IsSuccess())
        ApplySway();
    if (IsValidBushou(a) && a->IsPlayerGeneral())
        PlayScene();
    else if (IsValidBushou(t) && t->IsPlayerGeneral())
        ShowGameMessageText(GetMessageText(9081, 2, t, GetTargetShiro()), 58);
    if (IsSuccess()) {
        // The reward is 0 unless his order is still one of the three GetMeritReward accepts. A
        // best ability of 84 earns 84 / 7 + 1 = 13.
        if (IsValidBushou(a))
            a->AddMerit(GetMeritReward(7));
    } else {
        CheckCaught(1);
    }
}

void CBouryakuSwayCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}
