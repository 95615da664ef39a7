// The main map view's portable parts: the layer key, the cells a visible
// rectangle walks, the placement of the visible rectangle, what the mouse
// posts, the status panes, and the object set a rebuild and the piecewise
// operations leave in the view's list.
#include "map/GundanUnitVO.h"
#include "map/MainMapArea.h"
#include "map/MainMapInput.h"
#include "map/MainMapScene.h"
#include "map/MapLayer.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "framework/GamePalette.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "runtime/TickCount.h"
#include "framework/DIB.h"
#include "map/UnitAnimations.h"
#include "tests/map/MainMapSurface.h"
#include "tests/map/MapFixture.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// Exercises the map view's logic without a real window. The first tests call plain functions for
// layer keys, visible cells, clicks and pane texts. The scene tests then drive a CMainMapScene
// over a memory surface: a test alters the world, sets the visible rectangle, calls Rebuild or a
// piecewise operation, and reads the outcome from the surface's object list and the posts the host
// recorded. Objects are looked up by tag or flags, so both are part of what the tests fix. The
// last test feeds an info bar that records its calls.
std::string Pt(const CMapPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
// RECT has no equality operator, so rectangles are compared as text, which also makes a failure
// readable.
std::string Rc(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

TEST(MapLayerKey, BandsRowsAndOrders)
{
    // The value is band * 3060 + row * 18 + order. A row has 18 orders, 0 to 17, and a band has
    // 170 rows, so 170 * 18 = 3060. Cell (7, 169) with order 17 in band 0 gives 3042 + 17 = 3059,
    // one below the start of band 1. An order of 18 would run into the next row.
    const struct {
        CMapPoint cell;
        int order, band, value;
    } cases[] = {
        {{7, 169}, 17, 0, 3059},  // the last key of band 0
        {{7, 0}, 0, 1, 3060},     // directly below the first of band 1
        {{0, 10}, 12, 1, 3060 + 180 + 12},
        {{199, 3}, 1, 2, 6120 + 54 + 1},
        {{3, 3}, 5, 0, 59},
    };
    for (const auto& c : cases) {
        const CMapLayerKey key(c.cell, c.order, c.band);
        EXPECT_EQ(c.value, key.GetValue()) << Pt(c.cell) << " order " << c.order << " band " << c.band;
    }
    // Both cells give 50 * 18 = 900. Objects in one row therefore share a layer and the column has
    // no say in which is drawn first.
    EXPECT_EQ(CMapLayerKey({0, 50}, 0, 0).GetValue(), CMapLayerKey({199, 50}, 0, 0).GetValue())
        << "only the row counts";
}

// Every cell whose rectangle meets the visible rectangle is walked, column by
// column; nothing much beyond it.
TEST(VisibleCellIterator, CoversTheVisibleRectangleAtTheEdgesAndOnOddRows)
{
    WorldBuilder world;
    // The rectangles are in pixels of the whole map picture. Some lie partly outside the cells,
    // where the walk must skip positions without a cell instead of returning invalid points.
    const RECT cases[] = {
        {0, 0, 800, 600},                  // top-left corner of the picture
        {12128, 2152, 12928, 2752},        // bottom-right corner
        {6400, 1200, 7200, 1800},          // inside
        {6432, 1224, 7232, 1824},          // starting on an odd row's shifted cells
        {-500, -300, 100, 40},             // partly off the picture
        {12032, 0, 12832, 600},            // the right edge of the area
    };
    for (const RECT& r : cases) {
        CVisibleCellIterator it(&world.World());
        ASSERT_TRUE(it.Start(r)) << Rc(r);
        std::set<int> walked;
        CMapPoint cell, previous;
        CMapCellHandle record;
        while (it.Next(cell, record)) {
            ASSERT_TRUE(cell.IsValid()) << Rc(r) << " walked " << Pt(cell);
            ASSERT_TRUE(IsValidMapCell(record)) << Pt(cell);
            // The first cell of a walk has no predecessor, so the order check starts with the
            // second.
            if (previous.IsValid()) {
                // Inside a column the row must rise by exactly one, which rules out gaps and
                // repeats. A new column must lie further right, but the row it starts on is left
                // open.
                ASSERT_TRUE(cell.x > previous.x || (cell.x == previous.x && cell.y == previous.y + 1))
                    << "column by column: " << Pt(previous) << " then " << Pt(cell);
            }
            previous = cell;
            walked.insert(cell.GetIndex());
        }
        // Two cell widths and two cell heights of slack on each side, a cell being 64 by 32
        // pixels. Cells between the two rectangles may be walked or not, so the iterator is free
        // to take whole columns and rows with a small overshoot.
        const RECT wide = {r.left - 128, r.top - 64, r.right + 128, r.bottom + 64};
        // Goes through the whole map and not just the walked cells, since a missed cell can only
        // be found by looking for it.
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapPoint p;
            p.FromIndex(i);
            const bool seen = walked.count(i) != 0;
            if (IsCellInRect(p, r)) {
                EXPECT_TRUE(seen) << Rc(r) << " missed the visible cell " << Pt(p);
            } else if (!IsCellInRect(p, wide)) {
                EXPECT_FALSE(seen) << Rc(r) << " walked the far cell " << Pt(p);
            }
        }
    }
    // Left and right are both 10, so the rectangle has no width. After a refused Start, Next must
    // also report the end at once and not walk with unset bounds.
    CVisibleCellIterator it(&world.World());
    EXPECT_FALSE(it.Start(RECT{10, 10, 10, 300})) << "an empty rectangle";
    CMapPoint cell;
    CMapCellHandle record;
    EXPECT_FALSE(it.Next(cell, record));
}

TEST(MainMapArea, TheVisibleRectangleStaysInsideTheMapArea)
{
    // The view is centred on the cell and then pushed back into the area of 12832 by 2736 pixels.
    // For cell (100, 84) the left edge is 6480 - 400 = 6080 and the top is 1368 - 300 = 1068, so
    // nothing is pushed. For (199, 169) the right edge stops at 12832, which puts the left at
    // 12032.
    const struct {
        CMapPoint cell;
        int w, h;
        RECT expected;
    } cases[] = {
        {{0, 0}, 800, 600, {0, 0, 800, 600}},
        {{199, 169}, 800, 600, {12032, 2136, 12832, 2736}},
        {{0, 169}, 800, 600, {0, 2136, 800, 2736}},
        {{199, 0}, 800, 600, {12032, 0, 12832, 600}},
        // Cell (100, 84): rectangle (6448, 1352)-(6512, 1384), centre (6480, 1368).
        {{100, 84}, 800, 600, {6080, 1068, 6880, 1668}},
        // Wider and taller than the area: the area's extent.
        {{100, 84}, 13000, 3000, {0, 0, 12832, 2736}},
    };
    for (const auto& c : cases) {
        const RECT r = MapViewAroundCell(c.cell, c.w, c.h);
        EXPECT_EQ(Rc(c.expected), Rc(r)) << "around " << Pt(c.cell) << " at " << c.w << " x " << c.h;
    }
    // This centre is half of 12832 and half of 2736, the middle of the area.
    EXPECT_EQ(Rc(RECT{6016, 1068, 6816, 1668}), Rc(MapViewAround(6416, 1368, 800, 600))) << "the default centre";
}

TEST(MainMapClicks, WhatPressAndReleasePost)
{
    const CMapPoint a(12, 34), b(13, 34);
    const int32_t packedA = static_cast<int32_t>(PackMapCell(a));
    // The row goes into the upper 16 bits and the column into the lower: 34 * 65536 + 12 =
    // 2228236. The check guards the expected values in the table below.
    ASSERT_EQ((34 << 16) | 12, packedA);
    using B = CMainMapClicks::Buttons;
    struct Step {
        const char* what;
        bool right;  // else left
        bool down;
        CMapPoint cell;
        // In order: left, right, a button left false throughout, Shift, Ctrl. Fields not given in
        // a row are false.
        B held;
        int32_t code;  // -1: nothing posted
        int32_t a;
    };
    // The steps run in order on one object, because a release is judged by the press before it. A
    // left click is posted on release and only if the cell is the one pressed. A plain right press
    // posts at once, and its release on the same cell posts a second message. Shift, Ctrl or a
    // held left button keeps the right press from posting.
    const Step script[] = {
        {"left press", false, true, a, {}, -1, 0},
        {"left release on the same cell", false, false, a, {}, kMapLeftClick, packedA},
        {"left press", false, true, a, {}, -1, 0},
        {"left release elsewhere", false, false, b, {}, -1, 0},
        {"plain right press", true, true, a, {false, true}, kMapRightPress, 1},
        {"right release on the same cell", true, false, a, {}, kMapRightClick, packedA},
        {"right press with Shift", true, true, a, {false, true, false, true}, -1, 0},
        {"right press with Ctrl", true, true, a, {false, true, false, false, true}, -1, 0},
        {"right press with the left held", true, true, a, {true, true}, -1, 0},
        {"right release elsewhere", true, false, b, {}, -1, 0},
    };
    CMainMapClicks clicks;
    for (const Step& s : script) {
        MapPost post;
        bool posted = false;
        if (!s.right && s.down)
            clicks.LeftDown(s.cell);
        else if (!s.right)
            posted = clicks.LeftUp(s.cell, post);
        else if (s.down)
            posted = clicks.RightDown(s.cell, s.held, post);
        else
            posted = clicks.RightUp(s.cell, post);
        // Nothing may be posted here, and the fields of the post have no meaning then, so the
        // comparisons below are skipped.
        if (s.code < 0) {
            EXPECT_FALSE(posted) << s.what << " posted " << post.code;
            continue;
        }
        ASSERT_TRUE(posted) << s.what;
        EXPECT_EQ(s.code, post.code) << s.what;
        EXPECT_EQ(s.a, post.a) << s.what;
        EXPECT_EQ(0, post.b) << s.what;
    }
    // Ctrl with the right button asks for the choice of players, and adding Shift cancels it. This
    // is why the script expects no post for a right press with Ctrl.
    EXPECT_TRUE(CMainMapClicks::ChoosesPlayers(B{false, true, false, false, true}));
    EXPECT_FALSE(CMainMapClicks::ChoosesPlayers(B{false, true, false, true, true})) << "Ctrl and Shift";
    EXPECT_FALSE(CMainMapClicks::ChoosesPlayers(B{}));
}

TEST(MainMapStatusPanes, CellUnderTheMouse)
{
    WorldBuilder world;
    mapfix::Paint(CMapPoint(10, 10), mapfix::Mountain);
    // Has a bit above the low byte on purpose: the pane shows 0x1F5 as 0x00F5, so only the low
    // eight bits reach the text.
    CMapCellHandle(CMapPoint(10, 10))->SetFlags(0x1F5);
    // Pixel (20, 4) lies in the margin where no cell is. The pane then shows a cost of -1 and
    // empty flags instead of reading a record that does not exist.
    const std::string margin = FormatMapDebugPane(3, 4, MapCellAtPixel(20, 4));
    EXPECT_NE(std::string::npos, margin.find(", -1,0x0000")) << margin;
    const std::string mountain = FormatMapDebugPane(640, 7, CMapPoint(10, 10));
    // The cost is capped at 255 in the pane, so the expected text needs the same cap.
    const int cost = std::min(CMapCellHandle(CMapPoint(10, 10))->GetMoveCost(), 255);
    char expected[64];
    // The widths are part of the format: 640 and 7 come out as " 640" and "   7", each four
    // characters wide.
    std::snprintf(expected, sizeof expected, "( 640,   7)-( 10, 10),%3d,0x00F5", cost);
    EXPECT_EQ(expected, mountain);
    EXPECT_EQ(nullptr, GetMapTerrainPaneText(CMapPoint(-1, 3))) << "off the map the pane keeps its text";
    // Columns end at 199, so 200 is the first one past the right edge.
    EXPECT_EQ(nullptr, GetMapNamePaneText(CMapPoint(200, 3)));
    ASSERT_NE(nullptr, GetMapTerrainPaneText(CMapPoint(10, 10)));
    EXPECT_STREQ(CMapCellHandle(CMapPoint(10, 10))->GetTerrainName(), GetMapTerrainPaneText(CMapPoint(10, 10)));
}

// --- the object set -----------------------------------------------------------

class MainMapSceneTest : public ::testing::Test {
protected:
    // Member order matters. The picture manager is installed before the scene exists and, as
    // members are destroyed in reverse, it goes last, after the surface has deleted its objects
    // and their pictures.
    SamplePictureManager pictures;
    WorldBuilder world;
    MainMapMemorySurface surface;
    RecordingMapHost host;
    // Keeps pointers to the surface, its list and the host, so it must stay declared after them
    // and is destroyed before them.
    CMainMapScene scene{&surface, &surface.List(), &host};

    void SetUp() override
    {
        ASSERT_TRUE(pictures.IsReady());
        world.BuildStandard();
        scene.SetWorld(&world.World());
        CGameStateHandle state(0);
        state->SetAmbientSetting(1);  // no ambient life unless a test wants it
    }
    // The size matches the client size of the memory surface. Near the edge of the map the view is
    // pushed inwards, so the cell is then not in the middle.
    void ShowAround(const CMapPoint& cell) { surface.Show(MapViewAroundCell(cell, 800, 600)); }

    // Objects of the list with the tag and data.
    std::vector<CVisualObject*> Tagged(int tag, int data)
    {
        // Tag and data must both match. A packed cell is used as data under more than one tag, for
        // example for a cell's own objects and for range markers, so the data alone would mix
        // them.
        std::vector<CVisualObject*> out;
        for (POSITION pos = surface.List().GetHeadPosition(); pos;) {
            auto* o = static_cast<CVisualObject*>(surface.List().GetNext(pos));
            int d = 0;
            if (o->GetTag(&d) == tag && d == data)
                out.push_back(o);
        }
        return out;
    }
    // One shared bit is enough, so a mask of several flags counts the objects of all those kinds
    // together.
    std::vector<CVisualObject*> WithFlags(int flags)
    {
        std::vector<CVisualObject*> out;
        for (POSITION pos = surface.List().GetHeadPosition(); pos;) {
            auto* o = static_cast<CVisualObject*>(surface.List().GetNext(pos));
            if (o->GetFlags() & flags)
                out.push_back(o);
        }
        return out;
    }
    // The loader argument is compared with graphic numbers throughout. An object without a picture
    // gives -1, which no expected number uses.
    static int Graphic(const CVisualObject* o) { return o->GetPicture() ? o->GetPicture()->GetLoaderArg() : -1; }
    static int CellData(const CMapPoint& c) { return static_cast<int>(PackMapCell(c)); }
    // The scene tags a unit's objects with the address of its record as an int. The conversion
    // here must stay the same as the scene's or no unit would be found.
    static int UnitData(CUnitHandle u) { return static_cast<int>(reinterpret_cast<intptr_t>(u.Get())); }
};

TEST_F(MainMapSceneTest, RebuildGivesEveryCellItsObjectsInLayerOrder)
{
    // A block of roads and fields, a flooded mountain under heavy snow, a
    // castle; the corps of the fixture stands at (60, 70).
    const CMapPoint centre(56, 66);
    ShowAround(centre);
    // The block is 7 by 7 cells and one of them is the castle, so 48 roads are expected.
    int roads = 0;
    for (int x = 52; x <= 58; ++x)
        for (int y = 62; y <= 68; ++y) {
            if (CMapPoint(x, y) == CMapPoint(54, 64))
                continue;  // the branch castle
            mapfix::Paint(CMapPoint(x, y), mapfix::Plain, 1, 0);
            ++roads;
        }
    // One row above the block of roads, so it does not disturb their count.
    const CMapPoint peak(57, 61);
    mapfix::Paint(peak, mapfix::Mountain);
    CMapCellHandle(peak)->SetFlags(CMapCell::FlagFlooded | CMapCell::FlagHeavySnow);  // border code 0

    ASSERT_EQ(1, scene.Rebuild());
    // Lower than any layer in use: keys start at 0 and a hidden cursor has -1. Equal layers may
    // follow each other, so the check is not strict.
    int previous = -100000;
    for (POSITION pos = surface.List().GetHeadPosition(); pos;) {
        auto* o = static_cast<CVisualObject*>(surface.List().GetNext(pos));
        ASSERT_LE(previous, o->GetLayer()) << "the list is out of layer order";
        previous = o->GetLayer();
    }
    EXPECT_EQ(roads, static_cast<int>(WithFlags(kMapVoRoad).size()));
    for (CVisualObject* road : WithFlags(kMapVoRoad)) {
        int data = 0;
        ASSERT_EQ(kMapTagCell, road->GetTag(&data));
        // The tag's data is the packed cell, so the position can be unpacked from it and the
        // expected layer worked out again. A road in row 62 belongs on 62 * 18 + 5 = 1121.
        const CMapPoint cell(static_cast<uint32_t>(data));
        EXPECT_EQ(int(CMapLayerKey(cell, 5, 0)), road->GetLayer()) << Pt(cell);
    }

    // The flooded mountain: the flood picture, no snow overlay for code 0, the
    // mountain snow in band 2.
    const auto own = Tagged(kMapTagCell, CellData(peak));
    // Two objects with the same flags would overwrite each other here, which the count of two
    // below rules out. For row 61 the flood lies on 1098 + 7 = 1105 and the snow on 6120 + 1098 +
    // 1 = 7219, above everything in bands 0 and 1.
    std::map<int, int> layers;  // flags -> layer
    for (CVisualObject* o : own)
        layers[o->GetFlags()] = o->GetLayer();
    EXPECT_EQ(2u, own.size());
    EXPECT_EQ(int(CMapLayerKey(peak, 7, 0)), layers[kMapVoFlood]);
    EXPECT_EQ(int(CMapLayerKey(peak, 1, 2)), layers[kMapVoSnow]);

    // The branch castle: its construction, its flag, no delegation mark.
    const auto castle = Tagged(kMapTagCell, CellData(CMapPoint(54, 64)));
    EXPECT_EQ(2u, castle.size());
    // The castle's flag carries the construction flag too, so the two objects cannot be told apart
    // by flags. Other tests use the graphic number for that.
    for (CVisualObject* o : castle)
        EXPECT_EQ(kMapVoConstruction, o->GetFlags());

    // The corps of a computer clan that has not acted: its body alone.
    const CUnitHandle corps = ToUnitHandle(world.odaCorps);
    // Tag 12 marks the objects of a unit. Its layer below works out as 3060 + 70 * 18 + 8 = 4328,
    // so a body in band 1 covers all ground objects of band 0.
    const auto unit = Tagged(12, UnitData(corps));
    ASSERT_EQ(1u, unit.size());
    EXPECT_EQ(kMapVoCorps, unit[0]->GetFlags());
    EXPECT_EQ(int(CMapLayerKey(CMapPoint(60, 70), 8, 1)), unit[0]->GetLayer());

    // Influence: both castles of the view are owned by a computer clan.
    const auto influence = WithFlags(kMapVoInfluence);
    EXPECT_FALSE(influence.empty());
    EXPECT_NE(nullptr, scene.GetBalloon());
    EXPECT_NE(nullptr, scene.GetReport());
    // The scene keeps a count of its own, which must agree with the list once a rebuild is done.
    EXPECT_EQ(static_cast<int>(surface.List().GetCount()), scene.GetObjectCount());
}

TEST_F(MainMapSceneTest, RefreshCellTwiceLeavesOneFlagAndOneDelegationMark)
{
    const CMapPoint main(50, 60);
    ShowAround(main);
    // Set before the rebuild, so that the mark is already part of the count taken below.
    world.odaMain->SetDelegated();
    ASSERT_TRUE(world.odaMain->IsDelegated());
    ASSERT_EQ(1, scene.Rebuild());
    const size_t before = surface.List().GetCount();
    // A refresh has to remove the cell's objects before it makes new ones. If the flag or the mark
    // were not found for removal, it would pile up by one with each round.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(1, scene.RefreshCell(main));
    std::map<int, int> shown;  // graphic -> count
    for (CVisualObject* o : Tagged(kMapTagCell, CellData(main)))
        ++shown[Graphic(o)];
    // A graphic that is not in the map reads as 0, so a lost flag fails the check as well as a
    // doubled one.
    const int flags = shown[world.odaMain->GetFlagPicture()];
    const int marks = shown[883];
    EXPECT_EQ(1, flags) << "castle flags after two refreshes";
    EXPECT_EQ(1, marks) << "delegation marks after two refreshes";
    EXPECT_EQ(before, static_cast<size_t>(surface.List().GetCount())) << "a refresh added or lost objects";
    EXPECT_EQ(0, scene.RefreshCell(CMapPoint(-1, -1)));
}

// The castle's flag follows its owner; a castle with neither owner nor an
// independent lord shows no flag, and no delegation mark either.
TEST_F(MainMapSceneTest, TheCastleFlagFollowsTheOwnerAndAnEmptyCastleShowsNone)
{
    // Delegation is a main castle's: the clan-less cases take Takeda's.
    const CShiroHandle held = world.takedaMain;
    // Fetched while the castle still has its clan, since the case of the independent lord needs
    // him after the clan is gone.
    const CBushouHandle lord = held->GetLord();
    ASSERT_TRUE(IsValidBushou(lord));
    // The cases run in order on one world and build on each other. The rebel clan still has colour
    // 3, so 2319 in place of 2257 shows that rebellion outranks the colour. The empty castle
    // relies on the case before it having removed the owner.
    const struct {
        const char* what;
        CShiroHandle castle;
        std::function<void()> make;
        int flag;  // -1: none
    } cases[] = {
        {"the clan's colour", world.odaMain, [&] { world.oda->SetColour(3); }, 2254 + 3},
        {"a rebel clan, whatever its colour", world.odaMain, [&] { world.oda->SetRebel(); }, 2319},
        {"a clan to be subjugated", world.takedaMain, [&] { world.takeda->SetSubjugationTarget(); }, 2320},
        {"an independent lord", held,
         [&] {
             world.takeda->RemoveCastle(held);
             // Ownership is held on both sides, so the castle leaves the clan's list above and its
             // own owner is cleared here.
             held->SetOwner(CDaimyouHandle());
             lord->SetStatus(BUSHOU_INDEPENDENT);
         },
         2318},
        {"an empty castle", held,
         [&] {
             // The generals are gathered into a separate list first, as each removal changes what
             // the castle itself holds.
             CBushouList in;
             held->GetGenerals(in);
             for (POSITION pos = in.GetHeadPosition(); pos;)
                 held->RemoveGeneral(in.GetNext(pos));
         },
         -1},
    };
    for (const auto& c : cases) {
        c.make();
        // Delegation is set again after each change, so that a missing mark comes from the missing
        // flag and not from a castle that is no longer delegated.
        c.castle->SetDelegated();
        ASSERT_TRUE(c.castle->IsDelegated()) << c.what;
        const CMapPoint cell = c.castle->GetPosition();
        ShowAround(cell);
        scene.Rebuild();
        std::map<int, int> shown;  // graphic -> count
        for (CVisualObject* o : Tagged(kMapTagCell, CellData(cell)))
            ++shown[Graphic(o)];
        // Looks at all 67 flag pictures and not just the expected one, so a second flag left over
        // from an earlier owner is found too.
        for (int flag = 2254; flag <= 2320; ++flag)
            EXPECT_EQ(flag == c.flag ? 1 : 0, shown[flag]) << c.what << ": flag " << flag;
        EXPECT_EQ(c.flag >= 0 ? 1 : 0, shown[883]) << c.what << ": the delegation mark";
    }
}

TEST_F(MainMapSceneTest, RefreshingCellZeroLeavesTheOtherCellsAlone)
{
    surface.Show(RECT{0, 0, 800, 600});
    for (const CMapPoint& c : {CMapPoint(0, 0), CMapPoint(1, 1), CMapPoint(2, 4)})
        mapfix::Paint(c, mapfix::Plain, 1, 0);
    ASSERT_EQ(1, scene.Rebuild());
    ASSERT_EQ(3u, WithFlags(kMapVoRoad).size());
    // Cell (0, 0) packs to 0. If the removal took data 0 to mean any cell, the roads at (1, 1) and
    // (2, 4) would go as well, and the refresh would put back just the one at (0, 0).
    ASSERT_EQ(1, scene.RefreshCell(CMapPoint(0, 0)));
    EXPECT_EQ(3u, WithFlags(kMapVoRoad).size()) << "the packed cell (0, 0) is no wildcard";
}

TEST_F(MainMapSceneTest, ARebuildEndsARunningMovementOnceWithItsTag)
{
    const CMapPoint from(60, 70), to(61, 71);
    ShowAround(from);
    ASSERT_EQ(1, scene.Rebuild());
    // A movement needs at least two cells. Both of these are in view, otherwise nothing would be
    // started.
    CMapPointList route;
    route.AddTail(from);
    route.AddTail(to);
    const CUnitHandle corps = ToUnitHandle(world.odaCorps);
    ASSERT_EQ(1, scene.AnimateUnit(corps, route));
    const auto moving = Tagged(12, UnitData(corps));
    // The moving picture takes over the unit's tag and data. If the standing body stayed, the unit
    // would be seen twice.
    ASSERT_EQ(1u, moving.size()) << "the movement replaces the body";
    EXPECT_EQ(kMapVoReportsEnd, moving[0]->GetFlags());
    ASSERT_TRUE(host.posts.empty());

    // The rebuild removes the moving object before it arrives. Its end must still be posted with
    // the unit's tag and data, as whoever waits for the movement would otherwise wait for good.
    ASSERT_EQ(1, scene.Rebuild());
    ASSERT_EQ(1u, host.posts.size());
    EXPECT_EQ(kMapAnimationEnded, host.posts[0].code);
    EXPECT_EQ(12, host.posts[0].a);
    EXPECT_EQ(UnitData(corps), host.posts[0].b);
    EXPECT_TRUE(WithFlags(kMapVoReportsEnd).empty()) << "the movement survived the rebuild";
    // The movement is gone by now, so another rebuild has nothing to report and the count stays at
    // one.
    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_EQ(1u, host.posts.size()) << "the end was posted again";

    // A one-cell route or an end out of view starts nothing and leaves no picture.
    CMapPointList one;
    one.AddTail(from);
    EXPECT_EQ(0, scene.AnimateUnit(corps, one));
    CMapPointList distant;
    distant.AddTail(from);
    distant.AddTail(CMapPoint(150, 20));
    EXPECT_EQ(0, scene.AnimateUnit(corps, distant));
    // The calls follow a rebuild, which gives a unit in view its body. An empty result therefore
    // means that a refused movement takes the body away too.
    EXPECT_TRUE(Tagged(12, UnitData(corps)).empty());
}

TEST_F(MainMapSceneTest, TheMapBattlesPicturesMarchStandAndLeave)
{
    const CMapPoint from(50, 60), to(51, 61), further(50, 62);
    ShowAround(from);
    CMapPointList first, second, one;
    first.AddTail(from);
    first.AddTail(to);
    second.AddTail(to);
    second.AddTail(further);
    one.AddTail(from);
    // The last road has a single cell, so three roads are handed in and two pictures are started.
    const CMapPointList* roads[] = {&first, &second, &one};
    // A road of one cell walks nothing; the others go in together.
    ASSERT_EQ(2, scene.MarchEventPictures(757, roads, 3, 10));
    EXPECT_EQ(2u, WithFlags(kMapVoReportsEnd).size());
    // A full rebuild still reports each of them as arrived.
    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_EQ(2u, host.posts.size());

    POINT centre{0, 0};
    ASSERT_TRUE(scene.PlaceEventPicture(757, to, 1, 10, centre));
    RECT cell;
    to.GetPixelRect(cell);
    // The centre may be off by half a cell width to either side, which leaves room for pictures of
    // different sizes.
    EXPECT_TRUE(centre.x >= cell.left - 32 && centre.x <= cell.right + 32) << centre.x;
    ASSERT_EQ(1u, WithFlags(kMapVoEventPicture).size());
    // Removal goes by a point on the map, so one 2000 pixels away must miss and leave the picture
    // standing.
    EXPECT_FALSE(scene.RemoveEventPictureAt(centre.x + 2000, centre.y));
    EXPECT_TRUE(scene.RemoveEventPictureAt(centre.x, centre.y));
    EXPECT_TRUE(WithFlags(kMapVoEventPicture).empty());
    // The picture was removed by the call before, so the same point no longer finds anything.
    EXPECT_FALSE(scene.RemoveEventPictureAt(centre.x, centre.y));
}

TEST_F(MainMapSceneTest, InfluenceMarksByWhoseTurnItIs)
{
    const CMapPoint main(50, 60), building(51, 60);
    ShowAround(main);
    CMapCellHandle(building)->SetCastleSite(145);  // an area still being built
    // The turn belongs to the same clan in both cases. Only its player mark changes, and with it
    // the castle's picture goes from 880 to 877, while the site under construction keeps 878.
    struct Case {
        const char* what;
        bool player;
        int mainPicture;
    } cases[] = {{"a computer clan's turn", false, 880}, {"the owner's turn as a player", true, 877}};
    for (const Case& c : cases) {
        host.turn = world.oda;
        if (c.player)
            world.oda->SetPlayer();
        else
            world.oda->ClearPlayer();
        ASSERT_EQ(1, scene.Rebuild());
        const auto marks = WithFlags(kMapVoInfluence);
        // Finds the mark by position, as marks on castles and on sites need not share a tag. The
        // layer fixes the row, 60 * 18 + 2 = 1082, and the left edge picks the column within it.
        auto markOn = [&](const CMapPoint& cell) {
            RECT r;
            cell.GetPixelRect(r);
            for (CVisualObject* o : marks)
                if (o->GetX() == r.left && o->GetLayer() == int(CMapLayerKey(cell, 2, 0)))
                    return o;
            // The cast gives both return statements the same type, which a lambda without a
            // declared return type requires.
            return static_cast<CVisualObject*>(nullptr);
        };
        CVisualObject* onCastle = markOn(main);
        ASSERT_NE(nullptr, onCastle) << c.what;
        EXPECT_EQ(c.mainPicture, Graphic(onCastle)) << c.what;
        int data = 0;
        EXPECT_EQ(kMapTagCastle, onCastle->GetTag(&data));
        // A castle's mark carries the address of the castle's record and not the packed cell, so a
        // refresh by cell does not match it.
        EXPECT_EQ(static_cast<int>(reinterpret_cast<intptr_t>(world.odaMain.Get())), data);
        CVisualObject* onSite = markOn(building);
        ASSERT_NE(nullptr, onSite) << c.what << ": the area being built";
        EXPECT_EQ(878, Graphic(onSite)) << c.what;
        CVisualObject* enemy = markOn(CMapPoint(80, 40));
        if (enemy) {
            EXPECT_EQ(880, Graphic(enemy)) << c.what;
        }
    }
    scene.SetInfluenceToggle(0);
    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_TRUE(WithFlags(kMapVoInfluence).empty()) << "the toggle is off";
}

TEST_F(MainMapSceneTest, CursorFocusAndMarkerSets)
{
    const CMapPoint main(50, 60);
    ShowAround(main);
    ASSERT_EQ(1, scene.Rebuild());
    scene.SetHoverCell(CMapPoint(52, 62));
    // The call returns the state before it: 0 here, and 1 when the cursor is switched off further
    // down.
    EXPECT_EQ(0, scene.SetCursorShown(1));
    ASSERT_NE(nullptr, scene.GetCursor());
    EXPECT_EQ(int(CMapLayerKey(CMapPoint(52, 62), 9, 0)), scene.GetCursor()->GetLayer());
    scene.SetHoverCell(CMapPoint(-3, 5));
    // The cursor object stays in existence with layer -1, so it can come back when the mouse
    // returns to the map.
    EXPECT_EQ(-1, scene.GetCursor()->GetLayer()) << "off the map the cursor is not drawn";
    EXPECT_EQ(1, scene.SetCursorShown(0));
    EXPECT_TRUE(WithFlags(kMapVoCursor).empty());

    scene.SetFocusShiro(world.odaMain);
    // Setting the same castle again must replace the mark or keep it. Either way a single one may
    // be left.
    scene.SetFocusShiro(world.odaMain);
    EXPECT_EQ(1u, WithFlags(kMapVoFocus).size());
    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_EQ(1u, WithFlags(kMapVoFocus).size()) << "the rebuild keeps the focus mark";
    scene.SetFocusShiro(CShiroHandle());
    EXPECT_TRUE(WithFlags(kMapVoFocus).empty());

    CMapPointList zero, three, range;
    zero.AddTail(CMapPoint(51, 61));
    three.AddTail(CMapPoint(52, 61));
    three.AddTail(CMapPoint(52, 63));
    range.AddTail(CMapPoint(53, 61));
    // The index is the number of the marker set and a null entry leaves its set empty, so this
    // fills set 0 with one cell and set 3 with two.
    const CMapPointList* lists[4] = {&zero, nullptr, nullptr, &three};
    ASSERT_EQ(1, scene.ShowMarkerLists(lists, 0));
    EXPECT_EQ(1u, WithFlags(kMapVoSet0).size());
    EXPECT_EQ(2u, WithFlags(kMapVoSet3).size());
    EXPECT_EQ(3u, WithFlags(kMapVoMarkersShown).size()) << "sets 0 and 3 while markers are shown";
    ASSERT_EQ(1, scene.ShowRangeMarkers(&range, nullptr, 0));
    const auto ranged = WithFlags(kMapVoSet4);
    ASSERT_EQ(1u, ranged.size());
    int data = 0;
    EXPECT_EQ(kMapTagRange, ranged[0]->GetTag(&data));
    // Range markers carry their own tag with the packed cell as data, so they can be removed
    // without touching the cell's ordinary objects.
    EXPECT_EQ(CellData(CMapPoint(53, 61)), data);
    ASSERT_EQ(1, scene.Rebuild());
    // One, two and one marker from sets 0, 3 and 4. The scene has to remember the cells, because a
    // rebuild makes the markers anew.
    EXPECT_EQ(4u, WithFlags(kMapVoSet0 | kMapVoSet3 | kMapVoSet4).size()) << "a rebuild shows the sets again";
    scene.ClearMarkers();
    // Clearing the markers takes effect without a rebuild, and so does clearing the range below.
    EXPECT_TRUE(WithFlags(kMapVoMarkersShown).empty());
    EXPECT_EQ(0, scene.AreMarkersShown());
    scene.ClearRangeMarkers();
    EXPECT_TRUE(WithFlags(kMapVoSet4 | kMapVoSet5 | kMapVoSet3).empty());
}

TEST_F(MainMapSceneTest, EffectsPlayOnlyWhereTheyCanBeSeen)
{
    const CMapPoint seen(100, 84), hidden(20, 20);
    ShowAround(seen);
    ASSERT_EQ(1, scene.Rebuild());
    enum Kind { Clash, Strike, TakenCastle };
    const struct {
        const char* what;
        Kind kind;
        CMapPoint a, b;
        // Used twice: as the return value and as the number of objects added, since a played
        // effect adds exactly one. For a clash it is enough that one of the two cells is in view,
        // and a taken castle is animated wherever it lies.
        int result;
    } cases[] = {
        {"clash in view", Clash, seen, hidden, 1},
        {"clash out of view", Clash, hidden, CMapPoint(21, 21), 0},
        {"strike in view", Strike, seen, seen, 1},
        {"strike out of view", Strike, hidden, hidden, 0},
        {"taken castle anywhere", TakenCastle, hidden, hidden, 1},
    };
    auto play = [&](Kind kind, const CMapPoint& a, const CMapPoint& b) {
        switch (kind) {
        case Clash: return scene.PlayClashEffect(a, b);
        case Strike: return scene.PlayStrikeEffect(a);
        default: return scene.StartCastleAnimation(a);
        }
    };
    for (const auto& c : cases) {
        const int before = static_cast<int>(surface.List().GetCount());
        EXPECT_EQ(c.result, play(c.kind, c.a, c.b)) << c.what;
        const int added = static_cast<int>(surface.List().GetCount()) - before;
        EXPECT_EQ(c.result, added) << c.what;
        if (added != 1)
            continue;
        // Starts from the tail so that the pointer is set even if no object has the effect's
        // layer. The layer check below then fails instead of reading through null.
        auto* effect = static_cast<CVisualObject*>(surface.List().GetTail());
        for (POSITION pos = surface.List().GetHeadPosition(); pos;) {
            auto* o = static_cast<CVisualObject*>(surface.List().GetNext(pos));
            // Order 17 is the topmost of a row. For cell (100, 84) in band 1 the layer is 3060 +
            // 1512 + 17 = 4589.
            if (o->GetLayer() == int(CMapLayerKey(c.a, 17, 1)))
                effect = o;
        }
        EXPECT_EQ(int(CMapLayerKey(c.a, 17, 1)), effect->GetLayer()) << c.what;
        EXPECT_EQ(0, effect->GetFlags()) << c.what;
    }
    // A strike whose picture cannot be made plays nothing, and says so: the
    // attack must not wait for the end of an effect that never comes.
    CGraphicManager none;
    // This manager was not initialised and has no pictures to give, so the strike's sprite cannot
    // be made.
    CGraphicManager* kept = SetGraphicManager(&none);
    const int before = static_cast<int>(surface.List().GetCount());
    EXPECT_EQ(0, scene.PlayStrikeEffect(seen));
    EXPECT_EQ(before, static_cast<int>(surface.List().GetCount()));
    // Must be put back before the local manager goes out of scope, or the global pointer would
    // outlive it. The checks above are of the kind that does not leave the test early, so this
    // line is reached.
    SetGraphicManager(kept);
}

TEST_F(MainMapSceneTest, AmbientLifeIsKeptAcrossRebuildsAndNeverDrawsTheGamesGenerator)
{
    CGameStateHandle state(0);
    ShowAround(CMapPoint(100, 80));
    // Puts a known seed into the game's generator. If it still reads 12345 at the end, nothing in
    // between has drawn a number.
    const CRandomSeedScope seed(12345);
    for (int setting : {1, 2}) {
        state->SetAmbientSetting(setting);
        ASSERT_EQ(1, scene.Rebuild());
        EXPECT_TRUE(WithFlags(kMapVoAmbient).empty()) << "setting " << setting;
    }
    state->SetAmbientSetting(0);
    ASSERT_EQ(1, scene.Rebuild());
    const auto first = WithFlags(kMapVoAmbient);
    EXPECT_EQ(26u, first.size());
    // Gives the ambient objects time to move and change, so the second rebuild meets them in
    // mid-course and the ticks are covered by the seed check too.
    for (int i = 0; i < 50; ++i)
        surface.List().Tick();
    ASSERT_EQ(1, scene.Rebuild());
    const auto again = WithFlags(kMapVoAmbient);
    // Compares the objects' addresses and not their looks. Sets are used because moving objects
    // can change layers and with them their place in the list.
    EXPECT_EQ(std::set<CVisualObject*>(first.begin(), first.end()),
              std::set<CVisualObject*>(again.begin(), again.end()))
        << "the rebuild made the ambient objects anew";
    EXPECT_EQ(12345u, GetRandomSeed()) << "the map's decoration drew from the game's generator";
}

}  // namespace

