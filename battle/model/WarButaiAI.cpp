/*
 * Decides what one battle unit does next and hands the choice to the battle manager. A step that
 * finds something to do usually prepares a state for the unit, queues it and answers 1; a 0 lets
 * the caller try its next idea. Attacks come together in AttackNow, which picks the pattern, and
 * moves in MoveOrAttack, which falls back to gates and strikes when it gets no valid goal. The
 * policy and order steps further down combine these two with map searches for a cell. MoveOrAttack
 * notes a move made to attack in m_movedToAttack, which ActAttack reads for its battle cry.
 */
#include "battle/model/WarButaiAI.h"

#include "battle/model/WarActionStates.h"
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdlib>
#include <memory>

namespace {
// Stands for "no cell" throughout: the searches are compared with it, and MoveOrAttack takes it as
// the request to stay and act on the spot.
const CPoint kNone(-1, -1);
const uint32_t kBattleCryMessage = 6060;
const int kMaxPatterns = 16;

// Steps along columns plus steps along rows: (2,3) to (5,1) is 3 + 2 = 5.
int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

CWarMap* Map() { return CWarMap::Get(); }

// Accepts null. A unit whose army no longer has it on the field must not be targeted or followed,
// so callers ask this first.
bool IsOnItsField(const CWarButai* unit)
{
    const CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    return army && army->IsOnField(unit);
}

bool LeadsJinkei(const CWarButai* unit) { return unit && unit->CanLeadJinkei() && unit->GetJinkei(); }

// Queues the state for the unit; the states act for the manager's selected unit.
template <class State>
State* Prepare(CWarButai* unit)
{
    // This changes the manager's selection at once, before anything is queued, so call Prepare
    // only when the state is really going to be queued.
    CWarManager::Get()->SetSelectedButai(unit);
    State* state = new State;
    state->SetButai(unit);
    return state;
}

// Answers 1 so that a step can end with return Queue(...) and report that it acted.
int Queue(CWarState* state)
{
    CWarManager::Get()->QueueState(state);
    return 1;
}

bool EnemyHoldsCastle(const CWarButai* unit)
{
    const CWarGundan* enemy = unit->GetEnemyGundan();
    return enemy && enemy->HasCastle();
}
} // namespace

// The filters reject null. Where a filter is passed on, a null filter means that any pattern will
// do, the opposite of NoPattern.
bool IsMeleePattern(const CWarAttackPattern* p) { return p && !p->IsRangedAttack(); }
bool IsShotPattern(const CWarAttackPattern* p)
{
    return p && p->IsRangedAttack() && p->GetPatternKind() != kPatternTaihou;
}
bool IsNotCannon(const CWarAttackPattern* p) { return p && p->GetPatternKind() != kPatternTaihou; }
bool IsJinkeiPattern(const CWarAttackPattern* p) { return p && p->GetPatternKind() == kPatternJinkei; }
// Accepts nothing: AttackInReach then gets an empty mask and answers 0. Passed to MoveOrAttack, it
// allows a move or a gate break but no strike.
bool NoPattern(const CWarAttackPattern* p)
{
    (void)p;
    return false;
}

// Prefers a target by role: commander, vice commander, supply unit, then adviser. Only when the
// list holds none of these does distance decide. An empty list gives null.
CWarButai* CWarButaiAI::PickTarget(const CWarButai* unit, const CWarButaiPtrList& list)
{
    // Takes the test as a member pointer, so one loop serves all four roles; within a role the
    // earliest unit in the list wins.
    auto first = [&list](bool (CWarButai::*test)() const) -> CWarButai* {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CWarButai* u = list.GetNext(pos);
            if ((u->*test)())
                return u;
        }
        return nullptr;
    };
    if (CWarButai* u = first(&CWarButai::IsShushou))
        return u;
    if (CWarButai* u = first(&CWarButai::IsFukushou))
        return u;
    if (CWarButai* u = first(&CWarButai::IsSupplyUnit))
        return u;
    if (CWarButai* u = first(&CWarButai::IsGunshi))
        return u;
    CWarButai* best = nullptr;
    int bestDistance = 0;
    const CPoint at = unit ? unit->GetCell() : kNone;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CWarButai* u = list.GetNext(pos);
        const int d = Distance(u->GetCell(), at);
        // The strict comparison keeps the earlier unit when two are equally near.
        if (!best || d < bestDistance) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

