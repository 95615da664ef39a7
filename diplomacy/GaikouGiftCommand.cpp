/*
 * Turns a treasure from the envoy's house into friendship with another house. GetGiftChance
 * settles the answer without dice from the treasure's grade and the target's friendship,
 * CheckSubject turns away pointless gifts, and Execute runs Negotiate once before going back to
 * the parent. The command keeps no treasure of its own: it reads it from the envoy's order each
 * time, and Negotiate ends the promise on it.
 */
#include "diplomacy/GaikouGiftCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Item.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

int GetGiftChance(CBushouHandle envoy, CDaimyouHandle t, CItemHandle treasure)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t) || !IsValidItem(treasure))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsValidDaimyou(d))
        return 0;
    const int grade = treasure->GetGrade();
    const int friendship = t->GetFriendship(d);
    // A higher grade number is a poorer treasure, since the gain in Negotiate shrinks as it rises.
    // Friendship 5 accepts up to grade 7, 15 up to 8, 25 up to 9, and from 30 on no grade is
    // refused.
    if ((friendship < 10 && grade > 7) || (friendship >= 10 && friendship < 20 && grade > 8)
        || (friendship >= 20 && friendship < 30 && grade > 9))
        return 0;
    return 100;
}

CGaikouGiftCommand::CGaikouGiftCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_GIFT, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouGiftCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CDaimyouHandle own = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    if (IsValidDaimyou(own) && own->IsSame(t)) {
        SetFailureCode(5060);
        return false;
    }
    if (IsValidDaimyou(own) && IsValidDaimyou(t) && t->GetFriendship(own) >= 100) {
        const CItemHandle treasure = GetBushou()->GetOrderGift();
        if (IsValidItem(treasure))
            treasure->ClearPromised();
        SetFailureCode(8029);
        return false;
    }
    return true;
}

void CGaikouGiftCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    const CItemHandle treasure = IsValidBushou(envoy) ? envoy->GetOrderGift() : NullItemHandle;
    SetNegotiationResult(GetGiftChance(envoy, t, treasure) == 100 ? 1 : 0);
    if (IsValidItem(treasure))
        AskPlayerTarget(treasure->GetName(), 5016);
    PlayNegotiationScene(IsValidDaimyou(t) ? t->GetHeadquarters() : NullShiroHandle);
    if (IsValidDaimyou(d) && IsValidDaimyou(t)) {
        if (GetNegotiationResult() && IsValidItem(treasure)) {
            const int base = 3 * treasure->GetGrade();
            const int f0 = t->GetFriendship(d);
            // Grade 5 at friendship 40 gives 35 * 35 / 50 = 24; grade 1 at friendship 0 gives 2209
            // / 30 = 73, cut to 50. From grade 17 on base is above 50 and the gain is 0, as the
            // square would otherwise start to grow again.
            const int gain = base < 50 ? std::clamp((50 - base) * (50 - base) / (f0 / 2 + 30), 0, 50) : 0;
            t->AddFriendship(d, gain);
            envoy->AddMerit(5);
            treasure->ChangeOwner(t->GetGeneral(), 1);
            if (IsActingSidePlayer() && t->GetFriendship(d) != f0) {
                PlaySoundEffect(13, 0);
                const int32_t numbers[] = {t->GetFriendship(d)};
                ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 5039, 2, d->GetGeneral(), t->GetGeneral()), 58);
            }
        } else {
            d->ReduceFriendship(t, std::max(d->GetFriendship(t) / 10, 1));
        }
    }
    // Reached after acceptance and refusal alike, so a refused treasure is free to be offered
    // again.
    if (IsValidItem(treasure))
        treasure->ClearPromised();
}

void CGaikouGiftCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
