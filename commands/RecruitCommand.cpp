/*
 * Recruits ronin staying in a castle, by two chance rolls that weigh affinity, politics, prestige
 * and crowding. The computer's command tries the castle's idle generals on its ronin in Step,
 * while the player's command lets a dialog fill a CRecruitChoice and makes one attempt. Both go
 * through TryRecruit and, on success, Recruit, which moves the ronin into the recruiter's clan.
 * The preview in the dialog uses the same chance formula as the second roll.
 */
#include "commands/RecruitCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {

// Null until a dialog is registered; the player's command then returns without an attempt.
RecruitDialogRunner g_dialog = nullptr;

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

bool WasLetGoBy(CBushouHandle ronin, CDaimyouHandle house)
{
    const CDaimyouHandle linked = ronin->GetLinkedDaimyou();
    // A ronin still linked to this house will not return to it: his first chance and the preview
    // are both 0.
    return IsValidDaimyou(linked) && linked.IsEqual(house);
}

}  // namespace

CRecruitCommand::CRecruitCommand(CProcess* parent, CShiroHandle castle) : CShiroCommand(parent, castle) {}

CRecruitCommand::~CRecruitCommand() = default;

bool CRecruitCommand::CheckSubject()
{
    if (!IsValidShiro(GetShiro()) || !GetShiro()->HasAnyRonin(1)) {
        SetFailureText("沒有浪人。");
        return false;
    }
    return CShiroCommand::CheckSubject();
}

int CRecruitCommand::GetFirstChance(CBushouHandle ronin, CBushouHandle recruiter)
{
    if (!IsValidBushou(ronin) || !IsValidBushou(recruiter))
        return 0;
    const CDaimyouHandle house = recruiter->GetDaimyou();
    if (!IsValidDaimyou(house) || WasLetGoBy(ronin, house))
        return 0;
    // Distance 20 and politics 80 give 50 - 20 + 40 = 70. There is no lower limit, so a great
    // distance can make it negative, which the gate in GetChance treats as no chance.
    return Min(50 - ronin->GetAffinityDistance(recruiter) + recruiter->GetPolitics() / 2, 110);
}

int CRecruitCommand::GetChance(CBushouHandle ronin, CBushouHandle recruiter, bool gated)
{
    // Ranking asks with the gate, to drop generals who would fail the first roll anyway.
    // TryRecruit has made that roll itself and asks without it.
    if (gated && GetFirstChance(ronin, recruiter) <= 0)
        return 0;
    // The preview may ask about any pair: no clan or no castle gives no chance
    // rather than a division by zero.
    if (!IsValidBushou(ronin) || !IsValidBushou(recruiter))
        return 0;
    const CDaimyouHandle house = recruiter->GetDaimyou();
    if (!IsValidDaimyou(house))
        return 0;
    const int stance = ronin->GetPrestigeStance();
    // Stance 3 divides by 16 and stance 2 by 19, so prestige 320 is worth 20 at stance 3. The
    // divisor cannot be 0 for a whole stance, as 25 is no multiple of 3. Other stances get no
    // bonus below.
    const int bonus = Max(0, house->GetPrestige() / (25 - 3 * stance));
    const int castles = house->CountCastles();
    // Counts the generals per castle beyond three, up to 8. With 30 generals in 4 castles it is 7
    // - 3 = 4, which costs 4 * 4 / 2 = 8 points; the most it can cost is 32.
    const int crowding = castles < 1 ? 0 : Max(0, Min(8, house->CountGenerals() / castles - 3));
    int chance = (50 - ronin->GetAffinityDistance(recruiter)) / 2 + recruiter->GetPolitics() / 2;
    if (recruiter->HasRecruitSkill())
        chance += 30;
    chance -= crowding * crowding / 2;
    if (stance == 2 || stance == 3)
        chance += bonus;
    return Min(chance, 100);
}

bool CRecruitCommand::TryRecruit(CBushouHandle ronin, CBushouHandle recruiter)
{
    // Both rolls must succeed, so chances of 70 and 47 come to about 33 in 100. The second number
    // is drawn only after the first roll has succeeded.
    if (!PercentChance(GetFirstChance(ronin, recruiter)))
        return false;
    return PercentChance(GetChance(ronin, recruiter, false));
}

void CRecruitCommand::Recruit(CBushouHandle ronin, CBushouHandle recruiter)
{
    if (!IsValidBushou(ronin) || !IsValidBushou(recruiter))
        return;
    ronin->SetMerit(0);
    ronin->SetStatus(BUSHOU_RANK5);
    const CDaimyouHandle house = recruiter->GetDaimyou();
    const CBushouHandle lord = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    ronin->ChangeAffiliation(CAffiliation(recruiter->GetCastle(), lord, house, CUnitHandle()), 0);
    const int most = ronin->GetMaxRighteousness();
    if (IsValidDaimyou(house)) {
        const int distance = ronin->GetAffinityDistance(lord);
        ronin->SetRighteousness(Min(most * (100 - distance / 2), (most + 50 - distance) / 2));
    } else {
        ronin->SetRighteousness(most / 2);
    }
    const int best = Max(Max(ronin->GetPolitics(), ronin->GetIntelligence()),
                         Max(ronin->GetBattle(), ronin->GetCommand()));
    // The recruiter earns by the ronin's best ability, not the sum: 87 gives 8 + 1 = 9 merit.
    recruiter->AddMerit(best / 10 + 1);
}

