/*
 * Checks the arithmetic behind a slider without creating a window: its range, the selectable part
 * of it, the position, and their conversion to and from pixels. Most tests set the range first,
 * then the selectable part and the position, and read back what was kept after clamping. Layout
 * and the repeat step are static and need no object. The look table is shared by the whole
 * program, so the last test takes its table away again.
 */
#include "runtime/CustomSliderValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts all four edges in one string, so a single comparison covers the rectangle and a failure
// prints it whole.
std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(CustomSliderValues, SelectableRangeClampsThePosition)
{
    struct Case {
        // In the last row the low end stays 25 while the high end is cut to 20, so the two are
        // crossed, and position 15 ends at 20.
        int min, max, pos, low, high;
        int selLow, selHigh, after;
    } cases[] = {
        {0, 100, 50, 10, 40, 10, 40, 40},
        {0, 100, 5, 10, 40, 10, 40, 10},
        {0, 100, 50, -20, 300, 0, 100, 50},   // wider than the range
        {0, 100, 50, 60, 30, 30, 60, 50},     // low above high
        {10, 20, 15, 25, 30, 25, 20, 20},     // above the range: the maximum wins
    };
    for (const Case& c : cases) {
        CCustomSliderValues v;
        v.SetRange(c.min, c.max);
        v.SetPos(c.pos);
        // The position is set before this call, so the expected value shows that narrowing the
        // selectable part moves the position by itself.
        v.SetSelectableRange(c.low, c.high);
        int low = 0, high = 0;
        v.GetSelectableRange(&low, &high);
        EXPECT_EQ(c.selLow, low) << "range " << c.min << "-" << c.max << ", selectable " << c.low << "-" << c.high;
        EXPECT_EQ(c.selHigh, high) << "range " << c.min << "-" << c.max << ", selectable " << c.low << "-" << c.high;
        EXPECT_EQ(c.after, v.GetPos()) << "range " << c.min << "-" << c.max << ", selectable " << c.low << "-"
                                       << c.high;
    }
}

TEST(CustomSliderValues, StepsStopAtTheSelectableEnds)
{
    CCustomSliderValues v;
    v.SetRange(0, 1000);
    v.SetSelectableRange(5, 900);
    v.SetPos(10);
    EXPECT_TRUE(v.Down(3));
    EXPECT_EQ(7, v.GetPos());
    // 7 - 100 would fall below the low end, so the position stops at 5. That still counts as a
    // change, unlike the next step, which starts at 5.
    EXPECT_TRUE(v.Down(100));
    EXPECT_EQ(5, v.GetPos());
    EXPECT_FALSE(v.Down(1)) << "a step at the end reported a change";
    // 5 + 0x7FFFFFFF does not fit in an int, so the step has to be limited before it is added.
    EXPECT_TRUE(v.Up(0x7FFFFFFF)) << "a huge step";
    EXPECT_EQ(900, v.GetPos());
    v.SetPos(-50);
    EXPECT_EQ(5, v.GetPos());
}

TEST(CustomSliderValues, PointOnTheBar)
{
    // The bar is 100 pixels wide, so with the range 0-50 the position is (x - 100) * 50 / 100,
    // rounded down: x = 199 gives 49. At x = 190 that would be 45, which the selectable end cuts
    // to 30.
    const RECT bar = {100, 3, 200, 17};
    struct Case {
        int min, max, selHigh, x, expected;
    } cases[] = {
        {0, 50, 50, 100, 0},    {0, 50, 50, 99, 0},    {0, 50, 50, 150, 25}, {0, 50, 50, 199, 49},
        {0, 50, 50, 200, 50},   {0, 50, 50, 500, 50},  {0, 50, 30, 500, 30},  // dragged past the end
        {0, 50, 30, 190, 30},   {7, 7, 7, 150, 7},     {20, 10, 10, 150, 10},
    };
    for (const Case& c : cases) {
        CCustomSliderValues v;
        v.SetRange(c.min, c.max);
        v.SetSelectableRange(c.min, c.selHigh);
        EXPECT_EQ(c.expected, v.PositionFromPoint(c.x, bar))
            << "range " << c.min << "-" << c.max << " (selectable to " << c.selHigh << "), x " << c.x;
    }
    CCustomSliderValues v;
    v.SetRange(0, 50);
    // The width is the divisor, so a bar of no width must give the minimum without dividing.
    EXPECT_EQ(0, v.PositionFromPoint(150, RECT{100, 0, 100, 10})) << "a bar of no width";
}

