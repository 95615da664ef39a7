// The middle map without a window: the colour map's provinces and the
// pictures it refuses, the castles' marker boxes and their overlap, picks that
// need the same thing under press and release, the zoom's geometry with empty
// or missing extents, the spreading of zoom markers, the pins, the label side
// and the daimyo pickers' rules.
#include "map/MiddleMapModel.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MiddleMapKit.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using vkkit::Bytes;

// Drives the middle map's model with pictures built in memory and a small world of provinces,
// clans and castles. A pick test sets the candidate castles, calls Reset with a mode, sends Press
// and Release and reads the resulting action. Pixels lead to provinces through the colour map or
// to castles through their marker boxes; in modes 3 and 9 a province pick opens a zoom, where a
// second pick chooses a castle. The zoom, marker, pin and label geometry is also called directly.
void LoadColours(CMiddleMapModel& map, const vkkit::Image& image)
{
    const Bytes bytes = vkkit::BuildBmp(image);
    // ASSERT_TRUE needs a function returning void, so this helper returns nothing; a failure ends
    // the helper alone and the calling test runs on.
    ASSERT_TRUE(map.GetColourMap().Load(bytes.data(), bytes.size()));
}

TEST(MiddleColourMap, TakesOnlyAnEightBitPictureOfTheMapsSize)
{
    vkkit::Image good = vkkit::MakeColourMap();
    // The right and bottom bounds are exclusive, so this paints a single pixel. Different values
    // in opposite corners give away rows read in the wrong order, which would put the 7 at (0,
    // 339).
    vkkit::PaintColourMap(good, 0, 0, 1, 1, 7);        // top-left pixel
    vkkit::PaintColourMap(good, 607, 339, 608, 340, 9);  // bottom-right pixel
    const Bytes base = vkkit::BuildBmp(good);

    Bytes topDown = vkkit::BuildBmp(good);
    {
        // The same rows stored top first.
        vkkit::Image flipped = good;
        // Row 0 goes to row 339, row 1 to 338 and so on. Together with the negative height written
        // below, which in a BMP declares the top row first, the file describes the same picture.
        for (int y = 0; y < good.height; ++y)
            std::copy_n(good.pixels.begin() + ptrdiff_t(y) * good.RowBytes(), good.RowBytes(),
                        flipped.pixels.begin() + ptrdiff_t(good.height - 1 - y) * good.RowBytes());
        topDown = vkkit::BuildBmp(flipped);
        WriteU32(topDown, vkkit::kBmpHeight, uint32_t(-340));
    }
    const Bytes narrow = vkkit::BuildBmp(vkkit::MakeImage(600, 340, vkkit::SampleColourTable(), 7));
    const Bytes shallow = vkkit::BuildBmp(vkkit::MakeImage(608, 100, vkkit::SampleColourTable(), 7));
    const Bytes tiny = vkkit::BuildBmp(vkkit::MakeImage(16, 16, vkkit::SampleColourTable(), 7));
    Bytes fourBit = base;
    fourBit[vkkit::kBmpBitCount] = 4;
    Bytes compressed = base;
    WriteU32(compressed, vkkit::kBmpCompression, 1);
    Bytes truncated(base.begin(), base.end() - 1000);
    Bytes notBmp = base;
    notBmp[0] = 'X';

    const struct {
        const char* what;
        const Bytes* file;
        bool loaded;
    } cases[] = {
        {"bottom-up 608 x 340", &base, true}, {"top-down 608 x 340", &topDown, true},
        {"narrower", &narrow, false},         {"shallower", &shallow, false},
        {"a small picture", &tiny, false},    {"4 bits a pixel", &fourBit, false},
        {"compressed", &compressed, false},   {"pixels cut short", &truncated, false},
        {"not a BMP", &notBmp, false},
    };
    for (const auto& c : cases) {
        midmap::CColourMap map;
        EXPECT_EQ(c.loaded, map.Load(c.file->data(), c.file->size())) << c.what;
        if (c.loaded) {
            EXPECT_EQ(7, map.ValueAt(0, 0)) << c.what;
            EXPECT_EQ(9, map.ValueAt(607, 339)) << c.what;
            EXPECT_EQ(vkkit::kColourMapNone, map.ValueAt(300, 170)) << c.what;
        } else {
            EXPECT_FALSE(map.IsLoaded()) << c.what;
            EXPECT_EQ(-1, map.ValueAt(0, 0)) << c.what;
        }
    }
}

