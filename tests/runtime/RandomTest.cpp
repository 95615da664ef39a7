/*
 * Checks the random generator against a separate copy of its formula, and its batch and tracing
 * helpers against plain single draws. The generator keeps one shared seed that every draw moves
 * on, so the tests compare the seed left behind as well as the values. To compare two ways of
 * drawing, a test must put the same starting seed back before the second one.
 */
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The formula worked out independently: 64-bit arithmetic, reduced by hand.
uint32_t Step(uint64_t s) { return uint32_t((s * 1103515245ull + 12345ull) % 4294967296ull); }

TEST(Random, SequenceFollowsTheFormula)
{
    CRandomSeedScope scope(1);
    int32_t first = NextRandom();
    // Seed 1 steps to 1103527590; shifted right by 16 bits that is 16838, already within the 15
    // bits kept.
    EXPECT_EQ(first, 16838) << "first draw from seed 1";
    EXPECT_EQ(GetRandomSeed(), 1103527590u) << "seed after one draw from 1";

    uint32_t seeds[] = {0u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu, 2024u};
    for (uint32_t start : seeds) {
        SetRandomSeed(start);
        uint32_t s = start;
        for (int i = 0; i < 1000; ++i) {
            s = Step(s);
            // Keeps bits 16 to 30, so a draw lies between 0 and 32767.
            int32_t expected = int32_t((s >> 16) & 0x7FFF);
            int32_t got = NextRandom();
            ASSERT_EQ(got, expected) << "draw " << i << " from seed " << start;
            ASSERT_EQ(GetRandomSeed(), s);
        }
    }
}

TEST(Random, BelowAndPercent)
{
    CRandomSeedScope scope(77);
    // n < 2 draws nothing
    for (int32_t n : {1, 0, -5}) {
        uint32_t before = GetRandomSeed();
        EXPECT_EQ(RandomBelow(n), 0) << "RandomBelow(" << n << ")";
        EXPECT_EQ(GetRandomSeed(), before) << "RandomBelow(" << n << ") advanced the seed";
    }
    // RandomBelow is a draw modulo n
    for (int32_t n : {2, 7, 100, 32768, 100000}) {
        uint32_t s = GetRandomSeed();
        int32_t expected = int32_t((Step(s) >> 16) & 0x7FFF) % n;
        EXPECT_EQ(RandomBelow(n), expected) << "RandomBelow(" << n << ")";
    }
    // PercentChance: one draw each, p <= 0 never, p >= 100 always
    for (int i = 0; i < 500; ++i) {
        uint32_t s = GetRandomSeed();
        EXPECT_FALSE(PercentChance(0));
        EXPECT_EQ(GetRandomSeed(), Step(s)) << "PercentChance(0) must draw once";
        EXPECT_TRUE(PercentChance(100));
        EXPECT_FALSE(PercentChance(-20));
        EXPECT_TRUE(PercentChance(250));
        // Read again because the calls above have moved the seed on; the expected value needs the
        // seed just before the draw.
        uint32_t t = GetRandomSeed();
        // A draw of 16838 leaves 38, which is not below 37, so the chance would fail.
        bool expected = int32_t((Step(t) >> 16) & 0x7FFF) % 100 < 37;
        EXPECT_EQ(PercentChance(37), expected);
    }
}

// A run of draws at once is the same draws one by one: values, order and the
// seed left behind.
TEST(Random, BelowEachIsThatManyDrawsInTurn)
{
    for (int32_t n : {-3, 0, 1, 2, 3, 7, 389, 12345, 32767, 32768, 100000}) {
        for (int count : {0, 1, 500}) {
            CRandomSeedScope scope(4242u + static_cast<uint32_t>(n));
            std::vector<int32_t> expected;
            for (int i = 0; i < count; ++i)
                expected.push_back(RandomBelow(n));
            const uint32_t after = GetRandomSeed();
            SetRandomSeed(4242u + static_cast<uint32_t>(n));
            // No draw gives -1, so a place left unfilled would show.
            std::vector<int32_t> got(static_cast<size_t>(count), -1);
            RandomBelowEach(n, got.data(), count);
            EXPECT_EQ(got, expected) << "n " << n << ", " << count << " draws";
            EXPECT_EQ(GetRandomSeed(), after) << "n " << n << ", " << count << " draws";
        }
    }
}

// Tracing an entry back through a run of random swaps finds where the swaps
// themselves would have taken it from, and leaves the generator where they do.
TEST(Random, TracingSwapsBackFindsWhereTheSwapsTookAnEntryFrom)
{
    for (int32_t n : {1, 2, 3, 7, 389, 32767, 32768, 100000}) {
        for (uint64_t pairs : {uint64_t(0), uint64_t(1), uint64_t(5), uint64_t(700)}) {
            const uint32_t seed = 99u + static_cast<uint32_t>(n) * 7u + static_cast<uint32_t>(pairs);
            SetRandomSeed(seed);
            const size_t size = static_cast<size_t>(n);
            // After the swaps, origin[p] is the index of the entry that ended up at place p. A
            // single swap of 2 and 5 gives origin[2] = 5.
            std::vector<int32_t> origin(size);
            for (size_t i = 0; i < size; ++i)
                origin[i] = static_cast<int32_t>(i);
            std::vector<int32_t> draws(2);
            // With fewer than two entries there is nothing to draw, and the seed must stay put.
            for (uint64_t k = 0; k < pairs && n >= 2; ++k) {
                RandomBelowEach(n, draws.data(), 2);
                std::swap(origin[static_cast<size_t>(draws[0])], origin[static_cast<size_t>(draws[1])]);
            }
            const uint32_t after = GetRandomSeed();
            // For n = 100000 the draws stop at 32767, so places 99999 and 50000 are never swapped
            // and trace back to themselves.
            for (int32_t place : {0, n - 1, n / 2}) {
                // The trace receives no draws, only their number, so it has to start from the same
                // seed to repeat them.
                SetRandomSeed(seed);
                EXPECT_EQ(origin[static_cast<size_t>(place)], TraceRandomSwaps(n, pairs, place))
                    << "n " << n << ", " << pairs << " swaps, place " << place;
                EXPECT_EQ(after, GetRandomSeed()) << "n " << n << ", " << pairs << " swaps";
            }
        }
    }
}

}  // namespace
