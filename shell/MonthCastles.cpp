// The month change's castle accounts (cannons, income, healing, rations and
// wages) and the castles that go over to the strongest clan of a province.
// Every roll draws from the game's generator.
#include "shell/MonthChange.h"

#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "platform/core/String.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

enum { kDisplayPlain = 58 };

// The chance that an unpaid general turns. His standing towards the head
// divides: below 5 the chance is 1 % or less, 6 gives the most. A standing of
// exactly 5 would divide by zero; it counts as 6, the nearest standing that
// has a chance of its own.
int TurningChance(int distance, int standing)
{
    // C++ division rounds towards zero, so the divisor's sign decides everything. At distance 10,
    // standing 6 gives 15 / 1 + 1 = 16, standing 8 gives 15 / 3 + 1 = 6, and standing 3 gives 15 /
    // -2 + 1 = -6.
    int divisor = standing - 5;
    if (divisor == 0)
        divisor = 1;
    return (distance + 5) / divisor + 1;
}

}  // namespace

// The order matters: income comes in before the upkeep is charged, so this month's gold and
// rations already count towards wages and food. An unowned castle still earns and heals but skips
// the upkeep, which reads the owner's head.
void CMonthChangeProcess::UpdateCastle(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return;
    castle->ReturnCannons();
    // The siege is found here once and handed on, because it both stops the income and doubles the
    // rations bill.
    const int besieged = CollectCastleIncome(castle);
    HealCastleWounded(castle);
    if (!castle->IsUnowned())
        PayCastleUpkeep(castle, besieged);
}

// Answers 1 when the castle is besieged: it earns nothing and its merchant leaves.
int CMonthChangeProcess::CollectCastleIncome(CShiroHandle castle)
{
    if (castle->IsBesieged()) {
        if (castle->IsPlayerCastle())
            ShowMessage(GetMessageText(4081, 1, castle), kDisplayPlain);
        castle->ClearMerchant();
        return 1;
    }
    CIncomeBreakdown income;
    // The whole breakdown is computed before anything is added, so no addition below can influence
    // another item of the same month. An unowned castle takes only the rations and the soldier
    // growth.
    castle->ComputeIncome(income, 0);
    if (!castle->IsUnowned()) {
        castle->AddGold(income[CIncomeBreakdown::Gold]);
        castle->AddGold(income[CIncomeBreakdown::ProductGold]);
        castle->AddHorses(income[CIncomeBreakdown::Horses]);
        castle->AddGuns(income[CIncomeBreakdown::Guns]);
    }
    castle->AddRations(income[CIncomeBreakdown::ProductRations]);
    castle->AddRations(income[CIncomeBreakdown::Rations]);
    castle->AddSoldiers(income[CIncomeBreakdown::SoldierGrowth], 0);
    return 0;
}

void CMonthChangeProcess::HealCastleWounded(CShiroHandle castle)
{
    castle->HealWounded(CShiro::RecoveryOf(castle->GetWounded()));
    CCountryHandle province = castle->GetCountry();
    if (m_month != 9 || !IsValidCountry(province) || !province->IsFamine())
        return;
    // The famine strikes in month 9 only and after the healing, so it halves what the healing
    // left. Integer division drops the odd man: 301 soldiers become 150.
    castle->SetSoldiers(castle->GetSoldiers() / 2);
    castle->SetWounded(castle->GetWounded() / 2);
    if (castle->IsPlayerCastle())
        ShowMessage(GetMessageText(4115, 1, castle), kDisplayPlain);
}

// Rations are settled first and concern the soldiers; wages follow and concern the generals, who
// lose righteousness or turn when the gold falls short.
void CMonthChangeProcess::PayCastleUpkeep(CShiroHandle castle, int besieged)
{
    int need = castle->GetBaseRationsExpense();
    if (besieged)
        need *= 2;
    // The test uses the need after any siege doubling, while the shortfall below counts 30
    // soldiers to a ration and ignores the siege. The shortfall can therefore be zero or negative,
    // which the check on deserters catches.
    if (castle->GetRations() < need && castle->GetSoldiers() > 0) {
        // One in five of the soldiers the stores cannot feed runs off, rounded up.
        const int shortfall = castle->GetSoldiers() - castle->GetRations() * 30;
        // The added 9 does the rounding up: 3000 soldiers with 60 rations leave 1200 unfed and 240
        // run off, while a shortfall of 1201 gives 2411 / 10 = 241.
        const int deserters = (2 * shortfall + 9) / 10;
        if (deserters > 0)
            castle->TakeSoldiers(deserters, 0);
    }
    castle->SpendRations(need);

    CBushouList generals;
    castle->CollectAllGenerals(generals);
    // Without generals there are no wages, and the castle's gold stays untouched.
    if (generals.IsEmpty())
        return;
    const int salary = castle->GetGoldExpense();
    // Both values must be taken before SpendGold changes the treasury, or the arrears would be
    // measured against what is left after paying.
    const int unpaid = castle->GetGold() < salary;
    const int arrears = salary - castle->GetGold();
    castle->SpendGold(salary);
    CBushouHandle head = castle->GetOwner()->GetGeneral();

    int penaltyUnit = 0;
    if (unpaid) {
        if (castle->IsPlayerCastle())
            ShowMessage(GetMessageText(4083, 1, castle), kDisplayPlain);
        // The daimyo is left out of this sum and of the loop below, so the arrears are spread only
        // over those who can be penalised.
        int statuses = 0;
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            if (IsValidBushou(g) && !g->IsDaimyou())
                statuses += g->GetStatus();
        }
        // Guards the division when the daimyo is the only general. Arrears of 100 over statuses
        // adding up to 12 give a unit of 100 / 12 + 1 = 9.
        if (statuses > 0)
            penaltyUnit = arrears / statuses + 1;
    }
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g) || g->IsDaimyou())
            continue;
        if (unpaid) {
            // The lower the status, the harder the blow: with a unit of 9, status 2 loses 9 * 4 =
            // 36 and status 5 loses 9.
            g->SubRighteousness(penaltyUnit * (6 - g->GetStatus()));
            if (!g->IsTurned()) {
                const int standing = g->GetClanStanding(head, CDaimyouHandle());
                if (PercentChance(TurningChance(g->GetAffinityDistance(head), standing)))
                    g->SetTurned();
            }
        }
        // Applies in paid months too, and to a general who turned a moment ago, on top of the wage
        // penalty. The loss is at least 5 and grows with the distance: at 20 the roll's bound is
        // 20 / 2 + 5 = 15.
        if (g->IsTurned() || g->IsCollaborator())
            g->SubRighteousness(RandomBelow(g->GetAffinityDistance(head) / 2 + 5) + 5);
    }
}

