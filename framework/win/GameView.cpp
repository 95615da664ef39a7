/*
 * Scrolls a view over its background picture, fits the frame to it and can show a movie or an
 * overview window. m_szTotal holds the scrollable size and m_rcView the part on show; scrolling,
 * resizing and the bars all work from these two. SetBackground takes effect once the initial
 * update is done, OnScroll turns scroll codes into distances for OnScrollBy, and OnSize pulls the
 * view back inside the picture before UpdateBars. m_bSizing and m_bInsideUpdate mute the size
 * messages these steps cause themselves. While MOVIE_PLAYING is set, scroll messages are ignored
 * and palette messages go to the movie control.
 */
#include "framework/win/GameView.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/win/MovieCtrl.h"
#include "framework/win/PortView.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApp.h"

#include "framework/GameApp.h"
#include "framework/GameFrame.h"
#include "framework/GameDoc.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CGameView, CVOWindow)

namespace {
// Stops the movie after the control's own message has returned: the control
// must not be deleted inside its notification.
constexpr UINT WM_VK_STOPMOVIE = WM_APP + 0x7F1;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

BEGIN_MESSAGE_MAP(CGameView, CVOWindow)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_MESSAGE(WM_VK_STOPMOVIE, OnStopMovieMsg)
END_MESSAGE_MAP()

CGameView::CGameView()
    : m_pPortView(nullptr), m_bSizing(0), m_bInitialUpdateDone(0), m_nScrollMode(3), m_pMovie(nullptr),
      m_nMovieFlags(0), m_szTotal(), m_szPage(), m_szLine(), m_bInsideUpdate(0)
{
    // Holds until PreCreateWindow replaces it with the id the window is created with.
    m_nWindowId = AFX_IDW_PANE_FIRST;
}

CGameView::~CGameView()
{
    // OnDestroy leaves both pointers null; this covers a view that goes away without having passed
    // through it.
    delete m_pMovie;
    delete m_pPortView;
}

void CGameView::GetTotalSize(SIZE* out)
{
    // Without a background the view counts as 640 by 480. SetBackground calls this virtual method,
    // so a derived view can ask for a frame smaller than its picture.
    CDIB* bg = GetBackground();
    out->cx = bg ? bg->GetWidth() : 640;
    out->cy = bg ? bg->GetHeight() : 480;
}

void CGameView::GetInitialScrollPosition(POINT* out) { out->x = out->y = 0; }

int CGameView::CanActivate() { return 1; }

// The view deletes itself, as the class library's views do.
void CGameView::PostNcDestroy() { delete this; }

void CGameView::OnUpdate(CView*, LPARAM, CObject*) {}

BOOL CGameView::PreCreateWindow(CREATESTRUCT& cs)
{
    // For a child window hMenu carries the child id, which CreatePortView later hands to the
    // document to find the small picture.
    m_nWindowId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    // Keeps the view's own painting off its child windows, the movie control among them.
    cs.style |= WS_CLIPCHILDREN;
    // For a window that is not a child, Windows would take the id for a menu handle.
    if (!(cs.style & WS_CHILD))
        cs.hMenu = nullptr;
    if (CGameApp* app = DYNAMIC_DOWNCAST(CGameApp, AfxGetApp())) {
        // Only once the application has registered it.
        WNDCLASSA wc;
        LPCSTR name = app->GetMainWindowClassName();
        if (name && ::GetClassInfoA(AfxGetInstanceHandle(), name, &wc))
            cs.lpszClass = name;
    }
    return CView::PreCreateWindow(cs);
}

void CGameView::OnInitialUpdate()
{
    if (m_pBackBuffer)
        OnQueryNewPalette();
    CView::OnInitialUpdate();
    // Must be set before the call below, because SetBackground returns early while it is 0.
    m_bInitialUpdateDone = 1;
    if (CDIB* bg = GetBackground())
        SetBackground(bg);
}

int CGameView::SetBackground(CDIB* picture)
{
    if (!m_bInitialUpdateDone)
        return 1;  // the initial update sets it again
    // On failure the scroll sizes, the frame and the position are still as they were.
    if (!CreateBackBuffer(picture))
        return 0;
    SIZE total;
    GetTotalSize(&total);
    int w = total.cx, h = total.cy;
    // A wanted size below the picture's gets one bar thickness more, but not beyond the picture:
    // with a 17 pixel bar and a picture 640 wide, 400 becomes 417 and 630 becomes 640.
    if (w < picture->GetWidth() && (m_nScrollMode & 2))
        w = std::min<int>(w + ::GetSystemMetrics(SM_CXVSCROLL), picture->GetWidth());
    if (h < picture->GetHeight() && (m_nScrollMode & 1))
        h = std::min<int>(h + ::GetSystemMetrics(SM_CYHSCROLL), picture->GetHeight());
    // While this is set OnSize leaves m_rcView and the frame alone; the half-finished sizes below
    // would otherwise move the view and resize the frame a second time.
    m_bSizing = 1;
    SetRedraw(FALSE);
    // This size is the target for ResizeParentToFit. The picture's real size replaces it further
    // down, once the frame has been fitted.
    SetScrollSizes(1, w, h);
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    // The first call can only shrink the frame; the second also lets it grow to the target.
    ResizeParentToFit(TRUE);
    ResizeParentToFit(FALSE);
    if (w != picture->GetWidth() || h != picture->GetHeight())
        SetScrollSizes(1, picture->GetWidth(), picture->GetHeight());
    SetRedraw(TRUE);
    m_bSizing = 0;
    ::GetClientRect(m_hWnd, &m_rcView);
    // The bars are set from m_rcView after the move, so they show the position really taken and
    // not merely the one asked for.
    POINT start;
    GetInitialScrollPosition(&start);
    SetScrollOrigin(&start);
    ::SetScrollPos(m_hWnd, SB_HORZ, m_rcView.left, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_rcView.top, TRUE);
    RenderRegion(nullptr);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_bFullRepaint = 1;
    return 1;
}

void CGameView::ApplyScroll()
{
    CVOWindow::ApplyScroll();
    // The port view object can be there without a window, so both are tested.
    if (m_pPortView && m_pPortView->m_hWnd)
        m_pPortView->SetPortRect(&m_rcView, TRUE);
}

// --- scroll sizes and bars ------------------------------------------------------

void CGameView::SetScrollSizes(int, int totalW, int totalH, const SIZE* page, const SIZE* line)
{
    m_szTotal.cx = totalW < 0 ? -totalW : totalW;
    m_szTotal.cy = totalH < 0 ? -totalH : totalH;
    // A missing or zero page becomes a tenth of the total, and a missing or zero line a tenth of
    // the page: 640 gives a page of 64 and a line of 6, 480 gives 48 and 4.
    m_szPage.cx = page && page->cx ? std::abs(static_cast<int>(page->cx)) : m_szTotal.cx / 10;
    m_szPage.cy = page && page->cy ? std::abs(static_cast<int>(page->cy)) : m_szTotal.cy / 10;
    m_szLine.cx = line && line->cx ? std::abs(static_cast<int>(line->cx)) : m_szPage.cx / 10;
    m_szLine.cy = line && line->cy ? std::abs(static_cast<int>(line->cy)) : m_szPage.cy / 10;
    if (m_hWnd)
        UpdateBars();
}

void CGameView::GetScrollPosition(POINT* out) const
{
    out->x = m_rcView.left;
    out->y = m_rcView.top;
}

void CGameView::GetDeviceScrollSizes(int* mode, SIZE* total, SIZE* page, SIZE* line) const
{
    if (mode)
        *mode = 1;
    if (total)
        *total = m_szTotal;
    if (page)
        *page = m_szPage;
    if (line)
        *line = m_szLine;
}

void CGameView::ScrollTo(int x, int y)
{
    POINT limit;
    GetScrollLimits(&limit);
    // A point outside the limits on either axis is ignored altogether, where OnScrollBy would
    // clamp it.
    if (x >= 0 && x <= limit.x && y >= 0 && y <= limit.y)
        ScrollToPosition(x, y);
}

void CGameView::ScrollToPosition(int x, int y)
{
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    // The old corner is kept because the pixels are shifted by the distance m_rcView really moved:
    // going from 100 to 150 shifts them by -50.
    POINT before = {m_rcView.left, m_rcView.top};
    POINT p = {x, y};
    SetScrollOrigin(&p);
    ::ScrollWindow(m_hWnd, before.x - m_rcView.left, before.y - m_rcView.top, nullptr, nullptr);
}

int CGameView::SetScrollMode(int mode)
{
    int old = m_nScrollMode;
    m_nScrollMode = mode;
    if (mode != old && m_hWnd)
        UpdateBars();
    return old;
}

int CGameView::NeedsScrollBars()
{
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    // One axis is enough. The scroll mode is not looked at, so this can be true while the mode
    // forbids bars.
    return c.right < m_szTotal.cx || c.bottom < m_szTotal.cy;
}

void CGameView::GetScrollBarSizes(SIZE* out)
{
    int border = (GetStyle() & WS_BORDER) ? 0 : 1;
    // Bit 1 of the mode allows the vertical bar, which takes width, and bit 2 the horizontal one,
    // which takes height.
    out->cx = (m_nScrollMode & 1) ? ::GetSystemMetrics(SM_CXVSCROLL) + border : 0;
    out->cy = (m_nScrollMode & 2) ? ::GetSystemMetrics(SM_CYHSCROLL) + border : 0;
}

void CGameView::UpdateBars()
{
    if (m_bInsideUpdate || !m_hWnd)
        return;
    // Showing or hiding a bar changes the client area and sends WM_SIZE, whose handler calls this
    // method again. The flag stops that recursion, so every way out below has to clear it.
    m_bInsideUpdate = 1;
    if (m_nScrollMode == 0) {
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        m_bInsideUpdate = 0;
        return;
    }
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    // The client size with no bars shown.
    SIZE client = {c.right, c.bottom};
    // Visible bars are added back, so the decision below does not depend on which bars happen to
    // be shown now.
    DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        client.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        client.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    SIZE bars;
    GetScrollBarSizes(&bars);
    if (client.cx < bars.cx || client.cy < bars.cy) {
        ::EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);
        m_bInsideUpdate = 0;
        return;
    }
    bool needV = (m_nScrollMode & 1) && m_szTotal.cy > client.cy;
    bool needH = (m_nScrollMode & 2) && m_szTotal.cx > client.cx;
    // One bar can make the other necessary. With a total of 640 by 480, a client area of 640 by
    // 470 and 17 pixel bars, the height needs a vertical bar; that leaves 623 of 640 in width, so
    // the horizontal bar comes too.
    if (needV && !needH)
        needH = (m_nScrollMode & 2) && m_szTotal.cx > client.cx - ::GetSystemMetrics(SM_CXVSCROLL);
    if (needH && !needV)
        needV = (m_nScrollMode & 1) && m_szTotal.cy > client.cy - ::GetSystemMetrics(SM_CYHSCROLL);
    int cw = client.cx - (needV ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int ch = client.cy - (needH ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    // A client area that has grown can leave the old position past the new limit, so it is clamped
    // here and the view is moved below.
    int x = Clamp(m_rcView.left, 0, std::max<int>(0, m_szTotal.cx - cw));
    int y = Clamp(m_rcView.top, 0, std::max<int>(0, m_szTotal.cy - ch));
    ::ShowScrollBar(m_hWnd, SB_VERT, needV);
    ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
    struct Bar {
        int bar;
        bool need;
        int total, page, pos;
    } list[2] = {{SB_HORZ, needH, m_szTotal.cx, cw, x}, {SB_VERT, needV, m_szTotal.cy, ch, y}};
    for (const Bar& b : list) {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (b.need) {
            // The range includes its end, and Windows stops the thumb at nMax - nPage + 1: for a
            // total of 640 and a page of 623 that is 639 - 623 + 1 = 17, the same limit as for x
            // above.
            si.nMax = b.total - 1;
            si.nPage = static_cast<UINT>(b.page);
            si.nPos = b.pos;
        }
        ::SetScrollInfo(m_hWnd, b.bar, &si, TRUE);
    }
    if (x != m_rcView.left || y != m_rcView.top)
        ScrollToPosition(x, y);
    m_bInsideUpdate = 0;
}

void CGameView::CalcWindowRect(LPRECT rect, UINT adjustType)
{
    if (adjustType == adjustOutside) {
        // Taken before the rectangle is enlarged, since the bars depend on the client size that
        // was asked for.
        int w = rect->right - rect->left, h = rect->bottom - rect->top;
        ::AdjustWindowRectEx(rect, 0, FALSE, GetExStyle());
        if (m_szTotal.cy > h)
            rect->right += ::GetSystemMetrics(SM_CXVSCROLL);
        if (m_szTotal.cx > w)
            rect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
        return;
    }
    DWORD style = GetStyle();
    if (!(m_nScrollMode & 1))
        style &= ~static_cast<DWORD>(WS_VSCROLL);
    if (!(m_nScrollMode & 2))
        style &= ~static_cast<DWORD>(WS_HSCROLL);
    ::AdjustWindowRectEx(rect, style, FALSE, GetExStyle() & ~static_cast<DWORD>(WS_EX_CLIENTEDGE));
}

void CGameView::ResizeParentToFit(BOOL shrinkOnly)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->m_hWnd)
        return;
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    int want = m_szTotal.cx, wantH = m_szTotal.cy;
    // Capping the target at the present client size rules out growth: with a total of 640, a
    // client width of 500 stays and one of 700 loses 60.
    if (shrinkOnly) {
        want = std::min<int>(want, c.right);
        wantH = std::min<int>(wantH, c.bottom);
    }
    RECT fr;
    ::GetWindowRect(frame->m_hWnd, &fr);
    // Only the difference is applied to the frame, so its borders, caption and bars need not be
    // calculated.
    int dx = want - c.right, dy = wantH - c.bottom;
    if (dx == 0 && dy == 0)
        return;
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, fr.right - fr.left + dx, fr.bottom - fr.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CGameView::GetIdealFrameSize(SIZE* out)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->m_hWnd || ::IsIconic(frame->m_hWnd))
        return 0;
    RECT fr;
    ::GetWindowRect(frame->m_hWnd, &fr);
    int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    // A frame wholly off the screen has no ideal size, and the caller then keeps its own limits.
    if (fr.right < 0 || fr.bottom < 0 || fr.left > sw || fr.top > sh)
        return 0;
    RECT work;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        work.left = work.top = 0;
        work.right = sw;
        work.bottom = sh - ::GetSystemMetrics(SM_CYCAPTION);
    }
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    DWORD style = GetStyle();
    // What the frame adds round the view, without the view's scroll bars; the loop below adds
    // those again as needed.
    int extraW = (fr.right - fr.left) - c.right - ((style & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int extraH = (fr.bottom - fr.top) - c.bottom - ((style & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    SIZE req = m_szTotal;
    int w = 0, h = 0;
    // Cutting one axis can call for a bar that makes the other too large, so the size is worked
    // out repeatedly. For a total of 640 by 480, extras of 8 by 46, 17 pixel bars and a work area
    // of 640 by 460, the frame goes from 648 by 526 to 657 by 477 and then to 640 by 460, which
    // fits.
    for (int i = 0; i < 10; ++i) {
        bool needV = (m_nScrollMode & 1) && m_szTotal.cy > req.cy;
        bool needH = (m_nScrollMode & 2) && m_szTotal.cx > req.cx;
        w = req.cx + extraW + (needV ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
        h = req.cy + extraH + (needH ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
        int overW = w - (work.right - work.left), overH = h - (work.bottom - work.top);
        if (overW <= 0 && overH <= 0)
            break;
        req.cx -= std::max(0, overW);
        req.cy -= std::max(0, overH);
    }
    out->cx = w;
    out->cy = h;
    return 1;
}

void CGameView::FillOutsideRect(CDC* dc, CBrush* brush)
{
    if (!dc || !brush)
        return;
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    HBRUSH b = static_cast<HBRUSH>(brush->m_hObject);
    // Each strip has an extent only where the client area is larger than the picture; the two
    // overlap in the bottom right corner.
    RECT right = {m_szTotal.cx, 0, c.right, c.bottom};
    RECT below = {0, m_szTotal.cy, c.right, c.bottom};
    if (right.left < right.right)
        ::FillRect(dc->m_hDC, &right, b);
    if (below.top < below.bottom)
        ::FillRect(dc->m_hDC, &below, b);
}

// --- scrolling ----------------------------------------------------------------------

void CGameView::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A non-null bar is a separate scroll bar control and not one of the view's own bars.
    if ((m_nMovieFlags & MOVIE_PLAYING) || bar)
        return;
    // The filler 0xFF matches no case in OnScroll, so the other axis stays where it is.
    OnScroll(MAKEWORD(code, 0xFF), pos, TRUE);
}

void CGameView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if ((m_nMovieFlags & MOVIE_PLAYING) || bar)
        return;
    OnScroll(MAKEWORD(0xFF, code), pos, TRUE);
}

BOOL CGameView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll)
{
    long x = m_rcView.left, y = m_rcView.top;
    // The left and right codes have the same values as the up and down ones, so one function
    // serves both axes.
    auto step = [&](UINT code, long& v, long line, long page) {
        switch (code) {
        case SB_LINEUP: v -= line; break;
        case SB_LINEDOWN: v += line; break;
        case SB_PAGEUP: v -= page; break;
        case SB_PAGEDOWN: v += page; break;
        case SB_THUMBTRACK: v = static_cast<long>(pos); break;
        case SB_TOP: v = 0; break;
        // Far beyond any picture; OnScrollBy cuts it to the limit.
        case SB_BOTTOM: v = 0x7FFFFFFF; break;
        default: break;  // thumb position and the filler change nothing
        }
    };
    step(LOBYTE(scrollCode), x, m_szLine.cx, m_szPage.cx);
    step(HIBYTE(scrollCode), y, m_szLine.cy, m_szPage.cy);
    SIZE d = {x - m_rcView.left, y - m_rcView.top};
    BOOL result = OnScrollBy(d, doScroll);
    if (result && doScroll)
        ::UpdateWindow(m_hWnd);
    return result;
}

BOOL CGameView::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    POINT limit;
    GetScrollLimits(&limit);
    // In 64 bits a very large distance cannot overflow before it is clamped.
    long long nx = static_cast<long long>(m_rcView.left) + scroll.cx;
    long long ny = static_cast<long long>(m_rcView.top) + scroll.cy;
    POINT to = {static_cast<LONG>(nx < 0 ? 0 : (nx > limit.x ? limit.x : nx)),
                static_cast<LONG>(ny < 0 ? 0 : (ny > limit.y ? limit.y : ny))};
    POINT from = {m_rcView.left, m_rcView.top};
    // FALSE means the view is already at the limit. With doScroll FALSE the method is only a test
    // and moves nothing.
    if (to.x == from.x && to.y == from.y)
        return FALSE;
    if (!doScroll)
        return TRUE;
    m_bScrolling = 1;
    SetScrollOrigin(&to);
    ::ScrollWindowEx(m_hWnd, from.x - to.x, from.y - to.y, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    m_bScrolling = 0;
    // The queued rectangles are in picture coordinates and belong to this loop, which deletes
    // them. They are shifted by the new origin: a left edge of 200 with the view at 150 is 50 in
    // the window.
    while (!m_dirty.IsEmpty()) {
        RECT* r = static_cast<RECT*>(m_dirty.RemoveHead());
        ::OffsetRect(r, -m_rcView.left, -m_rcView.top);
        ::InvalidateRect(m_hWnd, r, FALSE);
        delete r;
    }
    if (to.x != from.x)
        ::SetScrollPos(m_hWnd, SB_HORZ, to.x, TRUE);
    if (to.y != from.y)
        ::SetScrollPos(m_hWnd, SB_VERT, to.y, TRUE);
    return TRUE;
}

void CGameView::OnSize(UINT, int cx, int cy)
{
    RECT r = m_rcView;
    bool changed = false;
    if (!m_bSizing && m_pBackBuffer) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
        // Back inside the total size: moved by the excess, or cut when moving
        // would pass the picture's origin.
        if (r.right > m_szTotal.cx) {
            long excess = r.right - m_szTotal.cx;
            // With a total of 640, a left edge of 100 and a new width of 600, the right edge would
            // be 700, so the view moves back by 60 to 40..640. From a left edge of 20 and a width
            // of 650 it cannot move back by 30, so it becomes 0..640.
            if (r.left - excess >= 0) {
                r.left -= excess;
                r.right -= excess;
            } else {
                r.left = 0;
                r.right = std::min<long>(cx, m_szTotal.cx);
            }
        }
        if (r.bottom > m_szTotal.cy) {
            long excess = r.bottom - m_szTotal.cy;
            if (r.top - excess >= 0) {
                r.top -= excess;
                r.bottom -= excess;
            } else {
                r.top = 0;
                r.bottom = std::min<long>(cy, m_szTotal.cy);
            }
        }
        changed = !::EqualRect(&r, &m_rcView);
        if (changed)
            SetViewRect(&r);
    }
    if (CFrameWnd* frame = GetParentFrame()) {
        // An empty view, as with a client size of 0, does not count as being larger than the
        // picture, so the frame is not shrunk for it.
        bool empty = r.left >= r.right || r.top >= r.bottom;
        if (empty || (r.right - r.left == cx && r.bottom - r.top == cy)) {
            // A maximised frame is not resized from inside its own size message; it is asked to
            // place itself again later.
            if (changed && frame->IsZoomed())
                if (CGameFrame* game = DYNAMIC_DOWNCAST(CGameFrame, frame))
                    game->DelayReplaceMaximized();
        } else if (!m_bSizing && m_pBackBuffer && !frame->IsZoomed()) {
            // The client area is larger than the picture: view and frame shrink.
            int dx = cx - (r.right - r.left), dy = cy - (r.bottom - r.top);
            RECT fr;
            ::GetWindowRect(frame->m_hWnd, &fr);
            ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, fr.right - fr.left - dx, fr.bottom - fr.top - dy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            frame->DelayRecalcLayout();
        }
    }
    if (m_pMovie && m_pMovie->m_hWnd)
        ::SetWindowPos(m_pMovie->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Default();
    // Comes last because the bars are worked out from the m_rcView settled above.
    UpdateBars();
}

void CGameView::OnDestroy()
{
    // The movie and the overview window are taken down while the view's window still exists.
    StopMovie();
    DestroyPortView();
    CVOWindow::OnDestroy();
}

void CGameView::OnPaletteChanged(CWnd* focus)
{
    if ((m_nMovieFlags & MOVIE_PLAYING) && m_pMovie && m_pMovie->m_hWnd) {
        ::SendMessageA(m_pMovie->m_hWnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(focus ? focus->m_hWnd : nullptr),
                       0);
        return;
    }
    CVOWindow::OnPaletteChanged(focus);
}

BOOL CGameView::OnQueryNewPalette()
{
    if ((m_nMovieFlags & MOVIE_PLAYING) && m_pMovie && m_pMovie->m_hWnd) {
        ::SendMessageA(m_pMovie->m_hWnd, WM_QUERYNEWPALETTE, 0, 0);
        return 0;
    }
    return CVOWindow::OnQueryNewPalette();
}

// --- movies ----------------------------------------------------------------------------

LRESULT CGameView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The movie control's notifications carry a code, not a window, in lParam:
    // they are answered here before command routing sees them.
    if (message == WM_COMMAND && LOWORD(wParam) == MOVIE_CONTROL_ID && m_pMovie)
        return OnMovieNotify(HIWORD(wParam));
    return CVOWindow::WindowProc(message, wParam, lParam);
}

LRESULT CGameView::OnMovieNotify(int code)
{
    // Once StopMovie has cleared the flags, late notifications are answered without any effect.
    if (!(m_nMovieFlags & MOVIE_PLAYING))
        return 1;
    switch (code) {
    case MOVIE_LBUTTONDOWN:
        if (m_nMovieFlags & MOVIE_STOP_ON_LCLICK)
            ::PostMessageA(m_hWnd, WM_VK_STOPMOVIE, 0, 0);
        return 1;
    case MOVIE_RBUTTONDOWN:
        if (m_nMovieFlags & MOVIE_STOP_ON_RCLICK)
            ::PostMessageA(m_hWnd, WM_VK_STOPMOVIE, 0, 0);
        return 1;
    case MOVIE_ENDED:
        // The answer decides what the control does next: nonzero makes CMovieCtrl::OnMciNotify
        // play again, 0 lets the movie rest until the posted stop arrives.
        if (m_nMovieFlags & MOVIE_LOOP)
            return 1;
        ::PostMessageA(m_hWnd, WM_VK_STOPMOVIE, 0, 0);
        return 0;
    default:
        return 1;
    }
}

LRESULT CGameView::OnStopMovieMsg(WPARAM, LPARAM)
{
    StopMovie();
    return 0;
}

int CGameView::PlayMovie(LPCSTR path, int movieFlags, int movieOptions, const RECT* videoRect, int speed)
{
    // Like StopMovie, but without repainting the view, since the new movie is about to cover it.
    if (m_pMovie) {
        m_pMovie->Close();
        if (m_pMovie->m_hWnd)
            m_pMovie->DestroyWindow();
        delete m_pMovie;
        m_pMovie = nullptr;
        m_nMovieFlags = 0;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Taking the present client area as the total makes the bars go. The client area grows by
    // their thickness, and the shrinking call takes that off the frame again.
    if (NeedsScrollBars()) {
        m_bSizing = 1;
        SetScrollSizes(1, client.right, client.bottom);
        ResizeParentToFit(TRUE);
        ::UpdateWindow(m_hWnd);
        m_bSizing = 0;
        ::GetClientRect(m_hWnd, &client);
    }
    m_pMovie = new CMovieCtrl;
    if (m_pMovie->Create(WS_CHILD | WS_VISIBLE | MOVIE_REPORT_MOUSE | MOVIE_PLAY_ON_OPEN, &client, this,
                         MOVIE_CONTROL_ID)) {
        // Set before Open, because Open may already start playing. The caller's flags join only on
        // success, and the options come before Open because it reads them.
        m_nMovieFlags = MOVIE_PLAYING;
        m_pMovie->SetOptions(movieOptions, videoRect, speed);
        if (m_pMovie->Open(path)) {
            m_nMovieFlags |= movieFlags;
            return 1;
        }
        // Open also fails when playing could not start, so the window exists here and has to go
        // before its object.
        m_pMovie->DestroyWindow();
    }
    delete m_pMovie;
    m_pMovie = nullptr;
    m_nMovieFlags = 0;
    return 0;
}

void CGameView::StopMovie()
{
    if (!(m_nMovieFlags & MOVIE_PLAYING) || !m_pMovie)
        return;
    m_pMovie->Close();
    // Cleared before the window is destroyed, so messages sent meanwhile no longer go to the movie
    // and a nested call returns at once.
    m_nMovieFlags = 0;
    if (m_pMovie->m_hWnd)
        m_pMovie->DestroyWindow();
    delete m_pMovie;
    m_pMovie = nullptr;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

int CGameView::SetMovieOptions(int options, const RECT* videoRect, int speed)
{
    if (!m_pMovie)
        return 0;
    m_pMovie->SetOptions(options, videoRect, speed);
    return 1;
}

int CGameView::WaitMovie()
{
    // The flag is cleared by StopMovie, reached through a message dispatched below. A movie with
    // MOVIE_LOOP does not end by itself, so there a click or another StopMovie call must end the
    // wait.
    while (m_nMovieFlags & MOVIE_PLAYING) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        // Put back for the outer message loop, which would otherwise never learn that the program
        // is to end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 1;
}

// --- overview window ---------------------------------------------------------------------

void CGameView::CreatePortView(LPCSTR title)
{
    CDIB* small = nullptr;
    if (CGameDoc* doc = GetGameDocument())
        small = doc->GetExtraPicture(m_nWindowId);
    if (!small)
        return;
    CDIBPortView* port = new CDIBPortView;
    // Only the corner matters, converted to screen coordinates; FitWindowToPicture sets the size
    // afterwards.
    RECT r = {0, 0, 5, 5};
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (!port->Create(WS_CAPTION | WS_SYSMENU, title, &r, this, small, GetBackground())) {
        delete port;
        return;
    }
    // The old overview goes only after the new one has been created, so a failure above leaves it
    // in place.
    DestroyPortView();
    port->FitWindowToPicture();
    port->SetPortRect(&m_rcView, TRUE);
    port->ShowWindow(SW_SHOW);
    m_pPortView = port;
}

void CGameView::DestroyPortView()
{
    if (!m_pPortView)
        return;
    // The window may be gone already; the object still has to be deleted.
    if (m_pPortView->m_hWnd)
        m_pPortView->DestroyWindow();
    delete m_pPortView;
    m_pPortView = nullptr;
}
