// Judging the captives: each capturing side's judge executes, releases or
// recruits them, a player in the general's sheet, the computer by rolls.
// The captives' list changes while it is judged, so the walk goes over a copy.
#include "battle/flow/WarResultProcess.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
const int kJudgeDisplay = 58;
const int kExecutionSound = 23;

bool IsPlayerJudge(CBushouHandle g) { return IsValidBushou(g) && g->IsPlayerGeneral(); }

// An invalid captive gives an empty handle, which callers test with IsValidDaimyou instead of
// checking the general again.
CDaimyouHandle HouseOfCaptive(CBushouHandle g) { return IsValidBushou(g) ? g->GetDaimyou() : CDaimyouHandle(); }

int ClampCaptive(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Pledged in secret to the judge's house.
bool IsCollaboratorOf(CBushouHandle captive, CBushouHandle judge)
{
    // All three conditions must hold before the linked house is read. A collaborator pledged to
    // some other house than the judge's does not count.
    if (!IsValidBushou(captive) || !IsValidBushou(judge) || !captive->IsCollaborator())
        return false;
    const CDaimyouHandle linked = captive->GetLinkedDaimyou();
    return IsValidDaimyou(linked) && linked.IsEqual(judge->GetDaimyou());
}

int BestAbility(CBushouHandle g)
{
    // The caller must pass a valid general, as nothing is checked here. The best of four abilities
    // is taken and cut at 110, so the mercy roll in ComputerExecutes, which adds 30, gets 140 at
    // most.
    int best = g->GetPolitics();
    for (int v : {g->GetBattle(), g->GetIntelligence(), g->GetCommand()})
        best = v > best ? v : best;
    return best > 110 ? 110 : best;
}
} // namespace

void CWarResultProcess::HandleCaptured()
{
    // A list is judged only if its side won or the battle was drawn, and only by a valid leader. A
    // draw runs both blocks, so both sides judge the captives they hold.
    if (IsFirstWon() || IsDraw()) {
        if (IsValidBushou(m_leader[0]))
            JudgeCaptives(m_leader[0], 0);
        if (IsValidBushou(m_leader[1]))
            JudgeCaptives(m_leader[1], 1);
    }
    if (IsSecondWon() || IsDraw()) {
        CBushouHandle judge = m_leader[2];
        // A captain made for the siege judges nobody: the house's head does.
        CWorld* world = GetCurrentWorld();
        if (IsSiege() && IsValidBushou(judge) && world && world->GetBushouPool(judge) == CWorld::PoolCaptain)
            judge = IsValidDaimyou(m_leaderDaimyou[2]) ? m_leaderDaimyou[2]->GetGeneral() : CBushouHandle();
        if (IsValidBushou(judge))
            JudgeCaptives(judge, 2);
        if (IsValidBushou(m_leader[3]))
            JudgeCaptives(m_leader[3], 3);
    }
    // Whoever is still filed as captured was not judged, for want of a valid judge or because his
    // side lost. He returns to the field group of his own side, not of the side that held him.
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList left = m_bushouList[kResultCaptured][side];
        for (POSITION pos = left.GetHeadPosition(); pos;) {
            const CBushouHandle g = left.GetNext(pos);
            RemoveBushou(kResultCaptured, side, g);
            AddBushou(kResultField, GetSideOfBushou(g), g);
        }
    }
}

