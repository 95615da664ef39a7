// Units, paddy fields and typhoons on the strategic map, stepped by hand with
// a fake clock over pictures written by the data kit.
#include "map/UnitAnimations.h"

#include "framework/DIB.h"
#include "map/MapLayer.h"
#include "records/Unit.h"
#include "tests/runtime/AnimationTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Refers to the clock's own time, so adding to it is all a test does to let time pass.
uint32_t& g_now = ManualClock::Now();
using Event = AnimationEvent;

// As text, one EXPECT_EQ compares both coordinates and a failure prints them readably.
std::string Pt(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
std::string Pt(const POINT& p) { return Pt(p.x, p.y); }


// Frames of 64 x 48: 600 one row of four, 805 four rows, 806 eight rows; the
// paddy field 700 four rows of three; typhoons 96 x 64 (kind 1: 128 x 80).
class UnitAnimationsTest : public ::testing::Test {
protected:
    TestPictures pictures;
    ManualClock clock{80000};
    WorldBuilder world;
    AnimationEventLog log;

    void SetUp() override
    {
        using vkkit::SamplePicture;
        std::vector<vkkit::PictureEntry> storms;
        // Four pictures in a row for each of the kinds 0 to 3. Kind 1 owns 931 to 934, the only
        // ones of 128 x 80, so a mix-up of kinds shows in the size.
        for (int id = 927; id <= 942; ++id)
            storms.push_back(id >= 931 && id <= 934 ? SamplePicture(id, 128, 80) : SamplePicture(id, 96, 64));
        ASSERT_TRUE(pictures.Open({{"Unit1.vrd", 600, {SamplePicture(600, 256, 48)}},
                                   {"Paddy.vrd", 700, {SamplePicture(700, 192, 128)}},
                                   {"Unit2.vrd",
                                    805,
                                    {SamplePicture(805, 256, 192), SamplePicture(806, 256, 384),
                                     SamplePicture(807, 256, 48), SamplePicture(808, 256, 48),
                                     SamplePicture(809, 256, 48), SamplePicture(810, 256, 48)}},
                                   {"Storm.vrd", 927, storms}}));
        world.BuildStandard();
    }
    // Terrain feature 0 makes a cell count as water for the animations; 139 serves as land.
    static void SetWater(const CMapPoint& p, bool water)
    {
        CMapCellHandle cell(p);
        cell->SetTerrainFeature(water ? 0 : 139);
    }
    // Top left corner of a frame that stands on a cell: flush with its left edge, bottom on
    // bottom. The width is not used because these frames are as wide as a cell. A frame 48 high on
    // a cell 32 high begins 16 above it.
    static POINT Stand(const CMapPoint& cell, int, int h)
    {
        RECT r;
        cell.GetPixelRect(r);
        return POINT{r.left, r.bottom - h};
    }
    // A picture larger than the 64 x 32 cell hangs over evenly on both sides: 96 x 64 begins 16 to
    // the left of the cell and 16 above it.
    static POINT Centre(const CMapPoint& cell, int w, int h)
    {
        RECT r;
        cell.GetPixelRect(r);
        return POINT{r.left + (64 - w) / 2, r.top + (32 - h) / 2};
    }
    // Takes the point by value, so the caller's cell stays where it is.
    static CMapPoint Stepped(CMapPoint p, int direction)
    {
        p.StepInDirection(direction);
        return p;
    }
};

TEST_F(UnitAnimationsTest, StandingUnitsCycleTheRowOfTheirFacing)
{
    // first is the frame the cycle begins with. A picture of one row ignores the facing; 805
    // begins at facing * 4, so facing 2 gives 8. 806 has four more rows for water, and facing 1
    // there gives 16 + 4 = 20. 805 lacks those rows and keeps its land frame on water.
    struct Row {
        int graphic, facing;
        bool water;
        bool made;
        int first;
        int rows;
    } const rows[] = {
        {600, 2, false, true, 0, 1}, {809, 1, false, true, 0, 1}, {810, 3, true, true, 0, 1},
        {805, 2, false, true, 8, 4}, {805, 3, true, true, 12, 4}, {806, 1, false, true, 4, 8},
        {806, 1, true, true, 20, 8}, {807, 0, false, false, 0, 0}, {-1, 0, false, false, 0, 0},
    };
    CUnitHandle unit = ToUnitHandle(world.odaCorps);
    const CMapPoint cell = unit->GetPosition();
    for (const Row& row : rows) {
        unit->SetPictureId(row.graphic);
        unit->SetDirection(row.facing);
        SetWater(cell, row.water);
        CKensetsuUnitVO a;
        ASSERT_EQ(row.made, a.SetUnit(unit)) << "graphic " << row.graphic;
        // 807 has a picture in the opened data, so its refusal is not for want of one. A refused
        // unit must end up without a picture.
        if (!row.made) {
            EXPECT_EQ(nullptr, a.GetPicture());
            continue;
        }
        EXPECT_EQ(Pt(Stand(cell, 64, 48)), Pt(a.GetX(), a.GetY())) << "graphic " << row.graphic;
        EXPECT_EQ(CMapLayerKey(cell, 3, 1), a.GetLayer());
        EXPECT_EQ(row.rows * 4, a.GetFrameCount());
        // The first Tick shows the starting frame. Each second after that moves one frame on, and
        // the fifth reading is back at the start of the same row, never in the next one.
        a.Tick();
        std::vector<int> phases = {a.GetPhase()};
        for (int i = 0; i < 5; ++i) {
            g_now += 1000;
            ASSERT_TRUE(a.Tick());
            phases.push_back(a.GetPhase());
        }
        const int f = row.first;
        EXPECT_EQ((std::vector<int>{f, f + 1, f + 2, f + 3, f, f + 1}), phases) << "graphic " << row.graphic;
    }
    SetWater(cell, false);

    CKensetsuUnitVO none;
    EXPECT_FALSE(none.SetUnit(CUnitHandle())) << "the null unit";
    // Picture 600 was accepted in the first row of the table, so the refusal below comes from the
    // position.
    unit->SetPictureId(600);
    unit->SetMapPosition(-1, -1);
    EXPECT_FALSE(none.SetUnit(unit)) << "a unit off the map";
}

TEST_F(UnitAnimationsTest, PaddyFieldsShowTheRowOfTheSeason)
{
    // first is the row times three frames. April and May use row 0, June and July row 1, August
    // and September row 2, and the other months tested row 3. The months sit on both sides of each
    // change, and December to January stays on row 3.
    struct Row {
        int month, first;
    } const rows[] = {{3, 9}, {4, 0}, {5, 0}, {6, 3}, {7, 3}, {8, 6}, {9, 6}, {10, 9}, {12, 9}, {1, 9}};
    const CMapPoint cell(40, 41);
    for (const Row& row : rows) {
        CGameStateHandle(0)->SetDate(1560, row.month);
        CLandSuidenVO field;
        ASSERT_TRUE(field.Setup(700, cell)) << "month " << row.month;
        EXPECT_EQ(Pt(Stand(cell, 64, 32)), Pt(field.GetX(), field.GetY()));
        field.Tick();
        std::vector<int> phases = {field.GetPhase()};
        for (int i = 0; i < 4; ++i) {
            g_now += 1000;
            field.Tick();
            phases.push_back(field.GetPhase());
        }
        const int f = row.first;
        EXPECT_EQ((std::vector<int>{f, f + 1, f + 2, f, f + 1}), phases) << "month " << row.month;
    }
    CLandSuidenVO offMap;
    // Unlike a unit, a field off the map is accepted and sits at the origin.
    ASSERT_TRUE(offMap.Setup(700, CMapPoint(-1, -1)));
    EXPECT_EQ(Pt(0, 0), Pt(offMap.GetX(), offMap.GetY()));
    CLandSuidenVO bad;
    EXPECT_FALSE(bad.Setup(3334, cell));
    EXPECT_FALSE(bad.Setup(-1, cell));
    EXPECT_FALSE(bad.Setup(701, cell)) << "a graphic with no picture";
}

TEST_F(UnitAnimationsTest, MovingUnitWalksCellByCellAndChangesToWaterFrames)
{
    const CMapPoint c0(50, 50);
    const CMapPoint c1 = Stepped(c0, 1);  // down-right: facing row 1
    const CMapPoint c2 = Stepped(c1, 2);  // down-left: facing row 2
    // The start cell stays land, so the water frames must appear when the unit reaches c1 and not
    // before.
    SetWater(c1, true);
    SetWater(c2, true);
    CMapPointList route(50);
    route.AddTail(c0);
    route.AddTail(c1);
    route.AddTail(c2);

    CAnimationList list(&log, 1);
    // Made with new because the list deletes it on arrival. After the last Tick the pointer is
    // dead, and only the log and the list may be looked at.
    auto* unit = new CMovingUnitVO;
    ASSERT_TRUE(unit->SetPath(806, 12, route));
    list.Insert(unit);
    EXPECT_EQ(Pt(Stand(c0, 64, 48)), Pt(unit->GetX(), unit->GetY()));
    EXPECT_EQ(4, unit->GetPhase()) << "walking down-right on land";
    // While it walks the unit lies over two cells and takes the larger of their layer keys.
    EXPECT_EQ(std::max(CMapLayerKey(c0, 12, 1), CMapLayerKey(c1, 12, 1)), unit->GetLayer());
    EXPECT_EQ(10u, unit->GetInterval());
    // One leg is ten steps of 10 ms, so the 50 ms below are exactly half of it.
    EXPECT_EQ(100, unit->GetLegDuration());

    list.Tick();
    // Half a leg: half way, the next frame, the land sound.
    const POINT from = Stand(c0, 64, 48), to = Stand(c1, 64, 48);
    g_now += 50;
    EXPECT_EQ(0, list.Tick());
    // Measured back from the target. Integer division rounds toward zero, so counting from the
    // start instead would differ by a pixel on an odd distance.
    EXPECT_EQ(Pt(to.x + (from.x - to.x) / 2, to.y + (from.y - to.y) / 2), Pt(unit->GetX(), unit->GetY()));
    EXPECT_EQ(5, unit->GetPhase());
    // The first number of an event is its type: 0 starts a sound, 1 stops it, 2 is the arrival.
    // The second is the sound or, on arrival, the facing.
    EXPECT_EQ((std::vector<Event>{{0, 20, 1}}), log.events);
    // A stalled loop: the rest of the leg and far more; it lands on c1, no further.
    log.events.clear();
    // Enough time for both legs many times over, yet a single Tick must not carry the unit past
    // the end of the leg it is on.
    g_now += 5000;
    EXPECT_EQ(0, list.Tick());
    EXPECT_EQ(Pt(to), Pt(unit->GetX(), unit->GetY()));
    EXPECT_EQ(Pt(c2.x, c2.y), Pt(unit->GetNextCell().x, unit->GetNextCell().y));
    EXPECT_EQ(8 + 16, unit->GetFirstFrame()) << "down-left from a water cell";
    // The unit was on phase 5, frame 1 of the row that starts at 4. The new row starts at 8 + 16 =
    // 24, so it goes on at 25 and the stride does not jump.
    EXPECT_EQ(1 + 24, unit->GetPhase()) << "the frame within the row is kept";
    EXPECT_EQ((std::vector<Event>{{0, 12, 1}}), log.events) << "the water sound at the water cell";
    EXPECT_EQ(std::max(CMapLayerKey(c1, 12, 1), CMapLayerKey(c2, 12, 1)), unit->GetLayer());
    // Arrival: the facing of the last leg, the sound stops, the list deletes it.
    log.events.clear();
    g_now += 100;
    // The list's Tick answers 1 in the pass that ends the unit and 0 in those before.
    EXPECT_EQ(1, list.Tick());
    EXPECT_EQ((std::vector<Event>{{2, 2, -1}, {1, 0, -1}}), log.events);
    EXPECT_TRUE(list.GetAnimations().IsEmpty());
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(UnitAnimationsTest, MovingUnitFacingFollowsEachStep)
{
    struct Row {
        int direction, first;
    } const rows[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}};
    for (const Row& row : rows) {
        const CMapPoint c0(80, 90);
        CMapPointList route;
        route.AddTail(c0);
        route.AddTail(Stepped(c0, row.direction));
        CMovingUnitVO unit;
        ASSERT_TRUE(unit.SetPath(806, 7, route));
        EXPECT_EQ(row.first, unit.GetFirstFrame()) << "direction " << row.direction;
        // No list holds this unit, so the test connects the log itself, and disconnects it below
        // so that nothing is reported when the unit is destroyed.
        unit.SetOwner(&log, 1);
        log.events.clear();
        unit.Tick();
        g_now += 100;
        EXPECT_FALSE(unit.Tick()) << "a one-leg route ends on arrival";
        ASSERT_EQ(2u, log.events.size());
        EXPECT_EQ((Event{2, row.direction, -1}), log.events[0]);
        unit.SetOwner(nullptr, 0);
    }
}

TEST_F(UnitAnimationsTest, MovingUnitRefusesWhatItCannotWalk)
{
    CMapPointList one;
    one.AddTail(CMapPoint(1, 1));
    CMovingUnitVO a;
    EXPECT_FALSE(a.SetPath(806, 12, one)) << "a route of one cell";
    CMapPointList two;
    two.AddTail(CMapPoint(1, 1));
    two.AddTail(CMapPoint(1, 2));
    EXPECT_FALSE(a.SetPath(701, 12, two)) << "no picture";
    // Neither refusal may leave a picture behind in the object that both calls used.
    EXPECT_EQ(nullptr, a.GetPicture());

    // Deleted while walking, it stops its sound.
    CMovingUnitVO* walking = new CMovingUnitVO;
    ASSERT_TRUE(walking->SetPath(806, 12, two));
    walking->SetOwner(&log, 1);
    walking->Tick();
    // It has to walk a step so that its sound is running. Clearing the log then drops the start,
    // leaving only what the delete reports.
    g_now += 10;
    walking->Tick();
    log.events.clear();
    delete walking;
    EXPECT_EQ((std::vector<Event>{{1, 0, -1}}), log.events);
}

TEST_F(UnitAnimationsTest, TyphoonTravelsItsRouteInsideTheClip)
{
    const CMapPoint c0(30, 30), c1(31, 30), c2(32, 30);
    CMapPointList route;
    route.AddTail(c0);
    route.AddTail(c1);
    route.AddTail(c2);
    // Holds the whole route, so here the storm ends by finishing it and not by leaving the clip.
    const RECT clip = {0, 0, 4000, 2000};
    CAnimationList list(&log, 1);
    auto* storm = new CTaifuuVO(&clip);
    ASSERT_TRUE(storm->Start(route, 0));
    list.Insert(storm);
    EXPECT_EQ(Pt(Centre(c0, 96, 64)), Pt(storm->GetX(), storm->GetY()));
    EXPECT_EQ(TYPHOON_LAYER, storm->GetLayer());
    EXPECT_EQ(4, storm->GetFrameCount());
    EXPECT_EQ(20u, storm->GetInterval());

    list.Tick();
    g_now += 100;  // five steps of a 200 ms leg
    list.Tick();
    EXPECT_EQ((std::vector<Event>{{0, 17, 1}}), log.events);
    const POINT a = Centre(c0, 96, 64), b = Centre(c1, 96, 64);
    EXPECT_EQ(Pt(b.x + (a.x - b.x) / 2, b.y + (a.y - b.y) / 2), Pt(storm->GetX(), storm->GetY()));
    // Five steps over four frames run 1, 2, 3, 0, 1.
    EXPECT_EQ(1, storm->GetPhase()) << "one frame a step";
    g_now += 100;
    list.Tick();
    EXPECT_EQ(Pt(b), Pt(storm->GetX(), storm->GetY()));
    log.events.clear();
    g_now += 200;
    EXPECT_EQ(1, list.Tick()) << "the route is done";
    // The end of the route and the deletion by the list could each stop the wind; a single event
    // shows it is not reported twice.
    EXPECT_EQ((std::vector<Event>{{1, 0, -1}}), log.events) << "the wind stops once";
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(UnitAnimationsTest, TyphoonOutsideItsClipEndsAtOnce)
{
    CMapPointList route;
    route.AddTail(CMapPoint(150, 150));
    route.AddTail(CMapPoint(151, 150));
    // Both cells of the route lie outside this rectangle, so the first step starts the wind and
    // the same pass ends the storm.
    const RECT clip = {0, 0, 2000, 1000};
    CAnimationList list(&log, 1);
    auto* storm = new CTaifuuVO(&clip);
    ASSERT_TRUE(storm->Start(route, 2));
    list.Insert(storm);
    list.Tick();
    g_now += 20;
    EXPECT_EQ(1, list.Tick());
    EXPECT_EQ((std::vector<Event>{{0, 17, 1}, {1, 0, -1}}), log.events) << "its wind stops when it goes";
}

TEST_F(UnitAnimationsTest, TyphoonKindsAndRoutes)
{
    struct Row {
        int kind;
        bool ok;
        RECT rect;
    } const rows[] = {{0, true, {0, 0, 96, 64}}, {1, true, {0, 0, 128, 80}}, {3, true, {0, 0, 96, 64}},
                      {4, false, {0, 0, 0, 0}},  {-1, false, {0, 0, 0, 0}}};
    CMapPointList route;
    route.AddTail(CMapPoint(10, 10));
    route.AddTail(CMapPoint(11, 10));
    for (const Row& row : rows) {
        // Filled with other values first, to show that a refused kind still sets the rectangle to
        // zeros.
        RECT r = {1, 2, 3, 4};
        EXPECT_EQ(row.ok, GetTaifuuPictureRect(&r, row.kind)) << "kind " << row.kind;
        EXPECT_EQ(Pt(row.rect.right, row.rect.bottom), Pt(r.right, r.bottom)) << "kind " << row.kind;
        EXPECT_EQ(Pt(0, 0), Pt(r.left, r.top));
        CTaifuuVO storm;
        EXPECT_EQ(row.ok, storm.Start(route, row.kind)) << "kind " << row.kind;
    }
    CMapPointList one;
    one.AddTail(CMapPoint(10, 10));
    CTaifuuVO storm;
    EXPECT_FALSE(storm.Start(one, 0)) << "a route of one cell";
}

}  // namespace
