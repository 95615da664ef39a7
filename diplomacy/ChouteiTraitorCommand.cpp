/*
 * Works out how likely the court is to brand a house a traitor, and carries out the result when
 * the envoy's petition is heard. The chance comes from the envoy, his own house and the target.
 * Perform rolls it, charges the petitioner's court value on either outcome, and on success marks
 * the target, empties its court value and sets its neighbours against it. The scene shown to a
 * player comes from a runner registered by other code and is skipped while none is set.
 */
#include "diplomacy/ChouteiTraitorCommand.h"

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
#include <utility>

namespace {

TraitorProclamationRunner g_proclamation = nullptr;

// A house without a valid head counts as grade 0, which weakens a petitioner and leaves a target
// with no resistance in the chance.
int TraitorHeadGrade(CDaimyouHandle d)
{
    const CBushouHandle head = IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle();
    return IsValidBushou(head) ? head->GetKaniGrade() : 0;
}

}  // namespace

TraitorProclamationRunner RegisterTraitorProclamation(TraitorProclamationRunner runner)
{
    // Hands back the previous runner so that a caller can restore it later; passing null turns the
    // scene off.
    return std::exchange(g_proclamation, runner);
}

int GetTraitorChance(CBushouHandle envoy, CDaimyouHandle t)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsValidDaimyou(d))
        return 0;
    const int gE = envoy->GetKaniGrade(), gH = TraitorHeadGrade(d), gT = TraitorHeadGrade(t);
    const int court = d->GetCourtValue();
    // Two gates come before the sum. Court value 120 with envoy grade 9 and head grade 12 gives
    // 141 and passes the first; 9 / 3 + 12 = 15 then allows a target head of grade 15 at most.
    if (court + gE + gH < 140 || gE / 3 + gH < gT)
        return 0;
    const int abil = std::max(envoy->GetPolitics() - 50, 0) + std::max(envoy->GetIntelligence() - 50, 0);
    // Politics 90 and intelligence 82 give 72 / 8 = 9; a court lead of 60 adds 12, head grade 12
    // and the skill 5, and a target grade of 10 takes off 10, making 28.
    const int chance = abil / 8 + std::max(court - t->GetCourtValue(), 0) / 5 + gH +
                       (envoy->HasDiplomacySkill() ? 5 : 0) + (CChouteiCommand::HoldsCapital(d) ? 10 : 0) -
                       gT * gT / 10;
    return std::min(70, std::max(0, chance));
}

CChouteiTraitorCommand::CChouteiTraitorCommand(CProcess* parent, CBushouHandle general)
    : CChouteiPetitionCommand(parent, ORDER_TRAITOR, general)
{
}

int CChouteiTraitorCommand::RefusalOf(CDaimyouHandle own, CDaimyouHandle t) const
{
    return DeclarationRefusal(own, t, 5083, 1, 5124);
}

void CChouteiTraitorCommand::TurnNeighboursAgainst(CDaimyouHandle traitor)
{
    if (!IsValidDaimyou(traitor))
        return;
    const CBushouHandle head = traitor->GetGeneral();
    const CShiroHandle castle = IsValidBushou(head) ? head->GetCastle() : CShiroHandle();
    const CCountryHandle home = IsValidShiro(castle) ? castle->GetCountry() : CCountryHandle();
    if (!IsValidCountry(home))
        return;
    CCountryList neighbours;
    home->GetNeighbours(neighbours);
    for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
        const CCountryHandle province = neighbours.GetNext(pos);
        const CDaimyouHandle owner = province->GetOwner();
        // The traitor may own neighbouring provinces himself, so he is skipped along with his
        // allies.
        if (IsValidDaimyou(owner) && !owner.IsEqual(traitor) && !owner->IsSelfOrAlly(traitor))
            owner->SetEnemy(traitor);
    }
}

void CChouteiTraitorCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    const CDaimyouHandle t = GetTargetDaimyou();
    const bool success = RollDeclaration(GetTraitorChance(e, t));
    CUiSink& sink = GetUiSink();
    const bool playerEnvoy = IsPlayerEnvoy();
    const CDaimyouHandle d = IsValidBushou(e) ? e->GetDaimyou() : CDaimyouHandle();
    if (success && IsValidDaimyou(t)) {
        e->AddMerit(30);
        const CBushouHandle theirHead = t->GetGeneral();
        const bool playerTarget = IsValidBushou(theirHead) && theirHead->IsPlayerGeneral();
        if (playerEnvoy || playerTarget) {
            PrepareDeclarationScene();
            if (g_proclamation)
                g_proclamation(*this);
        }
        // Success costs the petitioner 100 court value, a failed request 10.
        if (IsValidDaimyou(d))
            d->ReduceCourtValue(100);
        t->SetRebel();
        t->SetCourtValue(0);
        TurnNeighboursAgainst(t);
        sink.RequestRedraw(0);
        // When both houses are the player's, the envoy's sound wins.
        if (playerEnvoy)
            PlaySoundEffect(13, 0);
        else if (playerTarget)
            PlaySoundEffect(16, 0);
        ShowGameMessageText(GetMessageText(5091, 1, theirHead), 58);
    } else if (IsValidDaimyou(d)) {
        d->ReduceCourtValue(10);
    }
    if (m_smallMapWasShown)
        sink.ShowSmallMap(true);
}
