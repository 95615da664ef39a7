/*
 * Resolves three close-quarters attacks between units: a plain strike, a joint assault with
 * neighbouring units, and a charge fought over several bouts. Execute drives them: the loss is
 * worked out and applied, the animation plays, then either a defeat is settled or a defender who
 * is not confused strikes back. The joint assault and the charge borrow the strengths of the
 * normal attack through a local CWarAttackTsuujou. Damage kept in members feeds the later
 * confusion rolls, so the damage step has to come first. Defeat's false result, meaning that a
 * commander fell, is passed back to the caller.
 */
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGundan.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdlib>

namespace {
const uint32_t kMarkedStrikeMessage = 6172;
const uint32_t kNormalWinMessage = 6027;
const uint32_t kJointWinMessage = 6030;
const uint32_t kChargeWinMessage = 6038;
const uint32_t kDuelKillAtMessage = 6181;
const uint32_t kDuelKillMessage = 6182;
// Generals who open a charge of mounted guns with a volley, and who charge longer.
const int kVolleyGenerals[2] = {10, 66};
const int kLongChargeGenerals[2] = {26, 19};

int Troops(const CWarButai* unit) { return unit ? unit->GetTroops() : 0; }

// Gives -1 when there is no valid general, so a unit without one can never match the id lists
// above.
int GeneralId(const CWarButai* unit)
{
    const CBushouHandle g = unit ? unit->GetBushou() : CBushouHandle();
    return IsValidBushou(g) ? static_cast<int>(g->GetId()) : -1;
}

int HeightAt(CPoint p)
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetHeightChecked(p.x, p.y) : 0;
}

// The facing points to the side of the target.
bool FacesToward(const CWarButai* unit, CPoint target)
{
    const CPoint c = unit->GetCell();
    switch (unit->GetFacing()) {
    case 0: return target.y < c.y;
    case 1: return target.x > c.x;
    case 2: return target.y > c.y;
    default: return target.x < c.x;
    }
}

// Ends the action of the joiners. The attacker is skipped, and so are units that lost all their
// troops in the counterattack, which Defeat has already dealt with.
void FinishOthers(const CWarButaiPtrList& strikers, const CWarButai* attacker)
{
    for (POSITION pos = strikers.GetHeadPosition(); pos;) {
        CWarButai* unit = strikers.GetNext(pos);
        if (unit != attacker && unit->GetTroops() > 0)
            unit->FinishAction();
    }
}

CWarViewManager* ViewManager()
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetViewManager() : nullptr;
}
} // namespace

int GetKindAttackValue(const CWarButai* unit)
{
    const CWarButaiKind* kind = unit ? unit->GetButaiKind() : nullptr;
    return kind ? kind->GetAttack() : 0;
}

int GetKindDefenseValue(const CWarButai* unit)
{
    const CWarButaiKind* kind = unit ? unit->GetButaiKind() : nullptr;
    return kind ? kind->GetDefense() : 0;
}

// Normal attack.

int CWarAttackTsuujou::GetUnitAttack(const CWarButai* unit) const
{
    return GetAttackStrength(unit, unit->GetBattle(), GetAptitudeFactor(unit->GetKindAptitude()),
                             GetKindAttackValue(unit));
}

int CWarAttackTsuujou::GetUnitDefense(const CWarButai* unit) const
{
    return GetDefenseStrength(unit, unit->GetCommand(), GetAptitudeFactor(unit->GetKindAptitude()),
                              GetKindDefenseValue(unit));
}

bool CWarAttackTsuujou::CanAttack(int tx, int ty, int ax, int ay) const
{
    return std::abs(tx - ax) <= 1 && std::abs(ty - ay) <= 1 && CanStep(tx, ty, ax, ay)
           && !IsWallBetween(CPoint(ax, ay), CPoint(tx, ty));
}

bool CWarAttackTsuujou::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    const int at = Troops(attacker);
    const int dt = Troops(defender);
    // Strength sets the share of the base damage, and the troop ratio is added on top. With 1000
    // men against 900, the base damage is 100 + 60 = 160 and the ratio term 11; strengths of 120
    // and 80 give 160 * 3600 / 5200 = 110, so the loss starts at 121.
    int v = GetShareLoss(GetUnitAttack(attacker), GetUnitDefense(defender), GetBaseDamage(at, dt),
                         at * 10 / std::max(dt, 1));
    // The modifiers work in whole numbers, each on the result of the one before, so changing their
    // order can change the loss. The 121 above drops to 103 for a steady attacker and rises to 164
    // when it strikes from behind.
    ApplyStatusMalus(v, attacker);
    ApplyFacingBonus(v, attacker, defender);
    ApplyStatusBonus(v, defender);
    ApplyTerrain(v, defender);
    ApplyMarkedBonus(v, attacker, defender);
    // Whatever the modifiers add, a unit cannot inflict more than twice its own troops. The capped
    // value is kept because Execute bases the confusion roll on it.
    m_damage = std::min(v, 2 * at);
    return ApplyDamage(defender, m_damage);
}

