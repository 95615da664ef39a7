#pragma once
// The layout of scenario and saved-game files, shared by the game and the data
// kit so that both scramble and check them alike: a 104-byte header, then
// eleven blocks of fixed-size records, the body scrambled word by word.
//
// Only standard headers here: the kit includes this file without the game.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define VK_SAVEFILE_SSE2 1
#endif

namespace savefile {

enum : uint32_t {
    HeaderSize = 104,
    BodySize = 497004,
    FileSize = HeaderSize + BodySize,
    BodyWords = BodySize / 4,
    TagSize = 26,
    DescriptionAt = 26,
    DescriptionSize = 70,
    SeedAt = 96,
    ReservedAt = 100,
    PlayerTextAt = 28, // inside the description
    PlayerTextSize = 21,
};

// Every file is written with this seed; the key is derived from the seed found
// in the header, so files from another writer still read when they agree on
// the constant.
const uint32_t kFixedSeed = 0x19981205u;
const uint32_t kKeyConstant = 0x5EC7A9D3u;
const char kVersionTag[] = "VESK5VERSION14";
const int kVersion = 14;

inline uint32_t KeyFromSeed(uint32_t seed) { return seed ^ kKeyConstant; }

#if VK_SAVEFILE_SSE2
inline bool HasSse2()
{
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}

// The first n bytes, n a multiple of sixteen, four key words at a time and
// eight such steps a turn of the loop.
__attribute__((target("sse2"))) inline void ScrambleSixteens(uint8_t* p, size_t n, uint32_t key)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    __m128i* q = reinterpret_cast<__m128i*>(p);
    for (__m128i* const last = q + n / 128 * 8; q != last; q += 8)
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            _mm_storeu_si128(q + j, _mm_xor_si128(_mm_loadu_si128(q + j), k));
    for (size_t i = n / 128 * 8; i < n / 16; ++i, ++q)
        _mm_storeu_si128(q, _mm_xor_si128(_mm_loadu_si128(q), k));
}
#endif

// Exclusive-or of each whole little-endian word with the key; a trailing part
// word is left alone. Applying it twice gives the bytes back. The whole body is
// done on every load and save, sixteen bytes at a time where the processor can.
inline void Scramble(uint8_t* p, size_t length, uint32_t key)
{
    size_t i = 0;
#if VK_SAVEFILE_SSE2
    if (length >= 16 && HasSse2()) {
        i = length & ~static_cast<size_t>(15);
        ScrambleSixteens(p, i, key);
    }
#endif
    const uint8_t k[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key >> 16),
                          static_cast<uint8_t>(key >> 24)};
    for (; i + 4 <= length; i += 4) {
        p[i] ^= k[0];
        p[i + 1] ^= k[1];
        p[i + 2] ^= k[2];
        p[i + 3] ^= k[3];
    }
}

// The record checksum: the byte sum with the checksum field counted as zero,
// modulo 54321.
//
// Every record of a file is summed on each load and save, so the bytes are
// added sixteen at a time where the processor can; elsewhere a word at a time: two
// bytes into each half of a 32-bit lane sum, which is folded before a half
// could overflow (128 words add at most 65280).
#if VK_SAVEFILE_SSE2
// The sum of all n bytes, n at least sixteen: the last part of sixteen is the
// final sixteen bytes with those already counted masked off.
__attribute__((target("sse2"))) inline uint32_t SumBytes(const uint8_t* p, int n)
{
    static const uint8_t kTailMask[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                          0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    const int whole = n & ~15;
    for (int i = 0; i < whole; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    if (const int tail = n & 15) {
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask + tail));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(last, keep), zero));
    }
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

// A record's checksum from the sum of all its bytes: the checksum field
// counts as zero, and the sum is taken modulo 54321.
inline unsigned ChecksumOfSum(uint32_t sum, const uint8_t* p, int size, int checksumAt)
{
    if (checksumAt >= 0 && checksumAt < size)
        sum -= p[checksumAt];
    if (checksumAt + 1 >= 0 && checksumAt + 1 < size)
        sum -= p[checksumAt + 1];
    return sum % 54321;
}

inline unsigned Checksum(const uint8_t* p, int size, int checksumAt)
{
    uint32_t sum = 0;
    int i = 0;
#if VK_SAVEFILE_SSE2
    if (size >= 16 && HasSse2()) {
        sum = SumBytes(p, size);
        i = size;
    }
#endif
    while (i + 4 <= size) {
        const int end = size - i > 4 * 128 ? i + 4 * 128 : size;
        uint32_t lanes = 0;
        for (; i + 4 <= end; i += 4) {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            lanes += (w & 0x00FF00FFu) + ((w >> 8) & 0x00FF00FFu);
        }
        sum += (lanes & 0xFFFFu) + (lanes >> 16);
    }
    for (; i < size; ++i)
        sum += p[i];
    return ChecksumOfSum(sum, p, size, checksumAt);
}

// Blocks in file order.
enum Block { Generals, ExtraGenerals, Daimyou, Hime, Items, Kani, Countries, Shiro, Posts, GameState, MapCells, BlockCount };

struct BlockLayout {
    const char* name;
    int records;
    int size;
    int checksumAt; // -1: the kind carries no checksum
    uint32_t bodyOffset;
};

constexpr BlockLayout kBlocks[BlockCount] = {
    {"generals", 850, 108, 84, 0},
    {"special generals", 18, 108, 84, 91800},
    {"daimyo", 64, 118, 116, 93744},
    {"princesses", 64, 26, 0, 101296},
    {"family treasures", 350, 40, 16, 102960},
    {"court ranks", 250, 30, 14, 116960},
    {"provinces", 64, 28, 16, 124460},
    {"castles", 320, 90, 26, 126252},
    {"shogunate posts", 59, 28, 14, 155052},
    {"game state", 1, 300, -1, 156704},
    {"map cells", 34000, 10, -1, 157004},
};

// Offsets inside the 300-byte game-state record that a reader must check.
enum : int {
    StatePlayersAt = 212,
    StateTurnOrderAt = 220,
    StateTurnOrderSize = 64,
    StateStartYearAt = 284,
    StateStartMonthAt = 285,
    StateYearAt = 286,
    StateMonthAt = 287,
    StateScenarioAt = 288,
};

} // namespace savefile
