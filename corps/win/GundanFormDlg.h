#pragma once
// The form-corps window over the form's rules (corps/GundanFormChoice): the
// members' rows with their soldiers, troop type, cannon and ironclad, the
// goods the corps carries and the castle's stocks beside them.
#include "corps/GundanFormChoice.h"
#include "map/win/MapPosCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum GundanFormDlgId : int {
    kGundanFormTemplate = 153,
    kGundanFormCommander = 2150,
    kGundanFormCommanderName = 2151,
    kGundanFormMembers = 2152,
    kGundanFormFirstName = 2153,
    kGundanFormFirstBattle = 2160,
    kGundanFormFirstCommand = 2168,
    kGundanFormFirstTroopType = 2176,
    kGundanFormFirstGrade = 2185,
    kGundanFormScroll = 2203,
    kGundanFormFirstCannon = 2206,
    kGundanFormFirstIronclad = 2215,
    kGundanFormGold = 2221,
    kGundanFormRations = 2222,
    kGundanFormHorses = 2223,
    kGundanFormGuns = 2224,
    kGundanFormRationMonths = 2225,
    kGundanFormMemberCount = 2226,
    kGundanFormTotalSoldiers = 2227,
    kGundanFormCastleHorses = 2229,
    kGundanFormCastleGold = 2230,
    kGundanFormCastleGuns = 2231,
    kGundanFormCastleRations = 2232,
    kGundanFormCastleCannons = 2233,
    kGundanFormCastleSoldiers = 2234,
    kGundanFormIronShips = 2235,
    kGundanFormMaxSoldiers = 2236,
    kGundanFormSpeedGrade = 2238,
    kGundanFormPorters = 2239,
    kGundanFormCannons = 2240,
    kGundanFormIronclads = 2241,
};

// A troop type's picture: one row per type (步兵, 騎兵, 槍兵, 洋槍騎兵), the
// four states across; any other type draws the disabled frame of the first row.
class CTroopTypeButton : public CDIBButton {
public:
    void SetTroopType(int type, BOOL repaint);
    int GetTroopType() const { return m_type; }
    CPhasedSprite* CreatePicture(int graphicId) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int m_type = 0;
};

// Unchecked, checked, each with focus, and disabled: five frames in a row.
class CEquipCheckButton : public CDIBCheckButton {
public:
    CPhasedSprite* CreatePicture(int graphicId) override;
    BOOL GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column) override;
};

// The control ids of one general's row.
struct GundanMemberRowIds {
    int name, battle, command, grade, troop, slider, cannon;
};

// One general's row of the form and sortie windows: his name, battle and
// command, troop type with his grade in it, soldiers and cannon.
class CGundanMemberRow {
public:
    void Exchange(CDataExchange* pDX, const GundanMemberRowIds& ids);
    // The row's places, from the name at (x, y) across.
    static void Place(GameDlgControlPlace* layout, int& i, const GundanMemberRowIds& ids, int x, int y,
                      int nameWidth);
    void Init(CWnd* dlg, const GundanMemberRowIds& ids);
    // Shows g (an empty row when he is not valid) with his cannon as given.
    void Show(CBushouHandle g, bool cannonChecked, bool cannonEnabled);

    CColorStatic m_name, m_battle, m_command, m_grade;
    CTroopTypeButton m_troop;
    CEquipCheckButton m_cannon;
    CCustomSlider m_soldiers;
};

// Offers the generals of `offer` (not empty) for the choice's members; true
// once the player has chosen.
bool ChooseGundanMembers(CGundanFormChoice& choice, const CBushouList& offer, CWnd* parent);

// What the form and sortie windows share: the choice they show, OK, cancel
// and the most soldiers for everyone.
class CGundanChoiceDlg : public CVesk5Dlg {
public:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    CGundanChoiceDlg(int backgroundId, int titleId, UINT templateId, int maxSoldiersId, CWnd* parent,
                     CGundanFormChoice& choice);
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnMaxSoldiers();
    // Shows the choice again after a change (after OK refused, the rows).
    virtual void ShowChoice() = 0;
    virtual void ShowRefusedChoice() { ShowChoice(); }

    CGundanFormChoice& m_choice;
    CDIBButton m_ok, m_cancel, m_max;

private:
    int m_maxSoldiersId;
};

class CGundanFormDlg : public CGundanChoiceDlg {
public:
    enum { kRows = 6 };
    CGundanFormDlg(CWnd* parent, CGundanFormChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnChooseCommander();
    afx_msg void OnChooseMembers();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

    CBushouHandle RowGeneral(int row) const;
    void ShowChoice() override;
    void ShowRefusedChoice() override { ShowRows(); }
    void ShowRows();
    void ShowRow(int row);
    void ShowStocks();
    void ShowTotals();

    int m_offset = 0;
    CDIBButton m_commander, m_members;
    CGundanMemberRow m_rows[kRows];
    CEquipCheckButton m_ironclad[kRows];
    CCustomSlider m_goods[kGoodCount];
    CColorStatic m_statics[16];
    CScrollBar m_scroll;
    // The corps' badge as it will look, drawn again only when it changes.
    CDaimyouPosCtrl m_preview;
    int m_previewGenerals = -1, m_previewSoldiers = -1;
};

void RegisterGundanFormDialogWindow();
