// The moving decorations of the main map: flyers, walkers, ships and drifting
// clouds, over pictures written by the data kit and a small world for the
// month and the sea.
#include "map/WanderAnimationVO.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "map/MapPoint.h"
#include "runtime/CosmeticRandom.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "tests/runtime/AnimationTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A reference into the manual clock, so Step can move time forward by plain addition. Nothing here
// waits in real time, even for an interval of 100000.
uint32_t& g_now = ManualClock::Now();

// Joins both coordinates in one string, so a single EXPECT_EQ compares a whole position and a
// failure prints it in full.
std::string Pt(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Exposes the course change of a ship.
class ProbingWalker : public CMapWalkerVO {
public:
    using CMapWalkerVO::CMapWalkerVO;
    // Calls the hook directly with a point of the test's choice, so a course change can be checked
    // without ticking the ship first.
    void PeriodUp(const POINT& p) { OnPeriodUp(p); }
};

// Shared setting of these tests: pictures, clock, world, view and an event log. The view is handed
// to the animations by address, and as a fixture member it outlives the ones made inside a test
// body.
class WanderKindsTest : public ::testing::Test {
protected:
    TestPictures pictures;
    CGraphicManager& manager = pictures.manager;
    ManualClock clock{50000};
    WorldBuilder world;
    CVOSurface view;
    AnimationEventLog owner;
    // A 640 x 480 view in the middle of the map.
    const RECT kView = {3000, 1000, 3640, 1480};

    void SetUp() override
    {
        using vkkit::SamplePicture;
        // Frames of 32 x 16 in a 4 x 4 grid; the second bird is larger.
        ASSERT_TRUE(pictures.Open({{"Flock.vrd", 926, {SamplePicture(926, 128, 64)}},
                                   {"Wander.vrd",
                                    944,
                                    {SamplePicture(944, 128, 64), SamplePicture(945, 64, 20),
                                     SamplePicture(946, 128, 64), SamplePicture(947, 160, 80),
                                     SamplePicture(948, 128, 64)}}}));
        view.SetViewRect(&kView);
        // A fixed seed makes the ambient draws repeat from run to run. Tests that depend on chance
        // seed again themselves and loop over several seeds.
        GetAmbientRandom().Seed(11);
        SetMonth(1);
    }
    static void SetMonth(int month)
    {
        // The year stays at 1560 throughout; the tests vary nothing but the month, which decides
        // the season.
        CGameStateHandle state(0);
        state->SetDate(1560, month);
    }
    void SetView(const RECT& r) { view.SetViewRect(&r); }
    void WholeMap() { SetView(RECT{0, 0, 13000, 2800}); }
    void AllSea()
    {
        // Feature 0 is what the ships accept as sea. Nothing puts the old terrain back within a
        // test, so whatever runs after this call in the same test sees water too.
        for (int i = 0; i < CWorld::MapCellCount; ++i) {
            CMapCellHandle cell;
            world.World().GetMapCellByIndex(i, cell);
            cell->SetTerrainFeature(0);
        }
    }
    static void SetTerrain(int x, int y, int feature)
    {
        // The fatal assertion leaves this helper and not the calling test, which goes on with the
        // cell unchanged although the failure is recorded.
        CMapCellHandle cell(CMapPoint(x, y));
        ASSERT_TRUE(IsValidMapCell(cell)) << Pt(x, y);
        cell->SetTerrainFeature(feature);
    }
    // One step that is due now.
    static bool Step(CAnimationVO& a)
    {
        // The interval is read anew before each tick because it changes with the state: 35 for a
        // flyer on screen, 100000 for one kept away by the season. Adding exactly that much makes
        // the next tick due.
        g_now += a.GetInterval();
        return a.Tick();
    }
};

// One kind of decoration for the table-driven tests.
struct KindRow {
    const char* name;
    // Makes the object and also starts it. The caller owns the result and wraps it in a
    // unique_ptr.
    std::function<CWanderAnimationVO*(CVOSurface*)> make;
    bool sea;   // ships need water to show up
    int slack;  // extents outside the neighbourhood where a re-entry may land
};

// Order matters a little: the walker row turns the whole map into sea when the loop in the first
// test reaches it, so the diagonal row after it runs over water as well.
const KindRow kKinds[] = {
    {"drift", [](CVOSurface* v) { auto* a = new CDriftAnimationVO(v); a->Start(); return a; }, false, 0},
    {"flyer", [](CVOSurface* v) { auto* a = new CMapFlyerVO(v); a->Start(); return a; }, false, 0},
    {"flyer2", [](CVOSurface* v) { auto* a = new CMapFlyer2VO(v); a->Start(); return a; }, false, 0},
    {"walker", [](CVOSurface* v) { auto* a = new CMapWalkerVO(v); a->Start(); return a; }, true, 0},
    {"diagonal", [](CVOSurface* v) { auto* a = new CMapDiagonalWalkerVO(v); a->Start(); return a; }, false, 0},
};

// Whether the object lies within the view grown by its size on every side,
// and by `slack` of its own extents more.
bool IsNear(const CWanderAnimationVO& a, const RECT& v, int slack)
{
    // For kView, 640 x 480 at (3000, 1000), and slack 0 the neighbourhood is 2360..4280 by
    // 520..1960. The comparisons are strict, so an object that merely touches the border counts as
    // outside.
    const int fw = a.GetExtentWidth(), fh = a.GetExtentHeight();
    const LONG w = v.right - v.left, h = v.bottom - v.top;
    const RECT n = {v.left - w - slack * fw, v.top - h - slack * fh, v.right + w + slack * fw,
                    v.bottom + h + slack * fh};
    return a.GetX() < n.right && a.GetX() + fw > n.left && a.GetY() < n.bottom && a.GetY() + fh > n.top;
}

// Runs each kind in January and July with three seeds for 1600 steps, while the view jumps to
// another place after every 400. An object left behind by a jump has to find its way back to the
// new neighbourhood.
TEST_F(WanderKindsTest, EveryKindStaysNearTheViewWhereverItGoes)
{
    const RECT views[] = {kView, {8000, 1800, 8640, 2280}, {200, 300, 840, 780}, {5000, 600, 5320, 840}};
    // Kept to compare at the end: decorations must draw from the ambient generator alone, or they
    // would change the course of the game.
    const uint32_t gameSeed = GetRandomSeed();
    for (const KindRow& row : kKinds) {
        if (row.sea)
            AllSea();
        for (int month : {1, 7}) {
            SetMonth(month);
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                // Seeded before the object is made, because Start may already draw. The seed named
                // in a failure message is then enough to repeat that run.
                GetAmbientRandom().Seed(seed);
                SetView(kView);
                std::unique_ptr<CWanderAnimationVO> a(row.make(&view));
                a->Tick();
                RECT current = kView;
                for (int i = 0; i < 1600; ++i) {
                    // At step 0 this sets kView once more; the real jumps come at 400, 800 and
                    // 1200.
                    if (i % 400 == 0) {
                        current = views[(i / 400) % 4];
                        SetView(current);
                    }
                    ASSERT_TRUE(Step(*a)) << row.name << ": an ambient animation ended";
                    // Off screen an object moves once in eleven ticks; give it
                    // the time to notice that the view jumped.
                    if (i % 400 < 12)
                        continue;
                    // A ship whose way in lies off the sea waits off the map.
                    const bool parked = a->GetX() == -a->GetExtentWidth() && a->GetY() == -a->GetExtentHeight();
                    // Parked means exactly one extent beyond the map's top left corner, (-32,-16)
                    // for a 32 x 16 frame. That spot is far from the views, so it is accepted for
                    // the ship row and for no other.
                    ASSERT_TRUE(IsNear(*a, current, row.slack) || (row.sea && parked))
                        << row.name << " month " << month << " seed " << seed
                                                 << " tick " << i << " at " << Pt(a->GetX(), a->GetY());
                    // A picture is demanded just while the object says it is built, since one off
                    // screen or out of season gives its picture up.
                    if (a->IsBuilt()) {
                        ASSERT_NE(nullptr, a->GetPicture()) << row.name;
                    }
                }
            }
        }
    }
    EXPECT_EQ(gameSeed, GetRandomSeed()) << "a decoration drew from the game's generator";
}

