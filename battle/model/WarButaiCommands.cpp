// The concrete unit's commands besides moving and attacking: the eight
// stratagems, the fast-horse orders, the field works and the change of arms.
// Every roll is one percent-chance draw of the game's generator.
#include "battle/model/WarButaiBody.h"

#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
const uint32_t kInfightingMessage = 6148;
const uint32_t kInfightingPartnerMessage = 6151;
const uint32_t kSurrenderedMessage = 6074;
const uint32_t kSurrenderSeenMessage = 6076;
const uint32_t kSupplySurrenderedMessage = 6143;
const int kBattleText = 58;

// Base chance of setting fire to a cell by its terrain kind.
const int kFireChance[kWarTerrainKinds] = {30, 5, 30, 35, 5, 30, 5, 20, 30, 35, 30, 20, 30, 15, 5, 20, 15, 30, 30, 20};

// Counts steps along rows and columns, so a reach of 3 is a diamond: an offset of (2, 1) is inside
// at distance 3, while (2, 2) is outside at 4.
int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Copies the pointers out so a caller can act on the units while the list itself changes, as
// DoKouyuu does when it makes units defect mid-loop. The units are still owned elsewhere.
std::vector<CWarButai*> Snapshot(const CWarButaiPtrList& list)
{
    std::vector<CWarButai*> units;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        units.push_back(list.GetNext(pos));
    return units;
}

// A null army gives an empty vector, which lets callers loop over the enemy field without testing
// for an enemy first. The const_cast serves just to reach the list; it is read and not changed.
std::vector<CWarButai*> FieldOf(const CWarGundan* army)
{
    return army ? Snapshot(const_cast<CWarGundan*>(army)->GetFieldList()) : std::vector<CWarButai*>();
}

// Appends the units that pass; answers how many.
template <class F>
int CollectIf(CWarButaiPtrList& list, const std::vector<CWarButai*>& units, F pass)
{
    int n = 0;
    for (CWarButai* u : units)
        if (pass(u)) {
            // The list is not cleared beforehand, so the count covers this call's additions and
            // not what the caller had already put in.
            list.AddTail(u);
            ++n;
        }
    return n;
}

CWarManager* Manager() { return CurrentWarManager(); }

// Answers false when there is no manager, and the chance formulas then use their plain divisors.
bool IsAdvanced(const CWarButai* unit)
{
    const CWarManager* m = Manager();
    return m && m->IsAdvancedButai(unit);
}

CWarViewManager* MapView()
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetViewManager() : nullptr;
}

bool IsStaff(const CWarButai* unit) { return unit->IsShushou() || unit->IsFukushou() || unit->IsGunshi(); }
} // namespace

// Preconditions shared by the commands.

bool CWarButaiBody::MeetsPreconditions(bool anyMap) const
{
    // A unit passes on either form of permission to act, but must not have acted yet. With anyMap
    // false, a map size of 0 is refused as well.
    const CWarButai* self = Self();
    if (!self->CanAct() && !self->CanActOutOfRange(0))
        return false;
    if (HasActed() || (!anyMap && CurrentWarMapSize() == 0))
        return false;
    // A unit without a valid general passes this test; a valid general is refused when either
    // condition holds.
    return !IsValidBushou(m_general) || (!m_general->IsUprising() && !m_general->IsCaptainPoolMember());
}

std::vector<CWarButai*> CWarButaiBody::EnemiesWithin(int reach) const
{
    std::vector<CWarButai*> close;
    for (CWarButai* u : FieldOf(GetEnemyGundan()))
        if (Distance(u->GetCell(), m_cell) <= reach)
            close.push_back(u);
    return close;
}

