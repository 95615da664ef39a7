#pragma once
// The smallest application shell the program runs with until the game's own
// shell (application, document, main frame, views) replaces this file: the
// application's hooks, an empty document, the main frame and the base view.
#include "framework/GameApp.h"
#include "framework/GameDoc.h"
#include "framework/GameFrame.h"
#include "framework/win/GameView.h"

// The resources of the main frame (menu, title string, icon) when there are any.
#define IDR_MAINFRAME 128

class CVesk5Doc : public CGameDoc {
    DECLARE_DYNCREATE(CVesk5Doc)
public:
    CVesk5Doc() = default;
};

class CMainFrame : public CGameFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
};

class CVesk5View : public CGameView {
    DECLARE_DYNCREATE(CVesk5View)
public:
    CVesk5View() = default;
    // A new picture of that area of the map with the objects whose flags
    // share a bit with `selection` drawn on it; none without a map.
    CDIB* MakePicture(const RECT& area, int selection);
};

class CVesk5App : public CGameApp {
public:
    CVesk5App();
    LPCSTR GetMainWindowClassName() override { return "DROA_VESK5WINDOW"; }
    LPCSTR GetProfileName() override { return "Tolvar"; }
    BOOL InitInstance() override;
    void OnInitInstance() override;
    int OnExitInstance() override;
};
