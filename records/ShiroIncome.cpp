// What a castle's domain yields, what its people cost, how its wounded
// recover, whether it is besieged, and the strength figures built on its
// soldiers and generals.

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/MapPoints.h"
#include "map/UnitQueries.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

// The breakdown is computed afresh each time: a domain of at most 25 cells is
// cheap to walk, and a remembered one goes stale as soon as a cell is built on
// or a game is loaded.

namespace {
// Serves as the test that CollectAround applies to the cells near a castle. The area code must
// match the cell's castle site exactly, so a neighbouring castle's land is left out even when it
// lies within reach.
int IsDomainCell(CMapCellHandle cell, int32_t areaCode)
{
    return IsValidMapCell(cell) && !cell->IsImpassable() && cell->GetCastleSite() == areaCode;
}

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

// Gives 0 when there is no valid game state. No harvest or product month is 0, so monthly income
// then has neither, while mode 2 of ComputeIncome sets both months to this value and still counts
// them.
int CurrentMonth()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetMonth() : 0;
}
} // namespace

// The list is emptied first, so a castle without a valid position returns 0 and leaves no old
// cells behind.
int CShiro::CollectDomainCells(CMapCellList& cells) const
{
    cells.RemoveAll();
    if (!m_position.IsValid())
        return 0;
    // Ids run in fives, one group to a province. A main castle's code comes from its province and
    // another castle's from its place in the five: id 7 gives 64 + 1 = 65 as a main castle,
    // otherwise 135 + 2 = 137. Main castles also reach 2 cells out instead of 1.
    const int area = IsMainCastle() ? 64 + m_id / 5 : 135 + m_id % 5;
    return cells.CollectAround(IsDomainCell, area, m_position, IsMainCastle() ? 2 : 1);
}

int CShiro::CollectDomainPoints(CMapPointList& points) const
{
    CMapCellList cells;
    if (m_position.IsValid()) {
        // Must stay the same formula and reach as in CollectDomainCells, or the points would
        // describe another domain than the one the income is counted on.
        const int area = IsMainCastle() ? 64 + m_id / 5 : 135 + m_id % 5;
        cells.CollectAround(IsDomainCell, area, m_position, IsMainCastle() ? 2 : 1, &points);
    }
    return static_cast<int>(points.GetCount());
}

// Adds to whatever sums holds, so the caller clears it first. Horses, guns and product come out as
// numbers of cells here; ComputeIncome turns them into amounts.
int CShiro::CountDomainCells(CIncomeBreakdown& sums) const
{
    const int productGold = GetSpecialtyGold(m_id / 5);
    CMapCellList cells;
    CollectDomainCells(cells);
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CMapCellHandle cell = cells.GetNext(pos);
        sums[CIncomeBreakdown::Gold] += cell->GetGoldYield();
        sums[CIncomeBreakdown::Rations] += cell->GetRiceYield();
        if (cell->IsHorsePasture())
            sums[CIncomeBreakdown::Horses] += 1;
        switch (cell->GetKensetsuKind()) {
        case 18:
            // A province with a gold specialty counts the cell as gold, and any other province
            // counts it as rations, so one cell never feeds both.
            sums[productGold >= 1 ? CIncomeBreakdown::ProductGold : CIncomeBreakdown::ProductRations] += 1;
            break;
        case 7: sums[CIncomeBreakdown::Guns] += 1; break;
        case 11:
            sums[CIncomeBreakdown::SoldierCap] += 1000;
            sums[CIncomeBreakdown::SoldierGrowth] += 20;
            break;
        case 12:
            sums[CIncomeBreakdown::SoldierCap] += 3000;
            sums[CIncomeBreakdown::SoldierGrowth] += 35;
            break;
        case 13:
            sums[CIncomeBreakdown::SoldierCap] += 6000;
            sums[CIncomeBreakdown::SoldierGrowth] += 60;
            break;
        case 14:
            // Sets the cap where the other kinds add to it. A cell of kind 11 met later still adds
            // 1000 on top, which is why ComputeIncome cuts the sum back to StoreCap.
            sums[CIncomeBreakdown::SoldierCap] = StoreCap;
            sums[CIncomeBreakdown::SoldierGrowth] += 300;
            break;
        default: break;
        }
    }
    return static_cast<int>(cells.GetCount());
}

