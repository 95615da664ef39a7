/*
 * Creates the main window with its bars and menus, and swaps the full-size views shown inside it.
 * PreCreateWindow and OnDestroy form a pair: the place written to the profile on the way out is
 * read back for the next window, and both fit it to the work area. SwitchView makes a view the
 * first time its class is asked for, keeps it hidden in m_views afterwards, and exchanges it with
 * the one on show. ShowBarsFor then picks the bars and the menu from the view's class name. A
 * battle bar factory must be registered before OnCreate, which reads it once.
 */
#include "shell/win/MainFrame.h"

#include "shell/ShellRules.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"
#include "shell/win/Vesk5View.h"

#include <cstring>
#include <utility>

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrame)

namespace {

const char kTitle[] = "Vorhal‧Skarn";
// Id of a view that is not on show. MFC's frame layout gives the space left by the bars to the
// child whose id is AFX_IDW_PANE_FIRST, so only the current view may hold that one.
const UINT kPaneOut = AFX_IDW_PANE_FIRST + 1;
BattleBarFactory g_battleBar = nullptr;

void SetPaneId(CVesk5View* view, UINT id)
{
    // The window's own id has to change along with the view's, because the frame layout looks its
    // children up by control id.
    view->SetWindowId(id);
    ::SetWindowLongPtrA(view->m_hWnd, GWLP_ID, LONG_PTR(id));
}

// The main map and battle views live with the map and the battle; they are
// known here by name only.
bool IsViewClass(const CRuntimeClass* viewClass, const char* name)
{
    // A null class matches no name, so ShowBarsFor(nullptr, ...) selects neither bar.
    return viewClass && std::strcmp(viewClass->m_lpszClassName, name) == 0;
}

}  // namespace

BattleBarFactory RegisterBattleBar(BattleBarFactory factory)
{
    BattleBarFactory previous = g_battleBar;
    g_battleBar = factory;
    return previous;
}

RECT GetWorkArea()
{
    RECT work;
    // An empty rectangle counts as a failure too. The fallback leaves out one caption height at
    // the bottom: a 1080-line screen with a 23-pixel caption gives a bottom of 1057.
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left) {
        work.left = work.top = 0;
        work.right = ::GetSystemMetrics(SM_CXSCREEN);
        work.bottom = ::GetSystemMetrics(SM_CYSCREEN) - ::GetSystemMetrics(SM_CYCAPTION);
    }
    return work;
}

BEGIN_MESSAGE_MAP(CMainFrame, CGameFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMsg)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMsg)
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

// F1 outside a game dialog reaches the frame: the application's help command.
BOOL CMainFrame::OnHelpInfo(HELPINFO*)
{
    SendMessage(WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

CMainFrame::CMainFrame() { m_strTitle = kTitle; }

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CGameFrame::PreCreateWindow(cs))
        return FALSE;
    // Without this style MFC does not add the document's name to the caption, so the title stays
    // as set.
    cs.style &= ~FWS_ADDTOTITLE;
    if (CVesk5App* app = GetVesk5App()) {
        const POINT pos = app->ReadItemPoint("Frame", GetRuntimeClass());
        const SIZE size = app->ReadItemSize("Frame", GetRuntimeClass());
        // With no usable stored size, the position and size already in cs are kept.
        if (size.cx > 0 && size.cy > 0) {
            // A stored place may lie off the screen (another desktop, a
            // smaller screen): the window opens on the work area.
            const RECT stored = {pos.x, pos.y, pos.x + size.cx, pos.y + size.cy};
            const RECT r = FitRectIntoArea(stored, GetWorkArea());
            cs.x = r.left;
            cs.y = r.top;
            cs.cx = r.right - r.left;
            cs.cy = r.bottom - r.top;
        }
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CGameFrame::OnCreate(lpcs) == -1)
        return -1;
    // Without a factory the pointer stays null. Everything that touches the battle bar later has
    // to allow for that, as SendToBar and ShowControlBar do.
    m_battleBar.reset(g_battleBar ? g_battleBar() : nullptr);
    if (!m_mainBar.Create(this, MAKEINTRESOURCEA(IDD_MAIN_BAR), CBRS_TOP, IDD_MAIN_BAR) ||
        (m_battleBar && !m_battleBar->Create(this, MAKEINTRESOURCEA(IDD_BATTLE_BAR), CBRS_BOTTOM, IDD_BATTLE_BAR)))
        return -1;
    if (!m_mainMenu.LoadMenu(IDR_MAIN_MENU))
        return -1;
    if (CVesk5Doc::IsCompleted(1) || CVesk5Doc::IsCompleted(2)) {
        // Positions count from 0, so this is the third popup of the main menu. The completion test
        // runs while the frame is being created, not each time the menu opens.
        if (CMenu* info = m_mainMenu.GetSubMenu(2)) {
            info->AppendMenu(MF_SEPARATOR);
            info->AppendMenu(MF_STRING, ID_GAME_BATTLE_RECORD, "戰績 (&W)");
        }
    }
    if (!m_battleMenu.LoadMenu(IDR_BATTLE_MENU) || !m_startupMenu.LoadMenu(IDR_STARTUP_MENU))
        return -1;
    SetWindowText(kTitle);
    ShowBarsFor(nullptr, TRUE);
    return 0;
}

