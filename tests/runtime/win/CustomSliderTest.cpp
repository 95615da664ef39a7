// The "CustomSlider" window class under Wine: the class makes an object for a
// window it did not make, a dialog member takes it over, and the mouse and
// the repeat timer move the value, each change reported to the parent.
#include "runtime/win/CustomSlider.h"
#include "tests/runtime/win/Canvas.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A copy of one notification. The structure behind lParam belongs to the sender and need not last
// beyond the message, so its fields are stored by value.
struct Change {
    UINT_PTR id;
    UINT code;
    int newPos, oldPos;
    bool operator==(const Change& o) const
    {
        return id == o.id && code == o.code && newPos == o.newPos && oldPos == o.oldPos;
    }
};
// Lets the test framework print the expected and the actual list readably when they differ.
std::ostream& operator<<(std::ostream& os, const Change& c)
{
    return os << "{id " << c.id << " code " << c.code << " new " << c.newPos << " old " << c.oldPos << "}";
}
// Global because the window procedure has no pointer to the fixture; SetUp empties it for each
// test.
std::vector<Change> g_changes;

// Records each WM_NOTIFY as a slider change, in order of arrival, and leaves other messages to
// Windows. The slider is the one child that tests put into this window.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMCUSTOMSLIDER*>(lParam);
        g_changes.push_back(Change{nm->hdr.idFrom, nm->hdr.code, nm->newPos, nm->oldPos});
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Used by index in the drawing test: 0 face, 1 and 2 the light and dark edges, 3 arrows, 4 value
// box, 5 filled bar, 6 the bar up to the selectable maximum, 7 beyond it and for disabled parts.
const uint32_t kLook[10] = {0x687070, 0x98A0A0, 0x283028, 0x000000, 0xD0E8F0,
                            0x5888C8, 0xCFCFCF, 0x505850, 1,        0};

// Builds a parent that logs notifications and offers helpers that drive the slider by messages
// alone, without a real mouse or timer.
class CustomSliderTest : public ::testing::Test {
protected:
    static constexpr int kId = 101;
    HWND parent = nullptr;
    HWND window = nullptr;
    CCustomSlider slider;

