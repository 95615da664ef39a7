/*
 * Runs the main map view: it places and scrolls the map, turns mouse and menu input into actions
 * and keeps the small map and info bar in step. Drawing state lives in m_scene, while m_clicks
 * decides which presses and releases become a message for the document's process chain.
 * Activate(TRUE) loads the background, which leads to SetBackground and the placement; the small
 * map waits for the next OnIdle. On leaving, BeforeDeactivate must come before Activate(FALSE),
 * which stores the centre and closes the info windows. Position, toggles and small map state are
 * kept through WriteViewInt and read back later.
 */
#include "map/win/Vesk5MainView.h"

#include "framework/DIB.h"
#include "map/MainMapMenu.h"
#include "map/MapPanelVO.h"
#include "map/MapPointList.h"
#include "map/win/SmallMapDlg.h"
#include "records/SaveLoadTask.h"
#include "records/Daimyou.h"
#include "runtime/LayoutRect.h"
#include "runtime/SoundManager.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Validity.h"
#include "world/World.h"

#include <windows.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CVesk5MainView, CVesk5View)

namespace {

constexpr UINT kMainPaneId = 0xE900;

// Null until RegisterMainInfoBar is called; UpdateInfoBar does nothing before that. A later
// registration replaces the earlier one.
MainInfoBarFinder g_infoBarFinder = nullptr;

const CRuntimeClass* SmallMapClass() { return RUNTIME_CLASS(CSmallMapDlg); }

CMainMapClicks::Buttons HeldButtons(UINT flags)
{
    CMainMapClicks::Buttons held;
    held.left = (flags & MK_LBUTTON) != 0;
    held.right = (flags & MK_RBUTTON) != 0;
    held.middle = (flags & MK_MBUTTON) != 0;
    held.shift = (flags & MK_SHIFT) != 0;
    held.ctrl = (flags & MK_CONTROL) != 0;
    return held;
}

}  // namespace

void RegisterMainInfoBar(MainInfoBarFinder finder) { g_infoBarFinder = finder; }

BEGIN_MESSAGE_MAP(CVesk5MainView, CVesk5View)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(ID_PANE_MAP_DEBUG, OnUpdateDebugPane)
    ON_UPDATE_COMMAND_UI(ID_PANE_MAP_TERRAIN, OnUpdateTerrainPane)
    ON_UPDATE_COMMAND_UI(ID_PANE_MAP_NAME, OnUpdateNamePane)
END_MESSAGE_MAP()

CVesk5MainView::CVesk5MainView() : m_scene(this, &m_animations, this) {}

CVesk5MainView::~CVesk5MainView() = default;

// --- the process chain ----------------------------------------------------------

void CVesk5MainView::PostProcessMessage(int32_t code, int32_t a, int32_t b)
{
    if (CVesk5Doc* doc = GetDocument())
        doc->PostProcessMessage(code, a, b);
}

CDaimyouHandle CVesk5MainView::GetTurnDaimyou()
{
    CVesk5Doc* doc = GetDocument();
    // Without a document the handle is a default one, so callers have to check it before using the
    // clan.
    return doc ? doc->GetTurnDaimyou() : CDaimyouHandle();
}

// --- the menu ----------------------------------------------------------------------

void CVesk5MainView::PostCommand(UINT id)
{
    if (CVesk5Doc* doc = GetDocument())
        doc->PostCommand(id);
}

BOOL CVesk5MainView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    const MainMapCommand command = ClassifyMainMapCommand(id);
    if (code == int(CN_UPDATE_COMMAND_UI) && extra) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (command == MainMapCommand::Load) {
            OnUpdateLoad(ui);
            return TRUE;
        }
        // The empty state serves only to ask whether the item has a rule at all; OnUpdateCommand
        // then works out the real state. Items without a rule go on to the base class.
        if (GetMainMapItemState(id, MainMapMenuState()).ruled) {
            OnUpdateCommand(ui);
            return TRUE;
        }
    } else if (code == CN_COMMAND && command != MainMapCommand::None && command != MainMapCommand::Load &&
               command != MainMapCommand::Save) {
        // Load and save are the document's; the view only rules when they are enabled.
        if (!handlerInfo)
            RunCommand(id);
        return TRUE;
    }
    return CVesk5View::OnCmdMsg(id, code, extra, handlerInfo);
}

