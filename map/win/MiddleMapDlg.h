#pragma once
// The middle map dialog: the map with the clan and castle panels under it
// and a row of buttons. As a viewer it colours the land by owner, relations
// or weather and can send the main map to a castle; as a picker it lets the
// player choose one castle or one daimyo among those on offer, on the map or
// in a list that can take the map's place.
#include "dialogs/win/RecordListDlgs.h"
#include "map/win/CastlePicker.h"
#include "map/win/MiddleMapCtrl.h"
#include "map/win/MiddleMapPanels.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/ModeButtonDlg.h"

enum MiddleMapDlgId : int {
    kMiddleMapTemplate = 254,
    kMidMap = 6101,
    kMidDaimyouPanel = 6102,
    kMidShiroPanel = 6103,
    kMidMode0 = 6104,
    kMidMode3 = 6105,
    kMidMode1 = 6106,
    kMidMode2 = 6107,
    kMidGoTo = 6108,
    kMidClose = 6109,
    kMidClose2 = 6110,
    kMidToggleList = 6111,
    kMidCancel = 6112,
    kMidConfirm3 = 6113,
    kMidMode5 = 6114,
    kMidWeather = 6115,
    kMidShiroList = 6116,
    kMidDaimyouList = 6117,
};

class CMiddleMapDlg : public CModeButtonDlg {
    DECLARE_DYNCREATE(CMiddleMapDlg)
public:
    CMiddleMapDlg();
    CMiddleMapDlg(CWnd* parent, int mode);
    ~CMiddleMapDlg() override;

    void SetShiroChoices(const CShiroList& castles);
    void SetDaimyouChoices(const CDaimyouList& daimyou);
    void SetReferenceShiro(CShiroHandle castle);
    // The castle picker opens with this castle shown as the pick.
    void SetSelectedShiro(CShiroHandle castle) { m_preselected = castle; }
    CShiroHandle GetSelectedShiro() const { return m_resultShiro; }
    CDaimyouHandle GetSelectedDaimyou() const { return m_resultDaimyou; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnModeButton(int controlId) override;

    void SetMode(int mode);
    void ShowButtonLayout(int layout);
    void ShowDaimyouPanel(CDaimyouHandle daimyou, BOOL forced);
    void ShowShiroPanel(CShiroHandle castle, BOOL forced);
    void ShowListView(int on);
    void FollowListSelection();
    // The confirm button of the layout follows whether a pick may be confirmed.
    void UpdateConfirm();
    BOOL CanConfirm() const;

    int GetMode() const { return m_mode; }
    int GetButtonLayout() const { return m_layout; }
    int GetActiveModeButton() const { return m_activeModeButton; }
    int GetListView() const { return m_listView; }
    CMiddleMapCtrl& GetMap() { return m_map; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void OnGoToShiro();
    void OnClose();
    void OnToggleList();
    void OnWeatherKindChange();
    void ClearResults();
    bool IsDaimyouPicker() const { return m_mode == 8 || m_mode == 9; }

    CDIBCheckButtonEx m_modeButtons[5];
    CDIBButton m_goTo, m_close, m_close2, m_cancel, m_ok, m_confirm3, m_toggleList;
    CColorComboBox m_weather;
    CMiddleMapCtrl m_map;
    CDaimyouPanelCtrl m_daimyouPanel;
    CShiroPanelCtrl m_shiroPanel;
    CDaimyouListCtrl m_daimyouList;
    CShiroListCtrl m_shiroList;
    int m_mode;
    int m_weatherKind = 0;
    int m_layout;
    CShiroList m_offeredShiro;
    CDaimyouList m_offeredDaimyou;
    int m_listView = 0;
    CDaimyouHandle m_resultDaimyou;
    CShiroHandle m_resultShiro;
    CShiroHandle m_preselected;
    int m_activeModeButton = -1;
};

// The middle map the start-up clan choice picks castles on.
CCastlePicker* MakeMiddleMapPicker();
