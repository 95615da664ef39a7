// CFrameWnd: creation from resources, the view pane, command routing, layout
// and the delayed updates of menu, title and layout on idle.
#include "platform/win/AfxWin.h"

#include <cstring>
#include <vector>

// Runs a frame window: creates it with its menu and accelerators, holds the active view and routes
// commands. LoadFrame leads through Create to OnCreate, which makes the view from the creation
// context; InitialUpdateFrame then activates the view and shows the frame. Requests for menu,
// title and layout collect as bits in m_nIdleFlags until OnIdleUpdateFrame carries them out.
// OnInitMenuPopup brings menu items up to date before they are seen. The object deletes itself
// once its window is gone, so it has to be allocated with new.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {LONG(CW_USEDEFAULT), LONG(CW_USEDEFAULT), 0, 0};

#define FWS_PREFIXTITLE 0x00004000L

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        VERIFY(AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW));
        cs.lpszClass = AFX_WNDFRAMEORVIEW;
    }
    // The added bit makes UpdateFrameTitleForDocument put the document's name before the frame's.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    // CreateView takes this edge off again when the view brings its own.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr)
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);  // a frame without that menu has none
    m_strTitle = lpszWindowName;
    // rectDefault leaves position and size to the system.
    const bool byDefault = rect.left == LONG(CW_USEDEFAULT);
    // A rect of 10, 20, 110, 220 gives x 10, y 20, width 100 and height 200; CW_USEDEFAULT in left
    // alone hands all four values to the system.
    int x = byDefault ? CW_USEDEFAULT : rect.left;
    int y = byDefault ? CW_USEDEFAULT : rect.top;
    int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, hMenu, pContext)) {
        // A failed frame may already have deleted itself in PostNcDestroy, so this path uses the
        // local handle and no member.
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // Windows destroys an attached menu with its window; the handle is kept so that
    // OnUpdateFrameMenu can return to it and OnDestroy can free it when it is detached.
    m_hMenuDefault = hMenu;
    return TRUE;
}

// One resource id serves the title string, icon, menu and accelerators. Any of them may be absent;
// only a failed Create makes the call fail.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    HINSTANCE hInst = AfxGetResourceHandle();
    char text[512];
    if (::LoadStringA(hInst, nIDResource, text, sizeof text) > 0) {
        // Only the first line is the frame's title: "Game\nSave" leaves "Game". The second line is
        // what SetDefaultTitle uses for the document.
        char* newline = std::strchr(text, '\n');
        if (newline != nullptr)
            *newline = '\0';
        m_strTitle = text;
    }
    // The frame's icon, when the resources have one under the same id.
    LPCSTR lpszClass = nullptr;
    if (HICON hIcon = ::LoadIconA(hInst, MAKEINTRESOURCEA(nIDResource)))
        lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    // Loaded only to learn whether the menu exists; Create loads the copy that the window uses.
    HMENU hTest = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszMenu = hTest != nullptr ? MAKEINTRESOURCEA(nIDResource) : nullptr;
    if (hTest != nullptr)
        ::DestroyMenu(hTest);
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext))
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
    // With a context the initial update has to wait, because the document is filled only after the
    // frame exists; InitialUpdateFrame sends it then.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The context handed to CreateEx arrives here as the creation parameter, null when the caller
    // gave none. Returning -1 from this handler makes the window creation fail.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // CreateView made the view with an empty rectangle; this gives it its real size.
    RecalcLayout();
    DelayUpdateFrameTitle();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pObject);
    if (pView == nullptr) {
        // Frees an object that is not a window; when the creation failed pObject is null and the
        // delete does nothing.
        delete pObject;
        return nullptr;
    }
    // A view that fails deletes itself.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    // One sunken edge is enough: the view's.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