void CMainFrame::OnDestroy()
{
    if (CVesk5App* app = GetVesk5App()) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        GetWindowPlacement(&placement);
        const RECT work = GetWorkArea();
        // rcNormalPosition is the restored place even while the window is maximized or minimized.
        // It is in workspace coordinates, which start at the work area's corner, so the offset
        // turns it into the screen coordinates PreCreateWindow needs. With a 40-pixel taskbar at
        // the top, a top of 100 becomes 140.
        RECT r = placement.rcNormalPosition;
        ::OffsetRect(&r, work.left, work.top);
        r = FitRectIntoArea(r, work);
        const POINT pos = {r.left, r.top};
        const SIZE size = {r.right - r.left, r.bottom - r.top};
        app->WriteItemPoint("Frame", GetRuntimeClass(), pos);
        app->WriteItemSize("Frame", GetRuntimeClass(), size);
        app->WriteItemInt("Frame", GetRuntimeClass(), "ShowCmd", static_cast<int>(placement.showCmd));
    }
    // The menus that are not the window's go with the frame.
    ::SetMenu(m_hWnd, nullptr);
    CGameFrame::OnDestroy();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CGameFrame::OnGetMinMaxInfo(info);
    const RECT work = GetWorkArea();
    // The window cannot be dragged larger than the work area, nor smaller than 800 by 600.
    info->ptMaxTrackSize.x = work.right - work.left;
    info->ptMaxTrackSize.y = work.bottom - work.top;
    info->ptMinTrackSize.x = 800;
    info->ptMinTrackSize.y = 600;
}

LRESULT CMainFrame::OnNcActivateMsg(WPARAM wParam, LPARAM)
{
    BOOL active = static_cast<BOOL>(wParam);
    // The caption stays active while one of our own windows has the focus.
    HWND focus = ::GetActiveWindow();
    // Climbs from the active window through parents and owners. A popup owned by the frame reaches
    // it on the second pass and keeps the caption lit, unless the document has a current dialog;
    // then the value Windows sent stands. The limit of 100 steps ends the walk in any case.
    for (int i = 0; focus && i < 100; ++i, focus = ::GetParent(focus)) {
        if (focus == m_hWnd) {
            CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetActiveDocument());
            if (!doc || !doc->GetCurrentDialog())
                active = TRUE;
            break;
        }
    }
    return DefWindowProc(WM_NCACTIVATE, WPARAM(active), 0);
}

LRESULT CMainFrame::OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam)
{
    // Non-client mouse messages carry screen coordinates, and the macros keep their sign, so a
    // point on a monitor left of the primary one stays negative.
    SetLastMousePoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return DefWindowProc(WM_NCMOUSEMOVE, wParam, lParam);
}

BOOL CMainFrame::OnQueryNewPalette()
{
    SendToBar(&m_mainBar, WM_QUERYNEWPALETTE, 0, 0);
    SendToBar(m_battleBar.get(), WM_QUERYNEWPALETTE, 0, 0);
    return CGameFrame::OnQueryNewPalette();
}

void CMainFrame::OnPaletteChanged(CWnd* focus)
{
    const WPARAM w = reinterpret_cast<WPARAM>(focus ? focus->m_hWnd : nullptr);
    SendToBar(&m_mainBar, WM_PALETTECHANGED, w, 0);
    SendToBar(m_battleBar.get(), WM_PALETTECHANGED, w, 0);
    CGameFrame::OnPaletteChanged(focus);
}

BOOL CMainFrame::SendToBar(CControlBar* bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null, uncreated or hidden bar is passed over and FALSE returned, so callers can hand in
    // the battle bar without testing it.
    if (!bar || !bar->m_hWnd || !bar->IsWindowVisible())
        return FALSE;
    bar->SendMessage(message, wParam, lParam);
    return TRUE;
}

BOOL CMainFrame::ShowControlBar(UINT barId, BOOL show)
{
    // An id other than the two bar ids gives a null bar and the answer FALSE.
    CControlBar* bar = barId == IDD_MAIN_BAR ? static_cast<CControlBar*>(&m_mainBar)
                       : barId == IDD_BATTLE_BAR ? static_cast<CControlBar*>(m_battleBar.get()) : nullptr;
    if (!bar || !bar->m_hWnd)
        return FALSE;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
    return TRUE;
}

