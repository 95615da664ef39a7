/*
 * Builds new pictures by copying pixels out of a source picture. Each builder rejects bad input,
 * makes its own target, copies while the source's bits are loaded, and reports the new pixels
 * through OnChange. The variants that take a loader bind it to a temporary CDIB; the stretching
 * one then passes through CreateStretched to CreateStretchedFromInfo, the tiling one through
 * FillTiled. Every successful LoadBits is paired with an UnloadBits, so a new exit between the two
 * must unload as well.
 */
#include "runtime/DerivedPictures.h"

#include "framework/GamePalette.h"
#include "platform/core/Archive.h"

#include <cstdlib>
#include <cstring>
#include <memory>

IMPLEMENT_SERIAL(CStretchDIB, CDIB, 0)
IMPLEMENT_DYNCREATE(CTileDIB, CSprite)

// ---- silhouette

bool CSilhouetteSprite::CreateFrom(const CGamePalette* palette, int width, int height, int arg, PFNDIBLOADER loader)
{
    CDIB source;
    if (!source.BindLoader(palette, width, height, arg, loader))
        return false;
    // The recolouring below compares and writes single bytes as palette indices, which only fits
    // 8-bit pixels.
    if (source.GetBitCount() != 8)
        return false;
    if (!source.LoadBits())
        return false;
    // The result is kept and tested after UnloadBits, so a failed copy releases the bits too.
    int copied = CopyFrom(&source);
    source.UnloadBits();
    if (!copied)
        return false;
    // Black and white are looked up as indices because their places depend on the palette.
    const int black = NearestPaletteIndex(palette, 0, 0, 0);
    const int white = NearestPaletteIndex(palette, 255, 255, 255);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            BYTE* p = PixelAddress(x, y);
            if (!p || *p == m_kept || *p == black)
                continue;
            *p = BYTE(white);
        }
    }
    OnChange();
    return true;
}

// ---- stretch

bool CStretchDIB::CreateStretched(int width, int height, CDIB* source)
{
    if (!source || !source->GetInfo())
        return false;
    if (!source->LoadBits())
        return false;
    // Hand the source's own row order over with the header.
    const BITMAPINFO* info = source->GetInfo();
    int colours = ColourCountOf(&info->bmiHeader);
    // The colour table follows the header directly, four bytes an entry, so both are copied as one
    // block.
    size_t size = sizeof(BITMAPINFOHEADER) + 4 * size_t(colours);
    std::unique_ptr<BYTE[]> copy(new BYTE[size]);
    std::memcpy(copy.get(), info, size);
    auto* header = reinterpret_cast<BITMAPINFO*>(copy.get());
    // A negative biHeight marks rows stored top first. The sign is changed in the private copy,
    // leaving the source's own header alone.
    if (source->IsTopDown() && header->bmiHeader.biHeight > 0)
        header->bmiHeader.biHeight = -header->bmiHeader.biHeight;
    bool ok = CreateStretchedFromInfo(width, height, header, source->GetBits());
    source->UnloadBits();
    return ok;
}

bool CStretchDIB::CreateStretchedFromInfo(int width, int height, const BITMAPINFO* header, const void* bits)
{
    if (width < 0 || height < 0 || !header || !bits)
        return false;
    // These depths use whole bytes per pixel, which lets the loop copy a pixel with memcpy.
    const int bpp = header->bmiHeader.biBitCount;
    if (bpp != 8 && bpp != 16 && bpp != 24)
        return false;
    if (!CreateFromInfo(header, width, height, 0))
        return false;
    const int sw = header->bmiHeader.biWidth;
    const int sh = header->bmiHeader.biHeight < 0 ? -header->bmiHeader.biHeight : header->bmiHeader.biHeight;
    const bool sourceTopDown = header->bmiHeader.biHeight < 0;
    // A zero size on either side ends here, with the picture created but no pixels copied; going
    // on would divide by a zero height or width.
    if (sw <= 0 || sh <= 0 || width == 0 || height == 0)
        return true;
    // Colour on colour: each target pixel takes the source pixel it falls on,
    // over the full source, onto a target the width rounded up to four.
    const int wide = RoundUpToFour(width);
    const int bytes = bpp / 8;
    const int sourceStride = StrideOf(bpp, sw);
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (int y = 0; y < height; ++y) {
        // The product is taken in 64 bits to avoid overflow. With 100 source rows and 50 target
        // rows, row 10 reads source row 20.
        int sy = int(int64_t(y) * sh / height);
        // Bottom-up data stores the top row last, so row sy is counted back from sh - 1.
        const BYTE* row = src + size_t(sourceTopDown ? sy : sh - 1 - sy) * size_t(sourceStride);
        for (int x = 0; x < width; ++x) {
            // Scaling by the rounded width: for a target 50 wide, wide is 52, so a source 104 wide
            // is read at 2 * x and its last columns, from 99 on, are not used.
            int sx = int(int64_t(x) * sw / wide);
            BYTE* d = PixelAddress(x, y);
            if (d)
                std::memcpy(d, row + size_t(sx) * size_t(bytes), size_t(bytes));
        }
    }
    OnChange();
    return true;
}

bool CStretchDIB::CreateStretchedFromGraphic(int width, int height, const CGamePalette* palette, int sourceWidth,
                                             int sourceHeight, int arg, PFNDIBLOADER loader)
{
    CDIB bound;
    if (!bound.BindLoader(palette, sourceWidth, sourceHeight, arg, loader))
        return false;
    // The graphic is drawn onto a plain picture first, so the loader's bits are already released
    // when the stretching starts.
    CDIB plain;
    if (!plain.CreateFilled(palette, sourceWidth, sourceHeight, DIB_INDEX_FLAG | 0))
        return false;
    if (!bound.LoadBits())
        return false;
    bound.Blit(&plain, 0, 0, sourceWidth, sourceHeight, 0, 0, -1);
    bound.UnloadBits();
    return CreateStretched(width, height, &plain);
}

// ---- tiles

bool CTileDIB::FillTiled(int width, int height, CDIB* source)
{
    if (width < 0 || height < 0 || !source || !source->GetInfo())
        return false;
    const int wide = RoundUpToFour(width);
    if (!CreateFromInfo(source->GetInfo(), wide, height, 0))
        return false;
    const int tw = source->GetWidth(), th = source->GetHeight();
    // A tile without area leaves the new picture uncovered; its zero step would keep the loops
    // below from ending.
    if (tw <= 0 || th <= 0)
        return true;
    if (!source->LoadBits())
        return false;
    // The last tile may reach past the edge: at 100 wide with tiles of 32, copies start at 0, 32,
    // 64 and 96.
    for (int x = 0; x < wide; x += tw)
        for (int y = 0; y < height; y += th)
            source->CDIB::Blit(this, x, y, tw, th, 0, 0, -1);  // never the sprite's key
    source->UnloadBits();
    OnChange();
    return true;
}

bool CTileDIB::FillTiledFromGraphic(int width, int height, const CGamePalette* palette, int tileWidth,
                                    int tileHeight, int arg, PFNDIBLOADER loader)
{
    CDIB tile;
    if (!tile.BindLoader(palette, tileWidth, tileHeight, arg, loader))
        return false;
    return FillTiled(width, height, &tile);
}