// Follows a flyer that is outside the view for 40 ticks and notes when it moves and how far.
TEST_F(WanderKindsTest, OffScreenTheyMoveEveryEleventhTickTenTimesAsFar)
{
    CMapFlyerVO a(&view);
    a.Start();
    a.SetDirection(3);  // right and down, towards the view from the left
    // At x 2680 the flyer is outside the view, whose left edge is 3000, but still within one view
    // width of it. It therefore counts as near and keeps flying instead of entering anew.
    a.MoveTo(kView.left - 320, kView.top + 200);
    const int phase = a.GetPhase();
    // Speeds are magnitudes and the direction supplies the signs. Direction 3 is plus on both
    // axes, so the check below can add them as they are.
    const int dx = a.GetSpeedX(), dy = a.GetSpeedY();
    a.Tick();
    std::vector<int> movedAt;
    POINT last = {a.GetX(), a.GetY()};
    for (int tick = 1; tick <= 40; ++tick) {
        Step(a);
        if (tick == 1) {
            EXPECT_FALSE(a.IsBuilt()) << "an object off screen kept its picture";
            EXPECT_EQ(nullptr, a.GetPicture());
        }
        // Records the tick of a move and measures the next jump from the new place, so three jumps
        // of ten steps are checked one by one and not as a sum.
        if (a.GetX() != last.x || a.GetY() != last.y) {
            movedAt.push_back(tick);
            EXPECT_EQ(Pt(last.x + 10 * dx, last.y + 10 * dy), Pt(a.GetX(), a.GetY())) << "tick " << tick;
            last = POINT{a.GetX(), a.GetY()};
        }
    }
    // The moves are 11 ticks apart; the next would come at tick 45, after the loop has ended.
    EXPECT_EQ((std::vector<int>{12, 23, 34}), movedAt);
    EXPECT_EQ(phase, a.GetPhase()) << "the frames ran off screen";
}

