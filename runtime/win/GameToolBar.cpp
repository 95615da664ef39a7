#include "runtime/win/GameToolBar.h"

#include "platform/win/AfxWin.h"

#include "runtime/RecordListLogic.h"

IMPLEMENT_DYNAMIC(CGameToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CGameToolBar, CToolBar)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CGameToolBar::CGameToolBar() { SetBorders(5, 5, 5, 5); }

void CGameToolBar::SetWrapCount(int n)
{
    m_wrapCount = n;
    if (!m_hWnd)
        return;
    for (int i = 0, count = GetCount(); i < count; ++i) {
        const UINT state = GetButtonState(i);
        SetButtonState(i, ToolButtonEndsRow(i + 1, n) ? state | TBSTATE_WRAP : state & ~UINT(TBSTATE_WRAP));
    }
    Invalidate(TRUE);
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

void CGameToolBar::OnShowWindow(BOOL bShow, UINT)
{
    Default();
    // A floating bar sits in a small tool frame of its own: no Close there.
    // A docked one has the main frame as parent, which keeps its menu.
    CWnd* frame = GetParent();
    if (bShow && frame && !(frame->GetStyle() & WS_CHILD) && (frame->GetExStyle() & WS_EX_TOOLWINDOW) &&
        (frame->GetStyle() & WS_SYSMENU))
        frame->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
}
