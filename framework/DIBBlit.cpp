// Row-by-row copies between pictures, with a transparent key and blending.
#include "framework/DIB.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define VK_BLIT_SSE2 1
#endif

namespace {

struct RowJob {
    int n;                // pixels in the row
    int key;              // -1 = none
    int dstNibble;        // 4-bit destinations: 1 when the first pixel is the low nibble
    int srcNibble;        // 4-bit sources likewise
    const RGBQUAD* table; // 256 entries for 4- and 8-bit sources
    int blend;            // weights differ from a plain copy
    int dw, sw;           // destination and source weights
};

inline int BlendComponent(int d, int s, const RowJob& j, int cap)
{
    int v = (d * j.dw + s * j.sw) / 255;
    return v > cap ? cap : v;
}

inline void Put555(BYTE* d, int r, int g, int b, const RowJob& j)
{
    if (j.blend) {
        WORD old;
        std::memcpy(&old, d, 2);
        r = BlendComponent(((old >> 10) & 0x1F) << 3, r, j, 248);
        g = BlendComponent(((old >> 5) & 0x1F) << 3, g, j, 248);
        b = BlendComponent((old & 0x1F) << 3, b, j, 248);
    }
    WORD v = static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    std::memcpy(d, &v, 2);
}

inline void Put888(BYTE* d, int r, int g, int b, const RowJob& j)
{
    if (j.blend) {
        b = BlendComponent(d[0], b, j, 255);
        g = BlendComponent(d[1], g, j, 255);
        r = BlendComponent(d[2], r, j, 255);
    }
    d[0] = static_cast<BYTE>(b);
    d[1] = static_cast<BYTE>(g);
    d[2] = static_cast<BYTE>(r);
}

inline int GetNibble(const BYTE* row, int i) { return (i & 1) ? row[i >> 1] & 0xF : row[i >> 1] >> 4; }

inline void SetNibble(BYTE* row, int i, int v)
{
    BYTE& b = row[i >> 1];
    b = (i & 1) ? static_cast<BYTE>((b & 0xF0) | v) : static_cast<BYTE>((b & 0x0F) | (v << 4));
}

void Copy4To4(BYTE* d, const BYTE* s, const RowJob& j)
{
    if (j.key == -1 && !j.dstNibble && !j.srcNibble) {
        std::memcpy(d, s, static_cast<size_t>(j.n / 2));
        if (j.n & 1)
            SetNibble(d, j.n - 1, GetNibble(s, j.n - 1));
        return;
    }
    for (int i = 0; i < j.n; ++i) {
        int v = GetNibble(s, i + j.srcNibble);
        if (v != j.key)
            SetNibble(d, i + j.dstNibble, v);
    }
}

// The keyed byte copy from byte i of the row on, four bytes at a time without
// branches: a mask of the bytes that are not the key picks source or
// destination per byte.
inline void Copy8KeyFrom(BYTE* d, const BYTE* s, int i, int n, BYTE key)
{
    const uint32_t keys = 0x01010101u * key;
    for (; i + 4 <= n; i += 4) {
        uint32_t v, old;
        std::memcpy(&v, s + i, 4);
        uint32_t x = v ^ keys;
        // High bit of each byte set where x's byte is not zero (not the key).
        uint32_t t = (((x & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | x) & 0x80808080u;
        if (t == 0)
            continue;  // all key
        if (t == 0x80808080u) {
            std::memcpy(d + i, &v, 4);
            continue;
        }
        uint32_t mask = (t >> 7) * 0xFFu;
        std::memcpy(&old, d + i, 4);
        old = (old & ~mask) | (v & mask);
        std::memcpy(d + i, &old, 4);
    }
    for (; i < n; ++i)
        if (s[i] != key)
            d[i] = s[i];
}

#if VK_BLIT_SSE2
bool HasSse2()
{
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Sixteen bytes at a time, the rest as above. Branch-free: the mix of key and
// picture bytes in a sprite's row is too irregular for a branch to guess.
// Rows go bottom first, as the plain loop takes them; the row addresses step
// down rather than being multiplied out.
__attribute__((target("sse2"))) void Copy8KeyRowsSse2(BYTE* d, ptrdiff_t dStep, const BYTE* s, ptrdiff_t sStep,
                                                      int n, int h, BYTE key)
{
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    const int vectorBytes = n & ~15;
    BYTE* dr = d + dStep * (h - 1);
    const BYTE* sr = s + sStep * (h - 1);
    for (int row = h; row > 0; --row, dr -= dStep, sr -= sStep) {
        for (int i = 0; i < vectorBytes; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + i));
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + i));
            const __m128i isKey = _mm_cmpeq_epi8(v, keys);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + i),
                             _mm_or_si128(_mm_and_si128(isKey, old), _mm_andnot_si128(isKey, v)));
        }
        if (vectorBytes < n)
            Copy8KeyFrom(dr, sr, vectorBytes, n, key);
    }
}

