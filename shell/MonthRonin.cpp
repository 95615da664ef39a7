// The month change's ronin: they rise at unguarded main castles, follow their
// former lords, drift between castles and provinces, and are recruited by the
// generals who have the skill. Every roll and shuffle draws from the game's
// generator.
#include "shell/MonthChange.h"

#include "messages/MessageManager.h"
#include "platform/core/String.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

enum { kDisplayPlain = 58 };
enum { kJoinAfterLord = 120, kJoinRecruited = 135 };

int IsRecruiter(CBushouHandle general, int32_t)
{
    return IsValidBushou(general) && general->IsInClan() && general->HasRecruitSkill();
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The search starts from 0 with a strict comparison, so a clan without prestige is never chosen
// and the lowest id wins a tie. The handle stays empty when no clan qualifies, which
// SeekPrestigiousClan checks for.
CDaimyouHandle CMonthChangeProcess::FindTopDaimyou()
{
    CDaimyouHandle top;
    int best = 0;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        const int prestige = d->GetPrestige();
        if (prestige > best) {
            best = prestige;
            top = d;
        }
    }
    return top;
}

// Keeps the castles' ronin lists and the ronin's own castle in step, so moves should go through
// here. An invalid destination leaves him where he was; an invalid origin only skips the removal.
void CMonthChangeProcess::MoveRoninTo(CBushouHandle ronin, CShiroHandle from, CShiroHandle to)
{
    if (!IsValidShiro(to))
        return;
    if (IsValidShiro(from))
        from->RemoveRonin(ronin);
    to->AddRonin(ronin);
    ronin->SetCastle(to);
}

// Takes a ronin into a castle's service and answers 1, or 0 when the player turns him away; other
// castles take him without asking. A refusal leaves his service untouched, so the caller must
// settle his served lord and his next move. The flag only picks the code passed to the dialog:
// nonzero for one who follows his lord, 0 for one who was recruited.
int CMonthChangeProcess::JoinCastle(CBushouHandle ronin, CShiroHandle castle, int flag)
{
    if (castle->IsPlayerCastle()) {
        // The subject is set before the texts are built, since the callback is handed only this
        // process and an index.
        SetSubjectBushou(ronin);
        CString asking;
        CString accepted;
        CString refused;
        SubjectTextCallback(this, 0, asking);
        SubjectTextCallback(this, 1, accepted);
        SubjectTextCallback(this, 4, refused);
        const int result = GetUiSink().DecideOnRonin(ronin->GetId(), flag ? kJoinAfterLord : kJoinRecruited,
                                                     asking, accepted, refused);
        if (result == 3)
            return 0;
    }
    ronin->SetServiceYear(m_year);
    ronin->SetStatus(BUSHOU_RANK5);
    ronin->SetMerit(0);
    ronin->ClearCollaborator();
    CDaimyouHandle owner = castle->GetOwner();
    CBushouHandle head;
    if (!castle->IsUnowned()) {
        head = IsValidDaimyou(owner) ? owner->GetGeneral() : CBushouHandle();
        ronin->SetServedLord(head);
    }
    ronin->ChangeAffiliation(CAffiliation(castle, head, owner, CUnitHandle()), 0);
    castle->MoveGeneralIn(ronin, 0);
    return 1;
}

// Shared end of both kinds of rising. When SeizeCastle answers a valid house, the posts collected
// from it lose their daimyou. The general moves in last, after the seizure.
void CMonthChangeProcess::TakeCastle(CDaimyouHandle previousOwner, CBushouHandle general, CShiroHandle castle)
{
    CDaimyouHandle house = general->SeizeCastle(castle, previousOwner);
    if (IsValidDaimyou(house)) {
        CYakushokuList posts;
        house->CollectPosts(posts);
        for (POSITION pos = posts.GetHeadPosition(); pos;)
            posts.GetNext(pos)->SetDaimyou(CDaimyouHandle());
    }
    castle->MoveGeneralIn(general, 0);
}