void CMainFrame::ShowBarsFor(const CRuntimeClass* viewClass, BOOL setMenu)
{
    const bool main = IsViewClass(viewClass, "CVesk5MainView");
    const bool battle = IsViewClass(viewClass, "CVesk5WarView");
    bool changed = false;
    for (auto [bar, show] : {std::pair<CControlBar*, bool>(&m_mainBar, main), {m_battleBar.get(), battle}}) {
        if (!bar || !bar->m_hWnd)
            continue;
        // Only a bar whose visibility differs is touched, and the layout runs once after both,
        // which avoids needless repainting.
        if ((bar->IsWindowVisible() != FALSE) != show) {
            bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
            changed = true;
        }
    }
    if (changed)
        RecalcLayout();
    if (!setMenu)
        return;
    // A view class that is none of the three named ones, or null, gets the frame's default menu.
    // If there is no default either, the current menu stays.
    HMENU menu = m_hMenuDefault;
    if (main)
        menu = m_mainMenu;
    else if (battle)
        menu = m_battleMenu;
    else if (IsViewClass(viewClass, "CVesk5StartupView"))
        menu = m_startupMenu;
    if (menu && ::GetMenu(m_hWnd) != menu) {
        ::SetMenu(m_hWnd, menu);
        ::DrawMenuBar(m_hWnd);
    }
}

CVesk5View* CMainFrame::FindView(const CRuntimeClass* viewClass)
{
    // The class must match exactly: a view of a derived class is not found.
    for (CVesk5View* v : m_views)
        if (v->GetRuntimeClass() == viewClass)
            return v;
    return nullptr;
}

BOOL CMainFrame::SwitchView(const CRuntimeClass* viewClass)
{
    CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetActiveDocument());
    if (!doc || !viewClass)
        return FALSE;
    CVesk5View* outgoing = doc->GetMainView();
    // Asking for the screen already on show succeeds without a fade or any OnLeave and OnEnter
    // calls.
    if (outgoing && outgoing->GetRuntimeClass() == viewClass)
        return TRUE;
    CWaitCursor wait;

    CVesk5View* incoming = FindView(viewClass);
    if (!incoming) {
        // The class needs MFC's dynamic creation. Any failure up to the end of this block returns
        // before the outgoing view has been touched, so the old screen remains.
        CVesk5View* view = DYNAMIC_DOWNCAST(CVesk5View, const_cast<CRuntimeClass*>(viewClass)->CreateObject());
        if (!view)
            return FALSE;
        // No document is put in the context, so the view does not attach itself while being
        // created; the explicit AddView below does it.
        CCreateContext context;
        context.m_pNewViewClass = const_cast<CRuntimeClass*>(viewClass);
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, kPaneOut,
                          &context))
            return FALSE;  // a view that fails deletes itself
        m_views.push_back(view);
        view->ShowWindow(SW_HIDE);
        SetPaneId(view, kPaneOut);
        // The view takes its document for its first update only.
        doc->AddView(view);
        view->OnInitialUpdate();
        doc->RemoveView(view);
        incoming = view;
    }

    CVesk5App* app = GetVesk5App();
    // Closing is disabled for the length of the change and the former setting put back at the end.
    // No return lies between the two calls; a new one would have to restore it as well.
    const BOOL closeWas = app ? app->EnableClose(FALSE) : TRUE;
    ShowBarsFor(nullptr, TRUE);
    if (outgoing) {
        // The outgoing view fades while it is still visible and still holds the main pane, and
        // gives up the pane id only once hidden.
        outgoing->OnLeave();
        outgoing->Fade(FALSE, 0, FALSE);
        outgoing->RealizeOwnPalette();
        outgoing->ShowWindow(SW_HIDE);
        outgoing->OnShow(FALSE);
        SetPaneId(outgoing, kPaneOut);
    }
    SetPaneId(incoming, AFX_IDW_PANE_FIRST);
    // The incoming view joins the document before the outgoing one leaves, so the document's view
    // list does not run empty in between.
    doc->AddView(incoming);
    SetActiveView(incoming, FALSE);
    if (outgoing)
        doc->RemoveView(outgoing);
    // Has to follow the exchange of pane ids: this is what gives the incoming view its size,
    // before it is shown and faded in.
    RecalcLayout();
    incoming->Suspend(TRUE);
    incoming->OnShow(TRUE);
    incoming->Suspend(TRUE);
    incoming->ShowWindow(SW_SHOW);
    incoming->RealizeOwnPalette();
    incoming->Fade(TRUE, 0, FALSE);
    incoming->OnEnter();
    // The bars and menu return only after the fade, undoing the ShowBarsFor(nullptr, TRUE) above.
    ShowBarsFor(viewClass, TRUE);
    if (app)
        app->EnableClose(closeWas);
    return TRUE;
}
