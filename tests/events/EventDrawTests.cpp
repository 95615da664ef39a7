// The weighted province draws of the Christian house and the guns: every
// valid province as many times as its weight, shuffled with as many passes
// as the list has entries, two draws of the game's generator a swap. The
// order of draws is behaviour, so a plain array's replay must agree.
#include "events/EventGroup1.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// The draw as the rules state it, on an array of province ids.
int ReplayDraw(int (*weight)(int), uint32_t seed, uint32_t* seedAfter)
{
    std::vector<int> list;
    for (int p = 0; p < 64; ++p)
        for (int n = weight(p); n > 0; --n)
            list.push_back(p);
    SetRandomSeed(seed);
    const int count = static_cast<int>(list.size());
    for (int pass = 0; pass < count; ++pass)
        for (int i = 0; i < count; ++i) {
            const int a = RandomBelow(count);
            const int b = RandomBelow(count);
            std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
        }
    *seedAfter = GetRandomSeed();
    return list[0];
}

}  // namespace

TEST(EventDraws, TheWeightedListsHold288And387EntriesAndDrawAsTheRulesReplay)
{
    int kirishitan = 0, teppou = 0;
    for (int p = 0; p < 64; ++p) {
        kirishitan += CEventKirishitanDaimyo::Weight(p);
        teppou += CEventTeppouDenrai::Weight(p);
    }
    EXPECT_EQ(kirishitan, 288);
    EXPECT_EQ(teppou, 387);

    WorldBuilder b;
    for (int p = 0; p < 64; ++p)
        b.AddProvince(p, "國");
    for (uint32_t seed : {1u, 1549u, 0x12345678u}) {
        for (auto weight : {&CEventKirishitanDaimyo::Weight, &CEventTeppouDenrai::Weight}) {
            uint32_t replayed = 0;
            const int want = ReplayDraw(weight, seed, &replayed);
            SetRandomSeed(seed);
            const CCountryHandle got = DrawWeightedProvince(weight);
            ASSERT_TRUE(IsValidCountry(got));
            EXPECT_EQ(got->GetId(), want) << "seed " << seed;
            EXPECT_EQ(GetRandomSeed(), replayed) << "the same number of draws, seed " << seed;
        }
    }
}

TEST(EventDraws, HeavierProvincesAreDrawnMoreOften)
{
    WorldBuilder b;
    for (int p = 0; p < 64; ++p)
        b.AddProvince(p, "國");
    // Over a few hundred seeds the 16-weight provinces 0-8 and 26 (160 of
    // 288 entries) take clearly more than half of the Christian house's draws.
    int heavy = 0;
    const int seeds = 300;
    for (int s = 1; s <= seeds; ++s) {
        SetRandomSeed(static_cast<uint32_t>(s));
        const int p = DrawWeightedProvince(&CEventKirishitanDaimyo::Weight)->GetId();
        heavy += (p >= 0 && p <= 8) || p == 26;
    }
    EXPECT_GT(heavy, seeds * 45 / 100);
    EXPECT_LT(heavy, seeds * 67 / 100);
}
