#pragma once
// Pictures: reference-counted device-independent bitmaps and sprites.
//
// A CDIB is plain memory (a header, a colour table and pixel rows), so every
// picture operation but drawing to a device context runs on the host too. The
// game's pictures are 8-bit palette pictures; 1, 4, 16 and 24 bits are read,
// written and blitted as well.
//
// Ownership: whoever creates a picture calls Retain once for every holder;
// Release deletes it when the count comes down to exactly 0. A picture whose
// bits come from a loader (the picture manager's cache) holds them only between
// LoadBits and UnloadBits.
#include "framework/GdiTypes.h"
#include "platform/core/Object.h"

#include <cstddef>

class CArchive;
class CFile;
class CGamePalette;
#if VK_WIN32
class CDC;
#endif

// Fetches the pixels of a loader picture; the loader's owner keeps the memory.
// The bits it hands out for one argument are one picture that nobody draws
// into: a sprite keeps what it learnt of them (its opaque runs) for as long as
// they come back at the same address.
typedef void* (*PFNDIBLOADER)(int arg);

// An explicit palette index as a colour argument.
constexpr DWORD DIB_INDEX_FLAG = 0x01000000;

class CDIB;

// The rows of an 8-bit picture found once for many blits into it: the address
// of its pixel (0, 0) and the step from each row to the next. A surface
// composing a frame finds them once instead of once for every object.
struct SBlitRows {
    CDIB* dest = nullptr;
    BYTE* origin = nullptr;  // null: the picture is asked for its rows at each blit
    ptrdiff_t step = 0;
    int width = 0, height = 0;

    // The rows of dest where they lie a fixed step apart over the whole
    // picture, else only dest.
    static SBlitRows Of(CDIB* dest);
};

class CDIB : public CObject {
    DECLARE_SERIAL(CDIB)
public:
    CDIB();
    ~CDIB() override;
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    void Serialize(CArchive& ar) override;

    // Called whenever the bits or the header change (each time a loader
    // picture's bits are fetched).
    virtual void OnChange() {}
    virtual int CopyFrom(const CDIB* src);
    // Address of pixel (x, y) counted from the top-left, or null outside.
    virtual BYTE* PixelAddress(int x, int y) const;
#if VK_WIN32
    virtual int LoadResource(UINT id);
#endif
    virtual int LoadFile(LPCSTR path);
    virtual int ReadFromFile(CFile* file);
    virtual int WriteToFile(CFile* file);
    virtual int SaveAs(LPCSTR path);
    virtual int WriteHeader(CFile* file);
    virtual int WriteBits(CFile* file);
#if VK_WIN32
    virtual int Draw(CDC* dc, int x, int y);
#endif
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual void GetRect(RECT* out) const;
    virtual int ScrollBuffer(int dx, int dy);
    virtual int ResizeBuffer(const SIZE* size);
    // Copies a w x h block from (sx, sy) of this picture to dest at (x, y).
    // key -1 = no transparent colour.
    virtual void Blit(CDIB* dest, int x, int y, int w, int h, int sx, int sy, int key = -1);
    // The same with no key given, into rows found beforehand.
    virtual void BlitToRows(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy);
    virtual DWORD GetImageSize() const;
#if VK_WIN32
    virtual void UpdateFromDrawDC();
#endif
    virtual int GetPhase() const;
    virtual int SetPhase(int phase);
    virtual int GetPhaseCount() const;
    // Reads the pixel block; raises the end-of-file exception on a short read.
    virtual void* ReadBits(CFile* file, const BITMAPINFO* header, DWORD size);
    virtual int GetStride() const;

    int Retain();
    int Release();
    int GetRefCount() const { return m_nRefs; }

    int Attach(const BITMAPINFO* header, void* bits, BOOL copy);
    int AttachRaw(int w, int h, void* bits, int bitsPerPixel);
    int CreateFromInfo(const BITMAPINFO* tmpl, int w, int h, COLORREF fill);
    int CreateFilled(const CGamePalette* pal, int w, int h, COLORREF fill);
    void Fill(COLORREF colour);
    int BindLoader(const CGamePalette* pal, int w, int h, int arg, PFNDIBLOADER loader);
    int BindLoaderNoPalette(int w, int h, int arg, PFNDIBLOADER loader);
    int BindLoaderFrom(const CDIB* tmpl, int w, int h, int arg, PFNDIBLOADER loader);
    // In the header: every object's picture is loaded and unloaded on each repaint.
    int LoadBits()
    {
        if (m_pfnLoader && !m_pBits) {
            m_pBits = m_pfnLoader(m_nLoaderArg);
            OnChange();
        }
        return m_pBits != nullptr;
    }
    void UnloadBits()
    {
        if (m_pfnLoader)
            m_pBits = nullptr;
    }
    void* GetBits() const { return m_pBits; }
    int GetColourCount() const;
    int RemapColours(int len, BYTE* data) const;
#if VK_WIN32
    CDC* GetDrawDC(CDC* reference);
    void ReleaseDrawDC();
#endif

    const BITMAPINFO* GetInfo() const { return m_pInfo; }
    BITMAPINFO* GetInfo() { return m_pInfo; }
    int GetBitCount() const { return m_pInfo ? m_pInfo->bmiHeader.biBitCount : 0; }
    int IsTopDown() const { return m_bTopDown; }
    void SetTopDown(int topDown) { m_bTopDown = topDown; }
    // Index-remap table (256 entries; byte 0 of entry i replaces i), or null.
    void SetRemapTable(const DWORD* table);
    int GetLoaderArg() const { return m_nLoaderArg; }
    void SetLoaderArg(int arg) { m_nLoaderArg = arg; }

