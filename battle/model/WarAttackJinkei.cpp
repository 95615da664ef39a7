/*
 * Fights the formation attack, in which the units under two leaders clash as a whole. Execute
 * first has SetupSides gather both sides and split them into front and rear, then works out both
 * losses, spreads them over the units, and settles confusion, fallen units and morale. The side,
 * front, rear and leader members carry the clash from step to step, index 0 for the attacker and 1
 * for the defender. The loss methods read them, so SetupSides must run first, and ClearSides
 * empties them at the end.
 */
#include "battle/model/WarAreaMask.h"
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"

#include <algorithm>

namespace {
const uint32_t kLeaderBeatenMessage = 6142;

bool Contains(const CWarButaiPtrList& list, const CWarButai* unit)
{
    return list.Find(const_cast<CWarButai*>(unit)) != nullptr;
}

int TroopsOf(const CWarButaiPtrList& list)
{
    int troops = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        troops += list.GetNext(pos)->GetTroops();
    return troops;
}

int Count(const CWarButaiPtrList& list) { return static_cast<int>(list.GetCount()); }
} // namespace

// The target must lie ahead of the unit at (ax, ay), and at least one of its free subordinates
// that is not confused must be near the target.
bool CWarAttackJinkei::CanAttack(int tx, int ty, int ax, int ay) const
{
    const CWarManager* manager = CurrentWarManager();
    CWarMap* map = CWarMap::Get();
    CWarButai* unit = manager ? manager->GetButaiAt(CPoint(ax, ay)) : nullptr;
    if (!unit || !map)
        return false;
    const CPoint t(tx, ty);
    if (!unit->IsCellAhead(t))
        return false;
    CWarButaiPtrList members;
    map->CountFreeSubordinates(unit, members, true);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        const CWarButai* member = members.GetNext(pos);
        if (!member->IsConfused() && member->IsNearCell(t))
            return true;
    }
    return false;
}

// Larger sides make the divisors smaller and the damage higher. With five units on each side the
// divisors are 5 and 10, so 1000 striking and 800 struck troops give 200 + 80 = 280. The floor of
// 1 keeps a big side from bringing a divisor to zero.
int CWarAttackJinkei::GetBaseDamage(int strikingTroops, int struckTroops) const
{
    const int a = std::max(10 - Count(m_side[0]), 1);
    const int b = std::max(15 - Count(m_side[1]), 1);
    return ClampInt(strikingTroops / a + struckTroops / b, 1, 1500);
}

void CWarAttackJinkei::ClearSides()
{
    for (int i = 0; i < 2; ++i) {
        m_side[i].RemoveAll();
        m_front[i].RemoveAll();
        m_rear[i].RemoveAll();
        m_leader[i] = nullptr;
    }
}

void CWarAttackJinkei::SetupSides(CWarButai* attacker, CWarButai* defender)
{
    ClearSides();
    CWarMap* map = CWarMap::Get();
    m_leader[0] = attacker;
    if (map)
        map->CountFreeSubordinates(attacker, m_side[0], true);
    // Striking a mere member draws in its leader's whole formation. A defender without a leader is
    // both leader and only unit of its side.
    CWarButai* leader = map ? map->GetCommandingLeader(defender) : nullptr;
    m_leader[1] = leader ? leader : defender;
    if (leader)
        map->CountFreeSubordinates(leader, m_side[1], false);
    else
        m_side[1].AddTail(defender);
    // With every unit under a leader confused or provoked, the leader stands alone.
    for (int i = 0; i < 2; ++i)
        if (m_side[i].IsEmpty())
            m_side[i].AddTail(m_leader[i]);
    // A unit is in front when it is near at least one unit of the other side.
    for (int i = 0; i < 2; ++i) {
        const CWarButaiPtrList& other = m_side[1 - i];
        for (POSITION pos = m_side[i].GetHeadPosition(); pos;) {
            CWarButai* unit = m_side[i].GetNext(pos);
            bool close = false;
            for (POSITION q = other.GetHeadPosition(); q && !close;)
                close = unit->IsNear(other.GetNext(q));
            if (close && !Contains(m_front[i], unit))
                m_front[i].AddTail(unit);
        }
        // The rest go to the rear, so each unit stands in just one of the two lists and
        // DistributeLoss strikes it once.
        for (POSITION pos = m_side[i].GetHeadPosition(); pos;) {
            CWarButai* unit = m_side[i].GetNext(pos);
            if (!Contains(m_front[i], unit) && !Contains(m_rear[i], unit))
                m_rear[i].AddTail(unit);
        }
    }
}

