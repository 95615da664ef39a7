/*
 * Arithmetic on whole numbers with fixed answers for the awkward cases: a zero divisor, a sum past
 * its cap, a difference below zero, an empty mask. The functions keep no state. The capped and
 * floored forms compute in a wider type before comparing, while the multiply-divide forms let the
 * product or the result wrap to its width. The bit-field setters use the matching getter to find
 * the largest value a mask can hold.
 */
#include "runtime/Arithmetic.h"

int32_t MinInt(int32_t a, int32_t b) { return b < a ? b : a; }
int32_t MaxInt(int32_t a, int32_t b) { return b > a ? b : a; }
// Compared as signed 16-bit numbers: MinShort(0xFFFF, 1) sees -1 and returns 0xFFFF, whereas
// MinWord sees 65535 and returns 1.
int32_t MinShort(int32_t a, int32_t b) { return int16_t(b) < int16_t(a) ? b : a; }
int32_t MaxShort(int32_t a, int32_t b) { return int16_t(b) > int16_t(a) ? b : a; }
uint32_t MinWord(uint32_t a, uint32_t b) { return uint16_t(b) < uint16_t(a) ? b : a; }
uint32_t MaxWord(uint32_t a, uint32_t b) { return uint16_t(b) > uint16_t(a) ? b : a; }
uint32_t MinUInt(uint32_t a, uint32_t b) { return b < a ? b : a; }
uint32_t MaxUInt(uint32_t a, uint32_t b) { return b > a ? b : a; }
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return MinInt(MaxInt(v, lo), hi); }

int32_t MulDivInt(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0x7FFF;
    // The product wraps at 32 bits as the game's always did; done unsigned so
    // the wrap is defined, and -1 as divisor is a negation (INT_MIN / -1 traps).
    int32_t product = int32_t(uint32_t(a) * uint32_t(b));
    if (c == -1)
        return int32_t(0u - uint32_t(product));
    // Division truncates toward zero, so -7 * 1 / 2 gives -3.
    return product / c;
}

uint16_t MulDivWord(uint32_t a, uint32_t b, uint32_t c)
{
    // The divisor is cut to 16 bits before the zero test, so 0x10000 also counts as zero.
    uint32_t d = uint16_t(c);
    if (d == 0)
        return 0x7FFF;
    // Two 16-bit factors fit in 32 unsigned bits, so only the quotient can lose high bits.
    return uint16_t(uint32_t(uint16_t(a)) * uint16_t(b) / d);
}

uint16_t MulDivUInt(uint32_t a, uint32_t b, uint32_t c)
{
    if (c == 0)
        return 0x7FFF;
    return uint16_t(a * b / c);
}

int32_t PercentOfInt(int32_t a, int32_t b) { return MulDivInt(a, b, 100); }

int32_t AddCappedInt(int32_t a, int32_t b, int32_t cap)
{
    int64_t sum = int64_t(a) + b;  // no wrap: a huge sum is capped, not negative
    return sum < cap ? int32_t(sum) : cap;
}

uint16_t AddCappedWord(uint32_t a, uint32_t b, uint32_t cap)
{
    // Summed in 32 bits so that 65535 + 1 is 65536 and meets the cap instead of wrapping to 0.
    uint32_t sum = uint32_t(uint16_t(a)) + uint16_t(b);
    return uint16_t(sum < uint16_t(cap) ? sum : cap);
}

uint32_t AddCappedUInt(uint32_t a, uint32_t b, uint32_t cap)
{
    uint64_t sum = uint64_t(a) + b;
    return sum < cap ? uint32_t(sum) : cap;
}

int32_t SubFloorZeroInt(int32_t a, int32_t b)
{
    int64_t d = int64_t(a) - b;
    if (d < 0)
        return 0;
    // Subtracting a negative number can pass the top of the range, so the result is held at
    // INT32_MAX.
    return d > INT32_MAX ? INT32_MAX : int32_t(d);
}

uint16_t SubFloorZeroWord(uint32_t a, uint32_t b)
{
    uint16_t x = uint16_t(a), y = uint16_t(b);
    return y > x ? 0 : uint16_t(x - y);
}

uint32_t AbsDiffUInt(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

uint32_t IntSqrt(uint32_t a)
{
    if (a == 0)
        return 0;
    // Doubling x while halving b finds a power of two no smaller than the floored root, which the
    // loop below needs because it only moves down.
    uint32_t x = 1, b = a;
    if (a > 1) {
        do {
            x *= 2;
            b /= 2;
        } while (x < b);
    }
    for (;;) {
        // Newton's step, repeated while it still falls. For 10 the start is 4, then (10/4 + 4)/2 =
        // 3, then 3 again, so 3 is returned.
        uint32_t t = (a / x + x) / 2;
        if (t < x)
            x = t;
        else
            break;
    }
    return x;
}

namespace {
// Negating an unsigned value flips all bits above its lowest set bit, so the AND leaves that bit
// alone; 0 gives 0.
uint32_t LowestBit(uint32_t mask) { return mask & (0u - mask); }
}  // namespace

uint16_t GetBitField16(uint32_t word, uint32_t mask)
{
    uint16_t m = uint16_t(mask);
    if (m == 0)
        return 0;
    // Dividing by the lowest bit shifts the field down: word 0x1234 with mask 0xF0 gives 0x30 /
    // 0x10 = 3.
    return uint16_t((uint16_t(word) & m) / LowestBit(m));
}

uint32_t GetBitField32(uint32_t word, uint32_t mask)
{
    if (mask == 0)
        return 0;
    return (word & mask) / LowestBit(mask);
}

void SetBitField16(uint16_t* word, uint32_t mask, int32_t value)
{
    uint16_t m = uint16_t(mask);
    // Reading the mask through itself gives the field's maximum, 15 for 0xF0. The shifted value is
    // not masked again, so the mask must be one unbroken run of bits. A zero mask leaves the word
    // as it was.
    int32_t maximum = GetBitField16(m, m);
    int32_t v = ClampInt(value, 0, maximum);
    *word = uint16_t(uint32_t(v) * LowestBit(m) | (*word & ~m));
}

void SetBitField32(uint32_t* word, uint32_t mask, int32_t value)
{
    // Compared in 64 bits: a field as wide as the word has a maximum above
    // INT32_MAX, and a negative value must still store 0, not the maximum.
    int64_t maximum = GetBitField32(mask, mask);
    int64_t v = value < 0 ? 0 : (value > maximum ? maximum : value);
    *word = uint32_t(v) * LowestBit(mask) | (*word & ~mask);
}
