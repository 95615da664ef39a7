#pragma once
// The two dialogs of a castle's management: handing a province to the
// computer with a policy and a target castle, and naming a new castle with
// one of the seven titles. Their rules live in dialogs/CastleDelegation and
// dialogs/CastleNaming; these windows show them and take the player's clicks.
#include "dialogs/CastleDelegation.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"
#include "world/Handles.h"

enum CastleDlgId : int {
    kDelegateTemplate = 220,
    kDelegateChoice0 = 5400,  // 5400-5403 and 5405: the choices 0-4
    kDelegateChoice3 = 5403,
    kDelegateChoice4 = 5405,
    kDelegateTargetButton = 5406,
    kDelegateTargetName = 5407,
    kDelegateExplanation = 5408,

    kRenameTemplate = 236,
    kRenameProvince = 5420,
    kRenamePreview = 5421,
    kRenameEdit = 5423,
    kRenameTitle = 5424,
};

class CShiroDelegateDlg : public CVesk5Dlg {
public:
    CShiroDelegateDlg(CShiroHandle castle, CWnd* parent);

    // Shows the previous choice unselected and this one selected, with its
    // explanation.
    void SelectChoice(int choice);
    // A left click at a point of the client area, as the mouse gives it.
    void ClickAt(CPoint point);
    void OnTargetButton();

    int GetChoice() const { return m_cancelled ? kDelegateCancelled : m_choice.GetChoice(); }
    CShiroHandle GetTarget() const { return m_cancelled ? CShiroHandle() : m_choice.GetTarget(); }
    const CShiroDelegateChoice& GetRules() const { return m_choice; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The middle map's castle picker over the offer; TRUE with the castle
    // the player picked.
    virtual BOOL PickTarget(const CShiroList& offer, CShiroHandle& picked);
    void ShowTargetName();
    // The target button while a policy is chosen, OK while it can be confirmed.
    void UpdateButtons();

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CShiroHandle m_castle;
    CShiroDelegateChoice m_choice;
    int m_shown = 0;  // the choice shown selected
    bool m_cancelled = false;
    CDIBButton m_ok, m_cancel, m_targetButton;
    CColorStatic m_targetName, m_explanation;
    CDIBStatic m_choicePictures[kDelegateChoices];
};

class CShiroRenameDlg : public CVesk5Dlg {
public:
    CShiroRenameDlg(CCountryHandle province, CWnd* parent);
    ~CShiroRenameDlg() override;

    // The results after the modal run answered 1.
    const CString& GetName() const { return m_name; }
    int GetTitle() const { return m_title; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowPreview();

    afx_msg void OnNameChange();
    afx_msg void OnTitleChange();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    DECLARE_MESSAGE_MAP()

    CCountryHandle m_province;
    CString m_name;
    int m_title = 0;
    HBRUSH m_editBrush;
    CColorStatic m_provinceText, m_preview;
    CImeEdit m_edit;
    CColorComboBox m_titles;
    CDIBButton m_ok, m_cancel;
};

// Makes the delegation command and the castle-building work ask the player
// through these dialogs.
void RegisterCastleDialogs();
