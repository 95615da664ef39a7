#pragma once
// Seeds of the game's generator with which the next roll at a chance (in
// percent, PercentChance) succeeds, or fails.
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

inline uint32_t SeedWhereRollIs(int chance, bool success)
{
    for (uint32_t seed = 1; seed < 20000; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(chance) == success)
            return seed;
    }
    ADD_FAILURE() << "no seed rolls " << (success ? "under " : "at or over ") << chance;
    return 1;
}
inline uint32_t SeedWhereRollSucceeds(int chance) { return SeedWhereRollIs(chance, true); }
inline uint32_t SeedWhereRollFails(int chance) { return SeedWhereRollIs(chance, false); }