bool CWarAttackTsuujou::CalcCounterDamage(CWarButai* counter, CWarButai* target)
{
    const int ct = Troops(counter);
    const int tt = Troops(target);
    int v = GetShareLoss(GetUnitAttack(counter), GetUnitDefense(target), GetBaseDamage(ct, tt),
                         ct * 10 / std::max(tt, 1));
    ApplyFacingMalus(v, counter, target);
    ApplyStatusMalus(v, target);
    ApplyTerrain(v, target);
    m_counterDamage = std::min(v, 2 * ct);
    return ApplyDamage(target, m_counterDamage);
}

bool CWarAttackTsuujou::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    MarkAttacker(attacker);
    CWarAttackAnimation strike;
    strike.striker = attacker;
    strike.struck = defender;
    strike.marked = IsMarked(attacker);
    if (!CalcDamage(attacker, defender)) {
        SayAt(attacker, strike.marked ? kMarkedStrikeMessage : kNormalWinMessage, attacker, defender);
        WaitAnimation(strike);
        return Defeat(defender, attacker);
    }
    if (strike.marked)
        SayAt(attacker, kMarkedStrikeMessage, attacker, defender);
    WaitAnimation(strike);
    RefreshLabel(defender);
    if (!defender->IsConfused())
        TryConfuse(defender, m_damage);
    // A confused defender, whether it was so before or became so just now, does not strike back.
    if (defender->IsConfused())
        return true;
    ClearMark();
    CWarAttackAnimation back;
    back.striker = defender;
    back.struck = attacker;
    back.direction = (attacker->GetFacing() + 2) % 4;
    const bool stands = CalcCounterDamage(defender, attacker);
    WaitAnimation(back);
    if (!stands)
        return Defeat(attacker, defender);
    RefreshLabel(attacker);
    if (!attacker->IsConfused())
        TryConfuse(attacker, m_counterDamage);
    return true;
}

// Joint assault.

int CWarAttackIssei::GetCellSide(CPoint cell, CPoint target)
{
    // The two diagonals through the target cut its surroundings into four sectors, and the result
    // is the facing that looks from the cell back at the target. For a target at (5,5), the cell
    // (6,5) gives 1 >= 0 and 10 < 11, hence 3, which points toward smaller x.
    const bool s = cell.x - cell.y >= target.x - target.y;
    if (target.x + target.y < cell.x + cell.y)
        return s ? 3 : 0;
    return s ? 2 : 1;
}

// Gathers units of the active army on the eight cells around the target, leaving out the
// attacker's own cell. Callers that want the attacker in the list add it first, which puts it at
// the head. Bow and gunner units do not join, nor do units that have acted or are confused.
int CWarAttackIssei::Collect(CWarButaiPtrList& list, CPoint target, CPoint attacker, bool turn)
{
    const CWarManager* manager = CurrentWarManager();
    const CWarGundan* army = manager ? manager->GetActiveGundan() : nullptr;
    if (!army)
        return 0;
    int found = 0;
    CWarAttackTsuujou normal;
    for (int y = target.y - 1; y <= target.y + 1; ++y) {
        for (int x = target.x - 1; x <= target.x + 1; ++x) {
            const CPoint c(x, y);
            if (c == target || c == attacker)
                continue;
            CWarButai* unit = army->GetButaiAt(c);
            if (!unit || unit->HasActed() || unit->IsConfused())
                continue;
            const int kind = unit->GetKind();
            if (kind == kKindBow || kind == kKindGunner || !CanStep(target.x, target.y, x, y))
                continue;
            // Turning changes the unit, so HasJoiners passes false and merely asks, while
            // CollectJoiners turns the unit before its reach is tested.
            if (turn && !FacesToward(unit, target))
                unit->TurnTo(GetCellSide(c, target), ViewManager());
            if (!CanHitFrom(normal, target, c))
                continue;
            list.AddTail(unit);
            ++found;
        }
    }
    return found;
}