void CVesk5MainView::RunCommand(UINT id)
{
    switch (ClassifyMainMapCommand(id)) {
    case MainMapCommand::Posted:
        PostCommand(id);
        break;
    case MainMapCommand::Wait: {
        const MapPost post = MakeWaitPost();
        PostProcessMessage(post.code, post.a, post.b);
        break;
    }
    case MainMapCommand::Headquarters: OnCenterHeadquarters(); break;
    case MainMapCommand::Influence: OnToggleInfluence(); break;
    case MainMapCommand::Border: OnToggleBorder(); break;
    // ShowSmallMap is used instead of OpenWindow so that the highlight flag is applied to the
    // window as well.
    case MainMapCommand::SmallMap: ShowSmallMap(1); break;
    case MainMapCommand::MiddleMap: OpenWindow(GetMainMapWindow(MainMapWindow::MiddleMap)); break;
    case MainMapCommand::IdleGenerals: OpenWindow(GetMainMapWindow(MainMapWindow::IdleGenerals)); break;
    default: break;
    }
}

void CVesk5MainView::OpenWindow(const CRuntimeClass* windowClass)
{
    CVesk5Doc* doc = GetDocument();
    if (doc && windowClass)
        doc->OpenInfoWindow(windowClass, 1);
}

void CVesk5MainView::OnCenterHeadquarters()
{
    MapPost post;
    // No post is sent when MakeHeadquartersPost answers false for the clan whose turn it is.
    if (MakeHeadquartersPost(GetTurnDaimyou(), post))
        PostProcessMessage(post.code, post.a, post.b);
}

void CVesk5MainView::OnToggleInfluence()
{
    // The toggle is the player's lasting choice, which the menu check reads and OnDestroy stores;
    // ShowInfluence changes the picture. Both have to be set, or the menu and the map disagree.
    const int on = !m_scene.GetInfluenceToggle();
    m_scene.SetInfluenceToggle(on);
    m_scene.ShowInfluence(on != 0);
    FlushDirtyRects();
}

void CVesk5MainView::OnToggleBorder()
{
    const int on = !m_scene.GetBorderToggle();
    m_scene.SetBorderToggle(on);
    m_scene.ShowBorders(on != 0);
    FlushDirtyRects();
}

void CVesk5MainView::OnUpdateLoad(CCmdUI* ui)
{
    MainMapMenuState state;
    state.playerTurn = IsPlayerTurn(GetTurnDaimyou());
    // Looks for the slot files only when the rest allows loading.
    state.savedGameExists = state.playerTurn && AnySavedGameExists();
    ui->Enable(GetMainMapItemState(ui->m_nID, state).enabled);
}

void CVesk5MainView::OnUpdateCommand(CCmdUI* ui)
{
    MainMapMenuState state;
    state.playerTurn = IsPlayerTurn(GetTurnDaimyou());
    state.markersShown = m_scene.AreMarkersShown() != 0;
    state.influence = m_scene.GetInfluenceToggle() != 0;
    state.border = m_scene.GetBorderToggle() != 0;
    const MainMapItemState item = GetMainMapItemState(ui->m_nID, state);
    ui->Enable(item.enabled);
    // A negative check value means the item carries no check mark, so its state is left alone.
    if (item.check >= 0)
        ui->SetCheck(item.check);
}

// --- placement --------------------------------------------------------------------

SIZE CVesk5MainView::GetFrameClientSize()
{
    RECT client = {0, 0, 0, 0};
    CWnd* frame = AfxGetMainWnd();
    // A missing frame, or one without width such as a minimised one, falls back to 800 x 600 so
    // that the placement never works with an empty view.
    if (!frame || !frame->m_hWnd || !::GetClientRect(frame->m_hWnd, &client) || client.right <= 0)
        return SIZE{800, 600};
    return SIZE{client.right, client.bottom};
}

POINT CVesk5MainView::GetInitialCenter()
{
    // The position is stored as one packed pixel pair, x and y together. Before anything has been
    // stored, the default centre is used.
    const CMapPoint packed(
        static_cast<uint32_t>(ReadViewInt("Pos", static_cast<int>(PackPixel(mainmap::kDefaultCentreX,
                                                                             mainmap::kDefaultCentreY)))));
    return POINT{packed.x, packed.y};
}

void CVesk5MainView::OnInitialUpdate()
{
    CVesk5View::OnInitialUpdate();
    // Both overlays are on until a stored value says otherwise.
    m_scene.SetInfluenceToggle(ReadViewInt("Influence", 1));
    m_scene.SetBorderToggle(ReadViewInt("Border", 1));
}

