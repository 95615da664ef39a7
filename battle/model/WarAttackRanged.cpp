/*
 * Carries out the bow, gun and cannon attacks, from the reach test to the fall of the struck unit.
 * Bow and gun share one loss formula that weighs the strengths of both units; the cannon strikes
 * with a fixed strength and picks a landing cell first, so it may hit another unit or nobody. An
 * ordinary hit applies its loss before the animation plays and the troop label is refreshed, and
 * confusion or defeat is settled after that. Execute answers false once a commander-in-chief has
 * fallen.
 */
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdlib>

namespace {
const uint32_t kMarkedStrikeMessage = 6172;
const uint32_t kBowWinMessage = 6033;
const uint32_t kGunWinMessage = 6039;
const uint32_t kFireArrowMessage = 6112;
const uint32_t kSnipedAtMessage = 6183;
const uint32_t kSnipedMessage = 6184;
const uint32_t kCannonWinMessage = 6040;
const uint32_t kCannonBrokeMessage = 6041;
const uint32_t kSunkMessage = 6042;
const uint32_t kConfusedMessage = 6103;
// Generals whose rapid fire shoots three times.
const int kTripleShotGenerals[4] = {0, 48, 3, 66};

int Troops(const CWarButai* unit) { return unit ? unit->GetTroops() : 0; }

int HeightAt(int x, int y)
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetHeightChecked(x, y) : 0;
}

// Reach by the table's cost and the height between the cells.
bool InReach(int cost, int tx, int ty, int ax, int ay)
{
    // Cost 255 is out of reach whatever the heights. A bow at distance 3 costs 6 and fails on
    // level ground, but from one step above the target 6 - 1 = 5 passes.
    return cost != 255 && cost + HeightAt(tx, ty) - HeightAt(ax, ay) < 6;
}

int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The bow's and the gun's strike: the squared shares with range, height and mark.
bool RangedDamage(const CWarAttackPattern& pattern, int attack, int heightDivisor, CWarButai* attacker,
                  CWarButai* defender, int& damage)
{
    const int at = Troops(attacker);
    const int dt = Troops(defender);
    const int sd = pattern.GetDefenseStrength(defender, defender->GetCommand(),
                                              GetAptitudeFactor(defender->GetKindAptitude()),
                                              GetKindDefenseValue(defender));
    // The last term is ten times the troop ratio: 500 against 250 gives 20. Holding the divisor at
    // 1 or more avoids a division by zero.
    int v = CWarAttackPattern::GetShareLoss(attack, sd, pattern.GetBaseDamage(at, dt), at * 10 / std::max(dt, 1));
    CWarAttackPattern::ApplyStatusMalus(v, attacker);
    CWarAttackPattern::ApplyFacingBonus(v, attacker, defender);
    CWarAttackPattern::ApplyStatusBonus(v, defender);
    CWarAttackPattern::ApplyTerrain(v, defender);
    pattern.ApplyRange(v, attacker, defender);
    CWarAttackPattern::ApplyHeight(v, attacker, defender, heightDivisor);
    pattern.ApplyMarkedBonus(v, attacker, defender);
    // Capping after the modifiers keeps them from lifting the loss over twice the striker's
    // troops: 40 men cost the enemy 80 at most. The caller's confusion roll uses the capped value.
    damage = std::min(v, 2 * at);
    return CWarAttackPattern::ApplyDamage(defender, damage);
}
} // namespace

// Bow.

int CWarAttackYumi::GetReachCost(int dx, int dy)
{
    if (std::abs(dx) > 4 || std::abs(dy) > 4)
        return 255;
    static const int kCost[5] = {255, 4, 4, 6, 7};
    const int m = std::abs(dx) + std::abs(dy);
    return m < 5 ? kCost[m] : 255;
}

bool CWarAttackYumi::CanAttack(int tx, int ty, int ax, int ay) const
{
    return InReach(GetReachCost(tx - ax, ty - ay), tx, ty, ax, ay);
}

bool CWarAttackYumi::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    const int sa = GetAttackStrength(attacker, attacker->GetBattle(), GetAptitudeFactor(attacker->GetKindAptitude()), 6);
    return RangedDamage(*this, sa, 6, attacker, defender, m_damage);
}

