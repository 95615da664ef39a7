/*
 * Fills lists with map cells, then sorts, shuffles and searches them. The fills go point by point
 * through AppendIf, which drops points off the map and cells the predicate refuses, so a shape may
 * overhang the map. An optional point list receives the point of each added cell in the same
 * order; sorting and shuffling reorder the cells alone, so the two match only until then. Criteria
 * packed by MakeCellMatch can travel as the value, with MatchCell as the predicate.
 */
#include "map/MapCellList.h"

#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "runtime/Random.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

CWorld* CMapCellList::World()
{
    // A missing world is not remembered, so a list used too early asks again on its next call.
    if (!m_world)
        m_world = GetCurrentWorld();
    return m_world;
}

int CMapCellList::AppendIf(Predicate predicate, int32_t value, const CMapPoint& p, CMapPointList* points)
{
    if (!p.IsValid())
        return 0;
    CWorld* world = World();
    if (!world)
        return 0;
    CMapCellHandle cell;
    world->GetMapCell(p, cell);
    // A null predicate takes every valid cell.
    if (!IsValidMapCell(cell) || (predicate && !predicate(cell, value)))
        return 0;
    AddTail(cell);
    if (points)
        points->AddTail(p);
    return 1;
}

int CMapCellList::AppendBlockIf(Predicate predicate, int32_t value, const CMapPoint& origin, int a, int b,
                                CMapPointList* points)
{
    for (int i = 0; i < a; ++i) {
        for (int j = 0; j < b; ++j) {
            CMapPoint p = origin;
            p.Step(i, j);
            AppendIf(predicate, value, p, points);
        }
    }
    // This counts the whole list, earlier cells included, not just those added here.
    return GetCount();
}

int CMapCellList::CollectBlockIf(Predicate predicate, int32_t value, const CMapPoint& origin, int a, int b,
                                 CMapPointList* points)
{
    // Only the cells are emptied; `points` has to start empty to match them by index.
    RemoveAll();
    return AppendBlockIf(predicate, value, origin, a, b, points);
}

int CMapCellList::CollectAround(Predicate predicate, int32_t value, const CMapPoint& point, int r,
                                CMapPointList* points)
{
    CMapPoint origin = point;
    origin.Step(-r, -r);
    return CollectBlockIf(predicate, value, origin, 2 * r + 1, 2 * r + 1, points);
}

int CMapCellList::CollectRect(Predicate predicate, int32_t value, int x0, int y0, int w, int h,
                              CMapPointList* points)
{
    // Both ends are included, so w = 2 and h = 1 visit 3 by 2 points. The list is not emptied
    // first.
    for (int x = x0; x <= x0 + w; ++x)
        for (int y = y0; y <= y0 + h; ++y)
            AppendIf(predicate, value, CMapPoint(x, y), points);
    return GetCount();
}

int CMapCellList::CollectDiamond(Predicate predicate, int32_t value, int x, int y, int r, CMapPointList* points)
{
    // A column step is two doubled columns, so r / 2 + 1 columns either side
    // hold every cell within the distance.
    const CMapPoint centre(x, y);
    // For r = 3 the reach is 2: five columns by seven rows are tried, and the distance test cuts
    // them to shape. Cells already in the list stay.
    const int reach = r / 2 + 1;
    for (int cx = x - reach; cx <= x + reach; ++cx) {
        for (int cy = y - r; cy <= y + r; ++cy) {
            const CMapPoint p(cx, cy);
            if (p.Distance(centre) <= r)
                AppendIf(predicate, value, p, points);
        }
    }
    return GetCount();
}

namespace {
// Stable insertion sort of the handles by their keys.
void SortHandles(CMapCellHandle* cells, int32_t* keys, int count, int order)
{
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0; --j) {
            // Order 1 puts the largest key first, any other value the smallest. The strict
            // comparison never swaps equal keys, which keeps the sort stable.
            const bool move = order == 1 ? keys[j] > keys[j - 1] : keys[j] < keys[j - 1];
            if (!move)
                break;
            const int32_t k = keys[j];
            keys[j] = keys[j - 1];
            keys[j - 1] = k;
            const CMapCellHandle c = cells[j];
            cells[j] = cells[j - 1];
            cells[j - 1] = c;
        }
    }
}