void CWarResultProcess::JudgeCaptives(CBushouHandle captor, int side)
{
    // Works through one capturing side's list: the judge is settled once, then each captive gives
    // back his equipment, is decided on and is filed under his fate. The fate picks the side index
    // too: fallen and released go under the captive's own side, recruits under the captor's.
    CBushouList* captured = GetBushouList(kResultCaptured, side);
    if (!captured || captured->IsEmpty())
        return;
    captured->Sort(BushouAttrSortKey, 7, 1);
    // The captor's lord judges in his place when there is one; a captor without a lord judges for
    // himself.
    CBushouHandle judge = IsValidBushou(captor) ? captor->GetLordBushou() : CBushouHandle();
    if (!IsValidBushou(judge))
        judge = captor;
    if (IsPlayerJudge(judge)) {
        const char* text = GetMessageText(2007, 1, judge);
        ShowMessage(text ? text : "", kJudgeDisplay);
    }
    // The copy is made after the sort, so the captives are judged in sorted order while
    // RemoveBushou shortens the real list.
    const CBushouList captives = *captured;
    for (POSITION pos = captives.GetHeadPosition(); pos;) {
        const CBushouHandle g = captives.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        const int own = GetSideOfBushou(g);
        // The castle that gets the captive's equipment back: for sides 0 and 1 the battle castle
        // in a siege or the second castle otherwise, for sides 2 and 3 the first castle.
        const CShiroHandle x = own < 2 ? (IsSiege() ? m_battleShiro : m_secondShiro) : m_firstShiro;
        const CDaimyouHandle dx = IsValidShiro(x) ? x->GetOwner() : CDaimyouHandle();
        if (IsValidDaimyou(dx)) {
            // The cannon goes back to the castle's count and the ironclad to its owner's fleet.
            // This has to come before both flags are cleared below, since the flags are the only
            // record of what he carried.
            if (g->HasCannon())
                x->AddCannonsInUse(1);
            if (g->HasIronclad())
                dx->AddIronShips(1);
        }
        g->SetCannon(0);
        g->SetIronclad(0);
        // 0 is execution, 1 release, 2 recruitment. Any other value would leave him in the
        // captured list for HandleCaptured to free.
        const int d = DecideCaptive(judge, g);
        const char* text = nullptr;
        if (d == 0) {
            if (m_playerInvolved) {
                if (!g->IsPlayerGeneral())
                    PlaySoundEffect(kExecutionSound, 0);
                text = GetMessageText(2024, 2, g, judge);
                ShowMessage(text ? text : "", kJudgeDisplay);
            }
            // Remembered only for a clan head of one of the two main leaders' houses.
            // CaptureCastle later turns it into a flag for the change of owner.
            if (g->IsDaimyou() && (IsOfLeaderDaimyou0(g) || IsOfLeaderDaimyou2(g)))
                m_executedDaimyouHead = g;
            AddBushou(kResultFallen, own, g);
        } else if (d == 1) {
            if (m_playerInvolved) {
                text = GetMessageText(2020, 2, g, judge);
                ShowMessage(text ? text : "", kJudgeDisplay);
            }
            AddBushou(kResultRetreated, own, g);
        } else if (d == 2) {
            if (m_playerInvolved) {
                text = GetMessageText(2030, 2, g, judge);
                ShowMessage(text ? text : "", IsPlayerJudge(judge) ? 15 : 16);
            }
            if (g->IsDaimyou() && (IsOfLeaderDaimyou0(g) || IsOfLeaderDaimyou2(g)))
                m_recruitedDaimyouHead = g;
            // Filed under the captor's side because SettleRemaining looks for the recruits of a
            // won siege among the defectors of side 0.
            AddBushou(kResultDefecting, GetSideOfBushou(captor), g);
        } else {
            continue;
        }
        RemoveBushou(kResultCaptured, side, g);
    }
}

int CWarResultProcess::DecideCaptive(CBushouHandle judge, CBushouHandle g)
{
    // Both members must be set before CaptiveSheetText is called, since it takes the judge and the
    // captive from them and not from parameters.
    m_judge = judge;
    m_captive = g;
    // The cases settled without a choice come first: an uprising's man is executed whoever judges,
    // and an independent judge releases everyone else.
    if (!IsValidBushou(g) || g->IsUprising())
        return 0;
    if (IsValidBushou(judge) && judge->IsIndependent())
        return 1;
    // A clan head can be recruited only by a player and only when his house is finished: he lost,
    // the battle castle is his house's, and it is that house's single main castle.
    bool recruitable = !g->IsDaimyou();
    if (!recruitable && IsOnLosingSide(g) && IsValidShiro(m_battleShiro)) {
        const CDaimyouHandle house = g->GetDaimyou();
        CShiroList mains;
        recruitable = IsValidDaimyou(house) && m_battleShiro->GetOwner().IsEqual(house)
                      && house->GetMainCastles(mains) == 1 && mains.GetHead().IsEqual(m_battleShiro);
    }
    if (IsPlayerJudge(judge)) {
        // The roll comes before the sheet, whatever the player then picks.
        m_captiveWillJoin = PercentChance(RecruitChance(judge, g, true)) ? 1 : 0;
        CString texts[4];
        bool allowed[4];
        const char* lines[4];
        for (int i = 0; i < 4; ++i) {
            allowed[i] = CaptiveSheetText(i, texts[i]) != 0;
            lines[i] = texts[i];
        }
        if (!recruitable) {
            lines[1] = nullptr;
            allowed[1] = false;
        }
        const int choice = GetUiSink().DecideOnCaptive(g->GetId(), lines, allowed);
        // Choice 0 is the offer to recruit, yet it is tested against allowed[1], the answer. An
        // offer he refuses falls through to the release at the end, as does every choice other
        // than 2.
        if (choice == 0 && allowed[1])
            return 2;
        if (choice == 2) {
            PlaySoundEffect(kExecutionSound, 0);
            return 0;
        }
        return 1;
    }
    // A computer judge without a house has nothing to recruit into and releases, as does a rebel
    // leader. Otherwise recruitment is rolled first, and execution only for those who did not
    // join.
    if (!IsValidBushou(judge) || judge->IsRebelLeader() || !IsValidDaimyou(judge->GetDaimyou()))
        return 1;
    if (ComputerRecruits(judge, g))
        return 2;
    if (ComputerExecutes(judge, g))
        return 0;
    return 1;
}

