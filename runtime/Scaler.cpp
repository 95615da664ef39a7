/*
 * Turns coordinates with integer arithmetic; the point and rectangle forms both go through Turn,
 * which leaves its arguments unchanged for mode 0.
 */
#include "runtime/Scaler.h"

void CScaler::Turn(int& x, int& y, int mode) const
{
    int nx = x, ny = y;
    switch (mode & 3) {
    case 1:
        nx = cy - 1 - y;
        ny = x;
        break;
    case 2:
        nx = cx - 1 - x;
        ny = cy - 1 - y;
        break;
    case 3:
        nx = y;
        ny = cx - 1 - x;
        break;
    default:
        return;
    }
    // In a 4 x 2 box, mode 1 takes (3, 0) to (1, 3), which this scales to (2, 1).
    if ((mode & 1) != 0) {
        // The turned box is height x width: scale it back onto width x height.
        if (cy != 0)
            nx = nx * cx / cy;
        if (cx != 0)
            ny = ny * cy / cx;
    }
    x = nx;
    y = ny;
}

void CScaler::TurnPoint(POINT& p, int mode) const
{
    int x = p.x, y = p.y;
    Turn(x, y, mode);
    p.x = x;
    p.y = y;
}

void CScaler::TurnRect(RECT& r, int mode) const
{
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    TurnPoint(a, mode);
    TurnPoint(b, mode);
    CRect t(a.x, a.y, b.x, b.y);
    // A turn can swap left with right or top with bottom.
    t.NormalizeRect();
    r = t;
}
