// Cutting a piece out of the tiled main map picture: which parts of which
// tiles an area covers, and reading only those from the file.
#include <gtest/gtest.h>

#include "framework/BufferedDIB.h"
#include "platform/core/File.h"
#include "shell/MapTiles.h"
#include "tests/framework/FrameworkFixtures.h"
#include "tools/kit/TiledPicture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks how an area of the big map is split into tile pieces and how those pieces are copied from
// a tiled picture file. CoveredTiles is tested on coordinates alone; CopyCoveredTiles is tested on
// generated files whose pixels follow a pattern computable from their position, so CheckCutOut can
// recompute the expected colours. Areas beyond the grid, missing tiles and unreadable files must
// come out as colour 0, and the copy's return value tells the last two from the first.
CMapTiling Tiling(int columns, int rows, int tw, int th, POINT origin = {0, 0})
{
    CMapTiling t;
    t.columns = columns;
    t.rows = rows;
    t.tile = {tw, th};
    t.origin = origin;
    return t;
}

TEST(MapTiles, TheMainMapIsItsPictureCutInWholeTiles)
{
    // The grid is 101 by 43 tiles: 101 * 128 = 12928 and 43 * 64 = 2752, so no tile is cut at the
    // right or bottom edge.
    const CMapTiling t = MainMapTiling();
    EXPECT_EQ(t.columns * t.tile.cx, 12928);
    EXPECT_EQ(t.rows * t.tile.cy, 2752);
    EXPECT_EQ(t.tile.cx, 128);
    EXPECT_EQ(t.tile.cy, 64);
    // Filled with nines and a non-null pointer, so a field that FillMapInfoRecord left untouched
    // would fail the checks for 0 and null.
    MAPINFORECORD record = {9, 9, 9, 9, 9, &t};
    FillMapInfoRecord(t, record);
    EXPECT_EQ(record.nColumns, 101);
    EXPECT_EQ(record.nRows, 43);
    EXPECT_EQ(record.nTileWidth, 128);
    EXPECT_EQ(record.nTileHeight, 64);
    EXPECT_EQ(record.bDiamond, 0);
    EXPECT_EQ(record.pTable, nullptr);
}

TEST(MapTiles, CoveredTilesAreClippedToTheArea)
{
    // The source rectangle counts from the tile's own corner and dest from the corner of the area.
    // Right and bottom edges are exclusive.
    struct Piece {
        int column, row;
        RECT source;
        POINT dest;
    };
    const CMapTiling main = MainMapTiling();
    // In the four-tile case, x 120 to 136 crosses the edge at 128: 8 pixels come from column 0 and
    // 8 from column 1, which land at dest x 8. In the last case the grid starts at x 100, so the
    // area from 95 leaves 5 empty pixels and its first piece has dest x 5.
    const struct Case {
        const char* what;
        CMapTiling tiling;
        RECT area;
        std::vector<Piece> pieces;
    } cases[] = {
        {"inside one tile", main, {130, 70, 140, 80}, {{1, 1, {2, 6, 12, 16}, {0, 0}}}},
        {"across four tiles",
         main,
         {120, 60, 136, 72},
         {{0, 0, {120, 60, 128, 64}, {0, 0}},
          {1, 0, {0, 60, 8, 64}, {8, 0}},
          {0, 1, {120, 0, 128, 8}, {0, 4}},
          {1, 1, {0, 0, 8, 8}, {8, 4}}}},
        {"whole tiles", main, {256, 128, 384, 192}, {{2, 2, {0, 0, 128, 64}, {0, 0}}}},
        {"over the top-left corner", main, {-10, -5, 10, 5}, {{0, 0, {0, 0, 10, 5}, {10, 5}}}},
        {"over the bottom-right corner", main, {12920, 2750, 12940, 2760}, {{100, 42, {120, 62, 128, 64}, {0, 0}}}},
        {"off the grid", main, {12928, 0, 12940, 10}, {}},
        {"left of the grid", main, {-200, 10, -1, 20}, {}},
        {"empty", main, {50, 50, 50, 60}, {}},
        {"a grid that starts elsewhere",
         Tiling(2, 2, 10, 10, {100, 50}),
         {95, 55, 112, 58},
         {{0, 0, {0, 5, 10, 8}, {5, 0}}, {1, 0, {0, 5, 2, 8}, {15, 0}}}},
    };
    for (const Case& c : cases) {
        const std::vector<CTilePiece> got = CoveredTiles(c.tiling, c.area);
        ASSERT_EQ(got.size(), c.pieces.size()) << c.what;
        // Pieces are compared by index, so their order counts too: row by row, and from left to
        // right within a row.
        for (size_t i = 0; i < got.size(); ++i) {
            const Piece& want = c.pieces[i];
            EXPECT_EQ(got[i].column, want.column) << c.what << " " << i;
            EXPECT_EQ(got[i].row, want.row) << c.what << " " << i;
            EXPECT_TRUE(got[i].source == want.source) << c.what << " " << i;
            EXPECT_EQ(got[i].dest.x, want.dest.x) << c.what << " " << i;
            EXPECT_EQ(got[i].dest.y, want.dest.y) << c.what << " " << i;
        }
    }
}

