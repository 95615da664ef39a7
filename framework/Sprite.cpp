// Sprites: a key colour and a pixel hit test; phased sprites cut into frames.
#include "framework/DIB.h"

#include "platform/core/Archive.h"

#include <cstdlib>
#include <cstring>

// Draws pictures with a transparent key colour and selects frames from them. A blit that names no
// key falls back to the sprite's own, and the same key decides which pixels a hit test ignores.
// CPhasedSprite cuts one picture into a grid and offsets pixel addresses to the current cell,
// while CPhasedSprite2 switches its bits pointer or loader argument between whole frames and
// accepts no phase until a frame table is set.
IMPLEMENT_SERIAL(CSprite, CDIB, 1)
IMPLEMENT_SERIAL(CPhasedSprite, CSprite, 1)
IMPLEMENT_SERIAL(CPhasedSprite2, CSprite, 1)

// --- CSprite ----------------------------------------------------------------

CSprite::CSprite() : m_nKey(KEY_FROM_TOP_LEFT), m_bPixelHitTest(1), m_pRuns(nullptr), m_nLoaderBlits(0) {}

// Returns the value in the form m_nKey has, or -1 for a point without an address or an unhandled
// depth. In 4 bits, byte 0x3A gives 3 at x = 0 and 10 at x = 1. In 24 bits the first byte in
// memory ends up highest: 10 20 30 (hex) reads as 0x102030.
long CSprite::ReadPixelValue(int x, int y) const
{
    const BYTE* p = PixelAddress(x, y);
    if (!p)
        return -1;
    switch (GetBitCount()) {
    case 4:
        return (x & 1) ? (p[0] & 0xF) : (p[0] >> 4);
    case 8:
        return p[0];
    case 16:
        return p[0] | (p[1] << 8);
    case 24:
        return (p[0] << 16) | (p[1] << 8) | p[2];
    default:
        return -1;
    }
}

void CSprite::OnChange()
{
    CDIB::OnChange();
    if (m_nKey == KEY_FROM_TOP_LEFT) {
        // The key is the top-left pixel's value; a 4-bit picture's is the high nibble.
        long v = ReadPixelValue(0, 0);
        // A negative value leaves the marker in place, so a later change tries again; a key once
        // found is kept.
        if (v >= 0)
            m_nKey = static_cast<int>(v);
    }
}

int CSprite::CopyFrom(const CDIB* src)
{
    int ok = CDIB::CopyFrom(src);
    if (ok && src->IsKindOf(RUNTIME_CLASS(CSprite))) {
        const CSprite* s = static_cast<const CSprite*>(src);
        m_nKey = s->m_nKey;
        m_bPixelHitTest = s->m_bPixelHitTest;
    }
    return ok;
}

void CSprite::Blit(CDIB* dest, int x, int y, int w, int h, int sx, int sy, int key)
{
    SBlitRows rows;
    rows.dest = dest;
    BlitKeyed(rows, x, y, w, h, sx, sy, key);
}

void CSprite::BlitToRows(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy)
{
    BlitKeyed(rows, x, y, w, h, sx, sy, -1);
}

// Key -1 means the caller named none. Up to 8 bits the sprite's own key travels as a flagged
// index, so 5 becomes DIB_INDEX_FLAG | 5. BlitRuns is tried first with the key's low byte; the
// ordinary blit follows when it answers 0.
void CSprite::BlitKeyed(const SBlitRows& rows, int x, int y, int w, int h, int sx, int sy, int key)
{
    if (key == -1 && m_nKey != -1)
        key = GetBitCount() <= 8 ? static_cast<int>(DIB_INDEX_FLAG | (m_nKey & 0xFFFF)) : m_nKey;
    if (key != -1 && BlitRuns(rows, x, y, w, h, sx, sy, static_cast<BYTE>(key & 0xFF)))
        return;
    CDIB::Blit(rows.dest, x, y, w, h, sx, sy, key);
}