// Decides whether a command may be offered. Where a command needs a target, the matching collector
// is run and its count tested, so the offer and the target list follow one rule.
bool CWarButaiBody::MeetsCommandRules(int command) const
{
    const CWarGundan* enemy = GetEnemyGundan();
    const int size = CurrentWarMapSize();
    const bool siege = IsCurrentWarSiege();
    // Scratch list for the collectors; the switch reads their counts and drops the units.
    CWarButaiPtrList found;
    switch (command) {
    case kCmdKonran: return MeetsPreconditions(false) && CollectKonranTargets(found) > 0;
    case kCmdChouhatsu: return MeetsPreconditions(false) && CollectChouhatsuTargets(found) > 0;
    case kCmdHouka: return MeetsPreconditions(false) && !IsCurrentWarWet() && GetHoukaDirections() != 0;
    case kCmdShikiteika: return MeetsPreconditions(false);
    case kCmdGiden: return MeetsPreconditions(false) && CollectGidenTargets(found) > 0;
    case kCmdDoushiuchi:
        return MeetsPreconditions(true) && size == 2 && !siege && m_army && m_army->IsInShushouArea(m_cell)
               && CollectDoushiuchiTargets(found) > 0;
    case kCmdRyuugen: {
        if (!MeetsPreconditions(true) || size != 2 || siege || m_rumourUsed || !m_army || !enemy)
            return false;
        const CWarButai* commander = enemy->GetFirstShushou();
        const CWarGunshiButai* gunshi = enemy->GetGunshi();
        const CWarButai* strategist = gunshi ? enemy->FindButai(gunshi) : nullptr;
        // Both commanders' positions matter: this unit's cell and the enemy commander's cell must
        // lie in the own army's area, and the strategist must resolve to a unit that is on the
        // field.
        return commander && m_army->IsInShushouArea(m_cell) && m_army->IsInShushouArea(commander->GetCell())
               && strategist && enemy->IsOnField(strategist);
    }
    case kCmdWakuran: return MeetsPreconditions(false) && CollectWakuranTargets(found) > 0;
    // The cases from here to kCmdKouyuu do not go through MeetsPreconditions, so having already
    // acted does not rule them out at this point.
    case kCmdChangeJinkei: return size != 0 && !siege && Self()->CanAct();
    case kCmdIkkatsu: return size != 0 && CollectIkkatsuTargets(found) > 0;
    case kCmdKankoku: return size != 0 && siege && m_army && !m_army->HasCastle();
    case kCmdKobu: return size != 0 && m_army && !m_army->IsMoraleFull();
    case kCmdShutsujin: return m_army && m_army->CountList(CWarGundan::ReserveList) > 0 && m_army->CanSortieReserve();
    case kCmdNaiou: return size != 0 && CollectNaiouTargets(found) > 0;
    case kCmdKouyuu: {
        // Enemy morale of 30 still qualifies and 31 does not. More than one unit must be on the
        // enemy field, since the commander cannot be won over and the loop below looks for
        // somebody else.
        if (!siege || !enemy || enemy->GetMorale() >= 31 || !enemy->HasCastle()
            || enemy->CountList(CWarGundan::FieldList) <= 1)
            return false;
        for (CWarButai* u : FieldOf(enemy))
            if (!u->IsShushou() && u->IsOrdinaryGeneral())
                return true;
        return false;
    }
    case kCmdKabegoe: return MeetsPreconditions(true) && siege && IsFootKind() && GetKabegoeDirections() != 0;
    case kCmdWithdraw: return MeetsPreconditions(true);
    default: return false;
    }
}

// Confusion.

int CWarButaiBody::CollectKonranTargets(CWarButaiPtrList& list) const
{
    return CollectIf(list, EnemiesWithin(3), [](CWarButai* u) { return !u->IsKonran(); });
}

// The edge is squared, so a small lead counts for little. Target morale 50 gives m = 40;
// intelligence 80 against 60 makes e = 60, and 3600 / 100 + 1 = 37. Against a commander the
// divisor of 200 gives 19, and an advanced acting unit gets 3600 / 120 + 1 = 31. The target must
// not be null.
int CWarButaiBody::GetKonranChance(const CWarButai* target) const
{
    const int m = ClampInt(90 - target->GetMorale(), 0, 89);
    const int e = std::max(m + GetIntelligence() - target->GetIntelligence(), 0);
    const int divisor = (target->IsShushou() ? 200 : 100) + (IsAdvanced(Self()) ? 20 : 0);
    return ClampInt(e * e / divisor + 1, 1, 99);
}

bool CWarButaiBody::DoKonran(CWarButai* target)
{
    // The null test has to come first because GetKonranChance reads the target.
    if (!target || !PercentChance(GetKonranChance(target)))
        return false;
    target->BeConfused();
    target->ReduceMorale(1 + RandomBelow(3), 0);
    return true;
}

// Provocation.

int CWarButaiBody::CollectChouhatsuTargets(CWarButaiPtrList& list) const
{
    return CollectIf(list, EnemiesWithin(3), [](CWarButai* u) { return !u->IsChouhatsu(); });
}

bool CWarButaiBody::DoChouhatsu(CWarButai* target)
{
    if (!target)
        return false;
    // Three gaps feed the chance: the target's battle over its own intelligence, its battle over
    // this unit's battle, and this unit's intelligence over the target's. Negative gaps count as
    // 0, so a weak point in one does not eat into the others.
    const int b = ClampInt(target->GetBattle() - target->GetIntelligence(), 0, 109);
    const int c = ClampInt(target->GetBattle() - GetBattle(), 0, 109);
    const int d = ClampInt(GetIntelligence() - target->GetIntelligence(), 0, 109);
    // The gaps are averaged in whole numbers before scaling. Gaps of 50, 30 and 40 average 40;
    // against intelligence 40 that is 40 * 70 / 110 + 1 = 26, or 24 for an advanced unit. With all
    // gaps at 0 the chance is 1.
    const int chance = (b + c + d) / 3 * (110 - target->GetIntelligence()) / (IsAdvanced(Self()) ? 120 : 110) + 1;
    if (!PercentChance(chance))
        return false;
    target->BeProvoked();
    return true;
}

