#pragma once
// CCmdTarget: an object with a message map that commands are routed through.
// CCmdUI: one menu item, control or status pane asked whether its command is
// enabled, checked or what its text is, before it is shown (update-UI on idle).
#include "platform/win/MsgMap.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Finds and runs the handler of a command (nCode CN_COMMAND or a control
    // notification), an update-UI request (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI) or a notification (MAKELONG(code, WM_NOTIFY), pExtra an
    // AFX_NOTIFY). With pHandlerInfo it only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor of the application (CWaitCursor is the usual way).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Runs the first matching entry of the map chain; used by OnCmdMsg and windows.
    BOOL DispatchEntry(UINT nMsg, UINT nCode, UINT nID, AFX_MSGARGS& args, AFX_CMDHANDLERINFO* pHandlerInfo);
    friend class CWnd;
};

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);

    // The handler lets the request go on to the next command target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's route for the handler; without one, disables the item when
    // bDisableIfNoHndler is set (and the item is not a popup).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;              // menu position or pane index
    CMenu* m_pMenu = nullptr;       // a menu item: its menu
    CMenu* m_pSubMenu = nullptr;    // a popup item: its submenu
    CWnd* m_pOther = nullptr;       // a control or a bar (status bar pane)
    BOOL m_bEnableChanged = FALSE;  // a handler called Enable
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;
    CMenu* m_pParentMenu = nullptr;
};
