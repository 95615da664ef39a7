/*
 * Drives a pane of the game window between the document and the framework's scrolling view. Window
 * messages go to the document's process chain first and are then handled here, where the mouse
 * position picks an edge cursor and a held button remembers it. The idle pass reads that
 * remembered cursor to scroll, or otherwise steps the running animations and tells the document
 * when some have finished. The rest covers fades, cutting a piece of the map into a bitmap, and
 * settings stored per view class.
 */
#include "shell/win/Vesk5View.h"

#include "framework/BufferedDIB.h"
#include "framework/DIB.h"
#include "framework/VisualObject.h"
#include "runtime/GraphicManager.h"
#include "records/Unit.h"
#include "runtime/SoundManager.h"
#include "shell/MapTiles.h"
#include "shell/win/MainFrame.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVesk5View, CGameView)

namespace {

// Edge cursors by vertical and horizontal zone: held, released.
const int kEdgeCursors[3][3][2] = {
    {{279, 264}, {278, 265}, {277, 266}},
    {{272, 270}, {0, 0}, {276, 267}},
    {{273, 271}, {274, 269}, {275, 268}},
};

}  // namespace

// Codes 0 and 1 start and stop a sound, 2 turns a unit to direction a, and other codes go to the
// base class.
void CViewAnimationNotify::OnAnimationEvent(CAnimationVO* object, int code, int a, int b)
{
    switch (code) {
    case 0:
        PlaySoundEffect(a, b);
        break;
    case 1:
        StopSoundEffect(a);
        break;
    case 2: {
        int data = 0;
        const int tag = object ? object->GetTag(&data) : 0;
        // Only objects tagged 10 to 12 have their data read as a unit pointer. The unit may be
        // gone while its animation still plays, so the handle is checked before it is used.
        if (tag >= 10 && tag <= 12 && data) {
            CUnitHandle unit(reinterpret_cast<CUnit*>(static_cast<intptr_t>(data)));
            if (IsValidUnit(unit))
                unit->SetDirection(a);
        }
        break;
    }
    default:
        CAnimationVONotify::OnAnimationEvent(object, code, a, b);
        break;
    }
}

BEGIN_MESSAGE_MAP(CVesk5View, CGameView)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVesk5View::CVesk5View() = default;

CVesk5View::~CVesk5View() { m_animations.DeleteAll(TRUE); }

CVesk5Doc* CVesk5View::GetDocument() { return DYNAMIC_DOWNCAST(CVesk5Doc, m_pDocument); }

// The result of the posting is ignored, so the process chain cannot swallow a message: the view
// and its base class still handle it. Nothing is posted while the document has no flow.
LRESULT CVesk5View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CVesk5Doc* doc = GetDocument()) {
        if (doc->GetFlow())
            doc->PostWindowMessage(message, wParam, lParam);
    }
    switch (message) {
    case WM_LBUTTONDOWN:
        ChooseEdgeCursor(CPoint(LOWORD(lParam), HIWORD(lParam)), true);
        break;
    case WM_LBUTTONUP:
        ChooseEdgeCursor(CPoint(LOWORD(lParam), HIWORD(lParam)), false);
        break;
    case WM_MOUSEMOVE: {
        // The casts to short keep the sign, since a captured mouse can report negative client
        // coordinates.
        m_lastMouse = CPoint(short(LOWORD(lParam)), short(HIWORD(lParam)));
        POINT screen = m_lastMouse;
        ::ClientToScreen(m_hWnd, &screen);
        if (CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()))
            frame->SetLastMousePoint(screen.x, screen.y);
        // Moving with the button down re-picks the direction; moving with it up clears the held
        // cursor and so ends the scrolling.
        if (m_edgeScroll)
            ChooseEdgeCursor(m_lastMouse, (wParam & MK_LBUTTON) != 0);
        break;
    }
    default:
        break;
    }
    return CGameView::WindowProc(message, wParam, lParam);
}

// Gives the cursor for a point, or 0 when edge scrolling is off, the content needs no scroll bars,
// or the point is in the middle zone.
int CVesk5View::EdgeCursor(CPoint point, bool held)
{
    if (!m_edgeScroll || !NeedsScrollBars())
        return 0;
    RECT client;
    GetClientRect(&client);
    RECT view;
    GetViewRect(&view);
    SIZE total;
    GetTotalSize(&total);
    // An edge counts only while more than an edge width of the map is still hidden beyond it. With
    // size 640, edge 16, a view of 100 to 740 and an extent of 1000, p = 630 exceeds 624 and 740
    // is below 984, so the zone is 2; with the view ending at 990 it would be 1.
    auto zone = [](int p, int size, int edge, int viewLo, int viewHi, int extent) {
        if (p < edge && viewLo > edge)
            return 0;
        if (p > size - edge && viewHi < extent - edge)
            return 2;
        return 1;
    };
    const int h = zone(point.x, client.right, m_edgeSize.cx, view.left, view.right, total.cx);
    const int v = zone(point.y, client.bottom, m_edgeSize.cy, view.top, view.bottom, total.cy);
    // The vertical zone is the first index: top right (v 0, h 2) gives 277 held and 266 released.
    return kEdgeCursors[v][h][held ? 0 : 1];
}

