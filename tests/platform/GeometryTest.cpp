// CPoint, CSize and CRect: packed values, and the Win32 rectangle rules.
#include "platform/core/Geometry.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks the arithmetic of points, sizes and rectangles, mostly with tables or literal values
// whose results can be worked out by hand. Rectangles are half-open: left and top belong to them,
// right and bottom do not, and this decides what counts as inside, empty or overlapping. The set
// operations are run both as methods that return a flag and as operators, and the two must agree.
// This operator prints the edges in the order left, top, right, bottom, so that a failed check
// shows readable values.
static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

TEST(Geometry, PackedValuesAreSignExtended)
{
    // The low word is x and the high word is y, each read as a signed 16-bit number. In 0xFFF6FFFB
    // the low word FFFB is -5 and the high word FFF6 is -10; without sign extension they would be
    // 65531 and 65526.
    struct Case {
        DWORD packed;
        int x;
        int y;
    } cases[] = {
        {0x00000000, 0, 0},
        {0x00020001, 1, 2},
        {0xFFFFFFFF, -1, -1},
        {0xFFF6FFFB, -5, -10},
        {0x7FFF8000, -32768, 32767},
        {0x0001FFFE, -2, 1},
    };
    for (const Case& c : cases) {
        const CPoint p(c.packed);
        EXPECT_EQ(c.x, p.x) << std::hex << c.packed;
        EXPECT_EQ(c.y, p.y) << std::hex << c.packed;
        const CSize s(c.packed);
        EXPECT_EQ(c.x, s.cx) << std::hex << c.packed;
        EXPECT_EQ(c.y, s.cy) << std::hex << c.packed;
    }
    // A rectangle from a packed negative corner and a packed size.
    const CRect r(CPoint(static_cast<DWORD>(MAKELONG(-20, -30))), CSize(static_cast<DWORD>(MAKELONG(50, 40))));
    // The size is added to the corner: right is -20 + 50 = 30 and bottom is -30 + 40 = 10.
    EXPECT_EQ(CRect(-20, -30, 30, 10), r) << r;
    EXPECT_EQ(CSize(50, 40), r.Size());
    // And back: the low word is x.
    EXPECT_EQ(0xFFE2FFECu, static_cast<DWORD>(MAKELONG(r.left, r.top)));
}

TEST(Geometry, PointAndSizeArithmetic)
{
    CPoint p(3, 4);
    EXPECT_EQ(CPoint(5, 7), p + CSize(2, 3));
    EXPECT_EQ(CPoint(1, 1), p - CSize(2, 3));
    // Subtracting a point gives a size, the distance between the two, while subtracting a size
    // gives a moved point.
    EXPECT_EQ(CSize(2, 2), p - CPoint(1, 2));
    EXPECT_EQ(CPoint(-3, -4), -p);
    p += CSize(1, 1);
    EXPECT_EQ(CPoint(4, 5), p);
    p.Offset(-4, -5);
    EXPECT_EQ(CPoint(0, 0), p);
    // Adding a rectangle to a point moves all four edges by it and keeps the size.
    EXPECT_EQ(CRect(11, 12, 13, 14), CPoint(10, 10) + CRect(1, 2, 3, 4));
    EXPECT_EQ(CSize(3, 5), CSize(1, 2) + CSize(2, 3));
}

TEST(Geometry, RectQueries)
{
    const CRect r(10, 20, 50, 80);
    EXPECT_EQ(40, r.Width());
    EXPECT_EQ(60, r.Height());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    EXPECT_EQ(CPoint(50, 80), r.BottomRight());
    EXPECT_EQ(CPoint(30, 50), r.CenterPoint());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 20))) << "right edge is outside";
    EXPECT_FALSE(r.PtInRect(CPoint(10, 80))) << "bottom edge is outside";
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    // Empty means no width or no height, and a negative extent counts: here the bottom, 5, lies
    // above the top, 9. IsRectNull is stricter and wants all four edges to be zero.
    EXPECT_TRUE(CRect(5, 9, 6, 5).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 9, 6, 5).IsRectNull());
    EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());

    // Both pairs are reversed, so normalizing swaps 50 with 10 and 80 with 20.
    CRect n(50, 80, 10, 20);
    n.NormalizeRect();
    EXPECT_EQ(r, n) << n;
    CRect g = r;
    // Each side moves outward, so the width grows by twice the first value: 40 becomes 44.
    g.InflateRect(2, 3);
    EXPECT_EQ(CRect(8, 17, 52, 83), g) << g;
    g.DeflateRect(2, 3);
    EXPECT_EQ(r, g) << g;
    // The four-value form takes left, top, right and bottom separately: 10-1, 20-2, 50+3 and 80+4.
    g.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(9, 18, 53, 84), g) << g;
    g.OffsetRect(-9, -18);
    EXPECT_EQ(CRect(0, 0, 44, 66), g) << g;
}

