/*
 * Decides which children a clan head may adopt, records the adoption and makes his kin resent a
 * poor choice. The player's command hands a CAdoptionChoice to the registered dialog, keeps the
 * adoptee it settles on, then shows the messages, adopts and applies the resentment. The list
 * filters do the selecting, for the start check as well as for the dialog.
 */
#include "commands/AdoptionCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "runtime/CosmeticRandom.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <utility>

namespace {
AdoptionDialogRunner g_adoptionDialog = nullptr;

int AdoptionYear()
{
    // Without a valid game state the year is 0, so a child with a later birth year is not
    // adoptable.
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetYear() : 0;
}

int AdoptionAbilitySum(CBushouHandle g)
{
    return g->GetPolitics() + g->GetCommand() + g->GetBattle() + g->GetIntelligence();
}

// Which offended relative speaks is no rule: it draws from a stream of its own.
CCosmeticRandom& AdoptionSpeakerRandom()
{
    static CCosmeticRandom random(0x5EEDu);
    return random;
}
}  // namespace

int IsAdoptableBushou(CBushouHandle g, int32_t daimyouIdShifted)
{
    if (!IsValidBushou(g) || !g->IsNotYetActive() || g->GetBirthYear() > AdoptionYear())
        return 0;
    // Undoes the multiplication by 65536 done by the callers: clan 3 arrives as 196608 and becomes
    // 3 again.
    const CDaimyouHandle clan(static_cast<int>(daimyouIdShifted / 65536));
    const CBushouHandle father = g->GetFather();
    if (!IsValidDaimyou(clan) || !IsValidBushou(father) || !father->GetDaimyou().IsEqual(clan))
        return 0;
    return !father.IsEqual(clan->GetGeneral()) && !IsValidBushou(g->GetAdoptiveFather());
}

int IsHouseMinor(CBushouHandle g, int32_t daimyouId)
{
    if (!IsValidBushou(g) || !g->IsMinor())
        return 0;
    const CBushouHandle father = g->GetFather();
    if (!IsValidBushou(father))
        return 0;
    const CDaimyouHandle clan = father->GetDaimyou();
    if (!IsValidDaimyou(clan) || clan->GetId() != daimyouId)
        return 0;
    const CBushouHandle head = clan->GetGeneral();
    const CBushouHandle adoptive = g->GetAdoptiveFather();
    // A minor adopted by someone other than the head is left out, so those the head already
    // adopted can be counted by subtraction in CheckSubject.
    return !father.IsEqual(head) && (!IsValidBushou(adoptive) || adoptive.IsEqual(head));
}

// Doesn't test the general himself; CheckSubject runs it only over a list that IsHouseMinor has
// already filtered for validity.
int IsNotAdopted(CBushouHandle g, int32_t) { return !IsValidBushou(g->GetAdoptiveFather()); }

CAdoptionCommand::CAdoptionCommand(CProcess* parent, CDaimyouHandle daimyou) : CDaimyouCommand(parent, daimyou) {}

CAdoptionCommand::~CAdoptionCommand() = default;

bool CAdoptionCommand::CheckSubject()
{
    if (!CDaimyouCommand::CheckSubject())
        return false;
    CBushouList minors;
    minors.CollectIf(IsHouseMinor, GetDaimyou()->GetId());
    CBushouList free;
    free.SelectFrom(minors, IsNotAdopted, 0);
    // The difference is the number already adopted by the head: 7 minors with 2 free means 5
    // adopted, and the command is refused. This comes before the empty test, so a full house gets
    // its own message even when no free minor remains.
    if (minors.GetCount() - free.GetCount() >= 5) {
        SetFailureText("不能再增加養子了。");
        return false;
    }
    if (free.IsEmpty()) {
        SetFailureText("沒有可以收為養子的待命武將。");
        return false;
    }
    return true;
}

void CAdoptionCommand::Adopt(CBushouHandle child)
{
    const CBushouHandle head = GetDaimyouBushou();
    if (!IsValidBushou(child) || !IsValidBushou(head))
        return;
    child->SetAdoptiveFather(head);
    child->SetSurname(head->GetSurname());
}

// Both limits must hold. Abilities of 79, 30, 20 and 20 sum to 149 and count as mediocre; four
// times 40 passes the single limit but sums to 160 and does not.
bool CAdoptionCommand::IsMediocre(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return false;
    return g->GetPolitics() < 80 && g->GetCommand() < 80 && g->GetBattle() < 80 && g->GetIntelligence() < 80
           && AdoptionAbilitySum(g) < 150;
}

