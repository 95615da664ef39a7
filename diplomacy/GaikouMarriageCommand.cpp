/*
 * Marries a princess of the envoy's house into another house, which ties the two by marriage and
 * alliance. Negotiate first looks for a groom with FindGroom, then rolls against
 * GetMarriageChance, and on success records the marriage before it recalls rival envoys whose
 * brides are left without a groom. The bride is read from the envoy's order, and her promise must
 * be ended on each way out of the negotiation. The chosen groom is also kept in a file-wide handle
 * that the scene can read.
 */
#include "diplomacy/GaikouMarriageCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

// Holds a single groom: Negotiate writes it before the question and the scene, and it keeps that
// value until the next call of SetMarriageGroom.
CBushouHandle g_marriageGroom;

void EndBridePromise(CHimeHandle bride)
{
    if (IsValidHime(bride))
        bride->ClearPromised();
}

// The blood a bride carries is her father's; a princess record has none of
// its own.
int BrideBloodline(CHimeHandle bride)
{
    const CBushouHandle father = bride->GetFather();
    return IsValidBushou(father) ? father->GetBloodline() : bride->GetBloodline();
}

}  // namespace

void SetMarriageGroom(CBushouHandle groom) { g_marriageGroom = groom; }
CBushouHandle GetMarriageGroom() { return g_marriageGroom; }

int GetMarriageChance(CBushouHandle envoy, CDaimyouHandle t)
{
    if (!IsValidBushou(envoy) || !IsValidDaimyou(t))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsValidDaimyou(d))
        return 0;
    const CDaimyouHandle ourEnemy = d->GetEnemy();
    const CDaimyouHandle theirEnemy = t->GetEnemy();
    // A target that counts the envoy's house as its enemy refuses outright; this comes before the
    // tests on our own enemy, so it wins when the enmity is mutual.
    if (IsValidDaimyou(theirEnemy) && theirEnemy.IsEqual(d))
        return 0;
    if (IsValidDaimyou(ourEnemy)) {
        if (ourEnemy.IsEqual(t))
            return 1;
        if (IsValidDaimyou(theirEnemy) && theirEnemy.IsEqual(ourEnemy))
            return 1;
    }
    const int friendship = t->GetFriendship(d);
    // Below 50 no envoy can succeed, however able. Past this point warmth is at least 20.
    if (friendship < 50)
        return 0;
    const CBushouHandle theirHead = t->GetGeneral();
    const CBushouHandle ourHead = d->GetGeneral();
    const int resistance = IsValidBushou(theirHead) ? std::clamp(theirHead->GetPersuasionPower(envoy), 0, 300) : 0;
    const int warmth = std::max(friendship - 30, 0);
    const int affinity = IsValidBushou(ourHead) ? std::clamp(ourHead->GetAffinityDistance(theirHead), 0, 50) : 50;
    const int politics = std::max(envoy->GetPolitics(), 0);
    const int diplomat = envoy->HasDiplomacySkill() ? 5 : 0;
    // With friendship 60, affinity 40, the skill, politics 80 and resistance 150 the sum is 45 - 5
    // + 5 + 16 - 10 = 51. Resistance takes away 20 at the most, and an affinity of 50 costs
    // nothing.
    const int chance = warmth * 3 / 2 - (50 - affinity) / 2 + diplomat + politics / 5 - resistance / 15;
    return std::clamp(chance, 0, 100);
}

CGaikouMarriageCommand::CGaikouMarriageCommand(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_MARRIAGE, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouMarriageCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CHimeHandle bride = GetBushou()->GetOrderBride();
    const CDaimyouHandle own = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    if (IsValidDaimyou(own) && own->IsSame(t)) {
        // The journey ends here, so the bride must be released, or she would stay promised to a
        // marriage that is no longer sought.
        EndBridePromise(bride);
        SetFailureCode(5060);
        return false;
    }
    if (IsValidDaimyou(own) && own->IsMarried(t)) {
        EndBridePromise(bride);
        SetFailureCode(8025);
        return false;
    }
    return true;
}

bool CGaikouMarriageCommand::CanMarry(CBushouHandle candidate, CHimeHandle bride) const
{
    if (!IsValidBushou(candidate) || !IsValidHime(bride))
        return false;
    if (candidate->IsFemale() || candidate->CountRelatedPrincesses() > 0)
        return false;
    const CBushouHandle head = GetTargetHead();
    const CBushouHandle lord = IsValidBushou(head) ? head->GetLordBushou() : NullBushouHandle;
    // Standing is measured against the lord of the target's head, not the candidate's own lord.
    // This ties the minors that FindGroom gathers from outside the house's generals to the
    // target's clan.
    if (!IsValidBushou(lord) || candidate->GetClanStanding(lord, NullDaimyouHandle) < 9)
        return false;
    const CBushouHandle father = bride->GetFather();
    // Bloodline 255 on either side lifts the kinship bar. Otherwise the two must differ: a father
    // with 12 rules out a candidate with 12 but not one with 13.
    if (IsValidBushou(father) && father->GetBloodline() == 255)
        return true;
    return candidate->GetBloodline() == 255 || candidate->GetBloodline() != BrideBloodline(bride);
}

