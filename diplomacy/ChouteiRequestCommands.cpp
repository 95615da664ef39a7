/*
 * Answers the requests an envoy makes at court for his own house and applies the outcome. The
 * chance functions and most of the performances draw on one snapshot of the envoy and his house,
 * taken by ReadRankTerms. Edict and pardon leave the roll, the audience and the price of failure
 * to RollRequest and add only what success brings. Rank and tribute set the envoy and the result
 * themselves, and must do so before PlayCourtScene, because the scene takes its outcome from the
 * class-wide records.
 */
#include "diplomacy/ChouteiRequestCommands.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

int ClampCourtPercent(int v, int hi) { return std::min(hi, std::max(0, v)); }

// The second parameter is unused; it gives the function the same shape as its neighbour, so that
// both can be passed to CollectIf.
int IsVacantKani(CKaniHandle rank, int32_t) { return IsValidKani(rank) && IsInvalidBushou(rank->GetHolder()) ? 1 : 0; }

int IsVacantKaniUpTo(CKaniHandle rank, int32_t level)
{
    return IsVacantKani(rank, 0) && rank->GetLevel() <= level ? 1 : 0;
}

// What the rank request reads of the executor and his house.
struct RankTerms {
    bool valid = false;
    // dip holds points, 5 or 0, and not a flag: the rank and edict sums add it as it is, while the
    // pardon and the tribute only test it and use their own weights.
    int gE = 0, gH = 0, court = 0, prestige = 0, politics = 0, dip = 0;
    bool capital = false;
};

RankTerms ReadRankTerms(CBushouHandle executor)
{
    RankTerms t;
    if (!IsValidBushou(executor))
        return t;
    const CDaimyouHandle d = executor->GetDaimyou();
    if (!IsValidDaimyou(d))
        return t;
    // Set once both the general and his house are known to be valid; before that the fields are
    // still zero, which the edict and pardon performances rely on, as they do not test valid.
    t.valid = true;
    t.gE = executor->GetKaniGrade();
    const CBushouHandle head = d->GetGeneral();
    t.gH = IsValidBushou(head) ? head->GetKaniGrade() : 0;
    t.court = d->GetCourtValue();
    t.prestige = d->GetPrestige();
    t.capital = CChouteiCommand::HoldsCapital(d);
    t.politics = std::max(0, executor->GetPolitics());
    t.dip = executor->HasDiplomacySkill() ? 5 : 0;
    return t;
}

// The lower of two limits, one from standing and the head's grade, the other from prestige.
// Standing 100, head's grade 8 and prestige 120 without the capital give min(0 + 8 + 1, 7) = 7.
int AttainableLevel(const RankTerms& t)
{
    return std::min(t.court / 170 + t.gH + (t.capital ? 1 : 0) + 1, t.prestige / 17 + (t.capital ? 8 : 0));
}

// The standing asked for rises with the attainable level: level 7 needs 98, level 10 needs 110.
bool CourtRefuses(const RankTerms& t) { return t.court < 4 * AttainableLevel(t) + 70; }

int RankRequestFormula(const RankTerms& t)
{
    // Standing under 70 counts against the request: 50 takes off 10. Politics 70, a diplomat,
    // standing 110 and envoy's grade 6 without the capital give 14 + 5 + 20 + 3 = 42.
    return ClampCourtPercent(t.politics / 5 + t.dip + (t.court - 70) / 2 + t.gE / 2 + (t.capital ? 10 : 0), 100);
}

void ShowCourtMessage(const char* text) { ShowGameMessageText(text, 58); }

}  // namespace

CKaniHandle FindVacantKani()
{
    CKaniList vacant;
    vacant.CollectIf(IsVacantKani, 0);
    return vacant.IsEmpty() ? CKaniHandle() : vacant.GetHead();
}

CKaniHandle FindVacantKaniUpTo(int level)
{
    CKaniList vacant;
    vacant.CollectIf(IsVacantKaniUpTo, level);
    return vacant.IsEmpty() ? CKaniHandle() : vacant.GetHead();
}

int GetRankRequestChance(CBushouHandle executor, int r)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid || CourtRefuses(t))
        return 0;
    // The rank has to lift the head above his present grade; with grade 8, a request for level 8
    // has no chance however high the attainable level.
    if (std::min(AttainableLevel(t), r) <= t.gH)
        return 0;
    return RankRequestFormula(t);
}

int GetGrantedKaniLevel(CBushouHandle executor, int r)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid || CourtRefuses(t))
        return 0;
    const int l = AttainableLevel(t);
    if (r > t.gH && l < t.gH)
        return 0;
    return std::min(l, r);
}

int GetConsolationKaniLevel(CBushouHandle executor, int r)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid)
        return 0;
    // With standing above 100, as Perform requires before calling, the first bound is the lower
    // for a head of grade 1 or more: grade 5 and standing 103 give min(4, 15) = 4.
    const int n = std::min(t.gH - 1, (t.court - 100) * t.gH);
    // The court's refusal is not consulted here, so a house turned down by CourtRefuses can still
    // get a consolation. The level is drawn only after this roll succeeds, which keeps the order
    // of random draws.
    if (!PercentChance(RankRequestFormula(t)))
        return 0;
    return std::min(RandomBelow(n) + 1, r);
}

