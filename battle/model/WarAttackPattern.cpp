/*
 * Supplies the arithmetic and the aftermath that the attack kinds share, and a list that owns its
 * patterns. Ability, aptitude and morale become strengths, GetShareLoss weighs two strengths into
 * a loss, the Apply modifiers change that number in place, and ApplyDamage takes it from the
 * unit's troops. When a unit falls, Defeat routs it, rewards the victor and then shifts the morale
 * of both armies, in that order. Messages and animations go through the current manager and view
 * and are skipped when there is none.
 */
#include "battle/model/WarAttackPattern.h"

#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/Arithmetic.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "runtime/TickCount.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdlib>

namespace {
const uint32_t kConfusedMessage = 6103;
const uint32_t kEscapedAtMessage = 6097;
const uint32_t kEscapedMessage = 6008;
const uint32_t kCapturedMessage = 6009;
const uint32_t kSuppliesLostEscapedMessage = 6010;
const uint32_t kSuppliesLostCapturedMessage = 6011;
const uint32_t kAptitudeRaisedMessage = 6004;
const uint32_t kTacticLearnedMessage = 6005;
const int kBattleText = 58;
const uint32_t kAnimationLimitMs = 20000;

CBushouHandle GeneralOf(const CWarButai* unit) { return unit ? unit->GetBushou() : CBushouHandle(); }

// The defeated army's commander-in-chief, for the supply messages.
CBushouHandle CommanderOf(const CWarButai* unit)
{
    const CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    const CWarButai* commander = army ? army->FindShushou() : nullptr;
    return GeneralOf(commander);
}

// The side of the facing unit on which the other cell lies: < 0 behind it,
// 0 at its side, > 0 in front.
int FacingProduct(const CWarButai* unit, const CWarButai* other)
{
    const int f = unit->GetFacing() & 3;
    const CPoint v = GetDirectionOffset(f);
    const CPoint u = unit->GetCell();
    const CPoint o = other->GetCell();
    // Only the axis of the facing counts, so a diagonal neighbour is in front or behind, not at
    // the side: facing along +x from (5,5), a unit at (4,6) gives 1 * (4 - 5) = -1, behind, while
    // (5,6) gives 0.
    return f == 0 || f == 2 ? v.y * (o.y - u.y) : v.x * (o.x - u.x);
}

int Height(CPoint p)
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetHeightChecked(p.x, p.y) : 0;
}
} // namespace

int GetPatternBitOfKind(int kind)
{
    switch (kind) {
    case kPatternTsuujou: return 1;
    case kPatternYumi: return 2;
    case kPatternTeppou: return 4;
    case kPatternIssei: return 8;
    case kPatternTotsugeki: return 16;
    case kPatternTaihou: return 32;
    case kPatternJinkei: return 64;
    default: return 0;
    }
}

bool CWarAttackPattern::CanStep(int x1, int y1, int x2, int y2)
{
    return std::abs(Height(CPoint(x1, y1)) - Height(CPoint(x2, y2))) < 2;
}

// Strengths and the loss.

int CWarAttackPattern::GetAttackStrength(const CWarButai* unit, int ability, int factor, int kindValue) const
{
    if (!unit)
        return 1;
    // Ability 80, factor 10, morale 100 and a kind value of 20 give 80 * 10 * 150 / 1000 + 60 =
    // 180, to which each point of the Jinkei bonus adds 10.
    int s = ability * factor * (unit->GetMorale() + 50) / 1000 + kindValue * 3 + unit->GetJinkeiAttackBonus() * 10;
    s = ClampInt(s, 1, 323);
    const CWarManager* manager = CurrentWarManager();
    // The cut comes after the clamp, so an advanced unit reaches at most 290, and a strength of 1
    // becomes 0, which GetSquaredShares can take.
    if (manager && manager->IsAdvancedButai(unit))
        s = s * 9 / 10;
    return s;
}

