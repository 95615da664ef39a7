#pragma once
// Random numbers for decoration only (ambient map animations and the like).
// The same kind of generator as the game's, but a stream of its own, so that
// what the map shows never changes what the rules draw.
#include <cstdint>

class CCosmeticRandom {
public:
    explicit CCosmeticRandom(uint32_t seed = 1) : m_seed(seed) {}
    int32_t Next()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return static_cast<int32_t>((m_seed >> 16) & 0x7FFF);
    }
    // 0..n-1; 0 without a draw when n < 2.
    int32_t Below(int32_t n) { return n < 2 ? 0 : Next() % n; }
    bool Percent(int32_t p) { return Below(100) < p; }
    void Seed(uint32_t seed) { m_seed = seed; }

private:
    uint32_t m_seed;
};

// The stream of the main map's decorations.
CCosmeticRandom& GetAmbientRandom();
