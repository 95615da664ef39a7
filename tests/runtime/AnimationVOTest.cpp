/*
 * Checks how animations turn elapsed time into steps, phases, loop ends, owner events and dirty
 * rectangles. The fixture replaces the tick source with a variable, so a test moves g_now by an
 * exact number of milliseconds and then calls Tick. MakeAnimation supplies a small sprite and a
 * known start state. Animations are ticked alone or through a CAnimationList, which deletes those
 * whose loops are used up; the survivors are left to the test to delete. An animation's first tick
 * fixes its time base, so most tests tick once before they move the clock.
 */
#include "runtime/AnimationVO.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "runtime/TickCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The current time in milliseconds as the animations see it. It is unsigned 32-bit, so adding past
// the end wraps to 0.
uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

// Time runs only when a test says so.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the same time, well above 0.
        g_now = 100000;
        m_previous = SetTickSource(FakeClock);
    }
    // Puts the former clock back, because the tick source is global and would otherwise keep
    // serving g_now to other tests.
    void TearDown() override { SetTickSource(m_previous); }
    TickSource m_previous = nullptr;
};

// An 8-bit sprite of columns x rows frames of 4 x 4 pixels.
CPhasedSprite* MakeFrames(int rows, int columns)
{
    // BITMAPINFO declares a single colour entry, but an 8-bit picture has 256. This struct has the
    // same layout with room for all of them, which is what makes the cast below work.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 4 * columns;
    info.h.biHeight = 4 * rows;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    auto* p = new CPhasedSprite;
    p->Retain();  // the animation's reference
    // The picture holds the whole grid: 2 rows of 3 columns make 12 by 8 pixels. Rows and columns
    // are set afterwards so that the sprite can cut it into frames.
    p->CreateFromInfo(reinterpret_cast<BITMAPINFO*>(&info), 4 * columns, 4 * rows, DIB_INDEX_FLAG | 1);
    p->SetRows(rows);
    p->SetColumns(columns);
    return p;
}

// An animation with a picture of the given grid, at (x, y).
template <class T = CAnimationVO>
T* MakeAnimation(T* a, int rows, int columns, uint32_t interval, int x = 0, int y = 0)
{
    // All of this happens before the animation has an owner, so none of the setup shows up in a
    // test's recorded notifications.
    a->SetFrameGrid(rows, columns);
    a->SetPicture(MakeFrames(rows, columns));
    a->SetPhase(0);
    a->MoveTo(x, y);
    a->SetInterval(interval);
    return a;
}

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

struct Event {
    CAnimationVO* object;
    int code, a, b;
};

// Keeps the two kinds of message apart: codes takes the general change notifications and events
// the animation events. OnNotify still calls the base class, so the normal handling goes on.
class EventRecorder : public CAnimationVONotify {
public:
    std::vector<Event> events;
    std::vector<int> codes;
    void OnNotify(CVisualObject* object, int code, UINT id, const RECT* first, const RECT* second) override
    {
        codes.push_back(code);
        CAnimationVONotify::OnNotify(object, code, id, first, second);
    }
    void OnAnimationEvent(CAnimationVO* object, int code, int a, int b) override
    {
        events.push_back({object, code, a, b});
    }
};

// Moves one pixel right on every step and leaves the phase alone.
class Walker : public CAnimationVO {
public:
    bool Advance(int& phase, POINT& position, int& layer, int steps) override
    {
        (void)phase;
        (void)layer;
        // Moves by the number of steps and not by one per call, so x counts the whole intervals
        // that have passed.
        position.x += steps;
        return true;
    }
};

// A surface whose object list is an animation list, so that layer changes
// can be seen reinserted.
class ListSurface : public CVOSurface {
public:
    CAnimationList list;
    // Hands the surface the animation list instead of a list of its own, so notifications about
    // layers act on the list that the test inspects.
    CVisualObjectList* GetObjectList() override { return &list; }
    std::string Dirty() const
    {
        std::string s;
        // The dirty list has its newest rectangle at the head. Putting each text in front of the
        // earlier ones turns the order round.
        for (POSITION pos = GetDirtyList().GetHeadPosition(); pos;)
            s = Str(*static_cast<const RECT*>(GetDirtyList().GetNext(pos))) + s;  // oldest first
        return s;
    }
};