TEST(CustomSliderValues, BarStripes)
{
    // Two of the 102 pixels are edges, which leaves 100 for the stripes. With position 25 and a
    // selectable end of 50 in 0-100, they split into 25 filled, 25 still selectable and 50 out of
    // reach.
    struct Case {
        int min, max, selHigh, pos, width;
        int filled, rest, beyond;
    } cases[] = {
        {0, 0, 0, 0, 102, 100, 0, 0},      // an empty range is all filled
        {0, 100, 100, 0, 102, 0, 100, 0},
        {0, 100, 100, 100, 102, 100, 0, 0},
        {0, 100, 100, 25, 102, 25, 75, 0},
        {0, 100, 50, 25, 102, 25, 25, 50},
        {0, 100, 100, 50, 1, 0, 0, 0},     // narrower than its edges
    };
    for (const Case& c : cases) {
        CCustomSliderValues v;
        v.SetRange(c.min, c.max);
        v.SetSelectableRange(c.min, c.selHigh);
        v.SetPos(c.pos);
        CCustomSliderValues::Stripes s = v.GetStripes(c.width);
        EXPECT_EQ(c.filled, s.filled) << "position " << c.pos << " of " << c.min << "-" << c.max;
        EXPECT_EQ(c.rest, s.rest) << "position " << c.pos << " of " << c.min << "-" << c.max;
        EXPECT_EQ(c.beyond, s.beyond) << "position " << c.pos << " of " << c.min << "-" << c.max;
    }
}

TEST(CustomSliderValues, LayoutOfTheFourParts)
{
    RECT parts[SLIDER_PARTS];
    // The parts lie in cells that end at 80, 100, 180 and 200. Each is drawn in by 3 at the left
    // and top and by 4 at the right and bottom, so the bar's cell 100-180 gives 103 to 176.
    CCustomSliderValues::Layout(200, 20, parts);
    // c = (1000 - 200) / 10 = 80
    EXPECT_EQ("(3,3,76,16)", Str(parts[SLIDER_VALUE_BOX]));
    EXPECT_EQ("(83,3,96,16)", Str(parts[SLIDER_LEFT_BUTTON]));
    EXPECT_EQ("(103,3,176,16)", Str(parts[SLIDER_BAR]));
    EXPECT_EQ("(183,3,196,16)", Str(parts[SLIDER_RIGHT_BUTTON]));

    // With height 4 the top would be 3 and the bottom 4 - 4 = 0, so the edges have to be put back
    // in order.
    CCustomSliderValues::Layout(10, 4, parts);  // too small: shrinking turns the parts over
    for (const RECT& r : parts) {
        EXPECT_LE(r.left, r.right) << Str(r);
        EXPECT_LE(r.top, r.bottom) << Str(r);
    }
}

TEST(CustomSliderValues, RepeatAccelerates)
{
    // The first five ticks add nothing, then the step is 1 and grows tenfold at ticks 15, 25 and
    // 35.
    struct Case {
        int count, step;
    } cases[] = {{1, 0}, {5, 0}, {6, 1}, {14, 1}, {15, 10}, {24, 10}, {25, 100}, {35, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(c.step, CCustomSliderValues::RepeatStep(c.count)) << "tick " << c.count;
    EXPECT_GT(CCustomSliderValues::RepeatStep(1000), 0) << "a long hold overflowed";
}

TEST(CustomSliderValues, LookTableAndMultiplier)
{
    // The second argument is the fallback for a missing table. This holds only while no earlier
    // test has left a table set.
    EXPECT_EQ(0x123u, GetCustomSliderLook(SLIDER_LOOK_FACE, 0x123)) << "without a table";
    EXPECT_EQ(1, GetCustomSliderMultiplier());
    uint32_t table[SLIDER_LOOK_ENTRIES] = {0x687070, 0x98A0A0, 0x283028, 0, 0xD0E8F0,
                                           0x5888C8, 0xCFCFCF, 0x505850, 1, 0};
    SetCustomSliderDefaults(table);
    EXPECT_EQ(0x5888C8u, GetCustomSliderLook(SLIDER_LOOK_FILLED, 0x123));
    struct Case {
        uint32_t set;
        int multiplier;
    } cases[] = {{1, 1}, {0, 1}, {100, 100}, {70000, 65535}, {0xFFFFFFFF, 1}};
    for (const Case& c : cases) {
        // The multiplier is kept within 1 to 65535: 0 is raised to 1 and 70000 is cut to 65535.
        // 0xFFFFFFFF gives 1, as -1 would, and not the upper limit.
        table[SLIDER_LOOK_MULTIPLIER] = c.set;
        SetCustomSliderDefaults(table);
        EXPECT_EQ(c.multiplier, GetCustomSliderMultiplier()) << "entry 8 = " << c.set;
    }
    // Null brings the fallback back. The setting outlives this test while the local array does
    // not, so it must not stay in place.
    SetCustomSliderDefaults(nullptr);
    EXPECT_EQ(0x123u, GetCustomSliderLook(SLIDER_LOOK_FILLED, 0x123));
}

}  // namespace