int GetEdictChance(CBushouHandle executor)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid)
        return 0;
    // Grades 6 and 8, a diplomat, standing 120 and politics 70 without the capital give 7 + 5 + 24
    // + 5 = 41. CChouteiEdictCommand::Perform builds the same sum separately, so a changed weight
    // has to be changed in both.
    return ClampCourtPercent((t.gE + t.gH) / 2 + t.dip + t.court / 5 + std::max(t.politics - 50, 0) / 4 +
                                 (t.capital ? 10 : 0),
                             90);
}

int GetPardonChance(CBushouHandle executor)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid || t.court + t.gE + t.gH < 160)
        return 0;
    // CChouteiPardonCommand::Perform repeats these weights and has to be kept in step.
    return ClampCourtPercent((t.gE + t.gH) / 2 + (t.dip ? 3 : 0) + t.court / 3 + t.politics / 15 + (t.capital ? 6 : 0),
                             70);
}

// ---- the court rank

CChouteiRankCommand::CChouteiRankCommand(CProcess* parent, CBushouHandle general)
    : CChouteiCommand(parent, ORDER_COURT_RANK, general)
{
}

bool CChouteiRankCommand::CheckSubject()
{
    if (!CChouteiCommand::CheckSubject())
        return false;
    const CDaimyouHandle d = GetDaimyou();
    if (IsValidDaimyou(d) && d->IsRebel()) {
        SetFailureCode(5117);
        return false;
    }
    if (IsValidDaimyou(d) && d->IsSubjugationTarget()) {
        SetFailureCode(5118);
        return false;
    }
    return IsValidKani(FindVacantKani()) != 0;
}

bool CChouteiRankCommand::CheckCondition()
{
    return CChouteiCommand::CheckCondition() && IsValidKani(FindVacantKani());
}

void CChouteiRankCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    SetEnvoy(e);
    const CDaimyouHandle d = IsValidBushou(e) ? e->GetDaimyou() : CDaimyouHandle();
    const CBushouHandle head = IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle();
    // Taken before the grant below gives the head another rank.
    m_headGradeBefore = IsValidBushou(head) ? head->GetKaniGrade() : 0;
    const CKaniHandle wanted = FindVacantKani();
    // Without a vacant rank the level is 0, and both the request and the consolation then come to
    // nothing.
    const int r = IsValidKani(wanted) ? wanted->GetLevel() : 0;
    bool success = PercentChance(GetRankRequestChance(e, r));
    if (success) {
        // This is the first vacant rank up to the granted level, so it can be lower than that
        // level. If none is found the request still counts as a success, without a rank.
        const CKaniHandle granted = FindVacantKaniUpTo(GetGrantedKaniLevel(e, r));
        if (IsValidKani(granted))
            SetGrantedKani(granted);
    } else if (IsValidDaimyou(d) && d->GetCourtValue() > 100) {
        // A consolation rank turns the failure into a success, with the same merit and the same
        // way of pricing as a regular grant.
        const int c = GetConsolationKaniLevel(e, r);
        const CKaniHandle consolation = c ? FindVacantKaniUpTo(c) : CKaniHandle();
        if (IsValidKani(consolation)) {
            SetGrantedKani(consolation);
            success = true;
        }
    }
    SetResult(success ? 1 : 0);
    if (IsPlayerEnvoy())
        PlayCourtScene();
    if (IsValidDaimyou(d)) {
        const CKaniHandle granted = GetGrantedKani();
        if (success) {
            // A rank of level 6 costs 50 standing; a success without a rank costs 20.
            d->ReduceCourtValue((IsValidKani(granted) ? granted->GetLevel() : 0) * 5 + 20);
            e->AddMerit(10);
            if (IsValidKani(granted) && IsValidBushou(head)) {
                // The head gives back the rank he held before.
                const CKaniHandle old = head->GetKani();
                granted->SetHolder(head);
                // The old rank is freed only when it differs from the granted one; otherwise this
                // would clear the holder just set.
                if (IsValidKani(old) && !old.IsEqual(granted))
                    old->SetHolder(CBushouHandle());
            }
        } else {
            d->ReduceCourtValue(10);
        }
    }
    // Asked after the grant, so the notice also appears when this very request took the last
    // vacant rank.
    if (!IsValidKani(FindVacantKani()))
        ShowCourtMessage(GetMessageText(5071, 0));
}

// ---- the edict

CChouteiEdictCommand::CChouteiEdictCommand(CProcess* parent, CBushouHandle general)
    : CChouteiCommand(parent, ORDER_EDICT, general)
{
}