int CWarAttackPattern::GetDefenseStrength(const CWarButai* unit, int ability, int factor, int kindValue) const
{
    if (!unit)
        return 1;
    const int s = ability * factor * (unit->GetMorale() + 50) / 1000 + kindValue * 3 + unit->GetJinkeiDefenseBonus() * 10;
    return ClampInt(s, 1, 323);
}

int CWarAttackPattern::GetBaseDamage(int strikingTroops, int struckTroops) const
{
    return ClampInt(strikingTroops / 10 + struckTroops / 15, 1, 166);
}

void CWarAttackPattern::GetSquaredShares(int sa, int sd, int& qa, int& qd)
{
    // Turns the strengths into percentages before squaring, so a lead counts for more than its
    // proportion: 120 against 80 becomes 60 and 40, then 3600 and 1600. Two zeros skip the
    // division and end as 1 and 1, an even split. The lower limit of 1 also keeps the divisor in
    // GetShareLoss above zero.
    if (sa != 0 || sd != 0) {
        sa = sa * 100 / (sa + sd);
        sd = 100 - sa;
    }
    qa = ClampInt(sa * sa, 1, 9801);
    qd = ClampInt(sd * sd, 1, 9801);
}

int CWarAttackPattern::GetShareLoss(int sa, int sd, int base, int ratioTerm)
{
    int qa = 0;
    int qd = 0;
    GetSquaredShares(sa, sd, qa, qd);
    return base * qa / (qa + qd) + ratioTerm;
}

// Modifiers.

void CWarAttackPattern::ApplyStatusMalus(int& v, const CWarButai* unit)
{
    // The reduction applies to a steady unit too, and confusion only deepens it: 100 becomes 85,
    // or 75 when confused. A missing unit counts as steady.
    v -= v * (unit && unit->IsConfused() ? 25 : 15) / 100;
}

void CWarAttackPattern::ApplyStatusBonus(int& v, const CWarButai* unit)
{
    v += v * (unit && unit->IsConfused() ? 40 : 30) / 100;
}

void CWarAttackPattern::ApplyFacingBonus(int& v, const CWarButai* attacker, const CWarButai* defender)
{
    if (!attacker || !defender)
        return;
    const int p = FacingProduct(defender, attacker);
    if (p < 0)
        v += v * 60 / 100;
    else if (p == 0)
        v += v * 40 / 100;
}

void CWarAttackPattern::ApplyFacingMalus(int& v, const CWarButai* unit, const CWarButai* other)
{
    if (!unit || !other)
        return;
    const int p = FacingProduct(unit, other);
    if (p < 0)
        v -= v * 40 / 100;
    else if (p == 0)
        v -= v * 20 / 100;
}

void CWarAttackPattern::ApplyTerrain(int& v, const CWarButai* defender)
{
    const CWarMap* map = CWarMap::Get();
    if (!map || !defender)
        return;
    const CPoint p = defender->GetCell();
    const int e = GetTerrainEffectB(map->GetTerrain(p.x, p.y));
    // An effect of 15 leaves the loss alone and lower values raise it: with 3, a loss of 100 grows
    // by 100 * 12 / 24 to 150.
    v += v * (15 - e) / 24;
}

void CWarAttackPattern::ApplyRange(int& v, const CWarButai* attacker, const CWarButai* defender) const
{
    const CPoint a = attacker->GetCell();
    const CPoint d = defender->GetCell();
    const int dist = std::abs(a.x - d.x) + std::abs(a.y - d.y);
    v = std::max((GetRangeBase() - dist) * v / GetRangeDivisor(), 1);
}

void CWarAttackPattern::ApplyHeight(int& v, const CWarButai* attacker, const CWarButai* defender, int divisor)
{
    // Four is added to the height difference, so with a divisor of 4 level ground changes nothing
    // and standing two higher makes 150 out of 100. A defender four or more higher brings the loss
    // to zero or below, which ApplyDamage clamps to zero.
    v = v * (Height(attacker->GetCell()) - Height(defender->GetCell()) + 4) / divisor;
}

