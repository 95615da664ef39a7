#pragma once
// The formation change of a leader: the kinds he may take in a list with
// next and previous buttons, the command range turned to the facing, the
// facing buttons (hidden when only the kind is asked, as before a battle),
// three star rows and what the kind is strong and weak against. The dialog
// changes nothing itself: the caller reads the kind and facing after OK.
#include "battle/model/WarJinkeiChoice.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/GameDlg.h"

class CWarButai;

// The war council's formation chooser: the dialog without its facing buttons.
int ChooseCouncilFormationInDialog(CWnd* parent, int current, int knownMask);

class CWarJinkeiDlg : public CVesk5Dlg {
public:
    enum { Template = 193 };
    explicit CWarJinkeiDlg(CWnd* parent = nullptr) : CWarJinkeiDlg(1, parent) {}
    CWarJinkeiDlg(int withFacing, CWnd* parent);

    // Before the dialog runs: the leader and its current kind; answers the list index.
    int Init(CWarButai* unit, int current);
    // Before the dialog runs, without a unit (the war council): the kinds known.
    int InitKnown(int knownMask, int current);
    int GetSelectedJinkei() const { return m_choice.KindAt(m_index); }
    int GetJinkeiDirection() const { return m_facing; }
    int GetRangePicture() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void RefreshKind();
    void ShowRatings();
    void ShowRange();
    void ReadSelection();
    afx_msg void OnNextJinkei();
    afx_msg void OnPrevJinkei();
    afx_msg void OnSelChangeJinkei();
    afx_msg void OnRotateLeft();
    afx_msg void OnRotateRight();
    DECLARE_MESSAGE_MAP()

private:
    int m_withFacing;
    CWarJinkeiChoice m_choice;
    int m_index = -1;
    int m_facing = 0;
    CWarButai* m_unit = nullptr;
    CDIBButton m_right, m_ok, m_cancel, m_next, m_prev, m_left;
    CColorStatic m_strong, m_weak;
    CColorComboBox m_list;
    CDIBStatic m_stars[15];
    CDIBStatic m_range;
};
