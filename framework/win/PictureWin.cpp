// Pictures on the screen: drawing to device contexts, bitmap resources, the
// logical palette behind CGamePalette, the screen size and the file dialogs.
// The portable headers first: the core's geometry names clash with the
// system headers' when those come first.
#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/PictureHost.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApp.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

SIZE GetScreenSize()
{
    SIZE s = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return s;
}

// Returns 0 and leaves path untouched when the user cancels or the dialog fails; otherwise path
// receives the chosen name.
int AskPictureFileName(int save, CString& path)
{
    // The dialog reads this buffer as its initial file name, so it has to start as an empty
    // string.
    char name[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = "Image files (*.DIB, *.BMP)\0*.DIB;*.BMP\0All files (*.*)\0*.*\0\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!ok)
        return 0;
    path = name;
    return 1;
}

// --- CGamePalette: the logical palette ------------------------------------------

namespace {
// Has the layout of LOGPALETTE, which declares room for one entry only, so that PlatformCreate can
// fill 256 entries on the stack and cast.
struct LogPal {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
};
}  // namespace

// Expects m_nEntries to be at most 256, the room in LogPal. The handle is overwritten, not freed,
// so an existing palette must go through PlatformDelete first.
int CGamePalette::PlatformCreate()
{
    LogPal log;
    log.palVersion = 0x300;
    log.palNumEntries = static_cast<WORD>(m_nEntries);
    std::memcpy(log.palPalEntry, m_entries, sizeof(PALETTEENTRY) * m_nEntries);
    HPALETTE h = ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log));
    m_hPalette = h;
    return h != nullptr;
}

// start indexes both the system palette and m_entries, so start + count must stay inside both.
// Without a palette handle nothing happens.
void CGamePalette::PlatformSetEntries(UINT start, UINT count)
{
    if (m_hPalette)
        ::SetPaletteEntries(static_cast<HPALETTE>(m_hPalette), start, count, m_entries + start);
}

void CGamePalette::PlatformDelete()
{
    if (m_hPalette)
        ::DeleteObject(static_cast<HPALETTE>(m_hPalette));
    m_hPalette = nullptr;
}

// Shows one step of a fade in one of two ways. With a memory DC the colour table of its selected
// DIB section is rewritten; without one AnimatePalette changes the palette entries directly, which
// affects only entries already marked PC_RESERVED.
void CGamePalette::FadeStep(HDC memoryDC, int level, int steps)
{
    RGBQUAD table[256];
    ScaledTargets(level, steps, table);
    if (memoryDC) {
        ::SetDIBColorTable(memoryDC, 0, 256, table);
        return;
    }
    if (!m_hPalette)
        return;
    PALETTEENTRY e[256];
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the channels are moved by name
    // rather than copied as a block.
    for (int i = 0; i < 256; ++i)
        e[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, PC_RESERVED};
    ::AnimatePalette(static_cast<HPALETTE>(m_hPalette), PALETTE_FIRST_USABLE,
                     PALETTE_LAST_USABLE - PALETTE_FIRST_USABLE + 1, e + PALETTE_FIRST_USABLE);
}

// Ends a fade on the target colours. The usable entries trade PC_RESERVED for PC_NOCOLLAPSE before
// SetEntries receives them, so they stop being open to animation.
void CGamePalette::EndAnimation(HDC memoryDC)
{
    for (int i = PALETTE_FIRST_USABLE; i <= PALETTE_LAST_USABLE; ++i)
        m_targets[i].peFlags = PC_NOCOLLAPSE;
    SetEntries(PALETTE_FIRST_USABLE, PALETTE_LAST_USABLE - PALETTE_FIRST_USABLE + 1,
               m_targets + PALETTE_FIRST_USABLE);
    if (memoryDC) {
        RGBQUAD table[256];
        TargetTable(table);
        ::SetDIBColorTable(memoryDC, 0, 256, table);
    }
}

// --- CDIB on device contexts --------------------------------------------------------

namespace {
// The header as StretchDIBits and CreateDIBSection want it: a top-down
// picture's height negated.
std::vector<BYTE> CallHeader(const BITMAPINFO* info, int topDown, int colours)
{
    // Keeps space for at least one colour, the size of a full BITMAPINFO: 256 colours give 40 +
    // 1024 = 1064 bytes, none give 44, of which 40 are copied.
    std::vector<BYTE> h(sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours > 0 ? colours : 1));
    std::memcpy(h.data(), info, sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours));
    BITMAPINFOHEADER* bh = reinterpret_cast<BITMAPINFOHEADER*>(h.data());
    // Only the copy is changed, so a 480-line picture is passed as -480 while its own header still
    // says 480.
    if (topDown)
        bh->biHeight = -bh->biHeight;
    return h;
}
}  // namespace