void CWarAttackPattern::ApplyMarkedBonus(int& v, const CWarButai* attacker, const CWarButai* defender) const
{
    if (!IsMarked(attacker))
        return;
    v = v * 16 / 10;
    if (CWarGundan* army = defender ? defender->GetOwnGundan() : nullptr)
        army->ReduceMorale(5 + RandomBelow(6), 0);
}

void CWarAttackPattern::MarkAttacker(CWarButai* unit)
{
    // The old mark goes first, so that one from an earlier call cannot outlast a roll that fails.
    // Morale 100 gives 100 / 20 + 1 = 6 percent, and 7 is the limit.
    ClearMark();
    if (!unit)
        return;
    const int c = ClampInt(unit->GetMorale() / 20 + 1, 1, 7);
    if (PercentChance(c)) {
        m_marked = 1;
        m_markedUnit = unit;
    }
}

// Losses and confusion.

bool CWarAttackPattern::ApplyDamage(CWarButai* unit, int v)
{
    if (!unit)
        return true;
    CWarMap* map = CWarMap::Get();
    // When the unit has a commanding leader, the leader's free subordinates soften the blow: the
    // loss is scaled by 3 / (n + 2), so one changes nothing, two leave three quarters and four
    // leave half.
    if (CWarButai* leader = map ? map->GetCommandingLeader(unit) : nullptr) {
        CWarButaiPtrList free;
        const int n = map->CountFreeSubordinates(leader, free, false);
        if (n > 0)
            v = v * 3 / (n + 2);
    }
    // The clamp keeps a unit from losing more troops than it has. The result is false once none
    // are left, which the attack kinds take as the signal to settle a defeat; a missing unit
    // counts as standing.
    const int loss = ClampInt(v, 0, unit->GetTroops());
    ScaleByMorale(unit, loss);
    unit->LoseTroopsTo(loss, 0);
    return unit->GetTroops() > 0;
}

// Works out how many of the lost men are wounded and books them on the unit; the loss itself stays
// as it is. With morale 90 the share is 50 to 65 percent, or 30 to 60 for a unit that is confused
// or on a burning cell.
int CWarAttackPattern::ScaleByMorale(CWarButai* unit, int loss)
{
    if (!unit)
        return 0;
    const CWarMap* map = CWarMap::Get();
    const CPoint p = unit->GetCell();
    const bool exposed = unit->IsConfused() || (map && map->IsValidCell(p) && map->IsBurning(p));
    const int morale = unit->GetMorale();
    const int pct = exposed ? 30 + RandomBelow(morale / 3 + 1) : 50 + RandomBelow(morale / 6 + 1);
    const int wounded = loss * pct / 100;
    unit->AddWounded(wounded);
    return wounded;
}

bool CWarAttackPattern::TryConfuse(CWarButai* unit, int v)
{
    if (!unit || unit->IsConfused())
        return false;
    const int c = std::min(v * 5 / (unit->GetMorale() + 50), 100);
    return PercentChance(c) && ConfuseTarget(unit);
}

bool CWarAttackPattern::ConfuseTarget(CWarButai* unit)
{
    if (!unit || unit->IsConfused())
        return false;
    unit->Confuse();
    unit->ReduceMorale(3 + RandomBelow(3), 0);
    SayAt(unit, kConfusedMessage, unit);
    return true;
}