// Tries each ronin's options in a fixed order: a rising, then his former lord or linked clan, then
// drifting. The list is collected once, while risings and joins change statuses during the walk,
// so each entry is tested again before use.
void CMonthChangeProcess::MoveRonin()
{
    const CDaimyouHandle top = FindTopDaimyou();
    CBushouList ronin;
    ronin.CollectIf(FilterBushouByStatus, BUSHOU_RONIN);
    for (POSITION pos = ronin.GetHeadPosition(); pos;) {
        CBushouHandle r = ronin.GetNext(pos);
        // One who rose or was taken in earlier this pass has done his month.
        if (!IsValidBushou(r) || !r->IsRonin())
            continue;
        // PickRisingCastle may already have moved him to the main castle. If TryRoninRising then
        // answers 0, he goes through the steps below from there.
        CShiroHandle rising = PickRisingCastle(r);
        if (IsValidShiro(rising) && TryRoninRising(rising, r))
            continue;
        if (IsValidBushou(r->GetServedLord())) {
            if (FollowFormerLord(r))
                continue;
        } else {
            CDaimyouHandle linked = r->GetLinkedDaimyou();
            if (IsValidDaimyou(linked) && !HasCastleOfOthers(linked)) {
                WanderRonin(r);
                continue;
            }
        }
        // Months 3, 6, 9 and 12 can take him out of the province. A stance above 1 tries the most
        // prestigious clan first and falls back to wandering.
        if (m_month % 3 != 0)
            MoveRoninInProvince(r);
        else if (r->GetPrestigeStance() <= 1 || !SeekPrestigiousClan(r, top))
            WanderRonin(r);
    }
}

// Answers 1 when the ronin has done his month; 0 sends him on to drift.
int CMonthChangeProcess::FollowFormerLord(CBushouHandle r)
{
    CBushouHandle lord = r->GetServedLord();
    CShiroHandle lordCastle = lord->GetCastle();
    if (!IsValidShiro(lordCastle))
        return 1;
    // The tie to a lord who is a ronin himself ends here. Without a served lord he becomes open to
    // TryRecruitRonin, which passes over ronin who have one.
    if (lord->IsRonin()) {
        r->SetServedLord(CBushouHandle());
        return 1;
    }
    // The successor becomes his served lord now, but the 0 sends him drifting this month, so
    // following the new lord waits for a later pass. FindSuccessor may answer an empty handle,
    // which ends the tie.
    if (lord->IsDead()) {
        r->SetServedLord(FindSuccessor(lord, r));
        return 0;
    }
    CCountryHandle lordProvince = lordCastle->GetCountry();
    // He approaches one step a month, entering a neighbouring province at its main castle or else
    // wandering. He can join only when this check finds him in his lord's province.
    if (!lordProvince.IsEqual(r->GetCountry())) {
        FollowLordTowards(r, lordProvince);
        return 1;
    }
    if (!r->GetCastle().IsEqual(lordCastle))
        MoveRoninTo(r, r->GetCastle(), lordCastle);
    const int player = lordCastle->IsPlayerCastle();
    const int daimyouLord = lord->IsDaimyou();
    CBushouHandle house = lord->GetLordBushou();
    auto say = [&](uint32_t toDaimyou, uint32_t toRetainer) {
        if (!player)
            return;
        if (daimyouLord)
            ShowBushouMessage(r, GetMessageText(toDaimyou, 2, r, lord), kDisplayPlain);
        else
            ShowBushouMessage(r, GetMessageText(toRetainer, 3, r, house, lord), kDisplayPlain);
    };
    say(4022, 4025);
    if (JoinCastle(r, lordCastle, 1)) {
        say(4023, 4026);
        return 1;
    }
    // The refusal ends the tie, or he could come back with the same request next month. The 0 then
    // lets him drift on from the castle he was just moved to.
    r->SetServedLord(CBushouHandle());
    say(4024, 4027);
    return 0;
}

// Answers the main castle of his province when a rising may be tried there, and moves him into it
// first. An empty castle needs no roll. Otherwise it takes at least four ronin, at most 5000
// soldiers, no generals, an owner who fails HasOneMainCastle, and a successful roll.
CShiroHandle CMonthChangeProcess::PickRisingCastle(CBushouHandle ronin)
{
    CShiroHandle main = ronin->GetCountry()->GetMainCastle();
    if (!IsValidShiro(main))
        return CShiroHandle();
    if (main->IsEmpty()) {
        if (!ronin->GetCastle().IsEqual(main))
            MoveRoninTo(ronin, ronin->GetCastle(), main);
        return main;
    }
    if (main->CountRonin() < 4 || main->GetSoldiers() > 5000 || HasOneMainCastle(main->GetOwner())
        || main->HasGenerals())
        return CShiroHandle();
    const int arrived = main->GetArrivedCount();
    // With 2000 soldiers and an arrived count of 0 this is 3000 / 400 = 7 percent, or 3000 / 200 =
    // 15 in a player's castle. An arrived count of 4 lowers them to 3000 / 800 = 3 and 3000 / 600
    // = 5. The added 200 or 400 keeps the divisor from being zero at a count of 0.
    const int chance = (5000 - main->GetSoldiers()) / (arrived * 100 + (main->IsPlayerCastle() ? 200 : 400));
    if (!PercentChance(chance))
        return CShiroHandle();
    if (!ronin->GetCastle().IsEqual(main))
        MoveRoninTo(ronin, ronin->GetCastle(), main);
    return main;
}