// The same with 32 bytes at a time and a byte blend, then at most one step of
// sixteen.
__attribute__((target("avx2"))) void Copy8KeyRowsAvx2(BYTE* d, ptrdiff_t dStep, const BYTE* s, ptrdiff_t sStep,
                                                      int n, int h, BYTE key)
{
    const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
    const __m128i keys16 = _mm_set1_epi8(static_cast<char>(key));
    const int wideBytes = n & ~31;
    const bool half = (n & 16) != 0;
    const int vectorBytes = n & ~15;
    BYTE* dr = d + dStep * (h - 1);
    const BYTE* sr = s + sStep * (h - 1);
    for (int row = h; row > 0; --row, dr -= dStep, sr -= sStep) {
        for (int i = 0; i < wideBytes; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sr + i));
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dr + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dr + i),
                                _mm256_blendv_epi8(v, old, _mm256_cmpeq_epi8(v, keys)));
        }
        if (half) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sr + wideBytes));
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + wideBytes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dr + wideBytes),
                             _mm_blendv_epi8(v, old, _mm_cmpeq_epi8(v, keys16)));
        }
        if (vectorBytes < n)
            Copy8KeyFrom(dr, sr, vectorBytes, n, key);
    }
    _mm256_zeroupper();
}
#endif

void Copy8To8(BYTE* d, const BYTE* s, const RowJob& j)
{
    if (j.key == -1) {
        std::memcpy(d, s, static_cast<size_t>(j.n));
        return;
    }
    Copy8KeyFrom(d, s, 0, j.n, static_cast<BYTE>(j.key));
}

// An 8-bit block whose rows are a fixed step apart, the key and the copy
// chosen once for all its rows.
void Copy8Rows(BYTE* d, ptrdiff_t dStep, const BYTE* s, ptrdiff_t sStep, int h, const RowJob& j)
{
    // Whole rows that follow one another in both pictures, in the same
    // direction, are one block (a background laid under its view), unless
    // the two blocks overlap, where the order of the rows matters.
    if (j.key == -1 && h > 1 && dStep == sStep && (dStep == j.n || dStep == -j.n)) {
        const ptrdiff_t low = dStep > 0 ? 0 : dStep * (h - 1);
        const size_t size = static_cast<size_t>(j.n) * static_cast<size_t>(h);
        const uintptr_t dLow = reinterpret_cast<uintptr_t>(d + low), sLow = reinterpret_cast<uintptr_t>(s + low);
        if (dLow + size <= sLow || sLow + size <= dLow) {
            std::memcpy(d + low, s + low, size);
            return;
        }
    }
#if VK_BLIT_SSE2
    if (j.key != -1 && HasAvx2()) {
        Copy8KeyRowsAvx2(d, dStep, s, sStep, j.n, h, static_cast<BYTE>(j.key));
        return;
    }
    if (j.key != -1 && HasSse2()) {
        Copy8KeyRowsSse2(d, dStep, s, sStep, j.n, h, static_cast<BYTE>(j.key));
        return;
    }
#endif
    for (int row = h - 1; row >= 0; --row)
        Copy8To8(d + dStep * row, s + sStep * row, j);
}

void CopyIndexTo16(BYTE* d, const BYTE* s, const RowJob& j, int srcBits)
{
    for (int i = 0; i < j.n; ++i) {
        int v = srcBits == 8 ? s[i] : GetNibble(s, i + j.srcNibble);
        if (v == j.key)
            continue;
        const RGBQUAD& q = j.table[v];
        Put555(d + 2 * i, q.rgbRed, q.rgbGreen, q.rgbBlue, j);
    }
}

