// The battle view's scene on a memory surface: the isometric projection and
// its quarter turns, the depth order, the ground pictures, the walking units
// and the turn flag, the background cut from the battlefield picture, the
// scroll services and the teardown.
#include "tests/battle/flow/WarViewSupport.h"

#include "battle/flow/WarViewMarkers.h"
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "tests/battle/model/WarTestSupport.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/SampleBattlePictures.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Cells along one side of the loaded map, indexed by size code 0, 1 and 2.
const int kSides[3] = {7, 13, 25};
// Where the loaded map's cell (0, 0) lies in the record, by size code. The cut is centred in 25
// cells: 9 + 7 + 9 for the small map and 6 + 13 + 6 for the medium one, so a test that prepares
// map cell (x, y) writes to the record at (cut + x, cut + y).
const int kCut[3] = {9, 6, 0};

}  // namespace

// With the view as large as the picture, a turned cell (x, y) has its box at 48 * (side - 1) + 48
// * (x - y) across and 64 + 24 * (x + y) - 12 * height down, and its depth key is 26 * (x + y). On
// the small map one turn takes cell (0, 0) to (6, 0), which gives 288 + 288 = 576 across, 64 + 144
// = 208 down and a key of 6 * 26.
TEST(WarViewProjection, CellBoxesFollowTheTurnHeightAndCentring)
{
    // The centring rows add half the spare room: (800 - 672) / 2 = 64 across and (600 - 464) / 2 =
    // 68 down. The last row's view is smaller than its picture in both directions, so nothing is
    // added there.
    struct Case {
        int size, rotation, x, y, height;
        RECT visible;
        CPoint box;
        int depth;
    } cases[] = {
        {0, 0, 0, 0, 0, {0, 0, 672, 464}, CPoint(288, 64), 0},
        {0, 0, 6, 6, 0, {0, 0, 672, 464}, CPoint(288, 352), 12 * 26},
        {0, 1, 0, 0, 0, {0, 0, 672, 464}, CPoint(576, 208), 6 * 26},
        {0, 2, 0, 0, 0, {0, 0, 672, 464}, CPoint(288, 352), 12 * 26},
        {0, 3, 0, 0, 0, {0, 0, 672, 464}, CPoint(0, 208), 6 * 26},
        {0, 0, 2, 3, 2, {0, 0, 672, 464}, CPoint(288 + 48 * 2 - 48 * 3, 64 + 24 * 5 - 24), 5 * 26},
        // A view wider and taller than the picture centres the battlefield.
        {0, 0, 0, 0, 0, {0, 0, 800, 600}, CPoint(288 + 64, 64 + 68), 0},
        {1, 0, 0, 0, 0, {0, 0, 1248, 752}, CPoint(13 * 48 - 48, 64), 0},
        {2, 0, 24, 24, 0, {0, 0, 2400, 1328}, CPoint(25 * 48 - 48, 64 + 48 * 24), 48 * 26},
        {2, 1, 24, 0, 0, {0, 0, 800, 600}, CPoint(25 * 48 - 48, 64 + 48 * 24), 48 * 26},
    };
    for (const Case& c : cases) {
        kit::WarMapRecord record = FlatRecord(2);
        // The height goes into the record before the map is loaded from it, at the shifted
        // position that becomes cell (x, y).
        record.At(kCut[c.size] + c.x, kCut[c.size] + c.y).height = static_cast<uint8_t>(c.height);
        WarBattle battle;
        CWarMap* map = LoadWarMap(record, c.size);
        ASSERT_NE(nullptr, map);
        CAnimationList list;
        // The manager stands alone here, without a scene. It is given the address of the list,
        // which is declared before it and therefore outlives it.
        CWarMapViewManager manager(map, c.rotation, &list, nullptr);
        manager.SetVisibleRect(c.visible);
        EXPECT_EQ(c.box, manager.GetCellPixel(c.x, c.y, true)) << "size " << c.size << " rotation " << c.rotation;
        EXPECT_EQ(c.box + CPoint(48, 0), manager.GetCellTop(c.x, c.y, true));
        EXPECT_EQ(c.depth, manager.GetDepthKey(c.x, c.y)) << "a height never changes the depth";
        // Keys of neighbouring rows are 26 apart, which leaves offsets 0 to 25 for the things
        // standing on one cell. The far corner of the largest map gives 48 * 26 + 25 = 1273, still
        // below 1300.
        EXPECT_LT(manager.GetDepthKey(kSides[c.size] - 1, kSides[c.size] - 1) + 25, 1300);
    }
}

TEST(WarViewProjection, QuarterTurnsComeRoundAndLeftUndoesRight)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(FlatRecord(), 0);
    CAnimationList list;
    CWarMapViewManager manager(map, 0, &list, nullptr);
    const int rights[] = {1, 2, 3, 0};
    for (int r : rights) {
        manager.RotateRight();
        EXPECT_EQ(r, manager.GetRotation());
    }
    // The four right turns ended at rotation 0, so this left turn checks the wrap below zero to 3.
    manager.RotateLeft();
    EXPECT_EQ(3, manager.GetRotation());
    // Each turn moves a cell to where the one a quarter turn before it was.
    manager.ResetRotation();
    const CPoint first = manager.TurnCell(1, 2);
    manager.RotateRight();
    // On a side of 7, one right turn takes (x, y) to (6 - y, x), so (1, 2) becomes (4, 1).
    EXPECT_EQ(CPoint(7 - 1 - 2, 1), manager.TurnCell(1, 2));
    manager.RotateLeft();
    EXPECT_EQ(first, manager.TurnCell(1, 2));
}

// Checks that GetCellAtClient is the inverse of GetCellPixel for the whole map, at three sizes and
// four rotations.
TEST(WarViewProjection, EveryCellIsFoundUnderItsPointInEveryTurn)
{
    for (int size = 0; size < 3; ++size) {
        // The view is made exactly as large as the battlefield picture, so neither scrolling nor
        // centring takes part and each cell's point is on the surface.
        const CSize picture = size == 0 ? CSize(672, 464) : size == 1 ? CSize(1248, 752) : CSize(2400, 1328);
        ViewBattle v(FlatRecord(2), size, picture.cx, picture.cy);
        for (int turn = 0; turn < 4; ++turn) {
            int wrong = 0;
            for (int y = 0; y < kSides[size]; ++y)
                for (int x = 0; x < kSides[size]; ++x) {
                    // A cell's diamond is 96 wide and 48 high, so (48, 20) from its box corner is
                    // just above the centre and well inside this cell alone.
                    const CPoint p = v.Manager().GetCellPixel(x, y, false) + CPoint(48, 20);
                    const CPoint found = v.scene->GetCellAtClient(p);
                    // The count goes up for wrong cells only, and just the first three of a
                    // rotation are reported. One report is enough to fail the test, and a broken
                    // projection does not flood the output with up to 625 lines.
                    if (found != CPoint(x, y) && ++wrong < 4)
                        ADD_FAILURE() << "size " << size << " rotation " << turn << ": (" << x << ", " << y
                                      << ") found as (" << found.x << ", " << found.y << ")";
                }
            // Four of these quarter turns bring the view back to rotation 0, which is checked
            // after the loop.
            ASSERT_EQ(1, v.scene->Rotate(1));
        }
        EXPECT_EQ(0, v.Manager().GetRotation());
    }
}

