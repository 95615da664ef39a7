#pragma once
// The main window: the two control bars and the three menus of the game, and
// the place where the screens change (a view of another class with a fade,
// with the bars and the menu of that view). It keeps its place in the
// profile, on the work area.
#include "framework/GameFrame.h"
#include "runtime/win/GameDlg.h"
#include "shell/win/MainInfoBar.h"

#include <memory>
#include <vector>

class CVesk5View;

enum : UINT { IDD_MAIN_BAR = 171, IDD_BATTLE_BAR = 226, IDR_BATTLE_MENU = 147, IDR_STARTUP_MENU = 148,
              IDR_MAIN_MENU = 149 };

// The battle's bar comes with the battle view (battle/flow/win/WarInfoBar.h);
// the program registers how to make it. A frame made without one has none.
using BattleBarFactory = CVesk5DialogBar* (*)();
// Answers the factory it replaces; none unregisters.
BattleBarFactory RegisterBattleBar(BattleBarFactory factory);

class CMainFrame : public CGameFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL SwitchView(const CRuntimeClass* viewClass);
    void ShowBarsFor(const CRuntimeClass* viewClass, BOOL setMenu);
    CVesk5View* FindView(const CRuntimeClass* viewClass);
    BOOL SendToBar(CControlBar* bar, UINT message, WPARAM wParam, LPARAM lParam);
    void SetLastMousePoint(int x, int y) { m_lastMouse.x = x, m_lastMouse.y = y; }
    POINT GetLastMousePoint() const { return m_lastMouse; }
    BOOL ShowControlBar(UINT barId, BOOL show);
    CMainInfoBar* GetInfoBar() { return &m_mainBar; }
    CControlBar* GetBattleBar() { return m_battleBar.get(); }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnNcActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* focus);
    DECLARE_MESSAGE_MAP()

    CMainInfoBar m_mainBar;
    std::unique_ptr<CVesk5DialogBar> m_battleBar;
    CMenu m_battleMenu;
    CMenu m_mainMenu;
    CMenu m_startupMenu;
    std::vector<CVesk5View*> m_views;
    POINT m_lastMouse = {0, 0};
};

// The work area of the screen; the whole screen when it cannot be read.
RECT GetWorkArea();
