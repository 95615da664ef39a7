#pragma once
// Which cells a unit can hit, and with which attack patterns; and from which
// cells a given cell can be hit. Every pair of cells passes the pattern's reach
// test and a line of fire over the heights, walls, gates and earth walls of
// the cells in between.
//
// The line of fire looks from just inside the attacker's cell edge toward the
// target's quarter: the target's window (a rectangle around the target cell's
// centre, projected at its depth) is cut by the faces of every cell of the
// rectangle spanned by the two cells; the target is seen when some of the
// window is left.

#include "battle/model/WarButaiList.h"
#include "platform/core/Geometry.h"

#include <cstdint>
#include <vector>

class CWarAttackPattern;
class CWarButai;
class CWarMap;

// An int a cell over the battle map, row-major.
class CWarIntGrid {
public:
    CWarIntGrid(int width, int height);
    virtual ~CWarIntGrid() = default;
    CWarIntGrid(const CWarIntGrid&) = delete;
    CWarIntGrid& operator=(const CWarIntGrid&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsInGrid(CPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }
    // Callers pass cells inside the grid.
    int32_t Get(int x, int y) const { return m_values[static_cast<size_t>(x + y * m_width)]; }
    void Set(int x, int y, int32_t v) { m_values[static_cast<size_t>(x + y * m_width)] = v; }
    void Or(int x, int y, int32_t bits) { m_values[static_cast<size_t>(x + y * m_width)] |= bits; }
    void Fill(int32_t v);

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<int32_t> m_values;
};

// The heights the line of fire looks at, each cell read from the map the
// first time a search looks at it and kept for the rest of the search: the
// cell height and, per side, the height an attack across that side has to
// overcome and the bare land's height. A search looks at the cells around one
// target only, so reading the whole map up front would cost more than the
// search itself.
class CWarSightHeights {
public:
    explicit CWarSightHeights(const CWarMap& map);
    int GetWidth() const { return m_width; }
    int Height(int x, int y) const { return At(x, y).height; }
    int Toward(int x, int y, int d) const { return At(x, y).toward[d]; }
    int LandToward(int x, int y, int d) const { return At(x, y).land[d]; }

private:
    struct Cell {
        bool read = false;
        int height = 0;
        int toward[4] = {0, 0, 0, 0};
        int land[4] = {0, 0, 0, 0};
    };
    const Cell& At(int x, int y) const
    {
        Cell& c = m_cells[static_cast<size_t>(x + y * m_width)];
        if (!c.read)
            Read(c, x, y);
        return c;
    }
    void Read(Cell& c, int x, int y) const;

    const CWarMap& m_map;
    int m_width;
    mutable std::vector<Cell> m_cells;
};

// The line of fire from the attacker's cell to the target's for the pattern
// (cells on the current battle map).
bool HasLineOfFire(const CWarAttackPattern& pattern, CPoint attacker, CPoint target);
bool HasLineOfFire(const CWarSightHeights& heights, bool ranged, CPoint attacker, CPoint target);
// The pattern's reach and, unless it ignores it, the line of fire.
bool CanHitFrom(const CWarAttackPattern& pattern, CPoint target, CPoint attacker);

class CWarSetFieldAttackPoint : public CWarIntGrid {
public:
    CWarSetFieldAttackPoint(int width, int height, CWarButai* unit = nullptr);

    void Clear() { Fill(0); }
    CWarButai* GetButai() const { return m_unit; }

    // From the attacker cell; ORs the pattern's bit into the target cell on a hit.
    bool CanHitCell(const CWarAttackPattern& pattern, CPoint target);
    bool CanHitCellFrom(const CWarAttackPattern& pattern, CPoint target, CPoint attacker);
    bool CanHit(const CWarAttackPattern& pattern, const CWarButai* target);
    // Every pattern of the unit is tried; true when any hits.
    bool CanHitAny(const CWarButai* unit, const CWarButai* target);
    // The cells the unit can hit with any of its patterns.
    int CountHitCells(CWarButai* unit);
    // The enemy field units the unit can hit with a pattern of the mask.
    int CollectTargets(CWarButai* unit, int patternMask, CWarButaiPtrList* list);
    // Every cell from which the battle's patterns of the mask hit the target
    // cell gets their bits (the grid is not cleared first).
    bool ComputeAttackPoints(int tx, int ty, int patternMask);
    // Cells with any of `anyBits` and none of `noBits`, y outer.
    int CollectCells(CWarPointList& cells, int anyBits, int noBits) const;

private:
    void UseUnit(CWarButai* unit);

    CWarButai* m_unit;
    CPoint m_from = CPoint(-1, -1);
};