bool CWarAttackYumi::CanShootFire(const CWarButai* attacker)
{
    const CBushouHandle g = attacker->GetBushou();
    const CWarGundan* army = attacker->GetOwnGundan();
    return !IsCurrentWarWet() && !(army && army->HasCastle()) && IsValidBushou(g) && g->HasTacticKasen();
}

// False only when the fire takes the defender's last troops; no fire at all answers true, so
// Execute can read the result like that of CalcDamage.
bool CWarAttackYumi::TryFireArrows(CWarButai* attacker, CWarButai* defender)
{
    if (!CanShootFire(attacker) || defender->GetKind() == kKindTekkousen)
        return true;
    const CBushouHandle g = attacker->GetBushou();
    const int foot = g->GetInfantryAptitude() + 1;
    // Aptitude 3 gives 4 x 4 = 16 percent; 36 is the ceiling.
    if (!PercentChance(ClampInt(foot * foot, 1, 36)))
        return true;
    if (CWarMap* map = CWarMap::Get()) {
        map->SetBurning(defender->GetCell(), 1);
        if (CWarViewManager* view = map->GetViewManager())
            view->ShowFireArea();
    }
    defender->ReduceMorale(1 + RandomBelow(2), 0);
    SayAt(defender, kFireArrowMessage, defender);
    // Morale has just been lowered, which raises this loss. With 800 troops and morale 40 after
    // the drop, x is 800 x 80 / 800 = 80 and the loss lies between 81 and 160.
    const int x = ClampInt(defender->GetTroops() * (120 - defender->GetMorale()) / 800, 0, 150);
    return ApplyDamage(defender, ClampInt(RandomBelow(x) + x + 1, 0, 300));
}

bool CWarAttackYumi::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    // The mark is settled first, because both the loss and the choice of message depend on it.
    MarkAttacker(attacker);
    CWarAttackAnimation shot;
    shot.striker = attacker;
    shot.struck = defender;
    shot.marked = IsMarked(attacker);
    shot.fireArrows = CanShootFire(attacker);
    if (CalcDamage(attacker, defender)) {
        if (shot.marked)
            SayAt(attacker, kMarkedStrikeMessage, attacker, defender);
        WaitAnimation(shot);
        RefreshLabel(defender);
        // If the fire burns out the rest of the unit, control leaves this block and reaches the
        // same Defeat as a fatal volley. Otherwise confusion is rolled on the arrows' loss alone,
        // as m_damage does not include the fire's.
        if (TryFireArrows(attacker, defender)) {
            if (!defender->IsConfused())
                TryConfuse(defender, m_damage);
            return true;
        }
    } else {
        SayAt(attacker, shot.marked ? kMarkedStrikeMessage : kBowWinMessage, attacker, defender);
        WaitAnimation(shot);
    }
    return Defeat(defender, attacker);
}

// Gun.

// A cell is in reach below 6 with the height difference added: on level ground
// the gun reaches three cells, and each step above the target one more.
int CWarAttackTeppou::GetReachCost(int dx, int dy)
{
    if (std::abs(dx) > 5 || std::abs(dy) > 5)
        return 255;
    static const int kCost[6] = {255, 4, 4, 4, 6, 7};
    const int m = std::abs(dx) + std::abs(dy);
    // Two cells in a straight line cost 3, so the target may stand two steps higher (3 + 2 = 5),
    // against one step where the cost is 4.
    if (m == 2 && (dx == 0 || dy == 0))
        return 3;
    return m < 6 ? kCost[m] : 255;
}

bool CWarAttackTeppou::CanAttack(int tx, int ty, int ax, int ay) const
{
    return !IsCurrentWarWet() && InReach(GetReachCost(tx - ax, ty - ay), tx, ty, ax, ay);
}

bool CWarAttackTeppou::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    const int sa = GetAttackStrength(attacker, attacker->GetBattle(), GetAptitudeFactor(attacker->GetAptitude(2)), 8);
    return RangedDamage(*this, sa, 4, attacker, defender, m_damage);
}

int CWarAttackTeppou::GetShotCount(const CWarButai* attacker)
{
    const CBushouHandle g = attacker->GetBushou();
    if (!IsValidBushou(g) || !g->HasTacticRenpatsu())
        return 1;
    const int id = static_cast<int>(g->GetId());
    return std::find(kTripleShotGenerals, kTripleShotGenerals + 4, id) != kTripleShotGenerals + 4 ? 3 : 2;
}

