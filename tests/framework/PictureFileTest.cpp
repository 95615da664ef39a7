// BMP and palette files: round trips and damaged files.
#include "FrameworkFixtures.h"
#include "tests/support/RecordingSink.h"
#include "framework/GamePalette.h"
#include "platform/core/File.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A well-formed 8-bit BMP of w x h whose pixel (x, y) is (x + 10 * y) & 0xFF.
std::vector<BYTE> GoodBmp(int w, int h)
{
    // A stored row is padded to a multiple of four bytes: a width of 6 gives 8, a width of 4 stays
    // 4.
    int stride = (w + 3) & ~3;
    // File header, info header and 256 colours of 4 bytes each, so the pixels start at byte 1078.
    size_t offset = 14 + 40 + 1024;
    std::vector<BYTE> v(offset + static_cast<size_t>(stride) * h);
    WriteU16(v, 0, 0x4D42);
    WriteU32(v, 2, static_cast<unsigned long>(v.size()));
    WriteU32(v, 10, static_cast<unsigned long>(offset));
    WriteU32(v, 14, 40);
    WriteU32(v, 18, static_cast<unsigned long>(w));
    WriteU32(v, 22, static_cast<unsigned long>(h));
    WriteU16(v, 26, 1);
    WriteU16(v, 28, 8);
    // Only the first byte of each colour entry is set, which is blue; the other three keep the
    // zero the vector gave them.
    for (int i = 0; i < 256; ++i)
        v[54 + 4 * i] = static_cast<BYTE>(i);
    // The height written above is positive, so the rows are stored bottom-up. With h = 4, row 0
    // goes into the last stored row and row 3 comes first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[offset + static_cast<size_t>(h - 1 - y) * stride + x] = static_cast<BYTE>(x + 10 * y);
    return v;
}

TEST(BmpFile, TopDownPictureSavedAndReadBackKeepsItsPixels)
{
    CDIB* p = MakePicture(5, 3, 0, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            SetPixelAt(p, x, y, x + 10 * y);
    TempFile f("topdown");
    ASSERT_TRUE(p->SaveAs(f.path()));
    std::vector<BYTE> bytes = f.Read();
    // Five pixels pad to 8 bytes, so three rows take 24.
    ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 8 * 3);
    // The bottom row is y = 2, whose first pixel is 0 + 10 * 2 = 20. Stored unflipped, the first
    // byte would be 0.
    EXPECT_EQ(bytes[14 + 40 + 1024], 20) << "the file is bottom-up: its first row is the bottom row";

    CDIB q;
    ASSERT_TRUE(q.LoadFile(f.path()));
    // The copy read back has the other row order in memory, so the two pictures are compared by
    // coordinates through Rows and not byte by byte.
    EXPECT_FALSE(q.IsTopDown());
    EXPECT_EQ(Rows(&q, 0, 0, 5, 3), Rows(p, 0, 0, 5, 3));
    delete p;
}

TEST(BmpFile, DamagedFilesAreRefusedWithoutReadingPastThem)
{
    // Each case spoils one thing in an otherwise good file, so a failure points at the check that
    // missed it.
    struct Case {
        const char* what;
        void (*damage)(std::vector<BYTE>&);
    };
    const Case cases[] = {
        {"wrong type", [](std::vector<BYTE>& v) { WriteU16(v, 0, 0x4D43); }},
        {"header size 12", [](std::vector<BYTE>& v) { WriteU32(v, 14, 12); }},
        {"header size 124", [](std::vector<BYTE>& v) { WriteU32(v, 14, 124); }},
        {"truncated in the file header", [](std::vector<BYTE>& v) { v.resize(9); }},
        {"truncated in the info header", [](std::vector<BYTE>& v) { v.resize(30); }},
        {"truncated in the colour table", [](std::vector<BYTE>& v) { v.resize(300); }},
        {"truncated in the pixels", [](std::vector<BYTE>& v) { v.resize(v.size() - 5); }},
        {"file size field beyond the file", [](std::vector<BYTE>& v) { WriteU32(v, 2, 0x7FFFFFF0); }},
        {"pixel offset beyond the file size field", [](std::vector<BYTE>& v) { WriteU32(v, 10, 0x7FFFFFFF); }},
        {"huge width", [](std::vector<BYTE>& v) { WriteU32(v, 18, 0x7FFFFFFF); }},
        {"huge height", [](std::vector<BYTE>& v) { WriteU32(v, 22, 0x40000000); }},
        {"zero width", [](std::vector<BYTE>& v) { WriteU32(v, 18, 0); }},
        {"bit count 7", [](std::vector<BYTE>& v) { WriteU16(v, 28, 7); }},
        {"large picture, few bytes", [](std::vector<BYTE>& v) {
             // At this size the rows would need 900,000,000 bytes, while the file still holds the
             // 32 pixel bytes of a 6 x 4 picture.
             WriteU32(v, 18, 30000);
             WriteU32(v, 22, 30000);
         }},
        {"empty file", [](std::vector<BYTE>& v) { v.clear(); }},
    };
    for (const Case& c : cases) {
        // The file is built anew for each case, so one case's damage does not carry over into the
        // next.
        std::vector<BYTE> v = GoodBmp(6, 4);
        c.damage(v);
        TempFile f("bad");
        f.Write(v);
        CDIB p;
        EXPECT_EQ(p.LoadFile(f.path()), 0) << c.what;
        EXPECT_EQ(p.GetInfo(), nullptr) << c.what << ": a refused file leaves the picture empty";
    }
    // The same bytes without damage must load. Otherwise a mistake in GoodBmp would make each
    // refusal above pass for the wrong reason. Pixel (5, 3) is 5 + 10 * 3 = 35.
    TempFile good("good");
    good.Write(GoodBmp(6, 4));
    CDIB p;
    ASSERT_TRUE(p.LoadFile(good.path()));
    EXPECT_EQ(PixelAt(&p, 5, 3), 35);
}

