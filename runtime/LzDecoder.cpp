#include "runtime/LzDecoder.h"

#include <cstring>

void CLzBitReader::Reset(Source source, void* context)
{
    m_source = source;
    m_context = context;
    m_read = m_buffer;
    m_left = 0;
    m_current = 0;
    m_bits = 0;
}

bool CLzBitReader::NextByte(uint32_t remaining)
{
    if (m_left <= 0) {
        if (!m_source)
            return false;
        uint32_t want = remaining < kBufferSize ? remaining : kBufferSize;
        if (want == 0)
            want = 1;  // a code still being read when nothing is left to write
        uint32_t got = m_source(m_context, m_buffer, want);
        if (got == 0 || got > want)
            return false;
        m_read = m_buffer;
        m_left = int32_t(got);
    }
    m_current = *m_read++;
    --m_left;
    m_bits = 8;
    return true;
}

int32_t CLzBitReader::ReadCode(uint32_t remaining)
{
    // The run of ones.
    uint32_t k = 0;
    for (;;) {
        if (m_bits == 0 && !NextByte(remaining))
            return -1;
        // Count the ones at the top of what is left of this byte.
        uint32_t top = (m_current << (8 - m_bits)) & 0xFF;
        uint32_t ones = 0;
        while (ones < m_bits && (top & (0x80u >> ones)))
            ++ones;
        k += ones;
        if (k > 29)
            return -1;  // 2^(k+1) would not fit a signed 31-bit value
        if (ones < m_bits) {
            m_bits -= ones + 1;  // the ones and the closing zero
            break;
        }
        m_bits = 0;
    }
    // k + 1 bits of value, most significant first.
    uint32_t need = k + 1;
    uint32_t v = 0;
    while (need > 0) {
        if (m_bits == 0 && !NextByte(remaining))
            return -1;
        uint32_t take = need < m_bits ? need : m_bits;
        uint32_t chunk = (m_current >> (m_bits - take)) & ((1u << take) - 1);
        v = (v << take) | chunk;
        m_bits -= take;
        need -= take;
    }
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