// World shared by the model tests. A main castle's id is five times its province's: castles 0, 10,
// 25, 105 and 110 belong to provinces 0, 2, 5, 21 and 22, while castle 2 is a branch in province
// 0. The castle called empty has no owner.
class MiddleMapWorld : public ::testing::Test {
protected:
    // Order matters: the loop clears the province of the whole map, so it has to run before the
    // castles' cells get theirs. Generals come before the clans they head, and clans before the
    // castles they own.
    void SetUp() override
    {
        // Only the castles' cells belong to provinces.
        for (int i = 0; i < CWorld::MapCellCount; ++i) {
            CMapCellHandle cell;
            world.World().GetMapCellByIndex(i, cell);
            cell->SetCountryId(255);
        }
        // Provinces 0, 2, 5, 21 and 22 exist; 1, 3 and 4 are gaps in the ids.
        for (int id : {0, 2, 5, 21, 22})
            world.AddProvince(id, "國");
        headA = world.AddGeneral(100, "甲", "一", 0);
        headB = world.AddGeneral(101, "乙", "二", 0);
        clanA = world.AddClan(1, headA);
        clanB = world.AddClan(2, headB);
        mainA = world.AddCastle(0, "甲城", 10, 100, clanA);
        branchA = world.AddCastle(2, "甲支城", 14, 104, clanA);  // castle 1 is missing
        mainB = world.AddCastle(10, "乙城", 20, 120, clanB);
        empty = world.AddCastle(25, "空城", 30, 60);
        north = world.AddCastle(105, "北城", 60, 30, clanB);
        northEast = world.AddCastle(110, "東北城", 66, 36, clanA);
    }

    WorldBuilder world;
    CBushouHandle headA, headB;
    CDaimyouHandle clanA, clanB;
    CShiroHandle mainA, branchA, mainB, empty, north, northEast;
};

TEST_F(MiddleMapWorld, ColourValueIsTheProvinceOfThatIdWhenItExists)
{
    CMiddleMapModel map;
    EXPECT_FALSE(IsValidCountry(map.CountryAt(5, 5))) << "no colour map, no province";
    vkkit::Image image = vkkit::MakeColourMap();
    const struct {
        int value;
        int province;  // -1: none
    } cases[] = {{0, 0}, {1, -1}, {2, 2}, {3, -1}, {5, 5}, {22, 22}, {63, -1}, {64, -1}, {65, -1}, {200, -1}};
    // Strip i covers x from 10i to 10i + 9 and is read in its middle. Value 5 is the fifth entry,
    // painted from 40 to 49 and read at 45.
    int x = 0;
    for (const auto& c : cases) {
        vkkit::PaintColourMap(image, x, 0, x + 10, 10, uint8_t(c.value));
        x += 10;
    }
    LoadColours(map, image);
    x = 0;
    for (const auto& c : cases) {
        const CCountryHandle got = map.CountryAt(x + 5, 5);
        EXPECT_EQ(c.province, IsValidCountry(got) ? got->GetId() : -1) << "colour value " << c.value;
        x += 10;
    }
    EXPECT_FALSE(IsValidCountry(map.CountryAt(-1, 5)));
    EXPECT_FALSE(IsValidCountry(map.CountryAt(608, 5)));
}

