/*
 * Builds, writes, reads and describes the tiled map picture. The command makes a test pattern and
 * writes it; the dumper first rules out other files, then parses and prints the sizes and the
 * commonest colours. In memory the picture is one plain top-down image, and only the writer and
 * the parser turn it into tiles and back. Those two mirror each other in tile order, row order,
 * padding and colour order, so a change to one needs the same change in the other.
 */
#include "tools/kit/TiledPicture.h"

#include "tools/kit/ByteFields.h"
#include "tools/kit/KitCommand.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kit {
namespace {

// The file header, the information header and 256 colours of 4 bytes each: 1078 bytes.
constexpr size_t kPixelOffset = 14 + 40 + 1024;

}  // namespace

// Only the part after the last slash of either kind counts, so "data/MainMap.VRD" matches. The
// length is compared first, which keeps the loop inside kName.
bool IsTiledMapName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static const char kName[] = "mainmap.vrd";
    if (name.size() != sizeof kName - 1)
        return false;
    // The cast matters: tolower is undefined for a negative char, which a name with non-ASCII
    // bytes can hold.
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i])
            return false;
    return true;
}

TiledPicture MakeTiledPattern(int columns, int rows, int tileWidth, int tileHeight)
{
    TiledPicture p;
    p.columns = columns;
    p.rows = rows;
    p.tileWidth = tileWidth;
    p.tileHeight = tileHeight;
    // Each grey level equals its index, so a pixel's value can be read straight from its
    // brightness.
    for (int i = 0; i < 256; ++i)
        p.palette[3 * i] = p.palette[3 * i + 1] = p.palette[3 * i + 2] = static_cast<uint8_t>(i);
    // Width() and Height() are computed from the four sizes, so those must be set before this.
    p.pixels.resize(static_cast<size_t>(p.Width()) * p.Height());
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            p.pixels[static_cast<size_t>(y) * p.Width() + x] = static_cast<uint8_t>(TiledPatternPixel(x, y));
    return p;
}

// Expects p.pixels to hold Width() x Height() bytes; that size is not checked here.
std::vector<uint8_t> WriteTiledPicture(const TiledPicture& p)
{
    size_t tiles = static_cast<size_t>(p.columns) * p.rows;
    // The vector starts zeroed, so header fields that are not set below, the fourth byte of each
    // colour and the row padding are all zero.
    std::vector<uint8_t> v(kPixelOffset + tiles * p.TileBytes());
    WriteU16(v, 0, 0x4D42);
    WriteU32(v, 2, static_cast<uint32_t>(v.size()));
    WriteU32(v, 10, static_cast<uint32_t>(kPixelOffset));
    WriteU32(v, 14, 40);
    WriteU32(v, 18, static_cast<uint32_t>(p.Width()));
    WriteU32(v, 22, static_cast<uint32_t>(p.Height()));
    WriteU16(v, 26, 1);
    WriteU16(v, 28, 8);
    WriteU32(v, 46, 256);
    for (int i = 0; i < 256; ++i) {
        // BMP colours are stored blue, green, red, while the palette here is red, green, blue.
        v[54 + 4 * i] = p.palette[3 * i + 2];
        v[55 + 4 * i] = p.palette[3 * i + 1];
        v[56 + 4 * i] = p.palette[3 * i];
    }
    for (int row = 0; row < p.rows; ++row) {
        for (int column = 0; column < p.columns; ++column) {
            // With 3 columns, the tile at column 1, row 2 is number 7. At 128 x 64 a tile takes
            // 8192 bytes, so it starts at 1078 + 7 x 8192 = 58422.
            size_t tile = kPixelOffset + static_cast<size_t>(column + row * p.columns) * p.TileBytes();
            for (int y = 0; y < p.tileHeight; ++y) {
                // Rows of a tile are stored bottom-up.
                size_t out = tile + static_cast<size_t>(p.tileHeight - 1 - y) * p.TileStride();
                size_t in = static_cast<size_t>(row * p.tileHeight + y) * p.Width() + column * p.tileWidth;
                // Copies the visible pixels only. A tile 126 wide has a stride of 128, and its
                // last two bytes a row stay zero.
                std::memcpy(&v[out], &p.pixels[in], static_cast<size_t>(p.tileWidth));
            }
        }
    }
    return v;
}

