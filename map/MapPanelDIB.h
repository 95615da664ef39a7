#pragma once
// The pictures of the map's information balloons and report panels.
#include "framework/DIB.h"
#include "map/MapPoint.h"
#include "messages/MessageText.h"
#include "world/Handles.h"

// Who plays the current turn: the game document answers it.
class CTurnDaimyouSource {
public:
    virtual CDaimyouHandle GetTurnDaimyou() = 0;

protected:
    ~CTurnDaimyouSource() = default;
};

// Marker pictures of balloons without a clan crest.
const int kBalloonIndependentMarker = 1114;
const int kBalloonNoOwnerMarker = 1115;

// A half-transparent balloon: an icon (a clan crest or a marker), the text
// with a dark shadow, a light frame.
class CBalloonDIB : public CSprite {
    DECLARE_DYNAMIC(CBalloonDIB)
public:
    CBalloonDIB();
    void SetDocument(CTurnDaimyouSource* document) { m_document = document; }
    // The castle on the cell, else the first unit standing there; false when
    // the point is off the map or nothing stands there.
    int ShowFor(const CMapPoint& point);
    int ShowCastle(CShiroHandle castle);
    int ShowUnit(CUnitHandle unit);
    COLORREF GetBackgroundColour() const { return m_background; }
    // False when the text is empty or a step fails.
    int Build(const char* text, int iconGraphic);
    const RECT& GetTextBox() const { return m_textBox; }
    const RECT& GetIconBox() const { return m_iconBox; }

private:
    // The background by the balloon's clan and the clan whose turn it is.
    void ChooseBackground(CDaimyouHandle daimyo);

    CTurnDaimyouSource* m_document = nullptr;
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