    // Width and height of the full header (a phased sprite's whole sheet).
    int GetInfoWidth() const { return m_pInfo ? m_pInfo->bmiHeader.biWidth : 0; }
    int GetInfoHeight() const { return m_pInfo ? m_pInfo->bmiHeader.biHeight : 0; }
    // Row stride of the whole picture from its header.
    int GetInfoStride() const
    {
        return m_pInfo ? StrideOf(m_pInfo->bmiHeader.biBitCount, m_pInfo->bmiHeader.biWidth) : 0;
    }

    // Colour count of a header: the table entries that follow it (0 = no table).
    static int ColourCountOf(const BITMAPINFOHEADER* h);
    static int StrideOf(int bitsPerPixel, int width) { return ((bitsPerPixel * width + 7) / 8 + 3) & ~3; }

protected:
    // Cuts a w x h block from (sx, sy) to (x, y) of dest to both pictures;
    // false when nothing is left.
    bool CutBlock(const CDIB* dest, int x, int y, int* w, int* h, int sx, int sy) const;
    // Allocates a header of 40 + 4 x colours bytes for w x |h| at 8 bits and
    // replaces the old one; top-down from the sign of h. 0 on failure.
    int NewHeader(int colours, int w, int h);
    void FreeOwnedBits();
    // Owned zeroed bits for the current header; 0 on failure.
    int AllocBits();
    void SetColoursFromPalette(const CGamePalette* pal);

    BITMAPINFO* m_pInfo;
    void* m_pBits;
    int m_bOwnsBits;
    int m_nRefs;
    DWORD* m_pRemap;
    int m_bTopDown;
#if VK_WIN32
    CDC* m_pDrawDC;
    void* m_hSection;
    void* m_hOldBitmap;
#endif
    WORD m_wDestWeight;
    WORD m_wSrcWeight;
    int m_nLoaderArg;
    PFNDIBLOADER m_pfnLoader;
};

// A picture with a transparent key colour and a pixel-exact hit test.
class CSprite : public CDIB {
    DECLARE_SERIAL(CSprite)
public:
    // Key value that takes the top-left pixel's value at the next change.
    static constexpr int KEY_FROM_TOP_LEFT = 0x7FFFFFFF;

    CSprite();
    ~CSprite() override;

    void OnChange() override;
    int CopyFrom(const CDIB* src) override;
    void Blit(CDIB* dest, int x, int y, int w, int h, int sx, int sy, int key = -1) override;
    void BlitToRows(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy) override;
    // Whether (x, y), relative to the sprite, hits a pixel that is not the key.
    virtual int HitPixel(int x, int y);

    int GetKeyColour() const { return m_nKey; }
    void SetKeyColour(int key) { m_nKey = key; }
    void SetPixelHitTest(int on) { m_bPixelHitTest = on; }

    // The opaque runs a sprite learnt of its loader bits (kept in DIBBlit.cpp).
    struct RunCache;

protected:
    // The value of pixel (x, y) as a key is compared; -1 outside or without bits.
    long ReadPixelValue(int x, int y) const;

    int m_nKey;
    int m_bPixelHitTest;

private:
    // Blit with the sprite's own key unless one is given.
    void BlitKeyed(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy, int key);
    // A keyed 8-bit block from loader bits into an 8-bit picture, copied as
    // the runs of pixels that are not the key; false when it must go the
    // general way. With rows found beforehand (their origin set) the
    // destination is not asked for its rows.
    bool BlitRuns(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy, BYTE key);

    RunCache* m_pRuns;
    // Keyed blits of loader bits so far, up to the number after which the
    // runs are worth learning.
    int m_nLoaderBlits;
};

// A sprite cut into rows x columns of frames; the phase picks one.
class CPhasedSprite : public CSprite {
    DECLARE_SERIAL(CPhasedSprite)
public:
    CPhasedSprite();

    void OnChange() override;
    int CopyFrom(const CDIB* src) override;
    BYTE* PixelAddress(int x, int y) const override;
#if VK_WIN32
    int Draw(CDC* dc, int x, int y) override;
#endif
    int GetWidth() const override;
    int GetHeight() const override;
    void GetRect(RECT* out) const override;
    int GetPhase() const override;
    int SetPhase(int phase) override;
    int GetPhaseCount() const override;

    int SetRows(int n);
    int SetColumns(int n);
    int SetRowIndex(int i);
    int SetColumnIndex(int i);
    int GetFrameSize() const;

    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }

protected:
    int m_nRows;
    int m_nColumns;
    int m_nRowIndex;
    int m_nColumnIndex;
    int m_nFrameHeight;
    int m_nFrameWidth;
};

// A sprite whose phases are separate pixel blocks or separate loader arguments.
class CPhasedSprite2 : public CSprite {
    DECLARE_SERIAL(CPhasedSprite2)
public:
    CPhasedSprite2();
    ~CPhasedSprite2() override;

    int GetPhase() const override;
    int SetPhase(int phase) override;
    int GetPhaseCount() const override;

    int SetFrames(const BITMAPINFO* header, int count, void* const* bits);
    int SetFramesRaw(int w, int h, int count, void* const* bits);
    int SetFrameBits(int count, void* const* bits);
    int BindPictures(int w, int h, int count, const int* args, PFNDIBLOADER loader);
    int SetFrameArgs(int count, const int* args);

protected:
    void DropTables();
    void MakeCurrent();

    int m_nPhaseCount;
    int m_nCurrent;
    void** m_ppFrameBits;
    int* m_pFrameArgs;
};
