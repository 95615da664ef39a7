// How the battle view draws one attack, a step at a time: the units' action
// pictures, the arrows, shells and effect strips, and their sounds. The
// attack waits on these steps only while a view exists; nothing here draws
// from the game's generator.
#include "battle/flow/WarViewScene.h"

#include "battle/flow/WarEffectAnims.h"
#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarMap.h"
#include "runtime/SoundManager.h"
#include "runtime/TickCount.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const int kStripFlags = 0x4000;
// Marks and flashes lie at this fixed depth; the cannon's blast takes its depth from its cell
// instead.
const int kStripDepth = 1301;
// Steps in a row on a clock that does not move before the drawing gives up.
const long kStalledSteps = 200000;

// Null for a missing unit, an undrawn one and a view object of another type; the helpers below
// accept that null.
CWarDrawnButai* AttackDrawn(const CWarButai* unit)
{
    return unit ? dynamic_cast<CWarDrawnButai*>(unit->GetViewButai()) : nullptr;
}

// An undrawn unit counts as done, so no phase waits for a picture that cannot move.
bool AttackActionDone(const CWarDrawnButai* drawn) { return !drawn || !drawn->GetSprite() || drawn->IsActionDone(); }

int AttackActionTicks(const CWarDrawnButai* drawn)
{
    // With no action playing the answer is 1048576, far above the limit of 10 ticks tested below,
    // so such a wait ends at once.
    return drawn && drawn->GetSprite() && drawn->GetSprite()->IsActionPlaying() ? drawn->GetSprite()->GetActionTicks()
                                                                                 : 1 << 20;
}

int AttackActionColumn(const CWarDrawnButai* drawn)
{
    return drawn && drawn->GetSprite() && drawn->GetSprite()->IsActionPlaying() ? drawn->GetSprite()->GetCurrentColumn()
                                                                                 : 1 << 20;
}

CPoint AttackPixel(const CWarDrawnButai* drawn) { return drawn ? drawn->GetPixelPos() : CPoint(0, 0); }

// The fraction is dropped: offsets of 30 and 40 pixels give 50, and 10 and 10 give 14.
int AttackDistance(CPoint a, CPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// The opposite side: facing 1 gives 3, and facing 3 gives 5 & 3 = 1. Without a striker it is 4,
// which the sprite takes as the unit's own facing.
int CounterFacing(const CWarButai* striker) { return striker ? (striker->GetFacing() + 2) & 3 : 4; }

void EndAttackAction(CWarDrawnButai* drawn)
{
    if (drawn)
        drawn->EndAction();
}
}  // namespace

bool CWarViewScene::IsPlaying(const CAnimationVO* effect) const
{
    // The pointer is looked up and not followed, so an effect that the list has already dropped,
    // or a null from PlayStrip, reads as finished.
    return effect && m_objects.GetAnimations().Find(const_cast<CAnimationVO*>(effect)) != nullptr;
}

CAnimationVO* CWarViewScene::PlayStrip(int graphicId, int frames, CPoint at, int intervalMs, int depth)
{
    CWarCountAnimVO* strip = new CWarCountAnimVO(1);
    // Until Insert the strip belongs to this method, so a failed Create frees it here. Callers may
    // keep the null: IsPlaying treats it as ended.
    if (!strip->Create(graphicId, 1, frames, at.x, at.y)) {
        delete strip;
        return nullptr;
    }
    strip->SetInterval(static_cast<uint32_t>(intervalMs));
    strip->SetAlwaysStep(TRUE);
    strip->SetFlags(kStripFlags);
    strip->SetLayer(depth);
    m_objects.Insert(strip);
    return strip;
}

