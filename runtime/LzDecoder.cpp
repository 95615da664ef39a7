#include "runtime/LzDecoder.h"

#include <cstring>

void CLzBitReader::Reset(Source source, void* context)
{
    m_source = source;
    m_context = context;
    m_read = m_buffer;
    m_left = 0;
    m_ended = false;
    m_acc = 0;
    m_bits = 0;
}

void CLzBitReader::Fill(uint32_t remaining)
{
    // Whole bytes into the accumulator; a longest code (61 bits) then fits.
    while (m_bits <= 56) {
        if (m_left <= 0) {
            if (m_ended || !m_source) {
                m_ended = true;
                return;
            }
            uint32_t want = remaining < kBufferSize ? remaining : kBufferSize;
            if (want == 0)
                want = 1;  // a code still being read when nothing is left to write
            uint32_t got = m_source(m_context, m_buffer, want);
            if (got == 0 || got > want) {
                m_ended = true;
                return;
            }
            m_read = m_buffer;
            m_left = int32_t(got);
        }
        m_acc |= uint64_t(*m_read++) << (56 - m_bits);
        --m_left;
        m_bits += 8;
    }
}

int32_t CLzBitReader::ReadCode(uint32_t remaining)
{
    if (m_bits < 62)
        Fill(remaining);
    // Bits past m_bits are 0 in the accumulator, so the run of ones never
    // reaches beyond the bits read.
    uint64_t inverted = ~m_acc;
    uint32_t k = inverted ? uint32_t(__builtin_clzll(inverted)) : 64;
    if (k > 29)
        return -1;  // 2^(k+1) would not fit a signed 31-bit value, or no input
    uint32_t length = 2 * k + 2;
    if (length > m_bits)
        return -1;  // the input ends inside the code
    uint32_t v = uint32_t((m_acc << (k + 1)) >> (63 - k));
    m_acc <<= length;
    m_bits -= length;
    return int32_t((1u << (k + 1)) - 2 + v);
}

// The decoding loop keeps the reader's state in locals, as two 32-bit halves
// of the accumulator: stores into the destination may alias any byte of the
// reader, so members would be reloaded around every byte written, and 64-bit
// shifts cost several instructions on the 32-bit target. Codes of up to 30
// bits (every literal, every length and distances below 32766) are read
// there; anything else goes through ReadCode with the state handed back.
namespace {
// Every code of at most ten bits (k up to 4: values 0 to 61, which covers the
// common literals and lengths) by the ten bits that start it: its value and
// its length, 0 for a longer code.
struct ShortCodes {
    uint8_t value[1024] = {};
    uint8_t length[1024] = {};
    constexpr ShortCodes()
    {
        for (uint32_t k = 0; k <= 4; ++k) {
            const uint32_t bits = 2 * k + 2;
            for (uint32_t v = 0; v < (1u << (k + 1)); ++v) {
                // k ones, a zero, then the k + 1 bits of v; the rest free.
                const uint32_t code = (((1u << k) - 1) << (k + 2)) | v;
                const uint32_t first = code << (10 - bits);
                for (uint32_t rest = 0; rest < (1u << (10 - bits)); ++rest) {
                    value[first | rest] = uint8_t((1u << (k + 1)) - 2 + v);
                    length[first | rest] = uint8_t(bits);
                }
            }
        }
    }
};
constexpr ShortCodes kShortCodes;
}  // namespace

