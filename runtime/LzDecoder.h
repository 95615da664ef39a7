#pragma once
// The compressed archives' bit stream: literals coded by rank through a
// 256-byte table, back-references by distance and length, all in one
// variable-length integer code (k ones, a zero, then k + 1 bits: the value is
// 2^(k+1) - 2 plus those bits). Bits are taken most significant first.
//
// Input is outside data: a stream that ends early, a distance of 0 or one
// reaching before the start of the entry, or a length running past the
// unpacked size stops the decoding with false. Nothing outside the
// destination, the literal table or the input buffer is touched.

#include <cstdint>

class CLzBitReader {
public:
    // Fills up to `max` bytes; returns how many (0 at the end of the input).
    using Source = uint32_t (*)(void* context, uint8_t* dest, uint32_t max);

    CLzBitReader() = default;
    void Reset(Source source, void* context);
    void Clear() { Reset(nullptr, nullptr); }

    // The next value of the integer code, or -1 when the input ends (or a
    // code is too long for 31 bits). `remaining` is the number of bytes still
    // to decode: a refill asks for at most that many, and never more than the
    // buffer holds.
    int32_t ReadCode(uint32_t remaining);

    // Decodes exactly `size` bytes into dest (LzDecode).
    bool Decode(const uint8_t* literals, uint8_t* dest, uint32_t size);

private:
    void Fill(uint32_t remaining);

    static const uint32_t kBufferSize = 1024;
    Source m_source = nullptr;
    void* m_context = nullptr;
    uint8_t m_buffer[kBufferSize] = {};
    const uint8_t* m_read = m_buffer;
    int32_t m_left = 0;    // bytes left in the buffer
    bool m_ended = false;  // the source gave nothing more
    // Bits not yet taken, most significant first from bit 63; m_bits of them.
    uint64_t m_acc = 0;
    uint32_t m_bits = 0;
};

// Decodes exactly `size` bytes into dest; false on malformed input.
bool LzDecode(CLzBitReader& reader, const uint8_t* literals, uint8_t* dest, uint32_t size);

// Decodes from memory (the data kit's round trips and the damage tests).
bool LzDecodeMemory(const uint8_t* packed, uint32_t packedSize, const uint8_t* literals, uint8_t* dest,
                    uint32_t size);
