/*
 * Turns a mouse release inside a picture check button into a press and tells the owner dialog only
 * if the check state changed.
 */
#include "runtime/win/ModeButtonDlg.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CModeButtonDlg, CVesk5Dlg)
IMPLEMENT_DYNCREATE(CDIBCheckButtonEx, CDIBCheckButton)

BEGIN_MESSAGE_MAP(CDIBCheckButtonEx, CDIBCheckButton)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CDIBCheckButtonEx::OnLButtonUp(UINT, CPoint point)
{
    const int before = m_check;
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, so the client point is converted to match.
    ClientToScreen(&point);
    if (rect.PtInRect(point))
        SetCheckState(1, TRUE);
    Default();
    if (m_check != before && m_owner)
        m_owner->OnModeButton(GetDlgCtrlID());
}
