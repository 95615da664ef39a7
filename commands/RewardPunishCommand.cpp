/*
 * Carries out a house's treatment of its generals, by the computer or through the player's dialog.
 * The computer's step draws once and, on a success, moves the head's second rank to a loyal
 * general who would gain by it. The player's step runs the registered dialog over a CRewardChoice,
 * which calls OnNotify at each commit with both changes packed into one number. The reaction first
 * settles whether a loss of loyalty makes the general leave or turn, then picks the messages. Both
 * steps end by switching to the parent.
 */
#include "commands/RewardPunishCommand.h"

#include "commands/PlayerTurnProcess.h"
#include "commands/RewardChoice.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <utility>

namespace {

RewardDialogRunner g_dialog = nullptr;

bool AnyUnpromisedTreasure(CBushouHandle general)
{
    CItemList treasures;
    general->GetTreasures(treasures);
    for (POSITION pos = treasures.GetHeadPosition(); pos;) {
        if (!treasures.GetNext(pos)->IsPromised())
            return true;
    }
    return false;
}

}  // namespace

CRewardPunishCommand::CRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouCommand(parent, daimyou)
{
}

CRewardPunishCommand::~CRewardPunishCommand() = default;

CKaniHandle CRewardPunishCommand::GetOfferedKani(CBushouHandle head)
{
    CKaniList ranks;
    if (!IsValidBushou(head) || head->GetKaniList(ranks) < 2)
        return NullKaniHandle;
    return ranks.GetValidAt(1);
}

bool CRewardPunishCommand::WouldTakeKani(CBushouHandle general, CBushouHandle head, int level)
{
    if (!IsValidBushou(general) || general.IsEqual(head))
        return false;
    const CKaniHandle own = general->GetKani();
    return !IsValidKani(own) || own->GetLevel() < level;
}

bool CRewardPunishCommand::CheckSubject()
{
    if (!CDaimyouCommand::CheckSubject())
        return false;
    const CBushouHandle head = GetDaimyouBushou();
    bool found = AnyUnpromisedTreasure(head);
    CBushouList generals;
    GetDaimyou()->GetGenerals(generals);
    // The list includes the head himself, so fewer than two means that he has nobody under him.
    if (generals.GetCount() < 2) {
        SetFailureText("屬下沒有武將。");
        return false;
    }
    const CKaniHandle offered = GetOfferedKani(head);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (g->HasTreasures())
            found = true;
        // A general without a rank can take one as well as one with a lower
        // rank; the head is never his own candidate.
        if (IsValidKani(offered) && WouldTakeKani(g, head, offered->GetLevel()))
            found = true;
    }
    if (!found)
        SetFailureText("沒有可以賞罰的武將。");
    return found;
}

// A key of 0 means no candidate. Loyalty 79 gives 0; loyalty 85 gives 85, unless he holds a rank
// of level 5 when level 4 is offered, which gives 0. An id outside the valid range skips the rank
// test.
int32_t CRewardPunishCommand::GetCandidateKey(CBushouHandle general, int32_t kaniId)
{
    int key = general->GetLoyalty();
    if (key < 80)
        key = 0;
    if (kaniId >= 0 && kaniId < CKani::Count) {
        const CKaniHandle offered(kaniId);
        const CKaniHandle own = general->GetKani();
        if (IsValidKani(offered) && IsValidKani(own) && own->GetLevel() >= offered->GetLevel())
            key = 0;
    }
    return key;
}

void CRewardPunishCommand::Step()
{
    // The game's generator: one draw a turn, before anything is looked at.
    if (RandomBelow(3) == 0) {
        const CBushouHandle head = GetDaimyouBushou();
        const CKaniHandle offered = GetOfferedKani(head);
        if (IsValidKani(offered)) {
            CBushouList generals;
            GetDaimyou()->GetGenerals(generals);
            CBushouList candidates;
            for (POSITION pos = generals.GetHeadPosition(); pos;) {
                const CBushouHandle g = generals.GetNext(pos);
                if (!g.IsEqual(head) && GetCandidateKey(g, offered->GetId()) != 0)
                    candidates.AddTail(g);
            }
            // The -1 turns the rank test off; the loop above has already applied it, so the order
            // rests on loyalty alone.
            candidates.Sort(GetCandidateKey, -1, 0);
            if (!candidates.IsEmpty())
                GrantSpareKani(candidates.GetHead(), offered);
        }
    }
    SwitchTo(GetParent(), false);
}

