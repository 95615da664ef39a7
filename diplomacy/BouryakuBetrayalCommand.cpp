/*
 * Carries out the two plots that win over a general of another house, betrayal and incitement.
 * CBouryakuWinOverCommand holds the shared course: check the target, roll, tell the players
 * concerned, then mark the target and link him to the acting house. The derived commands supply
 * the chance, the test for a target already won, the mark itself and a Texts record of message
 * codes and switches. The chance functions are free functions, so they can be asked without a
 * command.
 */
#include "diplomacy/BouryakuBetrayalCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

int ClampPlotPercent(int value) { return std::min(100, std::max(0, value)); }

bool IsCollaboratorFor(CBushouHandle target, CDaimyouHandle house)
{
    return target->IsCollaborator() && target->GetLinkedDaimyou().IsEqual(house);
}

bool IsTurnedFor(CBushouHandle target, CDaimyouHandle house)
{
    return target->IsTurned() && target->GetLinkedDaimyou().IsEqual(house);
}

// The shared gate of both chances; answers -1 when the formula decides.
int WinOverGate(CBushouHandle a, CBushouHandle t, bool (*wonOver)(CBushouHandle, CDaimyouHandle))
{
    if (!IsValidBushou(a) || !IsValidBushou(t))
        return 0;
    const CDaimyouHandle house = a->GetDaimyou();
    if (!IsValidDaimyou(house))
        return 0;
    // 101 lies above anything ClampPlotPercent can return, so a caller can tell a target already
    // won for this house from a merely certain success. The 0 for invalid generals or a missing
    // house is also final; only -1 lets the formula run.
    return wonOver(t, house) ? 101 : -1;
}

int DefectionTowardHead(CBushouHandle a, CBushouHandle t)
{
    const CBushouHandle head = a->GetLordBushou();
    // Without a valid head the answer is 0, which costs betrayal one term of its sum but rules
    // incitement out altogether.
    return IsValidBushou(head) ? t->GetDefectionChance(head) : 0;
}

}  // namespace

int GetBetrayalChance(CBushouHandle a, CBushouHandle t)
{
    const int gate = WinOverGate(a, t, IsCollaboratorFor);
    if (gate >= 0)
        return gate;
    const int kin = t->IsLordsKin() ? 20 : 0;
    // With a defection chance of 40, intelligence 90, righteousness 60 and loyalty 70 this is 40 +
    // 60 + 0 - 70 = 30, or 10 for the lord's kin. Righteousness from 63 up makes its own term
    // negative.
    return ClampPlotPercent(DefectionTowardHead(a, t) + a->GetIntelligence() * 2 / 3 +
                            (20 - t->GetRighteousness() / 3) - t->GetLoyalty() - kin);
}

int GetInciteChance(CBushouHandle a, CBushouHandle t)
{
    const int gate = WinOverGate(a, t, IsTurnedFor);
    if (gate >= 0)
        return gate;
    // The defection chance only opens the door here.
    if (DefectionTowardHead(a, t) == 0)
        return 0;
    const int kin = t->IsLordsKin() ? 20 : 0;
    // Loyalty has no direct term here. Intelligence 90 against righteousness 40 and intelligence
    // 60 gives 30 + 20 - 30 = 20, which falls to 0 for the lord's kin.
    return ClampPlotPercent(a->GetIntelligence() / 3 + (60 - t->GetRighteousness()) - t->GetIntelligence() / 2 -
                            kin);
}

CBouryakuWinOverCommand::CBouryakuWinOverCommand(CProcess* parent, int type, CBushouHandle general,
                                                 CBushouHandle target, const Texts& texts)
    : CBouryakuCommand(parent, type, general), m_texts(texts)
{
    SetTargetBushou(target);
    if (IsValidBushou(target))
        SetTargetShiro(target->GetCastle());
}

bool CBouryakuWinOverCommand::CheckSubject()
{
    if (!CBouryakuCommand::CheckSubject() || !CheckTargetGeneral())
        return false;
    const CBushouHandle t = GetTargetBushou();
    if (t->IsDaimyou()) {
        SetFailureCode(9004);
        return false;
    }
    if (IsWonOver(t)) {
        SetFailureCode(m_texts.alreadyWonCode);
        return false;
    }
    return true;
}

