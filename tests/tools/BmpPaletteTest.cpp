// The data kit's BMP and palette files: byte-exact headers, round trips, and
// the files the game refuses.
#include "platform/core/File.h"
#include "tools/kit/Bmp.h"
#include "tools/kit/Palette.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/TiledPicture.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace vkkit;

namespace {

// Writes each byte as two digits and a space, so expected strings need a trailing space. It stops
// at the end of the data: a buffer that is too short gives a shorter string and a failed
// comparison, not a read outside it.
std::string Hex(const Bytes& b, size_t from, size_t count)
{
    std::string out;
    char buf[4];
    for (size_t i = from; i < from + count && i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", b[i]);
        out += buf;
    }
    return out;
}

// The fields are red, green, blue and a fourth byte. Entry 3 is 3, 6, 252, so a swapped channel
// shows. Green wraps from entry 128 on, but red keeps up to 256 entries distinct.
ColourTable Ramp(size_t n)
{
    ColourTable t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i), 0};
    return t;
}

}  // namespace

TEST(Bmp, HeaderBytesOfASmallPicture)
{
    // 5 x 3, 8 bits, 16 colours: rows of 5 bytes padded to 8.
    Image image = MakeImage(5, 3, Ramp(16), 7);
    // Pixels are stored from the top row down without padding, so the last of 5 x 3 is index 2 * 5
    // + 4 = 14.
    image.pixels[0] = 1;   // top-left
    image.pixels[14] = 2;  // bottom-right
    const Bytes b = BuildBmp(image);
    // 54 bytes of headers and 16 entries of 4 bytes put the pixels at 118 (0x76); three padded
    // rows of 8 bring the file to 142 (0x8E).
    const size_t tableEnd = 54 + 16 * 4;
    ASSERT_EQ(tableEnd + 3 * 8, b.size());
    const std::string expected =
        "42 4D "         // "BM"
        "8E 00 00 00 "   // file size 142
        "00 00 00 00 "   // reserved
        "76 00 00 00 "   // pixel offset 118
        "28 00 00 00 "   // header size 40
        "05 00 00 00 03 00 00 00 "  // 5 x 3, bottom-up
        "01 00 08 00 "   // planes, bits
        "00 00 00 00 "   // no compression
        "18 00 00 00 "   // image size 24
        "00 00 00 00 00 00 00 00 "  // resolution
        "10 00 00 00 "   // 16 colours used
        "00 00 00 00 ";  // important colours
    EXPECT_EQ(expected, Hex(b, 0, 54));
    // Colour table entries are blue, green, red, 0.
    EXPECT_EQ("FC 06 03 00 ", Hex(b, 54 + 3 * 4, 4));
    // The first row in the file is the picture's bottom row.
    EXPECT_EQ("07 07 07 07 02 00 00 00 ", Hex(b, tableEnd, 8));
    // The top row comes last in the file, two padded rows of 8 bytes after the table, and its
    // three padding bytes are zero.
    EXPECT_EQ("01 07 07 07 07 00 00 00 ", Hex(b, tableEnd + 16, 8));

    // A full table is not announced in the used-colour count.
    const Bytes full = BuildBmp(MakeImage(4, 1, Ramp(256)));
    // The count is 0 for a full table, yet its 1024 bytes are still there and the pixel offset has
    // to include them.
    EXPECT_EQ(0u, ReadU32(full, kBmpColoursUsed));
    EXPECT_EQ(54u + 1024u, ReadU32(full, kBmpPixelOffset));
}