bool CWarAttackIssei::HasJoiners(CPoint target, CPoint attacker)
{
    CWarButaiPtrList list;
    return Collect(list, target, attacker, false) > 0;
}

int CWarAttackIssei::CollectJoiners(CWarButaiPtrList& list, CPoint target, CPoint attacker)
{
    return Collect(list, target, attacker, true);
}

bool CWarAttackIssei::CanAttack(int tx, int ty, int ax, int ay) const
{
    CWarAttackTsuujou normal;
    return normal.CanAttack(tx, ty, ax, ay) && HasJoiners(CPoint(tx, ty), CPoint(ax, ay));
}

int CWarAttackIssei::GetBaseDamage(int strikingTroops, int struckTroops) const
{
    // The same sum as for a single strike but with a higher limit, as the troops of several units
    // go in together: 6000 against 3000 gives 600 + 200 = 800, where the common limit would cut it
    // to 166.
    return ClampInt(strikingTroops / 10 + struckTroops / 15, 1, 866);
}

bool CWarAttackIssei::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    CWarButaiPtrList strikers;
    strikers.AddTail(attacker);
    // The list is built anew here, in the counterattack and in Execute, so no joiner may finish
    // its action in between, or the three would work with different strikers.
    CollectJoiners(strikers, defender->GetCell(), attacker->GetCell());
    CWarAttackTsuujou normal;
    int sa = 0;
    int s = 0;
    for (POSITION pos = strikers.GetHeadPosition(); pos;) {
        const CWarButai* unit = strikers.GetNext(pos);
        sa += normal.GetUnitAttack(unit);
        s += unit->GetTroops();
    }
    const int dt = Troops(defender);
    int v = GetShareLoss(sa, normal.GetUnitDefense(defender), GetBaseDamage(s, dt), s * 30 / std::max(dt, 1));
    ApplyStatusMalus(v, attacker);
    ApplyFacingBonus(v, attacker, defender);
    ApplyStatusBonus(v, defender);
    ApplyTerrain(v, defender);
    m_damage = std::min(v, 2 * s);
    return ApplyDamage(defender, m_damage);
}

bool CWarAttackIssei::CalcCounterDamage(CWarButai* defender, CWarButai* attacker, bool& commanderFell)
{
    CWarButaiPtrList strikers;
    strikers.AddTail(attacker);
    CollectJoiners(strikers, defender->GetCell(), attacker->GetCell());
    CWarAttackTsuujou normal;
    int sd = 0;
    int s = 0;
    for (POSITION pos = strikers.GetHeadPosition(); pos;) {
        const CWarButai* unit = strikers.GetNext(pos);
        sd += normal.GetUnitDefense(unit);
        s += unit->GetTroops();
    }
    const int dt = Troops(defender);
    int v = GetShareLoss(normal.GetUnitAttack(defender), sd, GetBaseDamage(dt, s), dt * 10 / std::max(s, 1));
    ApplyStatusMalus(v, defender);
    ApplyTerrain(v, attacker);
    // The loss is shared out evenly: 300 over three strikers is 100 each, capped at twice the
    // defender's troops. The attacker was added above, so the count is at least 1.
    const int each = std::min(v / static_cast<int>(strikers.GetCount()), 2 * dt);
    for (POSITION pos = strikers.GetHeadPosition(); pos;)
        ApplyDamage(strikers.GetNext(pos), each);
    bool all = true;
    for (POSITION pos = strikers.GetHeadPosition(); pos;) {
        CWarButai* unit = strikers.GetNext(pos);
        if (unit->GetTroops() > 0)
            continue;
        all = false;
        // Several strikers may fall in one counterattack, so the fall of a commander is kept in a
        // flag of its own; Execute goes by that flag and not by the return value.
        if (!Defeat(unit, defender))
            commanderFell = true;
    }
    return all;
}