void CAdoptionCommand::ApplyKinResentment(CBushouHandle child)
{
    const CBushouHandle head = GetDaimyouBushou();
    if (!IsValidBushou(child) || !IsValidBushou(head))
        return;
    const int sum = AdoptionAbilitySum(child);
    // The weaker the child, the larger the loss, with floors of 1 and 2. A sum of 100 costs the
    // head's bloodline 70 / 8 = 8 and his other kin 70 / 4 = 17; a sum of 149 costs 2 and 5.
    const int blood = (170 - sum) / 8 > 1 ? (170 - sum) / 8 : 1;
    const int kin = (170 - sum) / 4 > 2 ? (170 - sum) / 4 : 2;
    CBushouList generals;
    GetDaimyou()->GetGenerals(generals);
    CBushouList offended;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (g->IsSameBloodline(head)) {
            // The daimyo shares his own bloodline, so he is skipped here and neither loses
            // righteousness nor speaks against himself.
            if (!g->IsDaimyou()) {
                g->SubRighteousness(blood);
                offended.AddTail(g);
            }
        } else if (g->IsKinOf(head)) {
            g->SubRighteousness(kin);
            offended.AddTail(g);
        }
    }
    // The losses above apply to computer clans too; only the spoken complaint is limited to the
    // player. The empty test also keeps the draw below from running on a range of 0.
    if (offended.IsEmpty() || !GetDaimyou()->IsPlayer())
        return;
    const CBushouHandle speaker = offended.At(AdoptionSpeakerRandom().Below(static_cast<int>(offended.GetCount())));
    ShowBushouMessage(speaker, GetMessageText(10076, 3, speaker, head, child), 58);
}

CAdoptionChoice::CAdoptionChoice(CDaimyouHandle clan) : m_clan(clan)
{
    if (!IsValidDaimyou(clan))
        return;
    m_candidates.CollectIf(IsAdoptableBushou, clan->GetId() * 65536);
    m_candidates.Sort(BushouAttrSortKey, 9, 1);
    // A lone candidate is chosen in advance, so the dialog can be confirmed without a pick.
    if (m_candidates.GetCount() == 1)
        m_adoptee = m_candidates.GetHead();
}

bool CAdoptionChoice::SetAdoptee(CBushouHandle child)
{
    // Only a listed candidate is accepted; a refused one leaves the earlier choice in place.
    if (!m_candidates.FindPosition(child, nullptr, nullptr))
        return false;
    m_adoptee = child;
    return true;
}

bool CAdoptionChoice::IsReady() const
{
    // Tests the rules again at confirmation instead of relying on the list built in the
    // constructor. The adoptee is tested first, so the clan is not used while nobody is chosen.
    return IsValidBushou(m_adoptee) && IsAdoptableBushou(m_adoptee, m_clan->GetId() * 65536);
}

AdoptionDialogRunner RegisterAdoptionDialog(AdoptionDialogRunner runner)
{
    // Returns the previous runner, which lets a caller put it back later.
    return std::exchange(g_adoptionDialog, runner);
}

CPlayerAdoptionCommand::CPlayerAdoptionCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CPlayerDaimyouDialogCommand(parent, daimyou)
{
}

CPlayerAdoptionCommand::~CPlayerAdoptionCommand() = default;

bool CPlayerAdoptionCommand::AskPlayer()
{
    CAdoptionChoice choice(GetDaimyou());
    // With no dialog registered the answer is no, and m_adoptee is written only after the choice
    // passes its final test.
    if (!g_adoptionDialog || !g_adoptionDialog(choice) || !choice.IsReady())
        return false;
    m_adoptee = choice.GetAdoptee();
    return true;
}

int CPlayerAdoptionCommand::CarryOut()
{
    const CBushouHandle head = GetDaimyouBushou();
    ShowBushouMessage(head, GetMessageText(10008, 2, head, m_adoptee), 58);
    ShowBushouMessage(m_adoptee, GetMessageText(10009, 2, m_adoptee, head), 58);
    // Both messages are built before this call, while the child still has his old surname.
    Adopt(m_adoptee);
    if (IsMediocre(m_adoptee))
        ApplyKinResentment(m_adoptee);
    return 2;
}