// Keeps the order of the unit's pattern list, which matters because AttackNow takes the first one
// that suits. Writes at most max entries to out and answers how many; a missing map, unit or
// target, or a cell off the map, gives 0.
int CWarButaiAI::CollectPatternsAgainst(const CWarButai* unit, const CWarButai* target, CWarAttackPattern** out,
                                        int max)
{
    const CWarMap* map = Map();
    const CWarAttackPatternList* patterns = unit ? unit->GetPatternList() : nullptr;
    if (!map || !patterns || !target || !map->IsValidCell(unit->GetCell()) || !map->IsValidCell(target->GetCell()))
        return 0;
    int n = 0;
    for (int i = 0; i < patterns->GetCount() && n < max; ++i)
        if (CanHitFrom(*patterns->GetAt(i), target->GetCell(), unit->GetCell()))
            out[n++] = patterns->GetAt(i);
    return n;
}

// A gate order stores its gate as a position in the map's gate list. ValueOfGate is the reverse,
// with -1 for a gate that is not in the list.
CWarGate* CWarButaiAI::GateOfValue(int value)
{
    CWarMap* map = Map();
    if (!map || value < 0 || value >= map->GetGateList().GetCount())
        return nullptr;
    return map->GetGateList().GetAt(value);
}

int CWarButaiAI::ValueOfGate(const CWarGate* gate)
{
    const CWarMap* map = Map();
    for (int i = 0; map && gate && i < map->GetGateList().GetCount(); ++i)
        if (map->GetGateList().GetAt(i) == gate)
            return i;
    return -1;
}

// Core steps.

int CWarButaiAI::MoveOrAttack(CWarButai* unit, CPoint goal, WarPatternFilter filter, CWarButai* target, bool setFlag)
{
    if (!unit)
        return 0;
    const CWarMap* map = Map();
    // A valid goal means move and nothing else; the attack steps below run only when the goal is
    // off the map, as kNone is.
    if (map && map->IsValidCell(goal)) {
        // Being there already counts as nothing done. A caller that wants the turn to end in that
        // case has to see to it itself, as ActJoin does.
        if (unit->GetCell() == goal)
            return 0;
        CWarButaiMovingState* state = Prepare<CWarButaiMovingState>(unit);
        state->SetTarget(goal);
        if (setFlag)
            m_movedToAttack = 1;
        return Queue(state);
    }
    // Standing still, the unit tries an intact gate beside it first, then the given target, then
    // whatever it can reach.
    if (BreakGate(unit))
        return 1;
    // AttackNow may come back here to move, but only with a cell other than kNone, so for a cell
    // on the map the second call ends in the move branch above.
    if (target)
        return AttackNow(unit, target, filter, true);
    return AttackInReach(unit, filter);
}

// A unit leading a formation uses the group search in place of the search for a single unit.
// Answers kNone when the target has no valid cell.
CPoint CWarButaiAI::AttackCellFor(CWarButai* unit, CWarButai* target)
{
    CWarMap* map = Map();
    if (!map || !target || !map->IsValidCell(target->GetCell()))
        return kNone;
    if (LeadsJinkei(unit))
        return map->FindGroupCellToward(unit, target);
    return map->FindAttackCell(unit, target);
}

// Queues an attack on this target with the first suitable pattern or, if allowMove is set, perhaps
// a move to a better cell instead. Answers 0 for a target off the field, one of the unit's own
// army, or one that no suitable pattern hits from here.
int CWarButaiAI::AttackNow(CWarButai* unit, CWarButai* target, WarPatternFilter filter, bool allowMove)
{
    if (!unit || !target || !IsOnItsField(target) || target->GetOwnGundan() == unit->GetOwnGundan())
        return 0;
    // The caller's filter is dropped for a formation leader, who strikes with the formation
    // pattern only.
    if (LeadsJinkei(unit))
        filter = IsJinkeiPattern;
    CWarAttackPattern* usable[kMaxPatterns];
    const int n = CollectPatternsAgainst(unit, target, usable, kMaxPatterns);
    CWarAttackPattern* chosen = nullptr;
    for (int i = 0; i < n && !chosen; ++i) {
        if (filter && !filter(usable[i]))
            continue;
        // Under the attack policy this pattern is passed over, even when it is the only one that
        // would hit.
        if (usable[i]->GetPatternKind() == kPatternIssei && unit->GetOrderType() == kOrderTypeAttackPolicy)
            continue;
        chosen = usable[i];
    }
    if (!chosen)
        return 0;
    // Only the normal pattern looks for a better cell. If the search names the unit's own cell or
    // the move fails, the attack below goes ahead from where the unit stands.
    if (allowMove && chosen->GetPatternKind() == kPatternTsuujou) {
        const CPoint cell = AttackCellFor(unit, target);
        if (cell != kNone && cell != unit->GetCell() && MoveOrAttack(unit, cell, filter, target, true))
            return 1;
    }
    CWarAttackState* state = Prepare<CWarAttackState>(unit);
    state->Set(chosen, unit, target->GetCell());
    // The unit is turned toward the target before the state is queued.
    unit->SetFacing(CWarAttackIssei::GetCellSide(unit->GetCell(), target->GetCell()));
    return Queue(state);
}