bool CWarViewScene::StepAttackAnimation(CWarAttackAnimation& animation)
{
    if (!m_manager)
        return false;
    // The phase, effect and stall count live in m_attack between calls, so a new attack, known by
    // tick 0, has to start from empty values.
    if (animation.tick == 0)
        m_attack = AttackDrawing();
    // A clock that never moves (or an attack drawn off the field) must not hold the battle.
    const uint32_t now = GetTickCountMs();
    // Counts steps in a row with an unchanged clock; one change puts it back to 0. Once it passes
    // 200000 the attack ends, before BeginUpdate, so no update is left open.
    m_attack.stalled = now == m_attack.lastTick ? m_attack.stalled + 1 : 0;
    m_attack.lastTick = now;
    if (m_attack.stalled > kStalledSteps)
        return false;
    // The drawing methods return to this switch, so their early returns still reach EndUpdate.
    BeginUpdate();
    bool more = false;
    switch (animation.kind) {
    case kPatternYumi:
    case kPatternTeppou: more = StepShot(animation); break;
    case kPatternTaihou: more = StepCannon(animation); break;
    case kPatternTsuujou: more = StepMelee(animation); break;
    case kPatternIssei:
    case kPatternJinkei: more = StepTogether(animation); break;
    case kPatternTotsugeki: more = StepCharge(animation); break;
    default: break;
    }
    EndUpdate();
    return more;
}

// Bow and gun: the mark, the shooting action, the arrows or the muzzle flash,
// then the struck unit's flinch.
bool CWarViewScene::StepShot(CWarAttackAnimation& a)
{
    CWarDrawnButai* striker = AttackDrawn(a.striker);
    CWarDrawnButai* struck = AttackDrawn(a.struck);
    const bool bow = a.kind == kPatternYumi;
    AttackDrawing& d = m_attack;
    // Each call handles one phase and returns true while more is to come. A marked shot passes
    // through 0, 1, 2, 3, 4 and 5; an unmarked one skips 1.
    switch (d.phase) {
    case 0:
        if (!striker)
            return false;
        if (a.marked) {
            PlaySoundEffect(44, 0);
            d.effect = PlayStrip(3325, 6, AttackPixel(striker) + CPoint(24, 0), 200, kStripDepth);
            d.phase = 1;
            return true;
        }
        d.phase = 2;
        return true;
    case 1:
        if (IsPlaying(d.effect))
            return true;
        d.phase = 2;
        return true;
    case 2:
        if (bow)
            striker->PlayAction1();
        else
            striker->PlayAction2();
        d.phase = 3;
        return true;
    case 3: {
        // The bow waits by ticks and the gun by picture column; both need more than 10, or the end
        // of the action if it comes first.
        if (bow ? AttackActionTicks(striker) <= 10 && !AttackActionDone(striker)
                : AttackActionColumn(striker) <= 10 && !AttackActionDone(striker))
            return true;
        const CPoint from = AttackPixel(striker), to = struck ? AttackPixel(struck) : from;
        if (bow) {
            // One step for every 32 pixels: 320 pixels take 10 steps. The floor of 4 covers short
            // shots and keeps the divisions below from dividing by zero.
            const int steps = std::max(AttackDistance(from, to) / 32, 4);
            CWarArrowAnimVO* arrow = new CWarArrowAnimVO;
            const CPoint start = from + CPoint(40, 40), end = to + CPoint(40, 40);
            arrow->Start(a.fireArrows ? 3327 : 3333, start,
                         CPoint((end.x - start.x) / steps, (end.y - start.y) / steps), steps, 16, 1);
            m_objects.Insert(arrow);
            d.effect = arrow;
            d.steps = steps;
            // Remembers the tick of release: with 11 here and a flight of 10 steps, the struck
            // unit flinches after tick 31, or sooner if the striker's action ends.
            d.mark = AttackActionTicks(striker);
            PlaySoundEffect(28, 0);
        } else {
            // The flash sits a quarter of the way to the struck unit: from x 100 to x 180 that is
            // 120, plus 24 gives 144.
            const CPoint at = from + CPoint((to.x - from.x) / 4, (to.y - from.y) / 4) + CPoint(24, 48);
            d.effect = PlayStrip(3331, 5, at, 400, kStripDepth);
            PlaySoundEffect(34, 0);
        }
        d.phase = 4;
        return true;
    }
    case 4:
        if (bow ? AttackActionTicks(striker) <= d.mark + d.steps + 10 && !AttackActionDone(striker)
                : !AttackActionDone(striker))
            return true;
        if (struck)
            struck->PlayActionFacing(CounterFacing(a.striker));
        d.phase = 5;
        return true;
    default:
        // The standing pictures come back together, once both actions and the effect are over.
        if (!AttackActionDone(striker) || !AttackActionDone(struck) || IsPlaying(d.effect))
            return true;
        EndAttackAction(striker);
        EndAttackAction(struck);
        return false;
    }
}

