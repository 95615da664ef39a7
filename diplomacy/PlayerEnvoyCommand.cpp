/*
 * Answers what the player's envoy commands ask before anyone is sent: whether the command castle
 * can supply a general, whether a picked general is on offer, and whether at least two clans
 * remain.
 */
#include "diplomacy/PlayerEnvoyCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

bool CanSendFromCommandCastle(CCommand& command, CShiroHandle castle, CBushouList& idle, bool refusalNotices)
{
    // Validity is tested first because the ownership test dereferences the castle.
    const char* refusal = IsInvalidShiro(castle)         ? "請選擇指令城。"
                          : !castle->IsPlayerCastle() ? "不是玩家的城。"
                                                      : nullptr;
    if (refusal) {
        if (refusalNotices)
            ShowGameNotice(refusal, 58);
        else
            command.SetFailureText(refusal);
        return false;
    }
    if (castle->GetIdleGenerals(idle) == 0) {
        ShowGameNotice(GetMessageText(7000, 0), 58);
        return false;
    }
    return true;
}

bool IsOfferedGeneral(const CBushouList& offer, CBushouHandle general)
{
    // An invalid pick is refused before the list is searched.
    return IsValidBushou(general) && offer.FindPosition(general, nullptr, nullptr);
}

bool FewerThanTwoClans()
{
    CDaimyouList all;
    return all.CollectAll() < 2;
}
