/*
 * Shows a composed picture in a window by copying it from a memory bitmap, and fades it through
 * the window's palette. CreateBackBuffer builds the bitmap and its memory DC; until it has
 * succeeded, PaintDC, which does the copying for WM_PAINT, dirty rectangles and band reveals,
 * draws nothing. StartFade sets the fade fields and a timer, each tick runs FadeStep, and the fade
 * finishes either in EndFade or in the frozen black state. PaintDC reads m_bFrozen, m_bLock and
 * the fade fields on each call, so the order in which the fade methods change them matters.
 */
#include "framework/win/VOWindow.h"

#include "framework/BufferedDIB.h"
#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/PictureHost.h"
#include "framework/VisualObject.h"
#include "framework/win/WindowFit.h"
#include "platform/core/Geometry.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinApp.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CVOWindow, CView)

BEGIN_MESSAGE_MAP(CVOWindow, CView)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {
void CALLBACK FadeTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    // No exception may leave a timer procedure.
    try {
        // FromHandlePermanent finds only windows that already have a permanent object and makes no
        // temporary one. A tick that arrives for any other window gives null here and stops its
        // own timer.
        CVOWindow* w = DYNAMIC_DOWNCAST(CVOWindow, CWnd::FromHandlePermanent(hwnd));
        if (w)
            w->FadeStep();
        else
            ::KillTimer(hwnd, FADE_TIMER_ID);
    } catch (...) {
        ::KillTimer(hwnd, FADE_TIMER_ID);
    }
}

// Stays empty until RegisterViewClass succeeds, which is how GetViewClassName knows to return
// null.
char g_viewClassName[64];
}  // namespace

CVOWindow::CVOWindow() : m_hSection(nullptr), m_hMemDC(nullptr), m_hOldBitmap(nullptr), m_pGameDoc(nullptr) {}

CVOWindow::~CVOWindow() { DeleteBuffers(); }

// May be called repeatedly, since each handle is cleared once freed. The order matters: the CDIB
// that points into the section's bits goes first, and the section is selected out of the memory DC
// before it is deleted, because GDI does not delete a bitmap that is still selected.
void CVOWindow::DeleteBuffers()
{
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
    if (m_hMemDC) {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hSection) {
        ::DeleteObject(m_hSection);
        m_hSection = nullptr;
    }
}

// Multiplies bits per pixel by planes, so both packed and planar modes are counted: 8 x 1 gives 8
// and counts as a palette screen, 1 x 4 gives 4 and does too, 32 x 1 does not.
int CVOWindow::IsPaletteDevice()
{
    HDC screen = ::GetDC(nullptr);
    int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    return bits <= 8;
}

BOOL CVOWindow::PreCreateWindow(CREATESTRUCT& cs)
{
    // For a child window hMenu carries the control id, and this id is the key for the document's
    // background and object list. Other windows pass their id the same way, so it must be saved
    // before hMenu is cleared; Windows would otherwise take it for a menu handle.
    m_nWindowId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    if (!(cs.style & WS_CHILD))
        cs.hMenu = nullptr;
    return CView::PreCreateWindow(cs);
}

void CVOWindow::OnDraw(CDC* dc) { Paint(dc, nullptr); }

// A plain visual-object window is deleted by its creator, not by its window.
void CVOWindow::PostNcDestroy() {}

// With 0, OnMouseActivate never makes this view the frame's active one; a derived class that wants
// activation by click overrides this.
int CVOWindow::CanActivate() { return 0; }

// --- the composition core on the window ------------------------------------------

void CVOWindow::GetClientArea(RECT* out)
{
    if (m_hWnd)
        ::GetClientRect(m_hWnd, out);
    else
        CVOSurface::GetClientArea(out);
}

