/*
 * Fights a whole battle by calculation, without moving units over the map. Step drives a small
 * state machine: the first call places both armies, each later call plays one day until a winner
 * or the last day is reached, and the closing calls award experience and hand a result record to
 * the result process. A day runs through supplies, recovery, fighting and gate damage in that
 * order. The winner is set on the shared manager, whose CheckEnd decides whether the days go on.
 */
#include "battle/flow/WarQuickProcess.h"

#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarFlowSupport.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "world/Validity.h"

#include <algorithm>
#include <vector>

namespace {
const int kBattleDisplay = 58;
const int kFieldMask = 1 << CWarGundan::FieldList;
// These are bit masks for GetStrength, one bit per list number; CountList takes the plain list
// number instead.
const int kFieldAndReserveMask = kFieldMask | (1 << CWarGundan::ReserveList);

// Losses and escapes move units out of the field list: walk a copy.
std::vector<CWarButai*> FieldUnits(CWarGundan* army)
{
    std::vector<CWarButai*> units;
    for (POSITION pos = army->GetFieldList().GetHeadPosition(); pos;)
        units.push_back(army->GetFieldList().GetNext(pos));
    return units;
}

// The command value of the army's commander-in-chief unit; none without one.
bool CommanderCommand(const CWarGundan* army, int& command)
{
    const CWarButai* commander = army ? army->FindShushou() : nullptr;
    if (!commander)
        return false;
    command = commander->GetEffectiveCommand();
    return true;
}

int KindValue(const CWarButai* unit, bool defence)
{
    const CWarButaiKind* kind = unit->GetButaiKind();
    return kind ? (defence ? kind->GetDefense() : kind->GetAttack()) * 3 : 0;
}

// With ability 80, aptitude factor 10 and morale 70 the first term is 80*10*120/1000 = 96, and a
// kind value of 8 adds 24, for 120. The 50 added to morale lets a unit at morale 0 still count.
// Troop numbers play no part here; FightDay brings them in.
int ButaiValue(const CWarButai* unit, int ability, bool defence)
{
    const int factor = GetAptitudeFactor(unit->GetKindAptitude());
    return ability * factor * (unit->GetMorale() + 50) / 1000 + KindValue(unit, defence);
}

// Adds up the field units that are not confused and then applies the army's bonuses. The result is
// at least 1, also for a null army.
int SideValue(CWarManager& manager, CWarGundan* army, CWarGundan* opponent, bool defence)
{
    if (!army)
        return 1;
    int sum = 0;
    for (POSITION pos = army->GetFieldList().GetHeadPosition(); pos;) {
        const CWarButai* unit = army->GetFieldList().GetNext(pos);
        if (!unit->IsConfused())
            sum += defence ? CWarQuickProcess::GetButaiDefense(unit) : CWarQuickProcess::GetButaiAttack(unit);
    }
    const CWarMap* map = CWarMap::Get();
    int command = 0;
    // A command of 85 is neutral: a sum of 1000 stays 1000, while command 102 raises it to 1200.
    // This applies only to an army without a castle on a map of size code 2.
    if (!army->HasCastle() && map && map->GetSizeCode() == 2 && CommanderCommand(army, command))
        sum = sum * command / 85;
    // A computer army facing a player gets half as much again, or double against an advanced
    // player: 300 becomes 450 or 600.
    if (opponent && army->IsComputer() && opponent->IsPlayer())
        sum = manager.IsAdvancedPlayerGundan(opponent) ? sum * 2 : MulDivInt(sum, 3, 2);
    if (defence) {
        const CShiroHandle castle = army->GetCastleHandle();
        // Only the defence sum is quadrupled, after the other bonuses have been applied.
        if (IsValidShiro(castle) && castle->GetMaxWatchtowers() == 7)
            sum *= 4;
    }
    return std::max(sum, 1);
}

int CountIntactGates()
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return 0;
    int n = 0;
    const CWarGateList& gates = map->GetGateList();
    for (int i = 0; i < gates.GetCount(); ++i)
        n += gates.GetAt(i)->IsIntact() ? 1 : 0;
    return n;
}
} // namespace

