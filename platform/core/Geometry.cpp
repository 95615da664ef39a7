/*
 * Does the rectangle work that needs more than a line: sorting edges, overlap, bounding box and
 * cutting one rectangle from another. The operations on two rectangles settle empty inputs first,
 * work out the answer in a local rectangle and store it last, so the target may also be one of the
 * sources.
 */
#include "platform/core/Geometry.h"

namespace {

bool Empty(LPCRECT r)
{
    return r->left >= r->right || r->top >= r->bottom;
}

LONG Min(LONG a, LONG b) { return a < b ? a : b; }
LONG Max(LONG a, LONG b) { return a > b ? a : b; }

}  // namespace

void CRect::NormalizeRect()
{
    if (left > right) {
        const LONG t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        const LONG t = top;
        top = bottom;
        bottom = t;
    }
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    // Sharing only an edge is no overlap: right 10 against left 10 gives an empty result.
    if (Empty(a) || Empty(b) || a->left >= b->right || b->left >= a->right ||
        a->top >= b->bottom || b->top >= a->bottom) {
        SetRectEmpty();
        return FALSE;
    }
    // a or b may be this rectangle: compute first, store after.
    const CRect r(Max(a->left, b->left), Max(a->top, b->top), Min(a->right, b->right),
                  Min(a->bottom, b->bottom));
    CopyRect(&r);
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    if (Empty(a)) {
        if (Empty(b)) {
            SetRectEmpty();
            return FALSE;
        }
        const CRect r(b);
        CopyRect(&r);
        return TRUE;
    }
    if (Empty(b)) {
        const CRect r(a);
        CopyRect(&r);
        return TRUE;
    }
    const CRect r(Min(a->left, b->left), Min(a->top, b->top), Max(a->right, b->right),
                  Max(a->bottom, b->bottom));
    CopyRect(&r);
    return TRUE;
}

BOOL CRect::SubtractRect(LPCRECT a, LPCRECT b)
{
    if (Empty(a)) {
        SetRectEmpty();
        return FALSE;
    }
    CRect result(a);
    CRect cut;
    if (cut.IntersectRect(a, b)) {
        if (cut.EqualRect(&result)) {
            SetRectEmpty();
            return FALSE;
        }
        // A side can be trimmed only if the cut spans the full height or width and touches an
        // edge. (0,0,10,10) less (6,-5,20,20) has the cut (6,0,10,10) and leaves (0,0,6,10); a
        // strip through the middle leaves the source unchanged.
        if (cut.top == result.top && cut.bottom == result.bottom) {
            if (cut.left == result.left)
                result.left = cut.right;
            else if (cut.right == result.right)
                result.right = cut.left;
        } else if (cut.left == result.left && cut.right == result.right) {
            if (cut.top == result.top)
                result.top = cut.bottom;
            else if (cut.bottom == result.bottom)
                result.bottom = cut.top;
        }
    }
    CopyRect(&result);
    return TRUE;
}
