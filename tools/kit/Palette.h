#pragma once
// The palette file: little-endian, a word version 0x0300, a word entry count n
// (not 0), then n entries of red, green, blue, flags. The game's own palette
// is "palette.vrd", 256 entries; the sample picture set writes it
// (PictureSetKit.h), this file gives the format's parser and checks.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vkkit {

using Bytes = std::vector<uint8_t>;

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;  // the system's palette-entry flags; 0 in a picture's colour table
};
using ColourTable = std::vector<Colour>;

inline bool operator==(const Colour& a, const Colour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flags == b.flags;
}
inline bool operator!=(const Colour& a, const Colour& b) { return !(a == b); }

constexpr uint16_t kPaletteVersion = 0x0300;
constexpr size_t kPaletteHeadSize = 4;

// The sample game palette (PictureSetKit.h, the one the sample pictures are
// drawn in) as a colour table.
ColourTable SampleColourTable();

Bytes BuildPalette(const ColourTable& entries);
bool WritePalette(const std::string& path, const ColourTable& entries);
// Reads a palette file as the game does: a wrong version, no entries or too
// few bytes refuse it (false, with the reason). Bytes after the entries are
// ignored.
bool ParsePalette(const Bytes& bytes, ColourTable& entries, std::string* error = nullptr);
// Readable text of a palette file; false when it is not one.
bool DumpPalette(const Bytes& bytes, std::FILE* out);

}  // namespace vkkit
