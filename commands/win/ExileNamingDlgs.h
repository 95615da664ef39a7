/*
 * Declares three modal dialogs that edit models owned by their callers, together with the control
 * ids they use. Each dialog stores only a reference, so the model must outlive it. The controls
 * are members linked to the template's windows in DoDataExchange, and can be used once the base
 * OnInitDialog has run. Picks go through the message handlers into the model, whose state then
 * decides the OK button.
 */
#pragma once
// The exile dialog (template 244) over the exile's choice, and the two
// naming dialogs of newborn daughters (templates 196 and 251) over the
// naming models of records/DaughterNaming.
#include "commands/ExileCommand.h"
#include "records/DaughterNaming.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"

// The template and control numbers must agree with the dialog resources, or DDX_Control finds no
// window. The list, face and crest ids serve both naming dialogs, so changing one affects both
// templates.
enum ExileNamingDlgId : int {
    kExileTemplate = 244,
    kExileChoose = 5900,
    kExileNames = 5901,
    kHimeNameTemplate = 196,
    kHimeBushouNameTemplate = 251,
    kNamingList = 1478,
    kNamingEdit = 1044,
    kNamingFace = 1798,
    kNamingCrest = 1797,
    kNamingHouse = 1701,
    kNamingShown = 1700,
    kNamingGeneralHouse = 1702,
};

// OK opens up only when the choice reports itself ready, which is checked after each visit to the
// list of generals.
class CExileDlg : public CVesk5Dlg {
public:
    CExileDlg(CExileChoice& choice, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return 2350; }
    // Appends one line without clearing the list; OnSelectBushou empties it beforehand.
    void AddName(const char* text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectBushou();
    DECLARE_MESSAGE_MAP()

    CExileChoice& m_choice;
    CColorListBox m_names;
    CDIBButton m_ok, m_cancel, m_choose;
};

// The name can only be picked from the suggestions, never typed; m_shown repeats the model's
// current name.
class CHimeNameDlg : public CVesk5Dlg {
public:
    CHimeNameDlg(CHimeNaming& naming, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

    CHimeNaming& m_naming;
    CColorStatic m_house, m_shown;
    CColorListBox m_list;
    CDIBButton m_ok, m_cancel;
    CDIBStatic m_face, m_crest;
};

// The name can be picked or typed, and both ways meet in OnNameChange, which keeps edit, model and
// OK button in step.
class CHimeBushouNameDlg : public CVesk5Dlg {
public:
    CHimeBushouNameDlg(CHimeBushouNaming& naming, CWnd* parent);
    ~CHimeBushouNameDlg() override;

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNameChange();
    afx_msg void OnSelChange();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    DECLARE_MESSAGE_MAP()

    CHimeBushouNaming& m_naming;
    CColorStatic m_house;
    // Top to bottom: politics, battle, command, intelligence.
    CColorStatic m_numbers[4];
    CColorListBox m_list;
    CImeEdit m_edit;
    CDIBButton m_ok, m_cancel;
    CDIBStatic m_face, m_crest;
    // Created in the constructor, lent to Windows by OnCtlColor and deleted in the destructor.
    HBRUSH m_editBrush;
};

// Makes the exile command and the month's births ask through these.
void RegisterExileNamingDialogWindows();