namespace {

// A clock that stands still: nothing here advances it, so a change seen in a tick cannot come from
// time passing.
uint32_t g_clock = 50000;
uint32_t ReadClock() { return g_clock; }

// The same fixture under a suite name of its own.
class MainMapPiecesTest : public MainMapSceneTest {};

TEST_F(MainMapPiecesTest, CellFlashIsASilhouetteOfASingleFramePicture)
{
    const CMapPoint cell(100, 84);
    ShowAround(cell);
    ASSERT_EQ(1, scene.Rebuild());
    // A construction object drawn in one frame, and one cut into several.
    int single = -1, framed = -1;
    // Searches the construction tables instead of naming two objects, so the test does not depend
    // on which numbers have one frame or several. It stops once both kinds are found.
    for (int object = 0; object < 255 && (single < 0 || framed < 0); ++object) {
        mapfix::Paint(cell, mapfix::Plain, object);
        int rows = 0, columns = 0;
        const int picture = CMapCellHandle(cell)->GetKensetsuPicture(rows, columns);
        if (picture <= 0 || !IsValidGraphicId(picture))
            continue;
        if (rows == 1 && columns == 1 && single < 0)
            single = object;
        else if (rows * columns > 1 && framed < 0)
            framed = object;
    }
    ASSERT_GE(single, 0) << "no single-frame construction in the tables";
    ASSERT_GE(framed, 0);

    // The middle pixel of the flash: white from the silhouette, or sprite 856's own.
    auto middle = [](CDIB* picture) {
        if (!picture || !picture->LoadBits())
            return -1;
        const BYTE* p = picture->PixelAddress(picture->GetWidth() / 2, picture->GetHeight() / 2);
        const int v = p ? *p : -1;
        picture->UnloadBits();
        return v;
    };
    CSprite* plain = CreateGraphicSprite(856, false);
    ASSERT_NE(nullptr, plain);
    const int spriteMiddle = middle(plain);
    plain->Release();
    const int white = NearestPaletteIndex(GetGraphicPalette(), 255, 255, 255);
    // If both flashes had the same middle pixel, the cases below would pass whichever was chosen,
    // so the test stops here.
    ASSERT_NE(white, spriteMiddle) << "the fixture cannot tell the two flashes apart";

    const struct {
        const char* what;
        CMapPoint cell;
        int object;
        int result;
        int middle;
    } cases[] = {
        {"single-frame construction", cell, single, 1, white},
        {"framed construction", cell, framed, 1, spriteMiddle},
        {"nothing built", cell, mapfix::None, 1, spriteMiddle},
        {"off the map", CMapPoint(-1, 5), mapfix::None, 0, -1},
    };
    for (const auto& c : cases) {
        if (c.cell.IsValid())
            mapfix::Paint(c.cell, mapfix::Plain, c.object);
        // The first three cases share one cell. Without this the flash of the case before would
        // still be in the list and be counted again.
        scene.RemoveVisualsByTag(kMapTagRange, CellData(c.cell), true);
        EXPECT_EQ(c.result, scene.PlayCellEffect(c.cell)) << c.what;
        const auto flash = Tagged(kMapTagRange, CellData(c.cell));
        // The result doubles as the number of flashes: one when played and none off the map.
        ASSERT_EQ(static_cast<size_t>(c.result), flash.size()) << c.what;
        if (flash.empty())
            continue;
        auto* effect = static_cast<CAnimationVO*>(flash[0]);
        EXPECT_EQ(int(CMapLayerKey(c.cell, 9, 0)), effect->GetLayer()) << c.what;
        EXPECT_EQ(0, effect->GetFlags()) << c.what;
        EXPECT_EQ(50u, effect->GetInterval()) << c.what;
        EXPECT_EQ(3, effect->GetRemaining()) << c.what;
        EXPECT_EQ(5, effect->GetFrameCount()) << c.what;
        ASSERT_NE(nullptr, effect->GetPicture());
        effect->GetPicture()->SetPhase(0);  // the flash's picture in full
        EXPECT_EQ(c.middle, middle(effect->GetPicture())) << c.what;
        RECT r, own;
        effect->GetRect(&r);
        c.cell.GetPixelRect(own);
        EXPECT_EQ(own.left, r.left) << c.what << ": standing on the cell";
        // The left and bottom edges match the cell while the top is left open, so a picture taller
        // than the cell rises above it.
        EXPECT_EQ(own.bottom, r.bottom) << c.what << ": standing on the cell";
    }
}

TEST_F(MainMapPiecesTest, BordersFollowTheToggleAndGiveWayToHeavySnow)
{
    const CMapPoint edge(100, 84), snowy(101, 84), inner(100, 86);
    ShowAround(edge);
    // The border code sits above the low four bits of the flags. Code 3 gives an overlay, code 5
    // is suppressed by the snow flag beside it, and code 0 has no border at all.
    CMapCellHandle(edge)->SetFlags(3 << 4);
    CMapCellHandle(snowy)->SetFlags((5 << 4) | CMapCell::FlagHeavySnow);
    CMapCellHandle(inner)->SetFlags(0);
    ASSERT_EQ(1, scene.Rebuild());
    // The overlays have no tag, so they are found by the corner they share with the cell.
    auto bordersAt = [&](const CMapPoint& cell) {
        RECT own;
        cell.GetPixelRect(own);
        std::vector<CVisualObject*> out;
        for (CVisualObject* o : WithFlags(kMapVoBorder)) {
            RECT r;
            o->GetRect(&r);
            if (r.left == own.left && r.bottom == own.bottom)
                out.push_back(o);
        }
        return out;
    };
    const auto overlay = bordersAt(edge);
    ASSERT_EQ(1u, overlay.size());
    EXPECT_EQ(CMapCellHandle(edge)->GetBorderPicture(), Graphic(overlay[0]));
    EXPECT_EQ(int(CMapLayerKey(edge, 8, 0)), overlay[0]->GetLayer());
    // A frozen interval keeps the overlay on its picture while the list ticks.
    EXPECT_EQ(ANIM_FROZEN, static_cast<CAnimationVO*>(overlay[0])->GetInterval());
    int data = 0;
    EXPECT_EQ(0, overlay[0]->GetTag(&data)) << "border overlays carry no tag";
    EXPECT_TRUE(bordersAt(snowy).empty()) << "heavy snow hides the border";
    EXPECT_TRUE(bordersAt(inner).empty());

    // The border survives a refresh of its cell, which rebuilds only tagged objects.
    ASSERT_EQ(1, scene.RefreshCell(edge));
    EXPECT_EQ(1u, bordersAt(edge).size());

    const size_t shown = WithFlags(kMapVoBorder).size();
    // Takes the overlays out of the list at once. The toggle set after it decides whether a
    // rebuild makes them again.
    scene.ShowBorders(false);
    EXPECT_TRUE(WithFlags(kMapVoBorder).empty());
    scene.SetBorderToggle(0);
    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_TRUE(WithFlags(kMapVoBorder).empty()) << "the toggle is off";
    scene.SetBorderToggle(1);
    scene.ShowBorders(true);
    // No rebuild comes between, so ShowBorders has to make the full number of overlays by itself.
    EXPECT_EQ(shown, WithFlags(kMapVoBorder).size());
}

TEST_F(MainMapPiecesTest, PlaceReportNamesTheProvinceAndItsNearestCastle)
{
    // A province with a name but no castle, for the case in which a report has no castle to name.
    world.AddProvince(3, "美濃");
    const struct {
        CMapPoint cell;
        int province;
        CShiroHandle castle;  // none: no report
    } cases[] = {
        {{51, 61}, 0, world.odaMain},
        {{54, 65}, 0, world.odaBranch},
        {{81, 42}, 1, world.takedaMain},
        {{90, 90}, 3, CShiroHandle()},    // a province without castles
        {{91, 90}, 255, CShiroHandle()},  // no province
    };
    for (const auto& c : cases) {
        // The province is painted onto the cell, and the report picks the nearest castle from it.
        // Cell (54, 65) lies beside the branch castle and must not name the main one.
        mapfix::Paint(c.cell, mapfix::Plain, mapfix::None, mapfix::None, c.province);
        std::string text;
        const bool shown = CMainMapScene::GetPlaceReport(c.cell, text);
        // The expected castle also says whether there is a report: a null handle stands for none.
        ASSERT_EQ(IsValidShiro(c.castle), shown) << Pt(c.cell);
        if (shown) {
            EXPECT_EQ(std::string(CCountryHandle(c.province)->GetName()) + " " + c.castle->GetFullName() + "周圍",
                      text)
                << Pt(c.cell);
        }
    }
    std::string text;
    EXPECT_FALSE(CMainMapScene::GetPlaceReport(CMapPoint(-3, 200), text));
}

TEST_F(MainMapPiecesTest, TyphoonCentreBringsTheStormToTheViewsBottomLeft)
{
    ShowAround(CMapPoint(100, 84));
    const RECT v = scene.GetVisibleRect();
    const int w = v.right - v.left, h = v.bottom - v.top;
    for (int kind = 0; kind < 4; ++kind) {
        RECT storm;
        ASSERT_TRUE(GetTaifuuPictureRect(&storm, kind));
        const int sw = storm.right - storm.left, sh = storm.bottom - storm.top;
        const struct {
            // The first cell lies well inside the map, the other two near the bottom left and the
            // top right, where the view has to be pushed back into the area.
            CMapPoint first;
            bool inside;  // the view fits at the storm's corner without clamping
        } cases[] = {{{100, 84}, true}, {{2, 160}, false}, {{195, 3}, false}};
        for (const auto& c : cases) {
            CMapPointList route;
            route.AddTail(c.first);
            route.AddTail(CMapPoint(c.first.x + 1, c.first.y));
            RECT cellRect;
            c.first.GetPixelRect(cellRect);
            const int stormLeft = (cellRect.left + cellRect.right) / 2 - sw / 2;
            // Subtracting half and adding the whole keeps the odd pixel: a height of 101 puts the
            // bottom 51 below the centre, where adding half would give 50.
            const int stormBottom = (cellRect.top + cellRect.bottom) / 2 - sh / 2 + sh;
            // The view's bottom left corner is laid on the storm's, and the result is then moved
            // into the map area.
            const RECT wanted = FitIntoMapArea(RECT{stormLeft, stormBottom - h, stormLeft + w, stormBottom});
            if (c.inside) {
                // Makes sure this case really tests the placement without any pushing back.
                ASSERT_EQ(Rc(RECT{stormLeft, stormBottom - h, stormLeft + w, stormBottom}), Rc(wanted));
            }
            // The function returns a cell, so the expected answer is the cell under the middle
            // pixel of the wanted view.
            const CMapPoint centre =
                MapCellAtPixel((wanted.left + wanted.right) / 2, (wanted.top + wanted.bottom) / 2);
            EXPECT_EQ(Pt(centre), Pt(scene.GetTyphoonCentre(route, kind))) << "kind " << kind << " " << Pt(c.first);
        }
    }
}

TEST_F(MainMapPiecesTest, UnitBodiesStartAtScatteredTimesWithoutTheGamesGenerator)
{
    const TickSource previous = SetTickSource(&ReadClock);
    const CRandomSeedScope seed(4242);
    ShowAround(CMapPoint(60, 70));
    const CUnitHandle corps = ToUnitHandle(world.odaCorps);
    std::set<int> firstSteps;
    int firstFrame = -1;
    // Each rebuild makes a new body with its own start delay. Several rounds are needed because a
    // single delay might happen to be none.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(1, scene.Rebuild());
        const auto body = Tagged(12, UnitData(corps));
        ASSERT_EQ(1u, body.size());
        auto* vo = dynamic_cast<CGundanUnitVO*>(body[0]);
        ASSERT_NE(nullptr, vo);
        firstFrame = vo->GetFirstFrame();
        // The first tick at an unchanged clock: only a start delay moves the frame.
        vo->Tick();
        firstSteps.insert(vo->GetPhase());
    }
    // The tick source is global, so the earlier one is put back before other tests run.
    SetTickSource(previous);
    // Either the eight bodies differ in their first step, or they agree on a frame that is not the
    // first. Both show that a start delay was at work.
    EXPECT_TRUE(firstSteps.size() > 1 || *firstSteps.begin() != firstFrame)
        << "every body started on its first frame at the same time";
    EXPECT_EQ(4242u, GetRandomSeed()) << "a start delay drew from the game's generator";
}

}  // namespace