TEST_F(MiddleMapWorld, MarkerBoxesCountBothEdgesAndTheFirstCandidateWinsWhereTheyOverlap)
{
    CMiddleMapModel map;
    map.Reset(0);
    CShiroList list;
    list.AddTail(branchA);  // not a main castle: never hit
    list.AddTail(mainA);
    map.SetCandidates(list);
    // Province 0's box starts at (6, 217).
    const struct {
        int x, y;
        bool hit;
    } points[] = {{6, 217, true},  {30, 241, true},  {31, 241, false}, {30, 242, false},
                  {5, 217, false}, {6, 216, false},  {18, 229, true}};
    // The box spans 6 to 30 across and 217 to 241 down, 25 points each way, so 31 and 242 are the
    // first misses.
    for (const auto& p : points)
        EXPECT_EQ(p.hit, map.ShiroAt(p.x, p.y).IsEqual(mainA)) << p.x << ", " << p.y;

    // Provinces 21 (165, 49) and 22 (189, 71) overlap at (189, 72).
    const struct {
        CShiroHandle first, second;
    } orders[] = {{north, northEast}, {northEast, north}};
    // Box 21 spans 165 to 189 and 49 to 73, box 22 spans 189 to 213 and 71 to 95, so they share
    // just column 189 in rows 71 to 73.
    for (const auto& o : orders) {
        list.RemoveAll();
        list.AddTail(o.first);
        list.AddTail(o.second);
        map.SetCandidates(list);
        EXPECT_EQ(o.first->GetId(), map.ShiroAt(189, 72)->GetId());
        EXPECT_EQ(north->GetId(), map.ShiroAt(170, 52)->GetId()) << "outside the overlap";
    }
}

TEST_F(MiddleMapWorld, APickNeedsTheSameThingUnderPressAndRelease)
{
    vkkit::Image image = vkkit::MakeColourMap();
    vkkit::PaintColourMap(image, 100, 0, 200, 50, 0);
    vkkit::PaintColourMap(image, 200, 0, 300, 50, 2);
    const POINT boxA = {10, 220}, boxB = {45, 240};  // provinces 0 and 2
    const POINT landA = {150, 20}, landB = {250, 20};
    // Mode 0 picks a castle, 2 a province, 5 adds a clan to a choice and 8 picks one clan.
    // Province and clan picks also select the main castle, hence castle 0 for land of province 0.
    // Mode 2 takes a marker for its province, but mode 5 does not take land for a castle.
    const struct {
        int mode;
        POINT press, release;
        CMiddleMapModel::Action action;
        int selected;  // castle id, -1 none
    } cases[] = {
        {0, boxA, boxA, CMiddleMapModel::CastlePicked, 0},
        {0, boxA, boxB, CMiddleMapModel::None, -1},
        {0, boxB, boxB, CMiddleMapModel::CastlePicked, 10},
        {8, boxA, boxA, CMiddleMapModel::DaimyouPicked, 0},
        {8, boxB, boxA, CMiddleMapModel::None, -1},
        {5, boxA, boxA, CMiddleMapModel::DaimyouAdded, 0},
        {5, landA, boxA, CMiddleMapModel::None, -1},
        {2, landA, landA, CMiddleMapModel::CountryPicked, 0},
        {2, boxA, landA, CMiddleMapModel::CountryPicked, 0},  // the castle's province is the same
        {2, landA, landB, CMiddleMapModel::None, -1},
        {3, landA, landB, CMiddleMapModel::None, -1},
    };
    for (const auto& c : cases) {
        CMiddleMapModel map;
        LoadColours(map, image);
        CShiroList offer;
        offer.AddTail(mainA);
        offer.AddTail(branchA);
        offer.AddTail(mainB);
        map.SetCandidates(offer);
        map.Reset(c.mode);
        map.Press(c.press.x, c.press.y);
        const CMiddleMapModel::Result r = map.Release(c.release.x, c.release.y);
        EXPECT_EQ(c.action, r.action) << "mode " << c.mode << " press " << c.press.x << " release " << c.release.x;
        const CShiroHandle selected = map.GetSelectedShiro();
        EXPECT_EQ(c.selected, IsValidShiro(selected) ? selected->GetId() : -1) << "mode " << c.mode;
    }
}

