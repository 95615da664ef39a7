#pragma once
// A control bar over the toolbar common control: buttons by command id, their
// wrap flags, the bar's borders.
#include "platform/win/ControlBar.h"

#ifndef AFX_IDW_TOOLBAR
#define AFX_IDW_TOOLBAR 0xE800
#endif
// A button id that makes a separator.
#define ID_SEPARATOR 0

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // TB_ADDBUTTONS: button i shows image i; ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const;                   // TB_BUTTONCOUNT
    UINT GetItemID(int nIndex) const;       // TB_GETBUTTON
    UINT GetButtonState(int nIndex) const;  // TB_GETSTATE of the button's command
    void SetButtonState(int nIndex, UINT nState);  // TB_SETSTATE
    void SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom);
    CRect GetBorders() const { return m_borders; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    CRect m_borders = CRect(0, 0, 0, 0);
};
