#pragma once
// The organise window over the division's rules (corps/GundanOrganizeChoice):
// each side's general list, goods sliders and summary; the arrows move the
// selected general across, "會合" merges everything into the second side.
#include "corps/GundanOrganizeChoice.h"
#include "dialogs/win/RecordListDlgs.h"
#include "map/win/MapPosCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum GundanOrganizeDlgId : int {
    kGundanOrganizeTemplate = 167,
    kGundanOrganizeChoose1 = 2090,
    kGundanOrganizeList1 = 2091,
    kGundanOrganizeLeft = 2099,
    kGundanOrganizeRight = 2100,
    kGundanOrganizeMerge = 2101,
    kGundanOrganizeChoose2 = 2102,
    kGundanOrganizeList2 = 2104,
    kGundanOrganizeReset = 2122,
    kGundanOrganizePicture1 = 2114,
    kGundanOrganizePicture2 = 2118,
};
// The slider of the good (EGundanGood) on the side (0, 1).
int GetGundanOrganizeSliderId(int side, int good);
// The side's summary statics: commander, generals, ration months, cannons,
// ironclads, speed grade.
int GetGundanOrganizeStaticId(int side, int which);

class CGundanOrganizeDlg : public CVesk5Dlg {
public:
    CGundanOrganizeDlg(CWnd* parent, CGundanOrganizeChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    UINT GetHelpId() override { return m_choice.IsSingleMode() ? 2630 : 2650; }
    void OnOK() override;
    // The cancel key and the close button leave the window open.
    void OnCancel() override {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnMoveLeft() { Move(1); }
    afx_msg void OnMoveRight() { Move(0); }
    afx_msg void OnMerge();
    afx_msg void OnReset();
    afx_msg void OnChooseCommander1() { ChooseCommander(0); }
    afx_msg void OnChooseCommander2() { ChooseCommander(1); }
    DECLARE_MESSAGE_MAP()

    void Move(int fromSide);
    void ChooseCommander(int side);
    void ShowSide(int side);
    void ShowGoods();
    void ShowAll();

    CGundanOrganizeChoice& m_choice;
    CDIBButton m_ok, m_reset, m_left, m_right, m_merge, m_choose[2];
    CBushouListCtrl m_list[2];
    CCustomSlider m_goods[2][kGoodCount];
    CColorStatic m_info[2][6];
    CDaimyouPosCtrl m_size[2];
};

void RegisterGundanOrganizeDialogWindow();