CWarQuickProcess::CWarQuickProcess(CProcess* parent) : CGameProcess(parent) {}

bool CWarQuickProcess::CanStart()
{
    m_state = Constructed;
    m_day = 0;
    CWarManager* manager = CWarManager::Get();
    // A world already set on the manager is kept.
    if (!manager->GetWorld())
        manager->SetWorld(GetWorld());
    // The quick battle leaves the music as it is.
    manager->SetQuickBattle();
    manager->SetMusicToRestore(-1);
    return true;
}

// Handed, the state after End, falls to the default branch, so the result is handed over only
// once.
void CWarQuickProcess::Step()
{
    CWarManager* manager = CWarManager::Get();
    switch (m_state) {
    case Constructed:
        PlaceArmies(*manager);
        m_state = Fighting;
        break;
    case Decided:
    case 1: m_state = Ending; break;
    case Ending: End(*manager); break;
    case Fighting:
        if (!StepDay(*manager))
            m_state = Decided;
        break;
    default: break;
    }
}

// Goes through two armies with two placement phases each. Units are placed until PlaceButaiAt
// returns false, with (-1,-1) passed because no cell is chosen here. NextPhase is called even for
// a missing army, so the manager advances four times in any case.
void CWarQuickProcess::PlaceArmies(CWarManager& manager)
{
    manager.SetActiveGundan(manager.GetFirstGundan());
    manager.BuildActingList(0, 0);
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = manager.GetGundan(i);
        for (int kind = 0; kind < 2; ++kind) {
            if (army && army->BeginPlacement())
                while (army->PlaceButaiAt(CPoint(-1, -1))) {
                }
            manager.NextPhase();
        }
    }
}

bool CWarQuickProcess::StepDay(CWarManager& manager)
{
    // The day is raised before the test, so days 1 to LastDay are fought and the Step after them
    // ends the battle on time.
    if (++m_day > CWarManager::LastDay) {
        manager.SetTimeOver();
        return false;
    }
    DailySupplies(manager);
    // Hunger can already decide the battle, and then no fighting takes place that day.
    if (manager.CheckEnd())
        return false;
    DailyRecovery(manager);
    FightDay(manager);
    DamageGate();
    return !manager.CheckEnd();
}

void CWarQuickProcess::DailySupplies(CWarManager& manager)
{
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = manager.GetGundan(i);
        if (!army || !IsValidGundanUnit(army->GetUnitHandle()) || IsWarCommanderInUnit(army->GetUnitHandle()))
            continue;
        // 4500 soldiers use up 5 a day, and fewer than 900 still use 1.
        army->ReduceSupplies(std::max(army->GetStrength(kFieldAndReserveMask) / 900, 1));
        if (army->GetSupplies() >= 1)
            continue;
        // An army out of supplies loses 10 to 29 morale a day. The first one to reach 0 loses, and
        // the return keeps the other army from changing the winner.
        if (army->ReduceMorale(RandomBelow(20) + 10, 0) == 0) {
            manager.SetWinner(manager.GetOtherGundan(army));
            return;
        }
    }
}

void CWarQuickProcess::DailyRecovery(CWarManager& manager)
{
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = manager.GetGundan(i);
        if (!army)
            continue;
        int command = 1;
        // Without a commander command stays 1, which adds nothing to the chance below.
        CommanderCommand(army, command);
        const int c = ClampInt(command, 1, 110);
        for (CWarButai* unit : FieldUnits(army)) {
            const int in = ClampInt(unit->GetEffectiveIntelligence(), 1, 110);
            const int t = ClampInt(unit->GetAptitudeKind(), 0, 5);
            const int m = ClampInt(unit->GetMorale(), 0, 120);
            // Morale 100, intelligence 72, aptitude 3 and command 80 give 25 + 72/5*2 + 10 = 63
            // percent. Aptitude is clamped to 5 at most, so the divisor is never below 3.
            const int chance = ClampInt(m / 4 + in / (8 - t) * 2 + c / 8, 0, 99);
            if (PercentChance(chance))
                unit->ClearStatus();
        }
    }
}