TEST(MiddleMapZoom, RefusesExtentsWithoutCellsAndStaysPositive)
{
    // Cell extents include both edges. Columns run from 0 to 199 and rows from 0 to 169, so {5, 5,
    // 5, 5} is one cell, while a right of 200 or a bottom of 170 is already off the map.
    const struct {
        RECT extent;
        bool ok;
    } extents[] = {
        {{0x7F7F7F7F, 0x7F7F7F7F, 0, 0}, false},  // a province without cells
        {{10, 10, 5, 20}, false},                  // right before left
        {{10, 20, 15, 10}, false},
        {{-1, 5, 4, 9}, false},
        {{190, 5, 200, 9}, false},
        {{5, 160, 9, 170}, false},
        {{5, 5, 5, 5}, true},                      // one cell
        {{0, 0, 199, 169}, true},                  // the whole map
    };
    for (const auto& e : extents) {
        RECT r = {};
        EXPECT_EQ(e.ok, midmap::CountryPixelRect(e.extent, r)) << e.extent.left << ", " << e.extent.top;
        if (!e.ok)
            continue;
        midmap::Zoom z = {};
        ASSERT_TRUE(midmap::ComputeZoom(r, z));
        EXPECT_GE(z.w, 1);
        EXPECT_GE(z.h, 1);
        EXPECT_GE(z.zx, 1);
        EXPECT_GE(z.zy, 1);
    }
    // Pixel rectangles, unlike cell extents, exclude the right and bottom edge, so equal edges
    // mean nothing to show.
    const RECT empties[] = {{10, 10, 10, 40}, {10, 10, 40, 10}, {40, 10, 10, 40}, {0, 0, 0, 0}};
    for (const RECT& d : empties) {
        midmap::Zoom z = {};
        EXPECT_FALSE(midmap::ComputeZoom(d, z)) << d.left << ", " << d.top << ", " << d.right << ", " << d.bottom;
    }

    // Tall and narrow, not tiny: half as much again across as down.
    midmap::Zoom tall = {};
    ASSERT_TRUE(midmap::ComputeZoom({100, 50, 130, 150}, tall));
    // Repeats the integer formula with its rounding term: a zy of 200 would give (600 + 50) / 2 =
    // 325.
    EXPECT_EQ((tall.zy * 3 + 50) / 2, tall.zx);
    // Centred in the 608 x 340 picture; integer division leaves the odd pixel on the right, so a
    // width of 101 starts at 253.
    EXPECT_EQ((608 - tall.w) / 2, tall.left);
    EXPECT_EQ((340 - tall.h) / 2, tall.top);
    // Tiny across: the common percentage stays across.
    midmap::Zoom tiny = {};
    ASSERT_TRUE(midmap::ComputeZoom({100, 10, 101, 310}, tiny));
    // The area is 1 pixel wide and 300 high. Across, 12050 percent makes it about 120 pixels;
    // down, 28950 / 300 gives 96 percent, which is 288 of the 340 pixels.
    EXPECT_EQ(24 * 500 + 50, tiny.zx);
    EXPECT_EQ((340 * 85 + 50) / 300, tiny.zy);
}

