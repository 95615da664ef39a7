/*
 * Shows the whole map scaled to the window and moves the main view on a click. The hub delivers
 * the visible map rectangle to OnHubUpdate; SetMainViewRect keeps it and UpdateFrameRect scales it
 * to the control, which draws it as a frame over its picture. A change of window size makes a new
 * stretched picture and scales the frame again from the kept rectangle. A click takes the opposite
 * way, from control pixels to a map cell, and ends in the main view's CenterOn.
 */
#include "map/win/SmallMapDlg.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/win/WindowFit.h"
#include "map/SmallMapGeometry.h"
#include "map/win/Vesk5MainView.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "world/HubKinds.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CSmallMapCtrl, CStatic)
IMPLEMENT_DYNCREATE(CSmallMapDlg, CVesk5Dlg)

namespace {

// OnLButtonDown finds the main view under this id, so it must equal the pane id the main view
// loads its background with.
constexpr UINT kMainPaneId = 0xE900;
constexpr COLORREF kHighlightColour = RGB(0, 255, 255);
constexpr COLORREF kPlainColour = RGB(255, 255, 255);

void DrawWhole(CDIB* picture, CDC* dc, int x, int y)
{
    // The bits are unloaded only if LoadBits answered nonzero here, so a picture whose bits were
    // already in use keeps them.
    const bool loaded = picture->LoadBits() != 0;
    picture->Draw(dc, x, y);
    if (loaded)
        picture->UnloadBits();
}

}  // namespace

// --- the control --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSmallMapCtrl, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSmallMapCtrl::~CSmallMapCtrl()
{
    if (m_picture)
        m_picture->Release();
}

void CSmallMapCtrl::SetPicture(CDIB* picture)
{
    if (m_picture)
        m_picture->Release();
    // The reference given is kept until the next picture, OnDestroy or the destructor. Null is
    // allowed and leaves the control empty; without a window the picture is stored and nothing is
    // repainted.
    m_picture = picture;
    if (!m_hWnd)
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect r;
    GetWindowRect(&r);
    parent->ScreenToClient(&r);
    ::RedrawWindow(parent->m_hWnd, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CSmallMapCtrl::InvalidateFrame(const CRect& frame)
{
    if (!m_hWnd)
        return;
    CRect r = frame;
    // The frame pen is 2 pixels wide and reaches past the rectangle, so one more pixel on each
    // side has to be repainted or traces of the old frame remain.
    r.InflateRect(1, 1);
    InvalidateRect(&r, TRUE);
}

void CSmallMapCtrl::SetFrameRect(const RECT& rect)
{
    // The old place is invalidated before m_frame changes, the new one after. A rectangle (10, 10,
    // 50, 40) is kept as (11, 11, 49, 39), and InvalidateFrame grows it back to the full area.
    InvalidateFrame(m_frame);
    m_frame = CRect(rect.left, rect.top, rect.right, rect.bottom);
    m_frame.DeflateRect(1, 1);
    InvalidateFrame(m_frame);
}

COLORREF CSmallMapCtrl::SetFrameColor(COLORREF colour)
{
    const COLORREF was = m_colour;
    m_colour = colour;
    return was;
}

void CSmallMapCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (!m_picture)
        return;
    {
        // The shared palette is needed for the picture alone; the inner block ends its scope
        // before the frame is drawn.
        CSharedPaletteScope palette(dc.m_hDC);
        DrawWhole(m_picture, &dc, 0, 0);
    }
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, 2, m_colour))
        return;
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(m_frame.left, m_frame.top, m_frame.right, m_frame.bottom);
    if (oldBrush)
        dc.SelectObject(oldBrush->m_hObject);
    // The old pen goes back in before the local pen is destroyed, since GDI does not delete a pen
    // that is still selected.
    dc.SelectObject(oldPen);
}

void CSmallMapCtrl::OnDestroy()
{
    // Dropped while the window still exists; the destructor then finds a null pointer and does not
    // release twice.
    SetPicture(nullptr);
    Default();
}

// --- the window ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSmallMapDlg, CVesk5Dlg)
    ON_MESSAGE(WM_SIZING, OnSizing)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSmallMapDlg::CSmallMapDlg(CWnd* parent)
    : CVesk5Dlg(smallmap::kPicture, 129, kGameDlgTitleStrip | kGameDlgCloseButton | kGameDlgTiledBackground, 218,
                parent)
{
    // The place is empty until LayoutControls works it out from the client size.
    m_layout[0] = GameDlgControlPlace{smallmap::kControlId, 0, 0, 0, 0};
    m_layout[1] = GameDlgControlPlace{-1, 0, 0, 0, 0};
}

// OnHubUpdate casts the published value to a RECT, so the kind answered here must be one that
// carries a RECT.
int CSmallMapDlg::GetHubKind() { return kHubMapRect; }

void CSmallMapDlg::OnHubUpdate(const void* value)
{
    if (value)
        SetMainViewRect(*static_cast<const RECT*>(value));
}

SIZE CSmallMapDlg::GetFrameSize() const
{
    return SIZE{2 * ::GetSystemMetrics(SM_CXDLGFRAME), 2 * ::GetSystemMetrics(SM_CYDLGFRAME)};
}