// Right and bottom edges lie outside. Without a key, or with the pixel test off, the whole
// rectangle hits. An unreadable pixel gives -1, which cannot equal the key here and so counts as a
// hit.
int CSprite::HitPixel(int x, int y)
{
    RECT r;
    GetRect(&r);
    if (x < r.left || y < r.top || x >= r.right || y >= r.bottom)
        return 0;
    if (!m_bPixelHitTest || m_nKey == -1)
        return 1;
    LoadBits();
    long v = ReadPixelValue(x, y);
    UnloadBits();
    return v == m_nKey ? 0 : 1;
}

// --- CPhasedSprite ----------------------------------------------------------

CPhasedSprite::CPhasedSprite()
    : m_nRows(1), m_nColumns(1), m_nRowIndex(0), m_nColumnIndex(0), m_nFrameHeight(0),
      m_nFrameWidth(0)
{
}

// The frame size is set before the base call looks for a key at (0, 0), because PixelAddress
// refuses every point while the size is zero. Remainders are dropped: 100 lines in 3 rows make
// frames of 33.
void CPhasedSprite::OnChange()
{
    m_nFrameHeight = m_nRows > 0 ? GetInfoHeight() / m_nRows : 0;
    m_nFrameWidth = m_nColumns > 0 ? GetInfoWidth() / m_nColumns : 0;
    CSprite::OnChange();
}

int CPhasedSprite::CopyFrom(const CDIB* src)
{
    int ok = CSprite::CopyFrom(src);
    if (ok && src->IsKindOf(RUNTIME_CLASS(CPhasedSprite))) {
        const CPhasedSprite* s = static_cast<const CPhasedSprite*>(src);
        m_nRows = s->m_nRows;
        m_nColumns = s->m_nColumns;
        m_nRowIndex = s->m_nRowIndex;
        m_nColumnIndex = s->m_nColumnIndex;
        m_nFrameHeight = s->m_nFrameHeight;
        m_nFrameWidth = s->m_nFrameWidth;
    }
    return ok;
}

BYTE* CPhasedSprite::PixelAddress(int x, int y) const
{
    // Coordinates inside the frame only: a point past the frame's edge would
    // otherwise land in the neighbouring frame.
    if (x < 0 || y < 0 || x >= m_nFrameWidth || y >= m_nFrameHeight)
        return nullptr;
    return CSprite::PixelAddress(x + m_nColumnIndex * m_nFrameWidth, y + m_nRowIndex * m_nFrameHeight);
}

int CPhasedSprite::GetWidth() const { return m_nFrameWidth; }
int CPhasedSprite::GetHeight() const { return m_nFrameHeight; }

void CPhasedSprite::GetRect(RECT* out) const
{
    out->left = 0;
    out->top = 0;
    out->right = m_nFrameWidth;
    out->bottom = m_nFrameHeight;
}

int CPhasedSprite::GetPhase() const { return m_nRowIndex * m_nColumns + m_nColumnIndex; }
int CPhasedSprite::GetPhaseCount() const { return m_nRows * m_nColumns; }

// Phases run along the rows: with 2 rows of 4 columns, phase 6 is row 1, column 2. Passing -1
// steps on and wraps from 7 to 0; a phase out of range answers -1 and keeps the frame.
int CPhasedSprite::SetPhase(int phase)
{
    int count = GetPhaseCount();
    if (phase == -1)
        phase = GetPhase() + 1 >= count ? 0 : GetPhase() + 1;
    if (phase < 0 || phase >= count)
        return -1;
    m_nRowIndex = phase / m_nColumns;
    m_nColumnIndex = phase % m_nColumns;
    return phase;
}

// Refused when a frame would be less than one line high. The row returns to 0 because the old
// index may lie past the new grid; the column stays.
int CPhasedSprite::SetRows(int n)
{
    if (n <= 0 || GetInfoHeight() / n <= 0)
        return 0;
    m_nRows = n;
    m_nRowIndex = 0;
    m_nFrameHeight = GetInfoHeight() / n;
    return 1;
}

int CPhasedSprite::SetColumns(int n)
{
    if (n <= 0 || GetInfoWidth() / n <= 0)
        return 0;
    m_nColumns = n;
    m_nColumnIndex = 0;
    m_nFrameWidth = GetInfoWidth() / n;
    return 1;
}

