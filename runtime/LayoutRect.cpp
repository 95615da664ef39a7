/*
 * Shifts a rectangle so that its edges or centre meet another's, and brings it within a bound.
 * Columns and rows are worked out independently; fitting changes the size only where the rectangle
 * is larger than the bound and no alignment is asked for.
 */
#include "runtime/LayoutRect.h"

void CLayoutRect::AlignTo(const RECT& r, unsigned flags)
{
    int dx = 0, dy = 0;
    switch (flags & 3) {
    case 1: dx = r.left - left; break;
    case 2: dx = r.right - right; break;
    // Half the difference of the edge sums: 0 to 10 centred in 0 to 25 moves by (25 - 10) / 2 = 7.
    case 3: dx = (r.left + r.right - left - right) / 2; break;
    default: break;
    }
    switch (flags & 12) {
    case 4: dy = r.top - top; break;
    case 8: dy = r.bottom - bottom; break;
    case 12: dy = (r.top + r.bottom - top - bottom) / 2; break;
    default: break;
    }
    OffsetRect(dx, dy);
}

void CLayoutRect::AlignToPoint(POINT p, unsigned flags)
{
    RECT at = {p.x, p.y, p.x, p.y};
    AlignTo(at, flags);
}

void CLayoutRect::FitInto(const RECT& bound, unsigned flags)
{
    // Alignment bits win over the overhang checks, so a wider rectangle then keeps its width and
    // sticks out.
    if (flags & 3) {
        AlignTo(bound, flags & 3);
    } else if (Width() > bound.right - bound.left) {
        left = bound.left;
        right = bound.right;
    } else if (left < bound.left) {
        AlignTo(bound, kAlignLeft);
    } else if (right > bound.right) {
        AlignTo(bound, kAlignRight);
    }

    if (flags & 12) {
        AlignTo(bound, flags & 12);
    } else if (Height() > bound.bottom - bound.top) {
        top = bound.top;
        bottom = bound.bottom;
    } else if (top < bound.top) {
        AlignTo(bound, kAlignTop);
    } else if (bottom > bound.bottom) {
        AlignTo(bound, kAlignBottom);
    }
}
