/*
 * Answers whether an attack pattern can strike from one cell to another and collects the answers
 * in a grid of pattern bits. A question first passes the pattern's own reach test and then, unless
 * the pattern ignores it, a line-of-fire test that projects cell faces onto a view plane and cuts
 * them out of the target's window. The unit-based methods mark the cells that are hit, whereas
 * ComputeAttackPoints marks the cells to attack from. Bits are only ever added by these searches,
 * so a grid that is reused needs Clear first.
 */
#include "battle/model/WarFieldAttackPoint.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "runtime/DirtyRectList.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Length of a cell's side, and also of one height step, in the units of the sight geometry; 49 is
// the middle of a cell.
const int kCell = 99;

// The heights straight from the map, for a single question.
class MapHeights {
public:
    // Offers the same three methods as CWarSightHeights, so the templates below work with either.
    // It holds a reference only, and the map must outlive it.
    explicit MapHeights(const CWarMap& map) : m_map(map) {}
    int Height(int x, int y) const { return m_map.GetHeightChecked(x, y); }
    int Toward(int x, int y, int d) const { return m_map.GetHeightToward(x, y, d); }
    int LandToward(int x, int y, int d) const { return m_map.GetLandHeightToward(x, y, d); }

private:
    const CWarMap& m_map;
};

// A value seen at depth d; the corners of a face level with the eye are pushed out.
int Project(int v, int depth) { return depth ? v * 100 / depth : v * 100; }

CRect Normalised(int l, int t, int r, int b)
{
    // Projected edges can come out in either order, for instance when a face's top lies below the
    // cut's floor or left and right are swapped, so the rectangle is put in order before use.
    CRect rect(l, t, r, b);
    rect.NormalizeRect();
    return rect;
}

// The cell's side s lies on the outer boundary of the rectangle.
bool OnBoundary(int x, int y, int s, const CRect& span)
{
    switch (s) {
    case 0: return y == span.top;
    case 1: return x == span.right;
    case 2: return y == span.bottom;
    default: return x == span.left;
    }
}

