/*
 * Moves between cells, counts the steps between them and converts them to picture pixels and back.
 * The cell arithmetic rests on row parity, and the pixel methods go through the two free functions
 * at the end.
 */
#include "map/MapPoint.h"

#include <cstdlib>

namespace {
int DoubledColumn(const CMapPoint& p)
{
    return 2 * p.x + p.y % 2;
}
} // namespace

void CMapPoint::Clamp()
{
    x = x < 0 ? 0 : (x > Columns - 1 ? Columns - 1 : x);
    y = y < 0 ? 0 : (y > Rows - 1 ? Rows - 1 : y);
}

// A down-right step changes x only when it leaves an odd row, so three steps from one add (3 + 1)
// / 2 = 2 columns. The parity is read again for b because a may have changed it.
void CMapPoint::Step(int a, int b)
{
    const bool oddA = (y & 1) != 0;
    if (a > 0)
        x += (a + (oddA ? 1 : 0)) / 2;
    else if (a < 0)
        x += (a - (oddA ? 0 : 1)) / 2;
    y += a;
    const bool oddB = (y & 1) != 0;
    if (b > 0)
        x -= (b + (oddB ? 0 : 1)) / 2;
    else if (b < 0)
        x -= (b - (oddB ? 1 : 0)) / 2;
    y += b;
}

int CMapPoint::Distance(const CMapPoint& other) const
{
    // Crossing an edge changes the row and the doubled column by one each, so the larger
    // difference is the count.
    const int dx = std::abs(DoubledColumn(*this) - DoubledColumn(other));
    const int dy = std::abs(y - other.y);
    return dx > dy ? dx : dy;
}

void CMapPoint::GetAxisSteps(const CMapPoint& target, int& a, int& b) const
{
    const int a0 = target.y - y;
    CMapPoint p(*this);
    p.Step(a0, 0);
    // One column to the right is one step more on a and one less on b. From (5, 4) to (5, 6), p
    // ends at (6, 6), so k is -1 and both counts become 1.
    const int k = target.x - p.x;
    a = a0 + k;
    b = -k;
}

CMapPoint CMapPoint::GetAxisStepsTo(const CMapPoint& target) const
{
    CMapPoint axes;
    GetAxisSteps(target, axes.x, axes.y);
    return axes;
}

void CMapPoint::GetPixelRect(RECT& rc) const
{
    int left = x, top = y;
    MapCellToPixel(left, top);
    rc.left = left;
    rc.top = top;
    rc.right = rc.left + 64;
    rc.bottom = rc.top + 32;
}

CMapPoint CMapPoint::GetPixelPos() const
{
    CMapPoint p(*this);
    p.ToPixel();
    return p;
}

void CMapPoint::ToPixel()
{
    MapCellToPixel(x, y);
}

void CMapPoint::FromPixel()
{
    MapPixelToCell(x, y);
}

void CMapPoint::SetFromPixel(const POINT& pixel)
{
    x = static_cast<int>(pixel.x);
    y = static_cast<int>(pixel.y);
    FromPixel();
}

void MapCellToPixel(int& x, int& y)
{
    const int left = 64 * x + ((y & 1) ? 32 : 0) + 48;
    y = 16 * y + 8;
    x = left;
}

// The offset 12768 keeps both dividends non-negative over the whole map
// picture, so the divisions floor there.
void MapPixelToCell(int& x, int& y)
{
    // The corner of a cell's rectangle lies in another cell: (2, 3) has its corner at (208, 56),
    // which converts to (2, 2), while its centre (240, 72) gives (2, 3).
    const int u = x - 48;
    const int v = y - 8;
    const int a = (u + 2 * v + 12768) / 64 - 200;
    const int b = (u - 2 * v + 12768) / 64 - 200;
    const int s = a + b;
    x = (s % 2 == 0) ? s / 2 : (s + 1) / 2;
    y = a - b - 1;
}