// Returns -1 when the axis has no scroll bar or its data cannot be read, which differs from 0, a
// bar with nowhere to scroll.
int CVOWindow::GetScrollBarLimit(int axis)
{
    if (!m_hWnd)
        return -1;
    DWORD style = GetStyle();
    if (!(style & (axis == 0 ? WS_HSCROLL : WS_VSCROLL)))
        return -1;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, axis == 0 ? SB_HORZ : SB_VERT, &si))
        return -1;
    // The last position the thumb can reach is the range less one page: nMax 639 with a page of
    // 200 gives 639 - 199 = 440. A page larger than the range would go negative and is returned as
    // 0.
    int limit = si.nMax - (si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0);
    return limit > 0 ? limit : 0;
}

int CVOWindow::PaintClient(const RECT* r) { return m_hWnd ? Paint(nullptr, r) : 0; }

void CVOWindow::InvalidateClient()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Dirty rectangles are kept in view coordinates, so both paths subtract the view's corner to get
// client coordinates. The list is empty on return in each case, even when there is no window to
// draw on.
void CVOWindow::ShowDirtyRects()
{
    if (!m_hWnd) {
        ClearDirtyRects();
        return;
    }
    HWND parent = ::GetParent(m_hWnd);
    // A control among siblings repaints through its parent, so that whatever
    // lies over it is drawn in the right order.
    if (parent && (GetStyle() & WS_CLIPSIBLINGS) && !m_dirty.IsEmpty()) {
        for (POSITION pos = m_dirty.GetHeadPosition(); pos;) {
            // Works on a copy, because the list still owns its rectangles until ClearDirtyRects.
            RECT c = *static_cast<RECT*>(m_dirty.GetNext(pos));
            ::OffsetRect(&c, -m_rcView.left, -m_rcView.top);
            ::InvalidateRect(m_hWnd, &c, FALSE);
            ::MapWindowPoints(m_hWnd, parent, reinterpret_cast<POINT*>(&c), 2);
            ::InvalidateRect(parent, &c, FALSE);
        }
        ::UpdateWindow(parent);
        ::UpdateWindow(m_hWnd);
        ClearDirtyRects();
        return;
    }
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE pal = m_pPalette ? static_cast<HPALETTE>(m_pPalette->GetSafeHandle()) : nullptr;
    if (pal && IsPaletteDevice()) {
        HPALETTE old = ::SelectPalette(dc, pal, TRUE);
        UINT changed = ::RealizePalette(dc);
        // Newly mapped colours affect the whole client, not just the dirty parts, so everything is
        // painted and the list dropped, leaving the loop below nothing to do. During a fade this
        // is left out.
        if (changed > 0 && changed != GDI_ERROR && !IsFading()) {
            PaintDC(dc, nullptr);
            ClearDirtyRects();
        }
        ::SelectPalette(dc, old, TRUE);
    }
    while (!m_dirty.IsEmpty()) {
        RECT* r = static_cast<RECT*>(m_dirty.RemoveHead());
        ::OffsetRect(r, -m_rcView.left, -m_rcView.top);
        PaintDC(dc, r);
        delete r;
    }
    ::ReleaseDC(m_hWnd, dc);
}

// PM_REMOVE does not take a WM_PAINT off the queue; the message goes away when its window's update
// region is validated. The loop therefore ends only because paint handlers validate, as OnPaint
// does through BeginPaint.
int CVOWindow::DispatchPaints()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        ::DispatchMessageA(&msg);
    }
    if (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
    }
    return 1;
}

int CVOWindow::Paint(CDC* dc, const RECT* r) { return PaintDC(dc ? dc->m_hDC : nullptr, r); }