int CVesk5MainView::SetBackground(CDIB* picture)
{
    // Before the initial update there is no placement to make; 1 is answered although nothing was
    // done.
    if (!m_bInitialUpdateDone)
        return 1;
    if (!picture || !CreateBackBuffer(picture))
        return 0;
    // One size for the placement and the rectangle: the view's own client
    // (the frame's only before the view has one). Mixing the two moved the
    // centre by half their difference at every return to the map.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    SIZE size = {client.right, client.bottom};
    if (size.cx <= 0 || size.cy <= 0)
        size = GetFrameClientSize();
    const POINT centre = GetInitialCenter();
    const RECT view = MapViewAround(centre.x, centre.y, size.cx, size.cy);
    // A page is half the view, but at least 768 x 384. A view of 1600 x 600 gives 800 across and,
    // as 300 is too little, 384 down.
    const SIZE page = {std::max<LONG>(768, (view.right - view.left) / 2),
                       std::max<LONG>(384, (view.bottom - view.top) / 2)};
    const SIZE line = {192, 192};
    SetScrollSizes(1, mainmap::kPictureWidth, mainmap::kPictureHeight, &page, &line);
    SetEdgeSize(SIZE{48, 48});
    // The rectangle must be set before the scroll positions and ApplyScroll, which work from it,
    // and the region is rendered only after that.
    m_rcView = view;
    ::SetScrollPos(m_hWnd, SB_HORZ, m_rcView.left, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_rcView.top, TRUE);
    // Moves a buffered picture's window there and rebuilds the objects.
    ApplyScroll();
    RenderRegion(nullptr);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_bFullRepaint = 1;
    m_ready = 1;
    return 1;
}

void CVesk5MainView::CenterOn(int x, int y, int force, int fade)
{
    // A map that needs no scroll bars cannot be moved, so even a forced call returns here.
    if (!NeedsScrollBars())
        return;
    const CMapPoint cell(x, y);
    if (!force && m_scene.IsCellVisible(cell))
        return;
    CWaitCursor wait;
    // The current view's size is kept and only its place changes.
    const RECT visible = m_scene.GetVisibleRect();
    const RECT target = MapViewAroundCell(cell, visible.right - visible.left, visible.bottom - visible.top);
    // Older dirty rectangles belong to the place being left, so the target view replaces them.
    ClearDirtyRects();
    AddDirtyRect(&target);
    if (fade)
        Fade(FALSE, 2, FALSE);
    // Hidden before the scroll, so that no panel is carried along to the new place.
    m_scene.HidePanels();
    ScrollToPosition(target.left, target.top);
    std::string text;
    // The report text is fetched only if the scene has a report object, and shown only if there is
    // one for this cell.
    if (m_scene.GetReport() && CMainMapScene::GetPlaceReport(cell, text))
        m_scene.ShowReport(text.c_str(), 921, kAlignRight | kAlignTop);
    if (fade)
        Fade(TRUE, 2, FALSE);
}

int CVesk5MainView::ShowTyphoon(const CMapPointList& route, int kind, int centreFirst)
{
    if (route.IsEmpty())
        return 0;
    if (centreFirst) {
        // The view is moved, with a fade, before the animation starts; otherwise the typhoon could
        // begin out of sight.
        const CMapPoint centre = m_scene.GetTyphoonCentre(route, kind);
        CenterOn(centre.x, centre.y, 1, 1);
    }
    return m_scene.StartTyphoon(route, kind);
}

int CVesk5MainView::AnimateGundanUnit(CGundanUnitHandle unit, const CMapPointList& route)
{
    return m_scene.AnimateUnit(ToUnitHandle(unit), route);
}

int CVesk5MainView::AnimateNaiseiUnit(CNaiseiUnitHandle unit, const CMapPointList& route)
{
    return m_scene.AnimateUnit(ToUnitHandle(unit), route);
}

int CVesk5MainView::ShowMarkerLists(const CMapPointList* l0, const CMapPointList* l1, const CMapPointList* l2,
                                    const CMapPointList* l3, int showImpassable)
{
    const CMapPointList* lists[4] = {l0, l1, l2, l3};
    return m_scene.ShowMarkerLists(lists, showImpassable);
}

CDIB* CVesk5MainView::MakeAreaPicture(const CMapPoint& cell, int n, int mask)
{
    RECT r;
    cell.GetPixelRect(r);
    // The cell's rectangle grows by n times 32 pixels on the left and right and n times 16 above
    // and below: n = 2 adds 64 and 32 on each side. FitIntoMapArea then deals with areas that
    // reach over the map's edge.
    r = RECT{r.left - n * 32, r.top - n * 16, r.right + n * 32, r.bottom + n * 16};
    return MakePicture(FitIntoMapArea(r), mask);
}

// --- small map and info bar: their windows come with the frame's bars ----------

