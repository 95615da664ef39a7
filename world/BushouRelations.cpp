// Whose side a general, castle, house or unit is on, and how hard a general of
// another house can pull at this one. The defection roll uses the game's
// random generator.

#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Max0(int v) { return v > 0 ? v : 0; }
} // namespace

// If this general has no valid house, the question is put to d instead, so a method is called on a
// valid house in both cases. An invalid d gives 0.
int CBushou::IsSameHouse(CDaimyouHandle d) const
{
    if (!IsValidDaimyou(d))
        return 0;
    CDaimyouHandle mine = GetDaimyou();
    return IsValidDaimyou(mine) ? mine->IsSame(d) : d->IsSame(mine);
}

int CBushou::IsFriendlyHouse(CDaimyouHandle d) const
{
    if (!IsValidDaimyou(d))
        return 0;
    CDaimyouHandle mine = GetDaimyou();
    return IsValidDaimyou(mine) ? mine->IsSelfOrAlly(d) : d->IsSelfOrAlly(mine);
}

// Exact opposite of IsSameHouse: an invalid house counts as another house, and likewise as
// unfriendly in the next method.
int CBushou::IsOtherHouse(CDaimyouHandle d) const { return !IsValidDaimyou(d) || !IsSameHouse(d); }
int CBushou::IsUnfriendlyHouse(CDaimyouHandle d) const { return !IsValidDaimyou(d) || !IsFriendlyHouse(d); }

// Two generals who both lack a house are not of the same house, because the invalid house of b
// gives 0. By the same rule each is an other-house general to the other.
int CBushou::IsSameHouseGeneral(CBushouHandle b) const { return IsValidBushou(b) && IsSameHouse(b->GetDaimyou()); }
int CBushou::IsFriendlyGeneral(CBushouHandle b) const { return IsValidBushou(b) && IsFriendlyHouse(b->GetDaimyou()); }
int CBushou::IsOtherHouseGeneral(CBushouHandle b) const { return !IsValidBushou(b) || IsOtherHouse(b->GetDaimyou()); }
int CBushou::IsUnfriendlyGeneral(CBushouHandle b) const
{
    return !IsValidBushou(b) || IsUnfriendlyHouse(b->GetDaimyou());
}

// A castle without a valid owner is on nobody's side, so it counts as another house's and as
// unfriendly.
int CBushou::IsSameHouseCastle(CShiroHandle s) const { return IsValidShiro(s) && IsSameHouse(s->GetOwner()); }
int CBushou::IsFriendlyCastle(CShiroHandle s) const { return IsValidShiro(s) && IsFriendlyHouse(s->GetOwner()); }
int CBushou::IsOtherHouseCastle(CShiroHandle s) const { return !IsValidShiro(s) || IsOtherHouse(s->GetOwner()); }
int CBushou::IsUnfriendlyCastle(CShiroHandle s) const { return !IsValidShiro(s) || IsUnfriendlyHouse(s->GetOwner()); }

int CBushou::IsSameHouseUnit(CUnitHandle u) const { return IsValidUnit(u) && IsSameHouse(u->GetDaimyou()); }
int CBushou::IsFriendlyUnit(CUnitHandle u) const { return IsValidUnit(u) && IsFriendlyHouse(u->GetDaimyou()); }
int CBushou::IsOtherHouseUnit(CUnitHandle u) const { return !IsValidUnit(u) || IsOtherHouse(u->GetDaimyou()); }
int CBushou::IsUnfriendlyUnit(CUnitHandle u) const { return !IsValidUnit(u) || IsUnfriendlyHouse(u->GetDaimyou()); }

// The unit's place goes before the castle's, so a general in the field is found with his unit. A
// packed order target of 2571 gives x 10 and y 11, as 2571 is 10 * 256 + 11.
CMapPoint CBushou::GetMapPosition() const
{
    if (IsValidUnit(m_unit))
        return m_unit->GetPosition();
    if (IsValidShiro(m_castle))
        return m_castle->GetPosition();
    // Removal from play leaves the castle's cell in the order target.
    if ((IsDead() || IsRetired()) && m_orderTargetKind == 7)
        return CMapPoint(m_orderTargetId / 256, m_orderTargetId & 0xFF);
    // Negative coordinates mean no place; GetPersuasionPower tests for them before it looks up a
    // map cell.
    return CMapPoint(-1, -1);
}

namespace {
// The prestige of a valid house replaces the starting value; without one, an independent general
// counts 50 and others 0.
int HousePrestige(const CBushou& b, CDaimyouHandle house)
{
    int p = b.IsIndependent() ? 50 : 0;
    if (IsValidDaimyou(house))
        p = house->GetPrestige();
    return p;
}
} // namespace