// Strikes without moving. The bits of the patterns that pass the filter are joined into one mask,
// so bits 1 and 4 make 5, and the grid collects the targets for that mask.
int CWarButaiAI::AttackInReach(CWarButai* unit, WarPatternFilter filter)
{
    const CWarMap* map = Map();
    CWarManager* manager = CurrentWarManager();
    if (!unit || !map || !manager || !manager->GetPatterns())
        return 0;
    int mask = 0;
    const CWarAttackPatternList& all = *manager->GetPatterns();
    for (int i = 0; i < all.GetCount(); ++i)
        if (!filter || filter(all.GetAt(i)))
            mask |= all.GetAt(i)->GetPatternBit();
    if (!mask)
        return 0;
    CWarSetFieldAttackPoint grid(map->GetSide(), map->GetSide());
    CWarButaiPtrList targets;
    grid.CollectTargets(unit, mask, &targets);
    // Only the first target collected is tried, and AttackNow checks it again against the unit's
    // own patterns, so the answer can still be 0.
    return targets.IsEmpty() ? 0 : AttackNow(unit, targets.GetHead(), filter, false);
}

// Strikes from the present cell if it can, otherwise moves toward a cell to strike from. When that
// cell is the one the unit stands on, MoveOrAttack answers 0.
int CWarButaiAI::AttackTarget(CWarButai* unit, CWarButai* target, WarPatternFilter filter)
{
    if (!unit || !target || !IsOnItsField(target))
        return 0;
    if (AttackNow(unit, target, filter, false))
        return 1;
    const CPoint cell = AttackCellFor(unit, target);
    return cell != kNone ? MoveOrAttack(unit, cell, filter, target, true) : 0;
}

int CWarButaiAI::AttackShushou(CWarButai* unit, WarPatternFilter filter)
{
    const CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    CWarButai* commander = enemy ? enemy->FindShushou() : nullptr;
    return commander ? AttackTarget(unit, commander, filter) : 0;
}

int CWarButaiAI::AttackNearest(CWarButai* unit, WarPatternFilter filter)
{
    CWarMap* map = Map();
    CWarButai* nearest = map && unit ? map->FindNearestEnemy(unit) : nullptr;
    return nearest ? AttackTarget(unit, nearest, filter) : 0;
}

// Neither attempt moves the unit, which lets ActDefend use this to hold a position. The enemy
// commander comes before other targets in reach.
int CWarButaiAI::AttackShushouOrInReach(CWarButai* unit, WarPatternFilter filter)
{
    const CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    CWarButai* commander = enemy ? enemy->FindShushou() : nullptr;
    if (commander && AttackNow(unit, commander, filter, false))
        return 1;
    return AttackInReach(unit, filter);
}

int CWarButaiAI::Approach(CWarButai* unit, CPoint goal)
{
    CWarMap* map = Map();
    if (!unit || !map || !map->IsValidCell(goal))
        return 0;
    // A unit that cannot come nearer breaks a gate beside it or strikes what
    // it reaches, as one blocked in a broken gate by its defender must.
    const CPoint cell = map->FindCellToward(unit, goal);
    // The filters differ on purpose: NoPattern keeps an advance from turning into a strike, while
    // the null filter lets a blocked unit use any pattern.
    return cell != kNone ? MoveOrAttack(unit, cell, NoPattern, nullptr, false)
                         : MoveOrAttack(unit, kNone, nullptr, nullptr, false);
}