// Mode 0 is the current month with the country's season flags, mode 1 looks one month ahead
// without them, and mode 2 is a whole year. The steps build on each other: count cells, drop what
// is out of season, apply damage and season, then scale the product.
void CShiro::ComputeIncome(CIncomeBreakdown& out, int mode) const
{
    out.Clear();
    const int month = CurrentMonth();
    const int province = m_id / 5;
    const int productGold = GetSpecialtyGold(province);
    const int productRice = GetSpecialtyRice(province);
    int harvestMonth = 9;
    int productMonth = GetSpecialtyMonth(province);
    if (mode == 1) {
        // Testing for month 8 instead of 9 makes the forecast show in August what September will
        // bring. The product month moves back likewise, with January wrapping round to 12.
        harvestMonth = 8;
        productMonth = productMonth - 1 == 0 ? 12 : productMonth - 1;
    } else if (mode == 2) {
        // Both months are set to the current one, so harvest and product always count once in a
        // yearly figure.
        harvestMonth = productMonth = month;
    }
    const int harvest = harvestMonth == month;
    const int product = productMonth == month;
    // A besieged castle skips the count and keeps its cleared sums. Everything below only scales
    // or limits them, so its income and its soldier cap are 0.
    if (!IsBesieged()) {
        CountDomainCells(out);
        if (!harvest)
            out[CIncomeBreakdown::Rations] = 0;
        if (!product)
            out[CIncomeBreakdown::ProductGold] = out[CIncomeBreakdown::ProductRations] = 0;
        out[CIncomeBreakdown::SoldierCap] = Min(out[CIncomeBreakdown::SoldierCap], StoreCap);
        // Growth stops at the room left under the cap. Kinds 11 and 12 together give cap 4000 and
        // growth 55; with 3990 soldiers only 10 join, and above the cap none do. The cap must
        // already be limited at this point.
        out[CIncomeBreakdown::SoldierGrowth] = Min(Max(out[CIncomeBreakdown::SoldierCap] - m_soldiers, 0),
                                                   out[CIncomeBreakdown::SoldierGrowth]);
        // One draw serves all pastures of the castle: with a draw of 10, three of them give 3 * 85
        // = 255 horses. The guns below work the same way from a base of 50.
        out[CIncomeBreakdown::Horses] *= 75 + FixedRandomBelow(25, province, m_id);
        out[CIncomeBreakdown::Guns] *= 50 + FixedRandomBelow(25, m_id, province);
    }
    // A yearly figure ignores the damage. Product and soldiers are not touched in any mode, and
    // odd amounts round down, so 101 gold becomes 50.
    if ((mode == 0 || mode == 1) && IsTyphoonDamaged()) {
        out[CIncomeBreakdown::Gold] /= 2;
        out[CIncomeBreakdown::Horses] /= 2;
        out[CIncomeBreakdown::Guns] /= 2;
        out[CIncomeBreakdown::Rations] = out[CIncomeBreakdown::Rations] * 3 / 4;
    }
    // In tenths, applied to the product at the end. A specialty of 50 is worth 45 plus the draw
    // normally, 10 in a poor harvest and 145 in a good one.
    int multiplier = 9;
    CCountryHandle country = GetCountry();
    if (mode == 0 && IsValidCountry(country)) {
        // Each season flag that holds applies, in this order: famine with a
        // poor harvest takes the poor harvest's multiplier as well.
        if (country->IsFamine())
            out[CIncomeBreakdown::Rations] = 0;
        if (country->IsPoorHarvest()) {
            out[CIncomeBreakdown::Rations] /= 2;
            multiplier = 2;
        }
        // Comes last, so its multiplier wins if both harvest flags hold: 100 rations go to 50 and
        // then 75, with 29 as the multiplier.
        if (country->IsGoodHarvest()) {
            out[CIncomeBreakdown::Rations] += out[CIncomeBreakdown::Rations] / 2;
            multiplier = 29;
        }
    }
    // Rations and product are left out because they come in once a year.
    if (mode == 2) {
        out[CIncomeBreakdown::Gold] *= 12;
        out[CIncomeBreakdown::Horses] *= 12;
        out[CIncomeBreakdown::Guns] *= 12;
        out[CIncomeBreakdown::SoldierGrowth] *= 12;
        // Twelve months of growth can pass the cap again, so the room is applied a second time: 55
        // a month makes 660, but with room for 500 only 500 remain.
        out[CIncomeBreakdown::SoldierGrowth] = Min(Max(out[CIncomeBreakdown::SoldierCap] - m_soldiers, 0),
                                                   out[CIncomeBreakdown::SoldierGrowth]);
    }
    // The + 1 keeps the bound of the draw at 1 or more, even for a specialty below 10.
    out[CIncomeBreakdown::ProductGold] *=
        productGold * multiplier / 10 + FixedRandomBelow(productGold / 10 + 1, province, m_id);
    out[CIncomeBreakdown::ProductRations] *=
        productRice * multiplier / 10 + FixedRandomBelow(productRice / 10 + 1, province, m_id);
}

