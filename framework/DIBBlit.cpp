// Row-by-row copies between pictures, with a transparent key and blending.
#include "framework/DIB.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

void CDIB::Blit(CDIB* dest, int x, int y, int w, int h, int sx, int sy, int key)
{
    if (!dest || !m_pInfo || !dest->GetInfo())
        return;
    RECT dr;
    dest->GetRect(&dr);
    if (w > dr.right - x)
        w = dr.right - x;
    if (h > dr.bottom - y)
        h = dr.bottom - y;
    // The block is cut to the source as well: rows are read from their start
    // address on, so a block wider than the source would read past its bits.
    RECT sr;
    GetRect(&sr);
    if (w > sr.right - sx)
        w = sr.right - sx;
    if (h > sr.bottom - sy)
        h = sr.bottom - sy;
    if (w < 1 || h < 1)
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