TEST_F(AnimationTest, IntervalsAreAtLeastTenAndFrozenNeverSteps)
{
    // Anything below 10 is raised to 10, larger values stay as they are, and ANIM_FROZEN is stored
    // unchanged. SetInterval returns the stored value, not the one passed in.
    struct Case {
        uint32_t set, stored;
    } cases[] = {{0, 10}, {5, 10}, {10, 10}, {11, 11}, {1000, 1000}, {ANIM_FROZEN, ANIM_FROZEN}};
    for (const Case& c : cases) {
        CAnimationVO a;
        EXPECT_EQ(c.stored, a.SetInterval(c.set)) << "set " << c.set;
        EXPECT_EQ(c.stored, a.GetInterval()) << "set " << c.set;
    }
    CAnimationVO* frozen = MakeAnimation(new CAnimationVO, 1, 4, ANIM_FROZEN);
    for (int i = 0; i < 5; ++i) {
        // Four of these jumps add up to 2^32 and bring the clock back to its start, so the loop
        // also takes a frozen animation across the wrap.
        g_now += 0x40000000;
        EXPECT_TRUE(frozen->Tick());
    }
    EXPECT_EQ(0, frozen->GetPhase()) << "a frozen animation stepped";
    delete frozen;
}

TEST_F(AnimationTest, StartOffsetsPlaceTheFirstStep)
{
    // Interval 1000 on a 7-frame grid; the first tick is at 100000.
    struct Case {
        // A negative offset puts the time base in the past: with -500 the first step comes after
        // 500 ms, with -1000 at once. A positive one puts it ahead, and the unsigned difference
        // becomes huge: for 500 it is 2^32 - 500 ms, or 4294966 steps, which leaves phase 4 of 7.
        // Offsets beyond 65535 either way count as 65535.
        int offset;
        uint32_t quiet;   // ms after the first tick still without a step (or ~0u: none)
        uint32_t stepAt;  // ms after the first tick of the first step
        int phase;        // phase after that step
    } cases[] = {
        {0, 999, 1000, 1},
        {-500, 499, 500, 1},
        {-1000, ~0u, 0, 1},
        {-70000, ~0u, 0, 65 % 7},                   // 65535 ms early
        {500, ~0u, 0, 4294966 % 7},                 // the time base lies 500 ms ahead
        {70000, ~0u, 0, ((1ull << 32) - 65535) / 1000 % 7},
    };
    for (const Case& c : cases) {
        CAnimationVO* a = MakeAnimation(new CAnimationVO(c.offset, -1), 1, 7, 1000);
        const uint32_t first = g_now;
        EXPECT_TRUE(a->Tick());
        // Rows with ~0u step at the very first tick, so for them only the phase is checked.
        if (c.quiet != ~0u) {
            EXPECT_EQ(0, a->GetPhase()) << "offset " << c.offset << " stepped at the first tick";
            g_now = first + c.quiet;
            a->Tick();
            EXPECT_EQ(0, a->GetPhase()) << "offset " << c.offset << " stepped " << c.quiet << " ms in";
            g_now = first + c.stepAt;
            a->Tick();
        }
        EXPECT_EQ(c.phase, a->GetPhase()) << "offset " << c.offset;
        // Each case must begin at the same time, so the clock goes back before the next animation
        // is made.
        g_now = first;
        delete a;
    }
}

TEST_F(AnimationTest, StartIsResolvedAtTheFirstTickNotAtConstruction)
{
    CAnimationVO* a = MakeAnimation(new CAnimationVO(0, -1), 1, 4, 1000);
    g_now += 50000;  // created long before it is first stepped
    // This tick only sets the time base. Counted from construction, 50 intervals would have passed
    // and the phase would be 50 % 4 = 2.
    a->Tick();
    EXPECT_EQ(0, a->GetPhase());
    g_now += 1000;
    a->Tick();
    EXPECT_EQ(1, a->GetPhase());
    delete a;
}