TEST(Bmp, RoundTripsAtEveryDepth)
{
    // Widths are chosen to give rows with and without padding, and some tables are shorter than
    // their depth allows. At 16 and 24 bits there is no colour table.
    struct Case {
        int bits;
        int width;
        int height;
        size_t colours;
    } cases[] = {
        {8, 1, 1, 256}, {8, 3, 2, 256}, {8, 13, 7, 200}, {8, 64, 40, 256},
        {4, 5, 3, 16},  {4, 8, 2, 9},   {1, 17, 3, 2},   {16, 3, 3, 0},   {24, 5, 2, 0},
    };
    for (const Case& c : cases) {
        Image in;
        in.width = c.width;
        in.height = c.height;
        in.bitsPerPixel = c.bits;
        in.colours = Ramp(c.colours);
        in.pixels.resize(static_cast<size_t>(in.RowBytes() * c.height));
        // Neighbouring bytes differ (11, 48, 85 ...), so shifted or swapped rows do not compare
        // equal. Values may lie beyond a short table: byte 6 is 233, in a picture of 200 colours,
        // and must survive as well.
        for (size_t i = 0; i < in.pixels.size(); ++i)
            in.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
        // Five pixels of 4 bits use 20 of 24 bits, so 4 are spare and the mask is 0xF0; 17 pixels
        // of 1 bit leave 7 and the mask 0x80. Without this the input would hold bits that the
        // comparison below cannot expect back.
        if (c.bits < 8) {
            // Unused low bits at the row ends stay zero, as the kit writes them.
            const int spare = in.RowBytes() * 8 - c.bits * c.width;
            for (int y = 0; y < c.height; ++y)
                in.pixels[static_cast<size_t>((y + 1) * in.RowBytes() - 1)] &= static_cast<uint8_t>(0xFF << spare);
        }
        const Bytes bytes = BuildBmp(in);
        // Everything behind the pixel offset is padded rows, so its length must divide by 4.
        EXPECT_EQ(0u, (bytes.size() - ReadU32(bytes, kBmpPixelOffset)) % 4) << c.bits << " bits";
        Image out;
        std::string error;
        ASSERT_TRUE(ParseBmp(bytes, out, &error)) << c.bits << " bits " << c.width << "x" << c.height << ": " << error;
        EXPECT_EQ(in.width, out.width);
        EXPECT_EQ(in.height, out.height);
        EXPECT_EQ(in.bitsPerPixel, out.bitsPerPixel);
        EXPECT_EQ(in.colours.size(), out.colours.size()) << c.bits << " bits";
        EXPECT_TRUE(in.colours == out.colours) << c.bits << " bits";
        EXPECT_TRUE(in.pixels == out.pixels) << c.bits << " bits " << c.width << "x" << c.height;
        // Comparing whole files also covers header fields that the comparisons of the Image do not
        // look at.
        EXPECT_EQ(bytes, BuildBmp(out)) << "rewriting what was read gives the same file";
    }
}

