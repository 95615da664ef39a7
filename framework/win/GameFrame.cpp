// The frame base: palette messages, the largest useful size, activation.
#include "framework/GameFrame.h"

#include "framework/GameApp.h"
#include "framework/GameDoc.h"
#include "framework/win/GameView.h"

IMPLEMENT_DYNCREATE(CGameFrame, CFrameWnd)

BOOL CGameFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The game's own main window class: the second copy finds us by it.
    CGameApp* pApp = DYNAMIC_DOWNCAST(CGameApp, AfxGetApp());
    // A null here means the running application is not a CGameApp; like a null class name, it
    // leaves the window class already in cs.
    if (pApp != nullptr) {
        if (LPCSTR className = pApp->GetMainWindowClassName())
            cs.lpszClass = className;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

CGameDoc* CGameFrame::GetGameDocument()
{
    return DYNAMIC_DOWNCAST(CGameDoc, GetActiveDocument());
}

BOOL CGameFrame::OnQueryNewPalette()
{
    CGameDoc* pDoc = GetGameDocument();
    // FALSE without a document tells the sender that no palette was realised.
    return pDoc != nullptr ? pDoc->BroadcastPaletteMessage(WM_QUERYNEWPALETTE, 0, 0, GAMEDOC_ALL_IDS) : FALSE;
}

void CGameFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    if (CGameDoc* pDoc = GetGameDocument())
        pDoc->BroadcastPaletteMessage(WM_PALETTECHANGED,
                                      reinterpret_cast<WPARAM>(pFocusWnd != nullptr ? pFocusWnd->m_hWnd : nullptr), 0,
                                      GAMEDOC_ALL_IDS);
}

void CGameFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The base handler goes first, so the limits written below are the ones that stand.
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
    CView* pView = GetActiveView();
    if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CGameView)))
        return;
    SIZE ideal;
    if (!static_cast<CGameView*>(pView)->GetIdealFrameSize(&ideal))
        return;
    // Dragging cannot make the frame larger than this; the early returns above keep the limits as
    // the base handler left them.
    lpMMI->ptMaxTrackSize.x = ideal.cx;
    lpMMI->ptMaxTrackSize.y = ideal.cy;
    // A frame as wide (high) as the screen keeps its border off the screen when maximised.
    if (ideal.cx >= ::GetSystemMetrics(SM_CXFULLSCREEN) - 16)
        lpMMI->ptMaxPosition.x = -1;
    if (ideal.cy >= ::GetSystemMetrics(SM_CYFULLSCREEN) - 16)
        lpMMI->ptMaxPosition.y = -1;
}

void CGameFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CFrameWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        return;
    if (CGameApp* pApp = DYNAMIC_DOWNCAST(CGameApp, AfxGetApp())) {
        // Done on activation, not on deactivation. The palette request after it is a direct call,
        // so its result is dropped.
        pApp->WriteEUDCSetting(pApp->GetEUDCFontName());
        OnQueryNewPalette();
    }
}

void CGameFrame::OnIdleUpdateFrame()
{
    CFrameWnd::OnIdleUpdateFrame();
    if (!m_bReplacePending)
        return;
    // Cleared before the tests below, so one idle pass uses up the request even when the frame is
    // no longer maximised or the picture now fits.
    m_bReplacePending = FALSE;
    CView* pView = GetActiveView();
    if (!IsZoomed() || pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CGameView)) ||
        !static_cast<CGameView*>(pView)->NeedsScrollBars())
        return;
    WINDOWPLACEMENT placement;
    GetWindowPlacement(&placement);
    RECT rect;
    GetWindowRect(&rect);
    placement.showCmd = SW_SHOWMAXIMIZED;
    // The frame's present corner becomes its maximised corner, so showing it maximised again
    // refits the size without moving it elsewhere.
    placement.ptMaxPosition.x = rect.left;
    placement.ptMaxPosition.y = rect.top;
    SetRedraw(FALSE);
    SetWindowPlacement(&placement);
    SetRedraw(TRUE);
}

BEGIN_MESSAGE_MAP(CGameFrame, CFrameWnd)
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()