void CopyIndexTo24(BYTE* d, const BYTE* s, const RowJob& j, int srcBits)
{
    for (int i = 0; i < j.n; ++i) {
        int v = srcBits == 8 ? s[i] : GetNibble(s, i + j.srcNibble);
        if (v == j.key)
            continue;
        const RGBQUAD& q = j.table[v];
        Put888(d + 3 * i, q.rgbRed, q.rgbGreen, q.rgbBlue, j);
    }
}

void Copy16To16(BYTE* d, const BYTE* s, const RowJob& j)
{
    if (j.key == -1 && !j.blend) {
        std::memcpy(d, s, static_cast<size_t>(j.n) * 2);
        return;
    }
    for (int i = 0; i < j.n; ++i) {
        WORD v;
        std::memcpy(&v, s + 2 * i, 2);
        if (static_cast<int>(v) == j.key)
            continue;
        Put555(d + 2 * i, ((v >> 10) & 0x1F) << 3, ((v >> 5) & 0x1F) << 3, (v & 0x1F) << 3, j);
    }
}

void Copy16To24(BYTE* d, const BYTE* s, const RowJob& j)
{
    for (int i = 0; i < j.n; ++i) {
        WORD v;
        std::memcpy(&v, s + 2 * i, 2);
        Put888(d + 3 * i, ((v >> 10) & 0x1F) << 3, ((v >> 5) & 0x1F) << 3, (v & 0x1F) << 3, j);
    }
}

void Copy24To16(BYTE* d, const BYTE* s, const RowJob& j)
{
    for (int i = 0; i < j.n; ++i)
        Put555(d + 2 * i, s[3 * i + 2], s[3 * i + 1], s[3 * i], j);
}

void Copy24To24(BYTE* d, const BYTE* s, const RowJob& j)
{
    if (j.key == -1 && !j.blend) {
        std::memcpy(d, s, static_cast<size_t>(j.n) * 3);
        return;
    }
    for (int i = 0; i < j.n; ++i) {
        const BYTE* p = s + 3 * i;
        int v = (p[0] << 16) | (p[1] << 8) | p[2];
        if (v == j.key)
            continue;
        Put888(d + 3 * i, p[2], p[1], p[0], j);
    }
}

}  // namespace

bool CDIB::CutBlock(const CDIB* dest, int x, int y, int* w, int* h, int sx, int sy) const
{
    RECT dr;
    dest->GetRect(&dr);
    if (*w > dr.right - x)
        *w = dr.right - x;
    if (*h > dr.bottom - y)
        *h = dr.bottom - y;
    // The block is cut to the source as well: rows are read from their start
    // address on, so a block wider than the source would read past its bits.
    RECT sr;
    GetRect(&sr);
    if (*w > sr.right - sx)
        *w = sr.right - sx;
    if (*h > sr.bottom - sy)
        *h = sr.bottom - sy;
    return *w >= 1 && *h >= 1;
}

