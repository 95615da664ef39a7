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

bool PercentChance(int32_t p) { return RandomBelow(100) < p; }
