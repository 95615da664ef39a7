#include "runtime/win/WindowAppHost.h"

#include "framework/GameDoc.h"
#include "framework/win/GameView.h"

namespace {
CGameDoc* CastToGameDoc(CDocument* doc) { return DYNAMIC_DOWNCAST(CGameDoc, doc); }
// The main pane (0xE900) of the document, when it is a game view.
CGameView* MainPaneOf(CGameDoc* doc) { return DYNAMIC_DOWNCAST(CGameView, doc->GetView()); }

CWindowAppHost::GameDocCast g_cast = CastToGameDoc;
CWindowAppHost::MainViewOf g_mainView = MainPaneOf;
}  // namespace

// In the window build the application is always asked; with no application
// (tests) it answers as the headless host does.
CAppHost& PlatformAppHost()
{
    static CWindowAppHost host;
    return host;
}

void CWindowAppHost::SetGameDocHooks(GameDocCast cast, MainViewOf mainView)
{
    g_cast = cast ? cast : CastToGameDoc;
    g_mainView = mainView ? mainView : MainPaneOf;
}

bool CWindowAppHost::HasMainWindow()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd;
}

CGameDoc* CWindowAppHost::GetActiveGameDoc()
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd || !g_cast)
        return nullptr;
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, app->m_pMainWnd);
    CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    return doc ? g_cast(doc) : nullptr;
}

CGameView* CWindowAppHost::GetMainView(CGameDoc* doc) { return doc && g_mainView ? g_mainView(doc) : nullptr; }

CWnd* CWindowAppHost::GetMainWnd() { return AfxGetMainWnd(); }