bool CWarAttackPattern::IsWallBetween(CPoint a, CPoint b)
{
    const CWarMap* map = CWarMap::Get();
    if (!map || !map->IsValidCell(a) || !map->IsValidCell(b))
        return false;
    const CPoint o(b.x - a.x, b.y - a.y);
    // A diagonal step can go round by either of two neighbouring cells, so it is blocked only if
    // both routes have a wall. Each route checks its first edge from a and its last edge from b.
    if (std::abs(o.x) == 1 && std::abs(o.y) == 1) {
        const int hx = GetDirectionOfOffset(CPoint(o.x, 0));
        const int hy = GetDirectionOfOffset(CPoint(0, o.y));
        if (hx == 4 || hy == 4)
            return false;
        const bool overX = map->IsEdgeBlocked(a, hx) || map->IsEdgeBlocked(b, OppositeDirection(hy));
        const bool overY = map->IsEdgeBlocked(a, hy) || map->IsEdgeBlocked(b, OppositeDirection(hx));
        return overX && overY;
    }
    if (std::abs(o.x) + std::abs(o.y) == 1)
        return map->IsEdgeBlocked(a, GetDirectionOfOffset(o)) != 0;
    return false;
}

// Defeat and morale.

bool CWarAttackPattern::ShowOutcome(CWarButai* defeated, CWarButai* victor)
{
    if (!defeated)
        return false;
    const bool supply = defeated->IsSupplyUnit();
    bool escaped = false;
    {
        CWarBattleViewBatch batch(CurrentWarView());
        escaped = defeated->Rout(victor, 0);
    }
    CWarManager* manager = CurrentWarManager();
    if (escaped) {
        SayAt(defeated, kEscapedAtMessage, defeated, victor);
        Say(kEscapedMessage, defeated, victor);
    } else {
        Say(kCapturedMessage, defeated, victor);
    }
    if (supply && manager) {
        const uint32_t id = escaped ? kSuppliesLostEscapedMessage : kSuppliesLostCapturedMessage;
        manager->ShowMessage(GetMessageText(id, 1, CommanderOf(defeated)), kBattleText);
    }
    return escaped;
}

void CWarAttackPattern::RaiseArmyMorale(CWarGundan* army, const CWarButai* defeated)
{
    if (army && defeated)
        army->AddMorale(defeated->GetMoraleGain());
}

void CWarAttackPattern::LowerDefeatedMorale(const CWarButai* defeated)
{
    if (CWarGundan* army = defeated ? defeated->GetOwnGundan() : nullptr)
        army->ReduceMorale(defeated->GetMoraleLoss(), 0);
}

void CWarAttackPattern::ApplyArmyDefeatMorale(CWarGundan* army, CWarButai* defeated)
{
    RaiseArmyMorale(army, defeated);
    LowerDefeatedMorale(defeated);
}

void CWarAttackPattern::ApplyDefeatMorale(CWarButai* victor, CWarButai* defeated)
{
    if (victor)
        RaiseArmyMorale(victor->GetOwnGundan(), defeated);
    LowerDefeatedMorale(defeated);
}

bool CWarAttackPattern::Defeat(CWarButai* defeated, CWarButai* victor)
{
    // The commander flag is read before ShowOutcome routs the unit. Whether the fallen unit
    // escaped decides which rewards follow, and a false result tells the caller that a commander
    // fell.
    const bool commander = defeated && defeated->IsShushou();
    if (ShowOutcome(defeated, victor))
        RewardEscape(victor, defeated);
    else
        RewardCapture(victor, defeated);
    ApplyDefeatMorale(victor, defeated);
    return !commander;
}

// Messages and the view.

void CWarAttackPattern::SayAt(CWarButai* at, uint32_t id, const CWarButai* a, const CWarButai* b)
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return;
    const char* text = b ? GetMessageText(id, 2, GeneralOf(a), GeneralOf(b)) : GetMessageText(id, 1, GeneralOf(a));
    manager->ShowButaiMessage(at, text, kBattleText);
}

void CWarAttackPattern::Say(uint32_t id, const CWarButai* a, const CWarButai* b)
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return;
    const char* text = b ? GetMessageText(id, 2, GeneralOf(a), GeneralOf(b)) : GetMessageText(id, 1, GeneralOf(a));
    manager->ShowMessage(text ? text : "", kBattleText);
}

