#pragma once
// How the text pictures measure and draw their text. On Windows it is the
// system's text drawing into the picture's drawing context; the host build
// has no fonts, so it lays text out on a fixed cell grid (half the font
// height per single byte, the full height per double-byte character) and
// marks each character cell, which keeps layout and paging testable.
#include "platform/core/Types.h"

#include <string>

class CDIB;

// Text-drawing format flags (as the system's).
const UINT kDtCenter = 0x1;
const UINT kDtRight = 0x2;
const UINT kDtVCenter = 0x4;
const UINT kDtSingleLine = 0x20;
const UINT kDtNoClip = 0x100;
const UINT kDtCalcRect = 0x400;
const UINT kDtNoPrefix = 0x800;

struct CMessageFontDesc {
    std::string face;
    int height = -16;  // negative: character height in pixels
    int weight = 400;
};

class CMessageTextEngine {
public:
    virtual ~CMessageTextEngine() = default;
    // The system's message font.
    virtual CMessageFontDesc GetSystemMessageFont() = 0;
    // The text's rectangle from (0, 0); false on failure.
    virtual bool Measure(const char* text, const CMessageFontDesc& font, UINT format, RECT* rect) = 0;
    // Draws the text transparently into the picture in the rectangle.
    virtual bool Draw(CDIB* picture, const char* text, const CMessageFontDesc& font, UINT format, const RECT& rect,
                      COLORREF colour) = 0;
    // Brackets a series of Draw calls on one picture (the drawing context).
    virtual bool BeginDraw(CDIB* picture) = 0;
    virtual void EndDraw(CDIB* picture) = 0;
};

CMessageTextEngine& GetMessageTextEngine();
// Replaces the engine (not owned); none puts the build's own back.
void SetMessageTextEngine(CMessageTextEngine* engine);