// Applies only while the enemy army has the castle. The four sides are tried in order and the
// first intact gate is taken, so a unit between two gates gets the lower direction.
int CWarButaiAI::BreakGate(CWarButai* unit)
{
    const CWarMap* map = Map();
    if (!unit || !map || !EnemyHoldsCastle(unit) || !map->IsValidCell(unit->GetCell()))
        return 0;
    for (int d = 0; d < 4; ++d) {
        const CWarGate* gate = map->GetGateList().FindAt(unit->GetCell(), d);
        if (gate && gate->IsIntact()) {
            CWarKousakuHakaiState* state = Prepare<CWarKousakuHakaiState>(unit);
            state->SelectDirection(d);
            return Queue(state);
        }
    }
    return 0;
}

// Strikes from the present cell if possible; otherwise looks for a reachable cell from which the
// charge pattern would hit an enemy and moves there. It queues only that move, leaving the strike
// to a later step.
int CWarButaiAI::Charge(CWarButai* unit, WarPatternFilter filter)
{
    if (AttackShushouOrInReach(unit, filter))
        return 1;
    CWarMap* map = Map();
    CWarManager* manager = CurrentWarManager();
    if (!unit || !map || !manager || !map->IsValidCell(unit->GetCell()))
        return 0;
    // Made only to test the geometry with CanHitFrom; the smart pointer frees it on whichever
    // return is taken.
    std::unique_ptr<CWarAttackPattern> charge(CreateWarAttackPattern(kPatternTotsugeki));
    if (!charge)
        return 0;
    // Must run before the scan, because IsInReach reads the result it leaves in the map.
    map->ComputeReachOf(unit->GetCell().x, unit->GetCell().y, unit, nullptr);
    const int side = map->GetSide();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (!map->IsInReach(x, y))
                continue;
            // Looks at the up to eight cells around the reachable one, leaving out the cell itself
            // and those off the map.
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    const CPoint n(nx, ny);
                    if (n == CPoint(x, y) || !map->IsValidCell(n))
                        continue;
                    const CWarButai* there = manager->GetButaiAt(n);
                    if (!there || there->GetOwnGundan() == unit->GetOwnGundan())
                        continue;
                    // For the unit's own cell MoveOrAttack answers 0, and the scan simply goes on.
                    // Rows are scanned from the top, so the first match wins, not the nearest.
                    if (CanHitFrom(*charge, n, CPoint(x, y))
                        && MoveOrAttack(unit, CPoint(x, y), filter, nullptr, true))
                        return 1;
                }
        }
    return 0;
}

int CWarButaiAI::ChooseJinkei(CWarButai* unit)
{
    CWarJinkeiButai* leader = unit ? dynamic_cast<CWarJinkeiButai*>(unit->GetJinkeiButai()) : nullptr;
    if (!leader)
        return 0;
    int choice = unit->GetOrderJinkei();
    // An ordered formation of 1 to 8 is used as it is. Any other value means choosing from the
    // general's known ones, where bit k - 1 stands for kind k.
    if (choice < 1 || choice > 8) {
        const CBushouHandle g = unit->GetBushou();
        const unsigned known = IsValidBushou(g) ? g->GetFormationBits() : 0;
        const int current = leader->GetJinkei() ? leader->GetJinkeiKind() : 0;
        if (!known)
            return 0;
        // With the current kind as the only one known there is nothing to change to: kind 3 alone
        // is the bit value 4.
        if (current >= 1 && known == (1u << (current - 1)))
            return 0;
        choice = 0;
        int eligible = 0;
        for (int k = 1; k <= 8; ++k) {
            if (k == current || !(known & (1u << (k - 1))))
                continue;
            // With three eligible kinds, the first is taken at once and survives the next two
            // draws with 1/2 and 2/3, which makes 1/3.
            ++eligible;
            // Each eligible kind replaces the choice with chance 1 / i: a uniform pick.
            if (RandomBelow(eligible) == 0)
                choice = k;
        }
        if (!choice)
            return 0;
    }
    leader->SetJinkei(choice);
    const CWarGundan* army = unit->GetOwnGundan();
    // Two steps on among four directions is the opposite side: 0 gives 2 and 3 gives 1. An army
    // direction of 4 gives 2, as does having no army.
    leader->SetJinkeiDirection(((army ? army->GetDirection() : 0) + 2) % 4);
    // The change is made directly, with no state queued, so the areas have to be refreshed here as
    // well.
    unit->UseHayauma();
    if (CWarMap* map = Map())
        map->ShowAllMeireiAreas();
    if (CWarBattleView* view = CurrentWarView())
        view->RedrawCommandAreas();
    return 1;
}

// Stratagems and works.

