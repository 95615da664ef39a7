// The small overview map's arithmetic: its sizing at 2.4 : 1, its track
// sizes, the frame of the main view's rectangle and the cell of a click.
#include "map/SmallMapGeometry.h"

#include "map/MainMapArea.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Rc(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

TEST(SmallMap, DraggingAnEdgeKeepsTheMapAreaAtItsRatio)
{
    const SIZE frame = {6, 6};
    const struct {
        int mapHeight;
        int mapWidth;
    } cases[] = {
        {100, 240}, {101, 240}, {102, 244}, {103, 244}, {170, 408}, {85, 204}, {0, 0},
        {-10, 0},  // a window shorter than its margins: no map area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mapWidth, SmallMapWidthForHeight(c.mapHeight)) << c.mapHeight;
        // Whichever edge moves, the height decides the right edge.
        const RECT dragged = {30, 40, 999, 40 + c.mapHeight + smallmap::kMarginY + frame.cy};
        const RECT r = SmallMapSizingRect(dragged, frame);
        EXPECT_EQ(Rc(RECT{30, 40, 30 + c.mapWidth + smallmap::kMarginX + frame.cx, dragged.bottom}), Rc(r))
            << c.mapHeight;
    }
}

TEST(SmallMap, TrackSizesRunFromHalfToWholePicture)
{
    SIZE smallest = {}, largest = {};
    SmallMapTrackSizes(SIZE{408, 170}, SIZE{6, 8}, smallest, largest);
    EXPECT_EQ(204 + 4 + 6, smallest.cx);
    EXPECT_EQ(85 + 28 + 8, smallest.cy);
    EXPECT_EQ(408 + 4 + 6, largest.cx);
    EXPECT_EQ(170 + 28 + 8, largest.cy);
}

TEST(SmallMap, FrameScalesWithTheControl)
{
    const RECT whole = {0, 0, mainmap::kPictureWidth, mainmap::kPictureHeight};
    const RECT part = {6464, 1376, 7264, 1976};
    const struct {
        RECT visible;
        int w, h;
        RECT expected;
    } cases[] = {
        {whole, 404, 172, {0, 0, 404, 172}},
        {part, 404, 172, {202, 86, 227, 123}},
        {part, 808, 344, {404, 172, 454, 247}},  // twice the control, twice the frame
        {part, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rc(c.expected), Rc(SmallMapFrameRect(c.visible, c.w, c.h))) << c.w << "x" << c.h;
}

TEST(SmallMap, ClickMapsToTheCellOfThePicture)
{
    const SIZE picture = {408, 170};
    const struct {
        POINT at;
        SIZE control;
        CMapPoint expected;
    } cases[] = {
        {{0, 0}, {408, 170}, {-2, 0}},  // the margin: the view's centring fits it in
        {{4, 0}, {408, 170}, {0, 0}},
        {{5, 1}, {408, 170}, {0, 1}},
        {{6, 169}, {408, 170}, {1, 169}},
        {{403, 84}, {408, 170}, {199, 84}},
        {{202, 85}, {204, 85}, {200, 170}},  // half size: every point stands for two pixels
        {{101, 42}, {204, 85}, {99, 84}},
        {{50, 60}, {0, 0}, {23, 60}},  // an empty control: unscaled
        {{50, 60}, {204, 0}, {23, 60}},
    };
    for (const auto& c : cases) {
        const CMapPoint cell = SmallMapClickCell(c.at, c.control, picture);
        EXPECT_TRUE(cell == c.expected) << "(" << c.at.x << "," << c.at.y << ") in " << c.control.cx << "x"
                                        << c.control.cy << ": got (" << cell.x << "," << cell.y << ")";
    }
}

TEST(SmallMap, ControlFillsTheClientBelowTheTitleStrip)
{
    const GameDlgControlPlace p = SmallMapControlPlace(SIZE{412, 200});
    EXPECT_EQ(smallmap::kControlId, p.id);
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(2, p.y);
    EXPECT_EQ(408, p.width);
    EXPECT_EQ(200 - 24 - 4, p.height);
}

}  // namespace
