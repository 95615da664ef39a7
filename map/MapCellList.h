#pragma once
// A region of the strategic map as a list of cell handles: blocks along the two
// map axes, rectangles of columns and rows, diamonds of a distance; each query
// can keep only the cells that pass a predicate and also hand back their points.

#include "map/MapPoint.h"
#include "platform/core/List.h"
#include "world/Handles.h"

#include <cstdint>

class CMapPointList;
class CWorld;

class CMapCellList : public CList<CMapCellHandle, CMapCellHandle> {
public:
    typedef int (*Predicate)(CMapCellHandle cell, int32_t value);
    typedef int32_t (*Key)(CMapCellHandle cell);
    typedef int32_t (*ValueKey)(CMapCellHandle cell, int32_t value);

    // Without a world the list reads the current one at its first query.
    CMapCellList() : CList<CMapCellHandle, CMapCellHandle>(30), m_world(nullptr) {}
    explicit CMapCellList(CWorld* world) : CList<CMapCellHandle, CMapCellHandle>(30), m_world(world) {}

    // The block of a x b cells stepped from the origin along the two axes,
    // a outer and b inner. AppendBlockIf keeps what it holds and takes only
    // the cells that pass; CollectBlockIf empties and then appends. Each
    // answers the list's count.
    int AppendBlockIf(Predicate predicate, int32_t value, const CMapPoint& origin, int a, int b,
                      CMapPointList* points = nullptr);
    int CollectBlockIf(Predicate predicate, int32_t value, const CMapPoint& origin, int a, int b,
                       CMapPointList* points = nullptr);
    // The (2r + 1) x (2r + 1) block around the point; fewer cells at the map's
    // edge. A null predicate takes every cell.
    int CollectAround(Predicate predicate, int32_t value, const CMapPoint& point, int r,
                      CMapPointList* points = nullptr);
    // Appends columns x0..x0 + w and rows y0..y0 + h, both bounds included,
    // column by column.
    int CollectRect(Predicate predicate, int32_t value, int x0, int y0, int w, int h,
                    CMapPointList* points = nullptr);
    // Appends every cell within distance r of (x, y), by column and then row.
    int CollectDiamond(Predicate predicate, int32_t value, int x, int y, int r, CMapPointList* points = nullptr);

    // Stable: order 1 puts larger keys first, any other smaller; 0 when the
    // work arrays cannot be had (the list stays as it was).
    int SortByKey(Key key, int order);
    int SortByKey(ValueKey key, int32_t value, int order);
    // n swaps of two positions drawn from the game's generator; 0 when the
    // work array cannot be had.
    int Shuffle(int n);
    // The first element at or after `start` (the head when none) holding the
    // same cell; `index` counts from there. The null cell is never found.
    POSITION FindCell(CMapCellHandle cell, POSITION start = nullptr, int* index = nullptr) const;
    // The null cell outside 0..count - 1.
    CMapCellHandle GetCellAt(int index) const;

private:
    CWorld* World();
    int AppendIf(Predicate predicate, int32_t value, const CMapPoint& p, CMapPointList* points);

    CWorld* m_world;
};

// Match criteria: bits 0-7 a terrain class, 8-15 a construction kind, 16-23 a
// road kind, 255 switching a criterion off; bit 31 asks for all the criteria
// that are on, clear for any of them.
enum : uint32_t { MatchAll = 0x80000000u };
int32_t MakeCellMatch(int terrainClass, int kind, int roadKind, bool all);
int MatchCell(CMapCellHandle cell, int32_t criteria);
