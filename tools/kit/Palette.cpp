/*
 * Turns a colour table into palette file bytes and back. BuildPalette lays out the head and the
 * entries, and WritePalette saves them in binary mode. ParsePalette does the checking for the way
 * back, and DumpPalette prints a listing only of bytes it accepts. The calls share no state, only
 * the layout constants.
 */
#include "tools/kit/Palette.h"

#include "tools/kit/ByteFields.h"
#include "tools/kit/PictureSetKit.h"

#include <fstream>
#include <iterator>

namespace vkkit {

ColourTable SampleColourTable()
{
    ColourTable t;
    for (const PaletteColour& c : SamplePalette())
        t.push_back({c.red, c.green, c.blue, c.flags});
    return t;
}

Bytes BuildPalette(const ColourTable& entries)
{
    Bytes out;
    out.reserve(kPaletteHeadSize + 4 * entries.size());
    AppendU16(out, kPaletteVersion);
    AppendU16(out, static_cast<unsigned>(entries.size()));
    for (const Colour& c : entries) {
        out.push_back(c.red);
        out.push_back(c.green);
        out.push_back(c.blue);
        out.push_back(c.flags);
    }
    return out;
}

bool WritePalette(const std::string& path, const ColourTable& entries)
{
    const Bytes bytes = BuildPalette(entries);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ParsePalette(const Bytes& bytes, ColourTable& entries, std::string* error)
{
    // The head must be whole before the two words at offsets 0 and 2 are read.
    if (bytes.size() < kPaletteHeadSize)
        return Fail(error, "shorter than the 4-byte head");
    const unsigned version = ReadU16(bytes, 0);
    const unsigned count = ReadU16(bytes, 2);
    if (version != kPaletteVersion) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "version 0x%04X, not 0x0300", version);
        return Fail(error, buf);
    }
    if (count == 0)
        return Fail(error, "no entries");
    // Only a shortfall is refused: 256 entries need 4 + 4 * 256 = 1028 bytes, and a longer file
    // passes.
    if (bytes.size() < kPaletteHeadSize + 4 * static_cast<size_t>(count))
        return Fail(error, std::to_string(count) + " entries need " + std::to_string(4 + 4 * count) +
                               " bytes, the file has " + std::to_string(bytes.size()));
    // Resized only after the checks, so a refused file leaves the caller's table as it was.
    entries.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        const size_t at = kPaletteHeadSize + 4 * static_cast<size_t>(i);
        entries[i] = {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }
    return true;
}

bool DumpPalette(const Bytes& bytes, std::FILE* out)
{
    ColourTable entries;
    std::string error;
    if (!ParsePalette(bytes, entries, &error))
        return false;
    std::fprintf(out, "palette file: version 0x%04X, %u entries", kPaletteVersion,
                 static_cast<unsigned>(entries.size()));
    // Cannot wrap below zero, since ParsePalette has already refused anything shorter than this
    // sum; 1030 bytes with 256 entries leave 2.
    const size_t extra = bytes.size() - kPaletteHeadSize - 4 * entries.size();
    if (extra != 0)
        std::fprintf(out, ", %u bytes after them (ignored)", static_cast<unsigned>(extra));
    std::fprintf(out, "\n  index: red green blue flags\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Colour& c = entries[i];
        std::fprintf(out, "%s%3u: %3u %3u %3u %02X", i % 4 == 0 ? "  " : "   ", static_cast<unsigned>(i), c.red,
                     c.green, c.blue, c.flags);
        // Four entries a line; the second test ends a short last line, so 6 entries print as 4 and
        // 2.
        if (i % 4 == 3 || i + 1 == entries.size())
            std::fprintf(out, "\n");
    }
    return true;
}

}  // namespace vkkit