// Fire.

int CWarButaiBody::GetHoukaDirections() const
{
    const CWarMap* map = CWarMap::Get();
    const CWarManager* manager = Manager();
    if (!map || !manager)
        return 0;
    // Bit d stands for direction d, so a result of 5 means directions 0 and 2.
    int bits = 0;
    for (int d = 0; d < 4; ++d) {
        const CPoint o = GetDirectionOffset(d);
        const CPoint n(m_cell.x + o.x, m_cell.y + o.y);
        if (!map->IsValidCell(n) || map->IsBurning(n))
            continue;
        const CWarButai* there = manager->GetButaiAt(n);
        // An empty cell may be set alight as well as one held by another army; a cell held by the
        // own army is left out.
        if (!there || there->GetOwnGundan() != m_army)
            bits |= 1 << d;
    }
    return bits;
}

bool CWarButaiBody::DoHouka(int d)
{
    CWarMap* map = CWarMap::Get();
    const CWarManager* manager = Manager();
    // Just the range of d is checked here. Cells off the map, already burning or held by the own
    // army are ruled out by GetHoukaDirections, so d should come from its bits.
    if (!map || !manager || d < 0 || d > 3)
        return false;
    const CPoint o = GetDirectionOffset(d);
    const CPoint n(m_cell.x + o.x, m_cell.y + o.y);
    const int terrain = map->GetTerrain(n.x, n.y);
    // The kind is tested before it indexes the table; an unknown terrain gets a base of 0.
    const int base = IsWarTerrainKind(terrain) ? kFireChance[terrain] : 0;
    CWarButai* there = manager->GetButaiAt(n);
    // With base 30 and intelligence 80 against 50, the chance is 30 + 3 = 33, or 24 + 3 = 27 for
    // an advanced unit. On an empty cell the full intelligence counts, giving 30 + 8 = 38. A
    // cleverer occupant makes the second term negative.
    int chance = base * (IsAdvanced(Self()) ? 4 : 5) / 5
                 + (there ? GetIntelligence() - there->GetIntelligence() : GetIntelligence()) / 10;
    if (IsValidBushou(m_general) && m_general->HasTacticKasen())
        chance += 10;
    if (!PercentChance(chance))
        return false;
    // The bound grows with the size of the unit: at 500 troops the draw is below 70, plus 1. An
    // empty cell skips this and still burns.
    if (there)
        there->LoseTroopsTo(1 + RandomBelow(there->GetTroops() / 10 + 20), 0);
    map->FireAt(n);
    map->SetBurning(n, 1);
    return true;
}

// Morale blow.

bool CWarButaiBody::DoShikiteika()
{
    // The blow falls on the whole enemy army, so its commander is measured rather than a chosen
    // target. Without a commander nothing is rolled.
    CWarGundan* enemy = GetEnemyGundan();
    const CWarButai* commander = enemy ? enemy->GetFirstShushou() : nullptr;
    if (!commander)
        return false;
    const CWarGunshiButai* gunshi = enemy->GetGunshi();
    const int strategistMind = gunshi ? gunshi->GetIntelligence() : 0;
    const int m = ClampInt(90 - commander->GetCommand(), 0, 89);
    // The better mind of commander and strategist resists. Commander's command 60 gives m = 30;
    // intelligence 80 against 50 and 70 gives e = 30 + 80 - 70 = 40. Halved and squared that is
    // 400, so the chance is 400 / 100 + 1 = 5, or 4 for an advanced unit.
    const int e = ClampInt(m + GetIntelligence() - std::max(commander->GetIntelligence(), strategistMind), 0, 198);
    const int chance = ClampInt((e / 2) * (e / 2) / (IsAdvanced(Self()) ? 110 : 100) + 1, 1, 99);
    if (!PercentChance(chance))
        return false;
    enemy->ReduceMorale(1 + RandomBelow(GetIntelligence() / 20), 0);
    return true;
}

// False report.

int CWarButaiBody::CollectGidenTargets(CWarButaiPtrList& list) const
{
    const CWarMap* map = CWarMap::Get();
    // Leaders and strategists are left out, and so are units already confused or without a
    // commanding leader on the map. With no map nothing qualifies.
    return CollectIf(list, EnemiesWithin(3), [map](CWarButai* u) {
        return !u->IsKonran() && map && map->GetCommandingLeader(u) && !IsStaff(u);
    });
}