void CRewardPunishCommand::GrantSpareKani(CBushouHandle general, CKaniHandle rank)
{
    if (!IsValidBushou(general) || !IsValidKani(rank) || !IsValidBushou(rank->GetHolder()))
        return;
    // The old holder lets go before the general receives the rank, so it does not have two holders
    // at once.
    rank->GetHolder()->ReleaseKani(rank);
    if (IsValidKani(general->GetKani()))
        general->ReleaseKani(general->GetKani());
    general->GrantKani(rank);
}

int CRewardPunishCommand::ResolveLoyaltyLoss(CBushouHandle general, int loyaltyChange)
{
    if (loyaltyChange >= 0)
        return 0;
    // This is the loyalty left after the loss, and it sets both chances. At 50 he leaves with 42 /
    // 3 = 14 percent and, if he stays, turns with 42 / 2 = 21 percent; at 89 both come to 1
    // percent.
    const int loyalty = general->GetLoyalty();
    if (loyalty >= 90)
        return 0;
    // The game's generator: one draw for leaving, a second only when he stays.
    if (PercentChance((92 - loyalty) / 3)) {
        CDaimyouHandle house = general->GetDaimyou();
        general->BecomeRonin(NullBushouHandle, house);
        return 1;
    }
    if (PercentChance((92 - loyalty) / 2))
        general->SetTurned();
    return 0;
}

// Each change must fit in 16 signed bits, as higher bits are cut off. A loyalty change of -5 and a
// righteousness change of 12 give 0xFFFB below and 0x000C above, together 0x000CFFFB.
int32_t PackRewardChanges(int loyaltyChange, int righteousnessChange)
{
    const uint32_t low = static_cast<uint32_t>(loyaltyChange) & 0xFFFFu;
    const uint32_t high = (static_cast<uint32_t>(righteousnessChange) & 0xFFFFu) << 16;
    return static_cast<int32_t>(low | high);
}

void UnpackRewardChanges(int32_t packed, int& loyaltyChange, int& righteousnessChange)
{
    const uint32_t bits = static_cast<uint32_t>(packed);
    // The cast to int16_t brings the sign back: 0xFFFB becomes -5 again, where the masked bits
    // alone would read 65531.
    loyaltyChange = static_cast<int16_t>(bits & 0xFFFFu);
    righteousnessChange = static_cast<int16_t>(bits >> 16);
}

RewardDialogRunner RegisterRewardDialog(RewardDialogRunner runner)
{
    // Passing null turns the dialog off, since the player's step tests the runner before calling
    // it.
    return std::exchange(g_dialog, runner);
}

CPlayerRewardPunishCommand::CPlayerRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CPlayerDaimyouCommand(parent, daimyou)
{
}

CPlayerRewardPunishCommand::~CPlayerRewardPunishCommand() = default;

void CPlayerRewardPunishCommand::Step()
{
    if (g_dialog) {
        // The choice lives only until the dialog returns, so the runner must not keep a reference
        // to it. Passing this as the process to notify is what brings each commit to OnNotify.
        CRewardChoice choice(GetDaimyou(), this);
        g_dialog(choice);
    }
    SwitchTo(GetParent(), false);
}

void CPlayerRewardPunishCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (code != 0)
        return;
    int loyalty = 0, righteousness = 0;
    UnpackRewardChanges(b, loyalty, righteousness);
    ShowReaction(CBushouHandle(a), loyalty, righteousness);
}

void CPlayerRewardPunishCommand::ShowReaction(CBushouHandle general, int loyaltyChange, int righteousnessChange)
{
    if (!IsValidBushou(general))
        return;
    const CBushouHandle head = GetDaimyouBushou();
    // Comes before the other messages because it can change the general: if he leaves, only the
    // two messages here are shown, and if he turns, the choice between 10028 and 10020 below
    // depends on it.
    if (ResolveLoyaltyLoss(general, loyaltyChange)) {
        ShowBushouMessage(general, GetMessageText(10026, 2, general, head), 58);
        ShowMessage(GetMessageText(10027, 1, general), 16);
        return;
    }
    // The loyalty goes in as a number; the message text is never a format.
    const int32_t numbers[10] = {general->GetLoyalty()};
    if (righteousnessChange < 0) {
        ShowBushouMessage(general, GetMessageText(general->IsTurned() ? 10028 : 10020, 2, general, head), 58);
        if (loyaltyChange != 0)
            ShowMessage(GetMessageTextEx(nullptr, numbers, 10017, 1, general), 16);
        return;
    }
    // An unchanged righteousness ends up here too, together with every gain.
    ShowBushouMessage(general, GetMessageText(10015, 2, general, head), 58);
    if (loyaltyChange != 0)
        ShowMessage(GetMessageTextEx(nullptr, numbers, 10017, 1, general), 15);
}
