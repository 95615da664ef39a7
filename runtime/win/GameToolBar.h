#pragma once
// The main frame's toolbar: its buttons wrap into rows of a given length, and
// a floating one cannot be closed.
#include "platform/win/ToolBar.h"

class CGameToolBar : public CToolBar {
    DECLARE_DYNAMIC(CGameToolBar)
public:
    CGameToolBar();

    // Every button whose position (from 1) is a multiple of n ends a row.
    void SetWrapCount(int n);
    int GetWrapCount() const { return m_wrapCount; }

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

    int m_wrapCount = 2;
};
