/*
 * Gives the standard controls and the custom slider their own colours. A look object holds the
 * colours and a background brush; the controls return that brush when the reflected colour message
 * arrives, and combo and list boxes also draw their items with it. Combo boxes, list boxes and
 * statics copy the defaults of their kind when constructed, so defaults must be set before the
 * controls they are meant for. The slider instead reads the shared palette at each paint, so a new
 * one shows at the next paint.
 */
#include "runtime/win/ColorControls.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CColorComboBox, CComboBox)
IMPLEMENT_DYNCREATE(CColorListBox, CListBox)
IMPLEMENT_DYNCREATE(CColorStatic, CStatic)
IMPLEMENT_DYNCREATE(CColorTabCtrl, CTabCtrl)
IMPLEMENT_DYNCREATE(CColorSlider, CCustomSlider)

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorListBox, CListBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorTabCtrl, CTabCtrl)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorSlider, CCustomSlider)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// A record of the defaults and whether it is set.
template <int N>
struct Defaults {
    uint32_t values[N];
    bool set = false;
    // Copies the record, so the caller's array need not outlive the call. Null keeps the old
    // values but makes Get return null, which sends the constructors to their built-in colours.
    void Assign(const uint32_t* record)
    {
        set = record != nullptr;
        for (int i = 0; set && i < N; ++i)
            values[i] = record[i];
    }
    const uint32_t* Get() const { return set ? values : nullptr; }
};
Defaults<6> g_combo, g_list;
Defaults<3> g_static;
CGamePalette* g_sliderPalette = nullptr;

constexpr UINT kDefaultFormat = DT_SINGLELINE | DT_VCENTER;

}  // namespace

void SetColorComboDefaults(const uint32_t* record) { g_combo.Assign(record); }
void SetColorListDefaults(const uint32_t* record) { g_list.Assign(record); }
void SetColorStaticDefaults(const uint32_t* record) { g_static.Assign(record); }

// Only the pointer is kept, so the palette has to outlive the paints that use it or be replaced
// here first.
CGamePalette* SetColorSliderDefault(CGamePalette* palette)
{
    CGamePalette* old = g_sliderPalette;
    g_sliderPalette = palette;
    return old;
}

CGamePalette* GetColorSliderDefault() { return g_sliderPalette; }

// --- looks -----------------------------------------------------------------

CColorTextLook::CColorTextLook(COLORREF text, COLORREF background, int mode)
    : m_text(text), m_background(background), m_brush(nullptr), m_ownsBrush(false), m_mode(mode)
{
    MakeBrush(mode == COLOR_MODE_SOLID);
}

CColorTextLook::CColorTextLook(const uint32_t* defaults)
    : CColorTextLook(defaults ? defaults[0] : RGB(0, 0, 0), defaults ? defaults[1] : ::GetSysColor(COLOR_BTNFACE),
                     defaults ? static_cast<int>(defaults[2]) : COLOR_MODE_SOLID)
{
}

CColorTextLook::~CColorTextLook()
{
    if (m_ownsBrush)
        ::DeleteObject(m_brush);
}

// The solid brush is made from m_background, which must be set beforehand. An owned brush is
// deleted before it is replaced, so a handle taken earlier from GetBrush or Answer is no longer
// valid afterwards. The stock brush is not owned and is left alone.
void CColorTextLook::MakeBrush(bool solid)
{
    if (m_ownsBrush)
        ::DeleteObject(m_brush);
    m_ownsBrush = solid;
    m_brush = solid ? ::CreateSolidBrush(m_background) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// m_mode stays as it was, so a look in hollow mode has a solid brush from here until SetMode is
// called.
COLORREF CColorTextLook::SetBackground(COLORREF c)
{
    COLORREF old = m_background;
    m_background = c;
    MakeBrush(true);
    return old;
}

int CColorTextLook::SetMode(int mode)
{
    int old = m_mode;
    m_mode = mode;
    MakeBrush(mode == COLOR_MODE_SOLID);
    return old;
}

HBRUSH CColorTextLook::Answer(CDC* dc, int bkMode) const
{
    dc->SetTextColor(m_text);
    dc->SetBkColor(m_background);
    dc->SetBkMode(bkMode);
    return m_brush;
}

// The mode sits at index 3 here, behind the highlight, while the plain look reads it at index 2,
// so the two kinds of record cannot be exchanged.
CColorItemLook::CColorItemLook(const uint32_t* defaults)
    : CColorTextLook(defaults ? defaults[0] : RGB(0, 0, 0), defaults ? defaults[1] : ::GetSysColor(COLOR_BTNFACE),
                     defaults ? static_cast<int>(defaults[3]) : COLOR_MODE_SOLID),
      m_highlight(defaults ? defaults[2] : RGB(255, 255, 0)), m_format(defaults ? defaults[4] : kDefaultFormat),
      m_palette(defaults ? reinterpret_cast<HPALETTE>(static_cast<uintptr_t>(defaults[5])) : nullptr)
{
}

// Selection shows in the text colour and a focus rectangle; the background is the same either way.
// With the null brush the fill leaves the pixels as they are. The device context comes from the
// caller, so its palette, text colour and background mode are put back.
void CColorItemLook::DrawItem(LPDRAWITEMSTRUCT dis, const char* text)
{
    HDC dc = dis->hDC;
    HPALETTE oldPalette = nullptr;
    if (m_palette) {
        oldPalette = ::SelectPalette(dc, m_palette, TRUE);
        ::RealizePalette(dc);
    }
    ::FillRect(dc, &dis->rcItem, m_brush);
    if (text && *text) {
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        const COLORREF oldColour = ::SetTextColor(dc, selected ? m_highlight : m_text);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        RECT r = dis->rcItem;
        ::DrawTextA(dc, text, -1, &r, m_format);
        if (selected)
            ::DrawFocusRect(dc, &dis->rcItem);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
    }
    if (m_palette)
        ::SelectPalette(dc, oldPalette, TRUE);
}

// --- combo and list boxes --------------------------------------------------

CColorComboBox::CColorComboBox() : TColorItemBox<CComboBox>(g_combo.Get(), CBS_OWNERDRAWFIXED | CBS_HASSTRINGS) {}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CString text;
    // An itemID of -1 stands for no item, as in an empty box; the text then stays empty and only
    // the background is drawn.
    if (static_cast<int>(dis->itemID) >= 0 && m_hWnd)
        GetLBText(static_cast<int>(dis->itemID), text);
    m_look.DrawItem(dis, text);
}

