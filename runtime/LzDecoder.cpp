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

bool LzDecode(CLzBitReader& reader, const uint8_t* literals, uint8_t* dest, uint32_t size)
{
    uint32_t written = 0;
    while (written < size) {
        int32_t c = reader.ReadCode(size - written);
        if (c < 0)
            return false;
        if (c < 256) {
            dest[written++] = literals[c];
            continue;
        }
        uint32_t distance = uint32_t(c) - 256;
        int32_t lengthCode = reader.ReadCode(size - written);
        if (lengthCode < 0)
            return false;
        uint32_t length = uint32_t(lengthCode) + 3;
        if (distance == 0 || distance > written || length > size - written)
            return false;
        uint8_t* out = dest + written;
        const uint8_t* from = out - distance;
        if (distance >= length) {
            std::memcpy(out, from, length);
        } else {
            for (uint32_t i = 0; i < length; ++i)  // overlapping: bytes repeat
                out[i] = from[i];
        }
        written += length;
    }
    return true;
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