int32_t CRecruitCommand::GetAbilitySumKey(CBushouHandle g, int32_t)
{
    return g->GetPolitics() + g->GetBattle() + g->GetIntelligence() + g->GetCommand();
}

int32_t CRecruitCommand::GetChanceKey(CBushouHandle general, int32_t roninId)
{
    // List sorting passes the key only an integer beside the general, so the ronin travels as his
    // id and is turned back into a handle here.
    return GetChance(CBushouHandle(roninId), general, true);
}

void CRecruitCommand::Step()
{
    CBushouList ronin;
    GetShiro()->GetRonin(ronin, 1);
    // The ablest ronin come first and so have the pick of the idle generals.
    ronin.Sort(GetAbilitySumKey, 0, 1);
    CBushouList idle;
    GetShiro()->GetIdleGenerals(idle);
    while (!ronin.IsEmpty()) {
        const CBushouHandle r = ronin.RemoveHead();
        CBushouList candidates;
        for (POSITION pos = idle.GetHeadPosition(); pos;) {
            const CBushouHandle g = idle.GetNext(pos);
            if (GetChanceKey(g, r->GetId()) != 0)
                candidates.AddTail(g);
        }
        // Sorted anew for each ronin, since the chance depends on the pair; the likeliest
        // recruiter tries first.
        candidates.Sort(GetChanceKey, r->GetId(), 1);
        for (POSITION pos = candidates.GetHeadPosition(); pos;) {
            const CBushouHandle g = candidates.GetNext(pos);
            if (TryRecruit(r, g)) {
                Recruit(r, g);
                g->SetActed();
                // A successful general is spent and cannot try the next ronin, while one who
                // failed stays idle and may. The loop walks candidates, so removing him from idle
                // does not disturb it.
                idle.RemoveHandle(g);
                break;
            }
        }
    }
    SwitchTo(GetParent(), false);
}

CRecruitChoice::CRecruitChoice(CShiroHandle castle) : m_castle(castle)
{
    if (!IsValidShiro(castle))
        return;
    castle->GetRonin(m_ronin, 1);
    castle->GetIdleGenerals(m_recruiters);
    m_recruiters.Sort(BushouAttrSortKey, 13, 1);
    // A lone ronin or a lone recruiter is chosen in advance, leaving nothing to pick on that side.
    if (m_ronin.GetCount() == 1)
        m_target = m_ronin.GetHead();
    if (m_recruiters.GetCount() == 1)
        m_recruiter = m_recruiters.GetHead();
}

bool CRecruitChoice::SetRecruiter(CBushouHandle general)
{
    // Only a general from the castle's idle list is accepted; a refusal keeps the earlier choice.
    if (!m_recruiters.FindPosition(general, nullptr, nullptr))
        return false;
    m_recruiter = general;
    return true;
}

bool CRecruitChoice::SetTarget(CBushouHandle ronin)
{
    if (!m_ronin.FindPosition(ronin, nullptr, nullptr))
        return false;
    m_target = ronin;
    return true;
}

bool CRecruitChoice::IsReady() const { return IsValidBushou(m_recruiter) && IsValidBushou(m_target); }

int CRecruitChoice::GetPreview() const
{
    if (!IsReady() || WasLetGoBy(m_target, m_recruiter->GetDaimyou()))
        return 0;
    // This is the chance of the second roll alone, so the real odds can be lower than the number
    // shown.
    return CRecruitCommand::GetChance(m_target, m_recruiter, false);
}

RecruitDialogRunner RegisterRecruitDialog(RecruitDialogRunner runner)
{
    RecruitDialogRunner previous = g_dialog;
    g_dialog = runner;
    return previous;
}

CPlayerRecruitCommand::CPlayerRecruitCommand(CProcess* parent, CShiroHandle castle) : CRecruitCommand(parent, castle)
{
}

CPlayerRecruitCommand::~CPlayerRecruitCommand() = default;

bool CPlayerRecruitCommand::CanStart()
{
    if (CCommand::CanStart())
        return true;
    ShowFailureNotice(16);
    return false;
}

void CPlayerRecruitCommand::Step()
{
    CRecruitChoice choice(GetShiro());
    // With no dialog, a cancelled one or an incomplete choice, the command returns and nobody has
    // used up his action.
    if (g_dialog && g_dialog(choice) && choice.IsReady()) {
        const CBushouHandle recruiter = choice.GetRecruiter();
        const CBushouHandle ronin = choice.GetTarget();
        const CBushouHandle lord = GetDaimyouBushou();
        ShowBushouMessage(recruiter, GetMessageText(4131, 3, recruiter, ronin, lord), 58);
        // The replies are shown before Recruit changes the ronin's rank and clan.
        if (TryRecruit(ronin, recruiter)) {
            ShowBushouMessage(ronin, GetMessageText(4134, 3, ronin, recruiter, lord), 58);
            ShowBushouMessage(recruiter, GetMessageText(4152, 3, recruiter, ronin, lord), 58);
            Recruit(ronin, recruiter);
        } else {
            ShowBushouMessage(ronin, GetMessageText(4140, 3, ronin, recruiter, lord), 58);
            ShowBushouMessage(recruiter, GetMessageText(4143, 3, recruiter, ronin, lord), 58);
        }
        // Unlike in the computer's Step, the recruiter has acted even when the ronin refused.
        recruiter->SetActed();
    }
    SwitchTo(GetParent(), false);
}

void CPlayerRecruitCommand::OnEnd()
{
    if (IsValidShiro(GetShiro()))
        GetUiSink().SelectCastle(GetShiro()->GetId());
}
