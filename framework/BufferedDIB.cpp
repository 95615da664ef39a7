/*
 * Keeps a screen-sized window of a large picture in memory and refills it from the open file.
 * ReadBits picks the first window and notes where the pixels start; ScrollBuffer and ResizeBuffer
 * then move or reshape that window and call the virtual ReadWindow for the pixels that are
 * missing. The row version reads parts of rows, while CMapDIB overrides it to assemble the window
 * from tiles, asking CMapInfo which tiles the window touches and where they lie. Both place pixels
 * by m_rcWindow, so it must be set before ReadWindow runs. For a tiled picture the grid has to be
 * set before loading.
 */
#include "framework/BufferedDIB.h"

#include "framework/PictureHost.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Geometry.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CBufferedDIB, CDIB, 1)
IMPLEMENT_DYNCREATE(CMapInfo, CObject)
IMPLEMENT_SERIAL(CMapDIB, CBufferedDIB, 1)

namespace {
// Turns a short read into an exception. ScrollBuffer and ResizeBuffer catch it and return 0, while
// during a load it travels up to ReadFromFile.
void ReadExactly(CFile* file, void* buffer, UINT n)
{
    if (file->Read(buffer, n) != n)
        AfxThrowFileException(CFileException::endOfFile, -1, file->GetFilePath());
}

// A header swapped in for the duration of a read.
class HeaderScope {
public:
    // ReadFromFile installs the new header only after ReadBits succeeds, so size and stride
    // helpers would still see the old one. The destructor puts the old header back on each way
    // out, an exception included.
    HeaderScope(BITMAPINFO*& slot, const BITMAPINFO* header)
        : m_slot(slot), m_old(slot)
    {
        m_slot = const_cast<BITMAPINFO*>(header);
    }
    ~HeaderScope() { m_slot = m_old; }
    // A copy would restore the slot a second time, at the wrong moment.
    HeaderScope(const HeaderScope&) = delete;
    HeaderScope& operator=(const HeaderScope&) = delete;

private:
    BITMAPINFO*& m_slot;
    BITMAPINFO* m_old;
};
}  // namespace

// --- CBufferedDIB -------------------------------------------------------------

CBufferedDIB::CBufferedDIB() : m_rcWindow(), m_pFile(nullptr), m_lPixelOffset(0) {}

// Only loading does work here; storing writes nothing.
void CBufferedDIB::Serialize(CArchive& ar)
{
    if (ar.IsLoading() && !ReadFromFile(ar.GetFile()))
        AfxThrowFileException(CFileException::invalidFile, -1, ar.GetFile()->GetFilePath());
}

// The buffer's rows are as wide as the window, not the picture, so this stride must not be used
// for file offsets.
int CBufferedDIB::WindowStride() const
{
    return StrideOf(GetBitCount(), m_rcWindow.right - m_rcWindow.left);
}

// Rows are bottom-up: with a window from top 100 to bottom 200, picture row 199 is memory row 0
// and row 100 is memory row 99.
BYTE* CBufferedDIB::WindowRow(void* buffer, int y) const
{
    return static_cast<BYTE*>(buffer) + static_cast<size_t>(m_rcWindow.bottom - 1 - y) * WindowStride();
}

// Right and bottom are exclusive, so an empty window contains no pixel.
int CBufferedDIB::IsInWindow(int x, int y) const
{
    return x >= m_rcWindow.left && x < m_rcWindow.right && y >= m_rcWindow.top && y < m_rcWindow.bottom;
}

BYTE* CBufferedDIB::PixelAddress(int x, int y) const
{
    if (!m_pBits || x < 0 || y < 0 || x >= GetInfoWidth() || y >= GetInfoHeight() || !IsInWindow(x, y))
        return nullptr;
    return WindowRow(m_pBits, y) + static_cast<size_t>(x - m_rcWindow.left) * GetBitCount() / 8;
}

void CBufferedDIB::GetRect(RECT* out) const { *out = m_rcWindow; }

// Counts the window buffer, not the whole picture.
DWORD CBufferedDIB::GetImageSize() const
{
    return static_cast<DWORD>(WindowStride()) * (m_rcWindow.bottom - m_rcWindow.top);
}

int CBufferedDIB::GetStride() const { return WindowStride(); }

// The last picture row comes first in the file. For an 8-bit 640 x 480 picture, (10, 479) is at
// offset 10 and (0, 0) at 479 * 640 = 306560.
long long CBufferedDIB::FileOffset(int x, int y) const
{
    if (x < 0 || y < 0 || x >= GetInfoWidth() || y >= GetInfoHeight())
        return -1;
    return static_cast<long long>(GetInfoHeight() - y - 1) * GetInfoStride()
        + static_cast<long long>(x) * GetBitCount() / 8;
}