// Returns 0 when nothing could be drawn, but 1 without drawing while frozen, so that the screen
// keeps what it shows. A lock blocks painting except during a fade, whose steps must still appear.
// A null DC means the window's own, which each later exit has to release.
int CVOWindow::PaintDC(HDC given, const RECT* r)
{
    if (!m_pBackBuffer || !m_hMemDC || !m_hWnd)
        return 0;
    if (m_bFrozen)
        return 1;
    if (m_bLock && !IsFading())
        return 0;
    HDC dc = given ? given : ::GetDC(m_hWnd);
    RECT rc;
    if (r)
        rc = *r;
    else
        ::GetClientRect(m_hWnd, &rc);
    RECT box;
    if (::GetClipBox(dc, &box) != ERROR)
        IntersectRects(&rc, rc, box);
    RECT bb = {0, 0, m_pBackBuffer->GetWidth(), m_pBackBuffer->GetHeight()};
    POINT src = {0, 0};
    if (m_nBufferMode == 2) {
        // The buffer holds the whole picture: client (0, 0) is the scroll origin.
        RECT picture = {0, 0, 0, 0};
        if (CDIB* bg = GetBackground())
            bg->GetRect(&picture);
        // Example: with the view scrolled to x = 100 over a picture starting at 0, src.x is 100. A
        // 640 wide buffer then covers client x from -100 to 540, and client x 0 is read from
        // buffer x 100.
        src.x = m_rcView.left - picture.left;
        src.y = m_rcView.top - picture.top;
        ::OffsetRect(&bb, -src.x, -src.y);
    }
    // After clipping to the DC and the buffer nothing may be left; BitBlt must not be asked for
    // pixels outside the buffer.
    if (!IntersectRects(&rc, rc, bb)) {
        if (!given)
            ::ReleaseDC(m_hWnd, dc);
        return 0;
    }
    HPALETTE pal = m_pPalette ? static_cast<HPALETTE>(m_pPalette->GetSafeHandle()) : nullptr;
    HPALETTE old = nullptr;
    if (IsFading() && pal && IsPaletteDevice()) {
        old = ::SelectPalette(dc, pal, TRUE);
        ::RealizePalette(dc);
        m_pPalette->FadeStep(m_hMemDC, m_nFadeStep, m_nFadeSteps);
        if (m_nFadeFlags & FADE_ANIMATE_PALETTE)
            m_pPalette->FadeStep(nullptr, m_nFadeStep, m_nFadeSteps);
        // Lets other windows repaint while the palette changes. This can re-enter PaintDC through
        // OnPaint. On WM_QUIT the palette is put back and an own DC released before leaving.
        if (!DispatchPaints()) {
            ::SelectPalette(dc, old, TRUE);
            if (!given)
                ::ReleaseDC(m_hWnd, dc);
            return 0;
        }
    } else {
        if (pal) {
            old = ::SelectPalette(dc, pal, TRUE);
            ::RealizePalette(dc);
        }
        // On a true-colour screen a fade is the back buffer's colour table.
        if (IsFading() && m_pPalette)
            m_pPalette->FadeStep(m_hMemDC, m_nFadeStep, m_nFadeSteps);
    }
    ::BitBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, m_hMemDC, rc.left + src.x,
             rc.top + src.y, SRCCOPY);
    if (old)
        ::SelectPalette(dc, old, TRUE);
    if (!given)
        ::ReleaseDC(m_hWnd, dc);
    return 1;
}

