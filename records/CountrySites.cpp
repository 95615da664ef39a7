// Where a new castle of a province may stand and what it may be called, and
// how strong two clans are in the province.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "records/CastleSiteTable.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {
const int kFar = 2139062143;

int AddCapped(int sum, int v)
{
    // The limit is tested by subtraction so that the sum itself never overflows: 2147483600 plus
    // 100 gives 2147483647. The v > 0 test comes first because subtracting a negative v would
    // overflow too.
    return v > 0 && sum > 2147483647 - v ? 2147483647 : sum + v;
}

int CorpsSoldiers(CUnitHandle corps)
{
    CBushouList members;
    corps->GetMembers(members);
    int n = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        n = AddCapped(n, members.GetNext(pos)->GetSoldiers());
    return n;
}

// A cell a new castle's area may take: this province's, passable, no river
// and no castle.
int IsFreeAreaCell(CMapCellHandle cell, int32_t province)
{
    // FindCastleSite passes this to CollectAround as its filter, with its own id as the province.
    return IsValidCountry(cell->GetCountry()) && cell->GetCountryId() == province && !cell->IsImpassable()
           && !cell->IsRiver() && !IsValidShiro(cell->GetCastle());
}
} // namespace

void CCountry::RemoveUsedCastleNames(CStringList& names)
{
    // Takes the castles of all provinces, so a name in use elsewhere is dropped as well.
    CShiroList castles;
    castles.CollectAll();
    for (POSITION c = castles.GetHeadPosition(); c;) {
        const char* used = castles.GetNext(c)->GetName();
        for (POSITION pos = names.GetHeadPosition(); pos;) {
            // GetNext moves pos on before the removal, so deleting the node at here leaves the
            // walk intact. There is no early exit, so repeated entries go too.
            POSITION here = pos;
            if (std::strcmp(names.GetNext(pos), used) == 0)
                names.RemoveAt(here);
        }
    }
}

int CCountry::GetCastleNameCandidates(const CMapPoint& at, CStringList& names) const
{
    const SCastleSiteRow* block = &kCastleSites[m_id * CastleSitesPerProvince];
    int distance[CastleSitesPerProvince], row[CastleSitesPerProvince];
    for (int m = 0; m < CastleSitesPerProvince; ++m) {
        const CMapPoint site(block[m].x, block[m].y);
        // Invalid sites get a distance that sorts them behind the real ones; they are left out
        // when the names are added.
        distance[m] = site.IsValid() ? site.Distance(at) : kFar;
        row[m] = m;
    }
    // Equal distances are never swapped with each other directly.
    for (int i = 0; i < CastleSitesPerProvince - 1; ++i) {
        // After pass i, slot i holds the smallest distance left. The row numbers move along:
        // distances 5, 2, 9 end as 2, 5, 9 with rows 1, 0, 2.
        for (int j = i; j < CastleSitesPerProvince; ++j) {
            if (distance[i] > distance[j]) {
                std::swap(distance[i], distance[j]);
                std::swap(row[i], row[j]);
            }
        }
    }
    for (int i = 0; i < CastleSitesPerProvince; ++i)
        if (CMapPoint(block[row[i]].x, block[row[i]].y).IsValid())
            names.AddTail(CString(block[row[i]].name));
    RemoveUsedCastleNames(names);
    if (names.IsEmpty()) {
        // Every name of the province is taken: any unused one, in random order.
        for (const SCastleSiteRow& r : kCastleSites)
            if (*r.name)
                names.AddTail(CString(r.name));
        // The list was refilled from the whole table, so names in use have to be taken out again.
        RemoveUsedCastleNames(names);
        const int n = names.GetCount();
        std::vector<CString> shuffled;
        shuffled.reserve(static_cast<size_t>(n));
        for (POSITION pos = names.GetHeadPosition(); pos;)
            shuffled.push_back(names.GetNext(pos));
        // Ten rounds of n random swaps, so 30 names get 300. With no name left the inner loop does
        // not run, RandomBelow is never asked for a number below 0 entries, and the result is 0.
        for (int round = 0; round < 10; ++round) {
            for (int s = 0; s < n; ++s) {
                const int a = RandomBelow(n);
                const int b = RandomBelow(n);
                std::swap(shuffled[static_cast<size_t>(a)], shuffled[static_cast<size_t>(b)]);
            }
        }
        names.RemoveAll();
        for (const CString& name : shuffled)
            names.AddTail(name);
    }
    return names.GetCount();
}

