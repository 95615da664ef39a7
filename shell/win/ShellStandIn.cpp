// The stand-in shell: one document, its frame and view, the random seed kept
// in the profile between runs.
#include "shell/win/ShellStandIn.h"

#include "runtime/Random.h"

IMPLEMENT_DYNCREATE(CVesk5Doc, CGameDoc)
IMPLEMENT_DYNCREATE(CMainFrame, CGameFrame)
IMPLEMENT_DYNCREATE(CVesk5View, CGameView)

CMainFrame::CMainFrame()
{
    m_strTitle = "Vesk5";  // replaced by the title string when the resources have one
}

CVesk5App::CVesk5App() : CGameApp("Vesk5") {}

BOOL CVesk5App::InitInstance()
{
    if (!CGameApp::InitInstance())
        return FALSE;
    SetRandomSeed(GetProfileInt("Data", "Rand", 0));
    return TRUE;
}

void CVesk5App::OnInitInstance()
{
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVesk5Doc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVesk5View)));
}

int CVesk5App::OnExitInstance()
{
    // Only a copy that started has a profile to write to.
    if (m_pszRegistryKey != nullptr)
        WriteProfileInt("Data", "Rand", int(GetRandomSeed()));
    return 0;
}