// A failed open leaves the stream in its failed state, so the test at the end reports that too.
bool WriteTiledPictureFile(const TiledPicture& picture, const std::string& path)
{
    std::vector<uint8_t> bytes = WriteTiledPicture(picture);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The sizes in out are set before the last check, so after false it may be partly filled and
// should not be used.
bool ParseTiledPicture(const std::vector<uint8_t>& v, int tileWidth, int tileHeight, TiledPicture& out,
                       std::string& error)
{
    // The length test comes first, so the header and colour table reads that follow stay inside
    // the data.
    if (v.size() < kPixelOffset || ReadU16(v, 0) != 0x4D42 || ReadU32(v, 14) != 40 || ReadU16(v, 28) != 8) {
        error = "not an 8-bit picture file with a 40-byte header";
        return false;
    }
    if (tileWidth <= 0 || tileHeight <= 0) {
        error = "no tile size";
        return false;
    }
    // A top-down picture has a negative height in the file. Depending on the width of long it
    // arrives here as negative or far above 0xFFFF, and is refused either way.
    long w = static_cast<long>(ReadU32(v, 18)), h = static_cast<long>(ReadU32(v, 22));
    if (w <= 0 || h <= 0 || w % tileWidth || h % tileHeight || w > 0xFFFF || h > 0xFFFF) {
        error = "the picture is not a whole number of tiles";
        return false;
    }
    out.columns = static_cast<int>(w / tileWidth);
    out.rows = static_cast<int>(h / tileHeight);
    out.tileWidth = tileWidth;
    out.tileHeight = tileHeight;
    size_t offset = ReadU32(v, 10);
    size_t need = static_cast<size_t>(out.columns) * out.rows * out.TileBytes();
    // Testing the offset first keeps the unsigned subtraction from wrapping. The match must be
    // exact, so bytes after the last tile are refused as well.
    if (offset > v.size() || v.size() - offset != need) {
        error = "the pixel data is not one tile per grid cell";
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        out.palette[3 * i] = v[56 + 4 * i];
        out.palette[3 * i + 1] = v[55 + 4 * i];
        out.palette[3 * i + 2] = v[54 + 4 * i];
    }
    out.pixels.assign(static_cast<size_t>(w) * h, 0);
    for (int row = 0; row < out.rows; ++row)
        for (int column = 0; column < out.columns; ++column) {
            size_t tile = offset + static_cast<size_t>(column + row * out.columns) * out.TileBytes();
            for (int y = 0; y < tileHeight; ++y)
                std::memcpy(&out.pixels[static_cast<size_t>(row * tileHeight + y) * w + column * tileWidth],
                            &v[tile + static_cast<size_t>(tileHeight - 1 - y) * out.TileStride()],
                            static_cast<size_t>(tileWidth));
        }
    return true;
}

namespace {

int RunTiled(const std::vector<std::string>& args)
{
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: tiledmap <out> <columns> <rows> <tile width> <tile height>\n");
        return 2;
    }
    // atoi gives 0 for text that is no number, which the range check then turns away.
    int c = std::atoi(args[1].c_str()), r = std::atoi(args[2].c_str());
    int tw = std::atoi(args[3].c_str()), th = std::atoi(args[4].c_str());
    if (c <= 0 || r <= 0 || tw <= 0 || th <= 0 || c * tw > 0xFFFF || r * th > 0xFFFF) {
        std::fprintf(stderr, "tiledmap: sizes out of range\n");
        return 2;
    }
    return WriteTiledPictureFile(MakeTiledPattern(c, r, tw, th), args[0]) ? 0 : 1;
}

// The game's grid uses 128 x 64 tiles; a picture file whose pixel data is one
// such tile per grid cell (and not plain rows) is a tiled map. With tiles whose
// rows need no padding both layouts have the same size: the name decides.
bool DumpTiled(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (bytes.size() < kPixelOffset || ReadU16(bytes, 0) != 0x4D42 || ReadU32(bytes, 14) != 40)
        return false;
    // A damaged header may carry any width, height or offset: keep them in
    // the range a tiled map can have before any arithmetic on them.
    const int32_t w = static_cast<int32_t>(ReadU32(bytes, 18)), h = static_cast<int32_t>(ReadU32(bytes, 22));
    const uint32_t offset = ReadU32(bytes, 10);
    if (w <= 0 || w > 0xFFFF || h < -0xFFFF || h == 0 || h > 0xFFFF || offset > bytes.size())
        return false;
    // The size of a plain BMP, whose rows are padded to 4 bytes: 130 pixels take 132. A negative
    // height means top-down rows and counts by its absolute value.
    const size_t rowBytes = static_cast<size_t>((w + 3) & ~3) * static_cast<size_t>(h < 0 ? -h : h);
    // Tiles 128 wide need no padding, so a file the parser below would accept has exactly this
    // size: 256 x 128 gives 32768 bytes both ways. It gets past here only by its name.
    if (bytes.size() - offset == rowBytes && !IsTiledMapName(path))
        return false;  // a plain picture
    TiledPicture p;
    std::string error;
    if (!ParseTiledPicture(bytes, 128, 64, p, error))
        return false;
    std::fprintf(out, "tiled map picture: %d x %d pixels, %d x %d tiles of %d x %d (%d bytes each)\n",
                 p.Width(), p.Height(), p.columns, p.rows, p.tileWidth, p.tileHeight, p.TileBytes());
    std::fprintf(out, "pixel offset %u, first tile's top-left pixel %d\n", ReadU32(bytes, 10), p.pixels[0]);
    std::vector<size_t> counts(256, 0);
    for (uint8_t v : p.pixels)
        ++counts[v];
    std::fprintf(out, "colours by share of the picture:\n");
    // Each round takes the largest count left and clears it, so at most twelve colours come out in
    // falling order. Equal counts go to the lower index first.
    for (int shown = 0; shown < 12; ++shown) {
        size_t best = 0;
        for (size_t i = 1; i < 256; ++i)
            best = counts[i] > counts[best] ? i : best;
        if (!counts[best])
            break;
        std::fprintf(out, "  %3zu (%3d %3d %3d) %5.1f%%\n", best, p.palette[3 * best], p.palette[3 * best + 1],
                     p.palette[3 * best + 2], 100.0 * double(counts[best]) / double(p.pixels.size()));
        counts[best] = 0;
    }
    return true;
}

}  // namespace

VK_KIT_REGISTER((Command{"tiledmap", "tiledmap <out> <columns> <rows> <tile w> <tile h>   tiled map picture",
                         &RunTiled}));
VK_KIT_REGISTER((Dumper{"tiled map picture", &DumpTiled}));

}  // namespace kit