int CWarAttackPattern::WaitAnimation(const CWarAttackAnimation& animation)
{
    CWarBattleView* view = CurrentWarView();
    if (!view)
        return 1;
    CWarAttackAnimation step = animation;
    step.kind = GetPatternKind();
    m_animationTick = 0;
    const uint32_t start = GetTickCountMs();
    FlushGraphicCache();
    // Holds the caller here until the view reports the end of the animation; the time limit stops
    // the loop after 20 seconds if that does not come.
    while (GetTickCountMs() - start <= kAnimationLimitMs) {
        step.tick = m_animationTick++;
        if (!view->StepAttackAnimation(step))
            break;
        view->OnIdle();
        view->RestBetweenSteps();
    }
    return 1;
}

void CWarAttackPattern::RefreshLabel(const CWarButai* unit)
{
    if (CWarViewButai* drawn = unit ? unit->GetViewButai() : nullptr)
        drawn->RefreshLabel();
}

// Rewards.

int CWarAttackPattern::GetRankValue(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return 0;
    const int status = general->GetStatus();
    // Status 0 is worth 5 and status 5 is worth 0, as is anything outside that range. A status of
    // 1 thus brings 3 * 4 + 5 = 17 merit for a capture and 2 * 4 + 3 = 11 for an escape.
    return status >= 0 && status <= 5 ? 5 - status : 0;
}

int CWarAttackPattern::GetCaptureMerit(const CWarButai* loser) { return 3 * GetRankValue(GeneralOf(loser)) + 5; }
int CWarAttackPattern::GetEscapeMerit(const CWarButai* loser) { return 2 * GetRankValue(GeneralOf(loser)) + 3; }

int CWarAttackPattern::ScaleMeritForKin(CBushouHandle general, int merit)
{
    if (!IsValidBushou(general) || !general->IsLordsKin())
        return merit;
    const CBushouHandle lord = general->GetLordBushou();
    if (!IsValidBushou(lord))
        return merit;
    // Kin gain more the closer they are to the lord: at distance 0 merit grows by half, 20
    // becoming 30, at 50 it is unchanged, and beyond that it shrinks.
    return MulDivInt(merit, 150, general->GetAffinityDistance(lord) + 100);
}

void CWarAttackPattern::AwardMerit(CWarButai* winner, int merit)
{
    const CBushouHandle g = GeneralOf(winner);
    if (IsValidBushou(g))
        g->AddMerit(ScaleMeritForKin(g, merit));
}

void CWarAttackPattern::AwardListMerit(const CWarButaiPtrList& winners, int merit)
{
    if (winners.IsEmpty())
        return;
    // The merit is split, not given in full to each winner: 17 among three is 5 apiece. The floor
    // of 1, applied again after the kin scaling, leaves no valid general empty-handed.
    const int m = std::max(merit / static_cast<int>(winners.GetCount()), 1);
    for (POSITION pos = winners.GetHeadPosition(); pos;) {
        const CBushouHandle g = GeneralOf(winners.GetNext(pos));
        if (IsValidBushou(g))
            g->AddMerit(std::max(ScaleMeritForKin(g, m), 1));
    }
}

void CWarAttackPattern::RewardCapture(CWarButai* winner, CWarButai* loser)
{
    AwardMerit(winner, GetCaptureMerit(loser));
    TryLearnAptitude(winner, loser);
    TryLearnTactic(winner, loser);
}

void CWarAttackPattern::RewardEscape(CWarButai* winner, CWarButai* loser)
{
    AwardMerit(winner, GetEscapeMerit(loser));
    TryRaiseKindAptitude(winner, loser);
}

void CWarAttackPattern::RewardKill(CWarButai* winner, CWarButai* loser)
{
    AwardMerit(winner, GetCaptureMerit(loser));
    TryRaiseKindAptitude(winner, loser);
}

void CWarAttackPattern::RewardListCapture(const CWarButaiPtrList& winners, CWarButai* loser)
{
    AwardListMerit(winners, GetCaptureMerit(loser));
    if (winners.IsEmpty())
        return;
    // Merit goes to the whole list, but a single member drawn at random gets the chance to learn.
    // The empty check above must stay ahead of the draw.
    CWarButai* member = GetButaiAtIndex(winners, RandomBelow(static_cast<int>(winners.GetCount())));
    TryLearnAptitude(member, loser);
    TryLearnTactic(member, loser);
}

