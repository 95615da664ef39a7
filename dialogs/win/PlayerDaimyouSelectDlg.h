#pragma once
// The panel of a new game on which the players choose their clans (up to
// eight, picked on the middle map or again in the list to drop them) and the
// level. OK or Cancel is handed to the start-up as notification 3 or 4.
#include "dialogs/PlayerChoice.h"
#include "framework/win/VOCtrl.h"
#include "map/win/CastlePicker.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

// The middle map shown on item 5180 (map/win/CastlePicker.h) comes with the
// map screens; the program registers how to make it. Without one the area
// stays empty and clans are picked nowhere but in the list.
// Answers the factory it replaces; none unregisters.
CastlePickerFactory RegisterCastlePicker(CastlePickerFactory factory);

class CPlayerDaimyouSelectDlg : public CVesk5Dlg {
public:
    explicit CPlayerDaimyouSelectDlg(CWnd* parent);
    ~CPlayerDaimyouSelectDlg() override;

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Picks the clan shown last again: added at the first free slot or
    // removed. Answers whether anything changed.
    int ToggleCurrent();
    void ShowInfo();
    void HideInfo();
    void ShowPlayerList();

    const CPlayerChoice& GetChoice() const { return m_choice; }
    CDaimyouHandle GetCurrent() const { return m_current; }
    int GetLevel() const { return m_choice.GetLevel(); }
    bool IsCardShown() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNotifyControl(UINT id, int code, LPARAM value);
    void SetLevel(int level);
    void OnSettings();
    void Post(int code);
    CVisualObjectList* ListOf(UINT id);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CPlayerChoice m_choice;
    CDaimyouHandle m_current;
    CCastlePicker* m_map = nullptr;
    CVOCtrl m_card;
    CVOCtrl m_list;
    CControlAnimationNotify m_cardNotify;
    CControlAnimationNotify m_listNotify;
    bool m_cardReady = false, m_listReady = false;
    CColorStatic m_scenarioText;
    CDIBButton m_ok;
    CDIBButton m_cancel;
    CDIBButton m_settings;
    CDIBStatic m_level0;
    CDIBStatic m_level1;
};

CWnd* MakePlayerDaimyouPanel(CWnd* view);
