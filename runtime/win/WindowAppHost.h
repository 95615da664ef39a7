#pragma once
// The application as the runtime sees it in the window build: the main
// window from the class library, the game document and its main view. By
// default any CGameDoc and its main pane serve; a shell or a test may install
// hooks of its own (none restores the defaults).
#include "platform/win/AfxWin.h"
#include "runtime/AppHost.h"

class CWindowAppHost : public CAppHost {
public:
    // The document as a game document (a dynamic down-cast), or none.
    using GameDocCast = CGameDoc* (*)(CDocument* doc);
    // The game document's main pane view.
    using MainViewOf = CGameView* (*)(CGameDoc* doc);
    static void SetGameDocHooks(GameDocCast cast, MainViewOf mainView);

    bool HasMainWindow() override;
    CGameDoc* GetActiveGameDoc() override;
    CGameView* GetMainView(CGameDoc* doc) override;
    CWnd* GetMainWnd() override;
};