void CWarAttackPattern::RewardListEscape(const CWarButaiPtrList& winners, CWarButai* loser)
{
    AwardListMerit(winners, GetEscapeMerit(loser));
}

void CWarAttackPattern::TryRaiseKindAptitude(CWarButai* winner, const CWarButai* loser)
{
    if (!winner || !loser)
        return;
    const int a = winner->GetKindAptitude();
    // Only a winner less apt than the loser can rise, and the better it already is, the rarer that
    // gets: aptitude 0 has 6 / 2 + 1 = 4 percent, aptitude 4 has 2.
    if (a >= loser->GetKindAptitude() || !PercentChance((6 - a) / 2 + 1))
        return;
    const int kind = winner->GetKind();
    if (kind == kKindMountedGun)
        return;
    RaiseAptitude(winner, kind <= kKindBow ? 0 : kind == kKindCavalry ? 1 : kind == kKindGunner ? 2 : 3);
}

void CWarAttackPattern::TryLearnAptitude(CWarButai* winner, const CWarButai* loser)
{
    if (!winner || !loser || !PercentChance(winner->GetIntelligence() / 3 + 1))
        return;
    const int t = ChooseAptitudeToLearn(winner, loser);
    if (t != 255)
        RaiseAptitude(winner, t);
}

int CWarAttackPattern::ChooseAptitudeToLearn(const CWarButai* winner, const CWarButai* loser)
{
    const int k1 = winner->GetButaiKind() ? winner->GetButaiKind()->GetAptitudeType(winner) : 0;
    const int k2 = loser->GetButaiKind() ? loser->GetButaiKind()->GetAptitudeType(loser) : 0;
    // The type of the winner's own kind is preferred, then that of the loser's, and only if the
    // winner is behind in neither does the search over all four begin.
    if (winner->GetAptitude(k1) < loser->GetAptitude(k1))
        return k1;
    if (k2 != k1 && winner->GetAptitude(k2) < loser->GetAptitude(k2))
        return k2;
    int best = 0x7FFFFFFF;
    // Counts the types tied for the smallest gap so far. The nth one replaces the choice with a
    // chance of 1 in n, so two tied types get a half each and three a third each.
    int count = 0;
    int choice = 255;
    for (int t = 0; t < 4; ++t) {
        const int w = winner->GetAptitude(t);
        const int l = loser->GetAptitude(t);
        if (w >= l)
            continue;
        const int gap = l - w;
        // The smallest gap is learned; types with the same gap share the chance.
        if (gap < best) {
            best = gap;
            choice = t;
            count = 1;
        } else if (gap == best && RandomBelow(++count) == 0) {
            choice = t;
        }
    }
    return choice;
}

void CWarAttackPattern::TryLearnTactic(CWarButai* winner, const CWarButai* loser)
{
    if (!winner || !loser || !PercentChance(winner->GetIntelligence() / 2 + 1))
        return;
    const CBushouHandle w = GeneralOf(winner);
    const CBushouHandle l = GeneralOf(loser);
    if (!IsValidBushou(w) || !IsValidBushou(l))
        return;
    typedef int (CBushou::*Has)() const;
    // The order here has to match the switch below and the attribute names that start at 52,
    // because choice selects from all three.
    const Has has[4] = {&CBushou::HasTacticRenpatsu, &CBushou::HasTacticTotsuki, &CBushou::HasTacticKitetsu,
                        &CBushou::HasTacticKasen};
    int count = 0;
    int choice = -1;
    // Picks evenly among the tactics that the loser has and the winner lacks: the first is taken
    // at once, since RandomBelow(1) can only be 0, the second replaces it half the time, and so
    // on.
    for (int t = 0; t < 4; ++t)
        if ((l.Get()->*has[t])() && !(w.Get()->*has[t])() && RandomBelow(++count) == 0)
            choice = t;
    if (choice < 0)
        return;
    switch (choice) {
    case 0: w->SetTacticRenpatsu(); break;
    case 1: w->SetTacticTotsuki(); break;
    case 2: w->SetTacticKitetsu(); break;
    default: w->SetTacticKasen(); break;
    }
    if (CWarManager* manager = CurrentWarManager()) {
        const char* texts[1] = {GetBushouAttrName(52 + choice)};
        manager->ShowMessage(GetMessageTextEx(texts, nullptr, kTacticLearnedMessage, 1, w), kBattleText);
    }
}

