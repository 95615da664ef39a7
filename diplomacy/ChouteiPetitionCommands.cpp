/*
 * Works out the odds of the petitions an envoy brings to court about another house, refuses those
 * that cannot be made, and applies their costs and effects. CheckSubject copies the target from
 * the general's order parameter into the class-wide scene record and Perform reads it back from
 * there, so the record has to be set first. Recommendation and slander roll through RollPetition,
 * which also charges a failure; subjugation rolls through RollDeclaration and charges its own,
 * because the small map stays closed until the decree has been told. The marks set here feed the
 * refusals of later petitions.
 */
#include "diplomacy/ChouteiPetitionCommands.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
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

SubjugationDecreeRunner g_decree = nullptr;

// Grades of the envoy, his lord and the target's head (gE, gL, gT), then the standing of the own
// house and of the target (cO, cT). While valid is false the chance functions answer 0.
struct PetitionTerms {
    bool valid = false;
    int gE = 0, gL = 0, gT = 0, cO = 0, cT = 0, pol = 0, intel = 0;
    bool diplomat = false, capital = false;
    CDaimyouHandle own;
};

// A house without a valid head counts as grade 0 instead of making the terms invalid.
int PetitionGrade(CBushouHandle g) { return IsValidBushou(g) ? g->GetKaniGrade() : 0; }

PetitionTerms ReadPetitionTerms(CBushouHandle envoy, CDaimyouHandle target)
{
    PetitionTerms t;
    if (!IsValidBushou(envoy) || !IsValidDaimyou(target))
        return t;
    t.own = envoy->GetDaimyou();
    if (!IsValidDaimyou(t.own))
        return t;
    t.valid = true;
    t.gE = envoy->GetKaniGrade();
    t.gL = PetitionGrade(envoy->GetLordBushou());
    t.gT = PetitionGrade(target->GetGeneral());
    t.cO = t.own->GetCourtValue();
    t.cT = target->GetCourtValue();
    t.pol = envoy->GetPolitics();
    t.intel = envoy->GetIntelligence();
    t.diplomat = envoy->HasDiplomacySkill() != 0;
    t.capital = CChouteiCommand::HoldsCapital(t.own);
    return t;
}

int ClampPetition(int v) { return std::min(90, std::max(0, v)); }
// Points above 50 count and lower values take nothing away: politics 80 with intelligence 40 gives
// 30.
int PetitionTalent(const PetitionTerms& t) { return std::max(0, t.pol - 50) + std::max(0, t.intel - 50); }

void PetitionNotice(const char* text) { ShowGameMessageText(text, 58); }

}  // namespace

SubjugationDecreeRunner RegisterSubjugationDecree(SubjugationDecreeRunner runner)
{
    // Hands back the runner registered before, so a caller can put it back later.
    return std::exchange(g_decree, runner);
}

int GetRecommendChance(CBushouHandle envoy, CDaimyouHandle target)
{
    const PetitionTerms t = ReadPetitionTerms(envoy, target);
    // The own standing must be strictly above the target's, and a third of the envoy's grade plus
    // his lord's must reach the grade of the target's head.
    if (!t.valid || t.cO + t.gE + t.gL < 60 || t.cT + 2 * t.gT < 60 || t.cO <= t.cT || t.gE / 3 + t.gL - t.gT < 0)
        return 0;
    // Each point of friendship short of 100 costs one percent. With grades 9, 12 and 9, standings
    // 100 and 60, politics 80, a diplomat, no capital and friendship 90, the sum is 8 + 10 + 22 +
    // 6 - 10 = 36.
    const int coolness = std::max(0, 100 - target->GetFriendship(t.own));
    return ClampPetition((t.gE / 3 + t.gL + t.gT) / 3 + (t.diplomat ? 10 : 0) + (t.cO + t.cT) / 7 +
                         std::max(0, t.pol - 50) / 5 + (t.capital ? 20 : 0) - coolness);
}

int GetSubjugationChance(CBushouHandle envoy, CDaimyouHandle target)
{
    const PetitionTerms t = ReadPetitionTerms(envoy, target);
    if (!t.valid || t.cO + t.gE + t.gL < 70 || t.gE / 3 + t.gL < t.gT)
        return 0;
    const int lead = std::max(t.cO - t.cT, 0);
    // The target's grade weighs by its square: grade 10 takes off 7, grade 20 takes off 30. A
    // standing below the target's adds nothing but is not held against the envoy either.
    return ClampPetition(PetitionTalent(t) / 6 + lead / 4 + t.gL + (t.diplomat ? 7 : 0) + (t.capital ? 15 : 0) -
                         t.gT * t.gT / 13);
}