TEST_F(AnimationTest, WholeIntervalsStepAndTheRestIsDropped)
{
    CAnimationVO* a = MakeAnimation(new CAnimationVO, 1, 10, 100);
    a->Tick();
    // Gives three steps and 50 ms left over. The tick takes the current time as its new base, so
    // the remainder is lost.
    g_now += 350;
    a->Tick();
    EXPECT_EQ(3, a->GetPhase()) << "3.5 intervals";
    // With the 50 ms carried over this would be 149 ms and a fourth step. Without them 99 ms is
    // one short, and the next millisecond completes the interval.
    g_now += 99;
    a->Tick();
    EXPECT_EQ(3, a->GetPhase()) << "the half interval was carried over";
    g_now += 1;
    a->Tick();
    EXPECT_EQ(4, a->GetPhase());
    g_now += 100 * 27;  // 27 steps wrap 4 -> 1
    a->Tick();
    EXPECT_EQ(1, a->GetPhase());
    delete a;
}

// Three loops of five frames show 15 phases. The 15th step would wrap for the third time, and
// there the list removes and deletes the animation instead of showing phase 0 again.
TEST_F(AnimationTest, LoopsEndAtTheLastWrapAndTheListDeletesTheAnimation)
{
    EventRecorder owner;
    CAnimationList list(&owner, 7);
    CAnimationVO* a = MakeAnimation(new CAnimationVO(0, 3), 1, 5, 100, 40, 0);
    list.Insert(a);
    // Phase 0 is noted before the first tick, which only starts the clock and makes no step.
    std::string shown = std::to_string(a->GetPhase());
    list.Tick();
    int removed = 0;
    for (int i = 0; i < 20 && removed == 0; ++i) {
        g_now += 100;
        removed = list.Tick();
        // The phase is read only while nothing has been removed, since after the removal the
        // pointer a is no longer valid.
        if (removed == 0)
            shown += std::to_string(a->GetPhase());
    }
    EXPECT_EQ(1, removed);
    EXPECT_EQ("012340123401234", shown) << "phases shown before the end";
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.GetAnimations().IsEmpty());
}

TEST_F(AnimationTest, LoopCountsAndEndlessAnimations)
{
    struct Case {
        // A count of -1 is endless and stays -1. Other counts go down by the given steps but stop
        // at 0, so 3 minus 9 gives 0.
        int remaining, steps, after;
    } cases[] = {{-1, 5, -1}, {0, 5, 0}, {3, 1, 2}, {3, 2, 1}, {3, 3, 0}, {3, 9, 0}};
    for (const Case& c : cases) {
        CAnimationVO a(0, c.remaining);
        EXPECT_EQ(c.after, a.ConsumeLoops(c.steps)) << "remaining " << c.remaining << ", " << c.steps << " steps";
    }
    CAnimationList list;
    list.Insert(MakeAnimation(new CAnimationVO(0, -1), 1, 2, 10));
    int removed = 0;
    // With two frames, 1000 steps make 500 wraps, and none of them may end the animation.
    for (int i = 0; i < 1000; ++i) {
        g_now += 10;
        removed += list.Tick();
    }
    EXPECT_EQ(0, removed) << "an endless animation ended";
    list.DeleteAll(TRUE);

    // A positive offset leaps many loops at once, so a finite count ends at once.
    CAnimationList once;
    // The time base lies 500 ms ahead, so the first tick counts 4294966 steps. At four frames that
    // is over a million wraps, far more than the 5 loops allowed.
    once.Insert(MakeAnimation(new CAnimationVO(500, 5), 1, 4, 1000));
    EXPECT_EQ(1, once.Tick());
}