namespace {
// Each call walks the domain again. A second index of -1 means that one field alone is wanted.
int Income(const CShiro& castle, int mode, int first, int second = -1)
{
    CIncomeBreakdown b;
    castle.ComputeIncome(b, mode);
    return b[first] + (second >= 0 ? b[second] : 0);
}
} // namespace

// Uses mode 1, so this is next month's income and takes no account of famine or harvest flags.
int CShiro::GetGoldIncome() const { return Income(*this, 1, CIncomeBreakdown::Gold, CIncomeBreakdown::ProductGold); }
int CShiro::GetYearlyGoldIncome() const
{
    return Income(*this, 2, CIncomeBreakdown::Gold, CIncomeBreakdown::ProductGold);
}
int CShiro::GetRationsIncome() const
{
    return Income(*this, 1, CIncomeBreakdown::Rations, CIncomeBreakdown::ProductRations);
}
int CShiro::GetYearlyRationsIncome() const
{
    return Income(*this, 2, CIncomeBreakdown::Rations, CIncomeBreakdown::ProductRations);
}
int CShiro::GetSoldierGrowth() const { return Income(*this, 1, CIncomeBreakdown::SoldierGrowth); }
int CShiro::GetYearlySoldierGrowth() const { return Income(*this, 2, CIncomeBreakdown::SoldierGrowth); }
int CShiro::GetSoldierCap() const { return Income(*this, 2, CIncomeBreakdown::SoldierCap); }

// Pay falls by 3 with each step of status, from 18 at status 0 to 3 at status 5. Higher statuses
// are skipped, which keeps the formula from reaching 0 or below. A daimyou costs nothing.
int CShiro::GetGoldExpense() const
{
    CBushouList generals;
    CollectAllGenerals(generals);
    int cost = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g) && !g->IsDaimyou() && g->GetStatus() <= 5)
            cost += 18 - 3 * g->GetStatus();
    }
    return cost;
}

// One ration for 30 soldiers, rounded down, so 29 soldiers eat nothing.
int CShiro::GetBaseRationsExpense() const
{
    return HasIndependentLord() ? 0 : m_soldiers / 30;
}

int CShiro::GetRationsExpense() const
{
    const int base = GetBaseRationsExpense();
    return IsBesieged() ? 2 * base : base;
}

// 100 rations and 900 soldiers last 100 / 30 = 3 months, or 1 under siege. A result of 0 means
// either less than a month's stock or no expense at all.
int CShiro::GetRationsMonths() const
{
    const int expense = GetRationsExpense();
    return expense < 1 ? 0 : m_rations / expense;
}

// The steps meet without a jump: 401 wounded heal 100, as 400 do, and 100 or fewer all recover at
// once.
int CShiro::RecoveryOf(int wounded)
{
    if (wounded > 400)
        return wounded / 4;
    if (wounded > 100)
        return 100;
    return wounded;
}

// Works on copies, so the castle is unchanged. With 500 wounded, three months heal 125, 100 and
// 100, adding 325 soldiers. Growth is not included.
int CShiro::GetSoldiersAfterMonths(int months) const
{
    int soldiers = m_soldiers;
    int wounded = m_wounded;
    for (int i = 0; i < months; ++i) {
        const int healed = RecoveryOf(wounded);
        soldiers += healed;
        wounded -= healed;
    }
    return soldiers;
}

// Enclosed on every side by impassable land, water or enemy corps; walls of
// land and water alone do not make a siege. Each enemy corps on an open side
// counts as a side. Asked of every castle each month: the units are walked
// once for all the open sides.
int CShiro::IsBesieged() const
{
    CWorld* world = GetCurrentWorld();
    if (!world || !m_position.IsValid())
        return 0;
    CMapCellList neighbours;
    CMapPointList points;
    AddMapCellNeighbours(m_position, neighbours, &points);
    int count = 0;
    CMapPoint open[4];
    int opens = 0;
    POSITION pp = points.GetHeadPosition();
    for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
        CMapCellHandle cell = neighbours.GetNext(pos);
        // Points and neighbours are walked in step, so each open cell is stored with its own
        // position.
        const CMapPoint at = pp ? points.GetNext(pp) : CMapPoint(-1, -1);
        if (!IsValidMapCell(cell) || cell->IsImpassable() || cell->IsWater())
            ++count;
        else if (opens < 4)
            open[opens++] = at;
    }
    // With no open side there is nowhere for a corps to stand, and terrain alone is no siege.
    if (opens == 0)
        return 0;
    // No corps at the head of the world's list (it keeps them there): none anywhere.
    const CUnitList& units = world->GetUnitList();
    POSITION pos = units.GetHeadPosition();
    if (!pos || !units.GetAt(pos)->IsGundanUnit())
        return 0;
    int hostile = 0;
    while (pos) {
        CUnitHandle unit = units.GetNext(pos);
        // Where it stands first: the cheapest test, and most units stand elsewhere.
        const CMapPoint at = unit->GetPosition();
        int onOpenSide = 0;
        for (int i = 0; i < opens; ++i)
            onOpenSide |= at == open[i];
        if (!onOpenSide || !IsValidUnit(unit) || !unit->IsGundanUnit())
            continue;
        for (int i = 0; i < opens; ++i)
            if (at == open[i] && IsNotOwnedByAllyOfSideOf(unit)) {
                ++count;
                ++hostile;
            }
    }
    // Two sides of water and two enemy corps make 4 and a siege; three sides of water and an
    // allied corps on the fourth make only 3.
    return count >= 4 && hostile > 0;
}