// Returns 0 with m_pBackBuffer null on failure, which makes PaintDC draw nothing. The old buffers
// are gone by then unless the picture itself was missing. On success the view rectangle is reset
// to the client area, so a caller that wants to keep its scroll position must save it first.
int CVOWindow::CreateBackBuffer(CDIB* picture)
{
    if (!picture || !picture->GetInfo())
        return 0;
    DeleteBuffers();
    const SIZE size = PrepareBackBuffer(picture);
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE pal = m_pPalette ? static_cast<HPALETTE>(m_pPalette->GetSafeHandle()) : nullptr;
    HPALETTE old = nullptr;
    if (pal) {
        old = ::SelectPalette(dc, pal, TRUE);
        ::RealizePalette(dc);
    }
    const BITMAPINFO* source = picture->GetInfo();
    int colours = CDIB::ColourCountOf(&source->bmiHeader);
    // The picture's header and colour table are copied so that the size can be changed without
    // touching the picture. At least one colour slot is reserved, because BITMAPINFO contains one
    // even for pictures without a table.
    std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours > 0 ? colours : 1));
    std::memcpy(header.data(), source, sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colours));
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    // A control that shares the main view's palette takes its colour table too
    // (loader pictures without a palette have none of their own).
    if (m_nPaletteMode == 2 && m_pPalette && colours > 0) {
        // Room for a full 8-bit table; the copy below relies on colours being no more than 256.
        RGBQUAD table[256];
        m_pPalette->TargetTable(table);
        std::memcpy(header.data() + sizeof(BITMAPINFOHEADER), table, 4 * static_cast<size_t>(colours));
    }
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = size.cx;
    h->biHeight = size.cy;
    h->biCompression = BI_RGB;
    // Zero is allowed for uncompressed bitmaps, and the source's value would no longer fit the new
    // size.
    h->biSizeImage = 0;
    void* bits = nullptr;
    m_hSection = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
    if (m_hSection) {
        m_hMemDC = ::CreateCompatibleDC(dc);
        m_hOldBitmap = ::SelectObject(m_hMemDC, m_hSection);
    }
    if (old)
        ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    if (!m_hSection || !bits)
        return 0;
    m_pBackBuffer = new CDIB;
    if (!m_pBackBuffer->Attach(reinterpret_cast<BITMAPINFO*>(header.data()), bits, FALSE)) {
        delete m_pBackBuffer;
        m_pBackBuffer = nullptr;
        return 0;
    }
    GetClientArea(&m_rcView);
    return 1;
}

// --- fades ---------------------------------------------------------------------

int CVOWindow::StartFade(int direction, UINT interval, int steps, BOOL animatePalette)
{
    // Without a palette there is nothing to fade, but a fade-in must still release the lock or the
    // picture would stay hidden.
    if (!m_pPalette) {
        if (direction == FADE_IN)
            Unlock();
        return 0;
    }
    // On a true-colour screen each step repaints the whole client, so half the steps are used,
    // with at least one: 16 becomes 8, 3 becomes 1, and 1 stays 1.
    if (!IsPaletteDevice())
        steps = steps / 2 > 1 ? steps / 2 : 1;
    int result = 1;
    if ((m_nFadeFlags & FADE_DIRECTION_MASK) == direction) {
        ::KillTimer(m_hWnd, FADE_TIMER_ID);
        result = 0;
    }
    if (m_bFrozen && direction == FADE_OUT)
        return 0;
    if (!(m_bFrozen && direction == FADE_IN) && animatePalette) {
        HDC dc = ::GetDC(m_hWnd);
        HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(m_pPalette->GetSafeHandle()), FALSE);
        ::RealizePalette(dc);
        ::SelectPalette(dc, old, TRUE);
        ::ReleaseDC(m_hWnd, dc);
        m_pPalette->BeginAnimation();
        BroadcastOwnPalette();
    }
    // All fade fields are set before Unlock, because PaintDC skips drawing while frozen and takes
    // its level from m_nFadeStep.
    m_nFadeSteps = steps;
    m_bFrozen = 0;
    m_nFadeFlags = direction | (animatePalette ? FADE_ANIMATE_PALETTE : 0);
    m_nFadeStep = direction == FADE_IN ? 0 : steps;
    if (direction == FADE_IN)
        Unlock();  // pending changes are drawn at level 0, black
    ::SetTimer(m_hWnd, FADE_TIMER_ID, interval, FadeTimerProc);
    return result;
}

