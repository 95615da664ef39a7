/*
 * Declares sprites that turn message text and picture pairs into pictures. The plain message
 * sprite keeps its text, font, format, style, colours and palette as members, which the setters
 * take one group at a time. The paged sprite derives from it, adds the full text with its cut
 * pages, and offers the page number as the sprite's phase. The dissolve offers its steps through
 * the same three phase methods, so code that drives sprites by phase can handle both.
 */
#pragma once
// Texts as pictures: a framed text sprite, a paged one, and a two-picture
// dissolve.
#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "messages/MaskRegion.h"
#include "messages/MessageText.h"
#include "platform/core/String.h"

#include <vector>

// Frame style bits.
const DWORD kMsgOpaque = 0x1;
const DWORD kMsgCurved = 0x2;
const DWORD kMsgShadow = 0x4;
const DWORD kMsgTail = 0x10;
// The side is a two-bit field, so mask it and compare; testing a single side bit would confuse
// right or top with bottom, which has both. Example: 0x90011 is opaque with a tail, its side
// 0x80000 (top) and its position 0x10000 (near the start).
const DWORD kMsgTailSideMask = 0xC0000;
// Zero, so the side bits alone cannot tell a left tail from no tail; that takes kMsgTail.
const DWORD kMsgTailLeft = 0x00000;
const DWORD kMsgTailRight = 0x40000;
const DWORD kMsgTailTop = 0x80000;
const DWORD kMsgTailBottom = 0xC0000;
const DWORD kMsgTailPosMask = 0x30000;
const DWORD kMsgTailNearStart = 0x10000;
const DWORD kMsgTailNearEnd = 0x20000;

// A colour argument that means none (no back colour).
const COLORREF kNoColour = 0xFFFFFFFF;

class CMessageDIB : public CSprite {
    DECLARE_DYNAMIC(CMessageDIB)
public:
    CMessageDIB();
    ~CMessageDIB() override;

    int SetText(const char* text, int relayout);
    int SetNumber(long value, int relayout);
    int SetFormat(UINT format, int relayout);
    int SetStyle(DWORD style, int relayout);
    int SetColors(COLORREF text, COLORREF back, int relayout);
    int SetFont(const CMessageFontDesc* font, int relayout);
    int SetFontFace(int pointSizeTenths, const char* face, int relayout);
    int SetTextFormat(const char* format, ...);

    // Source: a palette, or (when the palette is none) a picture header whose
    // colour table gives the palette.
    int Create(const CGamePalette* palette, const BITMAPINFO* header, const char* text, DWORD style,
               COLORREF textColour, COLORREF backColour, UINT format, const CMessageFontDesc* font);
    int CreateFixed(const CGamePalette* palette, const BITMAPINFO* header, int width, int height, const char* text,
                    DWORD style, COLORREF textColour, COLORREF backColour, UINT format);

    // Hands out the member itself, so a held reference follows later text changes and ends with
    // the sprite.
    const CString& GetText() const { return m_text; }
    DWORD GetStyle() const { return m_style; }
    UINT GetFormat() const { return m_format; }
    const RECT& GetFrameBox() const { return m_frameBox; }
    const CGamePalette* GetPalette() const { return m_palette; }

    // Lays the text out without drawing; the laid-out picture size.
    int Layout(SIZE* size);
    int Render();

protected:
    int TakePalette(const CGamePalette* palette, const BITMAPINFO* header);

    CString m_text;
    CMessageFontDesc m_font;
    UINT m_format;
    DWORD m_style;
    COLORREF m_textColour;
    COLORREF m_backColour;
    CGamePalette* m_palette;
    RECT m_textRect;
    RECT m_frameBox;
    RECT m_layoutRect;
    RECT m_requestedRect;
    CMaskRegion m_frame;
    SIZE m_pictureSize;
};

class CPhasedMessageDIB : public CMessageDIB {
    DECLARE_DYNAMIC(CPhasedMessageDIB)
public:
    CPhasedMessageDIB();

    int Init(const CGamePalette* palette, const BITMAPINFO* header, const char* text, int linesPerPage, DWORD style,
             COLORREF textColour, COLORREF backColour, UINT format, const CMessageFontDesc* font);
    int GetPhase() const override { return m_page; }
    int SetPhase(int page) override;
    // Zero until pages have been made.
    int GetPhaseCount() const override { return static_cast<int>(m_pages.size()); }
    const RECT& GetTextRect() const { return m_commonRect; }

    // The pages of a text, as the picture cuts it.
    static std::vector<CString> Paginate(const char* text, int linesPerPage);

private:
    // Keeps a page's text and rectangle in one element, so a single vector size counts both.
    struct Page {
        CString text;
        RECT rect;
    };
    CString m_fullText;
    std::vector<Page> m_pages;
    // What GetTextRect gives whatever page is current; the rectangles of the single pages stay
    // private.
    RECT m_commonRect;
    int m_linesPerPage;
    int m_page;
};

class CPhasedImage : public CSprite {
    DECLARE_DYNAMIC(CPhasedImage)
public:
    // GetPhaseCount adds two to this, so 11 levels make 13 phases.
    static constexpr int kPatternLevels = 11;
    // This and kOutOfRange lie far above the 13 phases, so neither can be mistaken for one. As an
    // int, 0x8000 is the positive 32768; narrowed to 16 bits it would turn negative.
    static constexpr int kUnset = 0x7FFF;
    static constexpr int kOutOfRange = 0x8000;

    CPhasedImage();
    ~CPhasedImage() override;

    int Init(const CGamePalette* palette, int width, int height, int firstId, int secondId, int patternKind,
             PFNDIBLOADER loader);
    int InitFromPictures(const CGamePalette* palette, const CDIB* first, const CDIB* second, int patternKind);
    int GetPhase() const override { return m_phase; }
    int SetPhase(int phase) override;
    int GetPhaseCount() const override { return kPatternLevels + 2; }

    static int PatternLevel(int x, int y);

private:
    CDIB* m_first;
    CDIB* m_second;
    int m_phase;
};

// Program-wide defaults of the text pictures.
void SetMessageDIBDefaultFont(const CMessageFontDesc* font);
const CMessageFontDesc* GetMessageDIBDefaultFont();
void SetMessageDIBDefaultFace(int pointSizeTenths, const char* face);