int CWarButaiBody::GetGidenChance(const CWarButai* target) const
{
    const CWarGundan* army = target->GetOwnGundan();
    const CWarButai* commander = army ? army->GetFirstShushou() : nullptr;
    // A missing commander counts as command 0, which puts m at its ceiling of 89 and makes the
    // target easier to deceive.
    const int m = ClampInt(90 - (commander ? commander->GetEffectiveCommand() : 0), 0, 89);
    const int e = std::max(m + GetEffectiveIntelligence() - target->GetEffectiveIntelligence(), 0);
    // Commander's command 70 gives m = 20; intelligence 90 against 60 makes e = 50, so the chance
    // is 2500 / 150 + 1 = 17, or 15 for an advanced unit.
    return ClampInt(e * e / (IsAdvanced(Self()) ? 170 : 150) + 1, 1, 99);
}

bool CWarButaiBody::DoGiden(const CWarButaiPtrList& list)
{
    bool any = false;
    // Every listed unit gets its own draw, and one success is enough for the result to be true.
    // The copy keeps the loop independent of the caller's list.
    for (CWarButai* u : Snapshot(list)) {
        if (PercentChance(GetGidenChance(u))) {
            u->BeDeceived();
            any = true;
        }
    }
    return any;
}

bool CWarButaiBody::DoGidenAround()
{
    CWarButaiPtrList around;
    const CWarManager* manager = Manager();
    const CWarGundan* enemy = GetEnemyGundan();
    // Scans a 7 by 7 square, not the diamond EnemiesWithin uses, so a corner at distance 6 is
    // included. The filters of CollectGidenTargets are not applied. Without a manager or an enemy
    // army the list stays empty and the result is false.
    for (int y = m_cell.y - 3; manager && enemy && y <= m_cell.y + 3; ++y)
        for (int x = m_cell.x - 3; x <= m_cell.x + 3; ++x)
            if (CWarButai* u = enemy->GetButaiAt(CPoint(x, y)))
                around.AddTail(u);
    return DoGiden(around);
}

void CWarButaiBody::BeDeceived()
{
    Self()->Confuse();
    ReduceMorale(3 + RandomBelow(3), 1);
}

// Infighting.

int CWarButaiBody::CollectDoushiuchiTargets(CWarButaiPtrList& list) const
{
    const CWarGundan* own = m_army;
    // A victim must be confused or provoked, stand inside the own army's area and have a unit of
    // its own army beside it.
    return CollectIf(list, FieldOf(GetEnemyGundan()), [own](CWarButai* u) {
        return own && own->IsInShushouArea(u->GetCell()) && (u->IsKonran() || u->IsChouhatsu())
               && u->IsAdjacentToGundan(u->GetOwnGundan());
    });
}

// Picks a neighbour in a fixed order of preference: the unit the target faces, else the one with
// the most troops. Returns null when no neighbour is found.
CWarButai* CWarButaiBody::FindDoushiuchiPartner(const CWarButai* target)
{
    const CWarManager* manager = Manager();
    if (!manager || !target)
        return nullptr;
    const CPoint c = target->GetCell();
    CWarButai* seen = nullptr;
    int count = 0;
    CWarButai* most = nullptr;
    for (int d = 0; d < 4; ++d) {
        const CPoint o = GetDirectionOffset(d);
        CWarButai* u = manager->GetButaiAt(CPoint(c.x + o.x, c.y + o.y));
        if (!u)
            continue;
        // The faced neighbour wins at once, whatever the sizes of the others.
        if (d == target->GetFacing())
            return u;
        seen = u;
        ++count;
        // The strict comparison keeps the first of two equal units in direction order. With
        // neighbours of 300 and 500 troops, neither faced, the one with 500 is taken.
        if (!most || u->GetTroops() > most->GetTroops())
            most = u;
    }
    return count == 1 ? seen : most;
}

bool CWarButaiBody::DoDoushiuchi(CWarButai* target)
{
    CWarButai* partner = FindDoushiuchiPartner(target);
    // The partner is looked up before the roll, so no chance is drawn without one. This also
    // covers a null target, which TestDoushiuchi could not take.
    if (!partner || !TestDoushiuchi(target))
        return false;
    // The side is measured from target to partner; turning one to it and the other to its opposite
    // brings them face to face.
    const int s = CWarAttackIssei::GetCellSide(target->GetCell(), partner->GetCell());
    target->TurnTo(s, MapView());
    partner->TurnTo(OppositeDirection(s), MapView());
    target->TakeDoushiuchiLoss();
    partner->TakeDoushiuchiLoss();
    if (CWarManager* manager = Manager()) {
        manager->ShowButaiMessage(
            target, GetMessageText(kInfightingMessage, 2, target->GetBushou(), partner->GetBushou()), kBattleText);
        // The arguments are swapped so that each speaker's own general comes first.
        manager->ShowButaiMessage(
            partner, GetMessageText(kInfightingPartnerMessage, 2, partner->GetBushou(), target->GetBushou()),
            kBattleText);
    }
    if (CWarBattleView* view = CurrentWarView()) {
        CWarBattleViewBatch batch(view);
        for (const CWarButai* u : {static_cast<const CWarButai*>(target), static_cast<const CWarButai*>(partner)})
            if (CWarViewButai* drawn = u->GetViewButai())
                drawn->RefreshLabel();
    }
    return true;
}

