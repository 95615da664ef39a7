#pragma once
// The fields the game's files are made of, shared by every format of the kit:
// little-endian words appended to a file being built, or written and read at
// a byte offset of a buffer (the picture archives' index is big-endian), and
// the readers' way of saying why a file is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Appended to the end of `out`.
inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Written over the bytes at `at`.
inline void Put16(uint8_t* p, size_t at, uint32_t v)
{
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, size_t at, uint32_t v)
{
    Put16(p, at, v & 0xFFFF);
    Put16(p, at + 2, v >> 16);
}
inline void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) { Put16(out.data(), at, v); }
inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { Put32(out.data(), at, v); }

// Read from the bytes at `at`.
inline uint32_t Get16(const uint8_t* p, size_t at) { return p[at] | (static_cast<uint32_t>(p[at + 1]) << 8); }
inline uint32_t Get32(const uint8_t* p, size_t at) { return Get16(p, at) | (Get16(p, at + 2) << 16); }
inline uint32_t GetBe32(const uint8_t* p, size_t at)
{
    return (static_cast<uint32_t>(p[at]) << 24) | (static_cast<uint32_t>(p[at + 1]) << 16) |
           (static_cast<uint32_t>(p[at + 2]) << 8) | p[at + 3];
}
inline uint32_t Get16(const std::vector<uint8_t>& in, size_t at) { return Get16(in.data(), at); }
inline uint32_t Get32(const std::vector<uint8_t>& in, size_t at) { return Get32(in.data(), at); }
inline uint32_t GetBe32(const std::vector<uint8_t>& in, size_t at) { return GetBe32(in.data(), at); }

// A reader refusing a file: says why when asked, and answers false.
inline bool Fail(std::string* error, const std::string& why)
{
    if (error != nullptr)
        *error = why;
    return false;
}

}  // namespace kit

// The older formats' files are in this namespace.
namespace vkkit {
using kit::Fail;
using kit::Get16;
using kit::Get32;
using kit::GetBe32;
using kit::Put16;
using kit::Put32;
}  // namespace vkkit