// One tick of the fade, called by the timer or directly by WaitFade. With 8 steps a fade-in runs
// through levels 1 to 8 and a fade-out through 7 to 0, so both take 8 ticks.
void CVOWindow::FadeStep()
{
    if (!m_pPalette) {
        m_nFadeFlags = 0;
        ::KillTimer(m_hWnd, FADE_TIMER_ID);
        return;
    }
    int direction = m_nFadeFlags & FADE_DIRECTION_MASK;
    if (!direction) {
        ::KillTimer(m_hWnd, FADE_TIMER_ID);
        return;
    }
    m_nFadeStep += direction == FADE_IN ? 1 : -1;
    // Repaints when the screen has no palette to animate, when animation was not asked for, or
    // when a fade-in still has to bring the full picture to the screen. Otherwise the pixels stay
    // in place and only the palette is stepped, with no copy.
    if (!IsPaletteDevice() || !(m_nFadeFlags & FADE_ANIMATE_PALETTE) || (m_bFullRepaint && direction == FADE_IN)) {
        PaintDC(nullptr, nullptr);
        // The flag survives step 1 and is dropped from step 2 on, so the first steps of a fade-in
        // are real repaints.
        if (m_nFadeStep > 1)
            m_bFullRepaint = 0;
    } else {
        HDC dc = ::GetDC(m_hWnd);
        HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(m_pPalette->GetSafeHandle()), TRUE);
        ::RealizePalette(dc);
        m_pPalette->FadeStep(m_hMemDC, m_nFadeStep, m_nFadeSteps);
        m_pPalette->FadeStep(nullptr, m_nFadeStep, m_nFadeSteps);
        ::SelectPalette(dc, old, TRUE);
        ::ReleaseDC(m_hWnd, dc);
    }
    if ((direction == FADE_IN && m_nFadeStep >= m_nFadeSteps) || (direction == FADE_OUT && m_nFadeStep < 1)) {
        m_bFullRepaint = 0;
        m_nFadeStep = 0;
        ::KillTimer(m_hWnd, FADE_TIMER_ID);
        if (direction == FADE_IN) {
            EndFade();
        } else {
            m_nFadeFlags = 0;
            m_bFrozen = 1;  // black until the next fade-in, Resume or background
        }
    }
}

// Ends a fade at once, whether it ran to its end or not, and can be called when none is running.
// The flags are cleared last because FADE_ANIMATE_PALETTE still decides whether the other windows
// are told.
void CVOWindow::EndFade()
{
    if (m_hWnd)
        ::KillTimer(m_hWnd, FADE_TIMER_ID);
    if (!m_pPalette) {
        m_bFrozen = 0;
        m_nFadeFlags = 0;
        return;
    }
    m_pPalette->EndAnimation(m_hMemDC);
    // Reached only when called while frozen; StartFade and Resume clear m_bFrozen beforehand, so
    // their pictures are not painted over.
    if (m_bFrozen && m_hWnd) {
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        HDC dc = ::GetDC(m_hWnd);
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::ReleaseDC(m_hWnd, dc);
    }
    if (m_nFadeFlags & FADE_ANIMATE_PALETTE)
        BroadcastOwnPalette();
    m_bFrozen = 0;
    m_nFadeFlags = 0;
}

// Blocks until the fade is over; returns 0 if a WM_QUIT was met, which is posted again for the
// outer loop. With pumpAll the timer drives the fade and interval is not used. Without it timer
// messages are not dispatched, so FadeStep is called here by the clock.
int CVOWindow::WaitFade(UINT interval, BOOL pumpAll)
{
    if (!pumpAll) {
        DWORD last = ::timeGetTime();
        if (!DispatchPaints())
            return 0;
        while (IsFading()) {
            DWORD now = ::timeGetTime();
            // The unsigned difference stays right when the millisecond counter wraps: from
            // 0xFFFFFFF0 to 0x10 is 32.
            if (now - last > interval) {
                FadeStep();
                last = now;
            } else {
                ::Sleep(1);
            }
        }
        return 1;
    }
    while (IsFading()) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 1;
}

// From here on PaintDC leaves the screen alone until Resume or a fade clears m_bFrozen. Level 0 of
// 1 is the black end of a fade.
void CVOWindow::Suspend(BOOL toBlack)
{
    m_bFrozen = 1;
    if (m_pPalette && toBlack) {
        m_pPalette->BeginAnimation();
        m_pPalette->FadeStep(nullptr, 0, 1);
    }
}

void CVOWindow::Resume()
{
    // Lock and nesting depth are reset outright, whatever was still open, since PaintDC would
    // refuse to draw under a lock.
    m_bLock = 0;
    m_nDepth = 0;
    if (m_bFrozen) {
        // Cleared before EndFade, which would otherwise fill the client with black.
        m_bFrozen = 0;
        EndFade();
    }
    RenderRegion(nullptr);
}