// Cannon: the firing action, the shell's flight, the blast where it lands.
bool CWarViewScene::StepCannon(CWarAttackAnimation& a)
{
    CWarDrawnButai* striker = AttackDrawn(a.striker);
    AttackDrawing& d = m_attack;
    switch (d.phase) {
    case 0:
        if (!striker)
            return false;
        striker->PlayAction3();
        d.phase = 1;
        return true;
    case 1: {
        if (AttackActionTicks(striker) <= 10 && !AttackActionDone(striker))
            return true;
        const CPoint start = AttackPixel(striker) + CPoint(16, 40);
        // A target cell off the map is replaced by the striker's own cell; phase 2 makes the same
        // choice, so the blast appears where the shell was aimed.
        const CPoint cell = m_map && m_map->IsValidCell(a.cell) ? a.cell : a.striker->GetCell();
        const CPoint end = m_manager->GetCellPixel(cell.x, cell.y, true) + CPoint(24, -12);
        // A distance of 400 pixels makes 10 steps of 40; the floor of 4 also guards the division.
        const int steps = std::max(AttackDistance(start, end) / 40, 4);
        CWarTaihouAnimVO* shell = new CWarTaihouAnimVO;
        shell->Start(3330, start, CPoint((end.x - start.x) / steps, (end.y - start.y) / steps), steps);
        m_objects.Insert(shell);
        d.effect = shell;
        PlaySoundEffect(35, 0);
        d.phase = 2;
        return true;
    }
    case 2: {
        if (IsPlaying(d.effect)) {
            // The flight sound is started again whenever no sound is playing, so it fills a flight
            // longer than itself.
            if (!IsSoundEffectPlaying())
                PlaySoundEffect(36, 0);
            return true;
        }
        const CPoint cell = m_map && m_map->IsValidCell(a.cell) ? a.cell : a.striker->GetCell();
        const int terrain = m_map ? m_map->GetTerrain(cell.x, cell.y) : 0;
        const bool water = terrain == 4 || terrain == 6 || terrain == 14;
        // Over water the strip is 3328 with 9 frames, elsewhere 3329 with 8. Its depth follows the
        // cell, so the blast is sorted with what stands there.
        d.effect = PlayStrip(water ? 3328 : 3329, water ? 9 : 8, m_manager->GetCellPixel(cell.x, cell.y, true), 500,
                             m_manager->GetDepthKey(cell.x, cell.y) + 19);
        PlaySoundEffect(37, 0);
        d.phase = 3;
        return true;
    }
    default:
        if (IsPlaying(d.effect))
            return true;
        EndAttackAction(striker);
        return false;
    }
}

// The normal attack: the mark, the strike, its flash between the two, the flinch.
bool CWarViewScene::StepMelee(CWarAttackAnimation& a)
{
    CWarDrawnButai* striker = AttackDrawn(a.striker);
    CWarDrawnButai* struck = AttackDrawn(a.struck);
    AttackDrawing& d = m_attack;
    switch (d.phase) {
    case 0:
        if (!striker)
            return false;
        if (a.marked) {
            PlaySoundEffect(44, 0);
            d.effect = PlayStrip(3325, 6, AttackPixel(striker) + CPoint(24, 0), 100, kStripDepth);
            d.phase = 1;
        } else {
            d.phase = 2;
        }
        return true;
    case 1:
        if (IsPlaying(d.effect))
            return true;
        d.phase = 2;
        return true;
    case 2:
        striker->PlayAction0(a.direction);
        d.phase = 3;
        return true;
    case 3:
        // The sound comes after column 5 and the flash after column 10; an action that is already
        // over lets both through.
        if (AttackActionColumn(striker) <= 5 && !AttackActionDone(striker))
            return true;
        PlaySoundEffect(27, 0);
        d.phase = 4;
        return true;
    case 4: {
        if (AttackActionColumn(striker) <= 10 && !AttackActionDone(striker))
            return true;
        const CPoint from = AttackPixel(striker), to = struck ? AttackPixel(struck) : from;
        // Midway between the two: from x 100 to x 164 gives 132, plus 24 is 156. With no struck
        // unit drawn, the flash falls on the striker.
        d.effect = PlayStrip(3332, 3, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2) + CPoint(24, 48), 400,
                             kStripDepth);
        // Direction 4 turns the struck unit against the striker; another value is passed on
        // unchanged.
        if (struck)
            struck->PlayActionFacing(a.direction == 4 ? CounterFacing(a.striker) : a.direction);
        d.phase = 5;
        return true;
    }
    default:
        if (!AttackActionDone(striker) || !AttackActionDone(struck))
            return true;
        EndAttackAction(striker);
        EndAttackAction(struck);
        StopSoundEffect(0);
        return false;
    }
}

