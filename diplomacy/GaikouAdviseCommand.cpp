/*
 * Lets an envoy talk another house into giving itself up to his own. The chance requires the
 * acting house to be ahead in prestige, soldiers and merit, then weighs the envoy against the
 * other head and subtracts for neighbouring provinces the target does not own. Negotiate rolls it,
 * lets a player on the target side be asked, plays the scene and acts on the stored result.
 * Refusal costs friendship; acceptance dissolves the target and passes on part of its merit.
 * Values needed after the dissolution are read beforehand.
 */
#include "diplomacy/GaikouAdviseCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

// Returns a penalty of 10 for each such province, not a count: four neighbours with one owned by
// the target give 30. Provinces the acting house owns itself count too. The neighbours are those
// of the province where the acting head resides.
int CountForeignNeighbours(CDaimyouHandle acting, CDaimyouHandle target)
{
    if (!IsValidDaimyou(acting))
        return 0;
    const CBushouHandle head = acting->GetGeneral();
    const CShiroHandle home = IsValidBushou(head) ? head->GetCastle() : NullShiroHandle;
    const CCountryHandle province = IsValidShiro(home) ? home->GetCountry() : NullCountryHandle;
    if (!IsValidCountry(province))
        return 0;
    CCountryList neighbours;
    province->GetNeighbours(neighbours);
    int foreign = 0;
    for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
        const CCountryHandle c = neighbours.GetNext(pos);
        if (IsValidCountry(c) && !(IsValidDaimyou(target) && c->GetOwner().IsEqual(target)))
            foreign += 10;
    }
    return foreign;
}

int GetAdviseChance(CBushouHandle envoy, CDaimyouHandle t)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsValidDaimyou(d))
        return 0;
    const int pT = t->GetPrestige();
    // Equal prestige is not enough, and a target with 100 or more cannot be advised at all.
    if (d->GetPrestige() <= pT || pT >= 100)
        return 0;
    if (d->CountSoldiers() <= t->CountSoldiers() || d->GetMeritScore() <= t->GetMeritScore())
        return 0;
    const CBushouHandle theirHead = t->GetGeneral();
    if (!IsValidBushou(theirHead))
        return 0;
    const int a = envoy->GetAffinityDistance(theirHead);
    if (a >= 50)
        return 0;
    // Distance up to 20 costs nothing; 25 costs 5, and 49, the largest that gets here, costs 29.
    const int af = std::clamp(a - 20, 0, 30);
    const int p = std::clamp(theirHead->GetPersuasionPower(envoy), 0, 300);
    const int pol = std::max(envoy->GetPolitics() - 50, 0);
    const int s = envoy->HasDiplomacySkill() ? 10 : 0;
    // Persuasion 240 gives 30, distance 25 takes 5, politics 90 with the skill adds 50 / 5 = 10,
    // target prestige 30 takes 10 and one foreign neighbour 10, which leaves 15.
    const int chance = p / 8 - af + (pol + s) / 5 - pT / 3 - CountForeignNeighbours(d, t);
    // A head of famousness 3 caps the chance at 3, however strong the envoy.
    return std::clamp(chance, 0, theirHead->GetFamousness() == 3 ? 3 : 100);
}

CGaikouAdviseCommand::CGaikouAdviseCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_ADVISE, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouAdviseCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CDaimyouHandle own = GetDaimyou();
    // A house cannot advise itself; the test runs after the general check has passed.
    if (IsValidDaimyou(own) && own->IsSame(GetTargetDaimyou())) {
        SetFailureCode(5060);
        return false;
    }
    return true;
}

void CGaikouAdviseCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    const CShiroHandle hq = IsValidDaimyou(t) ? t->GetHeadquarters() : NullShiroHandle;
    const bool hasCell = IsValidShiro(hq);
    // The position is copied now because the map is still refreshed there after the house is gone.
    const CMapPoint cell = hasCell ? hq->GetPosition() : CMapPoint();
    SetNegotiationResult(PercentChance(GetAdviseChance(envoy, t)) ? 1 : 0);
    const CBushouHandle formerHead = IsValidDaimyou(t) ? t->GetGeneral() : NullBushouHandle;
    // Asked after the roll is stored and before the result is read back below, so keep this order.
    AskPlayerTarget("勸告");
    const bool centred = IsPlayerInNegotiation() && hasCell;
    PlayNegotiationScene(hq);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(t))
        return;
    CUiSink& sink = GetUiSink();
    if (!GetNegotiationResult()) {
        const int f0 = t->GetFriendship(d);
        // The loss is a fifth but at least 1: 60 drops by 12, and 3 by 1. The notice below appears
        // only if the value really moved.
        t->ReduceFriendship(d, std::max(f0 / 5, 1));
        if (IsActingSidePlayer() && t->GetFriendship(d) != f0) {
            const int32_t numbers[] = {t->GetFriendship(d)};
            PlaySoundEffect(16, 0);
            ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 5039, 2, d->GetGeneral(), t->GetGeneral()), 58);
        }
        return;
    }
    // The fallen house's seat is shown to everyone.
    if (!centred && hasCell) {
        // The small map is hidden while the view moves and comes back only if it was open before.
        const bool shown = sink.IsSmallMapShown();
        sink.ShowSmallMap(false);
        sink.CenterMapOn(cell.x, cell.y);
        if (shown)
            sink.ShowSmallMap(true);
    }
    if (IsPlayerInNegotiation())
        PlaySoundEffect(13, 0);
    ShowGameMessageText(GetMessageText(5034, 2, formerHead, d->GetGeneral()), 58);
    if (IsValidBushou(envoy))
        envoy->StartReturnToCastle();
    // The hand-over clears the fallen house's record: its merit is read first.
    const int m = t->GetMerit() / 3;
    t->Dissolve(CDaimyou::FallNotice | CDaimyou::FallAbsorb, envoy);
    d->AddMerit(m);
    if (IsValidBushou(envoy))
        envoy->AddMerit(30);
    // A third of a merit below 3 rounds to 0, and then no message is shown.
    if (m != 0) {
        const int32_t numbers[] = {m};
        ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 1072, 1, d), 58);
    }
    if (hasCell)
        sink.RefreshMapCell(cell.x, cell.y);
    sink.RequestRedraw(0);
    // Set after the return has begun and the house has been dissolved, so that neither step can
    // replace this target.
    if (IsValidBushou(envoy))
        envoy->SetCastleTarget(hq);
}

void CGaikouAdviseCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
