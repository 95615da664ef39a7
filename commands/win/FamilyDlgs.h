#pragma once
// The clan's family dialogs on the general-portrait base (template 204):
// marriage (groom and bride), adoption (the child) and the heir. Each shows
// its model's choice (commands/MarriageCommand, AdoptionCommand,
// RetireCommand) and enables OK once the model is ready.
#include "commands/AdoptionCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/RetireCommand.h"
#include "dialogs/win/BushouChoiceDlg.h"
#include "dialogs/win/OneBushouChoice.h"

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

// What the adoption's and the heir's dialogs show and ask.
struct CFamilyChoiceRow {
    int title;
    int buttonPicture;
    const char* prompt;  // of the general list
    CListColumnTab columns;
    uint32_t tips[3];  // OK, Cancel and the choose button
    UINT helpId;
};

// The adoption's and the heir's dialog: one general chosen from the model's
// candidates, with his face, abilities and status.
class CFamilyChoiceDlg : public CBushouChoiceDlg {
public:
    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return m_row.helpId; }

protected:
    CFamilyChoiceDlg(CWnd* parent, int backgroundId, const CFamilyChoiceRow& row);

    void OnSelectBushou() override;
    // The model's choice.
    virtual const CBushouList& GetCandidates() const = 0;
    virtual CBushouHandle GetChosen() const = 0;
    virtual bool Choose(CBushouHandle general) = 0;
    virtual bool IsReady() const = 0;

private:
    void ShowChosen(CBushouHandle general);

    const CFamilyChoiceRow& m_row;
};

class CAdoptionDlg : public CFamilyChoiceDlg {
public:
    CAdoptionDlg(CWnd* parent, int backgroundId, CAdoptionChoice& choice);

protected:
    const CBushouList& GetCandidates() const override { return m_choice.GetCandidates(); }
    CBushouHandle GetChosen() const override { return m_choice.GetAdoptee(); }
    bool Choose(CBushouHandle child) override { return m_choice.SetAdoptee(child); }
    bool IsReady() const override { return m_choice.IsReady(); }

    CAdoptionChoice& m_choice;
};

class CHeirDlg : public CFamilyChoiceDlg {
public:
    CHeirDlg(CWnd* parent, int backgroundId, CHeirChoice& choice);

protected:
    const CBushouList& GetCandidates() const override { return m_choice.GetCandidates(); }
    CBushouHandle GetChosen() const override { return m_choice.GetHeir(); }
    bool Choose(CBushouHandle heir) override { return m_choice.SetHeir(heir); }
    bool IsReady() const override { return m_choice.IsReady(); }

    CHeirChoice& m_choice;
};

// Makes the marriage, adoption and retirement commands ask through these.
void RegisterFamilyDialogWindows();
