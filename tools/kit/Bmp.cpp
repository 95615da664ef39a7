/*
 * Creates test pictures, writes them as uncompressed BMP files, and parses and prints such files
 * under the limits the game sets. In memory an Image keeps its rows top first without padding,
 * while the file keeps them bottom first and padded to the stride, so BuildBmp and ParseBmp each
 * flip and convert. The bmp command goes from a palette through MakeTestPicture and BuildBmp to a
 * file. The dump prints the raw header fields, then lets ParseBmp decide whether colours and
 * pixels can be shown.
 */
#include "tools/kit/Bmp.h"

#include "tools/kit/ByteFields.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/TiledPicture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace vkkit {

namespace {

bool ValidDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24;
}

// The game's colour count: 2^bits, or the used count when non-zero and
// smaller; above 256 there is no table.
uint32_t ColourCount(uint32_t bits, uint32_t used)
{
    // Also keeps the shift below small. At 8 bits a used count of 16 gives 16 colours, while 0 or
    // 300 gives the full 256.
    if (bits >= 16)
        return 0;
    const uint32_t full = 1u << bits;
    const uint32_t n = (used != 0 && used < full) ? used : full;
    return n > 256 ? 0 : n;
}

}  // namespace

Image MakeImage(int width, int height, const ColourTable& palette, uint8_t fill)
{
    // One byte per pixel, so rows are exactly width bytes long. The sizes must not be negative, as
    // the casts would turn them into huge counts.
    Image image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 8;
    image.colours = palette;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    return image;
}

Image MakeTestPicture(int width, int height, const ColourTable& palette)
{
    Image image = MakeImage(width, height, palette);
    // With a full palette the bands keep to the usable entries 10-245.
    const int n = palette.empty() ? 256 : static_cast<int>(palette.size());
    const int lo = n >= 256 ? 10 : 0;
    const int hi = n >= 256 ? 245 : n - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Slanted bands four pixels wide, moving two pixels per row. With a full palette there
            // are 236 values: x = 10, y = 5 gives 10 + 20 / 4 = 15. The modulo starts again at lo,
            // so the bands stay between lo and hi.
            int v = lo + (x + 2 * y) / 4 % (hi - lo + 1);
            // The one-pixel border takes the last entry, 255 with a full palette, which lies
            // outside the range of the bands.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                v = n - 1;
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(v);
        }
    }
    // Entry 0 marks the top left corner, which shows whether a reader flipped the picture. It is
    // set after the loop because the border covers that pixel too.
    if (width > 0 && height > 0)
        image.pixels[0] = 0;
    return image;
}

Bytes BuildBmp(const Image& image)
{
    const uint32_t colours = image.bitsPerPixel <= 8 ? static_cast<uint32_t>(image.colours.size()) : 0;
    const uint32_t full = image.bitsPerPixel <= 8 ? (1u << image.bitsPerPixel) : 0;
    const uint32_t stride = static_cast<uint32_t>(image.Stride());
    const uint32_t height = static_cast<uint32_t>(image.height);
    // The headers appended below come to 14 + 40 = 54 bytes, and pixelOffset is right only while
    // kBmpColourTable matches that. A 5 x 2 picture with 256 colours and 8-byte rows has its
    // pixels at 54 + 1024 = 1078 and is 1094 bytes long.
    const uint32_t pixelOffset = kBmpColourTable + colours * 4;

    Bytes out;
    out.reserve(pixelOffset + stride * height);
    AppendU16(out, 0x4D42);
    AppendU32(out, pixelOffset + stride * height);
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU32(out, pixelOffset);
    AppendU32(out, 40);
    AppendU32(out, static_cast<uint32_t>(image.width));
    AppendU32(out, height);
    AppendU16(out, 1);
    AppendU16(out, static_cast<uint32_t>(image.bitsPerPixel));
    AppendU32(out, 0);
    AppendU32(out, stride * height);
    AppendU32(out, 0);
    AppendU32(out, 0);
    // Zero stands for a full table of 2^bits entries; a shorter table writes its real length,
    // which ColourCount reads back.
    AppendU32(out, colours != full ? colours : 0);
    AppendU32(out, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        const Colour& c = image.colours[i];
        // The file's order is blue, green, red and a zero byte; ParseBmp swaps it back.
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    const size_t rowBytes = static_cast<size_t>(image.RowBytes());
    // A positive height in the header means bottom row first, so the rows are written from the
    // last to the first.
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t start = static_cast<size_t>(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i)
            out.push_back(start + i < image.pixels.size() ? image.pixels[start + i] : 0);
        for (size_t i = rowBytes; i < stride; ++i)
            out.push_back(0);
    }
    return out;
}

