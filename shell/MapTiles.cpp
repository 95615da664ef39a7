/*
 * Cuts a rectangle out of a large tiled bitmap without loading the whole picture. CoveredTiles is
 * pure arithmetic: it turns an area into pieces, each with its tile, the part of the tile to show
 * and its place in the cut-out. CopyCoveredTiles checks the file's headers, then reads and draws
 * those tiles one after another. The file holds each tile as a block of its own, left to right and
 * then row by row.
 */
#include "shell/MapTiles.h"

#include "framework/BufferedDIB.h"
#include "framework/DIB.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <algorithm>
#include <cstdlib>

CMapTiling MainMapTiling()
{
    CMapTiling t;
    t.columns = 101;
    t.rows = 43;
    t.tile = {128, 64};
    t.origin = {0, 0};
    return t;
}

// The record gets no origin, so a tiling passed through it and back by TilingOfRecord returns with
// origin 0, 0.
void FillMapInfoRecord(const CMapTiling& tiling, MAPINFORECORD& out)
{
    out.nColumns = tiling.columns;
    out.nRows = tiling.rows;
    out.nTileWidth = tiling.tile.cx;
    out.nTileHeight = tiling.tile.cy;
    out.bDiamond = 0;
    out.pTable = nullptr;
}

CMapTiling TilingOfRecord(const MAPINFORECORD& record)
{
    CMapTiling t;
    t.columns = record.nColumns;
    t.rows = record.nRows;
    t.tile = {record.nTileWidth, record.nTileHeight};
    return t;
}

namespace {
// Floor division for coordinates left of or above the origin.
long FloorDiv(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

std::vector<CTilePiece> CoveredTiles(const CMapTiling& tiling, const RECT& area)
{
    std::vector<CTilePiece> pieces;
    const long tw = tiling.tile.cx, th = tiling.tile.cy;
    // An empty grid, tile or area has no pieces, and the divisions below never see a zero size.
    if (tw <= 0 || th <= 0 || tiling.columns <= 0 || tiling.rows <= 0 || area.right <= area.left
        || area.bottom <= area.top)
        return pieces;
    const long x0 = area.left - tiling.origin.x, y0 = area.top - tiling.origin.y;
    const long x1 = area.right - tiling.origin.x, y1 = area.bottom - tiling.origin.y;
    const long firstColumn = std::max<long>(FloorDiv(x0, tw), 0);
    // The right edge is exclusive, hence x1 - 1: an area ending at 256 with tiles of 128 stops at
    // column 1, not 2. If the area lies wholly off the grid, the first index passes the last and
    // no loop runs.
    const long lastColumn = std::min<long>(FloorDiv(x1 - 1, tw), tiling.columns - 1);
    const long firstRow = std::max<long>(FloorDiv(y0, th), 0);
    const long lastRow = std::min<long>(FloorDiv(y1 - 1, th), tiling.rows - 1);
    for (long row = firstRow; row <= lastRow; ++row) {
        for (long column = firstColumn; column <= lastColumn; ++column) {
            const long left = std::max(x0, column * tw), right = std::min(x1, (column + 1) * tw);
            const long top = std::max(y0, row * th), bottom = std::min(y1, (row + 1) * th);
            CTilePiece p;
            p.column = static_cast<int>(column);
            p.row = static_cast<int>(row);
            // For x from 100 to 300 and tiles 128 wide, column 0 shows 100 to 128 at 0, column 1
            // shows all of itself at 28, and column 2 shows 0 to 44 at 156.
            p.source = {left - column * tw, top - row * th, right - column * tw, bottom - row * th};
            p.dest = {left - x0, top - y0};
            pieces.push_back(p);
        }
    }
    return pieces;
}

bool CopyCoveredTiles(CFile& file, const CMapTiling& tiling, const RECT& area, CDIB& picture)
{
    // Done before any check, so each early return leaves a picture of colour 0 and not old
    // contents.
    picture.Fill(DIB_INDEX_FLAG | 0);
    const int bpp = picture.GetBitCount();
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    try {
        file.SeekToBegin();
        if (file.Read(&fh, sizeof fh) != sizeof fh || file.Read(&ih, sizeof ih) != sizeof ih)
            return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    // 0x4D42 is the "BM" mark of a bitmap file. The depth must match because the tile size below
    // is worked out from the picture's own depth.
    if (fh.bfType != 0x4D42 || ih.biBitCount != bpp || bpp <= 0)
        return false;
    const int tileBytes = CDIB::StrideOf(bpp, tiling.tile.cx) * tiling.tile.cy;
    BYTE* tile = tileBytes > 0 ? static_cast<BYTE*>(std::malloc(static_cast<size_t>(tileBytes))) : nullptr;
    if (!tile)
        return false;
    bool all = true;
    for (const CTilePiece& p : CoveredTiles(tiling, area)) {
        // Tiles are numbered along the rows: on the main map row 2, column 3 is 2 * 101 + 3 = 205.
        const long number = static_cast<long>(p.row) * tiling.columns + p.column;
        // The number is widened before the multiplication, as the product can outgrow an int in a
        // large file.
        const unsigned long long offset = fh.bfOffBits + static_cast<unsigned long long>(number) * tileBytes;
        bool read = false;
        try {
            // A tile that would run past the end of the file is not even tried and counts as
            // unread.
            if (offset + static_cast<unsigned long long>(tileBytes) <= file.GetLength()) {
                file.Seek(static_cast<LONG>(offset), CFile::begin);
                read = file.Read(tile, static_cast<UINT>(tileBytes)) == static_cast<UINT>(tileBytes);
            }
        } catch (CException* e) {
            // read is still false here, so an exception ends in the same gap as a short read.
            e->Delete();
        }
        if (!read) {
            // The gap keeps colour 0.
            all = false;
            // The remaining tiles are still drawn; only the final answer tells of the gap.
            continue;
        }
        CDIB tilePicture;
        // All tiles share one buffer, so this piece has to be drawn before the next pass reads
        // over it.
        tilePicture.AttachRaw(tiling.tile.cx, tiling.tile.cy, tile, bpp);
        // Marks the rows as not top-down, the usual order in a bitmap file.
        tilePicture.SetTopDown(0);
        tilePicture.Blit(&picture, p.dest.x, p.dest.y, p.source.right - p.source.left, p.source.bottom - p.source.top,
                         p.source.left, p.source.top, -1);
    }
    // The loop has no return of its own, so failed tiles also lead here and the buffer is released
    // once.
    std::free(tile);
    return all;
}