namespace {

// What the bar was told, in order.
class RecordingInfoBar : public CMainInfoBarTarget {
public:
    virtual ~RecordingInfoBar() = default;
    // Compared as a whole with the expected list, so a wrong order or an extra call fails as well
    // as a missing one.
    std::vector<std::string> calls;
    void SetDate(int year, int month) override
    {
        calls.push_back("date " + std::to_string(year) + "/" + std::to_string(month));
    }
    void SetCrest(int picture) override { calls.push_back("crest " + std::to_string(picture)); }
    void SetDaimyouLabel(CDaimyouHandle daimyo, bool force) override
    {
        // An invalid clan is written as -1. The suffix makes a forced update visible, and as no
        // expected text has it, the feed must not force any label.
        calls.push_back("clan " + std::to_string(IsValidDaimyou(daimyo) ? daimyo->GetId() : -1) +
                        (force ? " forced" : ""));
    }
    void SetPlaceLabel(const CMapPoint& cell, bool force) override
    {
        calls.push_back("place " + Pt(cell) + (force ? " forced" : ""));
    }
};

TEST(MainInfoBarFeed, TheBitsNameThePartsAndThePlaceFollowsOnlyAPlayersTurn)
{
    WorldBuilder world;
    world.BuildStandard();
    world.oda->SetPlayer();
    CGameStateHandle state(0);
    const std::string date = "date " + std::to_string(state->GetYear()) + "/" + std::to_string(state->GetMonth());
    const std::string odaCrest = "crest " + std::to_string(world.oda->GetCrestPicture());
    const std::string odaLabel = "clan " + std::to_string(world.oda->GetId());
    const std::string takedaLabel = "clan " + std::to_string(world.takeda->GetId());
    const CMapPoint hover(61, 70);
    // The bits ask for parts, but the place is passed on only when the turn belongs to a player's
    // clan. Takeda's turn therefore gets three calls for all bits and none for the place alone.
    // Without a turn the crest and the clan are still sent, as -1, so the bar does not keep
    // showing the last clan.
    const struct {
        const char* what;
        int bits;
        CDaimyouHandle turn;
        std::vector<std::string> calls;
    } cases[] = {
        {"everything, a player's turn", kInfoBarAll, world.oda,
         {date, odaCrest, odaLabel, "place " + Pt(hover)}},
        {"everything, a computer's turn", kInfoBarAll, world.takeda,
         {date, "crest " + std::to_string(world.takeda->GetCrestPicture()), takedaLabel}},
        {"no turn", kInfoBarAll, CDaimyouHandle(), {date, "crest -1", "clan -1"}},
        {"the activation's parts", kInfoBarDate | kInfoBarCrest | kInfoBarDaimyou, world.oda,
         {date, odaCrest, odaLabel}},
        {"a hover change, player", kInfoBarPlace, world.oda, {"place " + Pt(hover)}},
        {"a hover change, computer", kInfoBarPlace, world.takeda, {}},
        {"nothing asked", 0, world.oda, {}},
    };
    for (const auto& c : cases) {
        // A new bar for each case, so that calls do not carry over.
        RecordingInfoBar bar;
        FeedMainInfoBar(bar, c.bits, c.turn, hover);
        EXPECT_EQ(c.calls, bar.calls) << c.what;
    }
}

}  // namespace