int32_t ScoreCastleSite(const CMapPoint& at, int32_t)
{
    CMapCellList block;
    CMapPointList points(10);
    // No filter is given, so the cells come back unselected; points receives their positions in
    // the same order.
    block.CollectAround(nullptr, 0, at, 1, &points);
    int score = 0;
    POSITION p = points.GetHeadPosition();
    for (POSITION pos = block.GetHeadPosition(); pos;) {
        const CMapCellHandle cell = block.GetNext(pos);
        // This must run for every cell, before any skip, or the two lists fall out of step.
        if (points.GetNext(p) == at)
            continue;
        // The tests are independent and add up: a plain cell with a horse pasture gives 4, a plain
        // river cell 0.
        if (cell->IsImpassable())
            score -= 2;
        if (cell->IsRiver())
            score -= 2;
        if (!cell->GetCastle().IsEqual(NullShiroHandle))
            score -= 2;
        if (cell->IsPlain())
            score += 2;
        if (cell->HasFlag4())
            score += 1;
        if (cell->IsHorsePasture())
            score += 2;
        if (cell->IsGoldMine())
            score += 2;
    }
    return score;
}

CMapPoint CCountry::FindCastleSite() const
{
    const CMapPoint main = GetMainCastle()->GetPosition();
    CMapCellList land;
    CMapPointList points(50);
    CollectLandCells(land, &points);
    CMapPointList candidates(50);
    POSITION c = land.GetHeadPosition();
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CMapPoint m = points.GetNext(pos);
        // Both lists advance before the first continue, which keeps each cell paired with its
        // point.
        const CMapCellHandle cell = land.GetNext(c);
        if (main.Distance(m) < 4 || !cell->CanBuildCastle(m))
            continue;
        CMapCellList area;
        const int count = area.CollectAround(IsFreeAreaCell, m_id, m, 1);
        // The block has nine cells with the site itself, so at most one of them may fail the
        // filter.
        if (count >= 8 && !candidates.Contains(m))
            candidates.AddTail(m);
    }
    // A default point means no site was found. Returning here also keeps GetHead below off an
    // empty list.
    if (candidates.IsEmpty())
        return CMapPoint();
    // The break below relies on the best score coming first.
    candidates.SortByKey(ScoreCastleSite, 0, 1);
    const int best = ScoreCastleSite(candidates.GetHead(), 0);
    CMapPointList shortlist(10);
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        const CMapPoint m = candidates.GetNext(pos);
        const int gap = best - ScoreCastleSite(m, 0);
        // Scores 12, 10, 8, 7 give gaps 0, 2, 4, 5, so the first three are kept and the walk stops
        // at 7.
        if ((gap < 0 ? 0 : gap) >= 5)
            break;
        shortlist.AddTail(m);
    }
    // The head always has gap 0, so n is at least 1. From a longer shortlist only the first five
    // are drawn from.
    const int n = shortlist.GetCount() < 5 ? shortlist.GetCount() : 5;
    return shortlist.GetAt(shortlist.FindIndex(RandomBelow(n)));
}

void CCountry::CompareStrength(CDaimyouHandle a, CDaimyouHandle b, int& scoreA, int& scoreB) const
{
    scoreA = scoreB = 0;
    struct SSide {
        CDaimyouHandle clan;
        int main = 0, branch = 0, soldiers = 0;
        // A null clan stands for the castles of independent lords.
        bool Holds(CShiroHandle castle) const
        {
            return IsValidDaimyou(clan) ? clan->IsSame(castle->GetOwner()) != 0 : castle->HasIndependentLord() != 0;
        }
        // Soldiers are pooled before the division, so two castles of 300 count as one full 500.
        // One main castle, two branches and 1250 soldiers give 100 + 60 + 6 = 166.
        int Score() const { return 3 * (soldiers / 500) + 30 * branch + 100 * main; }
    } sides[2];
    sides[0].clan = a;
    sides[1].clan = b;
    CShiroList castles;
    GetCastles(castles, NullDaimyouHandle);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle castle = castles.GetNext(pos);
        // Both sides are tested for each castle, so naming the same clan twice gives two equal
        // scores.
        for (SSide& side : sides) {
            if (!side.Holds(castle))
                continue;
            side.soldiers = AddCapped(side.soldiers, castle->GetSoldiers());
            if (castle->IsMainCastle())
                ++side.main;
            else
                ++side.branch;
        }
    }
    CGundanUnitList corps;
    CollectCorps(corps);
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        const CUnitHandle unit = ToUnitHandle(corps.GetNext(pos));
        // The validity test keeps a null clan out: independent lords are scored by their castles
        // alone.
        for (SSide& side : sides)
            if (IsValidDaimyou(side.clan) && side.clan->IsSame(unit->GetDaimyou()))
                side.soldiers = AddCapped(side.soldiers, CorpsSoldiers(unit));
    }
    scoreA = sides[0].Score();
    scoreB = sides[1].Score();
}