void CDIB::Blit(CDIB* dest, int x, int y, int w, int h, int sx, int sy, int key)
{
    if (!dest || !m_pInfo || !dest->GetInfo() || !CutBlock(dest, x, y, &w, &h, sx, sy))
        return;
    int srcBits = GetBitCount();
    int dstBits = dest->GetBitCount();
    if (key != -1 && srcBits <= 8)
        key &= 0xFF;

    RowJob job;
    job.n = w;
    job.key = key;
    job.dstNibble = dstBits == 4 ? (x & 1) : 0;
    job.srcNibble = srcBits == 4 ? (sx & 1) : 0;
    job.dw = m_wDestWeight;
    job.sw = m_wSrcWeight;
    job.blend = (dstBits == 16 || dstBits == 24) && (srcBits == 8 || srcBits == 16 || srcBits == 24)
        && (job.dw != 0 || job.sw != 255);
    // Indices beyond a short colour table map to black rather than past the header.
    RGBQUAD table[256];
    job.table = table;
    if ((dstBits == 16 || dstBits == 24) && srcBits <= 8) {
        std::memset(table, 0, sizeof table);
        int colours = GetColourCount();
        if (colours > 0)
            std::memcpy(table, m_pInfo->bmiColors, 4u * colours);
    }

    // Rows are a fixed step apart in both pictures when the first and last
    // rows of the block are there (a buffered picture holds a band of rows):
    // step through them instead of asking for every row's address.
    const BYTE* sFirst = PixelAddress(sx, sy);
    const BYTE* sLast = PixelAddress(sx, sy + h - 1);
    BYTE* dFirst = dest->PixelAddress(x, y);
    BYTE* dLast = dest->PixelAddress(x, y + h - 1);
    const bool stepped = sFirst && sLast && dFirst && dLast;
    const ptrdiff_t sStep = stepped && h > 1 ? (sLast - sFirst) / (h - 1) : 0;
    const ptrdiff_t dStep = stepped && h > 1 ? (dLast - dFirst) / (h - 1) : 0;
    if (stepped && dstBits == 8 && srcBits == 8) {
        Copy8Rows(dFirst, dStep, sFirst, sStep, h, job);
        return;
    }
    for (int row = y + h - 1; row >= y; --row) {
        const BYTE* s = stepped ? sFirst + sStep * (row - y) : PixelAddress(sx, sy + row - y);
        BYTE* d = stepped ? dFirst + dStep * (row - y) : dest->PixelAddress(x, row);
        if (!s || !d)
            continue;
        if (dstBits == 8 && srcBits == 8)
            Copy8To8(d, s, job);
        else if (dstBits == 4 && srcBits == 4)
            Copy4To4(d, s, job);
        else if (dstBits == 16 && (srcBits == 4 || srcBits == 8))
            CopyIndexTo16(d, s, job, srcBits);
        else if (dstBits == 24 && (srcBits == 4 || srcBits == 8))
            CopyIndexTo24(d, s, job, srcBits);
        else if (dstBits == 16 && srcBits == 16)
            Copy16To16(d, s, job);
        else if (dstBits == 24 && srcBits == 16)
            Copy16To24(d, s, job);
        else if (dstBits == 16 && srcBits == 24)
            Copy24To16(d, s, job);
        else if (dstBits == 24 && srcBits == 24)
            Copy24To24(d, s, job);
    }
}

// --- a sprite's opaque runs ---------------------------------------------------

// The pixels of each row that are not the key, as runs, for one set of loader
// bits and one key: a keyed blit then copies the runs and compares nothing.
// A sprite keeps a few sets, one for each picture its phases show.
struct CSprite::RunCache {
    struct Run {
        uint32_t offset;  // of its first pixel in the bits
        uint16_t row;     // in memory order
        uint16_t x, n;
    };
    // A move of a fixed width: from an offset in the bits to one from the
    // block's first destination pixel.
    struct Move {
        uint32_t from;
        int32_t to;
    };
    // 32, 16, 8, 4, 2 and 1 bytes.
    static constexpr int kMoveWidths = 6;
    struct Runs {
        const void* bits = nullptr;
        PFNDIBLOADER loader = nullptr;
        int arg = 0;
        int width = 0, height = 0, stride = 0;
        int key = -1;
        // Runs so short on average that the keyed copy beats copying them.
        bool scattered = false;
        std::vector<uint32_t> rowStart;  // per row in memory order, into runs; one more at the end
        std::vector<Run> runs;           // row by row in memory order, left to right
        // The runs of a whole blit cut into moves of one width each, widest
        // first, for one destination step and row order: no run's length is
        // looked at while they are copied.
        std::vector<Move> moves;
        uint32_t movesEnd[kMoveWidths] = {};  // where the moves of each width end
        ptrdiff_t movesStep = 0;               // the destination step per memory row; 0 = none made
        int movesRow = 0;                      // the memory row of the block's first row
    };
    // One set for each picture the phases show, at least a few and at most
    // many; past that the oldest makes room.
    static constexpr size_t kFewSets = 8, kMostSets = 64;
    std::vector<Runs> sets;
    size_t last = 0;  // the set found last
    size_t next = 0;  // the set replaced next
    // Divisions are dear and a sprite is mostly drawn the same way: the
    // last block's first row and destination step are kept.
    uintptr_t first = ~uintptr_t(0);
    int firstStride = 0, firstRow = 0, firstCol = 0;
    ptrdiff_t dStep = 0;
    // The last whole blit: what it was made of and the set whose moves it
    // copied (none once a set or its moves are made anew).
    static constexpr size_t kNoSet = ~size_t(0);
    struct Plan {
        size_t set = kNoSet;
        const BYTE* sFirst = nullptr;
        const void* bits = nullptr;
        PFNDIBLOADER loader = nullptr;
        int arg = 0, key = -1, width = 0, height = 0, stride = 0, w = 0, h = 0;
        ptrdiff_t dSpan = 0;  // from the block's first destination row to its last
    } plan;
};