// The command value is the side leader's for every unit under him; the aptitude and troop kind
// values are the unit's own.
int CWarAttackJinkei::Strength(const CWarButai* unit, int side, bool attack) const
{
    const CWarButai* leader = m_leader[side];
    const int command = leader ? leader->GetCommand() : 0;
    const int factor = GetAptitudeFactor(unit->GetKindAptitude());
    return attack ? GetAttackStrength(unit, command, factor, GetKindAttackValue(unit))
                  : GetDefenseStrength(unit, command, factor, GetKindDefenseValue(unit));
}

// Confused units add no strength to either total, but their troops still count in ts and tr below.
int CWarAttackJinkei::CalcClashLoss(int s) const
{
    const int r = 1 - s;
    int sa = 0;
    int sd = 0;
    for (POSITION pos = m_side[s].GetHeadPosition(); pos;) {
        const CWarButai* unit = m_side[s].GetNext(pos);
        if (!unit->IsConfused())
            sa += Strength(unit, s, true);
    }
    for (POSITION pos = m_side[r].GetHeadPosition(); pos;) {
        const CWarButai* unit = m_side[r].GetNext(pos);
        if (!unit->IsConfused())
            sd += Strength(unit, r, false);
    }
    // The floor of 1 guards the division by tr. The last argument is the troop ratio in
    // thirtieths: 900 against 600 gives 45.
    const int ts = std::max(TroopsOf(m_side[s]), 1);
    const int tr = std::max(TroopsOf(m_side[r]), 1);
    const int loss = GetShareLoss(sa, sd, GetBaseDamage(ts, tr), ts * 30 / tr);
    // The cap comes before the adjustments in Execute, so a good matchup can still raise the loss
    // to three times ts.
    return std::min(loss, 2 * ts);
}

// Here v is the loss x deals to y. A loss of 300 becomes 450 when the compatibility is 1 and 200
// when it is 2; other results, or a unit without a formation, leave it alone.
void CWarAttackJinkei::ApplyFormationMatchup(int& v, const CWarButai* x, const CWarButai* y)
{
    const CWarAreaMask* a = x ? x->GetJinkei() : nullptr;
    const CWarAreaMask* b = y ? y->GetJinkei() : nullptr;
    if (!a || !b)
        return;
    const int k = GetJinkeiCompatibility(a->GetKind(), b->GetKind());
    if (k == 1)
        v = v * 3 / 2;
    else if (k == 2)
        v = v * 2 / 3;
}

// Front units count twice in the divisor. With two in front, three behind and a loss of 700, units
// is 7 and share is 200: the front loses 2 x 200 and the rear 3 x 100. The front share is returned
// for the confusion roll.
int CWarAttackJinkei::DistributeLoss(int side, int loss)
{
    const int units = Count(m_rear[side]) + 2 * Count(m_front[side]);
    if (units == 0)
        return 0;
    const int share = loss * 2 / units;
    for (POSITION pos = m_front[side].GetHeadPosition(); pos;) {
        CWarButai* unit = m_front[side].GetNext(pos);
        // This has to come before the troops are taken, since it is given what the unit can really
        // lose. What a share exceeds a unit's troops by is not passed on to the others.
        ScaleByMorale(unit, std::min(unit->GetTroops(), share));
        unit->LoseTroopsTo(share, 0);
    }
    for (POSITION pos = m_rear[side].GetHeadPosition(); pos;) {
        CWarButai* unit = m_rear[side].GetNext(pos);
        ScaleByMorale(unit, std::min(unit->GetTroops(), share / 2));
        unit->LoseTroopsTo(share / 2, 0);
    }
    return share;
}