// Works through the provinces by id. In each it first picks the clan with the highest prestige
// among the castle owners, then lets the lords of the other castles roll for going over to that
// clan.
void CMonthChangeProcess::DoCastleDefections()
{
    for (int id = 0; id < CWorld::CountryCount; ++id) {
        CCountryHandle province(id);
        if (!IsValidCountry(province))
            continue;
        CDaimyouHandle mainOwner = province->GetMainCastle()->GetOwner();
        // When the main castle's owner holds the whole province, there is nobody to win over.
        if (province->CountCastlesOf(mainOwner) == province->CountCastles())
            continue;

        CShiroList castles;
        province->GetCastles(castles, CDaimyouHandle());
        CShiroHandle chosen;
        CDaimyouHandle dominant;
        int best = 0;
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle c = castles.GetNext(pos);
            CDaimyouHandle owner = c->GetOwner();
            if (c->IsUnowned() || !IsValidDaimyou(owner) || owner.IsEqual(dominant))
                continue;
            const int prestige = owner->GetPrestige();
            // The strict comparison keeps the first of equals: prestiges 40, 55, 55 choose the
            // second castle. Starting from 0 means a clan needs a prestige above 0 to dominate.
            if (prestige > best) {
                chosen = c;
                dominant = owner;
                best = prestige;
            }
        }
        // No clan with any prestige here ends the whole step for this month.
        if (!IsValidShiro(chosen) || !IsValidDaimyou(dominant))
            return;
        CBushouHandle dominantHead = dominant->GetGeneral();

        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle c = castles.GetNext(pos);
            if (c.IsEqual(chosen) || c->IsEmpty())
                continue;
            const int independent = c->HasIndependentLord();
            CDaimyouHandle owner = c->GetOwner();
            if (!independent) {
                // Counted anew for each castle, so a main castle lost earlier in this pass already
                // protects the last one. Castles with an independent lord skip this test and the
                // alliance test.
                if (c->IsMainCastle() && HasOneMainCastle(owner))
                    continue;
                if (c->IsOwnedByAllyOf(dominant))
                    continue;
            }
            CBushouHandle lord = c->GetLord();
            if (!IsValidBushou(lord) || lord->IsDaimyou())
                continue;
            // The roll stands before the kinship test, so it is drawn for every lord who is not
            // independent, kin or not. Swapping the two would shift all later rolls. Kin stay in
            // 80 cases of 100 and otherwise face the normal chance.
            if (!independent && PercentChance(80) && lord->IsLordsKin())
                continue;
            const int chance = lord->GetDefectionChance(dominantHead);
            if (PercentChance(chance)) {
                const CMapPoint at = c->GetPosition();
                GetUiSink().CenterMapOn(at.x, at.y);
                const int ownerValid = IsValidDaimyou(owner);
                CBushouHandle ownerHead = owner->GetGeneral();
                // The lord speaks in person only when the player gains or loses the castle; the
                // plain report that follows is shown whoever is involved. Both come before
                // ChangeOwner, while the castle still has its old owner.
                if (dominant->IsPlayer() || (ownerValid && owner->IsPlayer())) {
                    if (independent)
                        ShowBushouMessage(lord, GetMessageText(4150, 3, lord, dominantHead, c), kDisplayPlain);
                    else if (ownerValid)
                        ShowBushouMessage(lord, GetMessageText(4084, 4, lord, dominantHead, ownerHead, c),
                                          kDisplayPlain);
                }
                if (independent)
                    ShowMessage(GetMessageText(4151, 3, lord, dominantHead, c), kDisplayPlain);
                else if (ownerValid)
                    ShowMessage(GetMessageText(4085, 4, lord, dominantHead, ownerHead, c), kDisplayPlain);
                c->ChangeOwner(dominantHead, dominant, CShiroOwnerChange::NoNotice, CShiroHandle());
            } else if (chance > 0 && PercentChance(3)) {
                SetMessageVariant(8068, chance);
                ShowBushouMessage(lord, GetMessageText(8068, 2, lord, dominantHead), kDisplayPlain);
            }
        }
    }
}