// Attack rests on the general's battle value, while defence below rests on command.
int CWarQuickProcess::GetButaiAttack(const CWarButai* unit)
{
    return ButaiValue(unit, unit->GetEffectiveBattle(), false);
}

int CWarQuickProcess::GetButaiDefense(const CWarButai* unit)
{
    return ButaiValue(unit, unit->GetEffectiveCommand(), true);
}

int CWarQuickProcess::GetSideAttack(CWarManager& manager, CWarGundan* army, CWarGundan* opponent)
{
    return SideValue(manager, army, opponent, false);
}

int CWarQuickProcess::GetSideDefense(CWarManager& manager, CWarGundan* army, CWarGundan* opponent)
{
    return SideValue(manager, army, opponent, true);
}

void CWarQuickProcess::FightDay(CWarManager& manager)
{
    CWarGundan* a0 = manager.GetFirstGundan();
    CWarGundan* a1 = manager.GetSecondGundan();
    if (!a0 || !a1)
        return;
    const int s0Raw = std::max(GetSideAttack(manager, a0, a1) + GetSideDefense(manager, a0, a1), 1);
    const int s1Raw = std::max(GetSideAttack(manager, a1, a0) + GetSideDefense(manager, a1, a0), 1);
    // Each side's share of the total in percent: 300 against 100 gives 75 and 25. The 64-bit
    // product keeps large sums from overflowing. Squaring the shares widens the gap to 5625
    // against 625, and the lower limit of 1 keeps a hopeless side in the formula.
    const int s0 = static_cast<int>(int64_t(s0Raw) * 100 / (int64_t(s0Raw) + s1Raw));
    const int s1 = 100 - s0;
    const int q0 = ClampInt(s0 * s0, 1, 9801);
    const int q1 = ClampInt(s1 * s1, 1, 9801);
    const int t0 = a0->GetStrength(kFieldMask);
    // Army 1 counts its reserves as well, while army 0 counts its field units only.
    const int t1 = a1->GetStrength(kFieldAndReserveMask);
    // Both totals are divisors in the loss formulas, so an empty side has to end the battle here.
    if (t0 == 0) {
        manager.SetWinner(a1);
        return;
    }
    if (t1 == 0) {
        manager.SetWinner(a0);
        return;
    }
    // The side with the larger share loses less. With 4000 against 2000 soldiers and the squares
    // 5625 and 625, army 0 loses 53 + 5 + 1 = 59 and army 1 loses 419 + 20 + 1 = 440.
    int l0 = MulDivInt(t0 / 10 + t1 / 15, q1, q0 + q1) + MulDivInt(t1, 10, t0) + 1;
    int l1 = MulDivInt(t1 / 10 + t0 / 15, q0, q0 + q1) + MulDivInt(t0, 10, t1) + 1;
    l0 = std::min(l0, 2 * t1);
    l1 = std::min(l1, 2 * t0);
    bool protect0 = false;
    bool protect1 = false;
    // Army 1 is tested first, and army 0 loses morale only if army 1 holds, so the two cannot both
    // break on one day. The winner's commander is then protected from the day's losses.
    if (a1->ReduceMorale(RandomBelow(5), 0) == 0) {
        manager.SetWinner(a0);
        protect0 = true;
    } else if (a0->ReduceMorale(RandomBelow(5), 0) == 0) {
        manager.SetWinner(a1);
        protect1 = true;
    }
    l0 = std::min(l0, t0);
    l1 = std::min(l1, t1);
    const int n0 = a0->CountList(CWarGundan::FieldList);
    const int per0 = n0 > 0 ? l0 / n0 : 0;
    const int gates = a1->HasCastle() && IsValidShiro(a1->GetCastleHandle()) ? CountIntactGates() : 0;
    // An army 1 holding only reserves has no field unit to share the loss:
    // without gates to spread it over, nothing on the field takes it.
    const int divisor = a1->CountList(CWarGundan::FieldList) + gates / (a0->IsPlayer() ? 1 : 2);
    // Gates take a share of army 1's loss, in full against a player and by half otherwise. A loss
    // of 440 with 6 field units and 4 gates is 44 each against a player and 55 against the
    // computer.
    const int per1 = divisor > 0 ? std::min(l1 / divisor, t1) : 0;
    // Army 1 takes its losses first. If its commander falls, army 0's is protected, so that both
    // commanders cannot fall on the same day.
    if (ApplyLosses(manager, a1, per1, protect1) == 0)
        protect0 = true;
    ApplyLosses(manager, a0, per0, protect0);
}