// Checks the order twice: first by depth keys against screen height for neighbouring cells, then
// by the positions of the real objects in the surface's list, after every quarter turn.
TEST(WarViewDepth, WhatStandsNearerTheBottomOfTheScreenDrawsAbove)
{
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    TestButai* unit = v.AddUnit(CPoint(3, 3));
    for (int turn = 0; turn < 4; ++turn) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                for (int d = 1; d < 3; ++d) {
                    // d = 1 compares with the neighbour at x + 1 and d = 2 with the one at y + 1,
                    // so each adjacent pair is met once. Neighbours past the edge at 6 are
                    // skipped.
                    const int nx = x + (d == 1), ny = y + (d == 2);
                    if (nx > 6 || ny > 6)
                        continue;
                    // The land is flat, so the screen height depends on the turned row alone and
                    // can be compared directly with the depth key.
                    const int a = v.Manager().GetCellPixel(x, y, false).y, b = v.Manager().GetCellPixel(nx, ny, false).y;
                    const int da = v.Manager().GetDepthKey(x, y), db = v.Manager().GetDepthKey(nx, ny);
                    EXPECT_EQ(a < b, da < db) << "rotation " << turn;
                }
        // In the object list the unit lies above its own ground and below the ground in front of it.
        const CWarViewCell* own = v.Manager().GetCell(3, 3);
        // Finds the neighbour lowest on the screen, which changes with the rotation. Two
        // neighbours tie for it and the strict comparison keeps the first one met: at rotation 0,
        // (4, 3) and (3, 4) are both 24 pixels lower and (4, 3) is taken.
        CPoint front(3, 3);
        for (CPoint c : {CPoint(4, 3), CPoint(3, 4), CPoint(2, 3), CPoint(3, 2)})
            if (v.Manager().GetCellPixel(c.x, c.y, false).y > v.Manager().GetCellPixel(front.x, front.y, false).y)
                front = c;
        const CWarViewCell* ahead = v.Manager().GetCell(front.x, front.y);
        // Copies the list from head to tail. A later index means drawn later, and so lying above.
        std::vector<CVisualObject*> order;
        for (POSITION pos = v.surface.List().GetHeadPosition(); pos;)
            order.push_back(static_cast<CVisualObject*>(v.surface.List().GetNext(pos)));
        auto at = [&](const CVisualObject* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
        CVisualObject* sprite = v.Drawn(unit)->GetSprite();
        ASSERT_NE(nullptr, sprite);
        EXPECT_LT(at(own->ground), at(sprite)) << "rotation " << turn;
        EXPECT_LT(at(sprite), at(ahead->ground)) << "rotation " << turn;
        EXPECT_LT(at(v.Drawn(unit)->GetSprite()->GetBanner()), at(sprite)) << "the banner stands behind";
        ASSERT_EQ(1, v.scene->Rotate(1));
    }
}