bool CWarButaiBody::TestDoushiuchi(const CWarButai* target) const
{
    const CWarManager* manager = Manager();
    // There is no minimum chance here: an equal or lower intelligence gives 0. A lead of 30 gives
    // 15, or 10 when the advanced comparison with this target holds.
    const int gap = GetIntelligence() - target->GetIntelligence();
    if (manager && manager->IsAdvancedButaiVsButai(Self(), target))
        return PercentChance(ClampInt(gap / 3, 0, 36));
    return PercentChance(ClampInt(gap / 2, 0, 54));
}

int CWarButaiBody::TakeDoushiuchiLoss()
{
    // The loss is fixed before the troops are taken away, because the wounded are a share of the
    // loss and not of what remains. From 900 soldiers it is 300, and at least 60 percent of those,
    // 180, are added as wounded; higher morale widens the draw above that.
    const int loss = m_soldiers / 3;
    LoseTroopsTo(loss, 0);
    AddWounded(loss * (60 + RandomBelow(GetMorale() / 3 + 1)) / 100);
    return m_soldiers;
}

// Rumour.

bool CWarButaiBody::DoRyuugen(CWarButai* target)
{
    // One try a battle, whether or not it works.
    m_rumourUsed = 1;
    // The flag set above is what MeetsCommandRules reads to refuse a second try. Success needs
    // both the roll and the strategist's actual dismissal from the field list.
    CWarGundan* enemy = GetEnemyGundan();
    return target && enemy && TestRyuugen(target) && enemy->DismissGunshi(target, CWarGundan::FieldList);
}

bool CWarButaiBody::TestRyuugen(const CWarButai* target) const
{
    const CWarGundan* enemy = GetEnemyGundan();
    const CWarButai* commander = enemy ? enemy->GetFirstShushou() : nullptr;
    if (!target->IsGunshi() || !commander)
        return false;
    const CBushouHandle g = target->GetBushou();
    const int a = IsValidBushou(g) ? ClampInt(g->GetAffinityDistance(commander->GetBushou()), 0, 50) : 0;
    // Distance between strategist and commander weighs most. A distance of 40 gives 20,
    // intelligence 90 against 60 adds 31 / 3 = 10, so the chance is 30, or 25 for an advanced
    // unit. The clamp caps it at 50.
    const int chance = a / 2 + (GetIntelligence() - commander->GetIntelligence() + 1) / 3 - (IsAdvanced(Self()) ? 5 : 0);
    return PercentChance(ClampInt(chance, 1, 50));
}

// Fast-horse cutting.

int CWarButaiBody::CollectWakuranTargets(CWarButaiPtrList& list) const
{
    const CWarGundan* enemy = GetEnemyGundan();
    const CWarGundan* own = m_army;
    if (!enemy || !own)
        return 0;
    // Candidates are the enemy commander and the units found for three deputy slots; empty slots
    // and slots without a unit are passed over. Those kept must be in the own army's area and have
    // a fast horse left to lose.
    std::vector<CWarButai*> leaders;
    if (CWarButai* c = enemy->GetFirstShushou())
        leaders.push_back(c);
    for (int i = 0; i < 3; ++i)
        if (const CWarFukushouButai* slot = enemy->GetFukushouSlot(i))
            if (CWarButai* head = enemy->FindButai(slot))
                leaders.push_back(head);
    return CollectIf(list, leaders, [own](CWarButai* u) {
        return own->IsInShushouArea(u->GetCell()) && u->GetHayaumaCount() > 0;
    });
}

bool CWarButaiBody::DoWakuran(CWarButai* target)
{
    if (!target)
        return false;
    const int m = ClampInt(90 - target->GetMorale(), 0, 89);
    const int e = ClampInt(m + GetIntelligence() - target->GetIntelligence(), 0, 198);
    // Uses the squared edge of GetKonranChance with smaller divisors. Target morale 60 and
    // intelligence 80 against 65 give e = 30 + 15 = 45, so the chance is 2025 / 90 + 1 = 23, or 14
    // against a commander.
    const int divisor = (target->IsShushou() ? 150 : 90) + (IsAdvanced(Self()) ? 20 : 0);
    if (!PercentChance(ClampInt(e * e / divisor + 1, 1, 99)))
        return false;
    target->LoseHayauma();
    return true;
}