bool CWarAttackTeppou::TrySnipe(const CWarButai* defender, const CWarButai* attacker)
{
    // Aptitude 5 against 100 troops and a battle value of 40 gives 15 - 2 - 2 - 9 = 2 percent. An
    // aptitude of 3 or less cannot get above 0.
    const int p = attacker->GetKindAptitude() * 3 - defender->GetTroops() / 50 - defender->GetBattle() / 20 - 9;
    return PercentChance(ClampInt(p, 0, 6));
}

// The unit falls with troops left and without passing through Defeat, so the army's morale loss,
// the removal and the merit are handled here.
void CWarAttackTeppou::KillBySnipe(CWarButai* defender, CWarButai* attacker)
{
    SayAt(defender, kSnipedAtMessage, defender, attacker);
    Say(kSnipedMessage, defender);
    if (CWarGundan* army = defender->GetOwnGundan()) {
        army->ReduceMorale(10, 0);
        army->DefeatButai(defender);
    }
    AwardMerit(attacker, GetCaptureMerit(defender));
}

// Each shot first tries a snipe, which ends the whole attack; failing that, it strikes for an
// ordinary loss. Firing stops at the shot that empties the defender, so Defeat runs once, after
// the loop.
bool CWarAttackTeppou::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    CWarAttackAnimation shot;
    shot.striker = attacker;
    shot.struck = defender;
    bool fell = false;
    const int shots = GetShotCount(attacker);
    for (int i = 0; i < shots && !fell; ++i) {
        if (TrySnipe(defender, attacker)) {
            WaitAnimation(shot);
            RefreshLabel(defender);
            RewardKill(attacker, defender);
            // Read before the kill, which takes the unit out of its army.
            const bool commander = defender->IsShushou();
            KillBySnipe(defender, attacker);
            return !commander;
        }
        MarkAttacker(attacker);
        shot.marked = IsMarked(attacker);
        fell = !CalcDamage(attacker, defender);
        if (shot.marked)
            SayAt(attacker, kMarkedStrikeMessage, attacker, defender);
        else if (fell)
            SayAt(attacker, kGunWinMessage, attacker, defender);
        WaitAnimation(shot);
        RefreshLabel(defender);
        if (!fell && !defender->IsConfused())
            TryConfuse(defender, m_damage);
    }
    return fell ? Defeat(defender, attacker) : true;
}

// Cannon.

bool CWarAttackTaihou::CanAttack(int tx, int ty, int ax, int ay) const
{
    return !IsCurrentWarWet() && std::abs(tx - ax) + std::abs(ty - ay) < 11;
}

// Used in place of GetDefenseStrength, with no ability value in it. Aptitude 3 with morale 70
// gives 4 x 23 x 120 / 100 = 110.
int CWarAttackTaihou::GetUnitDefense(const CWarButai* unit) const
{
    const int g = unit->GetAptitude(unit->GetAptitudeKind());
    return ClampInt((g + 1) * 23 * (unit->GetMorale() + 50) / 100, 11, 234);
}

bool CWarAttackTaihou::TrySink(CWarButai* attacker, CWarButai* defender)
{
    const int c = attacker->GetAptitude(2) + attacker->GetAptitude(3) - defender->GetAptitude(3) + 1;
    return PercentChance(ClampInt(c, 1, 11));
}

bool CWarAttackTaihou::CalcDamage(CWarButai* attacker, CWarButai* defender)
{
    const int kind = defender->GetKind();
    if (kind >= kKindSekibune && kind <= kKindTekkousen && TrySink(attacker, defender)) {
        m_sunk = 1;
        // The loss is shared within a formation, so a unit can keep troops even after a sinking
        // hit; it then takes the ordinary loss below as well.
        if (!ApplyDamage(defender, defender->GetTroops()))
            return false;
    }
    // Only the struck unit's size counts: 500 troops give 51, and from 1000 on it stays at 101.
    // The striking strength is the fixed 96, so the gunner's aptitude sways the aim and the
    // sinking but not this loss.
    const int base = ClampInt(defender->GetTroops() / 10 + 1, 1, 101);
    int v = GetShareLoss(96, GetUnitDefense(defender), base, 0);
    ApplyFacingBonus(v, attacker, defender);
    ApplyStatusBonus(v, defender);
    ApplyTerrain(v, defender);
    m_damage = v;
    return ApplyDamage(defender, v);
}