int CVesk5MainView::ShowSmallMap(int show)
{
    CVesk5Doc* doc = GetDocument();
    const CRuntimeClass* cls = SmallMapClass();
    if (doc && cls)
        doc->OpenInfoWindow(cls, show);
    // The window may just have been created, so the kept highlight flag is applied again. The
    // result is that flag, not whether the window opened.
    return HighlightSmallMapRect(m_smallMapHighlight);
}

bool CVesk5MainView::IsSmallMapShown()
{
    CVesk5Doc* doc = GetDocument();
    const CRuntimeClass* cls = SmallMapClass();
    return doc && cls && doc->IsInfoWindowShown(cls);
}

int CVesk5MainView::HighlightSmallMapRect(int on)
{
    const int was = m_smallMapHighlight;
    // Kept even while there is no small map window; the next ShowSmallMap hands it on.
    m_smallMapHighlight = on;
    CVesk5Doc* doc = GetDocument();
    if (auto* window = doc ? DYNAMIC_DOWNCAST(CSmallMapDlg, doc->FindInfoWindow(SmallMapClass())) : nullptr)
        window->SetHighlight(on);
    return was;
}

void CVesk5MainView::UpdateInfoBar(int bits)
{
    // The bar needs a world, a registered finder and a frame window. If one of them is missing,
    // the update is dropped and not repeated later.
    if (!m_scene.GetWorld() || !g_infoBarFinder)
        return;
    CWnd* frame = AfxGetMainWnd();
    if (!frame)
        return;
    if (CMainInfoBarTarget* bar = g_infoBarFinder(frame))
        FeedMainInfoBar(*bar, bits, GetTurnDaimyou(), m_scene.GetHoverCell());
}

// --- activation, idle, refresh -----------------------------------------------------

void CVesk5MainView::Activate(BOOL in)
{
    m_scene.ClearMarkerSets();
    CVesk5Doc* doc = GetDocument();
    if (!doc)
        return;
    if (in) {
        // Setting the picture runs the initial placement.
        doc->LoadBackgroundPicture(GetPictureFileName(), TRUE, kMainPaneId);
        UpdateInfoBar(kInfoBarDate | kInfoBarCrest | kInfoBarDaimyou);
        // Only noted here; OnIdle opens the window once the activation is over.
        m_smallMapRequest = ReadViewInt("SmallMap", 1);
        return;
    }
    // The centre as the placement takes it: an odd size has its extra pixel
    // before the centre, so coming back puts the rectangle where it was.
    const RECT visible = m_scene.GetVisibleRect();
    // With left 100 and right 901 the stored x is 501, which is 401 pixels from the left edge and
    // 400 from the right. It has to be written while the scene still has its visible rectangle,
    // before the background is removed.
    WriteViewInt("Pos", static_cast<int>(PackPixel((visible.left + visible.right + 1) / 2,
                                                   (visible.top + visible.bottom + 1) / 2)));
    doc->CloseInfoWindows(0);
    StopSoundEffect(0);
    m_ready = 0;
    doc->RemoveBackgroundPicture(kMainPaneId);
}

void CVesk5MainView::BeforeDeactivate()
{
    // Read and stored while the window is still open. Once Activate(FALSE) has closed the info
    // windows, this would store 0 and the small map would not come back.
    const bool shown = IsSmallMapShown();
    WriteViewInt("SmallMap", shown ? 1 : 0);
    if (shown)
        ShowSmallMap(0);
}

bool CVesk5MainView::OnIdle(LONG count)
{
    if (m_smallMapRequest) {
        // Cleared before the window opens, so that idle processing during the opening does not ask
        // for it again.
        m_smallMapRequest = 0;
        ShowSmallMap(1);
    }
    return CVesk5View::OnIdle(count);
}

int CVesk5MainView::Update(int type, int a, int b, int c)
{
    // Type 0 is a full update: the whole visible rectangle takes the place of the single dirty
    // rectangles. Other types go straight to the base class.
    if (type == 0) {
        UpdateInfoBar(kInfoBarAll);
        ClearDirtyRects();
        const RECT visible = m_scene.GetVisibleRect();
        AddDirtyRect(&visible);
    }
    return CVesk5View::Update(type, a, b, c);
}

int CVesk5MainView::OnRefresh()
{
    // The world is fetched once and then kept by the scene. Rebuild comes before the base refresh
    // so that this works with the new objects, and its result is the one returned.
    if (!m_scene.GetWorld())
        if (CVesk5Doc* doc = GetDocument())
            m_scene.SetWorld(doc->GetWorld());
    const int built = m_scene.Rebuild();
    CVesk5View::OnRefresh();
    return built;
}