// The joint assault and the formation attack: every striker at once, then
// the struck unit (the formation attack's other side strikes back together).
bool CWarViewScene::StepTogether(CWarAttackAnimation& a)
{
    std::vector<CWarDrawnButai*> strikers;
    std::vector<CWarDrawnButai*> struckSide;
    // A list, when given, replaces the single unit, and its confused members are left out. The
    // single unit is taken even when it is confused.
    auto gather = [](const CWarButaiPtrList* list, CWarButai* single, std::vector<CWarDrawnButai*>& out) {
        if (list) {
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                CWarButai* unit = list->GetNext(pos);
                if (CWarDrawnButai* drawn = AttackDrawn(unit))
                    if (!unit->IsConfused())
                        out.push_back(drawn);
            }
        } else if (CWarDrawnButai* drawn = AttackDrawn(single)) {
            out.push_back(drawn);
        }
    };
    gather(a.strikers, a.striker, strikers);
    // In the formation attack struckSide is filled and struck stays null; in the joint assault it
    // is the reverse. An empty list and a null both count as done below.
    const bool formation = a.kind == kPatternJinkei;
    if (formation)
        gather(a.struckSide, a.struck, struckSide);
    CWarDrawnButai* struck = formation ? nullptr : AttackDrawn(a.struck);
    auto allDone = [](const std::vector<CWarDrawnButai*>& units) {
        return std::all_of(units.begin(), units.end(), [](const CWarDrawnButai* u) { return AttackActionDone(u); });
    };
    AttackDrawing& d = m_attack;
    switch (d.phase) {
    case 0:
        if (strikers.empty())
            return false;
        for (CWarDrawnButai* unit : strikers)
            unit->PlayAction0(4);
        for (CWarDrawnButai* unit : struckSide)
            unit->PlayAction0(4);
        if (formation)
            PlaySoundEffect(29, 1);
        d.phase = 1;
        return true;
    case 1:
        // The joint assault times its sound by the first striker; the formation attack has already
        // sounded in phase 0 and passes straight through.
        if (!formation && AttackActionColumn(strikers.front()) <= 5 && !AttackActionDone(strikers.front()))
            return true;
        if (!formation)
            PlaySoundEffect(27, 0);
        d.phase = 2;
        return true;
    case 2:
        if (!allDone(strikers) || !allDone(struckSide))
            return true;
        if (struck)
            struck->PlayActionFacing(4);
        d.phase = 3;
        return true;
    default:
        if (!AttackActionDone(struck))
            return true;
        for (CWarDrawnButai* unit : strikers)
            unit->EndAction();
        for (CWarDrawnButai* unit : struckSide)
            unit->EndAction();
        EndAttackAction(struck);
        StopSoundEffect(0);
        return false;
    }
}

// The charge: the striker runs in, strikes, and goes back to its cell.
bool CWarViewScene::StepCharge(CWarAttackAnimation& a)
{
    CWarDrawnButai* striker = AttackDrawn(a.striker);
    CWarDrawnButai* struck = AttackDrawn(a.struck);
    AttackDrawing& d = m_attack;
    switch (d.phase) {
    case 0:
        // Both must be drawn, as the run is measured from one sprite to the other.
        if (!striker || !struck)
            return false;
        striker->WalkTo(*struck);
        PlaySoundEffect(33, 1);
        d.phase = 1;
        return true;
    case 1:
        if (!striker->IsWalkDone())
            return true;
        striker->StopWalk();
        striker->PlayAction0(4);
        d.phase = 2;
        return true;
    case 2:
        if (AttackActionColumn(striker) <= 10 && !AttackActionDone(striker))
            return true;
        struck->PlayActionFacing(4);
        d.phase = 3;
        return true;
    default:
        if (!AttackActionDone(striker) || !AttackActionDone(struck))
            return true;
        // Place both returns the striker to where its run began and ends its action, so it needs
        // no EndAction of its own.
        striker->Place();
        struck->EndAction();
        StopSoundEffect(0);
        return false;
    }
}