bool CWarAttackIssei::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    CWarButaiPtrList strikers;
    strikers.AddTail(attacker);
    CollectJoiners(strikers, defender->GetCell(), attacker->GetCell());
    CWarAttackAnimation joint;
    joint.striker = attacker;
    joint.struck = defender;
    joint.strikers = &strikers;
    if (!CalcDamage(attacker, defender)) {
        SayAt(attacker, kJointWinMessage, attacker, defender);
        WaitAnimation(joint);
        const bool goesOn = Defeat(defender, attacker);
        FinishOthers(strikers, attacker);
        return goesOn;
    }
    WaitAnimation(joint);
    RefreshLabel(defender);
    const int n = static_cast<int>(strikers.GetCount());
    // The number of strikers multiplies the chance to confuse: 200 damage by three units against
    // morale 100 gives 200 * 5 * 3 / 150 = 20 percent, where a single unit would have 6.
    const int c = std::min(m_damage * 5 * n / (defender->GetMorale() + 50), 100);
    if (PercentChance(c))
        ConfuseTarget(defender);
    if (defender->IsConfused()) {
        FinishOthers(strikers, attacker);
        return true;
    }
    bool commanderFell = false;
    CalcCounterDamage(defender, attacker, commanderFell);
    if (commanderFell)
        return false;
    // Joiners are finished last because CalcCounterDamage gathers them again, and Collect passes
    // over units that have acted.
    FinishOthers(strikers, attacker);
    return true;
}

// Charge.

bool CWarAttackTotsugeki::CanAttack(int tx, int ty, int ax, int ay) const
{
    const CPoint t(tx, ty);
    const CPoint a(ax, ay);
    const int dx = std::abs(tx - ax);
    const int dy = std::abs(ty - ay);
    if (dx + dy > 2 || IsWallBetween(a, t))
        return false;
    const CWarManager* manager = CurrentWarManager();
    const CWarButai* there = manager ? manager->GetButaiAt(t) : nullptr;
    if (there && there->GetKind() == kKindLongSpear)
        return false;
    const CWarMap* map = CWarMap::Get();
    if (map && map->IsFenceAt(t))
        return false;
    CPoint from = a;
    if (dx == 2 || dy == 2) {
        const CPoint m((tx + ax) / 2, (ty + ay) / 2);
        if (manager && manager->IsAnyButaiAt(m))
            return false;
        const int terrain = map ? map->GetTerrain(m.x, m.y) : 0;
        if (terrain == 6 || terrain == 9 || terrain == 15 || terrain == 16 || terrain == 18)
            return false;
        // In a charge over two cells, the cell between must be level with the start or one lower,
        // and the final step is then measured from it. From height 3 the middle may be 3 or 2, and
        // from a middle of 2 the target may be 1 to 3.
        const int hm = HeightAt(m);
        const int ha = HeightAt(a);
        if (hm > ha || hm < ha - 1)
            return false;
        from = m;
    }
    return std::abs(HeightAt(t) - HeightAt(from)) < 2;
}

int CWarAttackTotsugeki::GetChargeBouts(const CWarButai* attacker)
{
    // Morale 100 and aptitude 4 give b = 1 + 2 + 1 = 4, so dry weather brings 1 to 5 bouts and wet
    // weather 1 to 3. The limits of 6 and 3 apply before the extra 3 bouts, so the listed generals
    // can go up to 9, or 6 in the wet.
    const int b = attacker->GetMorale() / 80 + attacker->GetAptitude(1) / 2 + 1;
    int n = IsCurrentWarWet() ? std::min(RandomBelow(b + 1) / 2 + 1, 3) : std::min(RandomBelow(b + 1) + 1, 6);
    const int id = GeneralId(attacker);
    if (id == kLongChargeGenerals[0] || id == kLongChargeGenerals[1])
        n += 3;
    return n;
}

void CWarAttackTotsugeki::ApplyChargeSpread(int& v, const CWarButai* attacker, const CWarButai* defender)
{
    // Mixes a fixed part with a random one, so the loss varies from bout to bout. From 90 the
    // result lies between 61 and 91; if only the defender has Totsuki, the fixed part shrinks and
    // the range becomes 31 to 91.
    const int r = RandomBelow(v + 1);
    if (defender->HasTotsuki() && !attacker->HasTotsuki())
        v = MulDivInt(v, 1, 3) + MulDivInt(r, 2, 3) + 1;
    else
        v = MulDivInt(v, 2, 3) + MulDivInt(r, 1, 3) + 1;
}

bool CWarAttackTotsugeki::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    CWarAttackTsuujou normal;
    const int at = Troops(attacker);
    const int dt = Troops(defender);
    const int sa = GetAttackStrength(attacker, attacker->GetBattle(), GetAptitudeFactor(attacker->GetAptitude(1)),
                                     GetKindAttackValue(attacker));
    int v = GetShareLoss(sa, normal.GetUnitDefense(defender), GetBaseDamage(at, dt), at * 20 / std::max(dt, 1));
    ApplyStatusMalus(v, attacker);
    ApplyFacingBonus(v, attacker, defender);
    ApplyStatusBonus(v, defender);
    ApplyTerrain(v, defender);
    ApplyChargeSpread(v, attacker, defender);
    v = std::min(v, 2 * at);
    // Adds up over the whole charge, because Execute rolls for confusion once at the end with the
    // total.
    m_dealt += v;
    return ApplyDamage(defender, v);
}