int GetSlanderChance(CBushouHandle envoy, CDaimyouHandle target)
{
    const PetitionTerms t = ReadPetitionTerms(envoy, target);
    if (!t.valid || t.cO + t.gE + t.gL < 60 || t.gE / 3 + t.gL < t.gT)
        return 0;
    const int lead = std::max(t.cO - t.cT, 0);
    // Unlike subjugation, the envoy's own grade adds to the sum here, and his talent counts a
    // fifth instead of a sixth.
    return ClampPetition(lead / 5 + t.gL + t.gE / 3 + (t.diplomat ? 10 : 0) + PetitionTalent(t) / 5 +
                         (t.capital ? 20 : 0) - t.gT * t.gT / 13);
}

CDaimyouHandle FindSubjugationTarget() { return CChouteiCommand::FindMarkedDaimyou(0); }

CChouteiPetitionCommand::CChouteiPetitionCommand(CProcess* parent, int type, CBushouHandle general)
    : CChouteiCommand(parent, type, general)
{
}

bool CChouteiPetitionCommand::CheckSubject()
{
    if (!CChouteiCommand::CheckSubject())
        return false;
    const CDaimyouHandle target = GetBushou()->GetOrderParamDaimyou();
    SetTargetDaimyou(target);
    const CDaimyouHandle own = GetDaimyou();
    int code = 0;
    // Both handles are checked before RefusalOf, which dereferences them. The own house has to be
    // excluded here, since the recommendation's test for self or ally would let it through.
    if (!IsValidDaimyou(target) || !IsValidDaimyou(own) || own->IsSame(target))
        code = 5060;
    else
        code = RefusalOf(own, target);
    if (code) {
        SetFailureCode(code);
        return false;
    }
    return true;
}

// The first match decides the code, so the own house's marks are reported before the target's.
int CChouteiPetitionCommand::DeclarationRefusal(CDaimyouHandle own, CDaimyouHandle t, int rebelCode, int markedKind,
                                                int markedCode)
{
    if (own->IsSelfOrAlly(t))
        return 5061;
    if (own->IsRebel())
        return 5117;
    if (own->IsSubjugationTarget())
        return 5118;
    if (t->IsSubjugationTarget())
        return 5078;
    if (t->IsRebel())
        return rebelCode;
    if (t->HasEdict())
        return 5120;
    if (t->IsRecommended())
        return 5121;
    // The target has been found unmarked above, so a house found here is another one.
    if (IsValidDaimyou(FindMarkedDaimyou(markedKind)))
        return markedCode;
    return 0;
}

bool CChouteiPetitionCommand::RollDeclaration(int chance)
{
    const bool success = RollAtCourt(chance);
    // Read before OpenAudience closes the map, so that Perform knows whether to open it again.
    m_smallMapWasShown = GetUiSink().IsSmallMapShown() ? 1 : 0;
    if (IsPlayerEnvoy())
        OpenAudience();
    return success;
}

void CChouteiPetitionCommand::PrepareDeclarationScene()
{
    CUiSink& sink = GetUiSink();
    // For a player's envoy the audience has already closed the map and called in the noble; on the
    // target's side no audience was played, so both happen here.
    if (!IsPlayerEnvoy()) {
        sink.ShowSmallMap(false);
        PrepareCourtNoble();
    }
    const CShiroHandle at = GetSceneShiro();
    if (IsValidShiro(at))
        sink.CenterWithEffect(at->GetPosition().x, at->GetPosition().y);
}

// ---- recommendation

CChouteiRecommendCommand::CChouteiRecommendCommand(CProcess* parent, CBushouHandle general)
    : CChouteiPetitionCommand(parent, ORDER_RECOMMEND, general)
{
}

int CChouteiRecommendCommand::RefusalOf(CDaimyouHandle own, CDaimyouHandle t) const
{
    if (!own->IsSelfOrAlly(t))
        return 5096;
    if (t->IsRecommended())
        return 5097;
    if (t->IsRebel())
        return 5119;
    if (t->IsSubjugationTarget())
        return 5122;
    return 0;
}

void CChouteiRecommendCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    const CDaimyouHandle t = GetTargetDaimyou();
    const CDaimyouHandle own = RollPetition(GetRecommendChance(e, t));
    if (!IsValidDaimyou(own))
        return;
    // Kept to see whether the 20 points moved anything; if not, the friendship notice below is
    // left out.
    const int before = t->GetFriendship(own);
    t->AddFriendship(own, 20);
    own->ReduceCourtValue(40);
    // From now on the house is refused a second recommendation (5097) and is shielded from
    // declarations (5121).
    t->SetRecommended();
    e->AddMerit(10);
    const CBushouHandle theirHead = t->GetGeneral();
    // The envoy's side takes precedence, and the sound stays silent when neither general is a
    // player's; the notice below is shown in any case.
    if (e->IsPlayerGeneral())
        PlaySoundEffect(13, 0);
    else if (IsValidBushou(theirHead) && theirHead->IsPlayerGeneral())
        PlaySoundEffect(15, 0);
    PetitionNotice(GetMessageText(5114, 1, t));
    const int now = t->GetFriendship(own);
    if (own->IsPlayer() && now != before) {
        PlaySoundEffect(13, 0);
        const int32_t numbers[10] = {now};
        PetitionNotice(GetMessageTextEx(nullptr, numbers, 5039, 2, own->GetGeneral(), theirHead));
    }
}

// ---- subjugation

CChouteiSubjugationCommand::CChouteiSubjugationCommand(CProcess* parent, CBushouHandle general)
    : CChouteiPetitionCommand(parent, ORDER_SUBJUGATION, general)
{
}

int CChouteiSubjugationCommand::RefusalOf(CDaimyouHandle own, CDaimyouHandle t) const
{
    // Kind 0 looks for a house already marked for subjugation, so a second one is refused with
    // 5123 while the first mark stands.
    return DeclarationRefusal(own, t, 5119, 0, 5123);
}

void CChouteiSubjugationCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    const CDaimyouHandle t = GetTargetDaimyou();
    const bool success = RollDeclaration(GetSubjugationChance(e, t));
    CUiSink& sink = GetUiSink();
    const bool playerEnvoy = IsPlayerEnvoy();
    const CBushouHandle theirHead = IsValidDaimyou(t) ? t->GetGeneral() : CBushouHandle();
    const bool playerTarget = IsValidBushou(theirHead) && theirHead->IsPlayerGeneral();
    if (success && (playerEnvoy || playerTarget)) {
        PrepareDeclarationScene();
        if (g_decree)
            g_decree(*this);
    }
    // Opened again ahead of the early returns, so a failed petition restores the map as well.
    if (m_smallMapWasShown)
        sink.ShowSmallMap(true);
    const CDaimyouHandle own = IsValidBushou(e) ? e->GetDaimyou() : CDaimyouHandle();
    if (!IsValidDaimyou(own))
        return;
    // RollDeclaration charges nothing, so the cost of a failure is taken here; a target no longer
    // valid counts as a failure.
    if (!success || !IsValidDaimyou(t)) {
        own->ReduceCourtValue(10);
        return;
    }
    own->ReduceCourtValue(80);
    e->AddMerit(20);
    t->ReduceCourtValue(100);
    t->SetSubjugationTarget();
    sink.RequestRedraw(0);
    if (playerEnvoy)
        PlaySoundEffect(13, 0);
    else if (playerTarget)
        PlaySoundEffect(16, 0);
    PetitionNotice(GetMessageText(5082, 1, theirHead));
}

// ---- slander

CChouteiSlanderCommand::CChouteiSlanderCommand(CProcess* parent, CBushouHandle general)
    : CChouteiPetitionCommand(parent, ORDER_SLANDER, general)
{
}

int CChouteiSlanderCommand::RefusalOf(CDaimyouHandle own, CDaimyouHandle t) const
{
    if (own->IsSelfOrAlly(t))
        return 5061;
    // Slander works by taking standing away, so a house with none cannot be its target.
    if (t->GetCourtValue() == 0)
        return 5109;
    return 0;
}

void CChouteiSlanderCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    const CDaimyouHandle t = GetTargetDaimyou();
    const CDaimyouHandle own = RollPetition(GetSlanderChance(e, t));
    if (!IsValidDaimyou(own))
        return;
    own->ReduceCourtValue(15);
    t->ReduceCourtValue(50);
    const CBushouHandle theirHead = t->GetGeneral();
    if (e->IsPlayerGeneral())
        PlaySoundEffect(13, 0);
    else if (IsValidBushou(theirHead) && theirHead->IsPlayerGeneral())
        PlaySoundEffect(16, 0);
    // Read after the reduction, so the notice gives the standing the target has left.
    const int32_t numbers[10] = {t->GetCourtValue()};
    PetitionNotice(GetMessageTextEx(nullptr, numbers, 5115, 1, t));
    e->AddMerit(10);
}
