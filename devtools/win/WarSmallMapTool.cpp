#include "devtools/win/WarSmallMapTool.h"

#include "battle/flow/win/Vesk5WarView.h"
#include "battle/flow/win/WarPanelDlgs.h"
#include "battle/model/WarManager.h"
#include "devtools/win/DevToolDialogs.h"

namespace {

struct WarViewSearch {
    const CWarBattleView* scene;
    CVesk5WarView* found;
};

BOOL CALLBACK MatchWarView(HWND window, LPARAM data)
{
    WarViewSearch* search = reinterpret_cast<WarViewSearch*>(data);
    CVesk5WarView* view = DYNAMIC_DOWNCAST(CVesk5WarView, CWnd::FromHandlePermanent(window));
    if (view && &view->GetScene() == search->scene && ::IsWindowVisible(window)) {
        search->found = view;
        return FALSE;
    }
    return TRUE;
}

// A top-level window and everything inside it.
BOOL CALLBACK FindWarViewIn(HWND window, LPARAM data)
{
    if (MatchWarView(window, data))
        ::EnumChildWindows(window, &MatchWarView, data);
    return reinterpret_cast<WarViewSearch*>(data)->found ? FALSE : TRUE;
}

// The window showing the battle manager's view, among this thread's windows.
CVesk5WarView* FindBattleWarView()
{
    if (!CWarManager::Exists())
        return nullptr;
    CWarManager* manager = CWarManager::Get();
    WarViewSearch search = {manager->GetView(), nullptr};
    if (!search.scene || !manager->GetFirstGundan() || !manager->GetSecondGundan())
        return nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindWarViewIn, reinterpret_cast<LPARAM>(&search));
    if (!search.found || !search.found->GetScene().GetLayerManager())
        return nullptr;
    return search.found;
}

}  // namespace

bool OpenWarSmallMapTool(CWnd* parent)
{
    CVesk5WarView* view = FindBattleWarView();
    if (!view)
        return false;
    // No owner: closing this one leaves the view's own small map and its
    // shown flag as they are.
    CWarSmallMapDlg dlg(parent);
    dlg.SetOwnerView(nullptr, view);
    dlg.DoModal();
    return true;
}

void RegisterWarSmallMapTool() { RegisterDevWarSmallMap(&OpenWarSmallMapTool); }