template <class Heights>
bool VisibleToward(const Heights& h, bool ranged, CPoint a, CPoint t, int d)
{
    // The eye stands 30 units from the centre toward d and 80 above the cell's ground. Depth runs
    // along d, and lateral values grow to the viewer's right, whichever way d points.
    const CPoint o = GetDirectionOffset(d);
    const int eyeX = a.x * kCell + 49 + 30 * o.x;
    const int eyeY = a.y * kCell + 49 + 30 * o.y;
    const int eyeZ = h.Height(a.x, a.y) * kCell + 80;
    const bool depthIsY = d == 0 || d == 2;
    const bool depthGrows = d == 1 || d == 2;
    const bool lateralGrows = d == 0 || d == 1;
    const int eyeDepth = depthIsY ? eyeY : eyeX;
    const int eyeLateral = depthIsY ? eyeX : eyeY;
    auto lateralOf = [&](int c) { return lateralGrows ? c - eyeLateral : eyeLateral - c; };

    const int tDepth = (depthIsY ? t.y : t.x) * kCell + 49;
    const int depth = std::abs(tDepth - eyeDepth);
    const int lateral = lateralOf((depthIsY ? t.x : t.y) * kCell + 49);
    const int z = h.Height(t.x, t.y) * kCell - eyeZ;
    auto window = [&](int v) { return depth ? v * 100 / depth : v; };
    CDirtyRectList visible;
    // The window is 80 wide and 80 high, standing on the target's ground. For attacker (0,0),
    // target (3,0), direction east and flat ground, the eye is at x 79 and the target's centre at
    // 346, so depth is 267 and the window runs from -14 to 14 sideways and from -29 to 0 in
    // height.
    visible.Reset(Normalised(window(lateral - 40), window(z), window(lateral + 40), window(z + 80)));

    const CRect span(std::min(a.x, t.x), std::min(a.y, t.y), std::max(a.x, t.x), std::max(a.y, t.y));
    for (int y = span.top; y <= span.bottom; ++y) {
        for (int x = span.left; x <= span.right; ++x) {
            const int lo = (depthIsY ? y : x) * kCell;
            // n and f are the depths of the cell's near and far faces. In the attacker's own cell
            // n is negative, because that face lies behind the eye.
            const int n = depthGrows ? lo - eyeDepth : eyeDepth - (lo + kCell);
            const int f = n + kCell;
            const int latLo = (depthIsY ? x : y) * kCell;
            const int l = lateralGrows ? latLo - eyeLateral : eyeLateral - (latLo + kCell);
            const int r = l + kCell;
            const int fl = Project(l, f);
            const int fr = Project(r, f);
            const int nr = Project(r, n);
            const int nl = Project(l, n);
            auto top = [&](int height, int at) { return Project(height * kCell - eyeZ, at); };
            auto cut = [&](int from, int topValue, int to) {
                // Removes everything from far below up to the face's top edge. Continuing the
                // example, a height of 1 on the far side of cell (1,0) has f = 119 and top (99 -
                // 80) * 100 / 119 = 15; it spans -41 to 42 sideways and so hides the whole window.
                visible.Subtract(Normalised(from, -10000, to, topValue));
            };
            const int farSide = d;
            const int rightSide = (d + 1) % 4;
            const int nearSide = (d + 2) % 4;
            const int leftSide = (d + 3) % 4;
            // Sides on the rectangle's outer edge do not block. That exempts the target's far
            // side, and on a straight line of cells both lateral sides as well.
            if (!OnBoundary(x, y, farSide, span)) {
                // A ranged attacker looks over whatever raises the forward edge of its own cell:
                // only the bare land counts there. Other attackers are blocked by it.
                const bool own = ranged && x == a.x && y == a.y;
                cut(fl, top(own ? h.LandToward(x, y, farSide) : h.Toward(x, y, farSide), f), fr);
            }
            if (!OnBoundary(x, y, rightSide, span)) {
                const int hr = h.Toward(x, y, rightSide);
                // When the near face is not in front of the eye, it cannot be projected. The side
                // face is then stretched outward from its far corner by a factor of 100 instead.
                if (n > 0)
                    cut(fr, top(hr, n), nr);
                else
                    cut(fr, top(hr, f), fr * 100);
            }
            // Needs no such case: the quarter test in LineOfFire puts the attacker's row at the
            // near edge of the rectangle, where this side is skipped.
            if (!OnBoundary(x, y, nearSide, span))
                cut(nr, top(h.Toward(x, y, nearSide), n), nl);
            if (!OnBoundary(x, y, leftSide, span)) {
                const int hl = h.Toward(x, y, leftSide);
                if (n > 0)
                    cut(nl, top(hl, n), fl);
                else
                    cut(fl * 100, top(hl, f), fl);
            }
            // Cutting never gives anything back, so an empty window settles the answer early.
            if (visible.IsEmpty())
                return false;
        }
    }
    return !visible.IsEmpty();
}

template <class Heights>
bool LineOfFire(const Heights& h, bool ranged, CPoint a, CPoint t)
{
    const int dx = t.x - a.x;
    const int dy = t.y - a.y;
    // The quarters, in direction order, include their diagonals. An offset of (2,1) is tried only
    // toward east, (2,2) toward both east and south, and one clear view is enough.
    const bool quarter[4] = {dx - dy >= 0 && dx + dy <= 0, dx - dy >= 0 && dx + dy >= 0, dx - dy <= 0 && dx + dy >= 0,
                             dx - dy <= 0 && dx + dy <= 0};
    for (int d = 0; d < 4; ++d)
        if (quarter[d] && VisibleToward(h, ranged, a, t, d))
            return true;
    return false;
}
} // namespace

// Grids.

CWarIntGrid::CWarIntGrid(int width, int height)
    : m_width(width), m_height(height), m_values(static_cast<size_t>(width > 0 && height > 0 ? width * height : 0), 0)
{
}

void CWarIntGrid::Fill(int32_t v) { std::fill(m_values.begin(), m_values.end(), v); }

// Cells are kept as first read, so an object must not outlive a change of the map's heights;
// ComputeAttackPoints builds a new one per call. The map is held by reference.
CWarSightHeights::CWarSightHeights(const CWarMap& map) : m_map(map), m_width(map.GetSide())
{
    const CSize size = map.GetSize();
    m_cells.resize(static_cast<size_t>(size.cx * size.cy));
}

