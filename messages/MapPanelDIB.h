#pragma once
// The pictures of the map's information balloons and report panels.
#include "framework/DIB.h"
#include "messages/MessageText.h"

// A half-transparent balloon: an icon (a clan crest or a marker), the text
// with a dark shadow, a light frame.
class CBalloonDIB : public CSprite {
    DECLARE_DYNAMIC(CBalloonDIB)
public:
    CBalloonDIB();
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    COLORREF GetBackgroundColour() const { return m_background; }
    // False when the text is empty or a step fails.
    int Build(const char* text, int iconGraphic);
    const RECT& GetTextBox() const { return m_textBox; }
    const RECT& GetIconBox() const { return m_iconBox; }

private:
    CMessageFontDesc m_font;
    COLORREF m_background;
    RECT m_textBox = {0, 0, 0, 0};
    RECT m_iconBox = {0, 0, 0, 0};
};

// A report panel: white text with a grey shadow on tiles of a picture, inside
// a two-pixel white frame.
class CReportDIB : public CSprite {
    DECLARE_DYNAMIC(CReportDIB)
public:
    CReportDIB();
    // False when the text is empty, the tile graphic does not exist or a step fails.
    int Build(const char* text, int tileGraphic);
    const RECT& GetTextBox() const { return m_textBox; }

private:
    CMessageFontDesc m_font;
    RECT m_textBox = {0, 0, 0, 0};
};