// Answers 0 only when his lord is alive and no ronin. A living lord who is a ronin takes the
// castle himself through LordTakesCastle; with a dead lord or none, the ronin takes it in his own
// name.
int CMonthChangeProcess::TryRoninRising(CShiroHandle castle, CBushouHandle ronin)
{
    CBushouHandle lord = ronin->GetServedLord();
    if (IsValidBushou(lord) && !lord->IsDead()) {
        if (!lord->IsRonin())
            return 0;
        LordTakesCastle(ronin, lord, castle);
        return 1;
    }
    ShowBushouMessage(ronin, GetMessageText(4034, 2, ronin, castle), kDisplayPlain);
    CDaimyouHandle previous = castle->GetOwner();
    if (!castle->IsUnowned()) {
        CBushouHandle head = previous->GetGeneral();
        CBushouHandle ablest = FindAblestBushou(head->GetCastle());
        if (head->IsPlayerGeneral()) {
            const CMapPoint at = castle->GetPosition();
            GetUiSink().CenterMapOn(at.x, at.y);
            if (IsValidBushou(ablest))
                ShowBushouMessage(ablest, GetMessageText(4035, 4, ablest, head, ronin, castle), kDisplayPlain);
            ShowBushouMessage(head, GetMessageText(4036, 3, head, ronin, castle), kDisplayPlain);
        }
    }
    TakeCastle(previous, ronin, castle);
    // The remaining ronin join after the seizure, because their affiliation is built from the
    // castle and daimyou the leader has by then.
    CBushouList staying;
    castle->GetRonin(staying);
    for (POSITION pos = staying.GetHeadPosition(); pos;) {
        CBushouHandle g = staying.GetNext(pos);
        if (IsValidBushou(g) && !g.IsEqual(ronin))
            g->ChangeAffiliation(CAffiliation(ronin->GetCastle(), ronin, ronin->GetDaimyou(), CUnitHandle()), 0);
    }
    return 1;
}

void CMonthChangeProcess::LordTakesCastle(CBushouHandle ronin, CBushouHandle lord, CShiroHandle castle)
{
    ShowBushouMessage(ronin, GetMessageText(4039, 3, ronin, lord, castle), kDisplayPlain);
    CDaimyouHandle previous = castle->GetOwner();
    if (!castle->IsEmpty()) {
        CBushouHandle head = previous->GetGeneral();
        CBushouHandle ablest = FindAblestBushou(head->GetCastle());
        if (head->IsPlayerGeneral()) {
            if (IsValidBushou(ablest))
                ShowBushouMessage(ablest, GetMessageText(4040, 5, ablest, head, ronin, lord, castle), kDisplayPlain);
            ShowBushouMessage(head, GetMessageText(4041, 4, head, ronin, lord, castle), kDisplayPlain);
        }
    }
    // The lord is brought to the castle before he seizes it, and the ronin's affiliation below
    // reads the lord's daimyou after the seizure, so this order matters.
    MoveRoninTo(lord, lord->GetCastle(), castle);
    TakeCastle(previous, lord, castle);
    ronin->ChangeAffiliation(CAffiliation(castle, lord, lord->GetDaimyou(), CUnitHandle()), 0);
    ronin->SetServiceYear(m_year);
    ronin->SetStatus(2);  // 家老
    ronin->SetMerit(600);
    // A smaller affinity distance gives a higher value. With a maximum of 80 and a distance of 30
    // it is (80 - 30 + 50) * 3 / 4 = 75.
    ronin->SetRighteousness((ronin->GetMaxRighteousness() - ronin->GetAffinityDistance(lord) + 50) * 3 / 4);
    ronin->ClearCollaborator();
    ronin->SetLinkedDaimyou(CDaimyouHandle());
}