// Fast-horse orders.

int CWarButaiBody::CollectIkkatsuTargets(CWarButaiPtrList& list) const
{
    return CollectIf(list, FieldOf(m_army), [](CWarButai* u) { return u->IsKonran() || u->IsChouhatsu(); });
}

int CWarButaiBody::DoIkkatsu(CWarButai* target)
{
    // The horse is spent before the target and the roll are looked at, so a failed order costs one
    // too.
    UseHayauma();
    const CWarButai* commander = m_army ? m_army->GetFirstShushou() : nullptr;
    // Commander's command 70 and own intelligence 80 give 150 * 2 / 4 = 75, or 60 for an advanced
    // unit. A missing commander adds 0, and the clamp holds the result between 10 and 95.
    const int chance = ClampInt(((commander ? commander->GetCommand() : 0) + GetIntelligence()) * 2
                                    / (IsAdvanced(Self()) ? 5 : 4),
                                10, 95);
    // A missing target or a failed roll answers 4; otherwise the answer is whatever ClearStatus
    // returns.
    if (!target || !PercentChance(chance))
        return 4;
    return target->ClearStatus();
}

bool CWarButaiBody::DoKankoku()
{
    // Spent before the enemy is asked, so a refusal still uses up the horse.
    UseHayauma();
    CWarGundan* enemy = GetEnemyGundan();
    CWarGundanController* controller = enemy ? enemy->GetController() : nullptr;
    // No chance is drawn here: the enemy's controller decides on the surrender.
    if (!controller || !controller->AskSurrender(*enemy))
        return false;
    if (CWarManager* manager = Manager())
        manager->SetCastleSurrendered(m_army);
    return true;
}

int CWarButaiBody::CollectIdleUnits(CWarButaiPtrList& list) const
{
    return CollectIf(list, FieldOf(m_army), [](CWarButai* u) { return !u->HasActed() && !u->IsShushou(); });
}

bool CWarButaiBody::DoKobu()
{
    CWarGundan* enemy = GetEnemyGundan();
    const int own = m_army ? m_army->CountList(CWarGundan::FieldList) : 0;
    const int other = enemy ? enemy->CountList(CWarGundan::FieldList) : 0;
    // Each field unit more than the enemy has is worth 2 points of command, and each one fewer
    // costs 2. Command 70 with 6 units against 4 gives 74 / 3 = 24, or 18 for an advanced unit.
    const int chance = ClampInt((GetCommand() + (own - other) * 2) / (IsAdvanced(Self()) ? 4 : 3), 5, 95);
    UseHayauma();
    if (!PercentChance(chance) || !m_army)
        return false;
    // Command also sets the size of the gain: at 77 it is 5 plus a draw below 7.
    m_army->AddMorale(5 + RandomBelow(GetCommand() / 11));
    return true;
}

CWarButai* CWarButaiBody::ChooseShutsujinUnit()
{
    if (!m_army)
        return nullptr;
    // A copy: the pick must not see the reserve change under it.
    CWarButaiPtrList offered;
    for (POSITION pos = m_army->GetReserveList().GetHeadPosition(); pos;)
        offered.AddTail(m_army->GetReserveList().GetNext(pos));
    if (offered.IsEmpty())
        return nullptr;
    // The battle view's unit list, one unit to pick; without a view, the sink's.
    CWarBattleView* view = CurrentWarView();
    CWarButai* chosen = view ? view->ChooseOneButai(offered) : ChooseButaiThroughSink(offered);
    // The pick must be one of the units offered. Backing out returns before UseHayauma, so unlike
    // the other orders this one costs no horse until a unit is chosen. Bringing that unit onto the
    // field is left to the caller.
    if (!chosen || !offered.Find(chosen))
        return nullptr;
    UseHayauma();
    return chosen;
}

int CWarButaiBody::CollectNaiouTargets(CWarButaiPtrList& list) const
{
    // With no valid general the daimyou stays empty, and the validity test in the filter then
    // rejects every unit.
    const CDaimyouHandle own = IsValidBushou(m_general) ? m_general->GetDaimyou() : CDaimyouHandle();
    return CollectIf(list, FieldOf(GetEnemyGundan()), [own](CWarButai* u) {
        const CBushouHandle g = u->GetBushou();
        return !u->IsShushou() && IsValidBushou(g) && g->IsCollaborator() && IsValidDaimyou(own)
               && g->GetLinkedDaimyou() == own;
    });
}