int CWarButaiAI::TryStratagem(CWarButai* unit)
{
    if (!unit)
        return 0;
    // Against an army with a castle, crossing a wall comes first, then a one in five chance of the
    // other work.
    if (EnemyHoldsCastle(unit)) {
        if (TryKabegoe(unit))
            return 1;
        if (PercentChance(20) && TrySaku(unit))
            return 1;
    }
    if (!unit->IsShushou() && unit->IsGunshi() && TryShikiteika(unit))
        return 1;
    // One draw settles which of the two is tried, and its answer is final: if it fails, the other
    // is not attempted.
    if (PercentChance(80))
        return TryKonran(unit);
    return TryChouhatsu(unit);
}

// The pattern shared by the targeted orders: ask whether the unit may, let it collect its targets,
// pick one with PickTarget and queue the state. No target means 0, with the manager's selection
// untouched.
int CWarButaiAI::TryKonran(CWarButai* unit)
{
    if (!unit || !unit->CanKonran(0))
        return 0;
    CWarButaiPtrList targets;
    unit->CollectKonranTargets(targets);
    CWarButai* target = PickTarget(unit, targets);
    if (!target)
        return 0;
    CWarKonranState* state = Prepare<CWarKonranState>(unit);
    state->SelectButai(target);
    return Queue(state);
}

int CWarButaiAI::TryChouhatsu(CWarButai* unit)
{
    if (!unit || !unit->CanChouhatsu(0))
        return 0;
    CWarButaiPtrList targets;
    unit->CollectChouhatsuTargets(targets);
    CWarButai* target = PickTarget(unit, targets);
    if (!target)
        return 0;
    CWarChouhatsuState* state = Prepare<CWarChouhatsuState>(unit);
    state->SelectButai(target);
    return Queue(state);
}

int CWarButaiAI::TryShikiteika(CWarButai* unit)
{
    return unit && unit->CanShikiteika(0) ? Queue(Prepare<CWarShikiteikaState>(unit)) : 0;
}

int CWarButaiAI::TrySaku(CWarButai* unit) { return unit && unit->CanSaku() ? Queue(Prepare<CWarKousakuSakuState>(unit)) : 0; }

int CWarButaiAI::TryDote(CWarButai* unit) { return unit && unit->CanDote() ? Queue(Prepare<CWarKousakuDoteState>(unit)) : 0; }

int CWarButaiAI::TryKabegoe(CWarButai* unit)
{
    CWarMap* map = Map();
    if (!unit || !map || !unit->CanKabegoe(0))
        return 0;
    // Bit d stands for direction d, so 5 allows directions 0 and 2.
    const int directions = unit->GetKabegoeDirections();
    if (!directions)
        return 0;
    const CPoint at = unit->GetCell();
    const int here = map->GetEnclosures().GetNumber(at);
    for (int d = 0; d < 4; ++d) {
        if (!(directions & (1 << d)))
            continue;
        const CPoint o = GetDirectionOffset(d);
        const int there = map->GetEnclosures().GetNumber(CPoint(at.x + o.x, at.y + o.y));
        const CWarKuruwa* area = map->GetAreas().FindArea(there);
        // Only a wall into an enclosure with a lower number that is still closed is worth
        // crossing: from 3, a closed 2 qualifies but 4 does not. An open area can be entered
        // without climbing.
        if (there >= here || !area || area->IsOpen())
            continue;
        // The earthwork is preferred, and the climb is queued only when the unit cannot do that.
        if (TryDote(unit))
            return 1;
        CWarKousakuKabegoeState* state = Prepare<CWarKousakuKabegoeState>(unit);
        state->SelectDirection(d);
        return Queue(state);
    }
    return 0;
}

// Fast-horse orders.

int CWarButaiAI::TryHayauma(CWarButai* unit)
{
    if (!unit)
        return 0;
    // The commander goes down a fixed list and stops at the first order that can be queued; a vice
    // commander has only the last one.
    if (unit->IsShushou()) {
        const CWarGundan* army = unit->GetOwnGundan();
        if (unit->CanShutsujin(0) && TryShutsujin(unit))
            return 1;
        // Morale 29 qualifies, 30 does not.
        if (army && army->GetMorale() < 30 && TryKobu(unit))
            return 1;
        if (unit->CanNaiou(0) && TryNaiou(unit))
            return 1;
        if (unit->CanKouyuu(0) && TryKouyuu(unit))
            return 1;
        return unit->CanIkkatsu(0) ? TryIkkatsu(unit) : 0;
    }
    return unit->IsFukushou() ? TryIkkatsu(unit) : 0;
}

