#pragma once
// A plain reading of the line of fire, for checking and timing the game's:
// every face of every cell between the two is cut from the window, heights
// asked of the map each time, and all four viewing quarters tried. Then the
// attack points of a target cell by asking it for every cell of the map.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "runtime/DirtyRectList.h"

#include <algorithm>
#include <cstdlib>

namespace lof_reference {

inline CRect Box(int a, int b, int c, int d)
{
    CRect r(a, b, c, d);
    r.NormalizeRect();
    return r;
}

// The world position of a cell edge: c * 99, or c * 99 + 99 for the far edge.
inline bool Seen(const CWarMap& map, bool ranged, CPoint a, CPoint t, int d)
{
    const CPoint o = GetDirectionOffset(d);
    const int ex = a.x * 99 + 49 + 30 * o.x;
    const int ey = a.y * 99 + 49 + 30 * o.y;
    const int ez = map.GetHeightChecked(a.x, a.y) * 99 + 80;
    // Depth and lateral coordinates of a world point (x, y) for direction d.
    auto depth = [&](int x, int y) {
        switch (d) {
        case 0: return ey - y;
        case 1: return x - ex;
        case 2: return y - ey;
        default: return ex - x;
        }
    };
    auto lateral = [&](int x, int y) {
        switch (d) {
        case 0: return x - ex;
        case 1: return y - ey;
        case 2: return ex - x;
        default: return ey - y;
        }
    };
    auto corner = [](int v, int at) { return at == 0 ? v * 100 : v * 100 / at; };
    const int cx = t.x * 99 + 49;
    const int cy = t.y * 99 + 49;
    const int td = std::abs(depth(cx, cy));
    const int tl = lateral(cx, cy);
    const int tz = map.GetHeightChecked(t.x, t.y) * 99 - ez;
    auto win = [&](int v) { return td == 0 ? v : v * 100 / td; };
    CDirtyRectList visible;
    visible.Reset(Box(win(tl - 40), win(tz), win(tl + 40), win(tz + 80)));
    const int x0 = std::min(a.x, t.x), x1 = std::max(a.x, t.x);
    const int y0 = std::min(a.y, t.y), y1 = std::max(a.y, t.y);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The corners of the cell in world units, then in the eye's axes.
            const int wx[2] = {x * 99, x * 99 + 99};
            const int wy[2] = {y * 99, y * 99 + 99};
            int n = 0x7FFFFFFF;
            int l = 0x7FFFFFFF;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    n = std::min(n, depth(wx[i], wy[j]));
                    l = std::min(l, lateral(wx[i], wy[j]));
                }
            const int f = n + 99;
            const int r = l + 99;
            const int fl = corner(l, f), fr = corner(r, f), nr = corner(r, n), nl = corner(l, n);
            auto top = [&](int side, int at) { return corner(map.GetHeightToward(x, y, side) * 99 - ez, at); };
            auto outer = [&](int side) {
                return (side == 0 && y == y0) || (side == 1 && x == x1) || (side == 2 && y == y1) || (side == 3 && x == x0);
            };
            const int sides[4] = {d, (d + 1) % 4, (d + 2) % 4, (d + 3) % 4};
            if (!outer(sides[0])) {
                const int h = ranged && x == a.x && y == a.y ? map.GetLandHeightToward(x, y, sides[0])
                                                             : map.GetHeightToward(x, y, sides[0]);
                visible.Subtract(Box(fl, -10000, fr, corner(h * 99 - ez, f)));
            }
            if (!outer(sides[1]))
                visible.Subtract(n > 0 ? Box(fr, -10000, nr, top(sides[1], n)) : Box(fr, -10000, fr * 100, top(sides[1], f)));
            if (!outer(sides[2]))
                visible.Subtract(Box(nr, -10000, nl, top(sides[2], n)));
            if (!outer(sides[3]))
                visible.Subtract(n > 0 ? Box(nl, -10000, fl, top(sides[3], n)) : Box(fl * 100, -10000, fl, top(sides[3], f)));
        }
    }
    return !visible.IsEmpty();
}

inline bool LineOfFire(const CWarMap& map, bool ranged, CPoint a, CPoint t)
{
    const int dx = t.x - a.x, dy = t.y - a.y;
    bool seen = false;
    if (dx - dy >= 0 && dx + dy <= 0)
        seen = Seen(map, ranged, a, t, 0) || seen;
    if (dx - dy >= 0 && dx + dy >= 0)
        seen = Seen(map, ranged, a, t, 1) || seen;
    if (dx - dy <= 0 && dx + dy >= 0)
        seen = Seen(map, ranged, a, t, 2) || seen;
    if (dx - dy <= 0 && dx + dy <= 0)
        seen = Seen(map, ranged, a, t, 3) || seen;
    return seen;
}

// The attack points of the target cell for the battle's patterns of the mask.
inline void AttackPoints(CWarIntGrid& grid, CPoint target, int mask)
{
    const CWarMap* current = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    const CWarAttackPatternList* patterns = manager ? manager->GetPatterns() : nullptr;
    if (!current || !patterns)
        return;
    const CWarMap& map = *current;
    for (int i = 0; i < patterns->GetCount(); ++i) {
        const CWarAttackPattern& p = *patterns->GetAt(i);
        if (!(p.GetPatternBit() & mask))
            continue;
        for (int y = 0; y < map.GetSide(); ++y)
            for (int x = 0; x < map.GetSide(); ++x)
                if (p.CanAttack(target.x, target.y, x, y)
                    && (p.IgnoresLineOfFire() || LineOfFire(map, p.IsRangedAttack(), CPoint(x, y), target)))
                    grid.Or(x, y, p.GetPatternBit());
    }
}

} // namespace lof_reference