TEST(MiddleMapZoom, SpreadMarkersStayInsideTheZoom)
{
    // Markers are 24 pixels square and placed by their top left corner, so x may run from 200 to
    // 276 and y from 100 to 136. The corner case starts with a marker on (276, 136), the last
    // place allowed, so spreading has to go inward.
    const RECT bounds = {200, 100, 300, 160};
    const struct {
        const char* what;
        std::vector<POINT> points;
    } cases[] = {
        {"almost one spot", {{250, 130}, {251, 131}, {252, 130}, {250, 132}, {253, 133}}},
        {"crowded in a corner", {{276, 136}, {275, 135}, {274, 136}, {276, 134}}},
        {"a row", {{200, 100}, {210, 100}, {220, 100}}},
    };
    for (const auto& c : cases) {
        std::vector<POINT> p = c.points;
        midmap::SpreadMarkers(p.data(), int(p.size()), bounds);
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_GE(p[i].x, bounds.left) << c.what << " marker " << i;
            EXPECT_LE(p[i].x, bounds.right - 24) << c.what << " marker " << i;
            EXPECT_GE(p[i].y, bounds.top) << c.what << " marker " << i;
            EXPECT_LE(p[i].y, bounds.bottom - 24) << c.what << " marker " << i;
        }
    }
    // Two overlapping markers on a wide zoom end a marker apart both ways.
    POINT pair[2] = {{250, 130}, {260, 140}};
    midmap::SpreadMarkers(pair, 2, {100, 100, 500, 300});
    EXPECT_EQ(24, pair[1].x - pair[0].x) << pair[0].x << " and " << pair[1].x;
    EXPECT_EQ(24, pair[1].y - pair[0].y) << pair[0].y << " and " << pair[1].y;
}

TEST_F(MiddleMapWorld, RedrawClosesTheZoomForPickingAndZoomLabelsFollowTheListPosition)
{
    // Built after SetUp has given the castles' cells their provinces, because the zoom needs the
    // province's extent in cells; a later change to a cell calls for another Build.
    GetCountryTables().Build();
    vkkit::Image image = vkkit::MakeColourMap();
    vkkit::PaintColourMap(image, 100, 0, 200, 50, 0);
    CMiddleMapModel map;
    LoadColours(map, image);
    CShiroList offer;
    offer.AddTail(mainA);
    offer.AddTail(branchA);
    map.SetCandidates(offer);
    map.Reset(3);
    map.Press(150, 20);
    ASSERT_EQ(CMiddleMapModel::ZoomOpened, map.Release(150, 20).action);
    ASSERT_FALSE(map.IsPickingProvinces());
    // Province 0 has castles 0 and 2 on offer, so branchA with id 2 sits at list position 1;
    // positions and ids must not be mixed.
    ASSERT_EQ(2, map.GetZoomCount()) << "castle 1 is missing";
    EXPECT_EQ(1, map.FindZoomIndex(branchA)) << "the second marker, whatever the castle's id";
    EXPECT_EQ(-1, map.FindZoomIndex(mainB));

    const POINT marker = map.GetZoomPosition(1);
    EXPECT_TRUE(map.ShiroAt(marker.x + 2, marker.y + 2).IsEqual(branchA));
    // Setting the same mode again drops the zoom, and (150, 20) is once more land of province 0,
    // which answers with its main castle.
    map.Reset(3);
    EXPECT_TRUE(map.IsPickingProvinces());
    EXPECT_TRUE(map.ShiroAt(150, 20).IsEqual(mainA)) << "a redraw is back to picking provinces";

    // A release on no castle in the zoom closes it, one on a castle picks it.
    map.Press(150, 20);
    ASSERT_EQ(CMiddleMapModel::ZoomOpened, map.Release(150, 20).action);
    const RECT box = map.GetZoomBox();
    map.Press(box.left + 1, box.top + 1);
    EXPECT_EQ(CMiddleMapModel::ZoomClosed, map.Release(box.left + 1, box.top + 1).action);
    map.Press(150, 20);
    ASSERT_EQ(CMiddleMapModel::ZoomOpened, map.Release(150, 20).action);
    const POINT at = map.GetZoomPosition(1);
    map.Press(at.x + 1, at.y + 1);
    const CMiddleMapModel::Result r = map.Release(at.x + 1, at.y + 1);
    EXPECT_EQ(CMiddleMapModel::ZoomPicked, r.action);
    EXPECT_TRUE(map.GetSelectedShiro().IsEqual(branchA));

    // A province whose extent holds no cell does not open.
    CMiddleMapModel other;
    vkkit::Image two = vkkit::MakeColourMap();
    vkkit::PaintColourMap(two, 0, 0, 50, 50, 5);
    LoadColours(other, two);
    offer.RemoveAll();
    offer.AddTail(empty);
    other.SetCandidates(offer);
    // Castle 25 held the one cell of province 5, so the rebuilt tables find no cell for it. The
    // colour and the candidate still match, which leaves the missing extent as the reason for not
    // opening.
    CMapCellHandle(empty->GetPosition())->SetCountryId(1);  // its cell lies elsewhere
    GetCountryTables().Build();
    other.Reset(3);
    other.Press(10, 10);
    EXPECT_EQ(CMiddleMapModel::None, other.Release(10, 10).action);
    EXPECT_TRUE(other.IsPickingProvinces());
}