bool CWarAttackTotsugeki::CalcCounterDamage(CWarButai* defender, CWarButai* attacker)
{
    CWarAttackTsuujou normal;
    const int dt = Troops(defender);
    const int at = Troops(attacker);
    int v = GetShareLoss(normal.GetUnitAttack(defender), normal.GetUnitDefense(attacker), GetBaseDamage(dt, at),
                         dt * 10 / std::max(at, 1));
    ApplyFacingMalus(v, defender, attacker);
    ApplyStatusMalus(v, attacker);
    ApplyTerrain(v, attacker);
    v = std::min(v, 2 * dt);
    m_taken += v;
    return ApplyDamage(attacker, v);
}

bool CWarAttackTotsugeki::TryDuelKill(const CWarButai* loser, const CWarButai* winner)
{
    // A winner with battle 95 over a loser with 62 has 9 - 6 + 5 = 8 percent. The limits keep the
    // chance between 1 and 16, so a duel kill is neither ruled out nor likely.
    return PercentChance(ClampInt(winner->GetBattle() / 10 - loser->GetBattle() / 10 + 5, 1, 16));
}

void CWarAttackTotsugeki::KillInDuel(CWarButai* loser, CWarButai* winner)
{
    SayAt(loser, kDuelKillAtMessage, loser, winner);
    Say(kDuelKillMessage, loser, winner);
    CWarGundan* army = loser->GetOwnGundan();
    if (army)
        army->ReduceMorale(10, 0);
    ApplyDamage(loser, loser->GetTroops());
    if (army)
        army->DefeatButai(loser);
    AwardMerit(winner, GetCaptureMerit(loser));
}

bool CWarAttackTotsugeki::Conclude(CWarButai* fallen, CWarButai* winner)
{
    // Read before the duel or Defeat changes the unit. A duel kill takes the place of Defeat, so
    // Rout and its chance of escape are not reached, and the army loses a flat 10 morale.
    const bool commander = fallen->IsShushou();
    if (TryDuelKill(fallen, winner)) {
        RewardKill(winner, fallen);
        KillInDuel(fallen, winner);
        return !commander;
    }
    return Defeat(fallen, winner);
}

bool CWarAttackTotsugeki::Execute(CWarButai* attacker, CWarButai* defender)
{
    // Nothing to charge: the attack simply did not happen.
    if (!attacker || !defender)
        return true;
    const CWarManager* manager = CurrentWarManager();
    const int id = GeneralId(attacker);
    if ((id == kVolleyGenerals[0] || id == kVolleyGenerals[1]) && attacker->GetKind() == kKindMountedGun
        && !IsCurrentWarWet()) {
        CWarAttackTeppou gun;
        const bool goesOn = gun.Execute(attacker, defender);
        // The exchange of the volley may already have decided the fight, by wiping out either side
        // or taking the defender off the field, and the charge must not go on with a unit that is
        // gone.
        const bool defenderGone = defender->GetTroops() == 0 || (manager && !manager->IsOnField(defender));
        if (attacker->GetTroops() == 0 || defenderGone)
            return goesOn;
    }
    m_dealt = 0;
    m_taken = 0;
    CWarAttackAnimation charge;
    charge.striker = attacker;
    charge.struck = defender;
    const int bouts = GetChargeBouts(attacker);
    for (int i = 0; i < bouts; ++i) {
        if (!CalcDamage(attacker, defender)) {
            SayAt(attacker, kChargeWinMessage, attacker, defender);
            WaitAnimation(charge);
            RefreshLabel(attacker);
            RefreshLabel(defender);
            return Conclude(defender, attacker);
        }
        // The order of the tests matters: a confused defender skips CalcCounterDamage altogether,
        // and otherwise a true result means that the attacker still stands and the next bout
        // follows.
        if (defender->IsConfused() || CalcCounterDamage(defender, attacker))
            continue;
        WaitAnimation(charge);
        RefreshLabel(attacker);
        RefreshLabel(defender);
        return Conclude(attacker, defender);
    }
    WaitAnimation(charge);
    RefreshLabel(attacker);
    RefreshLabel(defender);
    if (!defender->IsConfused())
        TryConfuse(defender, m_dealt);
    if (!attacker->IsConfused())
        TryConfuse(attacker, m_taken);
    return true;
}