bool WriteBmp(const std::string& path, const Image& image)
{
    const Bytes bytes = BuildBmp(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ParseBmp(const Bytes& bytes, Image& image, std::string* error)
{
    // Each length test comes before the reads that depend on it: the type needs the file header,
    // the other fields need both headers.
    if (bytes.size() < 14)
        return Fail(error, "shorter than the 14-byte file header");
    if (ReadU16(bytes, kBmpType) != 0x4D42)
        return Fail(error, "no \"BM\" type");
    if (bytes.size() < kBmpColourTable)
        return Fail(error, "shorter than the 40-byte info header");
    const uint32_t headerSize = ReadU32(bytes, kBmpHeaderSize);
    if (headerSize != 40)
        return Fail(error, "info header size " + std::to_string(headerSize) + ", not 40");
    // Read as signed, because a BMP may carry a negative height.
    const auto width = static_cast<int32_t>(ReadU32(bytes, kBmpWidth));
    const auto height = static_cast<int32_t>(ReadU32(bytes, kBmpHeight));
    const uint32_t bits = ReadU16(bytes, kBmpBitCount);
    if (!ValidDepth(static_cast<int>(bits)))
        return Fail(error, std::to_string(bits) + " bits per pixel");
    if (ReadU32(bytes, kBmpCompression) != 0)
        return Fail(error, "compressed");
    // The limit of 32768 each way also makes it harmless to negate the height further down.
    if (width <= 0 || height == 0 || width > 0x8000 || height > 0x8000 || height < -0x8000)
        return Fail(error, "size " + std::to_string(width) + " x " + std::to_string(height));

    // Counts the table by the same rule for every depth: a 4-bit file with a used count of 0 must
    // hold 16 entries, or 64 bytes, after the headers.
    const uint32_t colours = ColourCount(bits, ReadU32(bytes, kBmpColoursUsed));
    if (bytes.size() < kBmpColourTable + 4 * static_cast<size_t>(colours))
        return Fail(error, "colour table cut short");

    // From here on a refusal leaves image partly filled, with size and depth but no pixels, so
    // callers may use it only after a result of true.
    image = Image();
    image.width = width;
    image.height = height < 0 ? -height : height;  // the game takes every file as bottom-up
    image.bitsPerPixel = static_cast<int>(bits);
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = kBmpColourTable + 4 * static_cast<size_t>(i);
        image.colours.push_back({bytes[at + 2], bytes[at + 1], bytes[at], 0});
    }

    const uint32_t fileSize = ReadU32(bytes, kBmpFileSize);
    const uint32_t pixelOffset = ReadU32(bytes, kBmpPixelOffset);
    const size_t stride = static_cast<size_t>(image.Stride());
    const size_t imageSize = stride * static_cast<size_t>(image.height);
    // Must come before the subtraction, which would wrap to a huge unsigned size.
    if (fileSize < pixelOffset)
        return Fail(error, "file size field below the pixel offset");
    // The pixel size follows from the header's own fields rather than the real file length, so
    // bytes after the stated file size are ignored.
    const size_t pixelSize = fileSize - pixelOffset;
    // The offset is tested first so that the second subtraction cannot wrap.
    if (pixelOffset > bytes.size() || bytes.size() - pixelOffset < pixelSize)
        return Fail(error, "pixel data cut short (" + std::to_string(pixelSize) + " bytes from offset " +
                               std::to_string(pixelOffset) + " in a file of " + std::to_string(bytes.size()) + ")");
    // More data than needed is accepted. A 3 x 2 picture at 8 bits has a stride of 4 and needs 8
    // bytes, so with pixels at 1078 the file size field must be at least 1086.
    if (pixelSize < imageSize)
        return Fail(error, "pixel data (" + std::to_string(pixelSize) + " bytes) smaller than the image (" +
                               std::to_string(imageSize) + ")");

    const size_t rowBytes = static_cast<size_t>(image.RowBytes());
    image.pixels.resize(rowBytes * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // Row y of the image is row height - 1 - y of the file: with three rows, image row 0 comes
        // from file row 2. Only rowBytes of each stride are copied, which drops the padding.
        const size_t from = pixelOffset + stride * static_cast<size_t>(image.height - 1 - y);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  bytes.begin() + static_cast<std::ptrdiff_t>(from + rowBytes),
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)));
    }
    return true;
}