TEST_F(WanderKindsTest, FlyersCycleTheirRowAndFlyTheirDirection)
{
    // Signs of (dx, dy) by direction.
    struct Row {
        int direction, sx, sy;
    } const rows[] = {{0, -1, 1}, {1, -1, -1}, {2, 1, -1}, {3, 1, 1}};
    // Picture columns expected after successive steps. A column is held for three ticks, starting
    // from 2, and the run ends with a single 3 before 2 returns. The phase adds four per
    // direction, so column 3 in direction 2 is phase 11.
    const int kColumns[] = {2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1, 1, 3, 2, 2};
    // With the whole map in view the flyer stays on screen and moves at every step, not at every
    // eleventh.
    WholeMap();
    for (const Row& row : rows) {
        CMapFlyerVO a(&view);
        a.Start();
        a.MoveTo(4000, 1200);
        a.SetDirection(row.direction);
        a.Tick();
        for (int c : kColumns) {
            POINT before = {a.GetX(), a.GetY()};
            Step(a);
            ASSERT_EQ(c + 4 * row.direction, a.GetPhase()) << "direction " << row.direction;
            ASSERT_EQ(Pt(before.x + row.sx * a.GetSpeedX(), before.y + row.sy * a.GetSpeedY()),
                      Pt(a.GetX(), a.GetY()))
                << "direction " << row.direction;
        }
        EXPECT_TRUE(a.IsBuilt());
        EXPECT_EQ(AMBIENT_LAYER_LOW, a.GetLayer());
    }
}

