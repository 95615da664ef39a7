/*
 * Paints a small picture with an outline over it and converts between its pixels and those of the
 * big picture. SetPortRect places the outline from outside, while the mouse handlers go through
 * MoveTo, which also scrolls the view. Both keep m_rcPort in small-picture pixels, and OnPaint
 * draws from it. Create must come first: it stores the view and both pictures, which the window
 * does not delete, and builds the palette it does own.
 */
#include "framework/win/PortView.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/win/GameView.h"
#include "platform/win/Gdi.h"

#include <windows.h>

IMPLEMENT_DYNCREATE(CDIBPortView, CWnd)

BEGIN_MESSAGE_MAP(CDIBPortView, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CDIBPortView::CDIBPortView()
    : m_pView(nullptr), m_pPalette(nullptr), m_nPortFlags(0), m_pSmall(nullptr), m_pBig(nullptr), m_bDragging(0),
      m_bMoveAllowed(0), m_rcPort()
{
}

CDIBPortView::~CDIBPortView() { delete m_pPalette; }

// Builds the palette before the window, so a picture that yields none returns 0 with no window
// made.
int CDIBPortView::Create(DWORD style, LPCSTR title, const RECT* rect, CGameView* view, CDIB* small, CDIB* big)
{
    m_pView = view;
    m_pSmall = small;
    m_pBig = big;
    m_pPalette = new CGamePalette;
    if (!m_pPalette->CreateFromPicture(small)) {
        delete m_pPalette;
        m_pPalette = nullptr;
        return 0;
    }
    // Registered once and shared by later windows. Without CS_DBLCLKS Windows would not send the
    // double clicks that OnLButtonDblClk handles.
    static LPCSTR cls = nullptr;
    if (!cls)
        cls = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    m_nPortFlags = style & 0xFFFF;
    // The mask drops WS_CHILD and the low word, which is kept in m_nPortFlags, so the window is a
    // popup owned by the view.
    DWORD windowStyle = (style & 0x3D7C0000u) | WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
    RECT r = rect ? *rect : RECT();
    return CreateEx(0, cls, title, windowStyle, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    view ? view->m_hWnd : nullptr, nullptr);
}

void CDIBPortView::FitWindowToPicture()
{
    if (!m_pSmall || !m_hWnd)
        return;
    // The client area is one pixel larger than the picture each way: 160 by 120 asks for 161 by
    // 121, to which the frame is added.
    RECT want = {0, 0, m_pSmall->GetWidth() + 1, m_pSmall->GetHeight() + 1};
    ::AdjustWindowRectEx(&want, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Must run both before and after m_rcPort changes, so that the old outline is wiped and the new
// one drawn. It needs a window, since InvalidateRect with a null handle redraws every window.
void CDIBPortView::InvalidateOutline()
{
    RECT r = m_rcPort;
    ::InflateRect(&r, 1, 1);
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

void CDIBPortView::SetPortRect(const RECT* r, BOOL fromBig)
{
    if (!r)
        return;
    RECT n = *r;
    // Multiplies before dividing to keep precision: x = 1000 in a 2000-wide big picture becomes
    // 1000 * 200 / 2000 = 100 in a 200-wide small one.
    if (fromBig && m_pBig && m_pSmall && m_pBig->GetWidth() > 0 && m_pBig->GetHeight() > 0) {
        n.left = r->left * m_pSmall->GetWidth() / m_pBig->GetWidth();
        n.right = r->right * m_pSmall->GetWidth() / m_pBig->GetWidth();
        n.top = r->top * m_pSmall->GetHeight() / m_pBig->GetHeight();
        n.bottom = r->bottom * m_pSmall->GetHeight() / m_pBig->GetHeight();
    }
    if (m_hWnd)
        InvalidateOutline();
    m_rcPort = n;
    if (m_hWnd) {
        InvalidateOutline();
        ::UpdateWindow(m_hWnd);
    }
}

// Centres the outline on the point and keeps it in the client area. With a client 200 wide and an
// outline 50 wide, x = 190 gives 165, limited to 150. Points outside the client area are ignored.
void CDIBPortView::MoveTo(CPoint point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT p = {point.x, point.y};
    if (!::PtInRect(&client, p))
        return;
    int w = m_rcPort.right - m_rcPort.left, h = m_rcPort.bottom - m_rcPort.top;
    int left = point.x - w / 2, top = point.y - h / 2;
    left = left < 0 ? 0 : (left > client.right - w ? client.right - w : left);
    top = top < 0 ? 0 : (top > client.bottom - h ? client.bottom - h : top);
    // Matters when the outline is wider than the client: 40 - 50 leaves -10 above, and this pins
    // it to 0.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (left == m_rcPort.left && top == m_rcPort.top)
        return;
    InvalidateOutline();
    ::OffsetRect(&m_rcPort, left - m_rcPort.left, top - m_rcPort.top);
    if (m_pView && m_pBig && m_pSmall && m_pSmall->GetWidth() > 0 && m_pSmall->GetHeight() > 0)
        m_pView->ScrollTo(left * m_pBig->GetWidth() / m_pSmall->GetWidth(),
                          top * m_pBig->GetHeight() / m_pSmall->GetHeight());
    InvalidateOutline();
    ::UpdateWindow(m_hWnd);
}

void CDIBPortView::Realize()
{
    if (!m_pPalette)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(m_pPalette->GetSafeHandle()), FALSE);
    UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    // RealizePalette returns how many entries were remapped; pixels already drawn need repainting
    // only when some were.
    if (changed && changed != GDI_ERROR)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CDIBPortView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    HPALETTE old = nullptr;
    if (m_pPalette) {
        old = ::SelectPalette(dc, static_cast<HPALETTE>(m_pPalette->GetSafeHandle()), FALSE);
        ::RealizePalette(dc);
    }
    if (m_pSmall && m_pSmall->LoadBits()) {
        CDC* wrap = CDC::FromHandle(dc);
        m_pSmall->Draw(wrap, 0, 0);
        m_pSmall->UnloadBits();
    }
    // R2_WHITE draws the border white whatever pen is selected, and the null brush leaves the
    // picture visible inside it.
    int oldRop = ::SetROP2(dc, R2_WHITE);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, m_rcPort.left, m_rcPort.top, m_rcPort.right, m_rcPort.bottom);
    ::SelectObject(dc, oldBrush);
    ::SetROP2(dc, oldRop);
    if (old)
        ::SelectPalette(dc, old, TRUE);
    ::EndPaint(m_hWnd, &ps);
}

// A drag starts only inside the outline. Capture keeps the button release coming here even when
// the mouse has left the window.
void CDIBPortView::OnLButtonDown(UINT, CPoint point)
{
    POINT p = {point.x, point.y};
    if (m_bDragging || !::PtInRect(&m_rcPort, p))
        return;
    m_bDragging = 1;
    ::SetTimer(m_hWnd, 1, 20, nullptr);
    ::SetCapture(m_hWnd);
    // Lets the first move through at once; later ones wait for the 20 ms timer to set this again.
    m_bMoveAllowed = 1;
}

void CDIBPortView::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging && m_bMoveAllowed) {
        MoveTo(point);
        m_bMoveAllowed = 0;  // at most once per timer tick
    }
}

void CDIBPortView::OnTimer(UINT_PTR) { m_bMoveAllowed = 1; }

void CDIBPortView::OnLButtonUp(UINT, CPoint)
{
    ::ReleaseCapture();
    m_bDragging = 0;
    ::KillTimer(m_hWnd, 1);
}

void CDIBPortView::OnLButtonDblClk(UINT, CPoint point) { MoveTo(point); }

// Skips changes this window caused itself, since realizing again in answer to them could go on
// without end.
void CDIBPortView::OnPaletteChanged(CWnd* focus)
{
    if (!focus || focus->m_hWnd != m_hWnd)
        Realize();
}

BOOL CDIBPortView::OnQueryNewPalette()
{
    Realize();
    return TRUE;
}