// Draws at original size and needs the bits in memory already: it does not load them, and returns
// 0 when they are absent.
int CDIB::Draw(CDC* dc, int x, int y)
{
    if (!dc || !m_pInfo || !m_pBits)
        return 0;
    std::vector<BYTE> h = CallHeader(m_pInfo, m_bTopDown, GetColourCount());
    int w = GetInfoWidth(), ht = GetInfoHeight();
    return ::StretchDIBits(dc->m_hDC, x, y, w, ht, 0, 0, w, ht, m_pBits,
                           reinterpret_cast<BITMAPINFO*>(h.data()), DIB_RGB_COLORS, SRCCOPY)
        != 0;
}

int CPhasedSprite::Draw(CDC* dc, int x, int y)
{
    CDIB frame;
    if (!frame.CopyFrom(this))
        return 0;
    return frame.Draw(dc, x, y);
}

int CDIB::LoadResource(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (!res)
        return 0;
    HGLOBAL mem = ::LoadResource(module, res);
    BITMAPINFO* info = mem ? static_cast<BITMAPINFO*>(::LockResource(mem)) : nullptr;
    if (!info)
        return 0;
    // Resource pages are mapped read-only. PAGE_WRITECOPY lets the picture's colours or pixels be
    // changed in a private copy of the pages.
    DWORD size = ::SizeofResource(module, res);
    DWORD old;
    ::VirtualProtect(info, size, PAGE_WRITECOPY, &old);
    // A bitmap resource has no file header, so the pixels follow the header and colour table: 40 +
    // 4 * 256 = offset 1064 for 256 colours.
    BYTE* bits = reinterpret_cast<BYTE*>(info) + info->bmiHeader.biSize + 4 * ColourCountOf(&info->bmiHeader);
    return Attach(info, bits, FALSE);
}

// Creates the DC once and returns the same one until ReleaseDrawDC. Drawing lands in a separate
// section, so m_pBits changes only through UpdateFromDrawDC. The LoadBits here is paired with
// UnloadBits on each failure path and in ReleaseDrawDC.
CDC* CDIB::GetDrawDC(CDC* reference)
{
    if (m_pDrawDC)
        return m_pDrawDC;
    if (!m_pInfo || !LoadBits())
        return nullptr;
    CDC* dc = new CDC;
    if (!dc->CreateCompatibleDC(reference)) {
        delete dc;
        UnloadBits();
        return nullptr;
    }
    std::vector<BYTE> h = CallHeader(m_pInfo, m_bTopDown, GetColourCount());
    void* sectionBits = nullptr;
    HBITMAP section = ::CreateDIBSection(dc->m_hDC, reinterpret_cast<BITMAPINFO*>(h.data()), DIB_RGB_COLORS,
                                         &sectionBits, nullptr, 0);
    if (!section) {
        delete dc;
        UnloadBits();
        return nullptr;
    }
    // The section was made from the same header, so its row order and length match and one block
    // copy is enough.
    std::memcpy(sectionBits, m_pBits, CDIB::GetImageSize());
    m_hOldBitmap = ::SelectObject(dc->m_hDC, section);
    m_hSection = section;
    m_pDrawDC = dc;
    return dc;
}

// Discards whatever was drawn since the last UpdateFromDrawDC. The old bitmap goes back first
// because GDI does not delete a bitmap that is still selected into a DC.
void CDIB::ReleaseDrawDC()
{
    if (!m_pDrawDC)
        return;
    ::SelectObject(m_pDrawDC->m_hDC, static_cast<HGDIOBJ>(m_hOldBitmap));
    delete m_pDrawDC;
    m_pDrawDC = nullptr;
    ::DeleteObject(static_cast<HBITMAP>(m_hSection));
    m_hSection = nullptr;
    UnloadBits();
}

void CDIB::UpdateFromDrawDC()
{
    if (!m_pDrawDC || !m_pBits || !m_hSection)
        return;
    // The same orientation as in GetDrawDC makes rows return to their places, and a colour table
    // written by GetDIBits lands in this copy, not in m_pInfo.
    std::vector<BYTE> h = CallHeader(m_pInfo, m_bTopDown, GetColourCount());
    ::GetDIBits(m_pDrawDC->m_hDC, static_cast<HBITMAP>(m_hSection), 0, GetInfoHeight(), m_pBits,
                reinterpret_cast<BITMAPINFO*>(h.data()), DIB_RGB_COLORS);
    OnChange();
}
