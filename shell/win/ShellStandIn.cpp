// The stand-in shell: one document, its frame and view, the random seed kept
// in the profile between runs.
#include "shell/win/ShellStandIn.h"

#include "framework/DIB.h"
#include "framework/VisualObject.h"
#include "runtime/Random.h"

IMPLEMENT_DYNCREATE(CVesk5Doc, CGameDoc)
IMPLEMENT_DYNCREATE(CMainFrame, CGameFrame)
IMPLEMENT_DYNCREATE(CVesk5View, CGameView)

CDIB* CVesk5View::MakePicture(const RECT& area, int selection)
{
    CDIB* map = GetBackground();
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (!map || !map->GetInfo() || w <= 0 || h <= 0)
        return nullptr;
    CDIB* picture = new CDIB;
    if (!picture->CreateFromInfo(map->GetInfo(), w, h, DIB_INDEX_FLAG | 0)) {
        delete picture;
        return nullptr;
    }
    picture->Retain();
    map->LoadBits();
    map->Blit(picture, 0, 0, w, h, area.left, area.top, -1);
    map->UnloadBits();
    if (CVisualObjectList* objects = GetObjectList()) {
        for (POSITION pos = objects->GetHeadPosition(); pos;) {
            auto* object = static_cast<CVisualObject*>(objects->GetNext(pos));
            if (object->GetFlags() & selection)
                object->Draw(picture, &area, &area);
        }
    }
    return picture;
}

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