TEST(BmpFile, ShortColourCountIsHonoured)
{
    std::vector<BYTE> v = GoodBmp(4, 2);
    WriteU32(v, 46, 16);  // 16 colours used: the pixels start 16 entries later than 256 would
    // The colour table shrinks to 16 * 4 = 64 bytes, which puts the pixels at byte 118.
    WriteU32(v, 10, 14 + 40 + 64);
    // The pixels are copied out first, because the resize below cuts them off.
    std::vector<BYTE> pixels(v.begin() + 14 + 40 + 1024, v.end());
    v.resize(14 + 40 + 64);
    v.insert(v.end(), pixels.begin(), pixels.end());
    // The file is now 126 bytes instead of 1086. A size field left at the old value would reach
    // beyond the file, which is one of the damages refused above.
    WriteU32(v, 2, static_cast<unsigned long>(v.size()));
    TempFile f("short");
    f.Write(v);
    CDIB p;
    ASSERT_TRUE(p.LoadFile(f.path()));
    EXPECT_EQ(p.GetColourCount(), 16);
    EXPECT_EQ(PixelAt(&p, 3, 1), 13);
}

TEST(BmpFile, SaveFailureIsShownThroughTheSink)
{
    RecordingSink sink;
    // Declared after the sink, so it is destroyed before the sink it refers to.
    ScopedSink scope(sink);
    CDIB* p = MakePicture(2, 2, 1);
    EXPECT_EQ(p->SaveAs("/nonexistent-folder-vk/x.bmp"), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Failed to open file");
#if !VK_WIN32
    // (The win32 build asks with a file dialog instead.)
    CDIB empty;
    EXPECT_EQ(empty.LoadFile(""), 0) << "no file name and no dialog on the host: cancelled";
#endif
    delete p;
}

// The count written in the header (n) and the number of entries that follow (entries) are
// separate, so that a file can promise more than it holds.
std::vector<BYTE> PaletteBytes(int version, int n, int entries)
{
    std::vector<BYTE> v(4 + 4 * static_cast<size_t>(entries));
    WriteU16(v, 0, static_cast<unsigned>(version));
    WriteU16(v, 2, static_cast<unsigned>(n));
    for (int i = 0; i < entries; ++i) {
        v[4 + 4 * i] = static_cast<BYTE>(i);
        // The cast keeps the low byte: entry 127 gets 254 and entry 128 starts again at 0.
        v[5 + 4 * i] = static_cast<BYTE>(2 * i);
        v[6 + 4 * i] = static_cast<BYTE>(255 - i);
    }
    return v;
}

int ReadPalette(CGamePalette& pal, const std::vector<BYTE>& bytes)
{
    TempFile f("pal");
    f.Write(bytes);
    CFile file;
    if (!file.Open(f.path(), CFile::modeRead))
        return -1;
    int ok = pal.ReadFromFile(&file);
    file.Close();
    return ok;
}

TEST(PaletteFile, GoodAndDamagedFiles)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int expected;
    };
    const Case cases[] = {
        {"256 entries", PaletteBytes(0x0300, 256, 256), 1},
        {"16 entries", PaletteBytes(0x0300, 16, 16), 1},
        {"wrong version", PaletteBytes(0x0301, 256, 256), 0},
        {"no entries", PaletteBytes(0x0300, 0, 0), 0},
        {"too few bytes", PaletteBytes(0x0300, 256, 100), 0},
        {"more entries than a palette holds", PaletteBytes(0x0300, 300, 300), 0},
        {"empty file", std::vector<BYTE>(), 0},
    };
    for (const Case& c : cases) {
        CGamePalette pal;
        EXPECT_EQ(ReadPalette(pal, c.bytes), c.expected) << c.what;
    }

    CGamePalette pal;
    ASSERT_EQ(ReadPalette(pal, PaletteBytes(0x0300, 256, 256)), 1);
    EXPECT_EQ(pal.GetEntryCount(), 256);
    EXPECT_EQ(pal.GetTargets()[7].peGreen, 14) << "a full palette's entries become the targets";
    TempFile out("palout");
    {
        CFile file;
        ASSERT_TRUE(file.Open(out.path(), CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(pal.WriteToFile(&file));
        // Closed before the path is read again below, so that everything written has reached the
        // file.
        file.Close();
    }
    // Comparing all the bytes covers the version, the count and the fourth byte of each entry as
    // well as the colours.
    EXPECT_EQ(out.Read(), PaletteBytes(0x0300, 256, 256));
}

}  // namespace