// The picture works as the memory of the season rule: an object that still has it carries on out
// of season, while one that lost it off screen is not built again until its months return. The
// flyer shows this for summer, the diagonal walker for winter.
TEST_F(WanderKindsTest, SeasonsKeepFlyersAndWalkersAway)
{
    SetMonth(7);
    CMapFlyerVO flyer(&view);
    flyer.Start();
    flyer.MoveTo(kView.left - 320, kView.top + 200);
    flyer.Tick();
    Step(flyer);
    EXPECT_FALSE(flyer.IsBuilt());
    EXPECT_EQ(100000u, flyer.GetInterval()) << "a summer flyer off screen";
    // Being on screen is not enough: the picture was dropped in the step before, and in July it is
    // not made again.
    flyer.MoveTo(kView.left + 100, kView.top + 100);
    Step(flyer);
    EXPECT_FALSE(flyer.IsBuilt()) << "a summer flyer came back on screen";
    SetMonth(10);
    // This step moves the clock by the long out-of-season interval, so the flyer is due at once
    // and notices the new month.
    Step(flyer);
    EXPECT_TRUE(flyer.IsBuilt()) << "the flyer did not come back in October";
    EXPECT_EQ(35u, flyer.GetInterval());

    // A walker of the warm months that has its picture goes on wherever it is
    // in winter, at the pace of one on screen.
    SetMonth(1);
    CMapDiagonalWalkerVO walker(&view);
    walker.Start();
    walker.MoveTo(kView.left - 320, kView.top + 200);
    walker.Tick();
    POINT before = {walker.GetX(), walker.GetY()};
    Step(walker);
    EXPECT_TRUE(walker.IsBuilt());
    EXPECT_NE(Pt(before.x, before.y), Pt(walker.GetX(), walker.GetY())) << "it waited for the eleventh tick";
    // Off screen in summer it loses its picture; then in winter it stays away.
    SetMonth(6);
    // June is in season for the walker, yet off screen it still gives up its picture. That sets up
    // the winter check below, which needs a walker without one.
    walker.MoveTo(kView.left - 320, kView.top + 200);
    Step(walker);
    EXPECT_FALSE(walker.IsBuilt());
    SetMonth(1);
    walker.MoveTo(kView.left + 100, kView.top + 100);
    Step(walker);
    EXPECT_FALSE(walker.IsBuilt()) << "a winter walker without a picture came on screen";
    EXPECT_EQ(100000u, walker.GetInterval());
    SetMonth(6);
    Step(walker);
    EXPECT_TRUE(walker.IsBuilt()) << "the walker did not come back in June";
    EXPECT_EQ(20u, walker.GetInterval());
}

TEST_F(WanderKindsTest, ShipsKeepToTheSea)
{
    // The probe starts from this cell, and the table below places sea cells at known distances
    // from it.
    const CMapPoint here(100, 80);
    RECT cellRect;
    here.GetPixelRect(cellRect);
    const POINT centre = {cellRect.left + 32, cellRect.top + 16};
    CMapPoint check;
    check.SetFromPixel(centre);
    // The round trip proves that the pixel lies in the cell it was taken from. Otherwise the
    // distances in the table would be off by a cell.
    ASSERT_EQ(Pt(here.x, here.y), Pt(check.x, check.y));

    // Directions are 0 up, 1 right, 2 down and 3 left. An empty expected list stands for the
    // answer -1, no sea found.
    struct Row {
        const char* what;
        std::vector<CMapPoint> sea;
        int month;
        std::vector<int> expected;  // the directions the probe may give
    } const rows[] = {
        {"sea six cells up", {{100, 74}}, 1, {0}},
        {"sea four cells right", {{104, 80}}, 1, {1}},
        {"sea just below", {{100, 81}}, 1, {2}},
        {"sea two cells left", {{98, 80}}, 1, {3}},
        {"sea only three cells up, between the probes", {{100, 77}}, 1, {}},
        {"sea seven cells left, out of reach", {{93, 80}}, 1, {}},
        {"sea above and below", {{100, 79}, {100, 82}}, 1, {0, 2}},
    };
    for (const Row& row : rows) {
        for (const CMapPoint& p : row.sea)
            SetTerrain(p.x, p.y, 0);
        std::vector<int> seen;
        // The probe picks by chance when several directions offer sea, so twenty seeds gather the
        // distinct answers. Sea above and below must yield both 0 and 2, and a single sea cell
        // must never yield another direction.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            GetAmbientRandom().Seed(seed);
            CMapWalkerVO ship(&view);
            int d = ship.ProbeSea(centre);
            // A negative answer is recorded too and ends the search; mixed with real directions it
            // would make the comparison fail.
            if (d < 0) {
                seen.push_back(d);
                break;
            }
            if (std::find(seen.begin(), seen.end(), d) == seen.end())
                seen.push_back(d);
        }
        // The order of discovery depends on the seeds; sorted, a find of 2 and then 0 still
        // matches {0, 2}.
        std::sort(seen.begin(), seen.end());
        std::vector<int> expected = row.expected.empty() ? std::vector<int>{-1} : row.expected;
        EXPECT_EQ(expected, seen) << row.what;
        // Land comes back before the next row, so that each row probes its own sea cells and no
        // leftovers.
        for (const CMapPoint& p : row.sea)
            SetTerrain(p.x, p.y, 139);
    }

    // Without open sea nearby the course follows the season.
    for (int month : {1, 6, 12}) {
        // The rows above have restored the land, so the probe finds nothing and the month decides:
        // down in June, up in January and December.
        SetMonth(month);
        ProbingWalker ship(&view);
        ship.PeriodUp(centre);
        EXPECT_EQ(month == 6 ? 2 : 0, ship.GetDirection()) << "month " << month;
    }

    // A ship whose way back in lies on land waits off the map.
    ProbingWalker ship(&view);
    ship.Start();
    EXPECT_EQ(Pt(-ship.GetExtentWidth(), -ship.GetExtentHeight()), Pt(ship.GetX(), ship.GetY()))
        << "a ship started on land";
}