// pView is set only when this call gives the frame its active view. A reused frame that already
// has one gets the initial update and is activated, but its view receives no activation notices
// from here.
void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    if (GetActiveView() == nullptr) {
        CWnd* pWnd = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            // No notice yet: OnActivateView is sent below, once the frame has been activated.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != nullptr)
            pView->OnActivateFrame(WA_INACTIVE, this);
        // The main window first shows as the program was started.
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            // The start-up state is used once; later calls leave the choice to ActivateFrame.
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView != nullptr)
            pView->OnActivateView(TRUE, pView, pView);
    }
    OnUpdateFrameTitle(TRUE);
}

// With -1 a hidden frame is shown and a minimized one restored, while a frame already in view is
// left alone and not even raised.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

// The old view hears of the change before the new one. bNotify silences only the new view's
// notice.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = nullptr;  // none while the old one hears of it
    if (pViewOld != nullptr)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // A call that comes in while the bars are being moved returns at once; the outer call finishes
    // the layout.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    m_nIdleFlags &= ~UINT(idleLayout | idleNotify);
    // The bars take their share of the client area first, and the pane AFX_IDW_PANE_FIRST fills
    // what remains.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With the frame title "Game" and the document "One" the caption is "One - Game" under
// FWS_PREFIXTITLE and "Game - One" otherwise. Without a document name it is "Game" alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString title;
    if (lpszDocName == nullptr || *lpszDocName == '\0')
        title = m_strTitle;
    else if (GetStyle() & FWS_PREFIXTITLE)
        title.Format("%s - %s", lpszDocName, static_cast<LPCSTR>(m_strTitle));
    else
        title.Format("%s - %s", static_cast<LPCSTR>(m_strTitle), lpszDocName);
    CString current;
    GetWindowText(current);
    // An unchanged caption is not set again, which spares a redraw of the title bar.
    if (current != title)
        SetWindowText(title);
    m_nIdleFlags &= ~UINT(idleTitle);
}

// Null asks for the default menu. Of several calls before the next idle pass the last one counts.
void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuDefault;
    // SetMenu does not destroy the menu it replaces, so the default menu can be put back later.
    if (::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

void CFrameWnd::OnIdleUpdateFrame()
{
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~UINT(idleMenu);
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) {
        // The argument is worked out before the call, since RecalcLayout clears both layout bits
        // itself.
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    // Also drops a bit whose step returned early, such as idleTitle on a frame without
    // FWS_ADDTOTITLE.
    m_nIdleFlags = 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnIdleUpdateFrame();
    return 0;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    if (CWnd* pMessageBar = GetMessageBar())
        pMessageBar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText));  // pane 0
}

void CFrameWnd::SetMessageText(UINT nID)
{
    // Starts out empty, so that an id without a string clears the pane instead of showing stray
    // characters.
    char text[256] = "";
    ::LoadStringA(AfxGetResourceHandle(), nID, text, sizeof text);
    SetMessageText(text);
}

// A text in lParam wins; only when it is 0 is wParam taken as a string id.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    else
        SetMessageText(UINT(wParam));
    return 0;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only key messages are tried as accelerators. A match becomes a command to this frame, and
    // TRUE keeps the key from being dispatched as well.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view (and its document) first, then the frame, then the application.
    CView* pView = GetActiveView();
    // The first target to answer TRUE ends the route, so a view can take over a command that the
    // frame or the application handles too.
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::PostNcDestroy()
{
    // Nothing may use the object after this, including code that has just called DestroyWindow on
    // it.
    delete this;
}