BOOL CSmallMapDlg::OnInitDialog()
{
    // The graphic's size comes first: the least window size, the drag limits, the stretching and
    // the click conversion are worked out from it.
    m_picture = GetGraphicSize(smallmap::kPicture);
    m_control.SubclassDlgItem(smallmap::kControlId, this);
    CVesk5Dlg::OnInitDialog();
    // Gives the control the colour for a flag that may have been set before the window existed.
    SetHighlight(m_highlight);
    CRect client;
    GetClientRect(&client);
    // With no size stored yet (a first opening) the window would be only its
    // margins: it opens at the smallest size the player could drag it to.
    const int leastW = m_picture.cx / 2 + smallmap::kMarginX, leastH = m_picture.cy / 2 + smallmap::kMarginY;
    if (client.Width() < leastW || client.Height() < leastH) {
        FitWindowToClientSize(m_hWnd, client.Width() < leastW ? leastW : client.Width(),
                              client.Height() < leastH ? leastH : client.Height(), 0);
        GetClientRect(&client);
    }
    RebuildPicture(client.Width() - smallmap::kMarginX, client.Height() - smallmap::kMarginY);
    return TRUE;
}

void CSmallMapDlg::SetMainViewRect(const RECT& visible)
{
    m_visible = visible;
    UpdateFrameRect(0, 0);
}

int CSmallMapDlg::SetHighlight(int on)
{
    const int was = m_highlight;
    m_highlight = on;
    m_control.SetFrameColor(on ? kHighlightColour : kPlainColour);
    if (m_control.m_hWnd)
        m_control.Invalidate(FALSE);
    return was;
}

void CSmallMapDlg::UpdateFrameRect(int w, int h)
{
    // A zero size means "ask the control". OnSize passes the new size itself, because it calls
    // this before the base class has handled the message.
    if ((w == 0 || h == 0) && m_control.m_hWnd) {
        CRect r;
        m_control.GetClientRect(&r);
        w = r.Width();
        h = r.Height();
    }
    m_control.SetFrameRect(SmallMapFrameRect(m_visible, w, h));
}

void CSmallMapDlg::RebuildPicture(int w, int h)
{
    CStretchDIB* picture = new CStretchDIB;
    // A minimised window reports 0 x 0, which leaves nothing to stretch; made is then false and no
    // stretched picture is created.
    const bool made = w > 0 && h > 0 &&
        picture->CreateStretchedFromGraphic(w, h, GetGraphicPalette(), m_picture.cx, m_picture.cy,
                                            smallmap::kPicture, &GetGraphicBits);
    m_control.SetPicture(GivePicture<CDIB>(picture, made));
}

CPoint CSmallMapDlg::GetFirstPlace(const CRect& view, CSize size)
{
    // The scroll bar stays uncovered: with a view ending at 1000, a bar 17 wide and a window 200
    // wide, x is 783.
    return CPoint(view.right - ::GetSystemMetrics(SM_CXVSCROLL) - size.cx, view.top);
}

void CSmallMapDlg::LayoutControls()
{
    CRect client;
    GetClientRect(&client);
    m_layout[0] = SmallMapControlPlace(SIZE{client.Width(), client.Height()});
    CVesk5Dlg::LayoutControls();
}

BOOL CSmallMapDlg::EraseBackground(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (CDIB* black = CreateSolidDIB(client.Width(), client.Height(), RGB(0, 0, 0))) {
        {
            CSharedPaletteScope palette(dc->m_hDC);
            // The black area starts below the title strip, which is drawn separately afterwards.
            // Its excess height falls outside the client area.
            DrawWhole(black, dc, 0, kTitleStripHeight);
        }
        black->Release();
    }
    DrawTitleStrip(dc);
    return TRUE;
}

LRESULT CSmallMapDlg::OnSizing(WPARAM, LPARAM rect)
{
    // The rectangle is changed in place, and TRUE tells Windows to use the changed one while the
    // player drags.
    if (RECT* r = reinterpret_cast<RECT*>(rect))
        *r = SmallMapSizingRect(*r, GetFrameSize());
    return TRUE;
}

void CSmallMapDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    SIZE smallest, largest;
    SmallMapTrackSizes(m_picture, GetFrameSize(), smallest, largest);
    info->ptMinTrackSize = POINT{smallest.cx, smallest.cy};
    info->ptMaxTrackSize = POINT{largest.cx, largest.cy};
}

void CSmallMapDlg::OnSize(UINT type, int cx, int cy)
{
    RebuildPicture(cx - smallmap::kMarginX, cy - smallmap::kMarginY);
    if (m_control.m_hWnd)
        UpdateFrameRect(cx - smallmap::kMarginX, cy - smallmap::kMarginY);
    CVesk5Dlg::OnSize(type, cx, cy);
}

void CSmallMapDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // Without a control window the rectangle stays empty and contains no point, so the click goes
    // to the base class, as it does when the highlight is off.
    CRect control(0, 0, 0, 0);
    if (m_control.m_hWnd) {
        m_control.GetWindowRect(&control);
        ScreenToClient(&control);
    }
    if (!m_highlight || !control.PtInRect(point)) {
        CVesk5Dlg::OnLButtonDown(flags, point);
        return;
    }
    // Relative to the control: with its left edge at 8, a click at x 58 becomes 50.
    // SmallMapClickCell gets the control's size and the full picture's size to scale by.
    const POINT inControl = {point.x - control.left, point.y - control.top};
    const CMapPoint cell =
        SmallMapClickCell(inControl, SIZE{control.Width(), control.Height()}, m_picture);
    CGameDoc* doc = GetDocument();
    // Force is 1, so the map is centred on the cell even if it is already visible, and without a
    // fade.
    if (auto* view = doc ? DYNAMIC_DOWNCAST(CVesk5MainView, doc->FindView(kMainPaneId)) : nullptr)
        view->CenterOn(cell.x, cell.y, 1, 0);
}