// False means that a commander-in-chief fell; a missing unit ends the attack at once with true.
bool CWarAttackJinkei::Execute(CWarButai* attacker, CWarButai* defender)
{
    if (!attacker || !defender)
        return true;
    SetupSides(attacker, defender);
    CWarButai* l0 = m_leader[0];
    CWarButai* l1 = m_leader[1];
    // Both losses are worked out before either is spread, so the struck side answers with its full
    // troops. Only the attacker's blow gets the facing and status bonuses.
    int toSide1 = CalcClashLoss(0);
    ApplyStatusMalus(toSide1, l0);
    ApplyFacingBonus(toSide1, l0, l1);
    ApplyStatusBonus(toSide1, l1);
    ApplyFormationMatchup(toSide1, l0, l1);
    int toSide0 = CalcClashLoss(1);
    ApplyStatusMalus(toSide0, l1);
    ApplyFormationMatchup(toSide0, l1, l0);
    int share[2];
    share[0] = DistributeLoss(0, toSide0);
    share[1] = DistributeLoss(1, toSide1);

    // When both commanders-in-chief are beaten, the one with the higher command survives, and on a
    // tie the defender's. This must come before the fallen are settled below.
    if (l0->IsShushou() && l0->GetTroops() == 0 && l1->IsShushou() && l1->GetTroops() == 0)
        (l0->GetCommand() > l1->GetCommand() ? l0 : l1)->SurviveClash();
    if (l1->GetTroops() == 0)
        SayAt(attacker, kLeaderBeatenMessage, attacker, defender);

    CWarAttackAnimation clash;
    clash.kind = kPatternJinkei;
    clash.striker = attacker;
    clash.struck = defender;
    // The animation gets pointers to the side lists themselves, so they must stay filled until it
    // is done.
    clash.strikers = &m_side[0];
    clash.struckSide = &m_side[1];
    WaitAnimation(clash);
    for (int i = 0; i < 2; ++i)
        for (POSITION pos = m_side[i].GetHeadPosition(); pos;)
            RefreshLabel(m_side[i].GetNext(pos));

    for (int i = 0; i < 2; ++i) {
        // The chance grows with the side's own loss and the number of its enemies, and falls with
        // its leader's morale. A share of 200 against five units at morale 50 gives 100 * 7 / 100
        // = 7 percent. Adding 50 keeps the divisor above zero at morale 0.
        const int c = share[i] / 2 * (Count(m_side[1 - i]) + 2) / (m_leader[i]->GetMorale() + 50);
        for (const CWarButaiPtrList* part : {&m_front[i], &m_rear[i]})
            for (POSITION pos = part->GetHeadPosition(); pos;) {
                CWarButai* unit = part->GetNext(pos);
                if (PercentChance(c))
                    ConfuseTarget(unit);
            }
    }

    CWarManager* manager = CurrentWarManager();
    bool result = true;
    for (int i = 0; i < 2; ++i) {
        for (POSITION pos = m_side[i].GetHeadPosition(); pos;) {
            CWarButai* unit = m_side[i].GetNext(pos);
            if (unit->GetTroops() > 0)
                continue;
            // Both values are read before the outcome calls, so nothing those calls change can
            // affect who wins.
            const bool commander = unit->IsShushou();
            CWarGundan* enemy = unit->GetEnemyGundan();
            // The whole opposing side is rewarded, by one rule when the unit got away and by
            // another when it was taken.
            if (ShowOutcome(unit, m_leader[1 - i]))
                RewardListEscape(m_side[1 - i], unit);
            else
                RewardListCapture(m_side[1 - i], unit);
            ApplyArmyDefeatMorale(enemy, unit);
            if (commander) {
                if (manager && enemy)
                    manager->SetWinner(enemy);
                // The loop goes on, so the other fallen units are still settled after a
                // commander's fall.
                result = false;
            }
        }
    }

    // The defeats above may leave both armies without morale. The stronger one then keeps 1, the
    // first army on a tie, so that they do not both stand at zero.
    CWarGundan* a = manager ? manager->GetFirstGundan() : nullptr;
    CWarGundan* b = manager ? manager->GetSecondGundan() : nullptr;
    if (a && b && a->GetMorale() == 0 && b->GetMorale() == 0)
        (b->GetStrength(3) > a->GetStrength(3) ? b : a)->SetMorale(1);

    // The subordinates who joined in have used up their action too. The attacker's own action is
    // not ended here.
    for (POSITION pos = m_side[0].GetHeadPosition(); pos;) {
        CWarButai* unit = m_side[0].GetNext(pos);
        if (unit != l0 && unit->GetTroops() > 0)
            unit->FinishAction();
    }
    ClearSides();
    return result;
}
