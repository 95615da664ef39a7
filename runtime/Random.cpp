#include "runtime/Random.h"

namespace {
uint32_t g_seed = 1;
}  // namespace

int32_t NextRandom()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return int32_t((g_seed >> 16) & 0x7FFF);
}

void SetRandomSeed(uint32_t seed) { g_seed = seed; }
uint32_t GetRandomSeed() { return g_seed; }

int32_t RandomBelow(int32_t n)
{
    if (n < 2)
        return 0;
    return NextRandom() % n;
}

void RandomBelowEach(int32_t n, int32_t* out, int count)
{
    if (n < 2) {
        for (int i = 0; i < count; ++i)
            out[i] = 0;
        return;
    }
    uint32_t seed = g_seed;
    if (n > 0x7FFF) {
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            out[i] = int32_t((seed >> 16) & 0x7FFF);
        }
    } else {
        // A draw is below 2^15: its quotient by n is the product with the
        // rounded-up reciprocal, shifted, with no division.
        const uint32_t d = static_cast<uint32_t>(n);
        const uint64_t inverse = (uint64_t(1) << 32) / d + 1;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t x = (seed >> 16) & 0x7FFF;
            const uint32_t q = static_cast<uint32_t>((x * inverse) >> 32);
            out[i] = int32_t(x - q * d);
        }
    }
    g_seed = seed;
}

namespace {
const uint32_t kRandomMultiplier = 1103515245u;
const uint32_t kRandomIncrement = 12345u;

// The multiplier's inverse modulo 2^32, by Newton's steps: a step back.
constexpr uint32_t InverseOf(uint32_t a)
{
    uint32_t x = a;
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}
const uint32_t kRandomInverse = InverseOf(kRandomMultiplier);
static_assert(kRandomInverse * kRandomMultiplier == 1u, "the step back undoes a step");

// The seed `count` steps on, by squaring the step's affine map.
uint32_t SeedAfter(uint32_t seed, uint64_t count)
{
    uint32_t mul = 1, add = 0;
    uint32_t stepMul = kRandomMultiplier, stepAdd = kRandomIncrement;
    for (; count; count >>= 1) {
        if (count & 1) {
            mul *= stepMul;
            add = add * stepMul + stepAdd;
        }
        stepAdd = stepAdd * stepMul + stepAdd;
        stepMul *= stepMul;
    }
    return mul * seed + add;
}
} // namespace

// The swaps are followed from the last back, with the seeds stepped back from
// the one the last draw leaves: only the place traced is kept, not the list.
int32_t TraceRandomSwaps(int32_t n, uint64_t pairs, int32_t place)
{
    if (n < 2 || pairs == 0)
        return place;
    const uint32_t last = SeedAfter(g_seed, 2 * pairs);
    g_seed = last;
    uint32_t seed = last;
    const uint32_t d = static_cast<uint32_t>(n);
    uint32_t at = static_cast<uint32_t>(place);
    if (d > 0x7FFF) {
        // Every draw is below n: it is the draw itself.
        for (uint64_t k = 0; k < pairs; ++k) {
            const uint32_t b = (seed >> 16) & 0x7FFF;
            seed = (seed - kRandomIncrement) * kRandomInverse;
            const uint32_t a = (seed >> 16) & 0x7FFF;
            seed = (seed - kRandomIncrement) * kRandomInverse;
            at = at == a ? b : (at == b ? a : at);
        }
        return static_cast<int32_t>(at);
    }
    // A draw is below 2^15 and n at most that: its quotient by n is its
    // product with 2^k / n rounded up, shifted by k, for k = 15 + the bits of
    // n, and the product fits in 32 bits.
    int bits = 0;
    while ((1u << bits) < d)
        ++bits;
    const int shift = 15 + bits;
    const uint32_t reciprocal = static_cast<uint32_t>(((uint64_t(1) << shift) + d - 1) / d);
    for (uint64_t k = 0; k < pairs; ++k) {
        const uint32_t xb = (seed >> 16) & 0x7FFF;
        seed = (seed - kRandomIncrement) * kRandomInverse;
        const uint32_t xa = (seed >> 16) & 0x7FFF;
        seed = (seed - kRandomIncrement) * kRandomInverse;
        const uint32_t b = xb - ((xb * reciprocal) >> shift) * d;
        const uint32_t a = xa - ((xa * reciprocal) >> shift) * d;
        at = at == a ? b : (at == b ? a : at);
    }
    return static_cast<int32_t>(at);
}

bool PercentChance(int32_t p) { return RandomBelow(100) < p; }