// Checks how the loaded terrain and heights become picture numbers: masks of joined neighbours
// first, then the slopes around one raised cell.
TEST(WarViewLand, GroundPicturesByKindMaskAndTurn)
{
    kit::WarMapRecord record = FlatRecord(2);
    // Writes one map cell into the record. The calls must all come before LoadWarMap, because the
    // neighbour masks and slopes are checked on the map loaded from this record.
    auto set = [&](int x, int y, int kind, int height = 0) {
        record.At(kCut[0] + x, kCut[0] + y).terrain = static_cast<uint16_t>(kind);
        record.At(kCut[0] + x, kCut[0] + y).height = static_cast<uint8_t>(height);
    };
    // A field strip joined toward y - 1 at (1, 1).
    set(1, 0, 4);
    set(1, 1, 4);
    // A lone pond inside, and a river cell in the corner.
    set(4, 1, 1);
    set(0, 6, 1);
    // A river cell on the border x = 0 with one river neighbour.
    set(0, 3, 6);
    set(1, 3, 6);
    // A raised plain at (5, 5): the plains above and to the left of it slope, not those below.
    set(5, 5, 0, 1);
    set(4, 5, 0);
    set(5, 4, 0);
    set(4, 4, 0);
    set(6, 6, 0);
    WarBattle battle;
    CWarMap* map = LoadWarMap(record, 0);
    CAnimationList list;
    CWarMapViewManager manager(map, 0, &list, nullptr);
    // The expected masks add 1 for a joined neighbour at y - 1, 2 at x + 1, 4 at y + 1 and 8 at x
    // - 1, and the way off the map counts as joined. Cell (0, 6) therefore has 4 | 8 = 12 and cell
    // (0, 3) has 2 | 8 = 10. A quarter turn moves each bit on by one, so mask 1 at (1, 1) becomes
    // 2 and the picture goes from 2366 to 2367.
    struct Case {
        int x, y, rotation, picture;
        const char* what;
    } cases[] = {
        {1, 1, 0, 2366, "mask 1"},
        {1, 1, 1, 2367, "mask 1 turned once"},
        {4, 1, 0, 2321, "a lone pond's mask 0 falls below the archive and is kept inside it"},
        {0, 6, 0, 2321 + 12 - 1 - 2 - 1 - 2, "the corner's mask 12"},
        {0, 3, 0, 2394 + 10 - 1 - 1, "the border adds the way off the map: mask 2 | 8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picture, CWarViewLandMap::GetGroundPicture(manager, c.x, c.y, c.rotation)) << c.what;
    // Slopes: the raised cell's own box, the ones above and left of it; not the one below.
    EXPECT_EQ(17, map->GetLand(4, 4)->GetTerrain());
    // The height set on (5, 5) lifts the corner that cell shares with (4, 4). The same raised
    // corner reads as 0x0010 in the code of (4, 4) and as 0x1000 in the code of (5, 5).
    EXPECT_EQ(0x0010, manager.GetCell(4, 4)->code) << "only its diagonal corner is raised";
    EXPECT_EQ(17, map->GetLand(5, 5)->GetTerrain());
    EXPECT_EQ(0x1000, manager.GetCell(5, 5)->code);
    EXPECT_EQ(0, map->GetLand(6, 6)->GetTerrain()) << "a raised neighbour above or left of it changes nothing";
    // The slope starts at 3028 + 108 = 3136 in rotation 0 and takes the next number for each
    // quarter turn, up to 3139. The flat cell (2, 2) is checked beside it because its number must
    // not change.
    const int slope = CWarViewLandMap::GetGroundPicture(manager, 5, 5, 0);
    EXPECT_EQ(3028 + 4 * 27, slope);
    EXPECT_EQ(12 - 27, CWarViewLandMap::GetGroundOffset(slope, 0x1000));
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(slope + r, CWarViewLandMap::GetGroundPicture(manager, 5, 5, r));
        EXPECT_EQ(CWarViewLandMap::GetGroundPicture(manager, 2, 2, 0), CWarViewLandMap::GetGroundPicture(manager, 2, 2, r))
            << "a cell keeps its variant in every turn";
    }
}

// A wall is stored by map side and shown by screen side, which is the map side plus the rotation,
// modulo 4. The wall on map side 0 is followed through all four turns.
TEST(WarViewLand, CastleWallsTurnWithTheView)
{
    kit::WarMapRecord record = FlatRecord(2);
    kit::WarMapCell& c = record.At(kCut[0] + 3, kCut[0] + 3);
    c.terrain = 7;
    c.height = 2;
    c.edges = 1;  // a wall on map side 0
    // Walls on screen sides 1 and 2 lie 18 above the cell's own depth key, and those on sides 0
    // and 3 lie on it. As 18 is less than the 26 between rows, the ground of the next row still
    // covers them.
    struct Case {
        int rotation, screenSide, picture, depthOffset;
    } cases[] = {{0, 0, 2394, 0}, {1, 1, 2395, 18}, {2, 2, 2393, 18}, {3, 3, 2392, 0}};
    for (const Case& k : cases) {
        // Each case builds its own battle, so the turns start from rotation 0 every time.
        ViewBattle v(record, 0, 800, 600);
        for (int t = 0; t < k.rotation; ++t)
            v.scene->Rotate(1);
        const CWarViewCell* cell = v.Manager().GetCell(3, 3);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(s == k.screenSide, cell->walls[s] != nullptr) << "rotation " << k.rotation << " side " << s;
        const CVisualObject* wall = cell->walls[k.screenSide];
        ASSERT_NE(nullptr, wall);
        EXPECT_EQ(v.Manager().GetDepthKey(3, 3) + k.depthOffset, wall->GetLayer());
        // The lookup takes a pointer to a non-const object, hence the cast. It answers with the
        // map cell, whatever the rotation.
        EXPECT_EQ(CPoint(3, 3), v.Manager().FindCellOfObject(const_cast<CVisualObject*>(wall)));
        ASSERT_NE(nullptr, cell->leftFoundation);
        EXPECT_EQ(CPoint(3, 3), v.Manager().FindCellOfObject(cell->leftFoundation));
    }
}

// Follows a walk of two cells tick by tick and checks that the battle's turn flag stays 0 until
// the sprite has arrived.
TEST(WarViewWalk, ACellTakesTwoTicksAndTheTurnFlagComesBackOnArrival)
{
    // The clock is declared before the battle, so it is already the tick source while the scene is
    // built and gives the old source back only after the scene is destroyed.
    ManualClock clock;
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    TestButai* unit = v.AddUnit(CPoint(2, 2));
    CWarDrawnButai* drawn = v.Drawn(unit);
    ASSERT_NE(nullptr, drawn);
    v.surface.List().Tick();  // the clocks start
    CWarPointList path;
    path.AddTail(CPoint(3, 2));
    path.AddTail(CPoint(3, 3));
    // The path lists the cells to enter, without the one the unit stands on. The model then moves
    // to the last cell at once, while the sprite covers the way over the following ticks.
    drawn->AddToAnimation(path);
    unit->MoveCell(CPoint(3, 3));
    EXPECT_EQ(0, v.battle.manager->GetTurnFlag());
    EXPECT_TRUE(drawn->IsAnimating());
    const CPoint a = v.Manager().GetButaiAnchor(CPoint(2, 2)), b = v.Manager().GetButaiAnchor(CPoint(3, 2)),
                 c = v.Manager().GetButaiAnchor(CPoint(3, 3));
    // Two ticks per cell: halfway between two anchors, then on the next one. Two cells give four
    // positions.
    const CPoint expected[] = {CPoint((a.x + b.x) / 2, (a.y + b.y) / 2), b, CPoint((b.x + c.x) / 2, (b.y + c.y) / 2), c};
    CWarButaiAnimationVO* sprite = drawn->GetSprite();
    for (const CPoint& p : expected) {
        clock.Advance(100);
        v.surface.List().Tick();
        EXPECT_EQ(p, drawn->GetPixelPos());
        EXPECT_EQ(p + CPoint(20, 70), CPoint(sprite->GetTroopLabel()->GetX(), sprite->GetTroopLabel()->GetY()))
            << "the label follows";
        EXPECT_EQ(0, v.battle.manager->GetTurnFlag()) << "the walk is still on";
    }
    EXPECT_EQ(CWarAttackIssei::GetCellSide(CPoint(3, 2), CPoint(3, 3)), sprite->GetFacingRow())
        << "the sprite looks the way it walks";
    // The fourth tick put the sprite on its last anchor but left the flag at 0. It takes this
    // fifth tick to end the walk, restore the flag and settle the sprite on the depth of its new
    // cell.
    clock.Advance(100);
    v.surface.List().Tick();
    EXPECT_EQ(1, v.battle.manager->GetTurnFlag());
    EXPECT_FALSE(drawn->IsAnimating());
    EXPECT_EQ(v.Manager().GetUnitDepth(3, 3), sprite->GetLayer());
    EXPECT_EQ(unit->GetFacing(), sprite->GetFacingRow()) << "the unit's own facing is the model's";
}

// Covers the two ways a rebuild meets a walk: OnResize puts it off until OnIdle finds the walk
// over, while RedrawVisible goes ahead and cuts the walk short.
TEST(WarViewWalk, AResizeMidWalkWaitsForTheArrival)
{
    ManualClock clock;
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    TestButai* unit = v.AddUnit(CPoint(2, 2));
    v.surface.List().Tick();
    CWarPointList path;
    path.AddTail(CPoint(3, 2));
    v.Drawn(unit)->AddToAnimation(path);
    unit->MoveCell(CPoint(3, 2));
    clock.Advance(100);
    v.surface.List().Tick();
    CWarButaiAnimationVO* walking = v.Drawn(unit)->GetSprite();
    // The surface changes first, so GetDisplaySize already answers 700 by 500 when the scene is
    // told of the new size.
    v.surface.SetClientSize(700, 500);
    v.scene->OnResize(SIZE{700, 500});
    EXPECT_TRUE(v.scene->IsRedrawDeferred());
    EXPECT_EQ(walking, v.Drawn(unit)->GetSprite()) << "the walking sprite stays";
    // One tick of this one-cell walk has passed. The second reaches the anchor and the third ends
    // the walk, which the rebuild in OnIdle has to wait for.
    for (int i = 0; i < 2; ++i) {
        clock.Advance(100);
        v.surface.List().Tick();
    }
    EXPECT_EQ(1, v.battle.manager->GetTurnFlag());
    v.scene->OnIdle();
    EXPECT_FALSE(v.scene->IsRedrawDeferred());
    EXPECT_EQ(v.Manager().GetButaiAnchor(CPoint(3, 2)), v.Drawn(unit)->GetPixelPos());

    // A rebuild that cannot wait ends the walk where the unit stands and lets the battle go on.
    path.RemoveAll();
    path.AddTail(CPoint(4, 2));
    v.Drawn(unit)->AddToAnimation(path);
    unit->MoveCell(CPoint(4, 2));
    v.scene->RedrawVisible();
    // The clock has not moved since this walk began, so the flag can only have come back through
    // the rebuild.
    EXPECT_EQ(1, v.battle.manager->GetTurnFlag());
    EXPECT_FALSE(v.Drawn(unit)->IsAnimating());
    EXPECT_EQ(v.Manager().GetButaiAnchor(CPoint(4, 2)), v.Drawn(unit)->GetPixelPos());
}

TEST(WarViewBackground, CutFromTheFileCentreAndClippedToIt)
{
    // In each direction the smaller size wins. A larger file is cut around its centre: (2400 -
    // 800) / 2 = 800 and (1328 - 600) / 2 = 364. A larger background takes the whole file and
    // shifts it: (2600 - 2400) / 2 = 100 and (1400 - 1328) / 2 = 36.
    struct Case {
        SIZE file, background;
        RECT source;
        POINT destination;
    } cases[] = {
        {{2400, 1328}, {800, 600}, {800, 364, 1600, 964}, {0, 0}},
        {{2400, 1328}, {2400, 1328}, {0, 0, 2400, 1328}, {0, 0}},
        {{2400, 1328}, {2600, 1400}, {0, 0, 2400, 1328}, {100, 36}},
        {{672, 464}, {800, 600}, {0, 0, 672, 464}, {64, 68}},
        {{672, 464}, {672, 464}, {0, 0, 672, 464}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Filled by the call with the place in the background where the cut begins.
        POINT at;
        const RECT r = CWarViewScene::GetBackgroundSource(c.file, c.background, &at);
        EXPECT_EQ(c.source.left, r.left);
        EXPECT_EQ(c.source.top, r.top);
        EXPECT_EQ(c.source.right, r.right);
        EXPECT_EQ(c.source.bottom, r.bottom);
        EXPECT_EQ(c.destination.x, at.x);
        EXPECT_EQ(c.destination.y, at.y);
    }
}

// Ties the drawn background to the projection: the pixel under the middle cell must be the one the
// sample file holds at the matching place.
TEST(WarViewBackground, TheBattlefieldIsDrawnCentredAtEverySize)
{
    struct Case {
        int size, width, height;
    } cases[] = {{0, 800, 600}, {0, 2600, 1500}, {1, 800, 600}, {2, 1024, 768}};
    for (const Case& c : cases) {
        ViewBattle v(FlatRecord(2), c.size, c.width, c.height, true);
        ASSERT_NE(nullptr, v.scene->GetMapPicture());
        CDIB* background = v.surface.GetBackground();
        ASSERT_NE(nullptr, background);
        const CSize picture = v.map->GetPictureSize();
        // The background is as large as the picture or the view, whichever is greater in that
        // direction, so it covers the window and still holds the whole battlefield.
        EXPECT_EQ(std::max<int>(picture.cx, c.width), background->GetWidth());
        EXPECT_EQ(std::max<int>(picture.cy, c.height), background->GetHeight());
        // The battlefield picture's middle cell lies under the middle cell of the projection.
        const int mid = kSides[c.size] / 2;
        RECT all = {0, 0, background->GetWidth(), background->GetHeight()};
        // Taking the whole background as the visible part removes the scroll offset, so the cell
        // position below is a point of the background.
        v.Manager().SetVisibleRect(all);
        // The centre of the middle cell's diamond. For the small map in 800 by 600 this is (288 +
        // 64 + 48, 64 + 144 + 68 + 24) = (400, 300), the exact middle of the background.
        const CPoint p = v.Manager().GetCellPixel(mid, mid, false) + CPoint(48, 24);
        const vkkit::Image file = vkkit::SampleWarMapPicture(c.size);
        POINT at;
        const RECT source = CWarViewScene::GetBackgroundSource(SIZE{file.width, file.height},
                                                               SIZE{background->GetWidth(), background->GetHeight()}, &at);
        // Goes back from the background to the file: take off the place where the cut was put
        // down, then add the corner where it was taken from.
        const int fx = p.x - at.x + source.left, fy = p.y - at.y + source.top;
        EXPECT_EQ(file.pixels[size_t(fy) * size_t(file.width) + size_t(fx)], v.surface.BackgroundIndex(p.x, p.y))
            << "size " << c.size << " in " << c.width << " x " << c.height;
    }
}

TEST(WarViewBackground, AMissingPictureLeavesABlackFieldWithTheGround)
{
    // An empty folder becomes the current directory, so the picture is not found. The directory is
    // changed back before the folder is destroyed, since the two objects go in reverse order.
    TempDir empty;
    ScopedCurrentDir cwd(empty.Root());
    EXPECT_EQ(nullptr, CWarViewScene::ReadMapPicture(0));
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    EXPECT_EQ(nullptr, v.scene->GetMapPicture());
    // The small battlefield leaves margins of 64 and 68 pixels in this view, so (5, 5) lies
    // outside it and shows plain background.
    const long black = v.surface.BackgroundIndex(5, 5);
    EXPECT_EQ(black, v.surface.ClientIndex(5, 5)) << "outside the battlefield";
    const CPoint p = v.Manager().GetCellPixel(3, 3, false) + CPoint(48, 20);
    EXPECT_NE(black, v.surface.ClientIndex(p.x, p.y)) << "the ground is drawn";
}

TEST(WarViewPixels, AUnitShowsOnItsCellAndLeavesIt)
{
    ViewBattle v(FlatRecord(2), 0, 800, 600, true);
    const CPoint anchor = v.Manager().GetButaiAnchor(CPoint(3, 3));
    const CPoint inside = anchor + CPoint(32, 40);
    // Taken before the unit exists, as the value to compare with both when the unit stands there
    // and after it has gone.
    const long ground = v.surface.ClientIndex(inside.x, inside.y);
    TestButai* unit = v.AddUnit(CPoint(3, 3));
    const long drawn = v.surface.ClientIndex(inside.x, inside.y);
    EXPECT_NE(ground, drawn) << "the unit stands on its cell";
    EXPECT_EQ(CPoint(3, 3), v.scene->GetCellAtClient(inside));
    // Despite its name, this call takes the unit's drawn counterpart away, as the next two checks
    // show.
    v.scene->SetButaiMapValue(unit);
    EXPECT_EQ(nullptr, unit->GetViewButai());
    EXPECT_EQ(ground, v.surface.ClientIndex(inside.x, inside.y)) << "the ground shows again";
}

// The large picture in an 800 by 600 view can scroll 1600 pixels across and 728 down. The scroll
// services return 1 when they act and 0 when there is nothing to do or they refuse.
TEST(WarViewScroll, IntoViewCentringClampsAndRefusals)
{
    ViewBattle v(FlatRecord(2), 2, 800, 600);
    // Centred on the middle first.
    ASSERT_EQ(1, v.scene->CenterOnCell(CPoint(12, 12)));
    const POINT middle = v.scene->GetScrollPosition();
    const CPoint top = v.Manager().GetCellTop(12, 12, true);
    // Centring puts the cell's top corner in the middle of the view. For (12, 12) that corner is
    // at (1200, 640), so the origin becomes (800, 340).
    EXPECT_EQ(top.x - 400, middle.x);
    EXPECT_EQ(top.y - 300, middle.y);
    EXPECT_EQ(0, v.scene->ScrollCellIntoView(CPoint(12, 12))) << "well inside: no scroll";
    EXPECT_EQ(0, v.scene->ScrollCellIntoView(CPoint(13, 12)));
    EXPECT_EQ(0, v.scene->ScrollCellIntoView(CPoint(18, 12))) << "its box still meets the inner part";
    // The box of (24, 12) begins at 1728 across, which is 928 in the view and past its right edge
    // at 800. The scroll then centres the cell: 1776 - 400 = 1376.
    EXPECT_EQ(1, v.scene->ScrollCellIntoView(CPoint(24, 12)));
    const CPoint edge = v.Manager().GetCellTop(24, 12, true);
    EXPECT_EQ(edge.x - 400, v.scene->GetScrollPosition().x);
    // The corner cannot be centred: the origin stops at 0.
    EXPECT_EQ(1, v.scene->CenterOnCell(CPoint(0, 0)));
    // The top corner of (0, 0) is at 64 down, so centring would ask for 64 - 300, which is
    // negative and is held at 0.
    EXPECT_EQ(0, v.scene->GetScrollPosition().y);
    EXPECT_EQ(0, v.scene->CenterOnCell(CPoint(25, 0))) << "off the map";
    // While a unit walks nothing scrolls or turns.
    v.battle.manager->SetTurnFlag(0);
    const POINT before = v.scene->GetScrollPosition();
    EXPECT_EQ(0, v.scene->CenterOnCell(CPoint(12, 12)));
    EXPECT_EQ(0, v.scene->Rotate(1));
    EXPECT_EQ(0, v.Manager().GetRotation());
    EXPECT_EQ(before.x, v.scene->GetScrollPosition().x);
    v.battle.manager->SetTurnFlag(1);
}

// A right turn takes the new x from the reversed old y and the new y from the old x; a left turn,
// q = 3, does the opposite. Each value is rescaled from one limit to the other.
TEST(WarViewScroll, TheScrollPositionTurnsWithTheMap)
{
    // The limits are the counts of positions, 2400 - 800 + 1 = 1601 and 1328 - 600 + 1 = 729, so
    // the last position is one less. From (0, 0) a right turn gives 728 * 1601 / 729 = 1598 rather
    // than 1600, because the division truncates.
    struct Case {
        POINT position, limits;
        int q;
        POINT turned;
    } cases[] = {
        {{0, 0}, {1601, 729}, 1, {(729 - 1) * 1601 / 729, 0}},
        {{1600, 0}, {1601, 729}, 1, {(729 - 1) * 1601 / 729, 1600 * 729 / 1601}},
        {{0, 0}, {1601, 729}, 3, {0, (1601 - 1) * 729 / 1601}},
        {{800, 364}, {1601, 729}, 3, {364 * 1601 / 729, (1601 - 1 - 800) * 729 / 1601}},
    };
    for (const Case& c : cases) {
        const POINT t = CWarViewScene::TurnScrollPosition(c.position, c.limits, c.q);
        EXPECT_EQ(c.turned.x, t.x);
        EXPECT_EQ(c.turned.y, t.y);
    }
    // Two right turns and two left ones come back within the truncation.
    ViewBattle v(FlatRecord(2), 2, 800, 600);
    // This puts the origin at (512, 292), away from every limit and off the centre, so clamping
    // plays no part and a wrong turn would show.
    v.scene->CenterOnCell(CPoint(8, 14));
    const POINT start = v.scene->GetScrollPosition();
    for (int q : {1, 1, 3, 3})
        ASSERT_EQ(1, v.scene->Rotate(q));
    EXPECT_EQ(0, v.Manager().GetRotation());
    // Four truncated rescalings lose a little each, so the position is compared within 4 pixels
    // instead of exactly.
    EXPECT_NEAR(start.x, v.scene->GetScrollPosition().x, 4);
    EXPECT_NEAR(start.y, v.scene->GetScrollPosition().y, 4);
}

// The answer is the quarter of the screen in which the pointer lies as seen from the point: 0
// upper right, 1 lower right, 2 lower left, 3 upper left. A pointer exactly on the point counts as
// right and below, giving 1.
TEST(WarViewScroll, CursorDirectionAroundAPoint)
{
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    EXPECT_EQ(0x7FFFFFFF, v.scene->GetCursorDirection(POINT{100, 100})) << "no pointer yet";
    struct Case {
        CPoint pointer;
        int direction;
    } cases[] = {{CPoint(150, 50), 0}, {CPoint(150, 150), 1}, {CPoint(50, 150), 2}, {CPoint(50, 50), 3},
                 {CPoint(100, 100), 1}};
    for (const Case& c : cases) {
        // The pointer reaches the layers as an argument of the full redraw, so each case needs one
        // before it can ask for the direction.
        v.Manager().RedrawAll(v.surface.List(), v.scene->GetMapRect(), c.pointer);
        EXPECT_EQ(c.direction, v.scene->GetCursorDirection(POINT{100, 100}));
    }
}

// Hides the scene while one of five units is walking, then keeps using the list and the scene to
// show that nothing still reaches for the layers.
TEST(WarViewTeardown, NothingPointsAtTheLayersOnceTheyAreGone)
{
    ManualClock clock;
    ViewBattle v(FlatRecord(2), 1, 800, 600);
    std::vector<TestButai*> units;
    for (int i = 0; i < 5; ++i)
        units.push_back(v.AddUnit(CPoint(2 + i, 3)));
    CWarPointList path;
    path.AddTail(CPoint(2, 4));
    v.Drawn(units[0])->AddToAnimation(path);
    EXPECT_EQ(v.scene->GetLayerManager(), v.map->GetViewManager());
    v.scene->Hide();
    EXPECT_EQ(nullptr, v.map->GetViewManager());
    for (TestButai* unit : units)
        EXPECT_EQ(nullptr, unit->GetViewButai());
    CObList sprites;
    v.surface.List().CollectByFlags(&sprites, kWarVoButai, 1);
    EXPECT_TRUE(sprites.IsEmpty()) << "no unit picture is left with a manager that is gone";
    EXPECT_EQ(1, v.battle.manager->GetTurnFlag()) << "the walk that was cut off lets the battle go on";
    // Time passes and the list ticks with the layers gone. An object or timer that still referred
    // to them would be used here.
    clock.Advance(1000);
    v.surface.List().Tick();
    v.scene->OnIdle();
    // The next battle's attach starts over on the same scene.
    v.scene->Attach(v.map, nullptr);
    EXPECT_EQ(v.scene->GetLayerManager(), v.map->GetViewManager());
}

namespace {
// Turns the unit toward every press.
class TurningHandler : public CWarMouseHandler {
public:
    explicit TurningHandler(CWarButai* unit) : m_unit(unit) {}
    void OnLButtonDown(CWarMouseHandlerStack& stack) override { TurnToPointer(stack, m_unit); }

private:
    // Not owned; the handler only points at a unit that stands in the army's field list.
    CWarButai* m_unit;
};

// A unit that accepts turns and counts them, so a test can tell a press that was ignored from one
// that set the same facing again.
class FacingTestButai : public DrawnTestButai {
public:
    FacingTestButai(CWarGundan* army, CPoint cell) : DrawnTestButai(army, cell) {}
    void TurnTo(int facing, CWarViewManager* view) override
    {
        // The facing is stored first, since SetHold is given just the view's rotation and has to
        // combine it with the unit's facing. Without a view or a drawn unit the facing is still
        // kept.
        SetFacing(facing);
        ++turns;
        if (view && GetViewButai())
            GetViewButai()->SetHold(view->GetRotation());
    }
    int turns = 0;
};
}  // namespace

// Presses around a unit in all four rotations. The screen direction must stay the same for the
// picture, while the facing kept by the unit is the map direction.
TEST(WarMouseHandlerStack, APressTurnsTheUnitTowardThePointerInEveryTurnOfTheView)
{
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    CWarGundan* army = v.battle.manager->GetGundan(0);
    // Repeats the steps of AddUnit, which creates another unit class than the one needed here.
    auto* unit = new FacingTestButai(army, CPoint(3, 3));
    army->GetFieldList().AddTail(unit);
    v.scene->SetButaiMapObject(unit);
    v.scene->GetHandlerStack().Push(new TurningHandler(unit));
    struct Case {
        CPoint offset;  // from the top corner of the unit's cell, on the screen
        int screenFacing;
    } cases[] = {{CPoint(30, -20), 0}, {CPoint(30, 20), 1}, {CPoint(-30, 20), 2}, {CPoint(-30, -20), 3},
                 {CPoint(0, 0), 2}};
    for (int turn = 0; turn < 4; ++turn) {
        for (const Case& c : cases) {
            const POINT scroll = v.scene->GetScrollPosition();
            const CPoint top = v.Manager().GetCellTop(3, 3, true);
            // The cell's corner is in picture coordinates, so the scroll position is taken off to
            // get the client point a mouse press would carry.
            v.scene->GetHandlerStack().OnLButtonDown(1, top + c.offset - CPoint(scroll.x, scroll.y));
            // The view's turns are taken off the screen direction, and the mask wraps negative
            // results: direction 0 at rotation 1 gives -1 & 3 = 3.
            EXPECT_EQ((c.screenFacing - turn) & 3, unit->GetFacing()) << "rotation " << turn;
            EXPECT_EQ(c.screenFacing, v.Drawn(unit)->GetSprite()->GetFacingRow()) << "the picture looks that way";
        }
        ASSERT_EQ(1, v.scene->Rotate(1));
    }
    const POINT scroll = v.scene->GetScrollPosition();
    const CPoint press = v.Manager().GetCellTop(3, 3, true) + CPoint(-30, 20) - CPoint(scroll.x, scroll.y);
    // The loop left the unit with another facing, so this press turns it to 2. The same press
    // afterwards must not reach TurnTo again.
    v.scene->GetHandlerStack().OnLButtonDown(1, press);
    const int before = unit->turns;
    v.scene->GetHandlerStack().OnLButtonDown(1, press);
    EXPECT_EQ(before, unit->turns) << "a unit already facing that way is not turned again";
}

namespace {
// Only the general matters for choosing a banner, so this unit has no army and is never drawn.
class BannerTestButai : public TestButai {
public:
    BannerTestButai(CBushouHandle general) : TestButai(nullptr, CPoint(0, 0)), m_general(general) {}
    CBushouHandle GetBushou() const override { return m_general; }

private:
    CBushouHandle m_general;
};
}  // namespace

TEST(WarViewBanner, TheClanColourPicksTheBannerWithinItsBlock)
{
    WorldBuilder world;
    CBushouHandle head = world.AddGeneral(100, "將", "甲", 0);
    CDaimyouHandle clan = world.AddClan(1, head);
    world.AddProvince(0, "甲");
    CShiroHandle castle = world.AddCastle(0, "城", 20, 20, clan);
    castle->AddGeneral(head);
    head->SetCastle(castle);
    // The banner cases below depend on the general belonging to this clan, so the test stops here
    // if the setup did not achieve it.
    ASSERT_EQ(clan, head->GetDaimyou());
    // These two get different kinds, 11 and 6, and are put in no castle. Their banners must ignore
    // the clan's colour.
    CBushouHandle rising = world.AddGeneral(101, "將", "乙", 11);
    CBushouHandle alone = world.AddGeneral(102, "將", "丙", 6);
    // Clan colours fill 64 banners from 2767 to 2830, and 2831 is the banner of an uprising.
    // Colour 64 must therefore be held at 63, or a plain clan would show as an uprising. The
    // special banners of the other states lie just before the block.
    struct Case {
        CBushouHandle general;
        int colour;
        int flag;  // 1 rebel, 2 subjugation target
        int banner;
        const char* what;
    } cases[] = {
        {head, 5, 0, 2767 + 5, "the clan's colour"},
        {head, 63, 0, 2767 + 63, "the last colour of the block"},
        {head, 64, 0, 2767 + 63, "a colour past the block stays in it"},
        {head, 200, 0, 2767 + 63, "so does any larger byte"},
        {head, 5, 1, 2767 - 3, "a rebel clan"},
        {head, 5, 2, 2767 - 1, "a subjugation target"},
        {rising, 5, 0, 2767 + 64, "an uprising"},
        {alone, 5, 0, 2767 - 2, "an independent general"},
    };
    for (const Case& c : cases) {
        clan->SetColour(c.colour);
        // The clan is shared by all cases, so both states are cleared first; otherwise the rebel
        // case would carry over into the next one.
        clan->ClearRebel();
        clan->ClearSubjugationTarget();
        if (c.flag == 1)
            clan->SetRebel();
        if (c.flag == 2)
            clan->SetSubjugationTarget();
        BannerTestButai unit(c.general);
        EXPECT_EQ(c.banner, CWarButaiAnimationVO::GetBannerPicture(unit)) << c.what;
    }
}

// Follows the sprite through its actions: the standing picture must be remembered once and come
// back, even when one action replaces another or has no picture.
TEST(WarViewActions, AnActionKeepsTheStandingPictureToComeBackTo)
{
    ManualClock clock;
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    TestButai* unit = v.AddUnit(CPoint(3, 3));
    CWarDrawnButai* drawn = v.Drawn(unit);
    CWarButaiAnimationVO* sprite = drawn->GetSprite();
    ASSERT_EQ(2524, sprite->GetPictureId());
    EXPECT_EQ(0, drawn->EndAction()) << "nothing to end";
    EXPECT_EQ(2524, sprite->GetPictureId());
    v.surface.List().Tick();

    ASSERT_EQ(1, drawn->PlayAction0(1));
    EXPECT_EQ(2525, sprite->GetPictureId());
    EXPECT_EQ(15, sprite->GetColumns());
    // The phase counts columns through all rows, so direction 1 in a picture of 15 columns begins
    // at 15.
    EXPECT_EQ(1 * 15, sprite->GetPhase()) << "the row of the given direction";
    // The action starts on column 0 and moves on one column per 100 ms, so 14 ticks bring it to
    // the last one.
    for (int tick = 1; tick < 15; ++tick) {
        EXPECT_FALSE(drawn->IsActionDone()) << tick;
        clock.Advance(100);
        v.surface.List().Tick();
        EXPECT_EQ(tick, sprite->GetActionTicks());
    }
    EXPECT_TRUE(drawn->IsActionDone()) << "on the last column";
    clock.Advance(100);
    v.surface.List().Tick();
    EXPECT_EQ(14, sprite->GetCurrentColumn()) << "it stays there";

    // A second action over the first still returns to the standing picture.
    ASSERT_EQ(1, drawn->PlayActionFacing(4));
    EXPECT_EQ(2526, sprite->GetPictureId());
    EXPECT_EQ(5, sprite->GetColumns());
    ASSERT_EQ(1, drawn->EndAction());
    EXPECT_EQ(2524, sprite->GetPictureId());
    EXPECT_EQ(10, sprite->GetColumns());
    EXPECT_EQ(sprite->GetFacingRow() * 10, sprite->GetPhase());

    // A troop kind without that action shows nothing until the action ends.
    EXPECT_EQ(0, drawn->PlayAction1());
    EXPECT_EQ(nullptr, sprite->GetPicture());
    EXPECT_EQ(1, drawn->EndAction());
    EXPECT_EQ(2524, sprite->GetPictureId());
}

// Both slides move the sprite alone; the unit keeps its cell, and the drawn unit can be put back
// on it afterwards.
TEST(WarViewActions, SlidesCloseInAndComeBack)
{
    ManualClock clock;
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    CWarDrawnButai* a = v.Drawn(v.AddUnit(CPoint(3, 3)));
    CWarDrawnButai* b = v.Drawn(v.AddUnit(CPoint(4, 2)));  // one cell box to the right on the screen
    v.surface.List().Tick();
    const CPoint start = a->GetPixelPos();
    ASSERT_EQ(CPoint(start.x + 96, start.y), b->GetPixelPos());
    // 96 pixels apart: 66 to go to stop 30 short, in 6 ticks of 11; the last tick only ends it.
    ASSERT_EQ(1, a->WalkTo(*b));
    for (int tick = 1; tick <= 6; ++tick) {
        EXPECT_FALSE(a->IsWalkDone()) << tick;
        clock.Advance(100);
        v.surface.List().Tick();
        // The steps stop counting at 5, so the sprite rests at 55 pixels although 66 were planned.
        EXPECT_EQ(start + CPoint(11 * std::min(tick, 5), 0), a->GetPixelPos()) << tick;
    }
    EXPECT_TRUE(a->IsWalkDone());
    // The expected value is the larger of the other sprite's layer less one and its own layer, so
    // this holds when the walker lies no more than one layer below the unit it went to.
    EXPECT_EQ(b->GetSpriteLayer() - 1 > a->GetSpriteLayer() ? b->GetSpriteLayer() - 1 : a->GetSpriteLayer(),
              a->GetSpriteLayer());
    ASSERT_EQ(1, a->ResetPosition());
    EXPECT_EQ(start, a->GetPixelPos());
    a->StopWalk();

    // Half the way to a cell, 8 pixels a tick; no denominator, no slide.
    EXPECT_EQ(0, a->SlideToward(CPoint(4, 2), 8, 0, 1));
    ASSERT_EQ(1, a->SlideToward(CPoint(4, 2), 8, 2, 1));
    for (int tick = 0; tick < 6; ++tick) {
        clock.Advance(100);
        v.surface.List().Tick();
    }
    EXPECT_TRUE(a->IsWalkDone());
    EXPECT_EQ(start + CPoint(8 * 5, 0), a->GetPixelPos()) << "48 pixels in 6 ticks of 8, the last one only ends it";
    ASSERT_EQ(1, a->Place());
    EXPECT_EQ(start, a->GetPixelPos());
}

namespace {
// Lets a test set the three answers on which the label colour and the order mark depend.
class LabelTestButai : public DrawnTestButai {
public:
    LabelTestButai(CWarGundan* army, CPoint cell) : DrawnTestButai(army, cell) {}
    bool HasActed() const override { return acted; }
    bool CanAct() const override { return canAct; }
    int GetOrderType() const override { return order; }
    bool acted = false;
    bool canAct = true;
    int order = 0;
};
}  // namespace

// The colour is settled in order: having acted gives grey even when the unit also cannot act, and
// on the large map being unable to act gives cyan. Otherwise up to 100 troops are red and more are
// white.
TEST(WarViewActions, TroopLabelColourAndOrderMarkByMapAndState)
{
    struct Case {
        int size, troops;
        bool acted, canAct;
        int order;
        COLORREF colour;
        int mark;
        const char* what;
    } cases[] = {
        {0, 100, false, true, 9, RGB(255, 0, 0), -1, "100 troops are red; no mark on a small map"},
        {0, 101, false, true, 9, RGB(255, 255, 255), -1, "101 are white"},
        {2, 500, true, false, 9, RGB(166, 166, 166), 2900, "a unit that acted is grey"},
        {2, 500, false, false, 10, RGB(0, 255, 255), 2909, "outside its commander's area on the large field"},
        {1, 500, false, false, 11, RGB(255, 255, 255), -1, "that holds only on the large map; no mark on a medium field"},
        {2, 500, false, true, 11, RGB(255, 255, 255), 2910, "retreat"},
        {2, 500, false, true, 3, RGB(255, 255, 255), -1, "a policy without a mark"},
    };
    for (const Case& c : cases) {
        WarBattle battle;
        // The two functions are passed nothing but the unit, so the size of the field reaches them
        // through the battle loaded here.
        LoadWarMap(FlatRecord(2), c.size);
        // The unit lives on the stack and is not put in the army's list. It is declared after the
        // battle, so it is destroyed first.
        LabelTestButai unit(battle.manager->GetGundan(0), CPoint(1, 1));
        unit.troops = c.troops;
        unit.acted = c.acted;
        unit.canAct = c.canAct;
        unit.order = c.order;
        EXPECT_EQ(c.colour, CWarButaiAnimationVO::GetTroopLabelColor(unit)) << c.what;
        EXPECT_EQ(c.mark, CWarButaiAnimationVO::GetOrderMarkPicture(unit)) << c.what;
    }
}

TEST(WarViewLayers, TheRegistryFindsRemovesAndNamesCells)
{
    ViewBattle v(FlatRecord(2), 0, 800, 600);
    TestButai* unit = v.AddUnit(CPoint(2, 5));
    CWarMapViewManager& m = v.Manager();
    EXPECT_NE(nullptr, m.FindLayer(RUNTIME_CLASS(CWarViewLandMap)));
    EXPECT_EQ(m.GetButaiLayer(), m.FindLayer(RUNTIME_CLASS(CWarViewButaiMap)));
    EXPECT_EQ(m.FindLayer(RUNTIME_CLASS(CWarViewCursor)), m.FindLayer(RUNTIME_CLASS(CWarViewCompositionMap)))
        << "the first layer of the class or derived from it";
    EXPECT_EQ(0, m.RemoveLayer(RUNTIME_CLASS(CObject))) << "not a layer class";
    EXPECT_EQ(0, m.RemoveLayer(nullptr));
    EXPECT_EQ(7, m.GetLayerCount()) << "cursor, land, units, tiles, gates, fire, works";

    // Every part of the unit names its cell; nothing, or an object no layer knows, names none.
    CWarButaiAnimationVO* sprite = v.Drawn(unit)->GetSprite();
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (CVisualObject* part : {static_cast<CVisualObject*>(sprite), sprite->GetTroopLabel(),
                                static_cast<CVisualObject*>(sprite->GetBanner())})
        EXPECT_EQ(CPoint(2, 5), m.FindCellOfObject(part));
    EXPECT_EQ(CPoint(-1, -1), m.FindCellOfObject(nullptr));
    CVisualObject stranger;
    EXPECT_EQ(CPoint(-1, -1), m.FindCellOfObject(&stranger));

    // The unit's objects go in one pass by their flag; the ground stays.
    const INT_PTR before = v.surface.List().GetCount();
    m.RemoveObjectsByFlag(kWarVoButai);
    CObList left;
    v.surface.List().CollectByFlags(&left, kWarVoButai, 1);
    EXPECT_TRUE(left.IsEmpty());
    EXPECT_EQ(before - 3, v.surface.List().GetCount()) << "sprite, label and banner";
    // The drawn unit itself is still there after this removal; it goes with its layer in the next
    // step.
    EXPECT_EQ(nullptr, v.Drawn(unit)->GetSprite()) << "the drawn unit let go of its sprite";

    // Once the unit layer is gone the unit has no drawn unit and nothing draws it again.
    EXPECT_EQ(1, m.RemoveLayer(RUNTIME_CLASS(CWarViewButaiMap)));
    EXPECT_EQ(nullptr, unit->GetViewButai());
    EXPECT_EQ(nullptr, m.GetButaiLayer());
    // A full redraw would be the moment for the unit to come back. The cell can still be found
    // afterwards, because the lookup does not need the unit layer.
    v.scene->RedrawVisible();
    EXPECT_EQ(CPoint(2, 5), v.scene->GetCellAtClient(m.GetCellPixel(2, 5, false) + CPoint(48, 20)))
        << "the ground answers";
}