TEST_F(WanderKindsTest, FlappingBirdsRaiseAtMostOneSoundAStep)
{
    // Keeps the bird on screen for all its steps, where its frames run and its wings can be heard.
    WholeMap();
    int events = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        GetAmbientRandom().Seed(seed);
        CMapFlyer2VO bird(&view);
        bird.SetOwner(&owner, 1);
        bird.Start();
        bird.MoveTo(5000, 1200);
        bird.Tick();
        for (int i = 0; i < 3000; ++i) {
            // Cleared before the step, so the sounds read afterwards belong to this one step.
            owner.events.clear();
            Step(bird);
            const std::vector<int> sounds = owner.Sounds();
            ASSERT_LE(sounds.size(), 1u) << "tick " << i;
            for (int s : sounds) {
                ASSERT_TRUE(s == 52 || s == 53) << "sound " << s;
                // Wings sound only while the bird flaps its first frames.
                ASSERT_TRUE(bird.IsBusy());
                ASSERT_EQ(2, bird.GetPhase() % 4) << "a wing sound on another frame";
            }
            events += static_cast<int>(sounds.size());
        }
        bird.SetOwner(nullptr, 0);
    }
    // Without this the test would also pass for a bird that stays silent, since the checks above
    // run on sounds that occur.
    EXPECT_GT(events, 0) << "no bird ever flapped";
}

TEST_F(WanderKindsTest, CloudsAreStretchedStripsThatDriftRightAndUp)
{
    WholeMap();
    CDriftAnimationVO cloud(&view);
    cloud.Start();
    // Height and width shrink by the same factor, and a frame takes a quarter of the strip: 64 / 4
    // = 16 wide for 20 high. Height 10 gives width 8, height 20 gives 16, and 12 gives 768 / 80 =
    // 9 after rounding down.
    const int fw = cloud.GetExtentWidth(), fh = cloud.GetExtentHeight();
    // 64 x 20 scaled by 5/10 .. 10/10, a quarter of the width a frame.
    EXPECT_TRUE(fh >= 10 && fh <= 20 && fw == fh * 64 / 80) << "extent " << Pt(fw, fh);
    // The picture is there straight after Start, before any tick.
    ASSERT_NE(nullptr, cloud.GetPicture());
    EXPECT_EQ(4, cloud.GetPicture()->GetPhaseCount());
    EXPECT_EQ(fw, cloud.GetPicture()->GetWidth());
    EXPECT_EQ(fh, cloud.GetPicture()->GetHeight());
    cloud.MoveTo(4000, 1200);
    cloud.Tick();
    int rises = 0;
    for (int i = 0; i < 200; ++i) {
        POINT before = {cloud.GetX(), cloud.GetY()};
        Step(cloud);
        // The drift to the right is exactly one pixel a step, whereas the rise is zero or one, so
        // the total rise has to be summed and checked after the loop.
        ASSERT_EQ(before.x + 1, cloud.GetX()) << "tick " << i;
        ASSERT_TRUE(cloud.GetY() == before.y || cloud.GetY() == before.y - 1) << "tick " << i;
        rises += before.y - cloud.GetY();
    }
    EXPECT_GT(rises, 0) << "the cloud never rose";
    EXPECT_EQ(AMBIENT_LAYER_HIGH, cloud.GetLayer());
}

TEST_F(WanderKindsTest, WithoutPicturesEveryKindStillRuns)
{
    manager.Shutdown();
    // Sea everywhere lets the ship sail its normal course instead of waiting off the map, so its
    // moving code runs without a picture too.
    AllSea();
    for (const KindRow& row : kKinds) {
        std::unique_ptr<CWanderAnimationVO> a(row.make(&view));
        // A missing picture must not end the animation: each of the fifty steps still has to
        // return true.
        EXPECT_EQ(nullptr, a->GetPicture()) << row.name;
        a->Tick();
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(Step(*a)) << row.name;
    }
}

}  // namespace