// Multiplied in 64 bits, because the largest sizes ReadFromFile accepts, 65535 each way, overflow
// 32 bits.
unsigned long long CBufferedDIB::PixelBytes() const
{
    return static_cast<unsigned long long>(GetInfoStride()) * static_cast<unsigned long long>(GetInfoHeight());
}

void* CBufferedDIB::ReadBits(CFile* file, const BITMAPINFO* header, DWORD)
{
    HeaderScope scope(m_pInfo, header);
    SIZE screen = GetScreenSize();
    // The smaller of picture and screen on each axis: a 12928 x 2752 picture on a 1024 x 768
    // screen starts with the window 0, 0, 1024, 768.
    RECT window = {0, 0, GetInfoWidth() < screen.cx ? GetInfoWidth() : screen.cx,
                   GetInfoHeight() < screen.cy ? GetInfoHeight() : screen.cy};
    m_rcWindow = window;
    // The caller has already moved the file to the first pixel byte; later seeks are counted from
    // here.
    m_lPixelOffset = static_cast<long>(file->GetPosition());
    // Rows are read where the header puts them: an image larger than its
    // file would send the reads past its end.
    if (static_cast<unsigned long long>(m_lPixelOffset) + PixelBytes() > file->GetLength()) {
        // An empty window makes PixelAddress return null for any coordinates.
        m_rcWindow = RECT();
        return nullptr;
    }
    // Borrowed, not owned. Later scrolls and resizes seek in it, so it must stay open as long as
    // they can be called.
    m_pFile = file;
    size_t n = static_cast<size_t>(WindowStride()) * (window.bottom - window.top);
    // Zeroed, since ReadWindow may leave places unfilled, such as the corners around diamond
    // tiles. The block is later released with free.
    void* buffer = n ? std::calloc(1, n) : nullptr;
    if (!buffer) {
        m_rcWindow = RECT();
        return nullptr;
    }
    try {
        // The buffer is passed in because m_pBits still belongs to the previous picture at this
        // point.
        ReadWindow(file, buffer, &window);
    } catch (...) {
        std::free(buffer);
        m_rcWindow = RECT();
        m_pFile = nullptr;
        throw;
    }
    return buffer;
}

void CBufferedDIB::ReadWindow(CFile* file, void* buffer, const RECT* part)
{
    RECT picture = {0, 0, GetInfoWidth(), GetInfoHeight()};
    // Clipped to the window and to the picture, so neither the buffer nor the file is addressed
    // outside its bounds.
    RECT r;
    if (!file || !buffer || !part || !IntersectRects(&r, *part, m_rcWindow) || !IntersectRects(&r, r, picture))
        return;
    int bpp = GetBitCount();
    int n = r.bottom - r.top;
    // Rounded up to whole bytes: 9 pixels of 4 bits are 36 bits and take 5 bytes.
    UINT len = static_cast<UINT>(((r.right - r.left) * bpp + 7) / 8);
    // True only when the window spans the picture's width and the rows carry no padding. Buffer
    // and file then have the same layout, lowest picture row first.
    if (static_cast<int>(len) == GetInfoStride() && WindowStride() == GetInfoStride()) {
        // Whole rows: the part is one block of the file.
        BYTE* dest = WindowRow(buffer, r.bottom - 1);
        file->Seek(static_cast<LONG>(m_lPixelOffset + FileOffset(r.left, r.bottom - 1)), CFile::begin);
        ReadExactly(file, dest, len * n);
        RemapColours(static_cast<int>(len) * n, dest);
        return;
    }
    size_t column = static_cast<size_t>(r.left - m_rcWindow.left) * bpp / 8;
    // Going from the bottom row upwards makes the file offsets ascend.
    for (int y = r.bottom - 1; y >= r.top; --y) {
        BYTE* dest = WindowRow(buffer, y) + column;
        file->Seek(static_cast<LONG>(m_lPixelOffset + FileOffset(r.left, y)), CFile::begin);
        ReadExactly(file, dest, len);
        RemapColours(static_cast<int>(len), dest);
    }
}