bool CWarButaiBody::DoNaiou(CWarButai* target)
{
    UseHayauma();
    CWarButaiPtrList pledged;
    // The candidates are collected afresh and the target looked up among them, so a unit that does
    // not meet the conditions is turned down, though the horse is already spent.
    CollectNaiouTargets(pledged);
    if (!target || !pledged.Find(target))
        return false;
    CWarGundan* army = target->GetOwnGundan();
    if (army) {
        // The penalties are applied before DefectButai, while the unit's army is still the one
        // being left. A leader or strategist costs 20 morale; a supply unit costs 30 and all its
        // army's supplies. The branches exclude each other, so a unit of both sorts costs 20.
        if (target->IsFukushou() || target->IsGunshi()) {
            army->ReduceMorale(20, 0);
        } else if (target->IsSupplyUnit()) {
            army->ReduceSupplies(army->GetSupplies());
            army->ReduceMorale(30, 0);
        }
    }
    // The old order is replaced before the unit changes sides, so it does not carry a former
    // target or destination along.
    target->SetOrder(kOrderDefend, nullptr, -1, -1);
    if (CWarManager* manager = Manager())
        manager->DefectButai(target);
    return true;
}

bool CWarButaiBody::TestKouyuu(const CWarButai* target) const
{
    if (!target || target->IsShushou() || !target->IsOrdinaryGeneral())
        return false;
    const CBushouHandle g = target->GetBushou();
    // The chance comes from the target's own general, measured against this unit's general; a
    // target without a valid general cannot be won over.
    return IsValidBushou(g) && PercentChance(g->GetDefectionChance(m_general));
}

bool CWarButaiBody::DoKouyuu()
{
    CWarGundan* enemy = GetEnemyGundan();
    CWarManager* manager = Manager();
    bool any = false;
    const CBushouHandle lord = IsValidBushou(m_general) ? m_general->GetLordBushou() : CBushouHandle();
    // Runs over a copy, since DefectButai can take units out of the enemy's field while the loop
    // goes on. With no enemy army there is nothing to visit, which is why the body uses the enemy
    // pointer untested.
    for (CWarButai* u : FieldOf(enemy)) {
        if (!TestKouyuu(u))
            continue;
        // The roles are read before the defection, because the penalties below concern what the
        // unit was in its old army.
        const bool staff = u->IsFukushou() || u->IsGunshi();
        const bool supply = u->IsSupplyUnit();
        if (manager)
            manager->ShowButaiMessage(u, GetMessageText(kSurrenderedMessage, 2, u->GetBushou(), lord), kBattleText);
        // A defection that does not go through skips the commander's message and the morale loss.
        if (!manager || !manager->DefectButai(u))
            continue;
        any = true;
        CWarButai* commander = enemy->GetFirstShushou();
        if (commander)
            manager->ShowButaiMessage(
                commander, GetMessageText(kSurrenderSeenMessage, 2, commander->GetBushou(), u->GetBushou()),
                kBattleText);
        if (staff)
            enemy->ReduceMorale(20, 0);
        // Separate from the staff test, so a unit that is both costs the enemy 20 + 30 = 50
        // morale.
        if (supply) {
            manager->ShowMessage(GetMessageText(kSupplySurrenderedMessage, 1,
                                                commander ? commander->GetBushou() : CBushouHandle()),
                                 kBattleText);
            enemy->ReduceMorale(30, 0);
        }
    }
    // One horse pays for the whole round, however many units were approached or won over.
    UseHayauma();
    return any;
}

// Field works.

bool CWarButaiBody::CanBuildWorks(bool wall) const
{
    // Works go on the unit's own cell, which must be suitable ground for the kind asked, not
    // burning and free of both fence and earth wall. A fence therefore blocks an earth wall and
    // the reverse.
    const CWarMap* map = CWarMap::Get();
    if (!MeetsPreconditions(false) || !IsFootKind() || !map || !map->IsValidCell(m_cell))
        return false;
    const bool ground = wall ? map->IsEarthWallGround(m_cell) : map->IsFenceGround(m_cell);
    return ground && !map->IsBurning(m_cell) && !map->IsFenceAt(m_cell) && !map->IsEarthWallAt(m_cell);
}

bool CWarButaiBody::CanSaku() const { return CanBuildWorks(false); }
bool CWarButaiBody::CanDote() const { return CanBuildWorks(true); }

bool CWarButaiBody::DoSaku()
{
    CWarMap* map = CWarMap::Get();
    // A unit without a valid general builds as unskilled instead of being refused.
    const int skilled = IsValidBushou(m_general) && m_general->HasConstructionSkill();
    return map && map->OrderFence(m_cell, skilled);
}

bool CWarButaiBody::DoDote()
{
    CWarMap* map = CWarMap::Get();
    const int skilled = IsValidBushou(m_general) && m_general->HasConstructionSkill();
    return map && map->OrderEarthWall(m_cell, skilled);
}

int CWarButaiBody::GetHakaiDirections() const
{
    const CWarMap* map = CWarMap::Get();
    int bits = 0;
    for (int d = 0; map && d < 4; ++d)
        if (map->CanAttackWorks(m_cell, d))
            bits |= 1 << d;
    return bits;
}