CSprite::~CSprite() { delete m_pRuns; }

namespace {
const int kBlitsBeforeLearning = 3;
}

namespace {

using RunSet = CSprite::RunCache::Runs;
using Run = CSprite::RunCache::Run;

void BuildRuns(RunSet& r, const BYTE* bits, BYTE key)
{
    r.rowStart.clear();
    r.runs.clear();
    r.moves.clear();
    r.movesStep = 0;
    r.rowStart.reserve(static_cast<size_t>(r.height) + 1);
    r.rowStart.push_back(0);
    for (int m = 0; m < r.height; ++m) {
        const BYTE* row = bits + static_cast<size_t>(m) * static_cast<size_t>(r.stride);
        for (int x = 0; x < r.width;) {
            while (x < r.width && row[x] == key)
                ++x;
            const int start = x;
            while (x < r.width && row[x] != key)
                ++x;
            if (x > start)
                r.runs.push_back({static_cast<uint32_t>(row - bits + start), static_cast<uint16_t>(m),
                                  static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
        }
        r.rowStart.push_back(static_cast<uint32_t>(r.runs.size()));
    }
    r.scattered = r.runs.size() * 8 > static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    if (r.scattered) {
        std::vector<uint32_t>().swap(r.rowStart);
        std::vector<Run>().swap(r.runs);
    }
}

// n bytes, C at a time with the last C overlapping (up to 2 C in two steps),
// shorter runs with half the step; the two pictures never share memory.
// With the wide steps enabled the copies of 16 and 8 become single moves.
template <int C>
__attribute__((always_inline)) inline void CopyRun(BYTE* d, const BYTE* s, int n)
{
    if (n > 2 * C) {
        for (int i = 0; i < n - C; i += C)
            std::memcpy(d + i, s + i, C);
        std::memcpy(d + n - C, s + n - C, C);
    } else if (n >= C) {
        std::memcpy(d, s, C);
        std::memcpy(d + n - C, s + n - C, C);
    } else if constexpr (C > 4) {
        CopyRun<C / 2>(d, s, n);
    } else {
        d[0] = s[0];
        if (n > 1)
            d[1] = s[1];
        if (n > 2)
            d[2] = s[2];
    }
}

// Block rows 0 .. h-1 are memory rows memRow + rowDir x row of the source;
// the block's columns are col .. col + w - 1. The rows go in memory order:
// the two pictures never share memory.
template <int C>
__attribute__((always_inline)) inline void CopyRunsOf(BYTE* dFirst, ptrdiff_t dStep, const BYTE* bits, const RunSet& r,
                                                      int memRow, int rowDir, int col, int w, int h)
{
    const int low = rowDir < 0 ? memRow - (h - 1) : memRow;
    const Run* run = r.runs.data() + r.rowStart[low];
    const Run* const stop = r.runs.data() + r.rowStart[low + h];
    // Destination of a run from its memory row: the step per memory row.
    const ptrdiff_t step = rowDir < 0 ? -dStep : dStep;
    if (col == 0 && w >= r.width) {
        for (; run != stop; ++run)
            CopyRun<C>(dFirst + (run->row - memRow) * step + run->x, bits + run->offset, run->n);
        return;
    }
    const int end = col + w;
    for (; run != stop; ++run) {
        const int a = run->x > col ? run->x : col;
        const int b = run->x + run->n < end ? run->x + run->n : end;
        if (a < b)
            CopyRun<C>(dFirst + (run->row - memRow) * step + (a - col), bits + run->offset + (a - run->x), b - a);
    }
}

#if VK_BLIT_SSE2
__attribute__((target("sse2"))) void CopyRunsSse2(BYTE* dFirst, ptrdiff_t dStep, const BYTE* bits, const RunSet& r,
                                                  int memRow, int rowDir, int col, int w, int h)
{
    CopyRunsOf<16>(dFirst, dStep, bits, r, memRow, rowDir, col, w, h);
}
#endif

void CopyRuns(BYTE* dFirst, ptrdiff_t dStep, const BYTE* bits, const RunSet& r, int memRow, int rowDir, int col, int w,
              int h)
{
#if VK_BLIT_SSE2
    if (HasSse2()) {
        CopyRunsSse2(dFirst, dStep, bits, r, memRow, rowDir, col, w, h);
        return;
    }
#endif
    CopyRunsOf<8>(dFirst, dStep, bits, r, memRow, rowDir, col, w, h);
}

using Move = CSprite::RunCache::Move;

// Cuts every run into moves of the widest of 32, 16, 8, 4, 2 and 1 bytes not
// above its length, the last one overlapping the one before. A destination
// memory row is `step` from the one before, and memory row memRow is the
// block's first row. False when an offset does not fit.
bool MakeMoves(RunSet& r, ptrdiff_t step, int memRow)
{
    std::vector<Move> byWidth[CSprite::RunCache::kMoveWidths];
    for (const Run& run : r.runs) {
        const int64_t to = (static_cast<int64_t>(run.row) - memRow) * static_cast<int64_t>(step) + run.x;
        if (to < INT32_MIN || to > INT32_MAX - 0xFFFF)
            return false;
        int width = 32, k = 0;
        while (width > run.n) {
            width /= 2;
            ++k;
        }
        for (int i = 0; i + width < run.n; i += width)
            byWidth[k].push_back({run.offset + i, static_cast<int32_t>(to + i)});
        byWidth[k].push_back({run.offset + run.n - width, static_cast<int32_t>(to + run.n - width)});
    }
    r.moves.clear();
    for (int k = 0; k < CSprite::RunCache::kMoveWidths; ++k) {
        r.moves.insert(r.moves.end(), byWidth[k].begin(), byWidth[k].end());
        r.movesEnd[k] = static_cast<uint32_t>(r.moves.size());
    }
    return true;
}

template <int C>
__attribute__((always_inline)) inline void MoveAll(BYTE* d, const BYTE* bits, const Move* m, const Move* end)
{
    for (; m != end; ++m)
        std::memcpy(d + m->to, bits + m->from, C);
}

// The moves of 32 bytes go first: a vector copier copies them its own way.
__attribute__((always_inline)) inline void CopyNarrowMoves(BYTE* dFirst, const BYTE* bits, const RunSet& r)
{
    const Move* m = r.moves.data();
    MoveAll<16>(dFirst, bits, m + r.movesEnd[0], m + r.movesEnd[1]);
    MoveAll<8>(dFirst, bits, m + r.movesEnd[1], m + r.movesEnd[2]);
    MoveAll<4>(dFirst, bits, m + r.movesEnd[2], m + r.movesEnd[3]);
    MoveAll<2>(dFirst, bits, m + r.movesEnd[3], m + r.movesEnd[4]);
    MoveAll<1>(dFirst, bits, m + r.movesEnd[4], m + r.movesEnd[5]);
}

#if VK_BLIT_SSE2
__attribute__((target("avx2"))) void CopyMovesAvx2(BYTE* dFirst, const BYTE* bits, const RunSet& r)
{
    // One move each: the compiler's own copy of 32 bytes takes two.
    for (const Move *m = r.moves.data(), *end = m + r.movesEnd[0]; m != end; ++m)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dFirst + m->to),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + m->from)));
    _mm256_zeroupper();
    CopyNarrowMoves(dFirst, bits, r);
}

