/*
 * Composes a window's content in memory: the background is copied into the back buffer and the
 * object list is drawn over it. CreateBackBuffer makes palette and buffer, and RenderRegion fills
 * the buffer afterwards. While a batch or a freeze holds, RenderRegion only records dirty
 * rectangles in picture coordinates; closing the batch renders them and passes them to
 * ShowDirtyRects, unless the surface is still frozen. m_rcView is the part of the picture on view,
 * and ApplyScroll brings the background's buffered window and the back buffer in line with it. In
 * buffer mode 1 the back buffer is drawn from that view, in mode 2 from the background's whole
 * buffered part.
 */
#include "framework/VOSurface.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/PictureHost.h"
#include "framework/VisualObject.h"
#include "platform/core/Geometry.h"

#include <cstdint>

namespace {
int MaxI(int a, int b) { return a > b ? a : b; }
int MinI(int a, int b) { return a < b ? a : b; }

// Shift of one axis of the buffered window [ws, we) towards the view [vs, ve)
// inside [0, extent).
int AxisShift(bool anyOverlap, int vs, int ve, int ws, int we, int extent)
{
    // After a jump clear of the window, the window stops at the near side of its travel: window
    // [0, 200) and view [500, 600) give a shift of 400, so the ends meet at 600. The second
    // operand keeps the window inside the picture.
    if (!anyOverlap)
        return ws < vs ? MaxI(ve - we, -ws) : MinI(vs - ws, extent - we);
    // Moving back aligns the ends, which leaves the spare part of the window ahead of the
    // movement.
    if (vs < ws || vs >= we)
        return MaxI(ve - we, -ws);
    // Moving on aligns the starts: window [0, 200), view [150, 250) and extent 1000 give 150. With
    // extent 300 the shift is cut to 100, and [100, 300) still covers the view.
    if (ve > we)
        return MinI(vs - ws, extent - we);
    return 0;
}
}  // namespace

CVOSurface::CVOSurface()
    : m_pBackBuffer(nullptr), m_pPrivateBackground(nullptr), m_pPalette(nullptr), m_bFullRepaint(0),
      m_rcView(), m_dirty(10), m_bLock(0), m_nDepth(0), m_nFadeFlags(0), m_nFadeSteps(0),
      m_nFadeStep(0), m_bFrozen(0), m_nWindowId(0), m_nBufferMode(1), m_nPaletteMode(1),
      m_bPaletteGuard(0), m_bScrolling(0), m_szClient()
{
}

CVOSurface::~CVOSurface()
{
    delete m_pBackBuffer;
    ReleasePrivateBackground();
    delete m_pPalette;
    ClearDirtyRects();
}

void CVOSurface::ReleasePrivateBackground()
{
    if (m_pPrivateBackground)
        m_pPrivateBackground->Release();
    m_pPrivateBackground = nullptr;
}

// --- hooks the window replaces -----------------------------------------------

void CVOSurface::GetClientArea(RECT* out)
{
    out->left = out->top = 0;
    out->right = m_szClient.cx;
    out->bottom = m_szClient.cy;
}

int CVOSurface::GetScrollBarLimit(int) { return -1; }

void CVOSurface::ShowDirtyRects()
{
    while (!m_dirty.IsEmpty()) {
        RECT* r = static_cast<RECT*>(m_dirty.RemoveHead());
        OffsetRects(r, -m_rcView.left, -m_rcView.top);
        PaintClient(r);
        delete r;
    }
}

int CVOSurface::PaintClient(const RECT*) { return m_pBackBuffer != nullptr; }
void CVOSurface::InvalidateClient() {}
int CVOSurface::HasDocument() { return 0; }
CGamePalette* CVOSurface::GetMainViewPalette() { return nullptr; }
void CVOSurface::OnViewScrolled(const RECT*) {}

// --- background and buffers -------------------------------------------------

CDIB* CVOSurface::GetBackground() { return m_pPrivateBackground; }
CVisualObjectList* CVOSurface::GetObjectList() { return nullptr; }

// The picture is not stored here; RenderRegion draws whatever GetBackground answers, and nothing
// when that is null.
int CVOSurface::SetBackground(CDIB* picture)
{
    ReleasePrivateBackground();
    if (!CreateBackBuffer(picture))
        return 0;
    RenderRegion(nullptr);
    PaintClient(nullptr);
    m_bFullRepaint = 1;
    return 1;
}