// Returns 1 only when the window moved and its new pixels were read. A move that would leave the
// picture is refused as a whole, not shortened to fit.
int CBufferedDIB::ScrollBuffer(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    if (!m_pBits || !m_pFile)
        return 0;
    RECT old = m_rcWindow;
    RECT now = {old.left + dx, old.top + dy, old.right + dx, old.bottom + dy};
    if (now.left < 0 || now.top < 0 || now.right > GetInfoWidth() || now.bottom > GetInfoHeight())
        return 0;
    try {
        RECT overlap;
        // Nothing can be reused after a jump this far, so the whole window is read again.
        if (!IntersectRects(&overlap, old, now)) {
            m_rcWindow = now;
            ReadWindow(m_pFile, m_pBits, &m_rcWindow);
            return 1;
        }
        // Keep the pixels both windows show: move them to their new rows, in the
        // order that never overwrites a row still to be moved.
        int stride = WindowStride();
        int bpp = GetBitCount();
        size_t bytes = static_cast<size_t>(((overlap.right - overlap.left) * bpp + 7) / 8);
        // The same pixel has a different column in each window. Moving a 1024 wide 8-bit window
        // from left 0 to left 16 gives an overlap of 16 to 1024, copied from byte 16 to byte 0.
        size_t fromColumn = static_cast<size_t>(overlap.left - old.left) * bpp / 8;
        size_t toColumn = static_cast<size_t>(overlap.left - now.left) * bpp / 8;
        BYTE* bits = static_cast<BYTE*>(m_pBits);
        auto moveRow = [&](int y) {
            BYTE* from = bits + static_cast<size_t>(old.bottom - 1 - y) * stride + fromColumn;
            BYTE* to = bits + static_cast<size_t>(now.bottom - 1 - y) * stride + toColumn;
            // With dy == 0 source and target lie in the same row and can overlap, which memcpy
            // does not allow.
            std::memmove(to, from, bytes);
        };
        // dy > 0 moves each row to a lower memory row (rows are bottom-up).
        if (dy > 0) {
            // Row y goes from index old.bottom - 1 - y to an index dy higher: with bottoms 768 and
            // 778, row 10 moves from 757 to 767. The highest index must therefore go first.
            for (int y = overlap.top; y < overlap.bottom; ++y)
                moveRow(y);
        } else {
            // Here the indexes fall, so the lowest one, the bottom picture row, goes first. For dy
            // == 0 either order works.
            for (int y = overlap.bottom - 1; y >= overlap.top; --y)
                moveRow(y);
        }
        // ReadWindow clips and places by m_rcWindow, so the new window must be in force before the
        // strips are read.
        m_rcWindow = now;
        if (dy != 0) {
            // The newly shown rows over the full width. With dy = 10 and an old bottom of 768 this
            // is rows 768 to 777.
            RECT band = {now.left, dy < 0 ? now.top : old.bottom, now.right, dy < 0 ? old.top : now.bottom};
            ReadWindow(m_pFile, m_pBits, &band);
        }
        if (dx != 0) {
            // Limited to the overlapping rows, because the band above has already filled the
            // corner.
            RECT side = {dx < 0 ? now.left : old.right, overlap.top, dx < 0 ? old.left : now.right,
                         overlap.bottom};
            ReadWindow(m_pFile, m_pBits, &side);
        }
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

// Keeps the top-left corner unless the new window would pass the picture's edge. An unchanged size
// succeeds without reading.
int CBufferedDIB::ResizeBuffer(const SIZE* size)
{
    if (!size || size->cx <= 0 || size->cy <= 0 || size->cx > GetInfoWidth() || size->cy > GetInfoHeight())
        return 0;
    if (size->cx == m_rcWindow.right - m_rcWindow.left && size->cy == m_rcWindow.bottom - m_rcWindow.top)
        return 1;
    if (!m_pFile)
        return 0;
    RECT now = {m_rcWindow.left, m_rcWindow.top, m_rcWindow.left + size->cx, m_rcWindow.top + size->cy};
    if (now.right > GetInfoWidth()) {
        // Pushed back inside: in a 2000 wide picture, left 1500 with a new width of 800 gives
        // right 2300, so left becomes 1200. It cannot go below 0, as the size was checked against
        // the picture.
        now.left -= now.right - GetInfoWidth();
        now.right = GetInfoWidth();
    }
    if (now.bottom > GetInfoHeight()) {
        now.top -= now.bottom - GetInfoHeight();
        now.bottom = GetInfoHeight();
    }
    size_t n = static_cast<size_t>(StrideOf(GetBitCount(), size->cx)) * size->cy;
    // Allocated before the old buffer is released, so running out of memory leaves the present
    // window usable.
    void* buffer = std::calloc(1, n);
    if (!buffer)
        return 0;
    FreeOwnedBits();
    m_pBits = buffer;
    m_bOwnsBits = 1;
    m_rcWindow = now;
    try {
        ReadWindow(m_pFile, m_pBits, &m_rcWindow);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

// --- CMapInfo -------------------------------------------------------------------

CMapInfo::CMapInfo()
    : m_nColumns(0), m_nRows(0), m_nTileWidth(0), m_nTileHeight(0), m_nTileBytes(0), m_pTable(nullptr),
      m_bDiamond(0), m_rcWindow()
{
}

CMapInfo::~CMapInfo() { delete[] m_pTable; }

// The grid is not stored with the object; it has to be supplied through Set.
void CMapInfo::Serialize(CArchive&) {}

// Negative sizes become 0, and the table is copied, so the caller keeps its own. The byte size of
// a tile is not updated here; that takes ComputeTileSize.
void CMapInfo::Set(int columns, int rows, const SIZE* tile, const void* table, int diamond)
{
    m_nColumns = columns > 0 ? columns : 0;
    m_nRows = rows > 0 ? rows : 0;
    m_nTileWidth = tile && tile->cx > 0 ? tile->cx : 0;
    m_nTileHeight = tile && tile->cy > 0 ? tile->cy : 0;
    m_bDiamond = diamond;
    delete[] m_pTable;
    m_pTable = nullptr;
    if (table && m_nColumns * m_nRows > 0) {
        size_t n = static_cast<size_t>(m_nColumns) * m_nRows * 2;
        m_pTable = new int[n];
        std::memcpy(m_pTable, table, n * sizeof(int));
    }
}

// Needs the tile size from Set. The result is also the step between tiles in the file: 128 x 64 at
// 8 bits gives 8192, so tile 3 starts at 24576.
void CMapInfo::ComputeTileSize(int bitsPerPixel)
{
    m_nTileBytes = CDIB::StrideOf(bitsPerPixel, m_nTileWidth) * m_nTileHeight;
}

void CMapInfo::GetTileRange(RECT* out, BOOL ofWindow) const
{
    if (ofWindow && m_nTileWidth > 0 && m_nTileHeight > 0) {
        // Rounds outwards to include tiles that are partly visible: a window from 100 to 1124 with
        // 128 wide tiles gives columns 0 to 8. The end can pass the grid, and GetTileNumber
        // refuses such cells.
        out->left = m_rcWindow.left / m_nTileWidth;
        out->top = m_rcWindow.top / m_nTileHeight;
        out->right = (m_rcWindow.right + m_nTileWidth - 1) / m_nTileWidth;
        out->bottom = (m_rcWindow.bottom + m_nTileHeight - 1) / m_nTileHeight;
    } else {
        out->left = out->top = 0;
        out->right = m_nColumns;
        out->bottom = m_nRows;
    }
}

int CMapInfo::GetTileCount(BOOL ofWindow) const
{
    RECT r;
    GetTileRange(&r, ofWindow);
    return (r.right - r.left) * (r.bottom - r.top);
}

int CMapInfo::GetTileNumber(int column, int row, int* out) const
{
    if (column < 0 || row < 0 || column >= m_nColumns || row >= m_nRows)
        return 0;
    // Cells are numbered row by row: with 100 columns, column 3 of row 2 is cell 203, whose number
    // is at table index 406. Without a table the cell index itself is the tile number.
    int i = column + row * m_nColumns;
    *out = m_pTable ? m_pTable[2 * i] : i;
    return 1;
}

int CMapInfo::GetTileValue(int column, int row, int* out) const
{
    // Unlike the tile number, this value has no substitute when there is no table, so the call
    // fails.
    if (!m_pTable || column < 0 || row < 0 || column >= m_nColumns || row >= m_nRows)
        return 0;
    *out = m_pTable[2 * (column + row * m_nColumns) + 1];
    return 1;
}

// Pure arithmetic in picture coordinates; the cell is not checked against the grid.
int CMapInfo::GetTileRect(int column, int row, RECT* out) const
{
    out->left = column * m_nTileWidth;
    out->top = row * m_nTileHeight;
    out->right = out->left + m_nTileWidth;
    out->bottom = out->top + m_nTileHeight;
    return 1;
}

// --- CMapDIB --------------------------------------------------------------------

CMapDIB::CMapDIB() : m_pTile(nullptr) {}

CMapDIB::~CMapDIB() { std::free(m_pTile); }

int CMapDIB::SetMapInfo(int columns, int rows, const SIZE* tile, const void* table, int diamond)
{
    m_info.Set(columns, rows, tile, table, diamond);
    // The tile buffer was sized for the old grid. Until ReadBits allocates a new one, ReadWindow
    // does nothing.
    std::free(m_pTile);
    m_pTile = nullptr;
    return 1;
}

int CMapDIB::SetMapInfoRecord(const MAPINFORECORD* record)
{
    if (!record)
        return 0;
    SIZE tile = {record->nTileWidth, record->nTileHeight};
    return SetMapInfo(record->nColumns, record->nRows, &tile, record->pTable, record->bDiamond);
}

int CMapDIB::GetCachedTile(int, void**) { return 0; }
void CMapDIB::ReleaseCachedTile(int, const RECT*) {}

void* CMapDIB::ReadBits(CFile* file, const BITMAPINFO* header, DWORD size)
{
    // The depth comes from the passed header because the new one is not installed yet. Without a
    // grid the tile size is 0 and the load fails.
    if (!m_pTile) {
        m_info.ComputeTileSize(header->bmiHeader.biBitCount);
        if (m_info.GetTileBytes() <= 0)
            return nullptr;
        m_pTile = static_cast<BYTE*>(std::calloc(1, static_cast<size_t>(m_info.GetTileBytes())));
        if (!m_pTile)
            return nullptr;
    }
    return CBufferedDIB::ReadBits(file, header, size);
}

void CMapDIB::ReadWindow(CFile* file, void* buffer, const RECT* part)
{
    if (!file || !buffer || !part || !m_pTile)
        return;
    // GetTileRange works on CMapInfo's own copy of the window, which must follow each scroll.
    m_info.SetWindow(m_rcWindow);
    int bpp = GetBitCount();
    int ww = m_rcWindow.right - m_rcWindow.left, wh = m_rcWindow.bottom - m_rcWindow.top;
    // The window buffer seen as a bottom-up picture of the window's size.
    CDIB windowPicture;
    // Borrows the buffer without freeing it, and marks the picture top-down, hence the correction
    // on the next line.
    windowPicture.AttachRaw(ww, wh, buffer, bpp);
    windowPicture.SetTopDown(0);
    RECT range;
    m_info.GetTileRange(&range, TRUE);
    const int tw = m_info.GetTileWidth(), th = m_info.GetTileHeight();
    for (int row = range.top; row < range.bottom; ++row) {
        for (int column = range.left; column < range.right; ++column) {
            RECT tile, overlap;
            m_info.GetTileRect(column, row, &tile);
            if (!IntersectRects(&overlap, tile, *part) || !IntersectRects(&overlap, overlap, m_rcWindow))
                continue;
            int number;
            if (!m_info.GetTileNumber(column, row, &number))
                continue;
            void* cached = nullptr;
            bool fromCache = GetCachedTile(number, &cached) && cached;
            if (!fromCache) {
                // The tile is read whole even when only a corner of it is visible.
                file->Seek(m_lPixelOffset + m_info.TileFileOffset(number), CFile::begin);
                ReadExactly(file, m_pTile, static_cast<UINT>(m_info.GetTileBytes()));
            }
            CDIB tilePicture;
            tilePicture.AttachRaw(tw, th, fromCache ? cached : m_pTile, bpp);
            // Cached pixels are top-down, whereas tiles in the file are stored bottom-up.
            tilePicture.SetTopDown(fromCache ? 1 : 0);
            // dx and dy are positions in the window, sx and sy in the tile. A tile starting 28
            // pixels left of the window has sx = 28 and dx = 0.
            int dx = overlap.left - m_rcWindow.left, dy = overlap.top - m_rcWindow.top;
            int sx = overlap.left - tile.left, sy = overlap.top - tile.top;
            int w = overlap.right - overlap.left, h = overlap.bottom - overlap.top;
            if (!m_info.IsDiamond()) {
                tilePicture.Blit(&windowPicture, dx, dy, w, h, sx, sy, -1);
            } else if (bpp == 8) {
                // Only the diamond inscribed in the tile, measured from the tile's corner.
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        int tx = sx + x, ty = sy + y;
                        // Doubled distances from the tile's centre avoid halves. In a 4 x 2 tile,
                        // row 0 has ay = -1: x = 0 gives 3 * 2 + 1 * 4 = 10, above 8, and is
                        // skipped, while x = 1 gives 1 * 2 + 4 = 6 and is copied.
                        int ax = 2 * tx + 1 - tw, ay = 2 * ty + 1 - th;
                        if ((ax < 0 ? -ax : ax) * th + (ay < 0 ? -ay : ay) * tw > tw * th)
                            continue;
                        const BYTE* s = tilePicture.PixelAddress(tx, ty);
                        BYTE* d = windowPicture.PixelAddress(dx + x, dy + y);
                        if (s && d)
                            *d = *s;
                    }
                }
            }
            // Called for tiles read from the file too, not just for cached ones.
            ReleaseCachedTile(number, part);
        }
    }
}