bool CWarButaiBody::CanHakai() const
{
    const CWarButai* self = Self();
    // Repeats the acting tests instead of calling MeetsPreconditions, so neither the map size nor
    // the general's standing rules this out.
    return (self->CanAct() || self->CanActOutOfRange(0)) && !HasActed() && GetHakaiDirections() != 0;
}

int CWarButaiBody::DoHakai(int d)
{
    CWarMap* map = CWarMap::Get();
    // The works are struck whether or not the battle is shown.
    CWarBattleViewBatch batch(CurrentWarView());
    if (map)
        map->AttackWorks(m_cell, d);
    return 0;
}

int CWarButaiBody::GetKabegoeDirections() const
{
    const CWarMap* map = CWarMap::Get();
    const CWarManager* manager = Manager();
    if (!map || !manager || !map->IsValidCell(m_cell))
        return 0;
    int bits = 0;
    for (int d = 0; d < 4; ++d) {
        const CPoint o = GetDirectionOffset(d);
        const CPoint n(m_cell.x + o.x, m_cell.y + o.y);
        // The cell beyond must be free and at most one level higher. Just the climb is limited: a
        // drop of any depth passes.
        if (!map->IsValidCell(n) || manager->IsAnyButaiAt(n) || map->GetHeight(n) - map->GetHeight(m_cell) >= 2)
            continue;
        // A gate on that edge counts like a wall; an open edge needs no climbing and sets no bit.
        if (map->GetGateList().FindAt(m_cell, d) || map->GetEdgeBetween(m_cell.x, m_cell.y, d) == kEdgeWall)
            bits |= 1 << d;
    }
    return bits;
}

bool CWarButaiBody::TestKabegoe(int d) const
{
    const CWarMap* map = CWarMap::Get();
    const CWarManager* manager = Manager();
    if (!map || d < 0 || d > 3)
        return false;
    const CPoint o = GetDirectionOffset(d);
    const CPoint n(m_cell.x + o.x, m_cell.y + o.y);
    const int v = manager && manager->IsAdvancedButaiVsGundan(Self(), GetEnemyGundan()) ? 60 : 40;
    const int foot = IsValidBushou(m_general) ? m_general->GetInfantryAptitude() : 0;
    // Small units climb best, and going down is easier than going up. With 401 soldiers on level
    // ground and aptitude 3, the chance is 600 * 2 / 40 + 12 = 42; one level up it is 15 + 12 =
    // 27. The advanced comparison divides by 60 instead, giving 32 on level ground.
    int chance = ClampInt((1001 - m_soldiers) * (map->GetHeight(m_cell) - map->GetHeight(n) + 2) / v + foot * 4, 0, 100);
    // Halved after the clamp, so without ninja the chance cannot exceed 50.
    if (!IsValidBushou(m_general) || !m_general->HasNinja())
        chance /= 2;
    return PercentChance(chance);
}

bool CWarButaiBody::DoKabegoe(int d)
{
    if (!TestKabegoe(d))
        return false;
    const CPoint o = GetDirectionOffset(d);
    const CPoint n(m_cell.x + o.x, m_cell.y + o.y);
    // The path needs the old cell as its start, so it is built before m_cell is overwritten. An
    // undrawn unit moves without it.
    if (m_drawn) {
        CWarPointList path;
        path.AddTail(m_cell);
        path.AddTail(n);
        m_drawn->AddToAnimation(path);
    }
    m_cell = n;
    // The unit ends up facing back toward the edge it has just crossed.
    Self()->TurnTo(OppositeDirection(d), MapView());
    return true;
}

// Arms and policies.

bool CWarButaiBody::CanChangeTo(int kind) const
{
    const CWarButai* self = Self();
    // Changes stay among the foot kinds, and the present kind is refused as a choice.
    return IsFootKind() && GetKind() != kind && (self->CanAct() || self->CanActOutOfRange(0)) && !HasActed();
}

bool CWarButaiBody::CanChangeToFoot() const { return CanChangeTo(kKindFoot); }
bool CWarButaiBody::CanChangeToLongSpear() const { return CanChangeTo(kKindLongSpear); }
bool CWarButaiBody::CanChangeToBow() const { return CanChangeTo(kKindBow); }

int CWarButaiBody::CollectJoinTargets(CWarButaiPtrList& list) const
{
    const CWarButai* self = Self();
    return CollectIf(list, FieldOf(m_army), [self](CWarButai* u) {
        // The unit itself is excluded both by pointer and by IsSameButai, so another object for
        // the same unit is not offered either.
        return (u->IsShushou() || u->IsFukushou()) && u != self && !u->IsSameButai(self);
    });
}
