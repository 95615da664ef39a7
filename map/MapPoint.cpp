#include "map/MapPoint.h"

#include <cstdlib>

namespace {
// Axis vectors {a, b} of the four edge directions.
const int kDirA[4] = {0, 1, 0, -1};
const int kDirB[4] = {-1, 0, 1, 0};

int DoubledColumn(const CMapPoint& p)
{
    return 2 * p.x + p.y % 2;
}
} // namespace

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

void CMapPoint::StepInDirection(int d)
{
    if (d < 0 || d > 3)
        return;
    Step(kDirA[d], kDirB[d]);
}

int CMapPoint::Distance(const CMapPoint& other) const
{
    const int dx = std::abs(DoubledColumn(*this) - DoubledColumn(other));
    const int dy = std::abs(y - other.y);
    return dx > dy ? dx : dy;
}

void CMapPoint::GetAxisSteps(const CMapPoint& target, int& a, int& b) const
{
    const int a0 = target.y - y;
    CMapPoint p(*this);
    p.Step(a0, 0);
    const int k = target.x - p.x;
    a = a0 + k;
    b = -k;
}

void CMapPoint::GetPixelRect(RECT& rc) const
{
    rc.left = 64 * x + ((y & 1) ? 32 : 0) + 48;
    rc.top = 16 * y + 8;
    rc.right = rc.left + 64;
    rc.bottom = rc.top + 32;
}

void CMapPoint::SetFromPixel(const POINT& pixel)
{
    const int u = static_cast<int>(pixel.x) - 48;
    const int v = static_cast<int>(pixel.y) - 8;
    const int a = (u + 2 * v + 12768) / 64 - 200;
    const int b = (u - 2 * v + 12768) / 64 - 200;
    const int s = a + b;
    x = (s % 2 == 0) ? s / 2 : (s + 1) / 2;
    y = a - b - 1;
}