void CVesk5View::ChooseEdgeCursor(CPoint point, bool held)
{
    if (!m_edgeScroll)
        return;
    const int id = EdgeCursor(point, held);
    // This is also the scroll direction for OnIdle, so a release or a move to the middle must set
    // it to 0.
    m_heldCursor = held ? id : 0;
    HCURSOR cursor = id ? AfxGetApp()->LoadCursor(UINT(id)) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursorA(nullptr, IDC_ARROW));
}

// Returns true when the pass did some work. A held edge takes the whole pass, so animations wait
// until it is let go.
bool CVesk5View::OnIdle(LONG)
{
    if (m_edgeScroll && m_heldCursor) {
        int dx = 0, dy = 0;
        // These cases must match the held column of kEdgeCursors; a changed id there would stop
        // scrolling in that direction.
        switch (m_heldCursor) {
        case 279: dx = -1; dy = -1; break;
        case 278: dy = -1; break;
        case 277: dx = 1; dy = -1; break;
        case 276: dx = 1; break;
        case 275: dx = 1; dy = 1; break;
        case 274: dy = 1; break;
        case 273: dx = -1; dy = 1; break;
        case 272: dx = -1; break;
        default: break;
        }
        // The low byte carries the horizontal scroll code and the high byte the vertical one; 0xFF
        // is no scroll code, so that axis stays put. A diagonal takes both calls.
        if (dx)
            OnScroll(MAKEWORD(dx < 0 ? SB_LINEUP : SB_LINEDOWN, 0xFF), 0, TRUE);
        if (dy)
            OnScroll(MAKEWORD(0xFF, dy < 0 ? SB_LINEUP : SB_LINEDOWN), 0, TRUE);
        return true;
    }
    if (m_animations.GetAnimations().IsEmpty())
        return false;
    BeginUpdate();
    const int finished = m_animations.Tick();
    EndUpdate();
    // Posted after EndUpdate, so the document hears of it once the update bracket is closed.
    if (finished > 0)
        if (CVesk5Doc* doc = GetDocument())
            doc->PostProcessMessage(kNotifyAnimationsDone, 0, 0);
    return true;
}

void CVesk5View::OnShow(BOOL)
{
    if (CVesk5Doc* doc = GetDocument())
        doc->RemoveBackgroundPicture(AFX_IDW_PANE_FIRST);
}

// Closing the program is blocked during the fade and then put back to its earlier state, not
// simply enabled, so a caller that had already blocked it keeps its block. Speed 1 takes 40 steps,
// 2 takes 10, and other values 20.
void CVesk5View::Fade(BOOL in, int speed, BOOL detach)
{
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (!frame)
        return;
    const int steps = speed == 1 ? 40 : speed == 2 ? 10 : 20;
    CVesk5App* app = GetVesk5App();
    const BOOL closeWas = app ? app->EnableClose(FALSE) : TRUE;
    if (detach)
        frame->ShowBarsFor(nullptr, FALSE);
    if (StartFade(in ? FADE_IN : FADE_OUT, 50, steps, TRUE))
        WaitFade(50, FALSE);
    if (in)
        RealizeOwnPalette();
    if (detach)
        frame->ShowBarsFor(GetRuntimeClass(), FALSE);
    if (app)
        app->EnableClose(closeWas);
}

// Like the other setters here, returns the former value so that a caller can restore it.
int CVesk5View::SetScrollEnabled(int on)
{
    const int was = m_scrollEnabled;
    m_scrollEnabled = on;
    return was;
}

int CVesk5View::SetEdgeScroll(int on)
{
    const int was = m_edgeScroll;
    m_edgeScroll = on;
    return was;
}

SIZE CVesk5View::SetEdgeSize(SIZE size)
{
    const SIZE was = m_edgeSize;
    m_edgeSize = size;
    return was;
}