// Mode 2 copies the main view's palette and falls back to the picture's colours if there is none
// or the copy fails. Mode 3 keeps the palette that SetPalette installed. If the picture yields no
// palette, m_pPalette ends up null.
void CVOSurface::BuildPalette(CDIB* picture)
{
    if (m_nPaletteMode == 2) {
        CGamePalette* main = GetMainViewPalette();
        if (main) {
            CGamePalette* p = new CGamePalette;
            if (p->CopyFrom(main)) {
                delete m_pPalette;
                m_pPalette = p;
                return;
            }
            delete p;
        }
    }
    if (m_nPaletteMode == 3)
        return;
    delete m_pPalette;
    m_pPalette = new CGamePalette;
    if (!m_pPalette->CreateFromPicture(picture)) {
        delete m_pPalette;
        m_pPalette = nullptr;
    }
}

SIZE CVOSurface::PrepareBackBuffer(CDIB* picture)
{
    BuildPalette(picture);
    // The batch opened here takes over from the freeze, so rectangles go on waiting until
    // EndUpdate or Unlock.
    if (m_bFrozen) {
        EndFade();
        BeginUpdate();
    }
    if (m_nBufferMode == 2) {
        RECT r;
        picture->GetRect(&r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    const SIZE screen = GetScreenSize();
    return SIZE{MinI(picture->GetWidth(), screen.cx), MinI(picture->GetHeight(), screen.cy)};
}

// The old buffer goes first, so a failure after that point leaves none and RenderRegion draws
// nothing. The view returns to the client area, and the new buffer still has to be rendered by the
// caller.
int CVOSurface::CreateBackBuffer(CDIB* picture)
{
    if (!picture || !picture->GetInfo())
        return 0;
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
    const SIZE size = PrepareBackBuffer(picture);
    CDIB* buffer = new CDIB;
    if (!buffer->CreateFromInfo(picture->GetInfo(), size.cx, size.cy, DIB_INDEX_FLAG)) {
        delete buffer;
        return 0;
    }
    m_pBackBuffer = buffer;
    GetClientArea(&m_rcView);
    return 1;
}

int CVOSurface::SetBufferMode(int mode)
{
    if (mode == m_nBufferMode)
        return 0;
    m_nBufferMode = mode;
    CDIB* bg = GetBackground();
    if (bg && m_pBackBuffer) {
        CreateBackBuffer(bg);
        if (HasDocument())
            OnRefresh();
        RenderRegion(nullptr);
        InvalidateClient();
    }
    return 1;
}

// Null goes back to palettes built from the picture, starting with the next back buffer. During a
// fade or freeze only the target colours change, so the entries in use are left to the fade.
void CVOSurface::SetPalette(const CGamePalette* src)
{
    if (!src) {
        m_nPaletteMode = 1;
        return;
    }
    if ((m_bFrozen || IsFading()) && m_pPalette) {
        m_pPalette->SetTargetFrom(src);
        return;
    }
    CGamePalette* p = new CGamePalette;
    if (p->CopyFrom(src)) {
        delete m_pPalette;
        m_pPalette = p;
    } else {
        delete p;
    }
    m_nPaletteMode = 3;
}

// Searches the system entries too, unlike NearestPaletteIndex. The lowest index wins a tie, and a
// missing or empty palette gives index 0. For red 10, an entry with red 12 (distance 4) beats
// black (distance 100).
COLORREF CVOSurface::NearestWindowIndex(COLORREF colour)
{
    if (!m_pPalette || m_pPalette->GetEntryCount() == 0)
        return DIB_INDEX_FLAG;
    PALETTEENTRY e[256];
    int n = static_cast<int>(m_pPalette->GetEntries(0, 256, e));
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < n; ++i) {
        long dr = e[i].peRed - static_cast<long>(GetRValue(colour));
        long dg = e[i].peGreen - static_cast<long>(GetGValue(colour));
        long db = e[i].peBlue - static_cast<long>(GetBValue(colour));
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return DIB_INDEX_FLAG | static_cast<COLORREF>(best);
}

int CVOSurface::SetSolidBackground(const BITMAPINFO* tmpl, int w, int h, COLORREF colour)
{
    ReleasePrivateBackground();
    CDIB* p = new CDIB;
    if (!p->CreateFromInfo(tmpl, w, h, DIB_INDEX_FLAG)) {
        delete p;
        return 0;
    }
    p->Retain();
    m_pPrivateBackground = p;
    // This has to precede the fill: it builds the palette in which NearestWindowIndex looks up the
    // colour.
    if (!CreateBackBuffer(p))
        return 0;
    p->Fill(p->GetBitCount() <= 8 ? NearestWindowIndex(colour) : colour);
    RenderRegion(nullptr);
    return 1;
}

int CVOSurface::SetFilledBackground(const CGamePalette* pal, int w, int h, COLORREF colour)
{
    ReleasePrivateBackground();
    CDIB* p = new CDIB;
    if (!p->CreateFilled(pal, w, h, DIB_INDEX_FLAG)) {
        delete p;
        return 0;
    }
    p->Retain();
    m_pPrivateBackground = p;
    if (!CreateBackBuffer(p))
        return 0;
    p->Fill(NearestWindowIndex(colour));
    RenderRegion(nullptr);
    return 1;
}

// --- dirty rectangles and batches ---------------------------------------------

void CVOSurface::AddDirtyRect(const RECT* r)
{
    if (!r)
        return;
    // In mode 1 the buffer has no pixels outside the view, so such a rectangle needs no drawing.
    if (m_nBufferMode == 1 && !RectsOverlap(*r, m_rcView))
        return;
    // Only the newest rectangle is tested, and it grows in place: [0, 10) and [5, 20) on both axes
    // become [0, 20). Overlaps with older ones stay separate.
    if (!m_dirty.IsEmpty()) {
        RECT* head = static_cast<RECT*>(m_dirty.GetHead());
        if (RectsOverlap(*r, *head)) {
            UnionRects(head, *r);
            return;
        }
    }
    RECT* copy = new RECT(*r);
    // With 64 waiting, the list is replaced by one rectangle that covers the buffered part of the
    // picture or the view.
    if (m_dirty.GetCount() >= MAX_DIRTY_RECTS) {
        ClearDirtyRects();
        if (m_nBufferMode == 2) {
            CDIB* bg = GetBackground();
            if (bg)
                bg->GetRect(copy);
        } else {
            GetViewRect(copy);
        }
    }
    m_dirty.AddHead(copy);
}

void CVOSurface::ClearDirtyRects()
{
    while (!m_dirty.IsEmpty())
        delete static_cast<RECT*>(m_dirty.RemoveHead());
}

// Answers 1 only if no lock was held, so a batch begun after Lock() does not count as outermost.
int CVOSurface::BeginUpdate()
{
    int outermost = !m_bLock;
    m_bLock = 1;
    ++m_nDepth;
    return outermost;
}

// An inner call only lowers the depth and answers 0. The outermost resets it to 0, so a surplus
// call cannot leave it negative, and releases the lock before flushing, since a held lock would
// stop the flush.
int CVOSurface::EndUpdate()
{
    if (--m_nDepth > 0)
        return 0;
    int was = m_bLock;
    m_nDepth = 0;
    m_bLock = 0;
    FlushDirtyRects();
    return was;
}

// Ends all nested levels at once.
void CVOSurface::Unlock()
{
    m_bLock = 0;
    m_nDepth = 0;
    FlushDirtyRects();
}

// Everything is rendered before anything is shown. The rectangles are moved to client coordinates
// because RenderRegion adds the view's origin again. The test on lock and freeze also keeps
// RenderRegion from adding to the list while it is being walked.
void CVOSurface::FlushDirtyRects()
{
    if (m_bLock || m_bFrozen || (m_bScrolling && m_nBufferMode == 1))
        return;
    for (POSITION pos = m_dirty.GetHeadPosition(); pos;) {
        RECT c = *static_cast<RECT*>(m_dirty.GetNext(pos));
        OffsetRects(&c, -m_rcView.left, -m_rcView.top);
        RenderRegion(&c);
    }
    ShowDirtyRects();
}

// --- composition --------------------------------------------------------------

int CVOSurface::RenderRegion(const RECT* r)
{
    CDIB* bg = GetBackground();
    if (!bg)
        return 0;
    RECT picture;
    bg->GetRect(&picture);
    RECT clip = picture;
    if (m_nBufferMode == 1)
        IntersectRects(&clip, picture, m_rcView);
    // The picture point that lands on buffer pixel (0, 0), taken before r narrows the clip. With
    // the view at 100 and r starting at 20, the clip starts at 120 and is drawn at buffer x = 20.
    const LONG originX = clip.left, originY = clip.top;
    if (r) {
        RECT moved = *r;
        OffsetRects(&moved, m_rcView.left, m_rcView.top);
        IntersectRects(&clip, moved, clip);
    }
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return 0;
    if (m_bFrozen)
        m_bFullRepaint = 1;
    // The clip is already in picture coordinates, as AddDirtyRect expects, so the request survives
    // a scroll before the flush.
    if (m_bLock || m_bFrozen) {
        AddDirtyRect(&clip);
        return 0;
    }
    if (!m_pBackBuffer)
        return 0;
    bg->LoadBits();
    bg->Blit(m_pBackBuffer, clip.left - originX, clip.top - originY, clip.right - clip.left,
             clip.bottom - clip.top, clip.left, clip.top, -1);
    bg->UnloadBits();
    CVisualObjectList* list = GetObjectList();
    if (list) {
        const RECT& originRect = m_nBufferMode == 1 ? m_rcView : picture;
        const SBlitRows rows = SBlitRows::Of(m_pBackBuffer);
        for (POSITION pos = list->GetHeadPosition(); pos;)
            static_cast<CVisualObject*>(list->GetNext(pos))->DrawToRows(rows, &clip, &originRect);
    }
    return 1;
}

void CVOSurface::RedrawAll()
{
    RenderRegion(nullptr);
    PaintClient(nullptr);
}

// --- update requests ----------------------------------------------------------

int CVOSurface::Update(int type, int a, int b, int c)
{
    switch (type) {
    case 0: return OnRefresh();
    case 1: return AddObjects(a, b, c);
    case 2: return RemoveObjects(a, b, c);
    case 3: return ReplaceObjects(a, b, c);
    default: return 0;
    }
}

int CVOSurface::OnRefresh() { return 0; }
int CVOSurface::CreateObjects(CObList*, int, int, int) { return 0; }

// Objects pass to the list on insertion; without a list they are deleted here and the answer is 0.
int CVOSurface::AddObjects(int a, int b, int c)
{
    CObList made(10);
    if (!CreateObjects(&made, a, b, c))
        return 0;
    CVisualObjectList* list = GetObjectList();
    for (POSITION pos = made.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(made.GetNext(pos));
        if (list)
            list->Insert(o);
        else
            delete o;
    }
    return list ? 1 : 0;
}

// b travels through the pointer parameter as a plain number, and the base FindObjects turns it
// back into an int without following it.
int CVOSurface::RemoveObjects(int a, int b, int c)
{
    CObList found(10);
    CVisualObjectList* list = GetObjectList();
    if (!FindObjects(&found, a, reinterpret_cast<CObject*>(static_cast<intptr_t>(b)), c) || !list)
        return 0;
    list->RemoveList(&found, TRUE);
    return 1;
}

// When nothing could be removed, nothing is added either.
int CVOSurface::ReplaceObjects(int a, int b, int c)
{
    if (!RemoveObjects(a, b, c))
        return 0;
    return AddObjects(a, b, c);
}

int CVOSurface::FindObjects(CObList* out, int tag, CObject* data, int)
{
    CVisualObjectList* list = GetObjectList();
    if (!list)
        return 0;
    return list->CollectByTag(out, tag, static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

// --- view rectangle and scrolling -------------------------------------------------

int CVOSurface::GetViewRect(RECT* out)
{
    // out ends up as the stored view in both cases; the answer tells whether the client area still
    // has the same size.
    GetClientArea(out);
    OffsetRects(out, m_rcView.left, m_rcView.top);
    if (SameRect(*out, m_rcView))
        return 1;
    *out = m_rcView;
    return 0;
}

void CVOSurface::SetViewRect(const RECT* r)
{
    if (!r || SameRect(*r, m_rcView))
        return;
    m_rcView = *r;
    ApplyScroll();
}

// Per axis the largest of 0, the bar's limit and the picture's overhang counts: a picture 1000
// wide in a client of 800 gives 200, and a bar limit of 300 raises it to 300. An empty client
// cannot scroll.
void CVOSurface::GetScrollLimits(POINT* out)
{
    out->x = out->y = 0;
    RECT client;
    GetClientArea(&client);
    int cw = client.right - client.left, ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0)
        return;
    CDIB* bg = GetBackground();
    for (int axis = 0; axis < 2; ++axis) {
        int limit = 0;
        int bar = GetScrollBarLimit(axis);
        if (bar > limit)
            limit = bar;
        if (bg) {
            int extent = axis == 0 ? bg->GetWidth() - cw : bg->GetHeight() - ch;
            if (extent > limit)
                limit = extent;
        }
        (axis == 0 ? out->x : out->y) = limit;
    }
}

// A position out of range is ignored, not clamped.
void CVOSurface::SetScrollOrigin(const POINT* p)
{
    POINT limit;
    GetScrollLimits(&limit);
    if (!p || p->x < 0 || p->y < 0 || p->x > limit.x || p->y > limit.y)
        return;
    if (p->x == m_rcView.left && p->y == m_rcView.top)
        return;
    OffsetRects(&m_rcView, p->x - m_rcView.left, p->y - m_rcView.top);
    ApplyScroll();
}

// The scroll limits are read from the client area, which must have its new size by now. Example:
// view top 400, new height 300 and picture height 600 give a bottom of 700, so the view moves up
// by 100 to 300.
void CVOSurface::OnClientResized(int cx, int cy)
{
    RECT r = {m_rcView.left, m_rcView.top, m_rcView.left + cx, m_rcView.top + cy};
    POINT limit;
    GetScrollLimits(&limit);
    // How far the view can reach: the scroll range plus the client, or the
    // picture itself when it does not scroll.
    CDIB* bg = GetBackground();
    const int reachX = limit.x > 0 || !bg ? limit.x + cx : bg->GetWidth();
    const int reachY = limit.y > 0 || !bg ? limit.y + cy : bg->GetHeight();
    // A view grown past the far edge moves back by the excess, unless that
    // would take it past the near edge.
    if (r.bottom > reachY && r.top - (r.bottom - reachY) >= 0)
        OffsetRects(&r, 0, reachY - r.bottom);
    if (r.right > reachX && r.left - (r.right - reachX) >= 0)
        OffsetRects(&r, reachX - r.right, 0);
    if (m_pBackBuffer)
        SetViewRect(&r);
    else
        m_rcView = r;
}

void CVOSurface::ComputeBufferShift(const RECT& view, const RECT& win, const SIZE& extent, int* dx,
                                    int* dy)
{
    // Overlap is judged for the whole rectangles, so a jump that clears the window on one axis
    // changes the rule for both.
    bool any = RectsOverlap(view, win);
    *dx = AxisShift(any, view.left, view.right, win.left, win.right, extent.cx);
    *dy = AxisShift(any, view.top, view.bottom, win.top, win.bottom, extent.cy);
}

// The view is cut to the picture before the buffered window is shifted to cover it. Mode 2 redraws
// only if that window moved, as its buffer does not depend on the view; mode 1 redraws every time.
void CVOSurface::ApplyScroll()
{
    CDIB* bg = GetBackground();
    if (!bg || !HasDocument())
        return;
    RECT view;
    GetViewRect(&view);
    RECT pictureRect = {0, 0, bg->GetWidth(), bg->GetHeight()};
    IntersectRects(&view, view, pictureRect);
    RECT win;
    bg->GetRect(&win);
    SIZE extent = {bg->GetWidth(), bg->GetHeight()};
    int dx, dy;
    ComputeBufferShift(view, win, extent, &dx, &dy);
    if (dx || dy) {
        bg->ScrollBuffer(dx, dy);
        if (m_nBufferMode == 2) {
            OnRefresh();
            RenderRegion(nullptr);
        }
    }
    OnViewScrolled(&view);
    if (m_nBufferMode == 1) {
        OnRefresh();
        RenderRegion(nullptr);
    }
    // While locked or frozen, RenderRegion has only recorded its rectangle, so the list must be
    // kept for the later flush.
    if (!m_bLock && !m_bFrozen)
        ClearDirtyRects();
}

// Clears the direction bits as well, so IsFading answers 0; nothing is redrawn here.
void CVOSurface::EndFade()
{
    m_bFrozen = 0;
    m_nFadeFlags = 0;
}