TEST(Bmp, FilesTheGameRefuses)
{
    // 6 x 4 at 8 bits: the pixels start at 54 + 1024 = 1078 and take four rows of 8 bytes, 1110
    // bytes in all. The file sizes in the cases are set against these numbers.
    const Bytes good = BuildBmp(MakeTestPicture(6, 4, SampleColourTable()));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool word;
    } cases[] = {
        {"wrong type", kBmpType, 0x4D43, true},
        {"core header", kBmpHeaderSize, 12, false},
        {"larger header", kBmpHeaderSize, 124, false},
        {"file size below the pixel offset", kBmpFileSize, 100, false},
        {"file size past the end", kBmpFileSize, static_cast<uint32_t>(good.size() + 1), false},
        {"pixel data smaller than the image", kBmpFileSize, static_cast<uint32_t>(good.size() - 1), false},
        {"compressed", kBmpCompression, 1, false},
        {"3 bits", kBmpBitCount, 3, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case leaves one damaged field, so a refusal can only come from
        // that field.
        Bytes b = good;
        // Type and bit count are 16-bit fields. Writing four bytes there would also change the
        // field behind them, and the refusal might then have another cause.
        if (c.word) {
            b[c.at] = static_cast<uint8_t>(c.value);
            b[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
        } else {
            WriteU32(b, c.at, c.value);
        }
        Image out;
        std::string error;
        EXPECT_FALSE(ParseBmp(b, out, &error)) << c.what << " was accepted";
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Cut anywhere: never accepted, never read past the end.
    for (size_t n = 0; n < good.size(); n += 7) {
        // The cuts run from 0 to 1106 in steps of 7 and so fall in the headers, the table and the
        // pixels. No error text is passed here, so ParseBmp has to do without one.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        Image out;
        EXPECT_FALSE(ParseBmp(cut, out)) << "cut to " << n << " bytes";
    }
    // A used-colour count below 256 shortens the table and moves the pixels.
    Bytes b = BuildBmp(MakeImage(2, 2, Ramp(3), 2));
    Image out;
    // Three colours put the pixels at 54 + 12 = 66. A reader that assumed 256 entries would look
    // for them at 1078, far behind the end of this 74-byte file.
    ASSERT_TRUE(ParseBmp(b, out));
    EXPECT_EQ(3u, out.colours.size());
    EXPECT_EQ(2, out.pixels[3]);
}

TEST(Bmp, TestPictureShowsOrientation)
{
    // The black corner marks the top left and 255 the rest of the frame, so a flipped picture is
    // recognisable.
    const Image image = MakeTestPicture(16, 8, SampleColourTable());
    EXPECT_EQ(0, image.pixels[0]) << "top-left";
    EXPECT_EQ(255, image.pixels[15]) << "frame";
    EXPECT_EQ(255, image.pixels[16 * 7]) << "frame, bottom-left";
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 15; ++x) {
            const int v = image.pixels[static_cast<size_t>(y * 16 + x)];
            // The range keeps the inside apart from both the corner's 0 and the frame's 255.
            EXPECT_TRUE(v >= 10 && v <= 245) << "pixel " << x << "," << y << " = " << v;
        }
    // With only 16 colours the usual frame index 255 would point outside the table.
    const Image small = MakeTestPicture(4, 4, Ramp(16));
    for (uint8_t v : small.pixels)
        EXPECT_LT(v, 16) << "indexes stay inside a short palette";
}

TEST(Palette, BytesAndRoundTrip)
{
    ColourTable t = {{1, 2, 3, 4}, {255, 128, 0, 0x04}};
    const Bytes b = BuildPalette(t);
    // Version 0x0300 and the count 2 are stored low byte first, then each entry as red, green,
    // blue and the fourth byte, which is kept as given. A BMP table has blue first instead.
    EXPECT_EQ("00 03 02 00 01 02 03 04 FF 80 00 04 ", Hex(b, 0, b.size()));
    ColourTable back;
    std::string error;
    ASSERT_TRUE(ParsePalette(b, back, &error)) << error;
    EXPECT_TRUE(t == back);

    const ColourTable sample = SampleColourTable();
    ASSERT_EQ(256u, sample.size());
    EXPECT_TRUE(sample[0] == (Colour{0, 0, 0, 0}));
    EXPECT_TRUE(sample[255] == (Colour{255, 255, 255, 0}));
    const Bytes sb = BuildPalette(sample);
    EXPECT_EQ(4u + 1024u, sb.size());
    EXPECT_EQ(BuildPaletteFile(SamplePalette()), sb) << "the picture set's palette.vrd is this format";
    ASSERT_TRUE(ParsePalette(sb, back));
    EXPECT_TRUE(sample == back);

    // Bytes after the entries are not the palette's business.
    Bytes longer = b;
    longer.push_back(0xEE);
    // back still holds 256 entries from the parse before, so a size of 2 also shows that parsing
    // replaces the old contents.
    ASSERT_TRUE(ParsePalette(longer, back));
    EXPECT_EQ(2u, back.size());
}

TEST(Palette, FilesTheGameRefuses)
{
    // Four entries make 4 + 16 = 20 bytes. The last case claims 5 entries, which would need 24,
    // while 0x0003 is the right version with its bytes swapped.
    const Bytes good = BuildPalette(Ramp(4));
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"head cut", Bytes(good.begin(), good.begin() + 3)},
        {"version 0x0301", [&] { Bytes b = good; b[0] = 0x01; return b; }()},
        {"version 0x0003", [&] { Bytes b = good; b[0] = 0x03; b[1] = 0x00; return b; }()},
        {"no entries", {0x00, 0x03, 0x00, 0x00}},
        {"last entry cut", Bytes(good.begin(), good.end() - 1)},
        {"count larger than the file", [&] { Bytes b = good; b[2] = 5; return b; }()},
    };
    for (const Case& c : cases) {
        ColourTable out;
        std::string error;
        EXPECT_FALSE(ParsePalette(c.bytes, out, &error)) << c.what << " was accepted";
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Kit, FilesWrittenAreReadByTheCoreFile)
{
    const auto dir = std::filesystem::temp_directory_path() / ("vk_kit_" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const std::string bmpPath = (dir / "t.bmp").string();
    const std::string palPath = (dir / "p.vrd").string();
    const Image image = MakeTestPicture(9, 5, SampleColourTable());
    ASSERT_TRUE(WriteBmp(bmpPath, image));
    ASSERT_TRUE(WritePalette(palPath, SampleColourTable()));
    for (const auto& [path, expected] : {std::make_pair(bmpPath, BuildBmp(image)),
                                         std::make_pair(palPath, BuildPalette(SampleColourTable()))}) {
        // The file object closes at the end of each pass. It must be gone before the directory is
        // removed, since Windows does not delete a file that is held open without delete sharing.
        CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        Bytes got(f.GetLength());
        EXPECT_EQ(got.size(), f.Read(got.data(), static_cast<UINT>(got.size())));
        EXPECT_EQ(expected, got) << path;
    }
    // The error_code form does not throw on a file system error, so a failed cleanup does not fail
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(Kit, DumpsRecogniseTheirFormats)
{
    const Bytes bmp = BuildBmp(MakeTestPicture(4, 3, SampleColourTable()));
    const Bytes pal = BuildPalette(SampleColourTable());
    // The dumps write to a FILE, so a temporary one collects their output; it disappears when
    // closed.
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(nullptr, sink);
    EXPECT_TRUE(DumpBmp(bmp, sink));
    // Each dump is also given the other format, which it must refuse by its return value.
    EXPECT_FALSE(DumpBmp(pal, sink));
    EXPECT_TRUE(DumpPalette(pal, sink));
    EXPECT_FALSE(DumpPalette(bmp, sink));
    std::fflush(sink);
    // A stream opened for update needs a flush or a reposition between writing and reading, and
    // reading has to start at the beginning.
    std::rewind(sink);
    std::string text;
    char buf[256];
    // Lines longer than the buffer arrive in pieces and are joined again, so the searches below do
    // not depend on its size.
    while (std::fgets(buf, sizeof buf, sink) != nullptr)
        text += buf;
    std::fclose(sink);
    EXPECT_NE(std::string::npos, text.find("4 x 3")) << text.substr(0, 300);
    EXPECT_NE(std::string::npos, text.find("00 FF FF FF")) << "top row of the test picture";
    EXPECT_NE(std::string::npos, text.find("256 entries"));
}

// `vkdata dump` of a tiled main map with a damaged width, height or pixel
// offset: no arithmetic overflows (the sanitizers watch), and the file is not
// taken for a tiled map.
TEST(Kit, TiledMapDumpOfADamagedHeader)
{
    const kit::Dumper* dumper = nullptr;
    for (const kit::Dumper& d : kit::Dumpers())
        if (std::string(d.format) == "tiled map picture")
            dumper = &d;
    // The dumper is found by its format text; if no entry matches, the test stops here before the
    // pointer is used.
    ASSERT_NE(nullptr, dumper);
    const std::vector<uint8_t> good = kit::WriteTiledPicture(kit::MakeTiledPattern(2, 1, 128, 64));
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(nullptr, sink);
    // The undamaged map has to be accepted first, otherwise the refusals below would prove
    // nothing.
    EXPECT_TRUE(dumper->dump("mainmap.vrd", good, sink));
    // The offsets are those of the BMP header: 10 pixel offset, 18 width, 22 height. The values
    // sit at the edges of 32-bit arithmetic: 0x80000000 is the lowest signed value and cannot be
    // negated, 0x7FFFFFFE overflows when multiplied or rounded up, and 0xFFFFFFF0 wraps once a
    // size of 16 or more is added.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"width 0x7FFFFFFE", 18, 0x7FFFFFFEu}, {"width 0x80000000", 18, 0x80000000u}, {"width 0", 18, 0},
        {"height 0x80000000", 22, 0x80000000u}, {"height 0x7FFFFFFF", 22, 0x7FFFFFFFu},
        {"offset past the end", 10, 0xFFFFFFF0u},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        WriteU32(bytes, c.at, c.value);
        EXPECT_FALSE(dumper->dump("mainmap.vrd", bytes, sink)) << c.what;
    }
    std::fclose(sink);
}