void CWarSightHeights::Read(Cell& c, int x, int y) const
{
    c.height = m_map.GetHeightChecked(x, y);
    for (int d = 0; d < 4; ++d) {
        c.toward[d] = m_map.GetHeightToward(x, y, d);
        c.land[d] = m_map.GetLandHeightToward(x, y, d);
    }
    c.read = true;
}

// The line of fire.

bool HasLineOfFire(const CWarSightHeights& heights, bool ranged, CPoint attacker, CPoint target)
{
    // Does no cell check, unlike the overload below: both cells must lie on the map the heights
    // were built from.
    return LineOfFire(heights, ranged, attacker, target);
}

bool HasLineOfFire(const CWarAttackPattern& pattern, CPoint attacker, CPoint target)
{
    const CWarMap* map = CWarMap::Get();
    if (!map || !map->IsValidCell(attacker) || !map->IsValidCell(target))
        return false;
    return LineOfFire(MapHeights(*map), pattern.IsRangedAttack(), attacker, target);
}

bool CanHitFrom(const CWarAttackPattern& pattern, CPoint target, CPoint attacker)
{
    // The reach test comes first because it spares the far costlier sight computation. Note the
    // argument order, target before attacker.
    if (!pattern.CanAttack(target.x, target.y, attacker.x, attacker.y))
        return false;
    return pattern.IgnoresLineOfFire() || HasLineOfFire(pattern, attacker, target);
}

// The attack-point grid.

CWarSetFieldAttackPoint::CWarSetFieldAttackPoint(int width, int height, CWarButai* unit)
    : CWarIntGrid(width, height), m_unit(unit)
{
}

void CWarSetFieldAttackPoint::UseUnit(CWarButai* unit)
{
    m_unit = unit;
    m_from = unit ? unit->GetCell() : CPoint(-1, -1);
}

bool CWarSetFieldAttackPoint::CanHitCell(const CWarAttackPattern& pattern, CPoint target)
{
    // The grid check protects the unchecked write in Or. A miss leaves bits from earlier questions
    // standing, so the return value, not the cell, tells the result of this call.
    if (!IsInGrid(target) || !CanHitFrom(pattern, target, m_from))
        return false;
    Or(target.x, target.y, pattern.GetPatternBit());
    return true;
}

bool CWarSetFieldAttackPoint::CanHitCellFrom(const CWarAttackPattern& pattern, CPoint target, CPoint attacker)
{
    // The attacker cell stays set for later CanHitCell calls, until another method replaces it.
    m_from = attacker;
    return CanHitCell(pattern, target);
}

bool CWarSetFieldAttackPoint::CanHit(const CWarAttackPattern& pattern, const CWarButai* target)
{
    // The unit may have moved since the last question, so its cell is read again. Without a unit,
    // the origin set last is used.
    if (m_unit)
        m_from = m_unit->GetCell();
    const CWarMap* map = CWarMap::Get();
    if (!target || !map || !map->IsValidCell(target->GetCell()))
        return false;
    return CanHitCell(pattern, target->GetCell());
}

bool CWarSetFieldAttackPoint::CanHitAny(const CWarButai* unit, const CWarButai* target)
{
    if (m_unit)
        m_from = m_unit->GetCell();
    const CWarAttackPatternList* patterns = unit ? unit->GetPatternList() : nullptr;
    bool any = false;
    for (int i = 0; patterns && i < patterns->GetCount(); ++i)
        any = CanHit(*patterns->GetAt(i), target) || any;
    return any;
}

int CWarSetFieldAttackPoint::CountHitCells(CWarButai* unit)
{
    if (!unit)
        return 0;
    UseUnit(unit);
    const CWarAttackPatternList* patterns = unit->GetPatternList();
    // Only the cells some pattern could reach from the unit's cell are asked.
    int reach = 0;
    // Takes the largest reach bound, or -1 as soon as one pattern has a negative bound, which
    // means the whole grid. Bounds 1 and 3 give 3, so a unit at x = 2 searches columns 0 to 5.
    for (int i = 0; patterns && i < patterns->GetCount() && reach >= 0; ++i)
        reach = patterns->GetAt(i)->GetReachBound() < 0 ? -1 : std::max(reach, patterns->GetAt(i)->GetReachBound());
    const int fx = static_cast<int>(m_from.x);
    const int fy = static_cast<int>(m_from.y);
    const int x0 = reach < 0 ? 0 : std::max(fx - reach, 0);
    const int x1 = reach < 0 ? GetWidth() - 1 : std::min(fx + reach, GetWidth() - 1);
    const int y0 = reach < 0 ? 0 : std::max(fy - reach, 0);
    const int y1 = reach < 0 ? GetHeight() - 1 : std::min(fy + reach, GetHeight() - 1);
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            bool hit = false;
            // The call stands before the || so that it runs for each pattern: all matching bits
            // reach the grid, yet the cell counts once.
            for (int i = 0; patterns && i < patterns->GetCount(); ++i)
                hit = CanHitCell(*patterns->GetAt(i), CPoint(x, y)) || hit;
            count += hit;
        }
    }
    return count;
}

