#pragma once
// The sortie window over the sortie's rules (the sortie mode of
// corps/GundanFormChoice): up to five of the castle's generals, each with his
// soldiers, troop type and cannon, and the castle's stocks.
#include "corps/GundanFormChoice.h"
#include "corps/win/GundanFormDlg.h"

enum ShutsujinDlgId : int {
    kShutsujinTemplate = 256,
    kShutsujinFirstName = 3550,
    kShutsujinFirstBattle = 3555,
    kShutsujinFirstCommand = 3560,
    kShutsujinFirstTroopType = 3565,
    kShutsujinFirstGrade = 3570,
    kShutsujinFirstSlider = 3575,
    kShutsujinFirstCannon = 3580,
    kShutsujinCastleName = 3590,
    kShutsujinCastleHorses = 3591,
    kShutsujinCastleCannons = 3592,
    kShutsujinCastleSoldiers = 3593,
    kShutsujinCastleGuns = 3594,
    kShutsujinGenerals = 3596,
    kShutsujinMaxSoldiers = 3597,
    kShutsujinCannons = 3598,
    kShutsujinSoldiers = 3599,
    kShutsujinIronclads = 3549,
};

class CShutsujinDlg : public CGundanChoiceDlg {
public:
    enum { kRows = CGundanFormChoice::kMaxSortie };
    CShutsujinDlg(CWnd* parent, CGundanFormChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnChooseGenerals();
    DECLARE_MESSAGE_MAP()

    void ShowChoice() override;
    void ShowRow(int row);

    CDIBButton m_generals;
    CGundanMemberRow m_rows[kRows];
    CColorStatic m_statics[8];
};

void RegisterShutsujinDialogWindow();
