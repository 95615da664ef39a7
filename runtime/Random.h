#pragma once
// The game's random generator: the rules' one stream. Every draw decides an
// outcome somewhere, so cosmetic randomness (ambient animations, start delays)
// must not draw from it. The seed is kept in the profile between runs.

#include <cstdint>

// seed = seed * 1103515245 + 12345; returns bits 16-30 of the new seed.
int32_t NextRandom();
void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();
// 0..n-1; 0 without a draw when n < 2.
int32_t RandomBelow(int32_t n);
// The next count values RandomBelow(n) would give, in order, into out.
void RandomBelowEach(int32_t n, int32_t* out, int count);
// Draws `pairs` pairs below n, in order, as RandomBelowEach would, each pair
// two places of a list of n entries whose entries it swaps; answers the place,
// before the first swap, of the entry that ends at `place`. The generator ends
// as after every draw; none is drawn when n < 2.
int32_t TraceRandomSwaps(int32_t n, uint64_t pairs, int32_t place);
// True when a draw below 100 is below p.
bool PercentChance(int32_t p);

// Sets a seed for a scope and puts the old one back (tests, replays).
class CRandomSeedScope {
public:
    explicit CRandomSeedScope(uint32_t seed) : m_saved(GetRandomSeed()) { SetRandomSeed(seed); }
    ~CRandomSeedScope() { SetRandomSeed(m_saved); }
    CRandomSeedScope(const CRandomSeedScope&) = delete;
    CRandomSeedScope& operator=(const CRandomSeedScope&) = delete;

private:
    uint32_t m_saved;
};