// Sends the first unit in reserve to the first empty cell, scanning row by row, whose deploy
// facing matches the army's direction. Answers 0 when the reserve is empty or no such cell is
// free.
int CWarButaiAI::TryShutsujin(CWarButai* unit)
{
    CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    const CWarMap* map = Map();
    const CWarManager* manager = CurrentWarManager();
    if (!army || !map || !manager || army->GetReserveList().IsEmpty())
        return 0;
    const int side = map->GetSide();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const CPoint c(x, y);
            if (map->GetDeployFacing(x, y) != army->GetDirection() || manager->IsAnyButaiAt(c))
                continue;
            CWarHayaumaShutsujinState* state = Prepare<CWarHayaumaShutsujinState>(unit);
            state->Set(army->GetReserveList().GetHead(), c);
            return Queue(state);
        }
    return 0;
}

int CWarButaiAI::TryKobu(CWarButai* unit)
{
    return unit && unit->CanKobu(0) ? Queue(Prepare<CWarHayaumaKobuState>(unit)) : 0;
}

int CWarButaiAI::TryNaiou(CWarButai* unit)
{
    if (!unit || !unit->CanNaiou(0))
        return 0;
    CWarButaiPtrList targets;
    unit->CollectNaiouTargets(targets);
    CWarButai* target = PickTarget(unit, targets);
    if (!target)
        return 0;
    CWarHayaumaNaiouState* state = Prepare<CWarHayaumaNaiouState>(unit);
    state->SelectButai(target);
    return Queue(state);
}

int CWarButaiAI::TryKouyuu(CWarButai* unit)
{
    const CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    // The enemy's morale has to be down to 20 or less, whatever the unit itself is allowed.
    if (!unit || !enemy || !unit->CanKouyuu(0) || enemy->GetMorale() > 20)
        return 0;
    return Queue(Prepare<CWarHayaumaKouyuuState>(unit));
}

int CWarButaiAI::TryIkkatsu(CWarButai* unit)
{
    if (!unit || !unit->CanIkkatsu(0))
        return 0;
    CWarButaiPtrList targets;
    unit->CollectIkkatsuTargets(targets);
    CWarButai* target = PickTarget(unit, targets);
    if (!target)
        return 0;
    CWarHayaumaIkkatsuState* state = Prepare<CWarHayaumaIkkatsuState>(unit);
    state->SelectButai(target);
    return Queue(state);
}

// Policy steps.

int CWarButaiAI::ActAttack(CWarStateMachine* sm, CWarButai* unit)
{
    int answer = 1;
    // Cannon patterns are filtered out of both attempts. If neither finds anything the turn is
    // ended here, yet the answer stays 0.
    if (!Charge(unit, IsNotCannon)) {
        answer = AttackShushou(unit, IsNotCannon);
        if (!answer && unit)
            unit->FinishAction();
    }
    if (m_movedToAttack && unit) {
        const CBushouHandle g = unit->GetBushou();
        // A general with a tone other than 0 cries out in 10 of 100 cases, others in 5. Without a
        // valid general there is no message at all.
        const int chance = IsValidBushou(g) && g->GetTone() != 0 ? 10 : 5;
        if (PercentChance(chance) && sm && IsValidBushou(g)) {
            const char* text = GetMessageText(kBattleCryMessage, 1, g);
            sm->ShowMessage(unit, text ? text : "", 58);
        }
    }
    return answer;
}

int CWarButaiAI::ActDefend(CWarButai* unit)
{
    // Shots only, and never a move, so a defender keeps its cell. With nothing to shoot at, its
    // turn ends and the answer is 0.
    if (AttackShushouOrInReach(unit, IsShotPattern))
        return 1;
    if (unit)
        unit->FinishAction();
    return 0;
}

int CWarButaiAI::Retreat(CWarButai* unit)
{
    CWarMap* map = Map();
    CWarManager* manager = CurrentWarManager();
    if (!unit || !map || !manager)
        return 0;
    // On the edge the unit leaves the field at once, without a queued state, so the view is
    // refreshed here. The check on the field list keeps it from being withdrawn twice.
    if (map->IsButaiOnEdge(unit)) {
        CWarGundan* army = unit->GetOwnGundan();
        if (army && army->IsOnField(unit))
            army->RetreatButai(unit);
        if (CWarBattleView* view = manager->GetView())
            view->RefreshInfo();
        return 1;
    }
    const CPoint border = map->FindNearestBorderCell(unit);
    const CPoint cell = border != kNone ? map->FindCellToward(unit, border) : kNone;
    // If no way to the border was found, cell is kNone and the unit may still break a gate beside
    // it, but NoPattern keeps it from striking.
    return MoveOrAttack(unit, cell, NoPattern, nullptr, false);
}

