// The grid: cells and pixels of the map picture, steps along the two axes and
// the distance between cells.
#include "map/MapPoint.h"

#include <gtest/gtest.h>

#include <random>

// Runs over all 34000 cells, 200 columns of 170 rows, through index, rectangle, centre and back.
// ASSERT stops at the first bad cell, since a wrong formula would otherwise report thousands.
TEST(MapGeometry, EveryCellCentreConvertsBackToItsCell)
{
    for (int i = 0; i < CMapPoint::CellCount; ++i) {
        CMapPoint cell;
        cell.FromIndex(i);
        RECT r;
        cell.GetPixelRect(r);
        ASSERT_EQ(r.left + 64, r.right);
        ASSERT_EQ(r.top + 32, r.bottom);
        // The middle of the 64 x 32 rectangle. Its corners would not do: they lie outside the
        // diamond and belong to neighbouring cells.
        POINT centre = {r.left + 32, r.top + 16};
        CMapPoint back;
        back.SetFromPixel(centre);
        ASSERT_EQ(cell, back) << "cell " << cell.x << "," << cell.y << " back " << back.x << "," << back.y;
        ASSERT_EQ(i, cell.GetIndex());
        // The returned point holds pixels here, not a column and a row.
        const CMapPoint corner = cell.GetPixelPos();
        ASSERT_EQ(r.left, corner.x);
        ASSERT_EQ(r.top, corner.y);
    }
}

// Each cell is a diamond inside its rectangle, so neighbours share slanted edges and every corner
// must go to exactly one cell.
TEST(MapGeometry, PixelsAtTheEdgesOfTheMap)
{
    struct Case {
        int px, py, x, y;
        bool valid;
    } cases[] = {
        {48, 24, 0, 0, true},       // left corner of the first diamond
        {47, 24, -1, 0, false},     // just left of it
        {80, 8, 0, -1, false},      // top corner
        {12927, 2751, 201, 170, false},
        {80 + 1, 9 + 16, 0, 0, true},
    };
    for (const Case& c : cases) {
        int x = c.px, y = c.py;
        // Converts in place, hence the copies. Pixels off the map give coordinates such as -1 or
        // 170 instead of being clamped, which lets IsValid reject them.
        MapPixelToCell(x, y);
        EXPECT_EQ(c.x, x) << c.px << "," << c.py;
        EXPECT_EQ(c.y, y) << c.px << "," << c.py;
        EXPECT_EQ(c.valid, CMapPoint(x, y).IsValid());
    }
    // The drawn cells fill 48..12880 by 8..2744 of the 12928 x 2752 picture.
    RECT first, last;
    CMapPoint(0, 0).GetPixelRect(first);
    // Odd rows are shifted right by half a cell: column 199 of row 169 starts at 48 + 199 * 64 +
    // 32 = 12816 and ends 64 further, at 12880.
    CMapPoint(199, 169).GetPixelRect(last);
    EXPECT_EQ(48, first.left);
    EXPECT_EQ(8, first.top);
    EXPECT_EQ(12880, last.right);
    EXPECT_EQ(2744, last.bottom);
}

