/*
 * Checks rectangle alignment, quarter turns and the subtraction of covered areas from a dirty
 * region. Results are turned into text and compared whole, so a failure prints the complete
 * rectangle or list. The alignment and turn tests treat right and bottom as plain coordinates,
 * while the dirty list counts its edges as part of the rectangle.
 */
#include "runtime/DirtyRectList.h"
#include "runtime/LayoutRect.h"
#include "runtime/Scaler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Str(const RECT& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return s.str();
}

// Pieces are joined in list order, so the expected strings fix the order of the pieces as well as
// their extent.
std::string Area(const CDirtyRectList& list)
{
    std::string s;
    for (int i = 0; i < list.GetCount(); ++i)
        s += Str(list.GetAt(i));
    return s;
}

TEST(LayoutRect, AlignAndFit)
{
    struct Case {
        const char* what;
        CLayoutRect start;
        RECT to;
        // Bits 1 and 2 mean left and right, 4 and 8 top and bottom, and both bits of a pair
        // centre. With 15, a 10 x 10 box in 64 x 32 starts at (64 - 10) / 2 = 27 and (32 - 10) / 2
        // = 11.
        unsigned flags;
        bool fit;
        const char* expected;
    } cases[] = {
        {"flags 0 change nothing", {5, 6, 15, 16}, {0, 0, 64, 32}, 0, false, "(5,6,15,16)"},
        {"15 centres on a cell", {0, 0, 10, 10}, {0, 0, 64, 32}, 15, false, "(27,11,37,21)"},
        {"9 stands on a cell", {0, 0, 10, 20}, {100, 50, 164, 82}, 9, false, "(100,62,110,82)"},
        {"right and top", {0, 0, 10, 10}, {0, 0, 64, 32}, 2 | 4, false, "(54,0,64,10)"},
        {"fit: wider than the bound", {-5, 2, 200, 8}, {0, 0, 100, 50}, 0, true, "(0,2,100,8)"},
        {"fit: out on the left and bottom", {-5, 45, 5, 55}, {0, 0, 100, 50}, 0, true, "(0,40,10,50)"},
        {"fit: out on the right and top", {95, -3, 105, 7}, {0, 0, 100, 50}, 0, true, "(90,0,100,10)"},
        {"fit: inside stays", {10, 10, 20, 20}, {0, 0, 100, 50}, 0, true, "(10,10,20,20)"},
        {"fit with flags aligns", {10, 10, 20, 20}, {0, 0, 100, 50}, 15, true, "(45,20,55,30)"},
    };
    for (Case& c : cases) {
        if (c.fit)
            c.start.FitInto(c.to, c.flags);
        else
            c.start.AlignTo(c.to, c.flags);
        EXPECT_EQ(Str(c.start), c.expected) << c.what;
    }
    CLayoutRect r(0, 0, 10, 4);
    // Flags 3 centre the width of 10 on x = 50, giving 45 to 55; flag 8 puts the bottom on y = 60,
    // so the top is 56.
    r.AlignToPoint(POINT{50, 60}, 3 | 8);
    EXPECT_EQ(Str(r), "(45,56,55,60)");
}

TEST(Scaler, QuarterTurns)
{
    struct Case {
        // A box of size 1 turns about the origin, as its last index is 0. In larger boxes the
        // result is moved back inside: mode 2 in 4 x 2 takes (0, 0) to (4 - 1, 2 - 1) = (3, 1).
        CScaler box;
        int x, y, mode;
        int ex, ey;
    } cases[] = {
        {CScaler(1), 2, 0, 1, 0, 2},  {CScaler(1), 2, 0, 2, -2, 0}, {CScaler(1), 2, 0, 3, 0, -2},
        {CScaler(1), 2, 0, 0, 2, 0},  {CScaler(1), 2, 0, 4, 2, 0},  // only bits 0-1 count
        {CScaler(4, 2), 0, 0, 1, 2, 0}, {CScaler(4, 2), 0, 0, 2, 3, 1}, {CScaler(4, 2), 0, 0, 3, 0, 1},
        {CScaler(5), 1, 0, 1, 4, 1},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        c.box.Turn(x, y, c.mode);
        EXPECT_TRUE(x == c.ex && y == c.ey) << "box " << c.box.cx << "x" << c.box.cy << " (" << c.x << "," << c.y
                                            << ") mode " << c.mode << ": got (" << x << "," << y << "), expected ("
                                            << c.ex << "," << c.ey << ")";
    }
    RECT r = {1, 0, 3, 1};
    // Mode 1 maps (x, y) to (-y, x), so the corners become (0, 1) and (-1, 3). Left is then
    // greater than right, and the two must be swapped.
    CScaler(1).TurnRect(r, 1);
    EXPECT_EQ(Str(r), "(-1,1,0,3)") << "corners turned and normalised";
}

TEST(DirtyRectList, Subtractions)
{
    struct Case {
        const char* what;
        RECT start;
        RECT cut;
        // Edges are inclusive: cutting 10 to 20 leaves a piece ending at 9 and one starting at 21.
        // The order is the left column, the parts above and below the cut, then the right column.
        const char* left;
    } cases[] = {
        {"a hole leaves four pieces", {0, 0, 100, 100}, {10, 10, 20, 20},
         "(0,0,9,100)(10,0,20,9)(10,21,20,100)(21,0,100,100)"},
        {"covering all empties", {0, 0, 100, 100}, {-10, -10, 200, 200}, ""},
        {"not touching leaves it", {0, 0, 100, 100}, {200, 200, 300, 300}, "(0,0,100,100)"},
        {"a band across, columns", {0, 0, 100, 100}, {40, -10, 60, 200}, "(0,0,39,100)(61,0,100,100)"},
        {"a band across, rows", {0, 0, 100, 100}, {-10, 40, 200, 60}, "(0,0,100,39)(0,61,100,100)"},
        {"one side cut off", {0, 0, 100, 100}, {-10, 50, 200, 200}, "(0,0,100,49)"},
        {"a corner", {0, 0, 100, 100}, {50, 50, 200, 200}, "(0,0,49,100)(50,0,100,49)"},
        {"a notch in the top edge", {0, 0, 100, 100}, {40, -10, 60, 30}, "(0,0,39,100)(40,31,60,100)(61,0,100,100)"},
        {"normalised first", {0, 0, 100, 100}, {200, 200, -10, -10}, ""},
    };
    for (const Case& c : cases) {
        CDirtyRectList list;
        list.Reset(c.start);
        list.Subtract(c.cut);
        EXPECT_EQ(Area(list), c.left) << c.what;
        EXPECT_EQ(list.IsEmpty(), std::string(c.left).empty()) << c.what;
    }
}

TEST(DirtyRectList, CoveringPieceByPieceEmptiesTheArea)
{
    CDirtyRectList list;
    list.Reset(RECT{100, 100, 0, 0});  // normalised
    EXPECT_EQ(Area(list), "(0,0,100,100)");
    // Four quadrants, each reaching one unit over the cut edges.
    list.Subtract(RECT{0, 0, 51, 51});
    // The first cut left (0,52,51,100) and (52,0,100,100). This one shortens the second to
    // (52,52,100,100), the next removes the first, and the last removes what remains.
    list.Subtract(RECT{49, 0, 100, 51});
    list.Subtract(RECT{0, 49, 51, 100});
    EXPECT_FALSE(list.IsEmpty()) << Area(list);
    list.Subtract(RECT{49, 49, 100, 100});
    EXPECT_TRUE(list.IsEmpty()) << Area(list);
}

}  // namespace