int CWarButaiAI::ActJoin(CWarButai* unit)
{
    CWarMap* map = Map();
    if (!unit)
        return 0;
    CWarButai* leader = unit->GetOrderTarget();
    // The leader to join may have left the field since the order was given; the turn then ends
    // with nothing done.
    if (!leader || !IsOnItsField(leader) || !map) {
        unit->FinishAction();
        return 0;
    }
    // The unit already stands under a leader's command, so the order is fulfilled and only the
    // turn has to end.
    if (map->GetCommandingLeader(unit)) {
        unit->FinishAction();
        return 1;
    }
    CWarPointList free;
    leader->GetJinkeiFreeCells(free);
    CPoint cell = kNone;
    if (!free.IsEmpty()) {
        const CPoint goal = map->FindNearestOfList(unit, free);
        if (goal != kNone)
            cell = map->FindCellToward(unit, goal);
    }
    // Without a free place that can be approached, the unit heads for the cell behind the leader.
    // A leader at (5,5) whose facing offset is (0,-1) gives (5,6).
    if (cell == kNone) {
        const CPoint o = GetDirectionOffset(leader->GetFacing());
        const CPoint behind(leader->GetCell().x - o.x, leader->GetCell().y - o.y);
        if (map->IsValidCell(behind))
            cell = map->FindCellToward(unit, behind);
    }
    if (cell == kNone)
        return MoveOrAttack(unit, kNone, nullptr, nullptr, false);
    if (cell == unit->GetCell()) {
        // Already as near as it gets: the unit's turn is over.
        unit->FinishAction();
        return 1;
    }
    return MoveOrAttack(unit, cell, NoPattern, nullptr, false);
}

// Order steps.

int CWarButaiAI::AttackTargetOrNearest(CWarButai* unit, WarPatternFilter filter)
{
    // Follows the ordered target while it is on the field, striking first and moving second. If it
    // is gone or neither works, the nearest enemy takes its place.
    CWarMap* map = Map();
    CWarButai* target = unit ? unit->GetOrderTarget() : nullptr;
    if (map && target && IsOnItsField(target)) {
        if (AttackNow(unit, target, filter, true))
            return 1;
        const CPoint cell =
            LeadsJinkei(unit) ? map->FindGroupCellToward(unit, target) : map->FindAttackPosition(unit, target);
        if (cell != kNone && MoveOrAttack(unit, cell, filter, target, true))
            return 1;
    }
    return AttackNearest(unit, filter);
}

int CWarButaiAI::AdvanceToEdge(CWarButai* unit)
{
    CWarMap* map = Map();
    const CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    if (!map || !army)
        return 0;
    CPoint goal = unit->GetCell();
    const int d = army->GetDirection();
    // Direction 4 stands for the keep as the goal; the others lead to an edge of the map.
    if (d == 4) {
        goal = map->FindMainCastleCell();
    } else {
        const int sx = RelationToSign(d);
        const int sy = OrderToSign(d);
        // An axis whose sign is 0 keeps the unit's own coordinate, so it goes straight ahead. On a
        // map of side 40, sx = 1 and sy = 0 turn (7,12) into (39,12).
        if (sx)
            goal.x = sx < 0 ? 0 : map->GetSide() - 1;
        if (sy)
            goal.y = sy < 0 ? 0 : map->GetSide() - 1;
    }
    const CPoint cell = map->IsValidCell(goal) ? map->FindCellToward(unit, goal) : kNone;
    if (cell == kNone)
        return AttackNearest(unit, nullptr);
    return MoveOrAttack(unit, cell, nullptr, nullptr, false);
}

int CWarButaiAI::AttackAdvance(CWarButai* unit)
{
    const CWarMap* map = Map();
    if (AttackShushouOrInReach(unit, nullptr))
        return 1;
    // Kind 2, the bowmen, change to foot once they are off the castle ground and have nothing to
    // hit; on castle ground they stay as they are.
    if (unit && map && unit->GetKind() == 2 && !map->IsCastleGround(unit->GetCell()))
        return ChangeToFoot(unit);
    return AttackNearest(unit, nullptr);
}

