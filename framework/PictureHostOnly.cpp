// The host build's answers for what pictures ask of the system: there is no
// screen, no dialog and no logical palette, so the palette lives in memory only.
#if !VK_WIN32
#include "framework/GamePalette.h"
#include "framework/PictureHost.h"

namespace {
SIZE g_screen = {800, 600};
}

SIZE GetScreenSize() { return g_screen; }

void SetHostScreenSize(int cx, int cy)
{
    g_screen.cx = cx;
    g_screen.cy = cy;
}

int AskPictureFileName(int, CString&) { return 0; }

int CGamePalette::PlatformCreate() { return 1; }
void CGamePalette::PlatformSetEntries(UINT, UINT) {}
void CGamePalette::PlatformDelete() { m_hPalette = nullptr; }

void CGamePalette::EndAnimation()
{
    for (int i = PALETTE_FIRST_USABLE; i <= PALETTE_LAST_USABLE; ++i)
        m_targets[i].peFlags = PC_NOCOLLAPSE;
    SetEntries(PALETTE_FIRST_USABLE, PALETTE_LAST_USABLE - PALETTE_FIRST_USABLE + 1,
               m_targets + PALETTE_FIRST_USABLE);
}
#endif