// Every pixel of the cut-out: the pattern where the area lies on the grid and
// its tile is in the file, colour 0 elsewhere.
std::string CheckCutOut(const CDIB& picture, const RECT& area, int width, int height,
                        const std::function<bool(int x, int y)>& inFile = nullptr)
{
    for (int y = 0; y < area.bottom - area.top; ++y) {
        for (int x = 0; x < area.right - area.left; ++x) {
            // Turns a cut-out pixel back into map coordinates; these are negative where the area
            // hangs over the top or left edge.
            const int mx = area.left + x, my = area.top + y;
            const bool on = mx >= 0 && my >= 0 && mx < width && my < height
                && (!inFile || inFile(mx, my));
            const int want = on ? kit::TiledPatternPixel(mx, my) : 0;
            if (PixelAt(&picture, x, y) != want)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is "
                    + std::to_string(PixelAt(&picture, x, y)) + ", not " + std::to_string(want);
        }
    }
    // An empty string means that all pixels match. Otherwise the first mismatch has been returned
    // as text, which the test prints.
    return "";
}

TEST(MapTiles, CopyReadsTheCoveredTilesAndLeavesTheRestBlack)
{
    const int columns = 6, rows = 4, tw = 16, th = 8;
    const kit::TiledPicture pattern = kit::MakeTiledPattern(columns, rows, tw, th);
    TempFile f("maptiles");
    f.Write(kit::WriteTiledPicture(pattern));
    const CMapTiling tiling = Tiling(columns, rows, tw, th);
    // The grid is 96 by 32 pixels. The areas lie inside it, over its top-left corner, over its
    // bottom-right corner, and exactly on it.
    const RECT areas[] = {{5, 3, 45, 20}, {-7, -3, 20, 9}, {80, 20, 110, 40}, {0, 0, 96, 32}};
    for (const RECT& area : areas) {
        CFile file;
        ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
        CDIB* picture = MakePicture(area.right - area.left, area.bottom - area.top, 77);
        // Hanging over the grid's edge is no failure: the copy still returns true and the outside
        // stays at colour 0.
        EXPECT_TRUE(CopyCoveredTiles(file, tiling, area, *picture)) << area.left << "," << area.top;
        EXPECT_EQ(CheckCutOut(*picture, area, columns * tw, rows * th), "") << area.left << "," << area.top;
        delete picture;
    }
}

TEST(MapTiles, ATileMissingFromTheFileIsAGapAndTheCopySaysSo)
{
    const int columns = 6, rows = 4, tw = 16, th = 8;
    const kit::TiledPicture pattern = kit::MakeTiledPattern(columns, rows, tw, th);
    std::vector<BYTE> bytes = kit::WriteTiledPicture(pattern);
    // The last row of tiles and one and a half tiles of the row before are cut
    // off: row 2 keeps columns 0 to 3 whole and column 4 in part.
    bytes.resize(bytes.size() - static_cast<size_t>(columns + 1) * pattern.TileBytes() - pattern.TileBytes() / 2);
    TempFile f("maptiles-cut");
    f.Write(bytes);
    // Reaches columns 0 to 4 and rows 0 to 3, so it meets whole, half and missing tiles at once.
    // Of 24 tiles 16.5 remain: 12 in the first two rows and 4.5 in row 2.
    const RECT area = {10, 4, 70, 30};
    CFile file;
    ASSERT_TRUE(file.Open(f.path(), CFile::modeRead));
    CDIB* picture = MakePicture(area.right - area.left, area.bottom - area.top, 77);
    // The half tile counts as missing altogether: the check below expects colour 0 for the whole
    // of column 4 in row 2.
    EXPECT_FALSE(CopyCoveredTiles(file, Tiling(columns, rows, tw, th), area, *picture));
    EXPECT_EQ(CheckCutOut(*picture, area, columns * tw, rows * th,
                          [&](int x, int y) { return y / th < 2 || (y / th == 2 && x / tw < 4); }),
              "");
    delete picture;
}

TEST(MapTiles, AFileThatIsNoPictureGivesABlackPiece)
{
    const kit::TiledPicture pattern = kit::MakeTiledPattern(2, 2, 16, 8);
    std::vector<BYTE> notAPicture(kit::WriteTiledPicture(pattern));
    // One wrong byte at the very start is enough for the picture to be refused, although the tile
    // data behind it is intact.
    notAPicture[0] = 'X';
    TempFile bad("maptiles-bad");
    bad.Write(notAPicture);
    TempFile empty("maptiles-empty");
    empty.Write({});
    const RECT area = {0, 0, 20, 10};
    for (const TempFile* f : {&bad, &empty}) {
        CFile file;
        // Opening succeeds for both files, even the empty one; it is the copy that has to report
        // the failure.
        ASSERT_TRUE(file.Open(f->path(), CFile::modeRead));
        CDIB* picture = MakePicture(20, 10, 77);
        EXPECT_FALSE(CopyCoveredTiles(file, Tiling(2, 2, 16, 8), area, *picture));
        EXPECT_EQ(PixelAt(picture, 3, 3), 0);
        delete picture;
    }
}

}  // namespace