void CFrameWnd::OnDestroy()
{
    // A default menu that is not attached is not destroyed with the window.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) {
        ::DestroyMenu(m_hMenuDefault);
        m_hMenuDefault = nullptr;
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    // Covers the Cancel answer in SaveModified: nothing has been destroyed yet and the frame stays
    // open.
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // With an active document CanCloseFrame has already asked; without one the application
        // asks about its documents.
        if (pDocument == nullptr && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);  // destroys this frame with the document
        if (pApp->m_pMainWnd == nullptr)
            return;
    }
    if (pDocument != nullptr && pDocument->m_bAutoDelete) {
        // The document's last frame closes the document.
        pDocument->OnCloseDocument();
        // OnCloseDocument destroys the frames of its views, this one among them, so no member may
        // be used from here on.
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no client area to share out; the layout is done when it is restored.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    if (m_pViewActive != nullptr)
        return TRUE;  // the view covers the client area
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame does not keep the focus, so that keys reach the active view.
    if (m_pViewActive != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

namespace {
struct OwnedWindows {
    HWND frame;
    std::vector<HWND> shown;  // top first
};
BOOL CALLBACK CollectOwnedWindow(HWND hWnd, LPARAM lParam)
{
    auto* owned = reinterpret_cast<OwnedWindows*>(lParam);
    // Only windows owned directly by the frame count; hidden ones stay where they are.
    if (::GetWindow(hWnd, GW_OWNER) == owned->frame && ::IsWindowVisible(hWnd))
        owned->shown.push_back(hWnd);
    return TRUE;
}
}  // namespace

// Windows the frame owns stay above it. Without a window manager (a virtual
// screen) nothing else keeps them there once the frame is raised, and a click
// on an active frame raises it too. They are lifted from the lowest up, so
// that they keep their order among themselves: the window the player last
// brought forward stays in front.
void CFrameWnd::LiftOwnedWindows()
{
    // Each lift tells the lifted window that it moved; it may ask again.
    if (m_liftingOwned)
        return;
    m_liftingOwned = true;
    // EnumWindows walks the z-order from the top down, and the list is complete before the first
    // window moves.
    OwnedWindows owned = {m_hWnd, {}};
    ::EnumWindows(CollectOwnedWindow, reinterpret_cast<LPARAM>(&owned));
    // With A above B above C, C is lifted first, then B, then A, which ends on top.
    // SWP_NOOWNERZORDER leaves the frame's own place alone, and SWP_NOACTIVATE the active window.
    for (auto it = owned.shown.rbegin(); it != owned.shown.rend(); ++it)
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    m_liftingOwned = false;
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized)
        LiftOwnedWindows();
}

void CFrameWnd::OnWindowPosChanged(WINDOWPOS* pos)
{
    CWnd::OnWindowPosChanged(pos);
    // Without SWP_NOZORDER the frame's place in the z-order may have changed, which can put it
    // above its owned windows.
    if (!(pos->flags & SWP_NOZORDER) && IsWindowVisible() && !IsIconic())
        LiftOwnedWindows();
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu)
        return;
    // Each item asks the command route whether it is enabled, checked, its text.
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID(int(state.m_nIndex));
        if (state.m_nID == 0)
            continue;  // separator
        if (state.m_nID == UINT(-1)) {
            // A popup follows its first item, and is never greyed for want of a handler.
            state.m_pSubMenu = pMenu->GetSubMenu(int(state.m_nIndex));
            // The first item's id stands for the popup. An empty popup, or one starting with a
            // separator or another popup, gives no usable id and is skipped.
            if (state.m_pSubMenu == nullptr || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == UINT(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            // One state object serves all the items, so the popup of an earlier one must not
            // linger.
            state.m_pSubMenu = nullptr;
            // An item without a handler is greyed only when m_bAutoMenuEnable is on and its id is
            // below 0xF000.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items.
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // If the item at index 2 of 5 removes itself, the count drops to 4 and the index to 1,
            // and the loop's increment lands on 2, the former item 3. At index 0 the unsigned
            // subtraction wraps round and the increment brings it back to 0.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID)
                state.m_nIndex++;
        }
        // The new count is taken over, so that the loop's end fits a menu that grew or shrank.
        state.m_nIndexMax = nCount;
    }
}

// The two ON_MESSAGE entries let other code ask for an idle update or a status text by sending a
// message, without calling the frame directly.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()
