// Ambient decorations of the main map over pictures written by the data kit.
#include "map/WanderAnimationVO.h"

#include "framework/VOSurface.h"
#include "runtime/CosmeticRandom.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "tests/runtime/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t& g_now = ManualClock::Now();

class WanderTest : public ::testing::Test {
protected:
    TestPictures pictures;
    CGraphicManager& manager = pictures.manager;
    ManualClock clock{50000};
    CVOSurface view;
    AnimationEventLog owner;

    void SetUp() override
    {
        // Graphic 949: 12 frames of 40 x 20 in one row; 950: two rows of 8
        // frames of 30 x 20 (row 0 the phases 0-7).
        ASSERT_TRUE(pictures.Open(
            {{"Test.vrd", 949, {vkkit::SamplePicture(949, 480, 24), vkkit::SamplePicture(950, 240, 40)}}}));
        WholeMap();
        // A fixed seed makes the places drawn in each test repeatable.
        GetAmbientRandom().Seed(7);
    }
    // Large enough to take in all places the decorations can stand on, so their pictures are built
    // wherever they start.
    void WholeMap()
    {
        RECT all = {0, 0, 13000, 2800};
        view.SetViewRect(&all);
    }
    // Far from all those places, so nothing is on screen.
    void Elsewhere()
    {
        RECT away = {100000, 100000, 100800, 100600};
        view.SetViewRect(&away);
    }
    std::vector<POINT> Places(const POINT* cells, int n)
    {
        std::vector<POINT> out;
        for (int i = 0; i < n; ++i)
            out.push_back(AmbientCellPixel(cells[i].x, cells[i].y));
        return out;
    }
    static bool IsOneOf(const POINT& p, const std::vector<POINT>& places)
    {
        for (const POINT& q : places)
            if (q.x == p.x && q.y == p.y)
                return true;
        return false;
    }
};

// The cells an ambient decoration may stand on, repeated here by hand; a change to the list in the
// animation must be made here too.
const POINT kAmbientCells[] = {{189, 117}, {145, 149}, {72, 164}, {22, 141}, {14, 8}, {96, 169}, {158, 2}};

