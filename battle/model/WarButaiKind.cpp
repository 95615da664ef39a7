/*
 * Turns a troop kind into its fighting values, movement points, aptitude and attack patterns, all
 * driven by one table with a row per kind. Attack and defence are copied into the object, so they
 * must be refilled when the kind changes, while movement points and patterns are looked up on each
 * call. The pattern list belongs to the caller; ChangeKind takes the old row's patterns out of it
 * before putting the new row's in.
 */
#include "battle/model/WarButaiKind.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarMap.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
struct KindRow {
    int attack;
    int defense;
    int points;
    // The kind's patterns in the order they are added; -1 ends the row.
    int patterns[3];
};

// A marker in the pattern column, not a pattern itself: adding and removing both translate it to
// kPatternTaihou.
const int kCannonIfCarried = 100;

// The row index is the kind, so the rows must stay in the order of the kind enum. Row 5, the
// gunner, reads attack 2, defence 3 and 10 movement points.
const KindRow kKinds[9] = {
    {6, 6, 12, {kCannonIfCarried, kPatternIssei, -1}},
    {3, 8, 10, {kCannonIfCarried, kPatternIssei, -1}},
    {3, 4, 12, {kCannonIfCarried, kPatternYumi, -1}},
    {10, 5, 20, {kPatternTotsugeki, kPatternIssei, -1}},
    {10, 5, 18, {kPatternTotsugeki, kPatternTeppou, kPatternIssei}},
    {2, 3, 10, {kCannonIfCarried, kPatternTeppou, -1}},
    {4, 4, 16, {kPatternYumi, kPatternIssei, -1}},
    {6, 6, 12, {kPatternYumi, kPatternIssei, -1}},
    {8, 10, 8, {kPatternTaihou, kPatternTeppou, kPatternIssei}},
};

// A kind outside 0..8 has no row; callers then give zero values and leave pattern lists untouched.
const KindRow* RowOf(int kind) { return kind >= 0 && kind <= 8 ? &kKinds[kind] : nullptr; }
} // namespace

CWarButaiKind::CWarButaiKind(int kind, CBushouHandle general) : m_kind(kind), m_general(general) { FillValues(); }

void CWarButaiKind::FillValues()
{
    const KindRow* row = RowOf(m_kind);
    m_attack = row ? row->attack : 0;
    m_defense = row ? row->defense : 0;
}

int CWarButaiKind::GetMaxMovePoints() const
{
    const KindRow* row = RowOf(m_kind);
    return row ? row->points : 0;
}

int CWarButaiKind::GetKindClass() const
{
    if (IsShip())
        return 3;
    if (m_kind == kKindGunner)
        return 2;
    if (m_kind == kKindCavalry || m_kind == kKindMountedGun)
        return 1;
    return 0;
}

int CWarButaiKind::GetAptitudeIndex() const
{
    switch (m_kind) {
    case kKindCavalry: return 1;
    case kKindMountedGun: return 4;
    case kKindGunner: return 2;
    case kKindSekibune:
    case kKindAtakebune:
    case kKindTekkousen: return 3;
    default: return 0;
    }
}

int CWarButaiKind::GetAptitudeType(const CWarButai* unit) const
{
    const int index = GetAptitudeIndex();
    if (index != 4)
        return index;
    const int cavalry = unit ? unit->GetAptitude(1) : 0;
    const int gun = unit ? unit->GetAptitude(2) : 0;
    // A missing unit counts as 0 against 0, which is also a tie, so repeated calls for mounted
    // guns may answer differently.
    if (cavalry == gun)
        return RandomBelow(2) == 0 ? 1 : 2;
    // Answers the weaker side: cavalry 3 and gun 1 give 2, the gun aptitude.
    return gun < cavalry ? 2 : 1;
}

void CWarButaiKind::AddPatterns(CWarAttackPatternList& patterns) const
{
    const KindRow* row = RowOf(m_kind);
    if (!row)
        return;
    const CWarMap* map = CWarMap::Get();
    const bool siege = map && IsValidShiro(map->GetCastleHandle());
    // All three conditions are needed: a castle on the map, a valid general, and a cannon in that
    // general's hands.
    const bool cannon = siege && IsValidBushou(m_general) && m_general->HasCannon();
    for (int p : row->patterns) {
        if (p == kCannonIfCarried) {
            if (cannon)
                patterns.AddUnique(kPatternTaihou);
        } else if (p >= 0) {
            patterns.AddUnique(p);
        }
    }
}

void CWarButaiKind::RemovePatterns(CWarAttackPatternList& patterns) const
{
    // The row comes from the kind held now, so this has to run before m_kind changes.
    const KindRow* row = RowOf(m_kind);
    if (!row)
        return;
    for (int p : row->patterns)
        if (p >= 0)
            RemovePatternClass(patterns, p == kCannonIfCarried ? kPatternTaihou : p);
}

int CWarButaiKind::RemovePatternClass(CWarAttackPatternList& patterns, int patternKind)
{
    return patterns.RemoveKind(patternKind);
}

int CWarButaiKind::ChangeKind(int kind, CWarAttackPatternList& patterns)
{
    const int old = m_kind;
    RemovePatterns(patterns);
    // Foot to bow, 0 to 2, takes attack from 6 to 3 and defence from 6 to 4, and swaps
    // kPatternIssei for kPatternYumi. A refused change keeps the kind, and its own patterns are
    // removed and added again.
    if (IsFootKind() && kind != m_kind && kind >= kKindFoot && kind <= kKindBow)
        m_kind = kind;
    // The values follow the kind now held, so a spear unit turned to foot fights as foot.
    FillValues();
    AddPatterns(patterns);
    return old;
}
