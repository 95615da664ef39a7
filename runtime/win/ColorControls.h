#pragma once
// The standard controls in the game's colours: combo and list boxes that draw
// their own items, statics and tab controls that answer the colour query
// themselves, and the custom slider painted in the game palette. Each kind
// starts from class-wide defaults the application sets once at start-up.
#include "platform/win/AfxWin.h"
#include "runtime/win/CustomSlider.h"

#include <cstdint>

class CGamePalette;

// Background modes: solid brush of the background colour; anything else hollow.
enum { COLOR_MODE_HOLLOW = 1, COLOR_MODE_SOLID = 2 };

// Combo and list boxes: text, background, highlight, mode, text format,
// palette handle. Null clears the defaults.
void SetColorComboDefaults(const uint32_t* record);
void SetColorListDefaults(const uint32_t* record);
// Statics: text, background, mode.
void SetColorStaticDefaults(const uint32_t* record);
// The palette every colour slider paints in; returns the previous one.
CGamePalette* SetColorSliderDefault(CGamePalette* palette);
CGamePalette* GetColorSliderDefault();

// The colours of a static or tab control and its background brush: solid for
// mode 2, the stock null brush otherwise.
class CColorTextLook {
public:
    // text, background, mode; black on button face, mode 2, without a record.
    explicit CColorTextLook(const uint32_t* defaults);
    virtual ~CColorTextLook();
    CColorTextLook(const CColorTextLook&) = delete;
    CColorTextLook& operator=(const CColorTextLook&) = delete;

    COLORREF SetText(COLORREF c)
    {
        COLORREF old = m_text;
        m_text = c;
        return old;
    }
    // A new colour always makes a solid brush, whatever the mode.
    COLORREF SetBackground(COLORREF c);
    int SetMode(int mode);
    // Sets up the device context of the colour query; the brush to answer.
    HBRUSH Answer(CDC* dc, int bkMode) const;

    COLORREF GetText() const { return m_text; }
    COLORREF GetBackground() const { return m_background; }
    int GetMode() const { return m_mode; }
    HBRUSH GetBrush() const { return m_brush; }
    bool HasSolidBrush() const { return m_ownsBrush; }

protected:
    CColorTextLook(COLORREF text, COLORREF background, int mode);
    void MakeBrush(bool solid);

    COLORREF m_text;
    COLORREF m_background;
    HBRUSH m_brush;
    bool m_ownsBrush;
    int m_mode;
};

// The look of an item box: the above, a highlight colour for the selected
// item, the text format and a palette.
class CColorItemLook : public CColorTextLook {
public:
    // text, background, highlight, mode, format, palette; yellow highlight,
    // format 36 and no palette without a record.
    explicit CColorItemLook(const uint32_t* defaults);

    COLORREF SetHighlight(COLORREF c)
    {
        COLORREF old = m_highlight;
        m_highlight = c;
        return old;
    }
    // Fills the item and draws its text (empty: background alone).
    void DrawItem(LPDRAWITEMSTRUCT dis, const char* text);

    COLORREF GetHighlight() const { return m_highlight; }
    UINT GetFormat() const { return m_format; }
    HPALETTE GetPalette() const { return m_palette; }

private:
    COLORREF m_highlight;
    UINT m_format;
    HPALETTE m_palette;
};

// What combo and list boxes share: colour setters that switch the box to
// drawing its own items, and the look those items are drawn in.
template <class Base>
class TColorItemBox : public Base {
public:
    TColorItemBox(const uint32_t* defaults, DWORD ownerDrawStyles) : m_look(defaults), m_dwOwnerDraw(ownerDrawStyles) {}