TEST(MiddleMapPins, ArrangementCases)
{
    // A pin that needs no move goes to x * 3 and y * 2 - 24, so (50, 60) gives (150, 96).
    const CMapPoint far1(10, 100), far2(100, 40);
    const CMapPoint rowA(50, 60), rowB(53, 60);   // same row, 9 pixels apart
    const CMapPoint lower(50, 62);                // two rows further down
    // These would stand at x 0 and 6. The first has no room to the left, so the second takes the
    // whole move and ends at 24.
    const CMapPoint edge0(0, 60), edge1(2, 60);   // at the left edge
    // These would stand at 597 and 591. The last x where 24 pixels still fit into 608 is 584, and
    // the other pin steps back to 560.
    const CMapPoint right0(199, 60), right1(197, 60);
    // The pin on the lower row lies in front, layer 11 over 10, whichever argument it is. A
    // missing pin gets layer -1 and a place off the picture. Pins 9 pixels apart on one row move
    // to both sides, 150 and 159 becoming 145 and 164, while two on the same cell stay put.
    const struct {
        const char* what;
        const CMapPoint *a, *b;
        POINT first, second;
        int firstLayer, secondLayer;
    } cases[] = {
        {"apart", &far1, &far2, {30, 176}, {300, 56}, 10, 10},
        {"only the first", &far1, nullptr, {30, 176}, {-100, -100}, 10, -1},
        {"only the second", nullptr, &far2, {-100, -100}, {300, 56}, -1, 10},
        {"same row, pushed apart", &rowA, &rowB, {145, 96}, {164, 96}, 10, 10},
        {"same row, the other order", &rowB, &rowA, {163, 96}, {146, 96}, 10, 10},
        {"the lower on top", &rowA, &lower, {150, 96}, {150, 100}, 10, 11},
        {"the lower first", &lower, &rowA, {150, 100}, {150, 96}, 11, 10},
        {"the same cell", &rowA, &rowA, {150, 96}, {150, 96}, 10, 10},
        {"left edge", &edge0, &edge1, {0, 96}, {24, 96}, 10, 10},
        {"right edge", &right1, &right0, {560, 96}, {584, 96}, 10, 10},
    };
    for (const auto& c : cases) {
        const midmap::PinPlaces p = midmap::ArrangePins(c.a, c.b);
        EXPECT_EQ(c.first.x, p.first.x) << c.what;
        EXPECT_EQ(c.first.y, p.first.y) << c.what;
        EXPECT_EQ(c.second.x, p.second.x) << c.what;
        EXPECT_EQ(c.second.y, p.second.y) << c.what;
        EXPECT_EQ(c.firstLayer, p.firstLayer) << c.what;
        EXPECT_EQ(c.secondLayer, p.secondLayer) << c.what;
    }
}