TEST(Geometry, IntersectUnionSubtract)
{
    // Each row gives two operands, then the expected rectangle and return flag for each operation.
    // The flag is FALSE exactly when the expected result is all zero.
    struct Case {
        CRect a;
        CRect b;
        CRect intersect;
        BOOL intersects;
        CRect unite;
        BOOL unites;
        // What is left of a, cut only where b spans a's full width or height, since the result
        // must be one rectangle. For {0, 0, 10, 10} less {6, -5, 20, 20}, b covers the full height
        // from 6 onward, so right becomes 6.
        CRect subtract;
        BOOL subtracts;
    } cases[] = {
        // Overlapping corners: subtraction leaves a itself (not a rectangle).
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}, TRUE, {0, 0, 10, 10}, TRUE},
        // Touching edges do not intersect.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}, TRUE, {0, 0, 10, 10}, TRUE},
        // b covers the right part: subtraction cuts it off.
        {{0, 0, 10, 10}, {6, -5, 20, 20}, {6, 0, 10, 10}, TRUE, {0, -5, 20, 20}, TRUE, {0, 0, 6, 10}, TRUE},
        // b covers the top part.
        {{0, 0, 10, 10}, {-1, -1, 11, 4}, {0, 0, 10, 4}, TRUE, {-1, -1, 11, 10}, TRUE, {0, 4, 10, 10}, TRUE},
        // b covers a: nothing is left, all zero.
        {{2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, TRUE, {0, 0, 10, 10}, TRUE, {0, 0, 0, 0}, FALSE},
        // An empty rectangle takes no part in a union.
        {{7, 7, 7, 9}, {1, 2, 3, 4}, {0, 0, 0, 0}, FALSE, {1, 2, 3, 4}, TRUE, {0, 0, 0, 0}, FALSE},
        {{1, 2, 3, 4}, {7, 7, 7, 9}, {0, 0, 0, 0}, FALSE, {1, 2, 3, 4}, TRUE, {1, 2, 3, 4}, TRUE},
        {{5, 5, 1, 1}, {9, 9, 9, 9}, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, FALSE},
        // Negative coordinates.
        {{-10, -10, -2, -2}, {-5, -20, 0, 0}, {-5, -10, -2, -2}, TRUE, {-10, -20, 0, 0}, TRUE, {-10, -10, -5, -2}, TRUE},
    };
    for (const Case& c : cases) {
        // The 99s match no expected result, so an operation that leaves r unwritten is noticed,
        // even when it should produce zeros. The value is set again before each operation.
        CRect r(99, 99, 99, 99);
        EXPECT_EQ(c.intersects, r.IntersectRect(&c.a, &c.b)) << c.a << " & " << c.b;
        EXPECT_EQ(c.intersect, r) << c.a << " & " << c.b << " gave " << r;
        EXPECT_EQ(c.intersect, c.a & c.b);
        r.SetRect(99, 99, 99, 99);
        EXPECT_EQ(c.unites, r.UnionRect(&c.a, &c.b)) << c.a << " | " << c.b;
        EXPECT_EQ(c.unite, r) << c.a << " | " << c.b << " gave " << r;
        EXPECT_EQ(c.unite, c.a | c.b);
        r.SetRect(99, 99, 99, 99);
        EXPECT_EQ(c.subtracts, r.SubtractRect(&c.a, &c.b)) << c.a << " - " << c.b;
        EXPECT_EQ(c.subtract, r) << c.a << " - " << c.b << " gave " << r;
    }
    // The result may be one of the operands.
    CRect a(0, 0, 10, 10);
    // Here a is both input and output, so its old edges must be used before they are overwritten.
    a &= CRect(5, 5, 20, 20);
    EXPECT_EQ(CRect(5, 5, 10, 10), a) << a;
    // The two rectangles do not overlap; the union is the smallest rectangle around both,
    // including area that lies in neither.
    a |= CRect(0, 0, 1, 1);
    EXPECT_EQ(CRect(0, 0, 10, 10), a) << a;
}