    COLORREF SetTextColor(COLORREF c, BOOL repaint) { return Changed(m_look.SetText((OwnerDraw(), c)), repaint); }
    COLORREF SetBackgroundColor(COLORREF c, BOOL repaint)
    {
        return Changed(m_look.SetBackground((OwnerDraw(), c)), repaint);
    }
    COLORREF SetHighlightColor(COLORREF c, BOOL repaint)
    {
        return Changed(m_look.SetHighlight((OwnerDraw(), c)), repaint);
    }
    int SetBackgroundMode(int mode, BOOL repaint) { return static_cast<int>(Changed(m_look.SetMode(mode), repaint)); }
    void SetColors(COLORREF text, COLORREF background, COLORREF highlight, BOOL repaint)
    {
        SetTextColor(text, FALSE);
        SetBackgroundColor(background, FALSE);
        SetHighlightColor(highlight, repaint);
    }
    const CColorItemLook& GetLook() const { return m_look; }
    // The item height comes from the template.
    void MeasureItem(LPMEASUREITEMSTRUCT) override {}

protected:
    void OwnerDraw()
    {
        if (this->m_hWnd)
            this->ModifyStyle(0, m_dwOwnerDraw);
    }
    COLORREF Changed(COLORREF previous, BOOL repaint)
    {
        if (repaint && this->m_hWnd)
            ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        return previous;
    }

    CColorItemLook m_look;
    DWORD m_dwOwnerDraw;
};

class CColorComboBox : public TColorItemBox<CComboBox> {
    DECLARE_DYNCREATE(CColorComboBox)
public:
    CColorComboBox();
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    HBRUSH CtlColor(CDC* dc, UINT type);
    DECLARE_MESSAGE_MAP()
};

class CColorListBox : public TColorItemBox<CListBox> {
    DECLARE_DYNCREATE(CColorListBox)
public:
    CColorListBox();
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    HBRUSH CtlColor(CDC* dc, UINT type);
    DECLARE_MESSAGE_MAP()
};

// What statics and tab controls share: their colours, and new text that has
// the parent repaint the place.
template <class Base>
class TColorTextControl : public Base {
public:
    explicit TColorTextControl(const uint32_t* defaults) : m_look(defaults) {}

    COLORREF SetTextColor(COLORREF c, BOOL repaint) { return Changed(m_look.SetText(c), repaint); }
    COLORREF SetBackgroundColor(COLORREF c, BOOL repaint) { return Changed(m_look.SetBackground(c), repaint); }
    int SetBackgroundMode(int mode, BOOL repaint) { return static_cast<int>(Changed(m_look.SetMode(mode), repaint)); }
    void SetText(LPCSTR text) { this->SetWindowText(text); }
    void SetNumber(int n);
    const CColorTextLook& GetLook() const { return m_look; }

protected:
    COLORREF Changed(COLORREF previous, BOOL repaint)
    {
        if (repaint && this->m_hWnd)
            ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        return previous;
    }
    // WM_SETTEXT with redrawing off, then the parent repaints the place.
    LRESULT SetTextRepaintingParent(WPARAM wParam, LPARAM lParam);

    CColorTextLook m_look;
};

class CColorStatic : public TColorTextControl<CStatic> {
    DECLARE_DYNCREATE(CColorStatic)
public:
    CColorStatic();

protected:
    HBRUSH CtlColor(CDC* dc, UINT type);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam) { return SetTextRepaintingParent(wParam, lParam); }
    DECLARE_MESSAGE_MAP()
};

class CColorTabCtrl : public TColorTextControl<CTabCtrl> {
    DECLARE_DYNCREATE(CColorTabCtrl)
public:
    CColorTabCtrl();

protected:
    HBRUSH CtlColor(CDC* dc, UINT type);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam) { return SetTextRepaintingParent(wParam, lParam); }
    DECLARE_MESSAGE_MAP()
};

// The custom slider drawn through an 8-bit picture in the shared palette.
class CColorSlider : public CCustomSlider {
    DECLARE_DYNCREATE(CColorSlider)
public:
    CColorSlider() = default;
    // What a paint does, on any device context.
    void PaintTo(CDC* dc);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
