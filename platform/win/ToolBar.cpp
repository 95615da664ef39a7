/*
 * Wraps the Windows toolbar common control as a bar whose buttons are reached by index. Create
 * makes an empty control and tells it the TBBUTTON size, which must happen before SetButtons fills
 * it from a list of command ids. Count, ids and states are not cached here but asked of the
 * control. CalcFixedLayout adds the stored borders to the item rectangles to get the bar's size.
 */
#include "platform/win/ToolBar.h"

#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    ASSERT(pParentWnd != nullptr && pParentWnd->m_hWnd != nullptr);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CBRS_ bits live on in m_dwStyle and are kept out of the window style. The CCS_ flags
    // stop the control from placing or sizing itself in its parent.
    const DWORD style = (dwStyle & ~DWORD(CBRS_ALL)) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Deleting index 0 each time works because the remaining buttons move down by one.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(size_t(nIDCount > 0 ? nIDCount : 0));
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[size_t(i)];
        b.idCommand = int(lpIDArray[i]);
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = lpIDArray[i] == ID_SEPARATOR ? BTNS_SEP : BTNS_BUTTON;
        // A separator uses up no image: ids 100, 0, 101 get images 0, 0 and 1.
        b.iBitmap = lpIDArray[i] == ID_SEPARATOR ? 0 : image++;
    }
    return buttons.empty() || BOOL(SendMessage(TB_ADDBUTTONSA, WPARAM(nIDCount), reinterpret_cast<LPARAM>(buttons.data())));
}

int CToolBar::GetCount() const { return int(SendMessage(TB_BUTTONCOUNT)); }

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b = {};
    SendMessage(TB_GETBUTTON, WPARAM(nIndex), reinterpret_cast<LPARAM>(&b));
    return UINT(b.idCommand);
}

UINT CToolBar::GetButtonState(int nIndex) const
{
    TBBUTTON b = {};
    SendMessage(TB_GETBUTTON, WPARAM(nIndex), reinterpret_cast<LPARAM>(&b));
    return b.fsState;
}

void CToolBar::SetButtonState(int nIndex, UINT nState)
{
    // By index: separators share id 0, so their command does not find them.
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = BYTE(nState);
    SendMessage(TB_SETBUTTONINFOA, WPARAM(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_borders = CRect(cxLeft, cyTop, cxRight, cyBottom);
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL)
{
    // The buttons' extent (rows made by the wrap flags) and the borders.
    CRect all(0, 0, 0, 0);
    for (int i = 0, n = GetCount(); i < n; ++i) {
        CRect r;
        if (SendMessage(TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)))
            all.UnionRect(&all, &r);
    }
    // Uses the far edges, not the width, so any gap before the first button counts too.
    return CSize(all.right + m_borders.left + m_borders.right, all.bottom + m_borders.top + m_borders.bottom);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