// Picks the general with the best score. Kinship with the ronin scores 3 to 7 and outranks the
// dead lord's own ties: his first wife's father scores 2 and that man's lord 1. Daimyou are passed
// over, the first found wins a tie, and without a score above 0 the handle stays empty.
CBushouHandle CMonthChangeProcess::FindSuccessor(CBushouHandle deadLord, CBushouHandle ronin)
{
    if (!IsValidBushou(deadLord) || !IsValidBushou(ronin))
        return CBushouHandle();
    const CBushouHandle heir = deadLord->GetFirstWifesFather();
    const CBushouHandle heirsHead = heir->GetLordBushou();
    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    CBushouHandle choice;
    int best = 0;
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        CBushouHandle g = serving.GetNext(pos);
        int score = GetKinshipScore(ronin, g);
        if (IsValidBushou(heir) && score < 3) {
            if (g.IsEqual(heir))
                score = 2;
            else if (g.IsEqual(heirsHead))
                score = 1;
        }
        if (score <= best || g->IsDaimyou())
            continue;
        choice = g;
        best = score;
    }
    return choice;
}

// Tests the closest ties first, so a general related in several ways gets his highest score. The
// -1 for strangers and men outside a clan lies below FindSuccessor's starting best of 0, so
// kinship alone never selects them.
int CMonthChangeProcess::GetKinshipScore(CBushouHandle ronin, CBushouHandle general)
{
    if (!IsValidBushou(general) || !general->IsInClan())
        return -1;
    if (ronin->IsFatherOf(general))
        return 7;
    if (general->IsFatherOf(ronin))
        return 6;
    if (ronin->IsSiblingOf(general))
        return 5;
    // Kin through his father's line or his wife's.
    if (ronin->IsFirstDegreeKin(general) || ronin->IsSecondDegreeKin(general))
        return 4;
    if (ronin->IsSameBloodline(general))
        return 3;
    return -1;
}

int CMonthChangeProcess::FollowLordTowards(CBushouHandle ronin, CCountryHandle province)
{
    if (ronin->GetCountry()->IsNeighbour(province)) {
        MoveRoninTo(ronin, ronin->GetCastle(), province->GetMainCastle());
        return 1;
    }
    WanderRonin(ronin);
    return 0;
}

// Makes up to five draws for a neighbouring province whose main castle is not a player's. The last
// draw stands even when all five fail, so he may still end up in a player's castle. Answers 0 when
// he stays put.
int CMonthChangeProcess::WanderRonin(CBushouHandle ronin)
{
    CCountryList neighbours;
    ronin->GetCountry()->GetNeighbours(neighbours);
    CCountryHandle last;
    for (int tries = 0; tries < 5; ++tries) {
        neighbours.Shuffle(2);
        // A province without neighbours: he stays where he is.
        if (neighbours.IsEmpty())
            break;
        last = neighbours.GetHead();
        if (IsValidCountry(last) && !last->GetMainCastle()->IsPlayerCastle())
            break;
    }
    if (!IsValidCountry(last) || !IsValidShiro(last->GetMainCastle()))
        return 0;
    MoveRoninTo(ronin, ronin->GetCastle(), last->GetMainCastle());
    return 1;
}

// Works like WanderRonin within his own province, with up to seven draws. The last one stands here
// too, and it may be the castle he is already in.
int CMonthChangeProcess::MoveRoninInProvince(CBushouHandle ronin)
{
    CShiroList castles;
    ronin->GetCountry()->GetCastles(castles, CDaimyouHandle());
    CShiroHandle last;
    for (int tries = 1; tries <= 7; ++tries) {
        castles.Shuffle(2);
        if (castles.IsEmpty())
            break;
        last = castles.GetHead();
        if (!last->IsPlayerCastle())
            break;
        // Late tries also settle for a player castle under computer policy.
        if (tries >= 6 && last->GetOwner()->HasComputerPolicyFlag())
            break;
    }
    if (!IsValidShiro(last))
        return 0;
    MoveRoninTo(ronin, ronin->GetCastle(), last);
    return 1;
}

// Goes through the neighbours in list order and rolls once for each province where top holds a
// castle. He moves to that province's main castle, even when top holds only another castle there.
int CMonthChangeProcess::SeekPrestigiousClan(CBushouHandle ronin, CDaimyouHandle top)
{
    if (!IsValidDaimyou(top))
        return 0;
    const int chance = ronin->GetPrestigeStance() == 3 ? 90 : 80;
    CCountryList neighbours;
    ronin->GetCountry()->GetNeighbours(neighbours);
    for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
        CCountryHandle province = neighbours.GetNext(pos);
        if (province->CountCastlesOf(top) < 1 || !PercentChance(chance))
            continue;
        MoveRoninTo(ronin, ronin->GetCastle(), province->GetMainCastle());
        return 1;
    }
    return 0;
}

