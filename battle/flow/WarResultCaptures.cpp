// Who the aftermath takes prisoner, who escapes and who is free again. The
// lists change while they are worked through, so every walk goes over a copy.
#include "battle/flow/WarResultProcess.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
const int kBattleDisplay = 58;
const int kCapturedMessage = 6193;

bool IsPlayerBushou(CBushouHandle g) { return IsValidBushou(g) && g->IsPlayerGeneral(); }
} // namespace

void CWarResultProcess::ShowCaptured(CBushouHandle g)
{
    const char* text = GetMessageText(kCapturedMessage, 1, g);
    ShowMessage(text ? text : "", kBattleDisplay);
}

// Rolls whether one general is taken; he must be valid. Battle skill lowers the chance: with
// battle 80 the base is 40, halved to 20 while he still has a castle to run to and belongs to a
// house.
bool CWarResultProcess::RollCapture(CBushouHandle g)
{
    // The cut at 110 keeps the base at 10 or more, so even the strongest fighter can be caught.
    const int battle = g->GetBattle() < 110 ? g->GetBattle() : 110;
    const int base = 120 - battle > 0 ? 120 - battle : 0;
    int p = IsLastCastleTaken() || g->IsIndependent() ? base : base / 2;
    // This treasure lets its owner escape for certain, except when the last castle has fallen. The
    // steps below test p first, so they do not bring the chance back.
    if (g->HasTreasureKind6() && !IsLastCastleTaken())
        p = 0;
    // Between two different computer houses, a winner with the policy flag gets 10 more against a
    // house without it.
    if (p && IsValidBushou(m_winnerShushou) && !IsPlayerBushou(m_winnerShushou) && !IsPlayerBushou(g)) {
        const CDaimyouHandle dw = m_winnerShushou->GetDaimyou();
        const CDaimyouHandle dg = g->GetDaimyou();
        if (IsValidDaimyou(dw) && IsValidDaimyou(dg) && !dw.IsEqual(dg) && dw->HasComputerPolicyFlag()
            && !dg->HasComputerPolicyFlag())
            p += 10;
    }
    // A player who has the battle settled at once catches computer generals at 10 percent at most:
    // the 20 of the example above becomes 10.
    if (IsQuick() && p && IsPlayerBushou(m_winnerShushou) && !IsPlayerBushou(g) && p > 10)
        p = 10;
    return PercentChance(p) != 0;
}

void CWarResultProcess::TakeCaptives()
{
    // Prisoners are filed under the main side of the enemy: those of sides 0 and 1 go to list 2,
    // the others to list 0.
    for (int side = 0; side < SideCount; ++side)
        TakeCaptivesOfSide(side, side < 2 ? 2 : 0);
    // The rest is for a castle that fell: the generals inside it who took no part in the battle
    // are rolled for as well.
    if (!IsValidShiro(m_battleShiro) || !IsFirstWon())
        return;
    CBushouList inCastle;
    m_battleShiro->GetGenerals(inCastle);
    for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
        const CBushouHandle g = inCastle.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        // A general the battle already filed somewhere stays where he is filed.
        int group = 0, side = 0;
        if (FindBushouGroup(g, group, side))
            continue;
        if (RollCapture(g)) {
            if (m_playerInvolved)
                ShowCaptured(g);
            AddBushou(kResultCaptured, 0, g);
        } else if (!g->IsDaimyou()) {
            // Escaped: he goes where his side's people go. A clan head who
            // escapes stays for the castle's change of hands.
            PlaceBushou(g, CShiroHandle());
        }
    }
}

void CWarResultProcess::TakeCaptivesOfSide(int side, int captor)
{
    // Takes prisoners from the side's field and reserve groups. When the battle was not drawn, it
    // then hands the goods of captured unit leaders to the winning commander.
    RollCaptures(kResultField, side, captor);
    RollCaptures(kResultReserve, side, captor);
    if (IsDraw())
        return;
    // The winner's captive list is walked whichever side was just rolled, so a captive can be met
    // again on a later call. His goods are 0 by then and nothing is added twice.
    const int c = IsFirstWon() ? 0 : 2;
    const CBushouList captives = m_bushouList[kResultCaptured][c];
    for (POSITION pos = captives.GetHeadPosition(); pos;) {
        const CBushouHandle g = captives.GetNext(pos);
        if (!IsValidBushou(g) || !g->IsUnitLeader() || !IsValidBushou(m_winnerShushou) || m_winnerShushou.IsEqual(g))
            continue;
        // The amounts are read before they are set to 0, as the winner is credited from these
        // copies.
        const int gold = g->GetGold(), rations = g->GetProvisions(), horses = g->GetHorses();
        const int guns = g->GetGuns(), porters = g->GetPorters();
        g->SetGold(0);
        g->SetProvisions(0);
        g->SetHorses(0);
        g->SetGuns(0);
        g->SetPorters(0);
        m_winnerShushou->AddGold(gold);
        m_winnerShushou->AddProvisions(rations);
        m_winnerShushou->AddHorses(horses);
        m_winnerShushou->AddGuns(guns);
        m_winnerShushou->AddPorters(porters);
    }
}