void CWarAttackPattern::RaiseAptitude(CWarButai* winner, int type)
{
    const CBushouHandle g = GeneralOf(winner);
    if (!IsValidBushou(g) || type < 0 || type > 3)
        return;
    switch (type) {
    case 0: g->AddInfantryAptitude(1); break;
    case 1: g->AddCavalryAptitude(1); break;
    case 2: g->AddSpearAptitude(1); break;
    default: g->AddNavyAptitude(1); break;
    }
    if (CWarManager* manager = CurrentWarManager()) {
        // The value is read after the raise, so the message shows the new one. The attribute
        // numbers from 17 on must follow the order of the switch above.
        const char* texts[2] = {GetBushouAttrName(17 + type), g->GetAttrText(17 + type)};
        manager->ShowMessage(GetMessageTextEx(texts, nullptr, kAptitudeRaisedMessage, 1, g), kBattleText);
    }
}

CWarAttackPattern* CreateWarAttackPattern(int kind)
{
    switch (kind) {
    case kPatternTsuujou: return new CWarAttackTsuujou;
    case kPatternTaihou: return new CWarAttackTaihou;
    case kPatternYumi: return new CWarAttackYumi;
    case kPatternIssei: return new CWarAttackIssei;
    case kPatternTeppou: return new CWarAttackTeppou;
    case kPatternTotsugeki: return new CWarAttackTotsugeki;
    case kPatternJinkei: return new CWarAttackJinkei;
    default: return nullptr;
    }
}

// The list.

CWarAttackPattern* CWarAttackPatternList::AddUnique(int kind)
{
    if (Find(kind))
        return nullptr;
    return AddUnique(CreateWarAttackPattern(kind));
}

CWarAttackPattern* CWarAttackPatternList::AddUnique(CWarAttackPattern* pattern)
{
    if (!pattern)
        return nullptr;
    // The list takes ownership either way: a pattern of a kind already present is deleted here, so
    // after a nullptr the caller must not touch its pointer again.
    if (Find(pattern->GetPatternKind())) {
        delete pattern;
        return nullptr;
    }
    m_patterns.push_back(pattern);
    return pattern;
}

CWarAttackPattern* CWarAttackPatternList::Find(int kind) const
{
    for (CWarAttackPattern* p : m_patterns)
        if (p->GetPatternKind() == kind)
            return p;
    return nullptr;
}

int CWarAttackPatternList::RemoveKind(int kind)
{
    int removed = 0;
    // Runs from the back so that an erase does not shift entries still to be checked. Pointers
    // that Find or AddUnique handed out for this kind are dead afterwards.
    for (size_t i = m_patterns.size(); i-- > 0;) {
        if (m_patterns[i]->GetPatternKind() == kind) {
            delete m_patterns[i];
            m_patterns.erase(m_patterns.begin() + static_cast<long>(i));
            ++removed;
        }
    }
    return removed;
}

void CWarAttackPatternList::RemoveAll()
{
    for (CWarAttackPattern* p : m_patterns)
        delete p;
    m_patterns.clear();
}

int CWarAttackPatternList::CountKind(int kind) const
{
    int n = 0;
    for (const CWarAttackPattern* p : m_patterns)
        n += p->GetPatternKind() == kind;
    return n;
}
