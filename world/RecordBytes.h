#pragma once
// Saved records are read and written field by field, little-endian, at their
// offsets; never as struct memory (a map cell alone keeps its data bytes in
// their saved form). The data kit builds every file the game reads with the
// same fields.

#include "records/SaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline unsigned ReadU16(const uint8_t* p, size_t at)
{
    return static_cast<unsigned>(p[at]) | (static_cast<unsigned>(p[at + 1]) << 8);
}
inline uint32_t ReadU32(const uint8_t* p, size_t at)
{
    return ReadU16(p, at) | (static_cast<uint32_t>(ReadU16(p, at + 2)) << 16);
}
inline void WriteU16(uint8_t* p, size_t at, unsigned v)
{
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, size_t at, uint32_t v)
{
    WriteU16(p, at, v & 0xFFFF);
    WriteU16(p, at + 2, v >> 16);
}

// The same over a file held whole in memory.
inline unsigned ReadU16(const std::vector<uint8_t>& in, size_t at) { return ReadU16(in.data(), at); }
inline uint32_t ReadU32(const std::vector<uint8_t>& in, size_t at) { return ReadU32(in.data(), at); }
inline void WriteU16(std::vector<uint8_t>& out, size_t at, unsigned v) { WriteU16(out.data(), at, v); }
inline void WriteU32(std::vector<uint8_t>& out, size_t at, uint32_t v) { WriteU32(out.data(), at, v); }

// Appended to the end of a file being built.
inline void AppendU16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    AppendU16(out, v & 0xFFFF);
    AppendU16(out, v >> 16);
}

// Copies a zero-terminated text of at most width - 1 bytes into a zero-padded field.
inline void WriteText(uint8_t* p, int at, const char* text, int width)
{
    std::memset(p + at, 0, static_cast<size_t>(width));
    const size_t n = strnlen(text, static_cast<size_t>(width - 1));
    std::memcpy(p + at, text, n);
}
// Reads a field of width bytes into a buffer of width bytes, always terminated.
inline void ReadText(const uint8_t* p, int at, char* out, int width)
{
    std::memcpy(out, p + at, static_cast<size_t>(width));
    out[width - 1] = 0;
}

// The record checksum: the byte sum with the checksum field counted as zero,
// modulo 54321 (the rule the campaign file shares with the data kit).
inline unsigned RecordChecksum(const uint8_t* p, int size, int checksumAt)
{
    return savefile::Checksum(p, size, checksumAt);
}

// True while LoadCheckedWorldBody reads a body whose record checksums were all
// checked as the file was taken: its records are then not summed again.
inline bool g_recordChecksumsChecked = false;

// Whether a record's stored checksum agrees with its bytes.
inline bool RecordChecksumMatches(const uint8_t* p, int size, int checksumAt)
{
    return g_recordChecksumsChecked || RecordChecksum(p, size, checksumAt) == ReadU16(p, checksumAt);
}