// Fills m_recruiters anew for each castle, and TryRecruitRonin removes a man once he has won a
// ronin over. Each recruiter thus wins at most one ronin per castle visit, and ronin later in the
// list face fewer recruiters.
void CMonthChangeProcess::RecruitRonin()
{
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle(id);
        if (!IsValidShiro(castle) || !castle->HasGenerals() || !castle->HasAnyRonin(0))
            continue;
        CBushouList generals;
        castle->GetGenerals(generals);
        m_recruiters.SelectFrom(generals, IsRecruiter, 0);
        if (m_recruiters.IsEmpty())
            continue;
        CBushouList ronin;
        castle->GetRonin(ronin);
        for (POSITION pos = ronin.GetHeadPosition(); pos;)
            TryRecruitRonin(ronin.GetNext(pos), castle);
    }
}

void CMonthChangeProcess::TryRecruitRonin(CBushouHandle ronin, CShiroHandle castle)
{
    if (!IsValidBushou(ronin) || !ronin->IsRonin() || IsValidBushou(ronin->GetServedLord()))
        return;
    const int independent = castle->HasIndependentLord();
    CDaimyouHandle owner = castle->GetOwner();
    CBushouHandle recruiter;
    for (POSITION pos = m_recruiters.GetHeadPosition(); pos;) {
        CBushouHandle g = m_recruiters.GetNext(pos);
        const int d = ronin->GetAffinityDistance(g);
        const int pol = g->GetPolitics();
        // With politics 80 and an affinity distance of 30 this first roll is 40 - 30 + 50 = 60
        // percent. A recruiter who fails it gets no second roll, and the next one tries.
        if (!PercentChance(pol / 2 - d + 50))
            continue;
        int chance = 0;
        if (independent) {
            // Crowding and prestige play no part under an independent lord: the same recruiter has
            // 20 / 3 + 40 = 46 percent.
            chance = (50 - d) / 3 + pol / 2;
        } else {
            if (!IsValidDaimyou(owner) || owner.IsEqual(ronin->GetLinkedDaimyou()))
                continue;
            const int castles = owner->CountCastles();
            // Generals per castle beyond three count as crowding, up to 8. With 21 generals in 3
            // castles crowd is 4 and costs 4 * 4 / 2 = 8, so the same recruiter has 10 + 40 - 8 =
            // 42 percent before prestige.
            const int crowd = Clamp((castles > 0 ? owner->CountGenerals() / castles : 0) - 3, 0, 8);
            const int stance = ronin->GetPrestigeStance();
            chance = (50 - d) / 2 + pol / 2 - crowd * crowd / 2;
            if (stance >= 2)
                chance += owner->GetPrestige() / (25 - 3 * stance);
        }
        if (PercentChance(chance)) {
            recruiter = g;
            break;
        }
    }
    if (!IsValidBushou(recruiter))
        return;
    if (independent) {
        JoinCastle(ronin, castle, 0);
    } else {
        CBushouHandle head = owner->GetGeneral();
        const int player = castle->IsPlayerCastle();
        if (player)
            ShowBushouMessage(recruiter, GetMessageText(4029, 3, recruiter, head, ronin), kDisplayPlain);
        const int joined = JoinCastle(ronin, castle, 0);
        if (player) {
            if (joined) {
                ShowBushouMessage(recruiter, GetMessageText(4131, 3, recruiter, ronin, head), kDisplayPlain);
                ShowBushouMessage(ronin, GetMessageText(4134, 3, ronin, recruiter, head), kDisplayPlain);
                const int best = recruiter->GetIntelligence() > recruiter->GetBattle()
                                     ? recruiter->GetIntelligence()
                                     : recruiter->GetBattle();
                // The highest of intelligence, battle and command sets the merit: 90 gives 90 / 7
                // + 1 = 13.
                recruiter->AddMerit((best > recruiter->GetCommand() ? best : recruiter->GetCommand()) / 7 + 1);
                ronin->SetServedLord(recruiter);
            } else {
                ShowBushouMessage(recruiter, GetMessageText(4142, 2, recruiter, head), kDisplayPlain);
            }
        }
    }
    // This runs after a refusal too, so a recruiter whose ronin was turned away is also done with
    // this castle.
    m_recruiters.RemoveHandle(recruiter);
}
