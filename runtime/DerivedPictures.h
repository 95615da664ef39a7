#pragma once
// Pictures made from other pictures: a black-and-white silhouette (the flash
// on a map cell whose construction changes), a stretched copy (map
// decorations, the overview map, scene backgrounds, battle pictures) and a
// picture tiled with a smaller one (dialog frames and backgrounds).
//
// The loader argument and callback are the picture manager's (a graphic id
// and GetGraphicBits), the palette its shared palette. Every operation
// returns false and leaves the picture unusable on missing or bad input;
// callers then release it.

#include "framework/DIB.h"

class CGamePalette;

class CSilhouetteSprite : public CSprite {
public:
    CSilhouetteSprite() = default;
    // Pixels of the kept colour stay, black stays black, all else turns white.
    bool CreateFrom(const CGamePalette* palette, int width, int height, int arg, PFNDIBLOADER loader);

private:
    int m_kept = 0;
};

class CStretchDIB : public CDIB {
    DECLARE_SERIAL(CStretchDIB)
public:
    CStretchDIB() = default;
    bool CreateStretched(int width, int height, CDIB* source);
    // The source rows follow the header's sign (positive: bottom-up). The
    // source is scaled onto the width rounded up to a multiple of 4, and the
    // picture keeps the first `width` columns of that.
    bool CreateStretchedFromInfo(int width, int height, const BITMAPINFO* header, const void* bits);
    bool CreateStretchedFromGraphic(int width, int height, const CGamePalette* palette, int sourceWidth,
                                    int sourceHeight, int arg, PFNDIBLOADER loader);
};

class CTileDIB : public CSprite {
    DECLARE_DYNCREATE(CTileDIB)
public:
    CTileDIB() = default;
    // A picture of the width rounded up to a multiple of 4, covered by whole
    // copies of the source from the top-left corner (no transparent colour),
    // cut at the right and bottom edges.
    bool FillTiled(int width, int height, CDIB* source);
    bool FillTiledFromGraphic(int width, int height, const CGamePalette* palette, int tileWidth, int tileHeight,
                              int arg, PFNDIBLOADER loader);
};

// width rounded up to a multiple of 4.
inline int RoundUpToFour(int width) { return width % 4 == 0 ? width : width - width % 4 + 4; }