__attribute__((target("sse2"))) void CopyMovesSse2(BYTE* dFirst, const BYTE* bits, const RunSet& r)
{
    MoveAll<32>(dFirst, bits, r.moves.data(), r.moves.data() + r.movesEnd[0]);
    CopyNarrowMoves(dFirst, bits, r);
}
#endif

void CopyMoves(BYTE* dFirst, const BYTE* bits, const RunSet& r)
{
#if VK_BLIT_SSE2
    if (HasAvx2()) {
        CopyMovesAvx2(dFirst, bits, r);
        return;
    }
    if (HasSse2()) {
        CopyMovesSse2(dFirst, bits, r);
        return;
    }
#endif
    MoveAll<32>(dFirst, bits, r.moves.data(), r.moves.data() + r.movesEnd[0]);
    CopyNarrowMoves(dFirst, bits, r);
}

}  // namespace

SBlitRows SBlitRows::Of(CDIB* dest)
{
    SBlitRows rows;
    rows.dest = dest;
    if (!dest || !dest->GetInfo() || dest->GetBitCount() != 8)
        return rows;
    RECT r;
    dest->GetRect(&r);
    const int w = dest->GetInfoWidth(), h = dest->GetInfoHeight();
    if (r.left != 0 || r.top != 0 || r.right != w || r.bottom != h || w < 1 || h < 1)
        return rows;
    BYTE* first = dest->PixelAddress(0, 0);
    BYTE* second = h > 1 ? dest->PixelAddress(0, 1) : first + dest->GetInfoStride();
    BYTE* last = dest->PixelAddress(w - 1, h - 1);
    if (!first || !second || !last)
        return rows;
    const ptrdiff_t step = second - first;
    if (last != first + step * (h - 1) + (w - 1) || (step < w && -step < w))
        return rows;
    rows.origin = first;
    rows.step = step;
    rows.width = w;
    rows.height = h;
    return rows;
}

