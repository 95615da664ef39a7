#include "shell/CompletionFlags.h"

namespace {

// Bits 0-3 hold the index, bits 4-15 the flags among filler, bits 16-19 the
// marker and bits 20-31 a CRC-12 of the low half, which catches every
// single-bit change.
const uint32_t kMarker = 0xA;
const uint32_t kFiller = 0x5A50;  // bits 4-15 only

unsigned Crc12(uint32_t low)
{
    unsigned crc = 0;
    for (int bit = 15; bit >= 0; --bit) {
        const unsigned in = (low >> bit) & 1u;
        const unsigned top = (crc >> 11) & 1u;
        crc = (crc << 1) & 0xFFFu;
        if (in ^ top)
            crc ^= 0x80Fu;
    }
    return crc;
}

int FlagBit(unsigned flag, unsigned index)
{
    // Two distinct positions in 4-15 for every index.
    return flag == 1 ? 4 + static_cast<int>(index % 6) : 10 + static_cast<int>((index + 3) % 6);
}

}  // namespace

uint32_t ScrambleCompletionFlags(unsigned flags, unsigned index)
{
    index &= 0xF;
    uint32_t low = index | kFiller;
    for (unsigned flag = 1; flag <= 2; ++flag) {
        const uint32_t mask = 1u << FlagBit(flag, index);
        if (flags & flag)
            low |= mask;
        else
            low &= ~mask;
    }
    // The filler flips with the index so that equal flags rarely give equal words.
    low ^= (index * 0x1110u) & 0xF000u & ~((1u << FlagBit(1, index)) | (1u << FlagBit(2, index)));
    return (static_cast<uint32_t>(Crc12(low)) << 20) | (kMarker << 16) | low;
}

unsigned UnscrambleCompletionFlags(uint32_t word)
{
    const uint32_t low = word & 0xFFFFu;
    if (((word >> 16) & 0xFu) != kMarker || (word >> 20) != Crc12(low))
        return 0;
    const unsigned index = low & 0xF;
    // The rest of the low half must be what the writer made of it.
    unsigned flags = 0;
    for (unsigned flag = 1; flag <= 2; ++flag) {
        if (low & (1u << FlagBit(flag, index)))
            flags |= flag;
    }
    return ScrambleCompletionFlags(flags, index) == word ? flags : 0;
}
