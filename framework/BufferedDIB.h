#pragma once
// Pictures far larger than the screen (the strategic map is 12928 x 2752):
// only a window of at most the screen's size is held in memory, and the rest is
// read from the open file when the window moves. CMapDIB reads a file whose
// pixels are stored as a grid of equal tiles instead of rows.
#include "framework/DIB.h"

class CBufferedDIB : public CDIB {
    DECLARE_SERIAL(CBufferedDIB)
public:
    CBufferedDIB();

    void Serialize(CArchive& ar) override;

    // Picture coordinates; null outside the window.
    BYTE* PixelAddress(int x, int y) const override;
    // The buffered window.
    void GetRect(RECT* out) const override;
    int ScrollBuffer(int dx, int dy) override;
    int ResizeBuffer(const SIZE* size) override;
    DWORD GetImageSize() const override;
    // Reads only the initial window (the file stays in use for later moves).
    void* ReadBits(CFile* file, const BITMAPINFO* header, DWORD size) override;
    int GetStride() const override;

    // Offset of pixel (x, y) from the pixel data in a row file; -1 outside.
    virtual long long FileOffset(int x, int y) const;
    // The bytes of pixel data the file must hold for the header it has; 0
    // when the reads check their own parts.
    virtual unsigned long long PixelBytes() const;
    virtual int IsInWindow(int x, int y) const;
    // Fills `part` (inside the window) of the window buffer from the file.
    virtual void ReadWindow(CFile* file, void* buffer, const RECT* part);

    const RECT& GetWindow() const { return m_rcWindow; }
    CFile* GetFile() const { return m_pFile; }

protected:
    int WindowStride() const;
    // The buffer row (from the top of memory) that holds picture row y.
    BYTE* WindowRow(void* buffer, int y) const;

    RECT m_rcWindow;
    CFile* m_pFile;
    long m_lPixelOffset;
};

// The grid of a tiled map picture.
class CMapInfo : public CObject {
    DECLARE_DYNCREATE(CMapInfo)
public:
    CMapInfo();
    ~CMapInfo() override;

    void Serialize(CArchive& ar) override;

    // table: columns x rows entries of two ints (tile number, a free value), or null.
    void Set(int columns, int rows, const SIZE* tile, const void* table, int diamond);
    void ComputeTileSize(int bitsPerPixel);
    void GetTileRange(RECT* out, BOOL ofWindow) const;
    int GetTileCount(BOOL ofWindow) const;
    int GetTileNumber(int column, int row, int* out) const;
    int GetTileValue(int column, int row, int* out) const;
    int GetTileRect(int column, int row, RECT* out) const;
    long TileFileOffset(int number) const { return static_cast<long>(number) * m_nTileBytes; }
    int IsDiamond() const { return m_bDiamond; }

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetTileWidth() const { return m_nTileWidth; }
    int GetTileHeight() const { return m_nTileHeight; }
    int GetTileBytes() const { return m_nTileBytes; }
    void SetWindow(const RECT& r) { m_rcWindow = r; }

private:
    int m_nColumns;
    int m_nRows;
    int m_nTileWidth;
    int m_nTileHeight;
    int m_nTileBytes;
    int* m_pTable;
    int m_bDiamond;
    RECT m_rcWindow;
};

// What the document's GetMapInfo fills in for a tiled background.
struct MAPINFORECORD {
    int nColumns;
    int nRows;
    int nTileWidth;
    int nTileHeight;
    int bDiamond;
    const void* pTable;
};

class CMapDIB : public CBufferedDIB {
    DECLARE_SERIAL(CMapDIB)
public:
    CMapDIB();
    ~CMapDIB() override;

    void* ReadBits(CFile* file, const BITMAPINFO* header, DWORD size) override;
    void ReadWindow(CFile* file, void* buffer, const RECT* part) override;
    // Tiles are read whole at their own offsets, each one checked.
    unsigned long long PixelBytes() const override { return 0; }

    int SetMapInfo(int columns, int rows, const SIZE* tile, const void* table, int diamond);
    int SetMapInfoRecord(const MAPINFORECORD* record);
    const CMapInfo& GetMapInfo() const { return m_info; }

protected:
    // A tile cache may hand out a tile's pixels (top-down); none here.
    virtual int GetCachedTile(int number, void** bits);
    virtual void ReleaseCachedTile(int number, const RECT* part);

    CMapInfo m_info;
    BYTE* m_pTile;
};