    void SetUp() override
    {
        g_changes.clear();
        SetCustomSliderDefaults(kLook);
        ASSERT_TRUE(RegisterCustomSliderClass());
        EXPECT_TRUE(RegisterCustomSliderClass()) << "registered already, with our procedure";
        // The result of registering is not checked: from the second test in a process on, the
        // class already exists and the existing one serves.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "SliderTestParent";
        ::RegisterClassA(&wc);
        parent = ::CreateWindowExA(0, "SliderTestParent", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(nullptr, parent);
    }
    // Destroying the parent takes the slider's window with it while the slider member still
    // exists. The handle is tested because SetUp can stop before it is created.
    void TearDown() override
    {
        if (parent)
            ::DestroyWindow(parent);
        SetCustomSliderDefaults(nullptr);
    }
    // A 240 x 24 slider made from the class, as a dialog template would, then
    // taken over by the test's member.
    void MakeSlider(DWORD style)
    {
        window = ::CreateWindowExA(0, "CustomSlider", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 240, 24, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), ::GetModuleHandleA(nullptr),
                                   nullptr);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(slider.AttachDlgItem(kId, CWnd::FromHandle(parent)));
        // Tests that use this helper start from range 0 to 100 and position 10, unless they set
        // other values.
        slider.SetRange(0, 100, FALSE);
        slider.SetPos(10);
    }
    // Part rectangles are in client coordinates, so the result can be sent as a mouse position.
    // The right arrow {219, 3, 236, 20} gives (227, 11).
    POINT Centre(int part) const
    {
        const RECT& r = slider.GetPartRect(part);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Send(UINT msg, POINT p, WPARAM keys = 0)
    {
        ::SendMessageA(window, msg, keys, MAKELPARAM(p.x, p.y));
    }
    void Click(POINT p)
    {
        Send(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Send(WM_LBUTTONUP, p);
    }
    // Delivers the repeat tick directly. SendMessage returns after the handler is done, so the new
    // position can be read at once.
    void TimerTick() { ::SendMessageA(window, WM_TIMER, slider.GetRepeatTimerId(), 0); }
};

TEST_F(CustomSliderTest, TheClassObjectHandsItsStyleToTheMember)
{
    window = ::CreateWindowExA(0, "CustomSlider", "", WS_CHILD | SLIDER_STYLE_NOTIFY | SLIDER_STYLE_SHOW_MAX, 0, 0,
                               240, 24, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)),
                               ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    // The permanent map lists objects that are really attached to a window, so a null here means
    // that the class made none; a temporary wrapper would not be found.
    auto* exported = DYNAMIC_DOWNCAST(CCustomSliderExported, CWnd::FromHandlePermanent(window));
    ASSERT_NE(nullptr, exported) << "the class made no object for its window";
    EXPECT_EQ(SLIDER_STYLE_NOTIFY | SLIDER_STYLE_SHOW_MAX, exported->GetSliderStyle());
    // The low 16 bits of the window style belong to the control. They moved into the object, so
    // the window itself no longer has them.
    EXPECT_EQ(0, ::GetWindowLongA(window, GWL_STYLE) & 0xFFFF) << "the window kept the control's style bits";
    // The parts of a 240 x 24 control, each shrunk by 3.
    const RECT expected[SLIDER_PARTS] = {{3, 3, 92, 20}, {99, 3, 116, 20}, {123, 3, 212, 20}, {219, 3, 236, 20}};
    // Before shrinking, the parts start at x 0, 96, 120 and 216: a value box and a bar of equal
    // width and two arrow squares. The bar ends up 212 - 123 = 89 wide.
    for (int i = 0; i < SLIDER_PARTS; ++i) {
        const RECT& r = exported->GetPartRect(i);
        EXPECT_TRUE(::EqualRect(&r, &expected[i]))
            << "part " << i << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    // The style has to come from the old object, since the window's own bits are already zero.
    // From here on the window belongs to the member, and the old object is not touched again.
    ASSERT_TRUE(slider.AttachDlgItem(kId, CWnd::FromHandle(parent)));
    EXPECT_EQ(&slider, CWnd::FromHandlePermanent(window));
    EXPECT_EQ(SLIDER_STYLE_NOTIFY | SLIDER_STYLE_SHOW_MAX, slider.GetSliderStyle());
    EXPECT_TRUE(::EqualRect(&slider.GetPartRect(SLIDER_BAR), &expected[SLIDER_BAR]));
    EXPECT_FALSE(slider.AttachDlgItem(kId + 1, CWnd::FromHandle(parent))) << "no such item";
}

TEST_F(CustomSliderTest, ArrowsAndBarMoveTheValueAndReportEachChange)
{
    MakeSlider(SLIDER_STYLE_NOTIFY);
    // The selectable maximum of 80 lies below the range's 100, so the drag below can tell the two
    // limits apart.
    slider.SetSelectableRange(0, 80, FALSE);
    EXPECT_TRUE(g_changes.empty()) << "SetPos reported a change";

    // From 10 the clicks lead to 11, 12 and back to 11.
    Click(Centre(SLIDER_RIGHT_BUTTON));
    Click(Centre(SLIDER_RIGHT_BUTTON));
    Click(Centre(SLIDER_LEFT_BUTTON));
    EXPECT_EQ(11, slider.GetPos());

    // Down on the bar, drag, and beyond its right end.
    const RECT bar = slider.GetPartRect(SLIDER_BAR);
    const int width = bar.right - bar.left;
    Send(WM_LBUTTONDOWN, POINT{bar.left + width / 4, 10}, MK_LBUTTON);
    EXPECT_EQ(SLIDER_BAR, slider.GetPressedPart());
    EXPECT_EQ(SLIDER_PART_PRESSED, slider.GetPartState(SLIDER_BAR));
    // With a bar 89 wide, a quarter is 22 pixels and 100 * 22 / 89 gives 24; half is 44 pixels and
    // gives 49. The order of multiplying first and dividing last matters in whole numbers.
    const int quarter = 100 * (width / 4) / width;
    EXPECT_EQ(quarter, slider.GetPos());
    Send(WM_MOUSEMOVE, POINT{bar.left + width / 2, 10}, MK_LBUTTON);
    const int half = 100 * (width / 2) / width;
    EXPECT_EQ(half, slider.GetPos());
    Send(WM_MOUSEMOVE, POINT{bar.right + 30, 10}, MK_LBUTTON);
    EXPECT_EQ(80, slider.GetPos()) << "beyond the end: the maximum, held to the selectable maximum";
    // Still beyond the end, so the value stays at 80 and no further report may appear in the list
    // below.
    Send(WM_MOUSEMOVE, POINT{bar.right + 40, 10}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{bar.right + 40, 10});
    EXPECT_EQ(-1, slider.GetPressedPart());
    EXPECT_EQ(SLIDER_PART_NORMAL, slider.GetPartState(SLIDER_BAR));

    // In each entry the old value equals the new value before it, so a lost or doubled report
    // would break the chain.
    const std::vector<Change> expected = {{kId, 1, 11, 10}, {kId, 1, 12, 11}, {kId, 1, 11, 12},
                                          {kId, 1, quarter, 11}, {kId, 1, half, quarter}, {kId, 1, 80, half}};
    EXPECT_EQ(expected, g_changes);

    // At the top of the selectable range a click changes nothing and says nothing.
    g_changes.clear();
    Click(Centre(SLIDER_RIGHT_BUTTON));
    EXPECT_EQ(80, slider.GetPos());
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(CustomSliderTest, HeldArrowRepeatsFasterAndFaster)
{
    MakeSlider(SLIDER_STYLE_NOTIFY);
    // A range far wider than the run needs, so steps of a hundred are not cut off at its end.
    slider.SetRange(0, 100000, FALSE);
    slider.SetPos(0);
    Send(WM_LBUTTONDOWN, Centre(SLIDER_RIGHT_BUTTON), MK_LBUTTON);
    ASSERT_EQ(1, slider.GetPos()) << "the press itself steps once";
    std::vector<int> positions;
    for (int tick = 1; tick <= 26; ++tick) {
        TimerTick();
        positions.push_back(slider.GetPos());
    }
    // Ticks 1-5 wait, 6-14 step by one, 15-24 by ten, from 25 by a hundred.
    const std::vector<int> expected = {1,  1,  1,  1,  1,  2,  3,   4,   5,   6,   7,   8,   9,
                                       10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 210, 310};
    EXPECT_EQ(expected, positions);
    // The press reports once and 21 of the 26 ticks step, which makes 22.
    EXPECT_EQ(positions.size() + 1 - 5, g_changes.size()) << "one report a step";

    // Off the arrow while held: the repeat waits; back on it, it goes on.
    Send(WM_MOUSEMOVE, Centre(SLIDER_BAR), MK_LBUTTON);
    EXPECT_EQ(SLIDER_PART_NORMAL, slider.GetPartState(SLIDER_RIGHT_BUTTON));
    TimerTick();
    EXPECT_EQ(310, slider.GetPos());
    Send(WM_MOUSEMOVE, Centre(SLIDER_RIGHT_BUTTON), MK_LBUTTON);
    EXPECT_EQ(SLIDER_PART_PRESSED, slider.GetPartState(SLIDER_RIGHT_BUTTON));
    // Leaving the arrow does not reset the acceleration: the next step is still a hundred, from
    // 310 to 410.
    TimerTick();
    EXPECT_EQ(410, slider.GetPos());
    Send(WM_LBUTTONUP, Centre(SLIDER_RIGHT_BUTTON));
    TimerTick();
    EXPECT_EQ(410, slider.GetPos()) << "the repeat went on after the button came up";

    // The left arrow counts down the same way.
    Send(WM_LBUTTONDOWN, Centre(SLIDER_LEFT_BUTTON), MK_LBUTTON);
    // A new press starts the count afresh: it steps to 409 at once, five ticks wait, and the sixth
    // gives 408.
    for (int tick = 1; tick <= 6; ++tick)
        TimerTick();
    EXPECT_EQ(408, slider.GetPos());
    Send(WM_LBUTTONUP, Centre(SLIDER_LEFT_BUTTON));
}

TEST_F(CustomSliderTest, QuietAndDisabledSliders)
{
    MakeSlider(0);
    Click(Centre(SLIDER_RIGHT_BUTTON));
    EXPECT_EQ(11, slider.GetPos());
    EXPECT_TRUE(g_changes.empty()) << "a slider without the notify style reported";

    ::EnableWindow(window, FALSE);
    for (int part = 0; part < SLIDER_PARTS; ++part)
        EXPECT_EQ(SLIDER_PART_DISABLED, slider.GetPartState(part)) << "part " << part;
    // Windows keeps real mouse input from a disabled window, but messages sent directly still
    // arrive, so the slider itself has to refuse them.
    Click(Centre(SLIDER_RIGHT_BUTTON));
    Click(Centre(SLIDER_BAR));
    EXPECT_EQ(11, slider.GetPos()) << "a disabled slider took the mouse";
    ::EnableWindow(window, TRUE);
    EXPECT_EQ(SLIDER_PART_NORMAL, slider.GetPartState(SLIDER_BAR));
}

TEST_F(CustomSliderTest, DrawsItsPartsInTheLookTableColours)
{
    MakeSlider(0);
    slider.SetRange(0, 100, FALSE);
    slider.SetSelectableRange(0, 50, FALSE);
    slider.SetPos(25);
    const RECT bar = slider.GetPartRect(SLIDER_BAR);
    const int mid = (bar.top + bar.bottom) / 2;
    struct Probe {
        const char* what;
        int x, y;
        uint32_t entry;
    };
    // The same whole-number split as the control makes, inside a border of one pixel. For the
    // 89-wide bar e is 87, beyond 43, rest 44 * 25 / 50 = 22 and filled 22, so the stripes are
    // probed at x 135, 157 and 189.
    const int e = bar.right - bar.left - 2;
    const int beyond = e * 50 / 100, rest = (e - beyond) * 25 / 50, filled = e - beyond - rest;
    const Probe probes[] = {
        {"face", 1, 1, kLook[0]},
        {"top-left edge", 0, 0, kLook[1]},
        {"bottom-right edge", 239, 23, kLook[2]},
        {"value box", 5, 5, kLook[4]},
        {"bar below the position", bar.left + 1 + filled / 2, mid, kLook[5]},
        {"bar up to the selectable maximum", bar.left + 1 + filled + rest / 2, mid, kLook[6]},
        {"bar beyond it", bar.left + 1 + filled + rest + beyond / 2, mid, kLook[7]},
        {"left arrow", Centre(SLIDER_LEFT_BUTTON).x, Centre(SLIDER_LEFT_BUTTON).y, kLook[3]},
        {"right arrow", Centre(SLIDER_RIGHT_BUTTON).x, Centre(SLIDER_RIGHT_BUTTON).y, kLook[3]},
    };
    Canvas canvas(240, 24);
    slider.DrawControl(&canvas.dc);
    for (const Probe& p : probes)
        EXPECT_EQ(p.entry, canvas.At(p.x, p.y)) << p.what << " at " << p.x << "," << p.y;

    // Disabled: arrows and the filled stripe greyed.
    ::EnableWindow(window, FALSE);
    // Drawn over the earlier picture without clearing, so the greyed colours must really replace
    // the old ones.
    slider.DrawControl(&canvas.dc);
    EXPECT_EQ(kLook[7], canvas.At(Centre(SLIDER_LEFT_BUTTON).x, Centre(SLIDER_LEFT_BUTTON).y));
    EXPECT_EQ(kLook[7], canvas.At(bar.left + 1 + filled / 2, mid));

    // An empty range fills the whole bar.
    ::EnableWindow(window, TRUE);
    // A range of zero length has no fraction to compute, so the control must treat this case apart
    // from the division.
    slider.SetRange(0, 0, FALSE);
    slider.DrawControl(&canvas.dc);
    // Samples 13 points from x 124 to 208, all inside the border.
    for (int x = bar.left + 1; x < bar.right - 1; x += 7)
        EXPECT_EQ(kLook[5], canvas.At(x, mid)) << "x " << x;
}

}  // namespace