bool CLzBitReader::Decode(const uint8_t* literals, uint8_t* dest, uint32_t size)
{
    uint32_t hi = uint32_t(m_acc >> 32), lo = uint32_t(m_acc);
    uint32_t bits = m_bits;
    const uint8_t* read = m_read;
    const uint8_t* const readEnd = m_read + (m_left > 0 ? m_left : 0);
    const uint8_t* fillEnd = readEnd;  // where the buffer the locals read ends
    auto store = [&] {
        m_acc = uint64_t(hi) << 32 | lo;
        m_bits = bits;
        m_left = int32_t(fillEnd - read);
        m_read = read;
    };
    uint8_t* out = dest;
    uint8_t* const end = dest + size;
    // The next code: the fast way when the buffer holds enough, else ReadCode.
    auto next = [&]() -> int32_t {
        if (bits < 32 && fillEnd - read >= 4) {
            const uint32_t w = uint32_t(read[0]) << 24 | uint32_t(read[1]) << 16 | uint32_t(read[2]) << 8 | read[3];
            read += 4;
            hi |= w >> bits;  // the bits past `bits` are 0
            lo = bits ? w << (32 - bits) : 0;
            bits += 32;
        }
        const uint32_t top = hi >> 22;
        const uint32_t shortLength = kShortCodes.length[top];
        if (shortLength && shortLength <= bits) {
            hi = (hi << shortLength) | (lo >> (32 - shortLength));
            lo <<= shortLength;
            bits -= shortLength;
            return kShortCodes.value[top];
        }
        const uint32_t inverted = ~hi;
        if (__builtin_expect(inverted != 0, 1)) {
            const uint32_t k = uint32_t(__builtin_clz(inverted));
            const uint32_t length = 2 * k + 2;
            if (__builtin_expect(k <= 14 && length <= bits, 1)) {
                const uint32_t v = (hi << (k + 1)) >> (31 - k);
                hi = (hi << length) | (lo >> (32 - length));
                lo <<= length;
                bits -= length;
                return int32_t((1u << (k + 1)) - 2 + v);
            }
        }
        store();
        const int32_t c = ReadCode(uint32_t(end - out));
        hi = uint32_t(m_acc >> 32);
        lo = uint32_t(m_acc);
        bits = m_bits;
        read = m_read;
        fillEnd = m_read + (m_left > 0 ? m_left : 0);
        return c;
    };
    bool ok = true;
    while (out < end) {
        const int32_t c = next();
        if (c < 256) {
            if (c < 0) {
                ok = false;
                break;
            }
            *out++ = literals[c];
            continue;
        }
        const uint32_t distance = uint32_t(c) - 256;
        const int32_t lengthCode = next();
        if (lengthCode < 0) {
            ok = false;
            break;
        }
        const uint32_t length = uint32_t(lengthCode) + 3;
        if (distance == 0 || distance > uint32_t(out - dest) || length > uint32_t(end - out)) {
            ok = false;
            break;
        }
        const uint8_t* from = out - distance;
        if (distance >= 8 && uint32_t(end - out) >= length + 8) {
            // Eight at a time, each piece reading only bytes already written;
            // the last may run up to seven bytes on, which later output
            // overwrites (there is room for them in the destination).
            for (uint32_t i = 0; i < length; i += 8)
                std::memcpy(out + i, from + i, 8);
        } else {
            for (uint32_t i = 0; i < length; ++i)  // overlapping: bytes repeat
                out[i] = from[i];
        }
        out += length;
    }
    store();
    return ok;
}

bool LzDecode(CLzBitReader& reader, const uint8_t* literals, uint8_t* dest, uint32_t size)
{
    return reader.Decode(literals, dest, size);
}

namespace {
struct MemorySource {
    const uint8_t* data;
    uint32_t left;
};

uint32_t ReadMemory(void* context, uint8_t* dest, uint32_t max)
{
    auto* s = static_cast<MemorySource*>(context);
    uint32_t n = max < s->left ? max : s->left;
    std::memcpy(dest, s->data, n);
    s->data += n;
    s->left -= n;
    return n;
}
}  // namespace

bool LzDecodeMemory(const uint8_t* packed, uint32_t packedSize, const uint8_t* literals, uint8_t* dest,
                    uint32_t size)
{
    MemorySource source{packed, packedSize};
    CLzBitReader reader;
    reader.Reset(&ReadMemory, &source);
    return LzDecode(reader, literals, dest, size);
}
