// Control bars: layout in the frame, idle update-UI, dialog bars, status bars.
#include "platform/win/AfxWin.h"

#include <algorithm>

// Places bars along the edges of a frame and keeps their contents current. On WM_SIZEPARENT each
// bar cuts its strip from a shared rectangle, with CalcFixedLayout giving the wanted size. On
// WM_IDLEUPDATECMDUI a visible bar passes its controls or panes through the parent frame's command
// route. A status bar keeps its panes in m_panes as the one source of truth, and UpdateParts
// pushes them to the system control after a change. Bar styles live in m_dwStyle, apart from the
// window's own style.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {
INT_PTR CALLBACK BarDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;  // everything went through the wrapper already
}
}  // namespace

BOOL CControlBar::IsVisible() const
{
    // Tests the bar's own style bit, so the answer does not depend on whether the frame is shown
    // yet.
    return (GetStyle() & WS_VISIBLE) != 0;
}

void CControlBar::PostNcDestroy()
{
    // A bar with this flag must come from new, and nothing may touch it after its window is gone.
    if (m_bAutoDelete)
        delete this;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 means as much as there is; OnSizeParent cuts it to the space left. The other dimension
    // is 0, so a bar class without its own override takes no strip.
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        LRESULT lResult = 0;
        // The bar's own message map goes first, and only what it leaves unhandled travels to the
        // parent, whose result becomes the answer. Controls on a bar thus reach the frame's
        // handlers as if they were its own children.
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        HWND hWndParent = ::GetParent(m_hWnd);
        return hWndParent != nullptr ? ::SendMessageA(hWndParent, message, wParam, lParam) : 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD dwStyle = m_dwStyle;
    // Hidden bars and bars without an alignment side leave the rectangle as it is, so the next bar
    // gets their space.
    if (!(GetStyle() & WS_VISIBLE) || (dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    RECT rect = lpLayout->rect;
    const bool bHorz = (dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    CSize size = CalcFixedLayout(lpLayout->bStretch, bHorz);
    // Limits the size to the space left. With 800 by 600 free, a top bar asking for 32767 by 40
    // gets 800 by 40, and the next bar starts at top 40.
    size.cx = std::min<LONG>(size.cx, rect.right - rect.left);
    size.cy = std::min<LONG>(size.cy, rect.bottom - rect.top);
    if (bHorz) {
        // Thickness adds up over the bars while length keeps the largest one.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max<LONG>(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            // Bottom bars are measured back from the far edge: with bottom 600 and height 20, the
            // bar starts at 580 and the free space then ends there.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max<LONG>(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // Without a deferred-position handle the pass only measures. DeferWindowPos may return a
    // different handle, so the result must be stored for the next bar.
    if (lpLayout->hDWP != nullptr)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top,
                                          rect.right - rect.left, rect.bottom - rect.top,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // wParam carries the flag that says whether items without a handler are to be disabled.
    if (CFrameWnd* pTarget = GetParentFrame())
        OnUpdateCmdUI(pTarget, BOOL(wParam));
    return 0;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

// --- CDialogBar.

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    ASSERT(pParentWnd != nullptr);
    // Only the bar bits are kept. The dialog window takes its window styles from the template.
    m_dwStyle = nStyle & CBRS_ALL;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, MAKEINTRESOURCEA(5));  // RT_DIALOG
    HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInst, hResource) : nullptr;
    if (hTemplate == nullptr)
        return FALSE;
    // The template must make an invisible child window.
    AfxHookWindowCreate(this);
    // The hook set just before ties the new window to this object during creation, so it must be
    // removed right after the call, on failure too.
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)),
                                             pParentWnd->m_hWnd, &BarDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
        return FALSE;
    SetDlgCtrlID(int(nID));
    RECT rect;
    GetWindowRect(&rect);
    // The template's size is the bar's only record of its natural size. It must be read before the
    // SetWindowPos below, which shrinks the window to nothing until the layout runs.
    m_sizeDefault = CSize(rect.right - rect.left, rect.bottom - rect.top);
    ModifyStyle(0, WS_CLIPSIBLINGS);
    // The frame's next layout gives it its place.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Stretching affects only the length; the thickness stays that of the template.
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// --- CStatusBar.

class CStatusCmdUI : public CCmdUI {
public:
    // Translates update-UI calls into pane styles and texts. m_pOther must be a CStatusBar and
    // m_nIndex a valid pane, as OnUpdateCmdUI sets them. Enable, SetCheck and SetText may run on
    // every idle pass, which costs little because the setters return early when nothing changed.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        UINT nStyle = pBar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_DISABLED);
        pBar->SetPaneStyle(int(m_nIndex), bOn ? nStyle : nStyle | SBPS_DISABLED);
    }
    void SetCheck(int nCheck) override
    {
        // A checked pane is shown raised; any nonzero nCheck counts as checked.
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        UINT nStyle = pBar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_POPOUT);
        pBar->SetPaneStyle(int(m_nIndex), nCheck ? nStyle | SBPS_POPOUT : nStyle);
    }
    void SetText(LPCSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(int(m_nIndex), lpszText);
    }
};

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The style argument mixes two sets of bits. The default 0x50008000 leaves 0x8000, bottom
    // alignment, as bar style, and 0x50000000, child and visible, for the window. The low word is
    // kept from the control, which would read it as styles of its own.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame's layout places it: the control must not move itself.
    DWORD dwWindowStyle = (dwStyle & 0xFFFF0000) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, dwWindowStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    HDC hDC = ::GetDC(m_hWnd);
    // A fresh device context has the system font, so the bar's own font is selected before
    // measuring.
    HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, old);
    ::ReleaseDC(m_hWnd, hDC);
    // Text height plus room for the borders: a 13 pixel font with 1 pixel borders gives 13 + 6 + 2
    // = 21. It is worked out once, here, and the layout uses it from then on.
    m_cyBar = tm.tmHeight + 6 + 2 * ::GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The old panes go first, so a second call replaces the set. The window must exist already,
    // since its font measures the texts.
    m_panes.clear();
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        Pane pane = {lpIDArray[i], SBPS_NORMAL, 0, CString()};
        if (pane.nID != 0) {
            char text[256];
            if (::LoadStringA(AfxGetResourceHandle(), pane.nID, text, sizeof text) > 0)
                pane.text = text;
            else
                bResult = FALSE;  // the pane shows nothing until its update-UI sets a text
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(hDC, pane.text, pane.text.GetLength(), &size);
            // The width comes from the resource string and stays fixed: a later SetPaneText does
            // not measure again. The resource string should therefore be as wide as the longest
            // text expected.
            pane.cxText = size.cx;
        } else if (i == 0) {
            // Only a leading 0 stretches. A 0 further on becomes a pane with no text and only the
            // gap as its width.
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        m_panes.push_back(pane);
    }
    ::SelectObject(hDC, old);
    ::ReleaseDC(m_hWnd, hDC);
    UpdateParts();
    return bResult;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    // 0 stands for an index out of range as well as for a separator.
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].nID : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins, so looking for 0 finds the first separator.
    for (int i = 0; i < GetCount(); i++) {
        if (m_panes[size_t(i)].nID == nIDFind)
            return i;
    }
    return -1;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    ASSERT(nIndex >= 0 && nIndex < GetCount());
    const Pane& pane = m_panes[size_t(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    // This is the text width, without the gap UpdateParts adds.
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    ASSERT(nIndex >= 0 && nIndex < GetCount());
    Pane& pane = m_panes[size_t(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
    UpdateParts();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < GetCount());
    return m_panes[size_t(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    ASSERT(nIndex >= 0 && nIndex < GetCount());
    // Avoids a full UpdateParts, and the redraw with it, when an idle pass sets the same style
    // again.
    if (m_panes[size_t(nIndex)].nStyle == nStyle)
        return;
    m_panes[size_t(nIndex)].nStyle = nStyle;
    UpdateParts();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    // Unlike the style functions, which assert, a bad index is simply refused here.
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[size_t(nIndex)];
    if (lpszNewText == nullptr)
        lpszNewText = "";
    if (pane.text == lpszNewText)
        return TRUE;  // unchanged: no repaint
    pane.text = lpszNewText;
    // With bUpdate off the text is only stored, and shows at the next UpdateParts.
    if (bUpdate)
        UpdateParts();
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::UpdateParts()
{
    // Safe to call before the window exists or while there are no panes; SetIndicators and OnSize
    // call it again later.
    if (m_hWnd == nullptr || m_panes.empty())
        return;
    RECT client;
    GetClientRect(&client);
    const int gap = 2 * ::GetSystemMetrics(SM_CXEDGE) + 6;
    int fixed = 0;
    for (const Pane& pane : m_panes)
        fixed += (pane.nStyle & SBPS_STRETCH) ? 0 : pane.cxText + gap;
    // Stretch gets what the fixed panes leave, never less than 0. The control wants right edges,
    // not widths. With client width 400, gap 10, a stretch pane and text widths 30 and 40, fixed
    // is 90, stretch 310 and the edges are 310, 350 and 400.
    int stretch = std::max<int>(0, client.right - fixed);
    std::vector<int> edges;
    int right = 0;
    for (const Pane& pane : m_panes) {
        right += (pane.nStyle & SBPS_STRETCH) ? stretch : pane.cxText + gap;
        edges.push_back(right);
    }
    SendMessage(SB_SETPARTS, WPARAM(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < m_panes.size(); i++) {
        const Pane& pane = m_panes[i];
        // The index sits in the low byte and the drawing type above it. No borders wins over
        // raised when both are set.
        UINT type = (pane.nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : (pane.nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0;
        // A disabled pane is drawn empty but keeps its stored text, so enabling it brings the text
        // back.
        LPCSTR text = (pane.nStyle & SBPS_DISABLED) ? "" : static_cast<LPCSTR>(pane.text);
        CWnd::DefWindowProc(SB_SETTEXTA, WPARAM(i) | type, reinterpret_cast<LPARAM>(text));
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CSize(bStretch && bHorz ? 32767 : 0, m_cyBar);
}

// The disable flag is ignored on purpose: a disabled pane is drawn blank, so indicators without a
// command handler would vanish. Separators with id 0 are skipped by DoUpdate. The pane count is
// taken once, so handlers must not remove panes.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Panes without a handler keep their text.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The stretch pane depends on the client width, so all edges are computed again after a
    // resize.
    UpdateParts();
}

// Setting the bar's window text changes pane 0 through SetPaneText, which keeps m_panes and the
// control in step. Before SetIndicators there is no pane, and the control handles the message
// itself.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The frame's message text is the first pane's.
    if (m_panes.empty())
        return Default();
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()