int CWarSetFieldAttackPoint::CollectTargets(CWarButai* unit, int patternMask, CWarButaiPtrList* list)
{
    UseUnit(unit);
    const CWarManager* manager = CurrentWarManager();
    if (!unit || !manager)
        return 0;
    CWarButaiPtrList enemies;
    // Takes the enemies from the manager's field units; the bits of those hit also land in the
    // grid.
    manager->CollectFieldButai(enemies, unit->GetEnemyGundan());
    const CWarAttackPatternList* patterns = unit->GetPatternList();
    int count = 0;
    for (POSITION pos = enemies.GetHeadPosition(); pos;) {
        CWarButai* enemy = enemies.GetNext(pos);
        bool hit = false;
        for (int i = 0; patterns && i < patterns->GetCount(); ++i) {
            const CWarAttackPattern& p = *patterns->GetAt(i);
            if (p.GetPatternBit() & patternMask)
                hit = CanHit(p, enemy) || hit;
        }
        if (!hit)
            continue;
        // The list is optional and is appended to, not emptied; without it only the count is
        // produced.
        if (list)
            list->AddTail(enemy);
        ++count;
    }
    return count;
}

bool CWarSetFieldAttackPoint::ComputeAttackPoints(int tx, int ty, int patternMask)
{
    // The search asks about all attackers, so the grid is detached from its unit. The target must
    // be a map cell, as the cached heights are indexed directly.
    m_unit = nullptr;
    const CWarManager* manager = CurrentWarManager();
    const CWarMap* map = CWarMap::Get();
    const CWarAttackPatternList* patterns = manager ? manager->GetPatterns() : nullptr;
    if (!map || !patterns)
        return true;
    const CPoint target(tx, ty);
    const CWarSightHeights heights(*map);
    // Limits the search to cells that exist both in the grid and on the map.
    const int w = std::min(GetWidth(), map->GetSide());
    const int hgt = std::min(GetHeight(), map->GetSide());
    for (int i = 0; i < patterns->GetCount(); ++i) {
        const CWarAttackPattern& p = *patterns->GetAt(i);
        const int bit = p.GetPatternBit();
        if (!(bit & patternMask))
            continue;
        // Only the cells the pattern could reach from are asked.
        const int reach = p.GetReachBound();
        const int x0 = reach < 0 ? 0 : std::max(tx - reach, 0);
        const int x1 = reach < 0 ? w - 1 : std::min(tx + reach, w - 1);
        const int y0 = reach < 0 ? 0 : std::max(ty - reach, 0);
        const int y1 = reach < 0 ? hgt - 1 : std::min(ty + reach, hgt - 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (!p.CanAttack(tx, ty, x, y))
                    continue;
                if (p.IgnoresLineOfFire() || HasLineOfFire(heights, p.IsRangedAttack(), CPoint(x, y), target))
                    Or(x, y, bit);
            }
        }
    }
    return true;
}

int CWarSetFieldAttackPoint::CollectCells(CWarPointList& cells, int anyBits, int noBits) const
{
    // Emptied before the map check, so a caller gets an empty list without a map.
    cells.RemoveAll();
    if (!CWarMap::Get())
        return 0;
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x) {
            const int v = Get(x, y);
            // With anyBits 3 and noBits 4, a cell holding 1 is taken, while 5 and 0 are not.
            if ((v & anyBits) && !(v & noBits))
                cells.AddTail(CPoint(x, y));
        }
    return static_cast<int>(cells.GetCount());
}