// Axis a leads down and right, b down and left. Because odd rows are shifted, the column changes
// with a only from an odd row and with b only from an even one, so the cases start from both.
TEST(MapGeometry, StepsAndDistances)
{
    struct StepCase {
        CMapPoint from;
        int a, b;
        CMapPoint to;
    } steps[] = {
        {{5, 4}, 1, 0, {5, 5}}, {{5, 5}, 1, 0, {6, 6}}, {{5, 4}, 0, 1, {4, 5}}, {{5, 5}, 0, 1, {5, 6}},
        {{0, 0}, -1, -1, {0, -2}},  // no clamping
    };
    for (const StepCase& s : steps) {
        CMapPoint p = s.from;
        p.Step(s.a, s.b);
        EXPECT_EQ(s.to, p) << s.from.x << "," << s.from.y << " by " << s.a << "," << s.b;
    }
    EXPECT_EQ(2, CMapPoint(0, 0).Distance(CMapPoint(0, 2)));
    // Neighbours in the same row touch only at a corner: from 0,0 a step along a reaches 0,1 and a
    // step back along b reaches 1,0, two crossings.
    EXPECT_EQ(2, CMapPoint(0, 0).Distance(CMapPoint(1, 0)));
    EXPECT_EQ(1, CMapPoint(0, 0).Distance(CMapPoint(0, 1)));

    CMapPoint p(7, 7);
    p.StepInDirection(4);
    EXPECT_EQ(CMapPoint(7, 7), p);
    // Each direction is one crossing, and the opposite one comes back.
    for (int d = 0; d < 4; ++d) {
        // One start in an odd row and one in an even row, as the column changes differ.
        for (const CMapPoint& start : {CMapPoint(7, 7), CMapPoint(7, 8)}) {
            CMapPoint q = start;
            q.StepInDirection(d);
            EXPECT_EQ(1, start.Distance(q)) << d;
            q.StepInDirection((d + 2) % 4);
            EXPECT_EQ(start, q) << d;
        }
    }
    // The one-step form agrees with the axis steps {a, b} of the four edges
    // (none for any other direction), off the map too.
    const CMapPoint axisSteps[6] = {CMapPoint(0, 0),  CMapPoint(0, -1), CMapPoint(1, 0),
                                    CMapPoint(0, 1), CMapPoint(-1, 0), CMapPoint(0, 0)};
    // Includes odd negative rows, where the remainder of a division by two is negative in C++ and
    // a parity test against 1 would fail.
    for (const CMapPoint& start : {CMapPoint(0, 0), CMapPoint(0, 1), CMapPoint(199, 169), CMapPoint(199, 168),
                                   CMapPoint(-1, -1), CMapPoint(-2, -3), CMapPoint(200, 170)}) {
        for (int d = -1; d <= 4; ++d) {
            CMapPoint one = start, axes = start;
            one.StepInDirection(d);
            // The table is shifted by one so that direction -1 finds entry 0; both ends hold no
            // step.
            axes.Step(axisSteps[d + 1]);
            EXPECT_EQ(axes, one) << start.x << "," << start.y << " across edge " << d;
        }
    }
    CMapPoint last;
    // The index runs down a column first: 199 * 170 + 169 = 33999, and 170 is the top of column 1.
    last.FromIndex(33999);
    EXPECT_EQ(CMapPoint(199, 169), last);
    last.FromIndex(170);
    EXPECT_EQ(CMapPoint(1, 0), last);
    CMapPoint clamped(-5, 400);
    clamped.Clamp();
    EXPECT_EQ(CMapPoint(0, 169), clamped);
    // The low word is the column, 0xFFFD or -3, and the high word the row, 0x000C or 12.
    EXPECT_EQ(CMapPoint(-3, 12), CMapPoint(static_cast<uint32_t>(0x000CFFFDu))) << "packed, sign-extended";
}

// Ties three methods together: the axis steps must reach the target, and their absolute sum must
// equal Distance.
TEST(MapGeometry, AxisStepsReachTheTargetInTheLeastCrossings)
{
    // A fixed seed, so that a failing pair comes up again on the next run.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> xs(0, 199), ys(0, 169);
    for (int n = 0; n < 20000; ++n) {
        const CMapPoint from(xs(rng), ys(rng)), to(xs(rng), ys(rng));
        const CMapPoint axes = from.GetAxisStepsTo(to);
        CMapPoint p = from;
        p.Step(axes);
        ASSERT_EQ(to, p) << from.x << "," << from.y << " -> " << to.x << "," << to.y;
        ASSERT_EQ(from.Distance(to), std::abs(axes.x) + std::abs(axes.y))
            << from.x << "," << from.y << " -> " << to.x << "," << to.y;
    }
}