// Returns 1 only if realising changed some system palette entries. The repaint is skipped while
// BroadcastOwnPalette holds the guard.
int CVOWindow::RealizeWindowPalette(BOOL background)
{
    if (!m_pPalette || !m_hWnd)
        return 0;
    HDC dc = ::GetDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(m_pPalette->GetSafeHandle()), background);
    UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    if (changed == 0 || changed == GDI_ERROR)
        return 0;
    if (!m_bPaletteGuard)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 1;
}

// --- messages ------------------------------------------------------------------------

void CVOWindow::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint validates the region even if PaintDC then draws nothing; without it WM_PAINT
    // would come back endlessly.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    PaintDC(dc, &ps.rcPaint);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CVOWindow::OnEraseBkgnd(CDC* dc)
{
    // The back buffer covers the client: erasing would only flicker.
    if (GetBackground() && m_pBackBuffer)
        return TRUE;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // The class brush may be a system colour index plus one, as RegisterViewClass passes, and
    // FillRect accepts that form too.
    HBRUSH brush = reinterpret_cast<HBRUSH>(::GetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND));
    if (brush && dc)
        ::FillRect(dc->m_hDC, &rc, brush);
    return TRUE;
}

void CVOWindow::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    OnClientResized(cx, cy);
}

void CVOWindow::OnPaletteChanged(CWnd* focus)
{
    // This window's own realisation also sends the message; answering it would set off another
    // round of palette changes.
    if (!focus || focus->m_hWnd != m_hWnd)
        RealizeWindowPalette(TRUE);
}

BOOL CVOWindow::OnQueryNewPalette() { return m_pPalette ? RealizeWindowPalette(FALSE) : 0; }

LRESULT CVOWindow::OnDisplayChange(WPARAM, LPARAM)
{
    CDIB* bg = GetBackground();
    if (!bg)
        return 0;
    if (bg->IsKindOf(RUNTIME_CLASS(CBufferedDIB))) {
        SIZE screen = GetScreenSize();
        RECT r;
        bg->GetRect(&r);
        // Takes the larger of screen and picture rectangle, then caps it at the present buffer:
        // screen 1024, rectangle 640 and buffer 800 give 800. The requested size therefore never
        // exceeds the current one.
        SIZE want = {screen.cx > r.right - r.left ? screen.cx : r.right - r.left,
                     screen.cy > r.bottom - r.top ? screen.cy : r.bottom - r.top};
        if (want.cx > bg->GetWidth())
            want.cx = bg->GetWidth();
        if (want.cy > bg->GetHeight())
            want.cy = bg->GetHeight();
        bg->ResizeBuffer(&want);
    }
    // Saved first, because CreateBackBuffer overwrites m_rcView.
    POINT origin = {m_rcView.left, m_rcView.top};
    CreateBackBuffer(bg);
    SetScrollOrigin(&origin);
    ::SetScrollPos(m_hWnd, SB_HORZ, origin.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, origin.y, TRUE);
    if (HasDocument())
        OnRefresh();
    RenderRegion(nullptr);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

int CVOWindow::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    // Calls CWnd's handler and not CView's, so that activation happens only below, where
    // CanActivate has a say.
    int result = CWnd::OnMouseActivate(desktop, hitTest, message);
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    CFrameWnd* frame = GetParentFrame();
    if (frame && CanActivate() && desktop
        && (desktop->m_hWnd == frame->m_hWnd || ::IsChild(desktop->m_hWnd, frame->m_hWnd))) {
        HWND focus = ::GetFocus();
        if (frame->GetActiveView() == this && m_hWnd != focus && !::IsChild(m_hWnd, focus))
            OnActivateView(TRUE, this, this);
        else
            frame->SetActiveView(this);
    }
    return result;
}

// --- placement and scrolling helpers -------------------------------------------------------

