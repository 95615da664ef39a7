#pragma once
// The battle view: the window of the battle scene (battle/flow/WarViewScene.h).
// The main frame creates it the first time a battle is shown and keeps it;
// each battle attaches its map when the view comes into the main pane and
// lets it go when another view replaces it. Its mouse and key events go to
// the scene's handler stack; while a battle state waits in the queue, presses
// and characters are dropped.
#include "battle/flow/WarViewScene.h"
#include "battle/flow/win/WarPanelDlgs.h"
#include "shell/win/Vesk5View.h"

#include <memory>

class CBushouInfoDlg;
class CWarInfoBar;
class CWarCommandDlg;
class CWarDirCancelDlg;

class CVesk5WarView : public CVesk5View, public CWarViewHost, public CWarPanelOwner {
    DECLARE_DYNCREATE(CVesk5WarView)
public:
    CVesk5WarView();
    ~CVesk5WarView() override;

    CWarViewScene& GetScene() { return m_scene; }
    CWarMouseHandlerStack& GetHandlerStack() { return m_scene.GetHandlerStack(); }
    // 1 when the view becomes the frame's active view, 0 when it is replaced.
    void AttachBattleMap(int active);

    CVisualObjectList* GetObjectList() override { return &m_animations; }
    int SetBackground(CDIB* picture) override;
    int OnRefresh() override;
    bool OnIdle(LONG count) override;
    BOOL OnScrollBy(SIZE scroll, BOOL doScroll) override;
    void OnShow(BOOL shown) override;
    int GetHelpContext() override;

    void InstallBackground(CDIB* picture) override;
    SIZE GetDisplaySize() override;
    void OnScrollOrigin(POINT origin) override;
    // The player's command menus and the command prompt, one of each at most,
    // made afresh for every showing.
    void ShowCommandMenu(int which, int show, POINT client, CWarButai* unit) override;
    void ShowCommandPrompt(const char* first, const char* second) override;
    // The formation change of a leader, run modally.
    bool ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing) override;
    void RestBetweenSteps() override;
    CWarCommandDlg* GetCommandMenu(int which) const { return m_menus[which & 1].get(); }
    CWarDirCancelDlg* GetPrompt() const { return m_prompt.get(); }
    // A command chosen in a menu goes to the battle through the document.
    virtual void ForwardBattleCommand(UINT id);

    // The modeless windows and the bar.
    void ClosePanels() override;
    void RefreshPanels() override;
    void CloseButaiPanel() override { CloseButaiInfo(); }
    void RefreshGundanPanel() override { RefreshGundanInfo(); }
    void ShowButaiPanel(CWarButai* unit, int pin) override { ShowButaiInfo(unit, pin); }
    bool ChooseFromButaiList(const CWarButaiPtrList& candidates, int most, CWarButaiPtrList& chosen) override;
    void OnPanelClosed(int which) override;
    void ShowButaiInfo(CWarButai* unit, int pin);
    void CloseButaiInfo();
    void RefreshButaiInfo();
    void ShowBushouInfo(CWarButai* unit);
    void CloseBushouInfo();
    void CloseGundanInfo();
    void RefreshGundanInfo();
    void CloseSmallMap();
    int RefreshInfoBar();
    void SetButaiInfoShown(int flag) { m_butaiInfoShown = flag; }
    void SetGundanInfoShown(int flag) { m_gundanInfoShown = flag; }
    void SetSmallMapShown(int flag) { m_smallMapShown = flag; }
    int IsButaiInfoShown() const { return m_butaiInfoShown; }
    int IsGundanInfoShown() const { return m_gundanInfoShown; }
    int IsSmallMapShown() const { return m_smallMapShown; }
    CWarButaiInfoDlg* GetButaiInfoDlg() const { return m_butaiInfo; }
    CWarGundanInfoDlg* GetGundanInfoDlg() const { return m_gundanInfo; }
    CWarSmallMapDlg* GetSmallMapDlg() const { return m_smallMap; }
    CBushouInfoDlg* GetBushouInfoDlg() const { return m_bushouInfo; }
    // The main window's battle bar, when it has one.
    static CWarInfoBar* FindInfoBar();
    // The pointer tracking's steps for the cell under the pointer.
    void UpdateInfoBarCell(CPoint cell);
    void UpdateButaiInfoCell(CPoint cell);

protected:
    bool IsInputBlocked() const;
    // A battle window created where the player last left it (the first time at
    // a client point of the view), inside the main window.
    bool CreateAtSavedPlace(CVesk5Dlg& dialog, CPoint firstPlace);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnButaiInfo();
    afx_msg void OnUpdateButaiInfo(CCmdUI* ui);
    afx_msg void OnGundanInfo();
    afx_msg void OnUpdateGundanInfo(CCmdUI* ui);
    afx_msg void OnButaiList();
    afx_msg void OnSmallMap();
    afx_msg void OnUpdateSmallMap(CCmdUI* ui);
    afx_msg void OnRotateRight();
    afx_msg void OnRotateLeft();
    afx_msg void OnWatch();
    afx_msg void OnUpdateWatch(CCmdUI* ui);
    afx_msg void OnDelegate();
    afx_msg void OnUndelegate();
    afx_msg void OnBattleCommand(UINT id);
    afx_msg LRESULT OnPromptCancel(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void Turn(int q);
    void DestroyPanels();
    void CloseCommandWindows();
    std::unique_ptr<CWarCommandDlg> m_menus[2];
    std::unique_ptr<CWarDirCancelDlg> m_prompt;

    CWarViewScene m_scene;
    CWarButaiInfoDlg* m_butaiInfo = nullptr;
    CWarGundanInfoDlg* m_gundanInfo = nullptr;
    CBushouInfoDlg* m_bushouInfo = nullptr;
    CWarSmallMapDlg* m_smallMap = nullptr;
    int m_butaiInfoShown = 0;
    int m_gundanInfoShown = 0;
    int m_smallMapShown = 0;
    CPoint m_lastButaiInfoCell = CPoint(-1, -1);
    CPoint m_lastInfoBarCell = CPoint(-1, -1);
};
