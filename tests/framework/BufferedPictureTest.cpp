// Buffered and map pictures: only the shown window is read, scrolling reads
// only the new strips, tiled files read whole tiles.
#include "FrameworkFixtures.h"
#include "framework/BufferedDIB.h"
#include "framework/PictureHost.h"
#include "platform/core/File.h"
#include "tools/kit/TiledPicture.h"

#include <gtest/gtest.h>

namespace {

// A file that counts what is read from it.
class CountingFile : public CFile {
public:
    int reads = 0;
    unsigned long bytes = 0;
    UINT Read(void* buffer, UINT n) override
    {
        ++reads;
        UINT got = CFile::Read(buffer, n);
        bytes += got;
        return got;
    }
    void Reset()
    {
        reads = 0;
        bytes = 0;
    }
};

// Pixel (x, y) of the row test pictures.
int RowPattern(int x, int y) { return (x * 3 + y * 11) & 0xFF; }

void WriteRowPicture(const TempFile& f, int w, int h)
{
    CDIB* p = MakePicture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelAt(p, x, y, RowPattern(x, y));
    ASSERT_TRUE(p->SaveAs(f.path()));
    delete p;
}

// First pixel of the window that differs from the pattern, as text; "" when none.
template <class Pattern>
std::string CheckWindow(const CBufferedDIB& p, Pattern pattern)
{
    const RECT& w = p.GetWindow();
    for (int y = w.top; y < w.bottom; ++y)
        for (int x = w.left; x < w.right; ++x)
            if (PixelAt(&p, x, y) != pattern(x, y))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                    std::to_string(PixelAt(&p, x, y)) + ", expected " + std::to_string(pattern(x, y));
    return "";
}

struct ScreenScope {
    ScreenScope(int cx, int cy)
    {
#if !VK_WIN32
        SetHostScreenSize(cx, cy);
#else
        (void)cx;
        (void)cy;
#endif
    }
    ~ScreenScope()
    {
#if !VK_WIN32
        SetHostScreenSize(800, 600);
#endif
    }
};

int ScreenW() { return GetScreenSize().cx; }
int ScreenH() { return GetScreenSize().cy; }

TEST(BufferedDIB, ReadsOnlyTheWindowWholeRowsInOneRead)
{
    ScreenScope screen(64, 48);
    struct Case {
        const char* what;
        int w, h;
        bool oneRead;
    } cases[] = {{"wider than the screen", ScreenW() + 136, ScreenH() + 52, false},
                 {"narrower than the screen", 60, ScreenH() + 52, true}};
    for (const Case& c : cases) {
        TempFile f("rows");
        WriteRowPicture(f, c.w, c.h);
        CountingFile file;
        ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
        CBufferedDIB p;
        ASSERT_TRUE(p.ReadFromFile(&file)) << c.what;
        int ww = c.w < ScreenW() ? c.w : ScreenW(), wh = ScreenH();
        EXPECT_TRUE(p.GetWindow() == MakeRect(0, 0, ww, wh)) << c.what << ": " << RectText(p.GetWindow());
        EXPECT_EQ(p.GetWidth(), c.w) << "the header keeps the whole picture's size";
        EXPECT_EQ(CheckWindow(p, RowPattern), "") << c.what;
        // Three reads of headers and table, then the pixels.
        int pixelReads = file.reads - 3;
        EXPECT_EQ(pixelReads, c.oneRead ? 1 : wh) << c.what;
        EXPECT_EQ(file.bytes - (14 + 40 + 1024), static_cast<unsigned long>(ww) * wh) << c.what;
        EXPECT_EQ(PixelAt(&p, ww, 0), -1) << "outside the window there are no pixels";
    }
}

TEST(BufferedDIB, ScrollingReadsOnlyTheNewStripsAndMatchesAFreshRead)
{
    ScreenScope screen(64, 48);
    const int w = 2 * ScreenW() + 136, h = 2 * ScreenH() + 52;
    TempFile f("scroll");
    WriteRowPicture(f, w, h);
    CountingFile file;
    ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
    CBufferedDIB p;
    ASSERT_TRUE(p.ReadFromFile(&file));
    const int ww = ScreenW(), wh = ScreenH();

    EXPECT_EQ(p.ScrollBuffer(0, 0), 0);
    EXPECT_EQ(p.ScrollBuffer(-1, 0), 0) << "past the left edge";
    EXPECT_EQ(p.ScrollBuffer(0, h), 0) << "past the bottom";
    EXPECT_TRUE(p.GetWindow() == MakeRect(0, 0, ww, wh)) << "refused moves keep the window";

    struct Move {
        int dx, dy;
    } moves[] = {{10, 7}, {-4, 9}, {20, -3}, {-26, -13}, {ww + 5, 0}, {-(ww + 5), 20}};
    for (const Move& m : moves) {
        file.Reset();
        RECT before = p.GetWindow();
        ASSERT_EQ(p.ScrollBuffer(m.dx, m.dy), 1) << m.dx << "," << m.dy;
        EXPECT_EQ(CheckWindow(p, RowPattern), "") << "after moving by " << m.dx << "," << m.dy;
        RECT now = p.GetWindow();
        EXPECT_EQ(now.left - before.left, m.dx);
        // Bytes read: the window less what both windows share.
        long ox = std::max(0L, std::min(before.right, now.right) - std::max(before.left, now.left));
        long oy = std::max(0L, std::min(before.bottom, now.bottom) - std::max(before.top, now.top));
        EXPECT_EQ(file.bytes, static_cast<unsigned long>(ww * wh - ox * oy)) << m.dx << "," << m.dy;
    }

    SIZE bigger = {ww + 20, wh + 10};
    ASSERT_EQ(p.ResizeBuffer(&bigger), 1);
    EXPECT_EQ(p.GetWindow().right - p.GetWindow().left, ww + 20);
    EXPECT_EQ(CheckWindow(p, RowPattern), "");
    SIZE huge = {w + 1, 10};
    EXPECT_EQ(p.ResizeBuffer(&huge), 0);
}

TEST(BufferedDIB, TruncatedRowFileIsRefused)
{
    ScreenScope screen(64, 48);
    TempFile f("trunc");
    WriteRowPicture(f, 100, 100);
    std::vector<BYTE> bytes = f.Read();
    bytes.resize(bytes.size() - 100 * 60);  // the top 60 rows are missing
    f.Write(bytes);
    CFile file;
    ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
    CBufferedDIB p;
    EXPECT_EQ(p.ReadFromFile(&file), 0);
    EXPECT_EQ(p.GetBits(), nullptr);
}

TEST(BufferedDIB, ImageLargerThanItsFileIsRefused)
{
    // 32768 x 32770 at 32 bits: row offsets from 2^32 on, which in 32 bits
    // would wrap to the first bytes of the pixel data and read as a picture.
    ScreenScope screen(4, 2);
    const uint32_t width = 32768, height = 32770, pixels = 131072 + 64;
    std::vector<BYTE> bytes(54 + pixels, 0x11);
    auto put = [&bytes](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + size_t(i)] = BYTE(value >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, uint32_t(bytes.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 32, 2);
    put(30, 0, 4);
    put(34, 0, 4);
    put(38, 0, 4);
    put(42, 0, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    TempFile f("huge");
    f.Write(bytes);
    CFile file;
    ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
    CBufferedDIB p;
    EXPECT_EQ(p.ReadFromFile(&file), 0);
    EXPECT_EQ(p.GetBits(), nullptr);
}

TEST(MapDIB, TileOffsetsOfTheGameGrid)
{
    CMapInfo info;
    SIZE tile = {128, 64};
    info.Set(101, 43, &tile, nullptr, 0);
    info.ComputeTileSize(8);
    EXPECT_EQ(info.GetTileBytes(), 8192);
    EXPECT_EQ(info.TileFileOffset(1234), 1234L * 8192);
    int n = -1;
    EXPECT_TRUE(info.GetTileNumber(100, 42, &n));
    EXPECT_EQ(n, 100 + 42 * 101);
    EXPECT_FALSE(info.GetTileNumber(101, 0, &n));
    info.SetWindow(MakeRect(130, 60, 930, 660));
    RECT r;
    info.GetTileRange(&r, TRUE);
    EXPECT_TRUE(r == MakeRect(1, 0, 8, 11)) << RectText(r);
    EXPECT_EQ(info.GetTileCount(TRUE), 77);
    EXPECT_EQ(info.GetTileCount(FALSE), 101 * 43);
}

TEST(MapDIB, ReadsTheShownTilesAndScrollsThroughTheGrid)
{
    ScreenScope screen(64, 48);
    // Under Wine the screen is the display's: bigger tiles keep the reads few.
#if VK_WIN32
    const int tw = 128, th = 64;
#else
    const int tw = 16, th = 8;
#endif
    const int columns = (ScreenW() + 100) / tw + 1, rows = (ScreenH() + 60) / th + 1;
    kit::TiledPicture pic = kit::MakeTiledPattern(columns, rows, tw, th);
    TempFile f("tiles");
    f.Write(kit::WriteTiledPicture(pic));
    CountingFile file;
    ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
    CMapDIB p;
    SIZE tile = {tw, th};
    p.SetMapInfo(columns, rows, &tile, nullptr, 0);
    ASSERT_TRUE(p.ReadFromFile(&file));
    EXPECT_EQ(p.GetWidth(), columns * tw);
    EXPECT_EQ(CheckWindow(p, kit::TiledPatternPixel), "");
    int shownTiles = ((ScreenW() + tw - 1) / tw) * ((ScreenH() + th - 1) / th);
    EXPECT_EQ(file.reads - 3, shownTiles) << "one read per tile the window touches";

    struct Move {
        int dx, dy;
    } moves[] = {{5, 3}, {17, 9}, {-11, -2}, {40, 30}};
    for (const Move& m : moves) {
        ASSERT_EQ(p.ScrollBuffer(m.dx, m.dy), 1);
        EXPECT_EQ(CheckWindow(p, kit::TiledPatternPixel), "") << m.dx << "," << m.dy;
    }
}

TEST(MapDIB, TileTableAndDamagedTiles)
{
    ScreenScope screen(64, 48);
    const int tw = 16, th = 8, columns = 6, rows = 8;
    kit::TiledPicture pic = kit::MakeTiledPattern(columns, rows, tw, th);
    TempFile f("table");
    f.Write(kit::WriteTiledPicture(pic));
    // Every cell shows tile 0.
    std::vector<int> table(columns * rows * 2, 0);
    {
        CFile file;
        ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
        CMapDIB p;
        MAPINFORECORD rec = {columns, rows, tw, th, 0, table.data()};
        p.SetMapInfoRecord(&rec);
        ASSERT_TRUE(p.ReadFromFile(&file));
        EXPECT_EQ(PixelAt(&p, tw + 1, th + 2), kit::TiledPatternPixel(1, 2));
    }
    {
        // A table pointing past the end of the file.
        table[0] = 10000;
        CFile file;
        ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
        CMapDIB p;
        MAPINFORECORD rec = {columns, rows, tw, th, 0, table.data()};
        p.SetMapInfoRecord(&rec);
        EXPECT_EQ(p.ReadFromFile(&file), 0);
    }
#if !VK_WIN32
    {
        // Only the first six rows of tiles are in the file.
        std::vector<BYTE> bytes = kit::WriteTiledPicture(pic);
        bytes.resize(14 + 40 + 1024 + 6 * columns * pic.TileBytes());
        TempFile cut("cut");
        cut.Write(bytes);
        CFile file;
        ASSERT_TRUE(file.Open(cut.path(), CFile::modeRead));
        CMapDIB p;
        SIZE tile = {tw, th};
        p.SetMapInfo(columns, rows, &tile, nullptr, 0);
        ASSERT_TRUE(p.ReadFromFile(&file)) << "the first window lies in the part that is there";
        EXPECT_EQ(p.ScrollBuffer(0, rows * th - 48), 0) << "scrolling into the missing tiles fails";
    }
#endif
}

TEST(TiledPictureKit, WriteThenParseGivesThePictureBack)
{
    kit::TiledPicture pic = kit::MakeTiledPattern(3, 2, 10, 6);
    std::vector<uint8_t> bytes = kit::WriteTiledPicture(pic);
    EXPECT_EQ(bytes.size(), 14u + 40 + 1024 + 6 * 12 * 6);
    kit::TiledPicture back;
    std::string error;
    ASSERT_TRUE(kit::ParseTiledPicture(bytes, 10, 6, back, error)) << error;
    EXPECT_EQ(back.pixels, pic.pixels);
    bytes.pop_back();
    EXPECT_FALSE(kit::ParseTiledPicture(bytes, 10, 6, back, error));
}

}  // namespace