void CVOWindow::FitToPicture(int flags)
{
    CDIB* bg = GetBackground();
    if (bg && m_hWnd)
        FitWindowToClientSize(m_hWnd, bg->GetWidth(), bg->GetHeight(), flags);
}

// Handles all waiting messages first and gives up if one is WM_QUIT. A null point, or a view with
// no room to scroll, does nothing more; a missing or non-positive step counts as 1.
void CVOWindow::SmoothScrollTo(const POINT* point, const POINT* step, int centre)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    POINT limit;
    GetScrollLimits(&limit);
    if (!point || (limit.x == 0 && limit.y == 0))
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT target = *point;
    // The point is to end up in the middle: x 500 in a client 320 wide gives a left edge of 340,
    // which is then held within the limits.
    if (centre) {
        target.x -= client.right / 2;
        target.y -= client.bottom / 2;
    }
    target.x = target.x < 0 ? 0 : (target.x > limit.x ? limit.x : target.x);
    target.y = target.y < 0 ? 0 : (target.y > limit.y ? limit.y : target.y);
    int sx = step && step->x > 0 ? step->x : 1, sy = step && step->y > 0 ? step->y : 1;
    POINT from = {m_rcView.left, m_rcView.top};
    // Rounded up, so no move is longer than the step: 100 pixels at 30 take 4 moves of 25. The
    // axis needing more moves sets n, both arrive together, and i = n lands exactly on the target.
    int nx = (std::abs(target.x - from.x) + sx - 1) / sx, ny = (std::abs(target.y - from.y) + sy - 1) / sy;
    int n = nx > ny ? nx : ny;
    for (int i = 1; i <= n; ++i) {
        POINT p = {from.x + (target.x - from.x) * i / n, from.y + (target.y - from.y) * i / n};
        POINT before = {m_rcView.left, m_rcView.top};
        // The origin must move before UpdateWindow, since PaintDC uses it to choose which pixels
        // fill the uncovered strip.
        SetScrollOrigin(&p);
        ::ScrollWindowEx(m_hWnd, before.x - p.x, before.y - p.y, nullptr, nullptr, nullptr, nullptr,
                         SW_INVALIDATE);
        ::UpdateWindow(m_hWnd);
    }
    ::SetScrollPos(m_hWnd, SB_HORZ, target.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, target.y, TRUE);
}

// Opens all bands together, each growing by one pixel row per pass, from the back buffer or,
// without one, in the fill colour. No messages are handled until it returns.
void CVOWindow::RevealBands(int bands, int delayMs, COLORREF fill)
{
    if (!m_hWnd || bands <= 0)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Rounded up so the bands reach the bottom: 480 rows in 7 bands give 69 each, 483 in all, and
    // the excess is clipped.
    int bandHeight = (client.bottom + bands - 1) / bands;
    HDC dc = ::GetDC(m_hWnd);
    HBRUSH brush = ::CreateSolidBrush(fill);
    for (int strip = 1; strip <= bandHeight; ++strip) {
        for (int b = 0; b < bands; ++b) {
            RECT r = {0, b * bandHeight, client.right, b * bandHeight + strip};
            if (m_pBackBuffer)
                PaintDC(dc, &r);
            else
                ::FillRect(dc, &r, brush);
        }
        DWORD until = ::timeGetTime() + static_cast<DWORD>(delayMs);
        // Comparing the signed difference keeps the wait correct when the timer wraps; a delay of
        // zero or less does not wait.
        while (static_cast<int>(until - ::timeGetTime()) > 0) {
        }
    }
    ::DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

int CVOWindow::RegisterViewClass()
{
    LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    if (!name)
        return 0;
    // AfxRegisterWndClass returns a buffer that later calls reuse, so the name is copied. The last
    // byte of the zeroed array is never written and ends the string.
    std::strncpy(g_viewClassName, name, sizeof g_viewClassName - 1);
    return 1;
}

LPCSTR CVOWindow::GetViewClassName() { return g_viewClassName[0] ? g_viewClassName : nullptr; }
