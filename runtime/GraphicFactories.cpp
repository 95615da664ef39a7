// The picture manager's factories: picture objects bound to the cache through
// the loader callback, and a few pictures made on the spot.
#include "framework/GamePalette.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"

#include <new>

namespace {

// Gives the picture its size, its id and the GetGraphicBits callback instead of pixel data. It
// also fails while the manager has no archives open, because every size is then 0 by 0.
bool Bind(CDIB* p, int id, bool withPalette)
{
    if (!IsValidGraphicId(id))
        return false;
    SIZE s = GetGraphicSize(id);
    if (s.cx <= 0 || s.cy <= 0)
        return false;
    if (withPalette)
        return p->BindLoader(GetGraphicPalette(), s.cx, s.cy, id, &GetGraphicBits) != 0;
    return p->BindLoaderNoPalette(s.cx, s.cy, id, &GetGraphicBits) != 0;
}

}  // namespace

CDIB* CreateGraphicDIB(int id, bool withPalette)
{
    CDIB* p = new (std::nothrow) CDIB;
    if (!p)
        return nullptr;
    return GivePicture(p, Bind(p, id, withPalette));
}

CSprite* CreateGraphicSprite(int id, bool withPalette)
{
    CSprite* p = new (std::nothrow) CSprite;
    if (!p)
        return nullptr;
    bool ok = Bind(p, id, withPalette);
    // The key colour is set whether or not the binding worked; the outcome travels separately in
    // ok.
    p->SetKeyColour(0);
    return GivePicture(p, ok);
}

CPhasedSprite* CreatePhasedSprite(int id, int rows, int columns, bool withPalette)
{
    CPhasedSprite* p = new (std::nothrow) CPhasedSprite;
    if (!p)
        return nullptr;
    bool ok = Bind(p, id, withPalette);
    p->SetKeyColour(0);
    if (ok) {
        p->SetRows(rows);
        p->SetColumns(columns);
    }
    return GivePicture(p, ok);
}

CPhasedSprite2* CreatePhasedSprite2(const int* ids, int count)
{
    if (count < 1 || !ids)
        return nullptr;
    CPhasedSprite2* p = new (std::nothrow) CPhasedSprite2;
    if (!p)
        return nullptr;
    bool ok = false;
    // The size doubles as the failure mark. Ids of 32x32, 32x32 and 32x40 reset it to 0 by 0 at
    // the third, which ends the loop and skips the binding below, so ok stays false.
    SIZE s = IsValidGraphicId(ids[0]) ? GetGraphicSize(ids[0]) : SIZE{0, 0};
    // Every phase is drawn with the first one's geometry.
    for (int i = 1; i < count && s.cx > 0; ++i) {
        const SIZE phase = IsValidGraphicId(ids[i]) ? GetGraphicSize(ids[i]) : SIZE{0, 0};
        if (phase.cx != s.cx || phase.cy != s.cy)
            s = SIZE{0, 0};
    }
    if (s.cx > 0 && s.cy > 0) {
        // Bound with the palette's colours, then given every phase's id.
        ok = p->BindLoader(GetGraphicPalette(), s.cx, s.cy, ids[0], &GetGraphicBits) &&
             p->SetFrameArgs(count, ids);
    }
    p->SetKeyColour(0);
    return GivePicture(p, ok);
}

CTileDIB* CreateTiledDIB(int width, int height, int id)
{
    CTileDIB* p = new (std::nothrow) CTileDIB;
    if (!p)
        return nullptr;
    SIZE s = IsValidGraphicId(id) ? GetGraphicSize(id) : SIZE{0, 0};
    // The size is tested first, so an unknown id does not reach the tiling call.
    bool ok = s.cx > 0 && s.cy > 0 &&
              p->FillTiledFromGraphic(width, height, GetGraphicPalette(), s.cx, s.cy, id, &GetGraphicBits);
    p->SetKeyColour(0);
    return GivePicture(p, ok);
}

CDIB* CreateSolidDIB(int width, int height, COLORREF colour)
{
    CDIB* p = new (std::nothrow) CDIB;
    if (!p)
        return nullptr;
    const CGamePalette* pal = GetGraphicPalette();
    // The picture holds palette indices, so the colour shown is the closest palette entry and may
    // differ from the one asked for.
    BYTE index = NearestPaletteIndex(pal, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return GivePicture(p, p->CreateFilled(pal, width, height, DIB_INDEX_FLAG | index) != 0);
}

CSprite* CreateSolidSprite(int width, int height, COLORREF colour)
{
    CSprite* p = new (std::nothrow) CSprite;
    if (!p)
        return nullptr;
    const CGamePalette* pal = GetGraphicPalette();
    // The fill with index 0 must come before the dots: the loop writes only every other pixel and
    // leaves the rest as they are.
    bool ok = p->CreateFilled(pal, width, height, DIB_INDEX_FLAG | 0) != 0;
    p->SetKeyColour(0);
    if (ok) {
        // The 50 % halftone brush: the colour on the even squares of a
        // checkerboard, the background (index 0, transparent) on the others.
        BYTE index = NearestPaletteIndex(pal, GetRValue(colour), GetGValue(colour), GetBValue(colour));
        // The start column alternates with the row: row 0 sets x = 0, 2, 4 and row 1 sets x = 1,
        // 3, 5. Pixels without an address are skipped.
        for (int y = 0; y < height; ++y)
            for (int x = (y & 1); x < width; x += 2)
                if (BYTE* d = p->PixelAddress(x, y))
                    *d = index;
        // The dots were written directly through pixel addresses, so the picture is told of the
        // change once, after the last one.
        p->OnChange();
    }
    return GivePicture(p, ok);
}