CPoint CWarAttackTaihou::GetScatterCell(const CWarButai* attacker, const CWarButai* defender)
{
    const CPoint a = attacker->GetCell();
    const CPoint d = defender->GetCell();
    const int g = attacker->GetAptitude(2);
    int r = g == 2 || g == 3 ? 2 : g == 4 || g == 5 ? 1 : 3;
    // The scatter never exceeds the distance between the units, so a shell lands no farther from
    // the target than the gunner stands.
    r = std::min(r, Distance(a, d));
    const CWarMap* map = CWarMap::Get();
    CPoint choice(-1, -1);
    int k = 0;
    for (int y = d.y - r; y <= d.y + r; ++y) {
        const int w = r - std::abs(d.y - y);
        for (int x = d.x - w; x <= d.x + w; ++x) {
            const CPoint c(x, y);
            if ((map && !map->IsValidCell(c)) || c == a)
                continue;
            // Gives each allowed cell the same chance without storing them: the first is taken for
            // certain, the second replaces it one time in 2, the third one time in 3. The target's
            // own cell is among them, so a missed aim can still land there.
            if (RandomBelow(++k) == 0)
                choice = c;
        }
    }
    return k ? choice : d;
}

bool CWarAttackTaihou::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    const int g = attacker->GetAptitude(2);
    // Battle value 80 and aptitude 3 at distance 4 give 20 + 32 - 20 = 32 percent for a direct
    // hit.
    const int p = ClampInt(attacker->GetBattle() / 4 + (g + 1) * (g + 1) * 2 - Distance(attacker->GetCell(), defender->GetCell()) * 5,
                           1, 94);
    const CPoint landing = PercentChance(p) ? defender->GetCell() : GetScatterCell(attacker, defender);
    // The object is reused between attacks, so an earlier sinking must be cleared.
    m_sunk = 0;
    const CWarManager* manager = CurrentWarManager();
    CWarButai* hit = manager ? manager->GetButaiAt(landing) : nullptr;
    CWarAttackAnimation shell;
    shell.striker = attacker;
    shell.struck = hit;
    shell.cell = landing;
    if (hit && !CalcDamage(attacker, hit)) {
        SayAt(attacker, kCannonWinMessage, attacker);
        WaitAnimation(shell);
        RefreshLabel(hit);
        if (m_sunk)
            SayAt(hit, kSunkMessage, hit, attacker);
        // Taken before the unit leaves the field. It answers for both branches below, so a
        // commander-in-chief felled by his own side's cannon also makes the result false.
        const bool commander = hit->IsShushou();
        CWarGundan* own = attacker->GetOwnGundan();
        if (own && hit->GetOwnGundan() == own) {
            // A shell on one's own men earns nothing: the unit simply leaves the field.
            own->RetreatButai(hit);
            LowerDefeatedMorale(hit);
        } else {
            Defeat(hit, attacker);
        }
        if (commander)
            return false;
    } else {
        WaitAnimation(shell);
        RefreshLabel(hit ? hit : defender);
        // Unlike with bow and gun there is no confusion roll: a survivor not yet confused is
        // confused outright and loses 3 to 5 morale.
        if (hit && !hit->IsConfused()) {
            hit->Confuse();
            hit->ReduceMorale(3 + RandomBelow(3), 0);
            SayAt(hit, kConfusedMessage, hit);
        }
    }
    // This object may be the gunner's own cannon: nothing of it is touched after.
    TryBreakCannon(attacker);
    return true;
}

void CWarAttackTaihou::TryBreakCannon(CWarButai* attacker)
{
    const CBushouHandle g = attacker->GetBushou();
    const int gun = IsValidBushou(g) ? g->GetSpearAptitude() : 0;
    // Spear aptitude 1 gives 5 percent, and from 4 upward it stays at 2; without a valid general
    // it is 6.
    if (!PercentChance(std::max(6 - gun, 2)))
        return;
    if (CWarAttackPatternList* patterns = attacker->GetPatternList())
        CWarButaiKind::RemovePatternClass(*patterns, kPatternTaihou);
    if (IsValidBushou(g))
        g->SetCannon(0);
    SayAt(attacker, kCannonBrokeMessage, attacker);
}
