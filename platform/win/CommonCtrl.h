#pragma once
// Thin wrappers of the common controls the game uses beyond the standard ones.
#include "platform/win/Wnd.h"

// A tooltip window; tools are its owner's controls, identified by their window.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    using CWnd::Create;
    CToolTipCtrl() = default;
    // A popup tooltip owned by pParentWnd with the TTS_ styles in dwStyle.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    void Activate(BOOL bActivate);  // TTM_ACTIVATE
    // TTM_ADDTOOLA for the control pWnd of the owner (TTF_IDISHWND); a null
    // text asks the owner for it when shown (TTN_NEEDTEXT).
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = nullptr);
    void RelayEvent(LPMSG lpMsg);  // TTM_RELAYEVENT
    int GetToolCount() const;      // TTM_GETTOOLCOUNT
};
