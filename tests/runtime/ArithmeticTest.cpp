/*
 * Checks integer helpers for limits, capped sums, scaled products, bit fields and square roots,
 * mostly at the points where 16 or 32 bits run out. The first test gathers calls with their
 * expected results in one table, and a single loop compares them and prints the call's text on a
 * mismatch. The second checks the square root by its defining inequality instead of stored
 * answers. The tests share no state.
 */
#include "runtime/Arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Both results are 64 bits wide, so signed and unsigned 32-bit values fit side by side: -3 stays
// -3 and 0xFFFFFFFF stays 4294967295.
struct Case3 {
    const char* what;
    int64_t got;
    int64_t expected;
};

TEST(Arithmetic, TableOfResults)
{
    uint16_t w = 0xFF8F;
    SetBitField16(&w, 0x0070, 9);  // clamped to the field's maximum 7
    uint16_t w2 = 0x1234;
    SetBitField16(&w2, 0x0F00, -3);  // negative stores 0
    uint32_t d = 0xFFFFFFFFu;
    // 300 is clamped to 255, which leaves all bits set. Merely cutting it to eight bits would
    // store 44 and give 0xFF2CFFFF.
    SetBitField32(&d, 0x00FF0000u, 300);
    uint32_t full = 0;
    SetBitField32(&full, 0xFFFFFFFFu, -5);

    // Some rows settle a choice. ClampInt(5, 10, 1) has its limits crossed, and the upper one
    // wins. MulDivInt(-7, 3, 2) is -21 / 2, rounded toward zero to -10. A zero divisor gives
    // 0x7FFF, also when only the low half is zero, as in 0x10000. MaxShort sees 0x18000 as -32768,
    // so 5 is larger.
    const Case3 cases[] = {
        {"MinInt(-3, 2)", MinInt(-3, 2), -3},
        {"MaxInt(-3, 2)", MaxInt(-3, 2), 2},
        // 16-bit variants compare the low halves and return the argument itself
        {"MinShort(0x1FFFF, 0)", MinShort(0x1FFFF, 0), 0x1FFFF},
        {"MaxShort(0x18000, 5)", MaxShort(0x18000, 5), 5},
        {"MinWord(0x10005, 7)", MinWord(0x10005, 7), 0x10005},
        {"MaxWord(0xFFFF, 0x10000)", MaxWord(0xFFFF, 0x10000), 0xFFFF},
        {"MinUInt(0xFFFFFFFF, 1)", MinUInt(0xFFFFFFFFu, 1), 1},
        {"MaxUInt(0xFFFFFFFF, 1)", MaxUInt(0xFFFFFFFFu, 1), 0xFFFFFFFFu},
        {"ClampInt(5, 10, 1)", ClampInt(5, 10, 1), 1},
        {"ClampInt(-4, 0, 9)", ClampInt(-4, 0, 9), 0},
        {"ClampInt(12, 0, 9)", ClampInt(12, 0, 9), 9},
        {"MulDivInt(7, 3, 0)", MulDivInt(7, 3, 0), 0x7FFF},
        {"MulDivInt(-7, 3, 2)", MulDivInt(-7, 3, 2), -10},
        {"MulDivInt(INT_MIN, 1, -1)", MulDivInt(INT32_MIN, 1, -1), INT32_MIN},
        {"MulDivInt(65536, 65536, 1) wraps", MulDivInt(65536, 65536, 1), 0},
        {"MulDivWord(0x10002, 3, 0x10000)", MulDivWord(0x10002, 3, 0x10000), 0x7FFF},
        {"MulDivWord(60000, 60000, 60000)", MulDivWord(60000, 60000, 60000), 60000},
        {"MulDivUInt(100000, 3, 1) keeps low 16", MulDivUInt(100000, 3, 1), 300000 & 0xFFFF},
        {"MulDivUInt(1, 1, 0)", MulDivUInt(1, 1, 0), 0x7FFF},
        {"PercentOfInt(250, 40)", PercentOfInt(250, 40), 100},
        {"AddCappedInt(5, 6, 10)", AddCappedInt(5, 6, 10), 10},
        {"AddCappedInt(5, 4, 10)", AddCappedInt(5, 4, 10), 9},
        {"AddCappedInt(INT_MAX, 1, INT_MAX)", AddCappedInt(INT32_MAX, 1, INT32_MAX), INT32_MAX},
        {"AddCappedWord(60000, 10000, 65535)", AddCappedWord(60000, 10000, 65535), 65535},
        {"AddCappedWord(999, 1, 999)", AddCappedWord(999, 1, 999), 999},
        {"AddCappedUInt(0xFFFFFFFF, 2, 0xFFFFFFFF)", AddCappedUInt(0xFFFFFFFFu, 2, 0xFFFFFFFFu), 0xFFFFFFFFu},
        {"SubFloorZeroInt(3, 5)", SubFloorZeroInt(3, 5), 0},
        {"SubFloorZeroInt(5, 3)", SubFloorZeroInt(5, 3), 2},
        {"SubFloorZeroWord(3, 5)", SubFloorZeroWord(3, 5), 0},
        {"SubFloorZeroWord(0x10005, 3)", SubFloorZeroWord(0x10005, 3), 2},
        {"AbsDiffUInt(3, 10)", AbsDiffUInt(3, 10), 7},
        {"IntSqrt(0)", IntSqrt(0), 0},
        {"IntSqrt(1)", IntSqrt(1), 1},
        {"IntSqrt(2)", IntSqrt(2), 1},
        {"IntSqrt(15)", IntSqrt(15), 3},
        {"IntSqrt(16)", IntSqrt(16), 4},
        {"IntSqrt(0xFFFFFFFF)", IntSqrt(0xFFFFFFFFu), 65535},
        {"GetBitField16(0xFFFF, 0)", GetBitField16(0xFFFF, 0), 0},
        {"GetBitField16(0x0050, 0x0070)", GetBitField16(0x0050, 0x0070), 5},
        {"GetBitField16(0xFFFF, 0x10000) (no low bit)", GetBitField16(0xFFFF, 0x10000), 0},
        {"GetBitField32(0xABCD0000, 0xFFFF0000)", GetBitField32(0xABCD0000u, 0xFFFF0000u), 0xABCD},
        {"GetBitField32(x, 0)", GetBitField32(0x1234, 0), 0},
        {"SetBitField16 mask 0x70 value 9", w, 0xFFFF},
        {"SetBitField16 negative value", w2, 0x1034},
        {"SetBitField32 clamps to 255", d, 0xFFFFFFFFu},
        {"SetBitField32 full mask, negative", full, 0},
    };
    for (const Case3& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what << ": got " << c.got << ", expected " << c.expected;
}

TEST(Arithmetic, IntSqrtIsTheFloorRoot)
{
    // The squares are formed in 64 bits because for 0xFFFFFFFF the upper one is 65536 squared,
    // which is 2^32. A failed ASSERT leaves only this call, so the loops go on.
    auto check = [](uint32_t a) {
        uint32_t r = IntSqrt(a);
        uint64_t lo = uint64_t(r) * r, hi = uint64_t(r + 1) * (r + 1);
        ASSERT_TRUE(lo <= a && a < hi) << "IntSqrt(" << a << ") = " << r;
    };
    for (uint32_t a = 0; a < 200000; ++a)
        check(a);
    // The counter has 64 bits so that it can pass 0xFFFFFFFF and end the loop; in 32 bits it would
    // wrap round. Growing by half each time, it covers the rest of the range in few steps.
    for (uint64_t a = 200000; a <= 0xFFFFFFFFull; a = a * 3 / 2 + 7)
        check(uint32_t(a));
    // Just below a square the root must drop by one: for r = 99, 9800 gives 98 and 9801 gives 99.
    for (uint32_t r = 2; r < 65536; r += 97) {  // around the perfect squares
        check(r * r - 1);
        check(r * r);
    }
}

}  // namespace