struct SCellKeys {
    CMapCellHandle* cells = nullptr;
    int32_t* keys = nullptr;
    ~SCellKeys()
    {
        // Runs on the early return too, where one array may be null; deleting null does nothing.
        delete[] cells;
        delete[] keys;
    }
};

template <class KeyOf>
int SortCells(CMapCellList& list, KeyOf keyOf, int order)
{
    const int count = list.GetCount();
    if (count < 2)
        return 1;
    SCellKeys work;
    work.cells = new (std::nothrow) CMapCellHandle[static_cast<size_t>(count)];
    work.keys = new (std::nothrow) int32_t[static_cast<size_t>(count)];
    if (!work.cells || !work.keys)
        return 0;
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i) {
        work.cells[i] = list.GetNext(pos);
        // Each key is computed once, before any cell moves. The list is not written until the sort
        // is done, so a failed allocation leaves it as it was.
        work.keys[i] = keyOf(work.cells[i]);
    }
    SortHandles(work.cells, work.keys, count, order);
    i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i)
        list.GetNext(pos) = work.cells[i];
    return 1;
}
} // namespace

int CMapCellList::SortByKey(ValueKey key, int32_t value, int order)
{
    return SortCells(*this, [key, value](CMapCellHandle cell) { return key(cell, value); }, order);
}

int CMapCellList::SortByKey(Key key, int order)
{
    return SortCells(*this, key, order);
}

int CMapCellList::Shuffle(int n)
{
    const int count = GetCount();
    if (count < 2)
        return 1;
    CMapCellHandle* cells = new (std::nothrow) CMapCellHandle[static_cast<size_t>(count)];
    if (!cells)
        return 0;
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i)
        cells[i] = GetNext(pos);
    // Each swap moves two cells at most, so a small n leaves much of the old order, and n = 0
    // leaves all of it.
    for (int s = 0; s < n; ++s) {
        const int a = RandomBelow(count);
        const int b = RandomBelow(count);
        const CMapCellHandle c = cells[a];
        cells[a] = cells[b];
        cells[b] = c;
    }
    RemoveAll();
    for (i = 0; i < count; ++i)
        AddTail(cells[i]);
    delete[] cells;
    return 1;
}

POSITION CMapCellList::FindCell(CMapCellHandle cell, POSITION start, int* index) const
{
    if (cell.IsEqual(NullMapCellHandle))
        return nullptr;
    int n = 0;
    // A null start means the head, so a caller resuming after the last cell must stop by itself.
    // The index counts from `start`, not from the head.
    for (POSITION pos = start ? start : GetHeadPosition(); pos; ++n) {
        POSITION here = pos;
        if (GetNext(pos).IsEqual(cell)) {
            if (index)
                *index = n;
            return here;
        }
    }
    return nullptr;
}

CMapCellHandle CMapCellList::GetCellAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return NullMapCellHandle;
    return GetAt(FindIndex(index));
}

int32_t MakeCellMatch(int terrainClass, int kind, int roadKind, bool all)
{
    // The three criteria take one byte each from the lowest up: 3, 255 and 0 without `all` pack to
    // 0xFF03.
    const uint32_t v = (static_cast<uint32_t>(terrainClass) & 0xFF) | ((static_cast<uint32_t>(kind) & 0xFF) << 8)
                       | ((static_cast<uint32_t>(roadKind) & 0xFF) << 16) | (all ? MatchAll : 0u);
    return static_cast<int32_t>(v);
}

int MatchCell(CMapCellHandle cell, int32_t criteria)
{
    const uint32_t c = static_cast<uint32_t>(criteria);
    const bool all = (c & MatchAll) != 0;
    // 255 switches a criterion off, so the absence of a road or a table row cannot be asked for.
    // With 3, 255 and 0, all-mode wants a plain with a road, any-mode a plain or a road. With all
    // three off, all-mode accepts every cell and any-mode refuses every cell.
    const int wanted[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>((c >> 16) & 0xFF)};
    const int actual[3] = {cell->GetTerrainClass(), cell->GetKensetsuKind(), cell->GetRoadKind()};
    for (int i = 0; i < 3; ++i) {
        // A criterion that is off passes in all-mode and fails in any-mode.
        const bool match = wanted[i] == 255 ? all : actual[i] == wanted[i];
        if (all && !match)
            return 0;
        if (!all && match)
            return 1;
    }
    return all ? 1 : 0;
}