// Returns the chance in percent that the captive joins the judge. The player's and the computer's
// rolls share the formula but not the divisors: with stance 3, prestige lead 70, affinity distance
// 20, righteousness 60, 20 years of service, distance 25 to his lord and no kinship, the computer
// gets 23 + (80 - 23) + 25 - 20 = 85 and the player 14 + (60 - 14) + 25 - 20 = 65.
int CWarResultProcess::RecruitChance(CBushouHandle judge, CBushouHandle g, bool player) const
{
    if (!IsValidBushou(g))
        return 0;
    if (!player && (g->IsUprising() || g->IsDaimyou()))
        return 0;
    // Comes before the affinity and loyalty cut-offs, so neither can stop a man already pledged to
    // the judge's house.
    if (IsCollaboratorOf(g, judge))
        return 100;
    const CDaimyouHandle jh = IsValidBushou(judge) ? judge->GetDaimyou() : CDaimyouHandle();
    const CDaimyouHandle gh = HouseOfCaptive(g);
    const int p1 = IsValidDaimyou(jh) ? jh->GetPrestige() : 0;
    const int p2 = IsValidDaimyou(gh) ? gh->GetPrestige() : 50;
    const int stance = g->GetPrestigeStance();
    const int lead = ClampCaptive(p1 - p2, 0, 350);
    // Only a lead in prestige counts, as a deficit was clamped to 0 above. A higher stance makes
    // the same lead weigh more.
    const int a = ClampCaptive((stance + 4) * lead / (player ? 35 : 21), -100000, 100);
    const int aff = IsValidBushou(judge) ? judge->GetAffinityDistance(g) : 50;
    // A distance of 50 or more rules the captive out whatever the prestige. An invalid judge gets
    // exactly 50 and so ends here too.
    if (aff >= 50)
        return 0;
    int c;
    if (g->IsIndependent()) {
        c = ClampCaptive(a + 80 - aff, 0, player ? 90 : 100);
    } else {
        const CBushouHandle lord = g->GetLordBushou();
        const int lordAff = IsValidBushou(lord) ? g->GetAffinityDistance(lord) : 25;
        const int kin = g->IsLordsKin() ? (IsLastCastleTaken() ? 10 : 40) : 0;
        // What ties him to his lord: righteousness plus half his years of service, weakened by a
        // high stance. It is taken off the base of 60 or 80 below.
        const int loyal = ClampCaptive((g->GetRighteousness() + g->GetServiceYears() / 2) * (7 - stance) / (player ? 20 : 12),
                                       0, 100);
        if ((g->GetLoyalty() + aff) / 2 >= 90)
            return 0;
        // The farther he stands from his own lord, the readier he is to leave. Once the last
        // castle is taken a flat 30 replaces that distance, and kinship with the lord holds him
        // back by 10 instead of 40.
        const int t = IsLastCastleTaken() ? 30 : lordAff;
        c = ClampCaptive(a + ((player ? 60 : 80) - loyal) + t - aff - kin, 0, 100);
    }
    // A bonus between two computer houses when only the judge's has the policy flag. It needs a
    // chance above 0, so it cannot open a case that was ruled out.
    if (!player && c != 0 && !IsPlayerJudge(judge) && !IsPlayerJudge(g) && IsValidDaimyou(jh) && IsValidDaimyou(gh)
        && !jh.IsEqual(gh) && jh->HasComputerPolicyFlag() && !gh->HasComputerPolicyFlag())
        c += 10;
    return c;
}

bool CWarResultProcess::ComputerRecruits(CBushouHandle judge, CBushouHandle g) const
{
    if (!IsValidBushou(g) || g->IsUprising() || g->IsDaimyou())
        return false;
    return PercentChance(RecruitChance(judge, g, false)) != 0;
}

bool CWarResultProcess::ComputerExecutes(CBushouHandle, CBushouHandle g) const
{
    if (!IsValidBushou(g))
        return false;
    if (g->IsUprising())
        return true;
    // Three rolls for mercy, and one success is enough to spare him. With best ability 50, age 60
    // and famousness 1 they are 80, 70 and 40 percent, so he dies in 0.2 * 0.3 * 0.6, about 4 of
    // 100 cases. From ability 70 the first roll alone reaches 100.
    if (PercentChance(BestAbility(g) + 30))
        return false;
    const int young = 130 - g->GetAge();
    if (PercentChance(young > 0 ? young : 0))
        return false;
    if (PercentChance(g->GetFamousness() * 40))
        return false;
    return true;
}

// Fills the text for one line of the sheet and returns whether that line is allowed. A captive
// pledged to the judge's house gets other words for events 0 to 2.
int CWarResultProcess::CaptiveSheetText(int event, CString& text) const
{
    const CBushouHandle g = m_captive;
    const CBushouHandle j = m_judge;
    const bool collaborator = IsCollaboratorOf(g, j);
    int id = 0, result = 1;
    switch (event) {
    case 0:
        id = collaborator ? 2008 : 2011;
        break;
    case 1:
        if (m_captiveWillJoin) {
            id = collaborator ? 2026 : 2029;
        } else {
            // The refusal has a text of its own, but its result of 0 keeps DecideCaptive from
            // recruiting.
            id = 2015;
            result = 0;
        }
        break;
    case 2:
        id = collaborator ? 2016 : 2019;
        break;
    case 3:
        id = 2023;
        break;
    default:
        text.Empty();
        return 0;
    }
    const char* t = GetMessageText(static_cast<uint32_t>(id), 2, g, j);
    text = t ? t : "";
    return result;
}