void CDIB::BlitToRows(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy)
{
    Blit(rows.dest, x, y, w, h, sx, sy, -1);
}

bool CSprite::BlitRuns(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy, BYTE key)
{
    CDIB* const dest = rows.dest;
    // Only loader bits stay as they were learnt; owned bits may be drawn into.
    if (!m_pfnLoader || !m_pBits || !m_pInfo || !dest || dest == this || GetBitCount() != 8
        || (!rows.origin && (!dest->GetInfo() || dest->GetBitCount() != 8)))
        return false;
    const int width = GetInfoWidth(), height = GetInfoHeight(), stride = GetInfoStride();
    if (width > 0xFFFF || height > 0xFFFF || height < 1 || stride < 1)
        return false;
    // Learning costs a few keyed copies: the objects of a full rebuild, drawn
    // once before the next rebuild replaces them, are not worth it.
    if (m_nLoaderBlits < kBlitsBeforeLearning) {
        ++m_nLoaderBlits;
        return false;
    }
    BYTE* dFirst;
    BYTE* dLast;
    if (rows.origin) {
        // The block cut as CutBlock cuts it, the rows from those found before.
        if (w > rows.width - x)
            w = rows.width - x;
        if (h > rows.height - y)
            h = rows.height - y;
        RECT sr;
        GetRect(&sr);
        if (w > sr.right - sx)
            w = sr.right - sx;
        if (h > sr.bottom - sy)
            h = sr.bottom - sy;
        if (w < 1 || h < 1)
            return true;
        if (x < 0 || y < 0)
            return false;
        dFirst = rows.origin + rows.step * y + x;
        dLast = dFirst + rows.step * (h - 1);
    } else {
        if (!CutBlock(dest, x, y, &w, &h, sx, sy))
            return true;
        dFirst = dest->PixelAddress(x, y);
        dLast = dest->PixelAddress(x, y + h - 1);
    }
    // The block's rows must be whole rows of the bits a fixed step apart, as
    // they are for a plain sprite and a frame of a sheet.
    const BYTE* sFirst = PixelAddress(sx, sy);
    if (!sFirst || !dFirst || !dLast)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    if (bytes > 0x7FFFFFFFu)
        return false;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_pBits);
    const uintptr_t size = static_cast<uintptr_t>(bytes);
    // A destination inside the bits themselves needs the general row order.
    const uintptr_t dLow = reinterpret_cast<uintptr_t>(dFirst < dLast ? dFirst : dLast);
    const uintptr_t dHigh = reinterpret_cast<uintptr_t>(dFirst < dLast ? dLast : dFirst) + static_cast<uintptr_t>(w);
    if (dLow < base + size && base < dHigh)
        return false;
    // The same picture, block and destination step as the last whole blit
    // (wherever it goes) take its moves again without looking for them.
    if (m_pRuns && m_pRuns->plan.set < m_pRuns->sets.size()) {
        const RunCache::Plan& p = m_pRuns->plan;
        if (p.sFirst == sFirst && p.bits == m_pBits && p.w == w && p.h == h && p.dSpan == dLast - dFirst
            && p.key == key && p.loader == m_pfnLoader && p.arg == m_nLoaderArg && p.width == width
            && p.height == height && p.stride == stride) {
            CopyMoves(dFirst, static_cast<const BYTE*>(m_pBits), m_pRuns->sets[p.set]);
            return true;
        }
    }
    const BYTE* sLast = PixelAddress(sx, sy + h - 1);
    if (!sLast)
        return false;
    const uintptr_t first = reinterpret_cast<uintptr_t>(sFirst) - base;
    const uintptr_t last = reinterpret_cast<uintptr_t>(sLast) - base;
    if (first >= size || last >= size)
        return false;
    if (!m_pRuns) {
        m_pRuns = new (std::nothrow) RunCache;
        if (!m_pRuns)
            return false;
    }
    RunCache& cache = *m_pRuns;
    if (first != cache.first || stride != cache.firstStride) {
        cache.first = first;
        cache.firstStride = stride;
        cache.firstRow = static_cast<int>(first / stride);
        cache.firstCol = static_cast<int>(first % stride);
    }
    const int memRow = cache.firstRow, col = cache.firstCol;
    if (col + w > width)
        return false;
    int rowDir = 0;
    if (h > 1) {
        const uintptr_t span = static_cast<uintptr_t>(stride) * static_cast<uintptr_t>(h - 1);
        if (last == first + span)
            rowDir = 1;
        else if (first >= span && last == first - span)
            rowDir = -1;
        else
            return false;
    }
    const auto matches = [&](const RunSet& c) {
        return c.bits == m_pBits && c.loader == m_pfnLoader && c.arg == m_nLoaderArg && c.key == key
            && c.width == width && c.height == height && c.stride == stride;
    };
    RunSet* r = cache.last < cache.sets.size() && matches(cache.sets[cache.last]) ? &cache.sets[cache.last] : nullptr;
    for (size_t i = 0; i < cache.sets.size() && !r; ++i) {
        if (matches(cache.sets[i])) {
            r = &cache.sets[i];
            cache.last = i;
        }
    }
    if (!r) {
        const size_t phases = static_cast<size_t>(GetPhaseCount() > 0 ? GetPhaseCount() : 0);
        const size_t most = phases < RunCache::kFewSets ? RunCache::kFewSets
            : phases < RunCache::kMostSets              ? phases
                                                        : RunCache::kMostSets;
        try {
            if (cache.sets.size() < most) {
                cache.sets.emplace_back();
                cache.last = cache.sets.size() - 1;
            } else {
                cache.last = cache.next % cache.sets.size();
                cache.next = cache.last + 1;
            }
            r = &cache.sets[cache.last];
            r->bits = nullptr;  // unusable until built whole
            r->loader = m_pfnLoader;
            r->arg = m_nLoaderArg;
            r->key = key;
            r->width = width;
            r->height = height;
            r->stride = stride;
            cache.plan.set = RunCache::kNoSet;
            BuildRuns(*r, static_cast<const BYTE*>(m_pBits), key);
        } catch (const std::bad_alloc&) {
            return false;
        }
        r->bits = m_pBits;
    }
    if (r->scattered)
        return false;
    if (h > 1 && dLast - dFirst != cache.dStep * (h - 1))
        cache.dStep = (dLast - dFirst) / (h - 1);
    if (col == 0 && w >= width && h == height) {
        // The whole picture: its moves, made once for this destination step.
        const ptrdiff_t step = h == 1 ? 1 : rowDir < 0 ? -cache.dStep : cache.dStep;
        const int top = rowDir < 0 ? height - 1 : 0;
        bool made = r->movesStep == step && r->movesRow == top;
        if (!made) {
            try {
                r->movesStep = 0;
                cache.plan.set = RunCache::kNoSet;
                made = MakeMoves(*r, step, top);
                if (made) {
                    r->movesStep = step;
                    r->movesRow = top;
                }
            } catch (const std::bad_alloc&) {
                made = false;
            }
        }
        if (made) {
            RunCache::Plan& p = cache.plan;
            p.set = static_cast<size_t>(r - cache.sets.data());
            p.sFirst = sFirst;
            p.bits = m_pBits;
            p.loader = m_pfnLoader;
            p.arg = m_nLoaderArg;
            p.key = key;
            p.width = width;
            p.height = height;
            p.stride = stride;
            p.w = w;
            p.h = h;
            p.dSpan = dLast - dFirst;
            CopyMoves(dFirst, static_cast<const BYTE*>(m_pBits), *r);
            return true;
        }
    }
    CopyRuns(dFirst, cache.dStep, static_cast<const BYTE*>(m_pBits), *r, memRow, rowDir, col, w, h);
    return true;
}