// Soldiers need generals to lead them: 1000 soldiers under limits of 300 and 400 give 700, and an
// empty list gives 0.
int CShiro::LimitByGenerals(int amount, const CBushouList& generals)
{
    int limit = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g))
            limit += g->GetMaxSoldiers();
    }
    return Min(amount, limit);
}

int CShiro::LimitByPositions(int amount, int positions)
{
    if (amount < 1 || positions < 1)
        return 0;
    return Min(500 * positions, amount);
}

// Soldiers beyond the generals' limits may fill free positions at 500 each. With 3000 soldiers,
// two generals leading 1000 in all and 3 positions, 3 - 2 + 1 = 2 are free, so the result is 1000
// + 1000 = 2000.
int CShiro::LimitByGeneralsAndPositions(int amount, const CBushouList& generals, int positions)
{
    const int b = LimitByGenerals(amount, generals);
    const int free = positions - static_cast<int>(generals.GetCount()) + 1;
    if (free > 0 && amount - b > 0)
        return b + LimitByPositions(amount - b, free);
    return b;
}

// Generals are taken in list order, so the order changes the answer. The sum must exceed the
// soldiers: limits of 300 and 300 suffice for 500, but for 600 the result is 3, one more than the
// list holds, meaning not enough.
int CShiro::CountGeneralsNeeded(const CBushouList& generals, int soldiers)
{
    if (generals.GetCount() == 0 || soldiers < 1)
        return 0;
    int n = 0;
    int sum = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        ++n;
        sum += IsValidBushou(g) ? g->GetMaxSoldiers() : 0;
        if (sum > soldiers)
            return n;
    }
    return static_cast<int>(generals.GetCount()) + 1;
}

// Watchtowers play no part here, unlike in GetDefendingSoldiers. Without onlyIdle, the members of
// the naisei unit are added to the castle's generals before the limit is taken.
int CShiro::ComputeStrength(int onlyIdle) const
{
    if (IsEmpty())
        return 0;
    CBushouList generals;
    if (onlyIdle) {
        GetIdleGenerals(generals);
    } else {
        GetGenerals(generals);
        CNaiseiUnitHandle work = GetNaiseiUnit();
        if (IsValidNaiseiUnit(work)) {
            CBushouList members;
            ToUnitHandle(work)->GetMembers(members);
            generals.Union(members);
        }
    }
    return LimitByGenerals(m_soldiers, generals);
}

// Without generals the watchtowers still hold men: two of them leave 2 - 0 + 1 = 3 positions, so
// 4000 soldiers defend with 1500.
int CShiro::GetDefendingSoldiers(int allGenerals) const
{
    if (IsEmpty())
        return 0;
    CBushouList generals;
    if (allGenerals)
        GetGenerals(generals);
    else
        GetIdleGenerals(generals);
    return LimitByGeneralsAndPositions(m_soldiers, generals, GetWatchtowers());
}

// Counts a flat 500 for each general and watchtower, whatever the generals' own limits: 3
// generals, 1 watchtower and 2500 soldiers give 2000.
int CShiro::GetGarrisonCapacity() const
{
    if (IsEmpty())
        return 0;
    return LimitByPositions(m_soldiers, m_generals.GetCount() + GetWatchtowers());
}

// Sums the soldiers held by the generals of the castle's corps, which are separate from
// m_soldiers. Other kinds of unit are passed over.
int CShiro::GetCorpsSoldiers() const
{
    if (IsEmpty())
        return 0;
    int soldiers = 0;
    CUnitList units;
    m_units.CopyTo(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u) || !u->IsGundanUnit())
            continue;
        CBushouList members;
        u->GetMembers(members);
        for (POSITION mp = members.GetHeadPosition(); mp;)
            soldiers += members.GetNext(mp)->GetSoldiers();
    }
    return soldiers;
}