TEST_F(AnimationTest, SingleFramePicturesStepOnlyWithAlwaysStep)
{
    Walker* w = MakeAnimation(new Walker, 1, 1, 100);
    for (int i = 0; i < 3; ++i) {
        g_now += 100;
        w->Tick();
    }
    EXPECT_EQ(0, w->GetX()) << "a 1 x 1 animation without always-step moved";
    // The setter returns the previous value, which is why the first call gives FALSE and the
    // second TRUE.
    EXPECT_FALSE(w->SetAlwaysStep(TRUE));
    EXPECT_TRUE(w->SetAlwaysStep(TRUE));
    w->Tick();  // the clock starts only now: until then nothing was stepped
    g_now += 250;
    w->Tick();
    // 250 ms hold two whole intervals of 100. The check accepts more than two steps as well.
    EXPECT_GE(w->GetX(), 2) << "always-step moves a single frame";
    delete w;
}

TEST_F(AnimationTest, OnlyRealChangesReachTheOwner)
{
    EventRecorder owner;
    CAnimationList list(&owner, 1);
    // One frame stepped for ever: the phase wraps onto itself and nothing changes.
    CAnimationVO* still = MakeAnimation(new CAnimationVO, 1, 1, 100);
    // Without always-step a 1 x 1 animation would not step at all, and the test would pass without
    // trying the wrap.
    still->SetAlwaysStep(TRUE);
    list.Insert(still);
    // Inserting may already have reported something; only the changes made by the ticks are of
    // interest.
    owner.codes.clear();
    list.Tick();
    g_now += 500;
    list.Tick();
    EXPECT_TRUE(owner.codes.empty()) << "an unchanged animation reported " << owner.codes.size() << " changes";

    // The walker changes its position but not its phase, so one step must give a single VO_MOVED.
    // The still animation steps in the same tick and must add nothing.
    Walker* w = MakeAnimation(new Walker, 1, 2, 100);
    list.Insert(w);
    list.Tick();
    owner.codes.clear();
    g_now += 100;
    list.Tick();
    EXPECT_EQ(1u, owner.codes.size());
    if (!owner.codes.empty()) {
        EXPECT_EQ(VO_MOVED, owner.codes[0]);
    }
    list.DeleteAll(TRUE);
}

TEST_F(AnimationTest, AFinishedAnimationDoesNotDisturbTheOthers)
{
    CAnimationList list;
    CAnimationVO* first = MakeAnimation(new CAnimationVO, 1, 8, 100);
    // Two frames and one loop, so the second 100 ms step ends it while the list is in the middle
    // of its pass. The animation after it must still get its step in that tick.
    CAnimationVO* middle = MakeAnimation(new CAnimationVO(0, 1), 1, 2, 100);
    CAnimationVO* last = MakeAnimation(new CAnimationVO, 1, 8, 100);
    list.Insert(first);
    list.Insert(middle);
    list.Insert(last);
    list.Tick();
    int removed = 0;
    for (int i = 0; i < 3; ++i) {
        g_now += 100;
        removed += list.Tick();
    }
    EXPECT_EQ(1, removed);
    EXPECT_EQ(3, first->GetPhase());
    EXPECT_EQ(3, last->GetPhase()) << "the one after the finished animation missed steps";
    EXPECT_EQ(2, list.GetCount());
    // The list keeps its animations in a second list as well, and a finished one has to leave
    // both.
    EXPECT_EQ(2, list.GetAnimations().GetCount());
    list.DeleteAll(TRUE);
    EXPECT_TRUE(list.GetAnimations().IsEmpty());
}

TEST_F(AnimationTest, PlainObjectsStayOutOfTheAnimationList)
{
    CAnimationList list;
    auto* plain = new CVisualObject;
    CAnimationVO* a = MakeAnimation(new CAnimationVO, 1, 2, 100);
    list.Insert(plain);
    list.Insert(a);
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(1, list.GetAnimations().GetCount());
    // With FALSE the object is only taken out and handed back, not deleted, so the test deletes
    // both objects at the end.
    EXPECT_EQ(plain, list.Remove(plain, FALSE));
    EXPECT_EQ(1, list.GetAnimations().GetCount());
    list.Remove(a, FALSE);
    EXPECT_TRUE(list.GetAnimations().IsEmpty());
    delete plain;
    delete a;
}

