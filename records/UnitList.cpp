/*
 * Holds the TUnitList bodies that need the world, its units or the random generator, and
 * instantiates them for the three list kinds, so that other sources can link to them. AppendIf
 * gets the world through World, walks its list and turns each unit handle into the list's own kind
 * with the Convert overloads before the filter sees it.
 */
#include "records/UnitList.h"

#include "map/MapCell.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "runtime/Random.h"
#include "world/World.h"

namespace {
void Convert(CUnitHandle u, CUnitHandle& out) { out = u; }
void Convert(CUnitHandle u, CGundanUnitHandle& out) { out = ToGundanUnitHandle(u); }
void Convert(CUnitHandle u, CNaiseiUnitHandle& out) { out = ToNaiseiUnitHandle(u); }
} // namespace

// The current world is fetched on first need and kept, so a list goes on using the world it first
// met.
template <class Base, class H, EUnitWalk Walk>
CWorld* TUnitList<Base, H, Walk>::World()
{
    if (!m_world)
        m_world = GetCurrentWorld();
    return m_world;
}

// Returns the whole length of the list, older entries included, not the number added; without a
// world it returns 0 and leaves the list alone.
template <class Base, class H, EUnitWalk Walk>
int TUnitList<Base, H, Walk>::AppendIf(Filter filter, int32_t arg)
{
    CWorld* world = World();
    if (!world)
        return 0;
    CUnitList& units = world->GetUnitList();
    const bool backwards = Walk == UnitWalkNaisei;
    for (POSITION pos = backwards ? units.GetTailPosition() : units.GetHeadPosition(); pos;) {
        CUnitHandle u = backwards ? units.GetPrev(pos) : units.GetNext(pos);
        if (!IsValidUnit(u))
            continue;
        if ((Walk == UnitWalkCorps && !u->IsGundanUnit()) || (Walk == UnitWalkNaisei && !u->IsNaiseiUnit()))
            break;
        H h;
        Convert(u, h);
        if (!filter || filter(h, arg))
            this->AddTail(h);
    }
    return static_cast<int>(this->GetCount());
}

// Each round swaps two drawn places, which may be the same one and then change nothing. If the
// work array cannot be had, the list keeps its order.
template <class Base, class H, EUnitWalk Walk>
void TUnitList<Base, H, Walk>::Shuffle(const int& n)
{
    const int count = static_cast<int>(this->GetCount());
    if (count <= 1)
        return;
    H* h = new (std::nothrow) H[static_cast<size_t>(count)];
    if (!h)
        return;
    int i = 0;
    for (POSITION pos = this->GetHeadPosition(); pos; ++i)
        h[i] = this->GetNext(pos);
    for (int r = 0; r < n; ++r) {
        const int a = RandomBelow(count);
        const int b = RandomBelow(count);
        const H t = h[a];
        h[a] = h[b];
        h[b] = t;
    }
    this->RemoveAll();
    for (i = 0; i < count; ++i)
        this->AddTail(h[i]);
    delete[] h;
}

template class TUnitList<CUnitListBase, CUnitHandle, UnitWalkAll>;
template class TUnitList<CGundanUnitListBase, CGundanUnitHandle, UnitWalkCorps>;
template class TUnitList<CNaiseiUnitListBase, CNaiseiUnitHandle, UnitWalkNaisei>;

int FilterUnitInCountry(CUnitHandle unit, int32_t country)
{
    if (!IsValidUnit(unit) || !unit->GetPosition().IsValid())
        return 0;
    // Built only after the position has been found valid.
    CMapCellHandle cell(unit->GetPosition());
    return IsValidMapCell(cell) && cell->GetCountryId() == country;
}

int FilterUnitInCountry(CGundanUnitHandle unit, int32_t country) { return FilterUnitInCountry(ToUnitHandle(unit), country); }