bool DumpBmp(const Bytes& bytes, std::FILE* out)
{
    // False just means that this is no BMP. Anything starting with "BM" gives true, even when
    // ParseBmp refuses it, since the reason is then part of the dump.
    if (bytes.size() < 2 || ReadU16(bytes, kBmpType) != 0x4D42)
        return false;
    std::fprintf(out, "BMP picture, %u bytes\n", static_cast<unsigned>(bytes.size()));
    // Printed before parsing, so that a refused file still shows the fields that caused the
    // refusal.
    if (bytes.size() >= kBmpColourTable) {
        std::fprintf(out, "  file size %u, pixel offset %u\n", ReadU32(bytes, kBmpFileSize),
                     ReadU32(bytes, kBmpPixelOffset));
        std::fprintf(out, "  header size %u, %d x %d, planes %u, %u bits, compression %u, image size %u, used colours %u\n",
                     ReadU32(bytes, kBmpHeaderSize), static_cast<int32_t>(ReadU32(bytes, kBmpWidth)),
                     static_cast<int32_t>(ReadU32(bytes, kBmpHeight)), ReadU16(bytes, kBmpPlanes),
                     ReadU16(bytes, kBmpBitCount), ReadU32(bytes, kBmpCompression), ReadU32(bytes, kBmpImageSize),
                     ReadU32(bytes, kBmpColoursUsed));
    }
    Image image;
    std::string error;
    if (!ParseBmp(bytes, image, &error)) {
        std::fprintf(out, "  the game refuses it: %s\n", error.c_str());
        return true;
    }
    std::fprintf(out, "  colour table: %u entries (blue, green, red in the file)\n",
                 static_cast<unsigned>(image.colours.size()));
    for (size_t i = 0; i < image.colours.size(); ++i) {
        const Colour& c = image.colours[i];
        std::fprintf(out, "%s%3u: %3u %3u %3u", i % 4 == 0 ? "    " : "   ", static_cast<unsigned>(i), c.red,
                     c.green, c.blue);
        // Four colours to a line; the second test ends the last line when the count isn't a
        // multiple of four.
        if (i % 4 == 3 || i + 1 == image.colours.size())
            std::fprintf(out, "\n");
    }
    const size_t rowBytes = static_cast<size_t>(image.RowBytes());
    // Pictures up to 32 x 32 are printed byte by byte at any depth. Larger ones give a count per
    // palette index, which makes sense only at 8 bits, where a byte is one pixel; other depths
    // give just the total.
    if (image.width <= 32 && image.height <= 32) {
        std::fprintf(out, "  pixel bytes, top row first:\n");
        for (int y = 0; y < image.height; ++y) {
            std::fprintf(out, "    ");
            for (size_t i = 0; i < rowBytes; ++i)
                std::fprintf(out, "%02X%s", image.pixels[rowBytes * static_cast<size_t>(y) + i],
                             i + 1 < rowBytes ? " " : "\n");
        }
    } else if (image.bitsPerPixel == 8) {
        // A map keeps the indexes sorted and leaves out those that no pixel uses.
        std::map<int, unsigned> counts;
        for (uint8_t v : image.pixels)
            ++counts[v];
        std::fprintf(out, "  pixels by palette index (index: count):\n");
        int column = 0;
        for (const auto& [value, count] : counts) {
            std::fprintf(out, "%s%3d: %u", column == 0 ? "    " : "  ", value, count);
            if (++column == 8) {
                std::fprintf(out, "\n");
                column = 0;
            }
        }
        if (column != 0)
            std::fprintf(out, "\n");
    } else {
        std::fprintf(out, "  %u bytes of pixels\n", static_cast<unsigned>(image.pixels.size()));
    }
    return true;
}

namespace {

int RunBmp(const std::vector<std::string>& args)
{
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: vkdata bmp <out.bmp> <width> <height> [palette file]\n");
        return 2;
    }
    const int width = std::atoi(args[1].c_str());
    const int height = std::atoi(args[2].c_str());
    // The same limits as in ParseBmp, so the command writes no size the parser would refuse. Text
    // without a number becomes 0 in atoi and fails here.
    if (width < 1 || height < 1 || width > 0x8000 || height > 0x8000) {
        std::fprintf(stderr, "vkdata bmp: width and height must be 1-32768\n");
        return 2;
    }
    // The sample colours serve when no palette file is given; otherwise ParsePalette has to
    // succeed before anything is written.
    ColourTable palette = SampleColourTable();
    if (args.size() == 4) {
        std::ifstream in(args[3], std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // The iterators read the stream's buffer directly and don't set its end flag, so in
        // practice this catches a file that could not be opened.
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "vkdata bmp: cannot read %s\n", args[3].c_str());
            return 1;
        }
        if (!ParsePalette(bytes, palette, &error)) {
            std::fprintf(stderr, "vkdata bmp: %s: %s\n", args[3].c_str(), error.c_str());
            return 1;
        }
    }
    if (!WriteBmp(args[0], MakeTestPicture(width, height, palette))) {
        std::fprintf(stderr, "vkdata bmp: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

bool DumpBmpFile(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    // The main map's file has a picture header but tiles for rows.
    if (kit::IsTiledMapName(path))
        return false;
    return DumpBmp(bytes, out);
}

}  // namespace

VK_KIT_REGISTER((kit::Command{"bmp", "bmp <out> <w> <h> [pal] an 8-bit test picture (sample or given palette)",
                              &RunBmp}));
VK_KIT_REGISTER((kit::Dumper{"bmp", &DumpBmpFile}));

}  // namespace vkkit