TEST_F(AnimationTest, EventsReachOnlyAnAnimationOwner)
{
    EventRecorder recorder;
    CControlAnimationNotify control;
    CAnimationVO a;
    a.NotifyAnimationEvent(0, 11, 1);  // no owner: nothing
    // This owner handles control notifications but not animation events, so the event is dropped.
    // That is why the recorder ends up with a single entry.
    a.SetOwner(&control, 1);
    a.NotifyAnimationEvent(0, 11, 1);
    a.SetOwner(&recorder, 1);
    a.NotifyAnimationEvent(2, 3, -1);
    ASSERT_EQ(1u, recorder.events.size());
    EXPECT_EQ(&a, recorder.events[0].object);
    EXPECT_EQ(2, recorder.events[0].code);
    EXPECT_EQ(3, recorder.events[0].a);
    EXPECT_EQ(-1, recorder.events[0].b);
    a.SetOwner(nullptr, 0);
}

TEST_F(AnimationTest, ChangesBecomeDirtyRectanglesOfTheWindow)
{
    ListSurface surface;
    RECT view = {0, 0, 200, 200};
    surface.SetViewRect(&view);
    CAnimationVONotify notify;
    CControlAnimationNotify controlNotify;
    surface.list.SetOwner(&notify);

    auto* low = new CVisualObject;
    low->SetLayer(5);
    surface.list.Insert(low);
    CAnimationVO* a = MakeAnimation(new CAnimationVO, 1, 2, 100, 10, 10);
    a->SetLayer(1);
    surface.list.Insert(a);  // nothing is reported while the window is unset
    // The list already has an owner here, but the owner has no window yet, so there is nowhere to
    // mark a rectangle.
    EXPECT_EQ("", surface.Dirty());
    notify.SetWindow(&surface);

    // Layer 9 is above the other object's 5, so the animation must move to the tail, the top of
    // the drawing order. A frame is 4 by 4 pixels, hence the rectangle from (10,10) to (14,14).
    a->SetLayer(9);
    EXPECT_EQ(a, surface.list.GetTail()) << "a raised layer was not reinserted on top";
    EXPECT_EQ("(10,10,14,14)", surface.Dirty());
    surface.ClearDirtyRects();

    a->MoveTo(30, 10);
    EXPECT_EQ("(10,10,14,14)(30,10,34,14)", surface.Dirty()) << "old place, then new";
    surface.ClearDirtyRects();

    // Takes the picture off and sets the same one again. Place and size stay as they were, and the
    // spot is still marked for redrawing, once.
    a->SetPicture(a->DetachPicture());
    EXPECT_EQ("(30,10,34,14)", surface.Dirty());
    surface.ClearDirtyRects();

    // The control's notification does the same on its control.
    surface.list.SetOwner(&controlNotify);
    controlNotify.SetControl(&surface);
    // Layer 2 puts the animation below the other object again, which leaves that one at the tail.
    a->SetLayer(2);
    EXPECT_EQ(low, surface.list.GetTail());
    EXPECT_EQ("(30,10,34,14)", surface.Dirty());
    surface.list.DeleteAll(TRUE);
}

TEST_F(AnimationTest, ASuspendedAnimationHoldsItsFrame)
{
    CSuspendAnimationVO* a = MakeAnimation(new CSuspendAnimationVO(TRUE), 1, 4, 100);
    a->Tick();
    g_now += 300;
    a->Tick();
    EXPECT_EQ(0, a->GetPhase());
    // The 300 ms spent suspended are not made up for: only the 200 ms after this call count and
    // give phase 2. All five steps would have wrapped to phase 1.
    a->SetSuspended(FALSE);
    g_now += 200;
    a->Tick();
    EXPECT_EQ(2, a->GetPhase());
    delete a;
}

TEST_F(AnimationTest, CreateFailsWithoutAPicture)
{
    CAnimationVO a;
    // No picture can be had for this id, so Create must report failure and leave the animation
    // empty, with no picture and a frame count of 0.
    EXPECT_FALSE(a.Create(99999, 2, 2, 5, 5));
    EXPECT_EQ(nullptr, a.GetPicture());
    EXPECT_EQ(0, a.GetFrameCount());
}

}  // namespace