bool CChouteiEdictCommand::CheckSubject()
{
    if (!CChouteiCommand::CheckSubject())
        return false;
    const CDaimyouHandle d = GetDaimyou();
    if (!IsValidDaimyou(d))
        return true;
    // An edict already held is reported first, even if the house is also marked.
    const int code = d->HasEdict() ? 8033 : d->IsRebel() ? 5117 : d->IsSubjugationTarget() ? 5118 : 0;
    if (code) {
        SetFailureCode(code);
        return false;
    }
    return true;
}

void CChouteiEdictCommand::Perform()
{
    const RankTerms t = ReadRankTerms(GetBushou());
    const int chance = t.court / 5 + (t.gE + t.gH) / 2 + std::max(t.politics - 50, 0) / 4 + ScoreIfDiplomat(5) +
                       ScoreIfHoldsCapital(10);
    const CDaimyouHandle d = RollRequest(chance, false);
    // No house comes back after a failure, which RollRequest has already charged, so what follows
    // is for success alone.
    if (!IsValidDaimyou(d))
        return;
    d->SetEdict();
    d->ReduceCourtValue(40);
    GetBushou()->AddMerit(10);
}

// ---- the pardon

CChouteiPardonCommand::CChouteiPardonCommand(CProcess* parent, CBushouHandle general)
    : CChouteiCommand(parent, ORDER_PARDON, general)
{
}

bool CChouteiPardonCommand::CheckSubject()
{
    if (!CChouteiCommand::CheckSubject())
        return false;
    const CDaimyouHandle d = GetDaimyou();
    if (IsValidDaimyou(d) && !d->IsRebel()) {
        SetFailureCode(8037);
        return false;
    }
    return true;
}

void CChouteiPardonCommand::Perform()
{
    const RankTerms t = ReadRankTerms(GetBushou());
    const int chance = (t.gE + t.gH) / 2 + t.court / 3 + t.politics / 15 + ScoreIfDiplomat(3) + ScoreIfHoldsCapital(6);
    const CDaimyouHandle d = RollRequest(chance, false);
    if (!IsValidDaimyou(d))
        return;
    d->ReduceCourtValue(50);
    // Lifts the mark that refuses the house a rank or an edict with 5117; after a failure it stays
    // and the pardon can be sought again.
    d->ClearRebel();
    GetBushou()->AddMerit(30);
    GetUiSink().RequestRedraw(0);
}

// ---- the tribute

int GetTributeChance(CBushouHandle executor, int amount)
{
    const RankTerms t = ReadRankTerms(executor);
    if (!t.valid)
        return 0;
    // A larger amount skips the sum below; exactly 1200 still has to meet it.
    if (amount > 1200)
        return 100;
    const int need = executor->GetPolitics() + (t.gE / 2 + t.gH) * 10 + (t.dip ? 100 : 0) + 1200 - t.court;
    return static_cast<unsigned>(amount) >= static_cast<unsigned>(need) ? 100 : 0;
}

CChouteiTributeCommand::CChouteiTributeCommand(CProcess* parent, CBushouHandle general)
    : CChouteiCommand(parent, ORDER_TRIBUTE, general)
{
}

bool CChouteiTributeCommand::CheckSubject()
{
    if (!CChouteiCommand::CheckSubject())
        return false;
    if (GetBushou()->GetTributeAmount() < 1) {
        SetFailureCode(8039);
        return false;
    }
    const CDaimyouHandle d = GetDaimyou();
    if (IsValidDaimyou(d) && d->GetCourtValue() >= 200) {
        SetFailureCode(5127);
        return false;
    }
    return true;
}

void CChouteiTributeCommand::Perform()
{
    const CBushouHandle e = GetBushou();
    SetEnvoy(e);
    const CDaimyouHandle d = IsValidBushou(e) ? e->GetDaimyou() : CDaimyouHandle();
    const int amount = IsValidBushou(e) ? e->GetTributeAmount() : 0;
    const int before = IsValidDaimyou(d) ? d->GetCourtValue() : 0;
    const bool accepted = PercentChance(GetTributeChance(e, amount));
    // The same gold buys less the higher the standing: 1300 gives 11 at standing 0 but 6 at 130.
    // The added 1 makes an accepted tribute worth at least one point, so a result of 0 means it
    // was refused.
    const int gain = accepted ? amount / (before + 130) + 1 : 0;
    SetResult(gain);
    // Added before the audience, unlike the rank request, which settles standing after it.
    if (gain && IsValidDaimyou(d))
        d->AddCourtValue(gain);
    if (IsPlayerEnvoy())
        PlayCourtScene();
    if (IsInvalidBushou(e))
        return;
    // Merit follows the rise actually seen in the standing, not the computed gain: a rise of 11
    // earns 3, a rise of 2 earns none.
    if (accepted && IsValidDaimyou(d))
        e->AddMerit((d->GetCourtValue() - before) / 3);
    // The gold stays with the court, accepted or not: nothing goes back
    // to his castle when he is sent home.
    e->StartTribute(0);
}