// Deals the same loss to each field unit and returns 0 if the army's commander was routed,
// otherwise 1.
int CWarQuickProcess::ApplyLosses(CWarManager& manager, CWarGundan* army, int loss, bool protect)
{
    CWarGundan* enemy = manager.GetOtherGundan(army);
    CWarButai* enemyCommander = enemy ? enemy->GetFirstShushou() : nullptr;
    const bool bothComputer = army->IsComputer() && enemy && enemy->IsComputer();
    int result = 1;
    for (CWarButai* unit : FieldUnits(army)) {
        // A protected commander passes 1 instead of 0 and skips the rout branch, so he cannot be
        // driven off here.
        if (protect && unit->IsShushou()) {
            unit->LoseTroopsTo(loss, 1);
        } else {
            const int before = unit->GetTroops();
            unit->LoseTroopsTo(loss, 0);
            const int lost = before - unit->GetTroops();
            // At morale 60 a steady unit has 50 to 60 percent of its losses counted as wounded, a
            // confused one 30 to 50 percent.
            const int morale = army->GetMorale();
            const int share = unit->IsConfused() ? RandomBelow(morale / 3 + 1) + 30 : RandomBelow(morale / 6 + 1) + 50;
            // The share is of the soldiers really lost, not of the loss dealt.
            unit->AddWounded(lost * share / 100);
            if (unit->GetTroops() <= 0) {
                const bool escaped = unit->Rout(enemyCommander, 1);
                // The destruction message is left out when the unit escaped or when both armies
                // belong to the computer.
                if (!escaped && !bothComputer) {
                    const char* text = GetMessageText(DestroyedMessage, 1, unit->GetBushou());
                    ShowMessage(text ? text : "", kBattleDisplay);
                }
                if (unit->IsShushou()) {
                    manager.SetWinner(enemy);
                    result = 0;
                }
                // A unit that has been routed gets no confusion roll.
                continue;
            }
        }
        // A loss of 44 at morale 60 gives 660/110 = 6 percent. The added 50 keeps the divisor
        // above zero when morale is 0.
        const int chance = std::min(loss * 15 / (army->GetMorale() + 50), 100);
        if (PercentChance(chance))
            unit->Confuse();
    }
    return result;
}

// On castle maps the first gate still intact takes the day's damage, so the gates fall one after
// another in list order.
void CWarQuickProcess::DamageGate()
{
    CWarMap* map = CWarMap::Get();
    if (!map || !IsValidShiro(map->GetCastleHandle()))
        return;
    CWarGateList& gates = map->GetGateList();
    for (int i = 0; i < gates.GetCount(); ++i)
        if (gates.GetAt(i)->IsIntact()) {
            gates.GetAt(i)->Damage(80, 1);
            return;
        }
}

void CWarQuickProcess::End(CWarManager& manager)
{
    AwardWarExperience(manager, 1);
    CWarResultRecord record;
    FillWarResultRecord(manager, 1, record);
    // Set before the handover, so a further Step does nothing.
    m_state = Handed;
    CWarResultProcess::StartFromBattle(this, record);
}