int CWarButaiAI::ActGate(CWarButai* unit)
{
    CWarManager* manager = CurrentWarManager();
    CWarGate* gate = unit ? GateOfValue(unit->GetOrderValue()) : nullptr;
    CWarPlanner* planner = manager ? manager->GetPlanner() : nullptr;
    const CWarPointList* cells = gate && planner ? planner->FindGateCells(gate) : nullptr;
    // The planner's cells are the posts for guarding this gate. Without a gate or any cells
    // planned for it the order cannot be followed.
    if (!cells)
        return 0;
    const CPoint gateCell = gate->GetCell();
    if (cells->Contains(unit->GetCell())) {
        const int kind = unit->GetKind();
        // Foot and long-spear units (kinds 0 and 1) turn into bowmen on reaching a post, before
        // they look for a target.
        if ((kind == 0 || kind == 1) && ChangeToBow(unit))
            return 1;
        // A unit standing on the gate's own cell is struck before the enemy commander or others in
        // reach.
        CWarButai* onGate = manager->GetButaiAt(gateCell);
        if (onGate && AttackNow(unit, onGate, nullptr, false))
            return 1;
        if (AttackShushouOrInReach(unit, nullptr))
            return 1;
    }
    CPoint goal = kNone;
    int best = 0;
    for (POSITION pos = cells->GetHeadPosition(); pos;) {
        const CPoint c = cells->GetNext(pos);
        // Occupied posts are left out, and among the free ones the nearest to the gate wins, the
        // earlier one on a tie.
        if (manager->IsAnyButaiAt(c))
            continue;
        const int d = Distance(c, gateCell);
        if (goal == kNone || d < best) {
            goal = c;
            best = d;
        }
    }
    return goal != kNone ? Approach(unit, goal) : 0;
}

int CWarButaiAI::ActGateBreak(CWarButai* unit)
{
    const CWarGate* gate = unit ? GateOfValue(unit->GetOrderValue()) : nullptr;
    if (!gate)
        return 0;
    // Once its gate is no longer intact, the order turns into an advance on the keep.
    if (!gate->IsIntact())
        return ApproachKeep(unit);
    const CWarGateSide outer = gate->GetOuterSide();
    // The gate can be broken from the cell on either side of it. BreakGate searches the unit's
    // surroundings itself, so with several intact gates there it takes the first by direction.
    if (unit->GetCell() == gate->GetCell() || unit->GetCell() == outer.cell)
        return BreakGate(unit);
    return Approach(unit, outer.cell);
}

int CWarButaiAI::ActCastleAssault(CWarButai* unit)
{
    CWarMap* map = Map();
    const CWarGate* gate = unit ? GateOfValue(unit->GetOrderValue()) : nullptr;
    if (!map || !gate)
        return 0;
    // One broken gate anywhere ends the careful approach, and the unit heads straight for its own
    // gate from then on.
    for (int i = 0; i < map->GetGateList().GetCount(); ++i)
        if (map->GetGateList().GetAt(i)->IsBroken())
            return ActGateBreak(unit);
    if (!gate->IsIntact())
        return ApproachKeep(unit);
    const CWarGateSide outer = gate->GetOuterSide();
    if (unit->GetCell() == gate->GetCell() || unit->GetCell() == outer.cell)
        return BreakGate(unit);
    // Until then the unit keeps to cells the map search counts as safe: first one toward the gate,
    // then any such cell, and only when no move comes of it does it go for the nearest enemy.
    CPoint cell = map->FindSafeCellToward(unit, outer.cell);
    if (cell == kNone)
        cell = map->FindSafeCell(unit);
    if (cell != kNone && MoveOrAttack(unit, cell, NoPattern, nullptr, false))
        return 1;
    return AttackNearest(unit, nullptr);
}

int CWarButaiAI::ApproachKeep(CWarButai* unit)
{
    const CWarMap* map = Map();
    // Approach turns down a cell off the map, so a map that has no keep cell to give leads to 0.
    return map ? Approach(unit, map->FindMainCastleCell()) : 0;
}

int CWarButaiAI::ChangeKind(CWarButai* unit, int kind)
{
    if (!unit)
        return 0;
    // Takes effect at once and uses up the unit's action. The drawing is refreshed last so that it
    // shows both changes; a unit that is not drawn has none.
    unit->ChangeKind(kind);
    unit->FinishAction();
    if (CWarViewButai* drawn = unit->GetViewButai())
        drawn->RefreshAll();
    return 1;
}