// The result is the prestige gap less a resistance that shrinks as the gap or the approacher's
// local strength grows. With a gap of 60 and a stance of 2, w is 60, q is 60 and r is 20, which
// leaves 40. A local lead of 30 cuts r to 10 and leaves 50.
int CBushou::GetPersuasionPower(CBushouHandle approacher) const
{
    if (!IsValidBushou(approacher))
        return 0;
    CDaimyouHandle dt = GetDaimyou();
    CDaimyouHandle da = approacher->GetDaimyou();

    int local = 0;
    CWorld* world = GetCurrentWorld();
    // The local strength is compared where this general is, not where the approacher is.
    const CMapPoint at = GetMapPosition();
    if (world && at.x >= 0 && at.y >= 0) {
        CMapCellHandle cell;
        world->GetMapCell(at, cell);
        // A default handle stands for no cell, so it is ruled out before the cell is used.
        CCountryHandle province = cell.IsEqual(CMapCellHandle()) ? NullCountryHandle : cell->GetCountry();
        if (IsValidCountry(province)) {
            int st = 0, sa = 0;
            province->CompareStrength(dt, da, st, sa);
            // Just a lead of the approacher's house counts; if it is the weaker one here, local
            // stays 0.
            local = Max0(sa - st);
        }
    }

    const int gap = Max0(HousePrestige(*approacher.operator->(), da) - HousePrestige(*this, dt));
    // Leaving here also keeps the division by gap below from dividing by zero.
    if (gap == 0)
        return 0;
    // A stance of 0 gives 120 and a stance of 3 gives 30; squaring makes the low stances resist
    // far more.
    const int w = (4 - approacher->GetPrestigeStance()) * 30;
    const int q = w * w / gap;
    const int r = Max0(q - local) / 3;
    return Clamp(gap - r, 0, 400);
}

// Gives a percentage and rolls nothing. A power of 300 starts at 30, an affinity distance of 20
// takes off 10 and a loyalty of 40 another 10, leaving 10; for the lord's kin that drops to 0.
// Without a house, the same general would end at 18.
int CBushou::GetDefectionChance(CBushouHandle approacher) const
{
    if (IsDaimyou())
        return 0;
    // Pledged to a house: certain to go over to it, and only to it.
    if ((IsCollaborator() || IsTurned()) && IsValidBushou(approacher) && IsValidDaimyou(m_linkedDaimyou)
        && m_linkedDaimyou.IsEqual(approacher->GetDaimyou()))
        return 100;
    const int power = GetPersuasionPower(approacher);
    const int dist = GetAffinityDistance(approacher);
    if (dist >= 50)
        return 0;
    int c = power / 10;
    c = Max0(c - (dist / 2 < 30 ? dist / 2 : 30));
    if (IsValidDaimyou(GetDaimyou())) {
        // A loyalty of 100 or more rules defection out, whatever the power.
        const int loyalty = GetLoyalty();
        if (loyalty >= 100)
            return 0;
        c = Max0(c - loyalty / 4);
        if (IsLordsKin())
            c = Max0(c - 10);
    } else {
        c = Max0(c - 2);
    }
    // Small chances are dropped: 5 becomes 0, while 6 stays.
    return c <= 5 ? 0 : c;
}

// Tests the reasons to stay, then the reasons to go, and rolls only if neither settles it. The
// order matters: kinship with the old head outweighs kinship with the new one. Because of the
// roll, two calls can give different answers, so ask once and keep the result.
int CBushou::WouldJoinHouse(CDaimyouHandle house) const
{
    if (!IsValidDaimyou(house) || IsDaimyou() || !IsInClan())
        return 0;
    CDaimyouHandle mine = GetDaimyou();
    if (!IsValidDaimyou(mine))
        return 0;
    CBushouHandle newHead = house->GetGeneral();
    CBushouHandle oldHead = mine->GetGeneral();
    CBushouHandle lord = m_servedLord;

    if (lord.IsEqual(oldHead))
        return 0;
    // A lord who is still in the old house but sits in another castle keeps him there.
    if (IsValidBushou(lord) && lord->GetDaimyou().IsEqual(mine) && !lord->GetCastle().IsEqual(m_castle))
        return 0;
    if (IsKinOf(oldHead) || GetLoyalty() >= 90)
        return 0;

    if (lord.IsEqual(newHead))
        return 1;
    // He follows a lord who already belongs to the new house.
    if (IsValidBushou(lord) && lord->GetDaimyou().IsEqual(house))
        return 1;
    if (IsKinOf(newHead))
        return 1;
    // A loyalty of 60 and a righteousness of 10 give 90 - (60 + 15 - 10), a chance of 25 percent.
    return PercentChance(Max0(90 - (GetLoyalty() + 15 - m_righteousness))) ? 1 : 0;
}
