/*
 * Lays text out on a grid of fixed cells for builds without VK_WIN32, and holds the pointer to the
 * engine in use. Measure and Draw walk the bytes by the same rules, so the marks fall in the cells
 * that were measured. Draw uses the palette entry nearest to the wanted colour, and EndDraw tells
 * the picture that it changed.
 */
#include "messages/MessageText.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"

#include <algorithm>
#include <cstring>

#if !VK_WIN32
namespace {

// Fixed cells: a single byte is half the font height wide, a double-byte
// character the full height; lines are the font height apart.
class CCellTextEngine : public CMessageTextEngine {
public:
    CMessageFontDesc GetSystemMessageFont() override
    {
        CMessageFontDesc f;
        f.face = "細明體";
        f.height = -12;
        f.weight = 400;
        return f;
    }

    // The width is that of the longest line. With a height of -12, "AB", a line break and "C"
    // measure 12 x 24; an empty text is still one line high.
    bool Measure(const char* text, const CMessageFontDesc& font, UINT format, RECT* rect) override
    {
        const int cell = CellHeight(font);
        int lines = 1;
        int width = 0;
        int line = 0;
        for (const char* p = text; *p; ++p) {
            const uint8_t b = static_cast<uint8_t>(*p);
            // In single-line mode a line break falls through and, being below 32, adds no width.
            if (b == '\n' && !(format & kDtSingleLine)) {
                ++lines;
                line = 0;
                continue;
            }
            // The test of p[1] keeps a lead byte at the very end from stepping over the
            // terminator; it then counts as a single byte.
            if (b >= 0x81 && b <= 0xFE && p[1]) {
                line += cell;
                ++p;
            } else if (b >= 32) {
                line += cell / 2;
            }
            width = std::max(width, line);
        }
        *rect = {0, 0, width, lines * cell};
        return true;
    }

    bool Draw(CDIB* picture, const char* text, const CMessageFontDesc& font, UINT format, const RECT& rect,
              COLORREF colour) override
    {
        RECT size;
        Measure(text, font, format, &size);
        const int cell = CellHeight(font);
        int y = rect.top;
        // A 12-pixel line in a rectangle 40 high starts 14 pixels down.
        if (format & kDtVCenter)
            y += (rect.bottom - rect.top - size.bottom) / 2;
        int x = rect.left;
        // A picture without colour information is marked with index 0.
        const BYTE index = picture->GetInfo() ? NearestIndex(picture, colour) : 0;
        for (const char* p = text; *p; ++p) {
            const uint8_t b = static_cast<uint8_t>(*p);
            if (b == '\n' && !(format & kDtSingleLine)) {
                y += cell;
                x = rect.left;
                continue;
            }
            int w = 0;
            if (b >= 0x81 && b <= 0xFE && p[1]) {
                w = cell;
                ++p;
            } else if (b >= 32) {
                w = cell / 2;
            }
            if (w > 0) {
                // One mark in the middle of the cell stands for the glyph.
                BYTE* px = picture->PixelAddress(x + w / 2, y + cell / 2);
                if (px)
                    *px = index;
            }
            x += w;
        }
        return true;
    }

    bool BeginDraw(CDIB* picture) override { return picture->GetBits() != nullptr; }
    void EndDraw(CDIB* picture) override { picture->OnChange(); }

private:
    // The sign is dropped, so -12 and 12 both give 12; a height of 0 gives 16.
    static int CellHeight(const CMessageFontDesc& font) { return font.height < 0 ? -font.height : (font.height ? font.height : 16); }
    // Compares squared distances over red, green and blue; on a tie the lowest index wins.
    static BYTE NearestIndex(CDIB* picture, COLORREF c)
    {
        const BITMAPINFO* info = picture->GetInfo();
        const int n = CDIB::ColourCountOf(&info->bmiHeader);
        int best = 0;
        long bestDist = 0x7FFFFFFF;
        for (int i = 0; i < n; ++i) {
            const RGBQUAD& q = *(info->bmiColors + i);
            const long dr = q.rgbRed - GetRValue(c), dg = q.rgbGreen - GetGValue(c), db = q.rgbBlue - GetBValue(c);
            const long d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return static_cast<BYTE>(best);
    }
};

CCellTextEngine g_cells;
CMessageTextEngine* g_engine = &g_cells;

}  // namespace

CMessageTextEngine& GetMessageTextEngine() { return *g_engine; }
// Only the pointer is kept, so an engine set here must live until it is replaced.
void SetMessageTextEngine(CMessageTextEngine* engine) { g_engine = engine ? engine : &g_cells; }
#endif
