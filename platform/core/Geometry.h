/*
 * Gives points, sizes and rectangles arithmetic by value, with thin operators resting on a few
 * methods: a point is shifted in place through Offset, a rectangle is moved through OffsetRect and
 * resized through InflateRect or DeflateRect. The classes add no data to the structures they
 * derive from, so a pointer to one serves as a pointer to the structure. Adding a point or size to
 * a rectangle moves it, while adding a rectangle pointer shifts its edges one by one. The plain
 * RECT functions at the end borrow CRect for intersection and union.
 */
#pragma once
// CPoint, CSize and CRect over the Win32 structures, so they pass straight to
// Win32 calls. A packed 32-bit value (a message's lParam, a profile entry)
// unpacks with the low word as x (cx) and the high word as y (cy), each
// sign-extended from 16 bits. The rectangle operations follow the Win32 ones:
// an empty result becomes (0, 0, 0, 0).

#include "platform/core/Types.h"

// CPoint's operators return these types, so they are named here, and the bodies that need them
// whole come after the classes.
class CSize;
class CRect;

class CPoint : public tagPOINT {
public:
    CPoint() {}  // left unset, like POINT
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT initPt) { x = initPt.x; y = initPt.y; }
    CPoint(SIZE initSize) { x = initSize.cx; y = initSize.cy; }
    // 0xFFFF0005 gives x = 5 and y = -1; without the cast to short, y would be 65535.
    CPoint(DWORD dwPoint)
    {
        x = static_cast<short>(LOWORD(dwPoint));
        y = static_cast<short>(HIWORD(dwPoint));
    }

    void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) { x = X; y = Y; }

    BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
    BOOL operator!=(POINT point) const { return !(*this == point); }
    void operator+=(SIZE size) { Offset(size); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // Two points differ by a distance, hence a CSize; a point less a size stays a point.
    CSize operator-(POINT point) const;
    // Moves a copy of the rectangle by this point; the rectangle is not resized.
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

class CSize : public tagSIZE {
public:
    CSize() {}  // left unset, like SIZE
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    CSize(SIZE initSize) { cx = initSize.cx; cy = initSize.cy; }
    CSize(POINT initPt) { cx = initPt.x; cy = initPt.y; }
    CSize(DWORD dwSize)
    {
        cx = static_cast<short>(LOWORD(dwSize));
        cy = static_cast<short>(HIWORD(dwSize));
    }

    void SetSize(int CX, int CY) { cx = CX; cy = CY; }
    BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(SIZE size) const { return !(*this == size); }
    void operator+=(SIZE size) { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; }

    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CPoint operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
    CPoint operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
};

inline CSize CPoint::operator-(POINT point) const
{
    return CSize(x - point.x, y - point.y);
}

// left and top belong to the rectangle, right and bottom lie just outside it. Nothing keeps the
// edges in order, so a width can be negative until NormalizeRect sorts them.
class CRect : public tagRECT {
public:
    CRect() {}  // left unset, like RECT
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& srcRect) { CopyRect(&srcRect); }
    CRect(LPCRECT lpSrcRect) { CopyRect(lpSrcRect); }
    CRect(POINT point, SIZE size)
    {
        left = point.x; top = point.y;
        right = point.x + size.cx; bottom = point.y + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight)
    {
        left = topLeft.x; top = topLeft.y;
        right = bottomRight.x; bottom = bottomRight.y;
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The pointer is to this very object, so a call that fills a RECT writes straight into it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no area (width or height not positive). Null: all four edges 0.
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    // A null rectangle is also empty, but not the other way round: (5,5,5,9) is empty and not
    // null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // (0,0,10,10) holds (0,0) and (9,9) but not (10,10), so rectangles side by side never both
    // claim a point. An empty one holds none.
    BOOL PtInRect(POINT point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    void SetRect(int x1, int y1, int x2, int y2) { left = x1; top = y1; right = x2; bottom = y2; }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT lpSrcRect)
    {
        left = lpSrcRect->left; top = lpSrcRect->top;
        right = lpSrcRect->right; bottom = lpSrcRect->bottom;
    }
    BOOL EqualRect(LPCRECT lpRect) const
    {
        return left == lpRect->left && top == lpRect->top && right == lpRect->right &&
               bottom == lpRect->bottom;
    }

    // Both sides move out, so the width grows by twice x: (10,10,20,20) by 2 and 3 becomes
    // (8,7,22,23).
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // Here the edges of lpRect are amounts, one for each side, not a position.
    void InflateRect(LPCRECT lpRect)
    {
        left -= lpRect->left; top -= lpRect->top; right += lpRect->right; bottom += lpRect->bottom;
    }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Taking off more than half crosses the edges: (0,0,10,10) by 6 and 6 gives (6,6,4,4), which
    // is empty but not set to zeros.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT lpRect)
    {
        left += lpRect->left; top += lpRect->top; right -= lpRect->right; bottom -= lpRect->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }

    void OffsetRect(int x, int y) { left += x; top += y; right += x; bottom += y; }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect();

    // Each returns whether the result has area; an empty result is (0,0,0,0).
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2);
    // The smallest rectangle around both, gaps included; an empty input is ignored rather than
    // stretching the result.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2);
    // lpRect1 less lpRect2, when what remains is a rectangle; else lpRect1.
    BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2);

    void operator=(const RECT& srcRect) { CopyRect(&srcRect); }
    BOOL operator==(const RECT& rect) const { return EqualRect(&rect); }
    BOOL operator!=(const RECT& rect) const { return !EqualRect(&rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    // Grows by the four edges; the point and size forms above move instead.
    void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
    // This rectangle is both source and target, which works because IntersectRect stores its
    // result last.
    void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
    void operator|=(const RECT& rect) { UnionRect(this, &rect); }

    CRect operator+(POINT point) const { CRect r(*this); r.OffsetRect(point); return r; }
    CRect operator-(POINT point) const { CRect r(*this); r.OffsetRect(-point.x, -point.y); return r; }
    CRect operator+(SIZE size) const { CRect r(*this); r.OffsetRect(size); return r; }
    CRect operator-(SIZE size) const { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
    CRect operator+(LPCRECT lpRect) const { CRect r(*this); r.InflateRect(lpRect); return r; }
    CRect operator-(LPCRECT lpRect) const { CRect r(*this); r.DeflateRect(lpRect); return r; }
    CRect operator&(const RECT& rect2) const { CRect r; r.IntersectRect(this, &rect2); return r; }
    CRect operator|(const RECT& rect2) const { CRect r; r.UnionRect(this, &rect2); return r; }
};

inline CRect CPoint::operator+(const RECT* lpRect) const
{
    return CRect(lpRect) + *this;
}

// The rectangle is moved back by the point, the reverse of how the expression reads: point (2,3)
// minus (10,10,20,20) gives (8,7,18,17).
inline CRect CPoint::operator-(const RECT* lpRect) const
{
    return CRect(lpRect) - *this;
}

// The same operations on plain RECTs, for code that keeps its rectangles in
// Win32 structures. Intersect and union follow CRect: an empty result is
// (0, 0, 0, 0) and the answer says whether it has area.
inline BOOL IntersectRects(RECT* out, const RECT& a, const RECT& b)
{
    // The result is built apart from out, so out may point to a or b.
    CRect r;
    const BOOL any = r.IntersectRect(&a, &b);
    *out = r;
    return any;
}
// Edges that only touch do not overlap, and an empty rectangle overlaps nothing.
inline BOOL RectsOverlap(const RECT& a, const RECT& b)
{
    RECT r;
    return IntersectRects(&r, a, b);
}
// io is both the first source and the target, so a union can be gathered in a loop; an empty
// starting rectangle adds nothing of its own.
inline void UnionRects(RECT* io, const RECT& b)
{
    CRect r;
    r.UnionRect(io, &b);
    *io = r;
}
inline void OffsetRects(RECT* r, LONG dx, LONG dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}
// Like EqualRect, tells apart empty rectangles whose edges differ.
inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