BOOL CVesk5MainView::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    // Panels are hidden even when doScroll is false and the call only asks whether scrolling is
    // possible.
    m_scene.HidePanels();
    return CVesk5View::OnScrollBy(scroll, doScroll);
}

// --- the mouse ---------------------------------------------------------------------

CMapPoint CVesk5MainView::CellAt(CPoint client) const
{
    // The scroll offset turns a client point into a map pixel: with the view at (1000, 500), a
    // click at (20, 30) is looked up at (1020, 530).
    return MapCellAtPixel(client.x + m_rcView.left, client.y + m_rcView.top);
}

void CVesk5MainView::OnLButtonDown(UINT, CPoint point)
{
    m_scene.HidePanels();
    // The press only records its cell. A message is posted on release, and only if LeftUp accepts
    // the cell it ended on.
    m_clicks.LeftDown(CellAt(point));
}

void CVesk5MainView::OnLButtonUp(UINT, CPoint point)
{
    MapPost post;
    if (m_clicks.LeftUp(CellAt(point), post))
        PostProcessMessage(post.code, post.a, post.b);
}

void CVesk5MainView::OnRButtonDown(UINT flags, CPoint point)
{
    m_scene.HidePanels();
    CMainMapClicks::Buttons held = HeldButtons(flags);
    // The button just pressed counts as held whatever the flags say.
    held.right = true;
    MapPost post;
    if (m_clicks.RightDown(CellAt(point), held, post))
        PostProcessMessage(post.code, post.a, post.b);
    Default();
}

void CVesk5MainView::OnRButtonUp(UINT, CPoint point)
{
    MapPost post;
    if (m_clicks.RightUp(CellAt(point), post))
        PostProcessMessage(post.code, post.a, post.b);
}

void CVesk5MainView::OnRButtonDblClk(UINT flags, CPoint)
{
    if (CMainMapClicks::ChoosesPlayers(HeldButtons(flags)))
        if (CWnd* frame = AfxGetMainWnd())
            frame->SendMessage(WM_COMMAND, kCommandChoosePlayers, 0);
    Default();
}

BOOL CVesk5MainView::OnMouseWheel(UINT, short, CPoint)
{
    m_scene.HidePanels();
    // The wheel message itself goes on to default handling, which offers it to the parent window.
    return BOOL(Default());
}

void CVesk5MainView::OnMouseMove(UINT, CPoint point)
{
    // During a fade the hover cell is left as it was, so the next move after it still counts as a
    // change.
    if (IsFading())
        return;
    const CMapPoint hover = CellAt(point);
    const bool changed = hover != m_scene.GetHoverCell();
    // The place label reads the new hover cell.
    m_scene.SetHoverCell(hover);
    if (changed) {
        // Near the edge, in the 48 pixel zone set in SetBackground, the balloon gets an empty
        // point instead of the cell.
        if (CBalloonVO* balloon = m_scene.GetBalloon())
            balloon->PlaceAt(IsInEdgeZone(point) ? CMapPoint() : hover);
        const CDaimyouHandle turn = GetTurnDaimyou();
        // The place in the info bar follows the mouse only during a player's turn.
        if (IsValidDaimyou(turn) && turn->IsPlayer())
            UpdateInfoBar(kInfoBarPlace);
    }
    FlushDirtyRects();
}

void CVesk5MainView::OnDestroy()
{
    // Stored under the names OnInitialUpdate reads, so the overlays return as they were left.
    WriteViewInt("Influence", m_scene.GetInfluenceToggle());
    WriteViewInt("Border", m_scene.GetBorderToggle());
    CVesk5View::OnDestroy();
}

// --- status panes ------------------------------------------------------------------

void CVesk5MainView::OnUpdateDebugPane(CCmdUI* ui)
{
    // The last mouse position is in client pixels, so CellAt gives the cell now under it even if
    // the map has scrolled since the mouse moved.
    const std::string text = FormatMapDebugPane(m_lastMouse.x, m_lastMouse.y, CellAt(m_lastMouse));
    ui->SetText(text.c_str());
}

void CVesk5MainView::OnUpdateTerrainPane(CCmdUI* ui)
{
    // A null text leaves the pane as it is.
    if (const char* text = GetMapTerrainPaneText(CellAt(m_lastMouse)))
        ui->SetText(text);
}

void CVesk5MainView::OnUpdateNamePane(CCmdUI* ui)
{
    if (const char* text = GetMapNamePaneText(CellAt(m_lastMouse)))
        ui->SetText(text);
}