// The device context is left alone, since DrawItem sets the text colours itself.
HBRUSH CColorComboBox::CtlColor(CDC*, UINT) { return m_look.GetBrush(); }

CColorListBox::CColorListBox() : TColorItemBox<CListBox>(g_list.Get(), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) {}

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CString text;
    if (static_cast<int>(dis->itemID) >= 0 && m_hWnd)
        GetText(static_cast<int>(dis->itemID), text);
    m_look.DrawItem(dis, text);
}

HBRUSH CColorListBox::CtlColor(CDC*, UINT) { return m_look.GetBrush(); }

// --- statics and tab controls -----------------------------------------------

template <class Base>
void TColorTextControl<Base>::SetNumber(int n)
{
    // The longest value, -2147483648, takes 11 characters and a terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    this->SetWindowText(text);
}

template <class Base>
LRESULT TColorTextControl<Base>::SetTextRepaintingParent(WPARAM wParam, LPARAM lParam)
{
    // Nothing of the old text may stay under a hollow control.
    this->SetRedraw(FALSE);
    LRESULT result = this->DefWindowProc(WM_SETTEXT, wParam, lParam);
    this->SetRedraw(TRUE);
    // The window rectangle goes from screen to parent coordinates as two points. Invalidating it
    // with erasing makes the parent restore what lies behind the text.
    if (HWND parent = ::GetParent(this->m_hWnd)) {
        RECT r;
        ::GetWindowRect(this->m_hWnd, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        ::InvalidateRect(parent, &r, TRUE);
    }
    return result;
}

// The member bodies above exist only in this source, so each base class in use needs its
// instantiation here to link.
template class TColorTextControl<CStatic>;
template class TColorTextControl<CTabCtrl>;

CColorStatic::CColorStatic() : TColorTextControl<CStatic>(g_static.Get()) {}

// The text background is transparent in either mode; only the brush tells solid from hollow.
HBRUSH CColorStatic::CtlColor(CDC* dc, UINT) { return m_look.Answer(dc, TRANSPARENT); }

// The game sets no defaults for tab controls.
CColorTabCtrl::CColorTabCtrl() : TColorTextControl<CTabCtrl>(nullptr) {}

HBRUSH CColorTabCtrl::CtlColor(CDC* dc, UINT)
{
    // 2 opaque, 1 transparent: the mode is the platform's background mode here.
    return m_look.Answer(dc, m_look.GetMode() == COLOR_MODE_SOLID ? OPAQUE : TRANSPARENT);
}

// --- CColorSlider -----------------------------------------------------------

void CColorSlider::PaintTo(CDC* dc)
{
    CGamePalette* palette = g_sliderPalette;
    HPALETTE handle = palette ? static_cast<HPALETTE>(palette->GetSafeHandle()) : nullptr;
    HPALETTE old = nullptr;
    if (handle) {
        old = ::SelectPalette(dc->m_hDC, handle, TRUE);
        ::RealizePalette(dc->m_hDC);
    }
    const int w = m_rcClient.right - m_rcClient.left, h = m_rcClient.bottom - m_rcClient.top;
    CDIB picture;
    // An empty client area draws nothing. UpdateFromDrawDC runs while the drawing context is still
    // held, and only then does the picture go to dc. If no drawing context is obtained, the filled
    // picture is still drawn.
    if (w > 0 && h > 0 && picture.CreateFilled(palette, w, h, DIB_INDEX_FLAG | 0)) {
        if (CDC* drawing = picture.GetDrawDC(dc)) {
            DrawControl(drawing);
            picture.UpdateFromDrawDC();
            picture.ReleaseDrawDC();
        }
        picture.Draw(dc, 0, 0);
    }
    if (handle)
        ::SelectPalette(dc->m_hDC, old, TRUE);
}

// Takes the place of the base class's paint handler, so the memory bitmap used there is not
// involved; both end in DrawControl.
void CColorSlider::OnPaint()
{
    CPaintDC dc(this);
    PaintTo(&dc);
}
