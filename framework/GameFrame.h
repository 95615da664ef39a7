#pragma once
// The frame base of the game's main window: hands palette messages to the
// document, keeps the frame no larger than its view can show, and on
// activation writes the end-user-defined character setting again and
// realises the palette.
#include "platform/win/AfxWin.h"

class CGameDoc;

class CGameFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CGameFrame)
public:
    CGameFrame() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The class library's delayed updates, then the pending re-placement.
    void OnIdleUpdateFrame() override;

    // Set by the game view after a maximised frame was resized: on the next
    // idle pass, a maximised frame whose view needs scroll bars writes its
    // placement again with its current top-left as the maximised position.
    void DelayReplaceMaximized() { m_bReplacePending = TRUE; }

protected:
    CGameDoc* GetGameDocument();
    BOOL m_bReplacePending = FALSE;

    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()
};