int CPhasedSprite::SetRowIndex(int i)
{
    if (i < 0 || i >= m_nRows)
        return 0;
    m_nRowIndex = i;
    return 1;
}

int CPhasedSprite::SetColumnIndex(int i)
{
    if (i < 0 || i >= m_nColumns)
        return 0;
    m_nColumnIndex = i;
    return 1;
}

// Rows are rounded up to whole bytes, not to a DIB's 4-byte lines: a 4-bit frame 5 wide and 3 high
// takes 3 * 3 = 9 bytes.
int CPhasedSprite::GetFrameSize() const
{
    return ((GetBitCount() * m_nFrameWidth + 7) / 8) * m_nFrameHeight;
}

// --- CPhasedSprite2 ---------------------------------------------------------

CPhasedSprite2::CPhasedSprite2()
    : m_nPhaseCount(0), m_nCurrent(0), m_ppFrameBits(nullptr), m_pFrameArgs(nullptr)
{
}

CPhasedSprite2::~CPhasedSprite2() { DropTables(); }

void CPhasedSprite2::DropTables()
{
    delete[] m_ppFrameBits;
    m_ppFrameBits = nullptr;
    delete[] m_pFrameArgs;
    m_pFrameArgs = nullptr;
}

int CPhasedSprite2::GetPhase() const { return m_nCurrent; }
int CPhasedSprite2::GetPhaseCount() const { return m_nPhaseCount; }

// A bits table takes precedence over loader arguments, and its pixels are marked as not owned by
// the sprite. With a loader the pointer is cleared, since it still refers to the previous frame.
void CPhasedSprite2::MakeCurrent()
{
    if (m_ppFrameBits) {
        m_pBits = m_ppFrameBits[m_nCurrent];
        m_bOwnsBits = 0;
    } else if (m_pFrameArgs) {
        m_nLoaderArg = m_pFrameArgs[m_nCurrent];
        if (m_pfnLoader)
            m_pBits = nullptr;
    }
}

int CPhasedSprite2::SetPhase(int phase)
{
    if (m_nPhaseCount <= 0)
        return 0x7FFF;
    if (phase == -1)
        phase = m_nCurrent + 1 >= m_nPhaseCount ? 0 : m_nCurrent + 1;
    if (phase < 0 || phase >= m_nPhaseCount)
        return 0x7FFF;
    m_nCurrent = phase;
    MakeCurrent();
    return m_nCurrent;
}

// Copies the pointers but not the pixels, which must outlive their use here. DropTables clears
// both kinds of table, so only the new one is in force.
int CPhasedSprite2::SetFrameBits(int count, void* const* bits)
{
    if (count <= 0 || !bits)
        return 0;
    void** table = new void*[count];
    std::memcpy(table, bits, sizeof(void*) * count);
    DropTables();
    m_ppFrameBits = table;
    m_nPhaseCount = count;
    m_nCurrent = 0;
    MakeCurrent();
    return 1;
}

int CPhasedSprite2::SetFrameArgs(int count, const int* args)
{
    if (count <= 0 || !args)
        return 0;
    int* table = new int[count];
    std::memcpy(table, args, sizeof(int) * count);
    DropTables();
    m_pFrameArgs = table;
    m_nPhaseCount = count;
    m_nCurrent = 0;
    MakeCurrent();
    return 1;
}

int CPhasedSprite2::SetFrames(const BITMAPINFO* header, int count, void* const* bits)
{
    if (count <= 0 || !bits || !Attach(header, bits[0], FALSE))
        return 0;
    return SetFrameBits(count, bits);
}

int CPhasedSprite2::SetFramesRaw(int w, int h, int count, void* const* bits)
{
    if (count <= 0 || !bits || !AttachRaw(w, h, bits[0], 8))
        return 0;
    return SetFrameBits(count, bits);
}

// The loader is bound before the table goes in, because MakeCurrent clears the bits only when a
// loader is set.
int CPhasedSprite2::BindPictures(int w, int h, int count, const int* args, PFNDIBLOADER loader)
{
    if (count <= 0 || !args || !BindLoaderNoPalette(w, h, args[0], loader))
        return 0;
    return SetFrameArgs(count, args);
}
