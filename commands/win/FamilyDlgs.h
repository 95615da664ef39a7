#pragma once
// The clan's family dialogs on the general-portrait base (template 204):
// marriage (groom and bride), adoption (the child) and the heir. Each shows
// its model's choice (commands/MarriageCommand, AdoptionCommand,
// RetireCommand) and enables OK once the model is ready.
#include "commands/AdoptionCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/RetireCommand.h"
#include "dialogs/win/BushouChoiceDlg.h"

class CMarriageDlg : public CBushouChoiceDlg {
public:
    CMarriageDlg(CWnd* parent, int backgroundId, CMarriageChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    UINT GetHelpId() override { return 2320; }

protected:
    void OnSelectBushou() override;
    void OnSelectTarget() override;
    void ShowGroom();
    void ShowBride();
    void Update();

    CMarriageChoice& m_choice;
};

class CAdoptionDlg : public CBushouChoiceDlg {
public:
    CAdoptionDlg(CWnd* parent, int backgroundId, CAdoptionChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return 2330; }

protected:
    void OnSelectBushou() override;

    CAdoptionChoice& m_choice;
};

class CHeirDlg : public CBushouChoiceDlg {
public:
    CHeirDlg(CWnd* parent, int backgroundId, CHeirChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return 2310; }

protected:
    void OnSelectBushou() override;

    CHeirChoice& m_choice;
};

// Makes the marriage, adoption and retirement commands ask through these.
void RegisterFamilyDialogWindows();
