#pragma once
// What the kit's formats add to the game's fields (world/RecordBytes.h, which
// every format reads and writes its little-endian fields with): the picture
// archives' big-endian index, and the readers' way of saying why a file is
// refused.

#include "world/RecordBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

inline uint32_t GetBe32(const uint8_t* p, size_t at)
{
    return (static_cast<uint32_t>(p[at]) << 24) | (static_cast<uint32_t>(p[at + 1]) << 16) |
           (static_cast<uint32_t>(p[at + 2]) << 8) | p[at + 3];
}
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
using kit::GetBe32;
}  // namespace vkkit