// Tests the border band alone, whether or not the map can still scroll that way. For a 640 wide
// client and an edge of 16, x from 0 to 15 and from 624 to 639 lies in the band.
BOOL CVesk5View::IsInEdgeZone(CPoint point)
{
    if (!m_edgeScroll)
        return FALSE;
    RECT client;
    GetClientRect(&client);
    RECT inner = {client.left + m_edgeSize.cx, client.top + m_edgeSize.cy, client.right - m_edgeSize.cx,
                  client.bottom - m_edgeSize.cy};
    return ::PtInRect(&client, point) && !::PtInRect(&inner, point);
}

BOOL CVesk5View::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    if (!m_scrollEnabled)
        return FALSE;
    return CGameView::OnScrollBy(scroll, doScroll);
}

void CVesk5View::OnInitialUpdate()
{
    CGameView::OnInitialUpdate();
    // Animation events reach the view's sounds and units through m_notify, so it is made the owner
    // before any Tick.
    m_animations.SetOwner(&m_notify);
    m_notify.SetWindow(this);
    SetPalette(GetGraphicPalette());
}

// Draws the given area of the document's main pane, which need not be this view, into a new
// bitmap. Returns null for an empty area or when the pane, map record, file or bitmap cannot be
// had. The caller receives the reference taken here by Retain.
CDIB* CVesk5View::MakePicture(const RECT& area, int kinds)
{
    CGameDoc* doc = DYNAMIC_DOWNCAST(CGameDoc, m_pDocument);
    CVesk5View* pane = doc ? DYNAMIC_DOWNCAST(CVesk5View, doc->GetView()) : nullptr;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (!pane || w <= 0 || h <= 0)
        return nullptr;
    CString path;
    MAPINFORECORD record = {};
    if (!doc->GetBackgroundFileName(path) || !doc->GetMapInfo(&record, path, AFX_IDW_PANE_FIRST))
        return nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    CDIB* picture = new CDIB;
    const CGamePalette* palette = pane->GetPalette() ? pane->GetPalette() : GetGraphicPalette();
    if (!picture->CreateFilled(palette, w, h, DIB_INDEX_FLAG | 0)) {
        // No reference has been taken yet, so a plain delete is right here.
        delete picture;
        return nullptr;
    }
    picture->Retain();
    // A tile that cannot be read stays black; the rest of the piece is still worth showing.
    CopyCoveredTiles(file, TilingOfRecord(record), area, *picture);
    file.Close();
    // Objects go on after the tiles so that they lie on top, in list order. Only those sharing a
    // flag bit with kinds are drawn; 0 gives the bare map.
    if (CVisualObjectList* objects = pane->GetObjectList()) {
        for (POSITION pos = objects->GetHeadPosition(); pos;) {
            auto* object = static_cast<CVisualObject*>(objects->GetNext(pos));
            if (object->GetFlags() & kinds)
                object->Draw(picture, &area, &area);
        }
    }
    return picture;
}

// The runtime class is part of the key, so each derived view class keeps its own values. Without
// the application object, writes in this group return FALSE and reads give the default.
BOOL CVesk5View::WriteViewInt(LPCSTR item, int value)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->WriteItemInt("View", GetRuntimeClass(), item, value) : FALSE;
}

int CVesk5View::ReadViewInt(LPCSTR item, int defaultValue)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->ReadItemInt("View", GetRuntimeClass(), item, defaultValue) : defaultValue;
}

BOOL CVesk5View::WriteViewString(LPCSTR item, LPCSTR value)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->WriteItemString("View", GetRuntimeClass(), item, value) : FALSE;
}

// Takes no item name, so there is one point per view class; the same goes for the size.
BOOL CVesk5View::WriteViewPoint(POINT pt)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->WriteItemPoint("View", GetRuntimeClass(), pt) : FALSE;
}

BOOL CVesk5View::WriteViewSize(SIZE size)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->WriteItemSize("View", GetRuntimeClass(), size) : FALSE;
}

CString CVesk5View::ReadViewString(LPCSTR item, LPCSTR defaultValue)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->ReadItemString("View", GetRuntimeClass(), item, defaultValue) : CString(defaultValue);
}

POINT CVesk5View::ReadViewPoint()
{
    CVesk5App* app = GetVesk5App();
    POINT none = {0, 0};
    return app ? app->ReadItemPoint("View", GetRuntimeClass()) : none;
}

SIZE CVesk5View::ReadViewSize()
{
    CVesk5App* app = GetVesk5App();
    SIZE none = {0, 0};
    return app ? app->ReadItemSize("View", GetRuntimeClass()) : none;
}

// Paints the client area black and returns TRUE, which tells Windows that the background needs no
// further erasing.
BOOL CVesk5View::OnEraseBkgnd(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

void CVesk5View::OnDestroy()
{
    // Animations are dropped while the window still exists, before the base class handles its
    // destruction.
    m_animations.DeleteAll(TRUE);
    CGameView::OnDestroy();
}