void CWarResultProcess::RollCaptures(int group, int side, int captor)
{
    // Outcomes 1 to 3 are fought to a decision and roll for each general, 4 is the surrender that
    // sends them home. Any other outcome leaves the groups untouched.
    const bool decided = m_outcome >= 1 && m_outcome <= 3;
    if (!decided && m_outcome != 4)
        return;
    const CBushouList generals = m_bushouList[group][side];
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        // Only losers can be taken, or everyone in a draw. The winner's generals stay in their
        // group.
        if (!IsValidBushou(g) || !(IsOnLosingSide(g) || IsDraw()))
            continue;
        if (decided) {
            bool captured = false;
            // An uprising that wins takes no prisoners, so its enemies all retreat.
            if (!(IsValidBushou(m_winnerShushou) && m_winnerShushou->IsUprising())) {
                const int s = GetSideOfBushou(g);
                // Generals of sides 0 and 1 can be held only if side 2 has a valid leader; without
                // one they get away without a roll.
                if (s >= 2 || IsValidBushou(m_leader[2]))
                    captured = RollCapture(g);
            }
            if (captured) {
                if (m_playerInvolved)
                    ShowCaptured(g);
                // His men are not captured with him: they are counted as wounded in his own
                // castle. Number and kind must be read before they are cleared.
                const int n = g->GetSoldiers();
                const int kind = g->GetTroopType();
                g->SetSoldiers(0);
                g->SetTroopType(0);
                if (IsValidShiro(g->GetCastle()))
                    g->GetCastle()->AddWounded(n, kind);
                AddBushou(kResultCaptured, captor, g);
            } else {
                AddBushou(kResultRetreated, side, g);
            }
        } else {
            // The castle surrendered: the troops go home with their general. One
            // without a castle stays filed where he was rather than be lost.
            if (!IsValidShiro(g->GetCastle()))
                continue;
            g->ReturnTroopsToCastle(g->GetCastle(), 0);
            AddBushou(kResultRetreated, side, g);
        }
        // Both fates end here, with the general already filed in his new group. The continue above
        // skips this, which is what keeps a general without a castle in his old one.
        RemoveBushou(group, side, g);
    }
}

void CWarResultProcess::FreeOwnCaptives()
{
    // Runs for outcomes 1 to 4 except a draw, in which both sides keep their captives for judging.
    if (m_outcome < 1 || m_outcome > 4 || IsDraw())
        return;
    // The losing pair of sides: their captured lists hold the winner's people, who are free now
    // that their captors are beaten.
    const int first = IsFirstWon() ? 2 : 0;
    FreeCaptivesOfSide(first);
    FreeCaptivesOfSide(first + 1);
}

void CWarResultProcess::FreeCaptivesOfSide(int side)
{
    const CBushouList captives = m_bushouList[kResultCaptured][side];
    for (POSITION pos = captives.GetHeadPosition(); pos;) {
        const CBushouHandle g = captives.GetNext(pos);
        // The captured list is indexed by the captor, so the general's own side has to be looked
        // up for the field group.
        AddBushou(kResultField, GetSideOfBushou(g), g);
        RemoveBushou(kResultCaptured, side, g);
    }
}

void CWarResultProcess::SortReservesAndRebels()
{
    // Reserves who did not lose rejoin the field group. Captives from an uprising go straight to
    // the fallen and so do not come before a judge.
    for (int side = 0; side < SideCount; ++side) {
        RejoinReserve(side);
        const CBushouList captives = m_bushouList[kResultCaptured][side];
        for (POSITION pos = captives.GetHeadPosition(); pos;) {
            const CBushouHandle g = captives.GetNext(pos);
            if (IsValidBushou(g) && g->IsUprising()) {
                AddBushou(kResultFallen, side, g);
                RemoveBushou(kResultCaptured, side, g);
            }
        }
    }
}

void CWarResultProcess::RejoinReserve(int side)
{
    const CBushouList reserves = m_bushouList[kResultReserve][side];
    for (POSITION pos = reserves.GetHeadPosition(); pos;) {
        const CBushouHandle g = reserves.GetNext(pos);
        if (!IsOnLosingSide(g)) {
            AddBushou(kResultField, side, g);
            RemoveBushou(kResultReserve, side, g);
        }
    }
}