std::string Pt(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

TEST_F(WanderTest, AmbientCyclesAtItsPlaceWithItsTimingAndSound)
{
    const std::vector<POINT> places = Places(kAmbientCells, 7);
    // Compared at the end: drawing from the game's generator would let a mere decoration change
    // the random numbers the game gets next.
    const uint32_t seed = GetRandomSeed();
    CMapAmbientVO a(&view);
    a.SetOwner(&owner, 1);
    a.Start();
    ASSERT_TRUE(a.IsBuilt());
    ASSERT_NE(nullptr, a.GetPicture());
    // Frames of a twelfth of the width; the extent is the whole width by a
    // twelfth of the height.
    EXPECT_EQ(40, a.GetPicture()->GetWidth());
    EXPECT_EQ(24, a.GetPicture()->GetHeight());
    EXPECT_EQ(480, a.GetExtentWidth());
    EXPECT_EQ(2, a.GetExtentHeight());
    EXPECT_TRUE(IsOneOf(POINT{a.GetX(), a.GetY()}, places)) << "started at " << Pt(a.GetX(), a.GetY());
    EXPECT_EQ(0, a.GetPhase());

    // Record how long each phase is shown, in 10 ms ticks.
    std::vector<int> shown;
    int phase = a.GetPhase(), since = 0;
    a.Tick();
    // A full cycle takes 3200 ms, or 320 ticks, so the limit of 2000 matters only when the
    // animation stalls.
    for (int i = 0; i < 2000 && shown.size() < 12; ++i) {
        g_now += 10;
        since += 10;
        ASSERT_TRUE(a.Tick());
        if (a.GetPhase() != phase) {
            shown.push_back(since);
            since = 0;
            phase = a.GetPhase();
        }
    }
    const std::vector<int> expected = {200, 200, 200, 600, 600, 200, 200, 200, 200, 200, 200, 200};
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(0, a.GetPhase()) << "after the last frame";
    EXPECT_EQ(10000u, a.GetInterval()) << "the pause before the next showing";
    EXPECT_EQ(std::vector<int>{11}, owner.Sounds()) << "one sound at frame 7";
    EXPECT_EQ(AMBIENT_LAYER_LOW, a.GetLayer());
    EXPECT_EQ(seed, GetRandomSeed()) << "a decoration drew from the game's generator";
    a.SetOwner(nullptr, 0);
}

TEST_F(WanderTest, RelocationPicksAnotherPlaceOrParksOffTheMap)
{
    const std::vector<POINT> places = Places(kAmbientCells, 7);
    int moved = 0, parked = 0;
    // Many seeds are tried because both outcomes have to occur: another place is drawn and the
    // object moves, or its own place comes up again and it is parked.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        GetAmbientRandom().Seed(seed);
        CMapAmbientVO a(&view);
        a.Start();
        POINT before = {a.GetX(), a.GetY()};
        a.Tick();
        // 600 ms is the longest a phase is shown, so each step moves on by one phase and twelve of
        // them finish the cycle, which is when the place is drawn again.
        for (int i = 0; i < 12; ++i) {
            g_now += 600;
            a.Tick();
        }
        ASSERT_EQ(0, a.GetPhase()) << "seed " << seed;
        POINT after = {a.GetX(), a.GetY()};
        // Parking puts the object at minus its extent of 480 x 2, just outside the map's top left
        // corner.
        if (after.x == -480 && after.y == -2) {
            ++parked;
            // Parked objects stay where nobody sees them.
            for (int i = 0; i < 30; ++i) {
                // Each step is as long as the pause between showings, so the object gets thirty
                // chances to come back.
                g_now += 10000;
                a.Tick();
            }
            EXPECT_EQ(Pt(-480, -2), Pt(a.GetX(), a.GetY())) << "seed " << seed;
            EXPECT_FALSE(a.IsBuilt()) << "a parked object kept its picture";
        } else {
            ++moved;
            EXPECT_TRUE(IsOneOf(after, places)) << "seed " << seed << " moved to " << Pt(after.x, after.y);
            EXPECT_NE(before.x, after.x) << "seed " << seed << " stayed without parking";
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(parked, 0) << "no seed of 40 drew its own place again";
}

TEST_F(WanderTest, PicturesExistOnlyOnScreen)
{
    CMapFixedAnimVO a(&view);
    a.Start();
    ASSERT_TRUE(a.IsBuilt());
    const int x = a.GetX(), y = a.GetY();
    const int phase = a.GetPhase();
    // Graphic 950 has two rows of eight, and a showing begins at the start of either.
    EXPECT_TRUE(phase == 0 || phase == 8) << "started on phase " << phase;
    a.Tick();
    // Moving the view does nothing by itself; the picture goes at the next Tick.
    Elsewhere();
    g_now += 300;
    a.Tick();
    EXPECT_FALSE(a.IsBuilt());
    EXPECT_EQ(nullptr, a.GetPicture());
    // Time enough to run through a row of eight more than three times if the cycle did not stand
    // still off screen.
    for (int i = 0; i < 30; ++i) {
        g_now += 300;
        a.Tick();
    }
    EXPECT_EQ(Pt(x, y), Pt(a.GetX(), a.GetY())) << "a fixed animation moved off screen";
    EXPECT_EQ(phase, a.GetPhase()) << "the cycle ran off screen";
    WholeMap();
    g_now += 300;
    a.Tick();
    EXPECT_TRUE(a.IsBuilt());
    ASSERT_NE(nullptr, a.GetPicture());
    // It goes on from the phase where it left the screen; the time spent away is not made up.
    EXPECT_EQ(phase + 1, a.GetPhase());
}

TEST_F(WanderTest, FixedAnimationMovesWhenItsRowIsDone)
{
    CMapFixedAnimVO a(&view);
    a.Start();
    EXPECT_EQ(30, a.GetPicture()->GetWidth());
    EXPECT_EQ(20, a.GetPicture()->GetHeight());
    // The extent differs from the frame size of 30 x 20: the picture's 240 x 40 gives 240 / 2 =
    // 120 by 40 / 8 = 5.
    EXPECT_EQ(120, a.GetExtentWidth());
    EXPECT_EQ(5, a.GetExtentHeight());
    const int start = a.GetPhase();
    a.Tick();
    // Seven steps reach the last phase of the row. The eighth, after the loop, ends it: a row is
    // drawn anew and a pause of 5000 ms begins.
    for (int i = 1; i < 8; ++i) {
        g_now += 300;
        a.Tick();
        ASSERT_EQ(start + i, a.GetPhase());
        ASSERT_EQ(300u, a.GetInterval());
    }
    g_now += 300;
    a.Tick();
    EXPECT_TRUE(a.GetPhase() == 0 || a.GetPhase() == 8) << "phase " << a.GetPhase() << " after the row";
    EXPECT_EQ(5000u, a.GetInterval());
}

// A picture of rows x columns frames of w x h, each frame filled with
// 1 + its number counted along the rows.
vkkit::PictureEntry NumberedFrames(int rows, int columns, uint32_t w, uint32_t h)
{
    vkkit::PictureEntry e;
    e.width = w * uint32_t(columns);
    e.height = h * uint32_t(rows);
    e.pixels.resize(size_t(e.width) * e.height);
    // In two rows of eight frames of 30 x 20, pixel (35, 25) lies in row 1, column 1 and gets 1 +
    // 8 + 1 = 10, which is phase 9. The number must fit in a byte.
    for (uint32_t y = 0; y < e.height; ++y)
        for (uint32_t x = 0; x < e.width; ++x)
            e.pixels[size_t(y) * e.width + x] = uint8_t(1 + (y / h) * uint32_t(columns) + x / w);
    return e;
}

TEST_F(WanderTest, EachPhaseShowsItsFrameOfTheGrid)
{
    // SetUp has already opened pictures under these numbers, so they are closed before the
    // numbered ones take their place.
    manager.Shutdown();
    ASSERT_TRUE(pictures.Open({{"Test.vrd", 949, {NumberedFrames(1, 12, 40, 24), NumberedFrames(2, 8, 30, 20)}}}));
    CMapAmbientVO ambient(&view);
    CMapFixedAnimVO fixed(&view);
    ambient.Start();
    fixed.Start();
    const struct {
        CWanderAnimationVO* vo;
        int phases;
    } cases[] = {{&ambient, 12}, {&fixed, 16}};
    for (const auto& c : cases) {
        CDIB* picture = c.vo->GetPicture();
        ASSERT_NE(nullptr, picture);
        ASSERT_EQ(c.phases, picture->GetPhaseCount());
        // The pixels can be read only while the bits are loaded, hence the UnloadBits after the
        // loop.
        ASSERT_TRUE(picture->LoadBits());
        for (int phase = 0; phase < c.phases; ++phase) {
            picture->SetPhase(phase);
            const int w = picture->GetWidth(), h = picture->GetHeight();
            // The first and last pixel are both checked, so a wrong offset or too large a frame
            // would pick up a neighbour's number.
            EXPECT_EQ(1 + phase, *picture->PixelAddress(0, 0)) << "phase " << phase;
            EXPECT_EQ(1 + phase, *picture->PixelAddress(w - 1, h - 1)) << "phase " << phase;
        }
        picture->UnloadBits();
    }
}

TEST_F(WanderTest, WithoutPicturesTheyStillRun)
{
    // Shut down before Start, so no picture can be found. The phases must still follow their
    // timing, three steps of 200 ms giving phase 3.
    manager.Shutdown();
    CMapAmbientVO a(&view);
    a.Start();
    EXPECT_EQ(nullptr, a.GetPicture());
    a.Tick();
    for (int i = 0; i < 3; ++i) {
        g_now += 200;
        EXPECT_TRUE(a.Tick());
    }
    EXPECT_EQ(3, a.GetPhase());
}

}  // namespace
