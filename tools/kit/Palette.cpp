#include "tools/kit/Palette.h"

#include "tools/kit/KitCommand.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vkkit {

namespace {

void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

unsigned Get16(const Bytes& in, size_t at)
{
    return in[at] | (static_cast<unsigned>(in[at + 1]) << 8);
}

bool Fail(std::string* error, const std::string& why)
{
    if (error != nullptr)
        *error = why;
    return false;
}

}  // namespace

ColourTable SamplePalette()
{
    static const uint8_t low[10][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
                                       {192, 220, 192}, {166, 202, 240}};
    static const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};
    ColourTable t(256);
    for (int i = 0; i < 10; ++i) {
        t[static_cast<size_t>(i)] = {low[i][0], low[i][1], low[i][2], 0};
        t[static_cast<size_t>(246 + i)] = {high[i][0], high[i][1], high[i][2], 0};
    }
    // 10-225: a 6 x 6 x 6 colour cube; 226-245: greys.
    int i = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                t[static_cast<size_t>(i++)] = {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                               static_cast<uint8_t>(b * 51), 0};
    for (int k = 0; k < 20; ++k) {
        const auto v = static_cast<uint8_t>(12 + k * 12);
        t[static_cast<size_t>(i++)] = {v, v, v, 0};
    }
    return t;
}

Bytes BuildPalette(const ColourTable& entries)
{
    Bytes out;
    out.reserve(kPaletteHeadSize + 4 * entries.size());
    Put16(out, kPaletteVersion);
    Put16(out, static_cast<unsigned>(entries.size()));
    for (const Colour& c : entries) {
        out.push_back(c.red);
        out.push_back(c.green);
        out.push_back(c.blue);
        out.push_back(c.flags);
    }
    return out;
}

bool WritePaletteFile(const std::string& path, const ColourTable& entries)
{
    const Bytes bytes = BuildPalette(entries);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ParsePalette(const Bytes& bytes, ColourTable& entries, std::string* error)
{
    if (bytes.size() < kPaletteHeadSize)
        return Fail(error, "shorter than the 4-byte head");
    const unsigned version = Get16(bytes, 0);
    const unsigned count = Get16(bytes, 2);
    if (version != kPaletteVersion) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "version 0x%04X, not 0x0300", version);
        return Fail(error, buf);
    }
    if (count == 0)
        return Fail(error, "no entries");
    if (bytes.size() < kPaletteHeadSize + 4 * static_cast<size_t>(count))
        return Fail(error, std::to_string(count) + " entries need " + std::to_string(4 + 4 * count) +
                               " bytes, the file has " + std::to_string(bytes.size()));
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
    const size_t extra = bytes.size() - kPaletteHeadSize - 4 * entries.size();
    if (extra != 0)
        std::fprintf(out, ", %u bytes after them (ignored)", static_cast<unsigned>(extra));
    std::fprintf(out, "\n  index: red green blue flags\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Colour& c = entries[i];
        std::fprintf(out, "%s%3u: %3u %3u %3u %02X", i % 4 == 0 ? "  " : "   ", static_cast<unsigned>(i), c.red,
                     c.green, c.blue, c.flags);
        if (i % 4 == 3 || i + 1 == entries.size())
            std::fprintf(out, "\n");
    }
    return true;
}

namespace {

int RunPalette(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: vkdata palette <out> [entries 1-256]\n");
        return 2;
    }
    ColourTable entries = SamplePalette();
    if (args.size() == 2) {
        const int n = std::atoi(args[1].c_str());
        if (n < 1 || n > 256) {
            std::fprintf(stderr, "vkdata palette: entries must be 1-256\n");
            return 2;
        }
        entries.resize(static_cast<size_t>(n));
    }
    if (!WritePaletteFile(args[0], entries)) {
        std::fprintf(stderr, "vkdata palette: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

bool DumpPaletteFile(const std::string&, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    return DumpPalette(bytes, out);
}

bool WriteSamplePalette(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/palette.vrd";
    if (WritePaletteFile(path, SamplePalette()))
        return true;
    error = "cannot write " + path;
    return false;
}

}  // namespace

VK_KIT_REGISTER((kit::Command{"palette", "palette <out> [n]    a palette file (the sample palette, n entries)",
                              &RunPalette}));
VK_KIT_REGISTER((kit::Dumper{"palette", &DumpPaletteFile}));
VK_KIT_REGISTER((kit::SampleWriter{"palette.vrd", 0, &WriteSamplePalette}));

}  // namespace vkkit