void CBouryakuWinOverCommand::Perform()
{
    const CBushouHandle a = GetBushou();
    const CBushouHandle t = GetTargetBushou();
    if (IsInvalidShiro(GetTargetShiro()) && IsValidBushou(t))
        SetTargetShiro(t->GetCastle());
    // The roll comes before any message, but the popups below appear whether it succeeded or not;
    // only the acting lord's message waits for success.
    SetSuccess(PercentChance(GetChance()) ? kPlotSuccess : kPlotFailure);
    const bool playerActs = IsValidBushou(a) && a->IsPlayerGeneral();
    if (playerActs) {
        PlayScene();
    } else if (IsValidBushou(t)) {
        const bool targetTold = t->IsPlayerGeneral() != 0;
        if (targetTold)
            ShowGameMessageText(GetMessageText(m_texts.popupTarget, 1, t), 58);
        // A player who had won him over earlier hears that another house is at him.
        const CDaimyouHandle linked = t->GetLinkedDaimyou();
        // The link read here is still the earlier one, as the new link is set only at the end. A
        // link to the target's own house is passed over, and linkedOnlyAfterTarget limits the
        // notice to cases where the target's own player was just told.
        if ((targetTold || !m_texts.linkedOnlyAfterTarget) && IsValidDaimyou(linked) && linked->IsPlayer() &&
            !linked.IsEqual(t->GetDaimyou())) {
            const char* word = t->IsCollaborator() ? "內應" : m_texts.otherWord;
            const CBushouHandle named = m_texts.linkedToActing ? a : t;
            ShowGameMessageText(GetMessageTextWithText(word, m_texts.popupLinked, 1, named), 58);
        }
    }
    if (!IsSuccess()) {
        CheckCaught(1);
        return;
    }
    if (IsInvalidBushou(a) || IsInvalidBushou(t))
        return;
    const CBushouHandle head = GetExecutorLord();
    if (playerActs && IsValidBushou(head) && !head.IsEqual(a)) {
        if (m_texts.headNamesTargetFirst)
            ShowBushouFaceMessage(head, GetMessageText(m_texts.headMessage, 3, head, t, a), 58);
        else
            ShowBushouFaceMessage(head, GetMessageText(m_texts.headMessage, 3, head, a, t), 58);
    }
    // The mark and the link belong together: IsCollaboratorFor and IsTurnedFor ask for both the
    // flag and the matching house. The new link replaces one to another house, so that house no
    // longer passes either test.
    Mark(t);
    t->SetLinkedDaimyou(a->GetDaimyou());
    a->AddMerit(GetMeritReward(7));
}

void CBouryakuWinOverCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}

namespace {
const CBouryakuWinOverCommand::Texts* BetrayalTexts();
const CBouryakuWinOverCommand::Texts* InciteTexts();
}  // namespace

CBouryakuBetrayalCommand::CBouryakuBetrayalCommand(CProcess* parent, CBushouHandle general, CBushouHandle target)
    : CBouryakuWinOverCommand(parent, ORDER_BETRAYAL, general, target, *BetrayalTexts())
{
}

int CBouryakuBetrayalCommand::GetChance() const { return GetBetrayalChance(GetBushou(), GetTargetBushou()); }

bool CBouryakuBetrayalCommand::IsWonOver(CBushouHandle target) const
{
    // An invalid acting general counts as not having won the target, which also keeps GetDaimyou
    // from being called on him.
    return IsValidBushou(GetBushou()) && IsCollaboratorFor(target, GetBushou()->GetDaimyou());
}

void CBouryakuBetrayalCommand::Mark(CBushouHandle target) const { target->SetCollaborator(); }

CBouryakuInciteCommand::CBouryakuInciteCommand(CProcess* parent, CBushouHandle general, CBushouHandle target)
    : CBouryakuWinOverCommand(parent, ORDER_INCITE, general, target, *InciteTexts())
{
}

int CBouryakuInciteCommand::GetChance() const { return GetInciteChance(GetBushou(), GetTargetBushou()); }

bool CBouryakuInciteCommand::IsWonOver(CBushouHandle target) const
{
    return IsValidBushou(GetBushou()) && IsTurnedFor(target, GetBushou()->GetDaimyou());
}

void CBouryakuInciteCommand::Mark(CBushouHandle target) const { target->SetTurned(); }

namespace {
const CBouryakuWinOverCommand::Texts* BetrayalTexts()
{
    // Being static, the record outlives every command built from it, and it is set up on the first
    // call, before the base constructor receives it.
    static const CBouryakuWinOverCommand::Texts texts = {9005, 9009, 9010, "策反", false, false, 9013, false};
    return &texts;
}
const CBouryakuWinOverCommand::Texts* InciteTexts()
{
    static const CBouryakuWinOverCommand::Texts texts = {9006, 9017, 9018, "謀反", true, true, 9023, true};
    return &texts;
}
}  // namespace
