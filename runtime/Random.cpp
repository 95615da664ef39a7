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

bool PercentChance(int32_t p) { return RandomBelow(100) < p; }