TEST(MiddleMapLabels, SideByEdgeThenByTheBoxDiagonals)
{
    const RECT box = {100, 100, 124, 124};
    // The label is 40 x 20. The first four points leave no room for it on one side: left at x 30,
    // right at 590, above at y 10, below at 330. The others go by which of the four triangles
    // around the box's middle, (112, 112), they fall in.
    const struct {
        int x, y;
        midmap::LabelSide side;
    } cases[] = {
        {30, 200, midmap::LabelRight},  {590, 200, midmap::LabelLeft}, {300, 10, midmap::LabelBelow},
        {300, 330, midmap::LabelAbove}, {112, 102, midmap::LabelAbove}, {122, 112, midmap::LabelRight},
        {102, 112, midmap::LabelLeft},  {112, 122, midmap::LabelBelow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.side, midmap::ChooseLabelSide(c.x, c.y, 40, 20, box)) << c.x << ", " << c.y;
    // The label is held one pixel inside the picture: y is at least 1, and at most 340 - 20 - 1 =
    // 319.
    EXPECT_EQ(1, midmap::LabelCorner(midmap::LabelRight, 30, 5, 40, 20).y);
    EXPECT_EQ(340 - 20 - 1, midmap::LabelCorner(midmap::LabelLeft, 590, 335, 40, 20).y);
}

// The owner label names the clan once: the clan name already ends in 家.
TEST_F(MiddleMapWorld, TheOwnerLabelIsTheClanNameOrNobodysCastle)
{
    EXPECT_STREQ("甲家", MiddleMapOwnerLabel(mainA));
    EXPECT_STREQ("乙家", MiddleMapOwnerLabel(north));
    EXPECT_STREQ("未統治城", MiddleMapOwnerLabel(empty));
}

TEST_F(MiddleMapWorld, DaimyouPickersCountOnlyAnOfferedOwner)
{
    CDaimyouList offer;
    offer.AddTail(clanA);
    EXPECT_TRUE(IsOfferedDaimyouPick(offer, mainA));
    EXPECT_FALSE(IsOfferedDaimyouPick(offer, mainB)) << "owned by a clan not on offer";
    EXPECT_FALSE(IsOfferedDaimyouPick(offer, empty)) << "an unowned castle";
    EXPECT_FALSE(IsOfferedDaimyouPick(CDaimyouList(), mainA));

    CMiddleMapModel map;
    map.SetCandidateDaimyou(offer);
    EXPECT_TRUE(HasPickableDaimyou(map, offer));
    CMiddleMapModel filled;
    filled.SetCandidateDaimyou(CDaimyouList());
    // Fills in castles although no clan is offered, which separates having castles to click from
    // having an owner that counts.
    filled.FillEmptyCandidates();
    EXPECT_FALSE(HasPickableDaimyou(filled, CDaimyouList())) << "every castle, but nobody on offer";

    // A clan with branch castles only has nothing to click on the map.
    CDaimyouList branches;
    branches.AddTail(clanA);
    CMiddleMapModel onlyBranch;
    CShiroList branch;
    branch.AddTail(branchA);
    // Outside a zoom a branch castle has no marker box to hit, so its clan cannot be clicked
    // although it is offered.
    onlyBranch.SetCandidates(branch);
    EXPECT_FALSE(HasPickableDaimyou(onlyBranch, branches));
}

TEST_F(MiddleMapWorld, ChoosingClansTakesEightAndDropsOneKeepingTheOrder)
{
    // Nine clans, each with a main castle of its own province.
    std::vector<CDaimyouHandle> clans;
    CShiroList offer;
    for (int i = 0; i < 9; ++i) {
        // The new provinces, clans and generals keep clear of the ids SetUp used, and castle 5 *
        // province is the main one.
        const int province = 30 + i;
        world.AddProvince(province, "國");
        clans.push_back(world.AddClan(10 + i, world.AddGeneral(200 + i, "姓", "名", 0)));
        offer.AddTail(world.AddCastle(5 * province, "城", 100 + 2 * i, 50, clans.back()));
    }
    CMiddleMapModel map;
    map.SetCandidates(offer);
    map.Reset(5);
    // GetAnchor gives the marker box's top left corner; 12 pixels further each way is its middle.
    auto click = [&map](int province) {
        POINT a;
        midmap::GetAnchor(province, a);
        map.Press(a.x + 12, a.y + 12);
        return map.Release(a.x + 12, a.y + 12).action;
    };
    auto chosen = [&map] {
        std::vector<int> ids;
        for (int i = 0; i < map.GetChosenCount(); ++i)
            ids.push_back(map.GetChosen(i)->GetId());
        return ids;
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CMiddleMapModel::DaimyouAdded, click(30 + i)) << "clan " << i;
    EXPECT_EQ(CMiddleMapModel::None, click(38)) << "a ninth clan";
    EXPECT_EQ(8, map.GetChosenCount());
    // A click on a chosen clan takes it out again: province 32 is clan 12. The later ones close
    // up, and clan 18, refused while eight were chosen, then joins at the end, not in the gap.
    EXPECT_EQ(CMiddleMapModel::DaimyouRemoved, click(32));
    EXPECT_EQ((std::vector<int>{10, 11, 13, 14, 15, 16, 17}), chosen());
    EXPECT_EQ(CMiddleMapModel::DaimyouAdded, click(38));
    EXPECT_EQ((std::vector<int>{10, 11, 13, 14, 15, 16, 17, 18}), chosen());
}

TEST_F(MiddleMapWorld, PinChoiceDecidesWhichPinAZoomPickMoves)
{
    GetCountryTables().Build();
    vkkit::Image image = vkkit::MakeColourMap();
    vkkit::PaintColourMap(image, 100, 0, 200, 50, 0);
    CShiroList offer;
    offer.AddTail(mainA);
    offer.AddTail(branchA);
    // Choice 0 moves the first pin, 1 the second and 2 neither. The pick is branchA, castle 2; if
    // the other pin already stood there, it is cleared.
    const struct {
        int choice;
        int first, second;  // pins before: castle ids, -1 none
        int pickedFirst, pickedSecond;
    } cases[] = {
        {0, -1, 2, 2, -1},  // the first pin moves to the second's castle, which loses it
        {0, 10, -1, 2, -1},
        {1, 2, 10, -1, 2},
        {1, -1, -1, -1, 2},
        {2, 10, 0, 10, 0},  // neither pin moves
    };
    for (const auto& c : cases) {
        CMiddleMapModel map;
        LoadColours(map, image);
        map.SetCandidates(offer);
        map.SetFirstPin(c.first >= 0 ? CShiroHandle(c.first) : CShiroHandle());
        map.SetSecondPin(c.second >= 0 ? CShiroHandle(c.second) : CShiroHandle());
        map.SetPinChoice(c.choice);
        map.Reset(9);
        // The first click opens the zoom of province 0; the second one, below, lands on branchA's
        // marker and moves the chosen pin.
        map.Press(150, 20);
        ASSERT_EQ(CMiddleMapModel::ZoomOpened, map.Release(150, 20).action);
        const POINT at = map.GetZoomPosition(map.FindZoomIndex(branchA));
        map.Press(at.x + 1, at.y + 1);
        ASSERT_EQ(CMiddleMapModel::ZoomPicked, map.Release(at.x + 1, at.y + 1).action) << "choice " << c.choice;
        const CShiroHandle first = map.GetFirstPin(), second = map.GetSecondPin();
        EXPECT_EQ(c.pickedFirst, IsValidShiro(first) ? first->GetId() : -1) << "choice " << c.choice;
        EXPECT_EQ(c.pickedSecond, IsValidShiro(second) ? second->GetId() : -1) << "choice " << c.choice;
    }
    CMiddleMapModel other;
    // A choice past the last one ends as 2, which moves neither pin.
    other.SetPinChoice(7);
    EXPECT_EQ(2, other.GetPinChoice());
}

}  // namespace
