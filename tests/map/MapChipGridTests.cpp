// The map chip control's grid: no cell before it is set up, the corner and
// centre of the covered piece, the pixel-to-cell mapping over its whole
// range, the range shapes and the layers of its objects.
#include "map/MapChipGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests how the map chip grid turns a centre cell, a range and a cell size into pixel positions
// and back. Setup takes those values, and Recompute, given the background width, either makes the
// pixel mapping usable or refuses. PixelToCell then answers without regard to the range, while
// HitCell also demands a cell in range. The Pt overloads give cells and pixels one text form, so
// "(-1,-1)" can be compared directly and failures print coordinates.
std::string Pt(const CMapPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
std::string Pt(const POINT& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

TEST(MapChipGrid, AnswersNoCellUntilItIsSetUp)
{
    // The centre cell's box starts at (128, 64) when the origin is (0, 0); half a 64 x 32 cell
    // further gives (160, 80).
    const POINT inside = {160, 80};  // the centre cell's middle with the plan picture
    CMapChipGrid fresh;
    EXPECT_EQ("(-1,-1)", Pt(fresh.PixelToCell(inside))) << "nothing set";
    EXPECT_EQ("(-1,-1)", Pt(fresh.HitCell(inside)));

    CMapChipGrid noPicture;
    noPicture.Setup(100, 84, 2, 0, 64, 32);
    EXPECT_FALSE(noPicture.Recompute(0));
    EXPECT_EQ("(-1,-1)", Pt(noPicture.PixelToCell(inside))) << "no background";

    const struct {
        int w, h;
    } empty[] = {{0, 32}, {64, 0}, {0, 0}, {-64, 32}};
    // The background width is valid in this loop, which leaves the cell size as the reason for
    // refusing; a negative width counts as empty too.
    for (const auto& e : empty) {
        CMapChipGrid g;
        g.Setup(100, 84, 2, 0, e.w, e.h);
        EXPECT_FALSE(g.Recompute(320)) << e.w << "x" << e.h;
        EXPECT_EQ("(-1,-1)", Pt(g.PixelToCell(inside))) << e.w << "x" << e.h;
        EXPECT_EQ("(-1,-1)", Pt(g.HitCell(inside))) << e.w << "x" << e.h;
    }

    // A grid that worked goes back to no cell when its cell size is emptied.
    CMapChipGrid g;
    g.Setup(100, 84, 2, 0, 64, 32);
    // Must succeed first: without a working mapping to lose, the checks after the second Setup
    // would prove nothing.
    ASSERT_TRUE(g.Recompute(320));
    EXPECT_EQ("(100,84)", Pt(g.HitCell(inside)));
    g.Setup(100, 84, 2, 0, 0, 32);
    EXPECT_FALSE(g.Recompute(320));
    EXPECT_EQ("(-1,-1)", Pt(g.PixelToCell(inside)));
}

TEST(MapChipGrid, ThePlanPictureStartsFourStepsUpLeft)
{
    const struct {
        CMapPoint centre;
        POINT origin;
    } cases[] = {{{100, 84}, {0, 0}}, {{100, 85}, {0, 0}}, {{3, 7}, {10, 5}}};
    for (const auto& c : cases) {
        CMapChipGrid g;
        g.Setup(c.centre.x, c.centre.y, 2, 0, 64, 32);
        g.SetOrigin(c.origin);
        ASSERT_TRUE(g.Recompute(320));
        CMapPoint first = c.centre;
        first.Step(-4, 0);
        CMapPoint last = c.centre;
        last.Step(4, 0);
        EXPECT_EQ(Pt(first), Pt(g.GetFirst())) << Pt(c.centre);
        EXPECT_EQ(Pt(last), Pt(g.GetLast())) << Pt(c.centre);
        EXPECT_EQ(Pt(POINT{c.origin.x, c.origin.y}), Pt(g.CellToPixel(g.GetFirst()))) << Pt(c.centre);
        // One step moves half a cell across and half a cell down, so four steps are 4 x 32 = 128
        // and 4 x 16 = 64 pixels. With origin (10, 5) the centre cell starts at (138, 69).
        EXPECT_EQ(Pt(POINT{c.origin.x + 128, c.origin.y + 64}), Pt(g.CellToPixel(c.centre))) << Pt(c.centre);
    }
}

TEST(MapChipGrid, PixelsInsideEachDiamondGiveItsCellOverTheRange)
{
    const struct {
        CMapPoint centre;
        int radius, shape, w, h, background;
        POINT origin;
    } grids[] = {
        {{100, 84}, 2, 0, 64, 32, 320, {0, 0}},  {{100, 85}, 2, 0, 64, 32, 320, {0, 0}},
        {{50, 40}, 4, 1, 64, 32, 320, {0, 0}},   {{51, 41}, 3, 1, 64, 32, 320, {7, 3}},
        {{20, 11}, 1, 0, 32, 16, 160, {0, 0}},   {{20, 12}, 5, 1, 32, 16, 160, {0, 0}},
        {{120, 60}, 0, 0, 64, 32, 320, {0, 0}},
    };
    for (const auto& c : grids) {
        CMapChipGrid g;
        g.Setup(c.centre.x, c.centre.y, c.radius, c.shape, c.w, c.h);
        g.SetOrigin(c.origin);
        ASSERT_TRUE(g.Recompute(c.background));
        const std::string grid = Pt(c.centre) + " r" + std::to_string(c.radius) + " s" + std::to_string(c.shape);
        // Counted so that a range that came out empty cannot pass by skipping the checks below.
        int inRange = 0;
        // Every cell the control places objects on.
        for (int x = g.GetFirst().x - 1; x <= g.GetLast().x + 1; ++x) {
            for (int y = g.GetFirst().y - 1; y <= g.GetLast().y + 1; ++y) {
                const CMapPoint cell(x, y);
                if (!g.IsInRange(cell))
                    continue;
                ++inRange;
                const POINT p = g.CellToPixel(cell);
                const int cx = p.x + c.w / 2, cy = p.y + c.h / 2;
                // The middle and four points just inside the tips. The sides fall one pixel for
                // two across, hence 2 pixels in from left and right but 1 from top and bottom.
                // Around (160, 80) with 64 x 32 these are (130, 80), (190, 80), (160, 65) and
                // (160, 95).
                const POINT inside[] = {{cx, cy}, {cx - c.w / 2 + 2, cy}, {cx + c.w / 2 - 2, cy},
                                        {cx, cy - c.h / 2 + 1}, {cx, cy + c.h / 2 - 1}};
                for (const POINT& at : inside) {
                    EXPECT_EQ(Pt(cell), Pt(g.PixelToCell(at))) << grid << " at " << Pt(at);
                    EXPECT_EQ(Pt(cell), Pt(g.HitCell(at))) << grid << " at " << Pt(at);
                }
            }
        }
        EXPECT_TRUE(g.IsInRange(c.centre)) << grid;
        EXPECT_GT(inRange, 0) << grid;
    }
}

TEST(MapChipGrid, HitsOutsideTheRangeAnswerNoCell)
{
    CMapChipGrid g;
    g.Setup(100, 84, 1, 0, 64, 32);
    ASSERT_TRUE(g.Recompute(320));
    // The first cell lies four steps out, beyond radius 1.
    const POINT firstCentre = {32, 16};
    // PixelToCell ignores the range, so it still finds the cell that HitCell refuses.
    EXPECT_EQ(Pt(g.GetFirst()), Pt(g.PixelToCell(firstCentre)));
    EXPECT_EQ("(-1,-1)", Pt(g.HitCell(firstCentre)));
}

TEST(MapChipGrid, RangeShapes)
{
    // Shape 0 is a square of (2r + 1) x (2r + 1) cells, 25 for radius 2; shape 1 counts steps and
    // holds 1 + 2r(r + 1) cells, 13 for radius 2.
    const struct {
        int radius, shape, cells;
    } cases[] = {{0, 0, 1}, {1, 0, 9}, {2, 0, 25}, {0, 1, 1}, {1, 1, 5}, {2, 1, 13}};
    for (const CMapPoint centre : {CMapPoint(100, 84), CMapPoint(100, 85)}) {
        for (const auto& c : cases) {
            CMapChipGrid g;
            g.Setup(centre.x, centre.y, c.radius, c.shape, 64, 32);
            int n = 0;
            for (int x = centre.x - 8; x <= centre.x + 8; ++x)
                for (int y = centre.y - 8; y <= centre.y + 8; ++y)
                    n += g.IsInRange(CMapPoint(x, y)) ? 1 : 0;
            EXPECT_EQ(c.cells, n) << Pt(centre) << " radius " << c.radius << " shape " << c.shape;
        }
    }
    // The edge neighbours are in the distance shape's radius 1, the cells two
    // columns away in the same row are not.
    CMapChipGrid g;
    g.Setup(100, 84, 1, 1, 64, 32);
    CMapPoint n = g.GetCentre();
    for (int d = 0; d < 4; ++d) {
        CMapPoint e = n;
        e.StepInDirection(d);
        EXPECT_TRUE(g.IsInRange(e)) << d;
    }
    EXPECT_FALSE(g.IsInRange(CMapPoint(101, 84)));
}

TEST(MapChipGrid, LayerBaseByTypeAndRow)
{
    CMapChipGrid g;
    g.Setup(100, 84, 2, 0, 64, 32);
    ASSERT_TRUE(g.Recompute(320));
    const int firstRow = g.GetFirst().y;
    // The base is the row, counted from the grid's first cell, plus 20 for type 1, 40 for 2, 60
    // for 4 and so on up to 180 for 256. Type 256 in row 2 gives 182. Type 3 mixes two bits and
    // 512 lies past the last type.
    const struct {
        int row, type, base;
    } cases[] = {
        {0, 1, 20}, {3, 1, 23}, {0, 2, 40}, {5, 4, 65}, {2, 256, 182}, {1, 128, 161},
        {4, 0, 4}, {4, 3, 4}, {4, 512, 4},  // not one of the nine types: the row alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.base, g.GetLayerBase(CMapPoint(100, firstRow + c.row), c.type)) << c.row << " " << c.type;
}

}  // namespace