CBushouHandle CGaikouMarriageCommand::FindGroom(CHimeHandle bride) const
{
    if (!IsValidHime(bride))
        return NullBushouHandle;
    const CBushouHandle head = GetTargetHead();
    // The head comes first and skips CanMarry: neither blood nor standing is asked of him, only
    // that he is male and has no related princess.
    if (IsValidBushou(head) && head->IsMale() && head->CountRelatedPrincesses() == 0)
        return head;
    const CDaimyouHandle t = GetTargetDaimyou();
    if (IsValidDaimyou(t)) {
        CBushouList generals;
        t->GetGenerals(generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            const CBushouHandle g = generals.GetNext(pos);
            if (CanMarry(g, bride))
                return g;
        }
    }
    // Reached only when neither the head nor a general will do. List order decides between several
    // fitting minors.
    CBushouList minors;
    minors.CollectIf(FilterBushouByStatus, 9);
    for (POSITION pos = minors.GetHeadPosition(); pos;) {
        const CBushouHandle g = minors.GetNext(pos);
        if (CanMarry(g, bride))
            return g;
    }
    return NullBushouHandle;
}

// Called after the bride has her husband, so that the search for each rival's bride sees the groom
// as taken. The sender's house is not tested: envoys of any house bound for this target are
// considered.
void CGaikouMarriageCommand::RecallRivalEnvoys(CBushouHandle groom, CDaimyouHandle target)
{
    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        const CBushouHandle g = serving.GetNext(pos);
        if (!IsValidBushou(g) || g->GetOrder() != ORDER_MARRIAGE || !g->GetOrderTargetDaimyou().IsEqual(target))
            continue;
        // The running envoy carries the same order and target, and would otherwise be sent home
        // from his own success.
        if (g.IsEqual(GetBushou()))
            continue;
        // His bride is judged by the house he was sent to.
        CGaikouMarriageCommand rival(nullptr, g, target);
        // A rival who can still find some groom keeps travelling. The temporary command serves
        // just this search; it is never executed.
        if (IsValidBushou(rival.FindGroom(g->GetOrderBride())))
            continue;
        ShowGameMessageText(GetMessageText(5113, 2, groom, target), 58);
        g->StartReturnToCastle();
    }
}

void CGaikouMarriageCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    const CHimeHandle bride = IsValidBushou(envoy) ? envoy->GetOrderBride() : NullHimeHandle;
    // A bride who died on the way finds no groom either.
    const CBushouHandle groom = IsValidHime(bride) && !bride->IsDead() ? FindGroom(bride) : NullBushouHandle;
    if (!IsValidBushou(groom) || !IsValidDaimyou(d) || !IsValidDaimyou(t)) {
        // This way out skips the end of the method, so the promise has to be ended here too.
        EndBridePromise(bride);
        ShowGameNotice(GetMessageText(8045, 0), 58);
        return;
    }
    // Must precede the question and the scene, which may ask for the groom through
    // GetMarriageGroom.
    SetMarriageGroom(groom);
    SetNegotiationResult(PercentChance(GetMarriageChance(envoy, t)) ? 1 : 0);
    AskPlayerTarget("請求聯姻");
    PlayNegotiationScene(t->GetHeadquarters());
    if (GetNegotiationResult()) {
        bride->SetHusband(groom);
        if (groom->IsNotYetActive())
            groom->SetLinkedDaimyou(t);
        d->SetMarriage(t);
        d->SetAlliance(t);
        if (IsPlayerInNegotiation())
            PlaySoundEffect(13, 0);
        ShowGameMessageText(GetMessageText(5026, 2, t->GetGeneral(), d->GetGeneral()), 58);
        envoy->AddMerit(25);
        // Read before the gains, so that the message below appears only if the stored value really
        // moved.
        const int f0 = t->GetFriendship(d);
        d->AddFriendship(t, 20);
        t->AddFriendship(d, 20);
        RecallRivalEnvoys(groom, t);
        if (d->IsPlayer() && t->GetFriendship(d) != f0) {
            const int32_t numbers[] = {t->GetFriendship(d)};
            ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 5039, 2, d->GetGeneral(), t->GetGeneral()), 13);
        }
    } else {
        d->ReduceFriendship(t, std::max(d->GetFriendship(t) / 10, 1));
    }
    EndBridePromise(bride);
}

void CGaikouMarriageCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
