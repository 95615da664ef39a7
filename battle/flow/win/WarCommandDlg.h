#pragma once
// The battle's command windows: the two-row command menu (its groups in the
// first row, the opened group's commands in the second), the attack-kind
// menu (one row), and the command prompt with its cancel button. A chosen
// command goes to the window that owns the menu as a command message, so the
// menu is never closed from inside its own button.
#include "battle/model/WarCommandTable.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/GameDlg.h"

#include <string>

class CWarButai;

// The prompt's cancel, sent to the window that shows it.
const UINT kWarPromptCancelMessage = WM_APP + 0x158;

// Moves a window of the battle inside the client area of the main window that
// holds `owner` (on the screen), so that no part of it hangs outside.
void KeepInsideMainWindow(CWnd& window, CWnd* owner);

class CWarCommandDlg : public CVesk5Dlg {
    DECLARE_DYNAMIC(CWarCommandDlg)
public:
    enum { Template = 258, FirstRow = 4500, SecondRow = 4510, Buttons = 10 };
    explicit CWarCommandDlg(CWnd* parent);

    void SetButai(CWarButai* unit, CPoint cell);
    CWarButai* GetButai() const { return m_unit; }
    // The first-row control of a position: 4500, 4509, 4501 … 4508.
    static int GetFirstRowId(int position);

    void Select(int group, int index);
    void Expand(int group);
    void Collapse();
    int GetExpandedGroup() const { return m_expanded; }
    const CWarCommandMenu& GetMenu() const { return m_menu; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    // The menu the dialog shows, its flags decided before the buttons are made.
    virtual CWarCommandMenu GetCommandMenu() = 0;
    virtual void DecideFlags() = 0;
    void ShowItem(CDIBButton& button, const CWarCommandItem* item);
    void ResizeToButton(CDIBButton& button, int minimumWidth);

    afx_msg void OnFirstRow(UINT id);
    afx_msg void OnSecondRow(UINT id);
    DECLARE_MESSAGE_MAP()

    CWarCommandMenu m_menu;
    CDIBButton m_first[Buttons];
    CDIBButton m_second[Buttons];
    int m_expanded = -1;
    CPoint m_cell = CPoint(-1, -1);
    CWarButai* m_unit = nullptr;
    int m_collapsedWidth = 0;
    CWnd* m_target;
};

class CWarMainCommandDlg : public CWarCommandDlg {
public:
    explicit CWarMainCommandDlg(CWnd* parent) : CWarCommandDlg(parent) {}

protected:
    CWarCommandMenu GetCommandMenu() override { return GetWarMainCommandMenu(); }
    void DecideFlags() override;
};

class CWarAttackCommandDlg : public CWarCommandDlg {
public:
    explicit CWarAttackCommandDlg(CWnd* parent) : CWarCommandDlg(parent) {}
    // The pattern kinds the attack choice offers (bit k for kind k, -1 any).
    void SetOfferedKinds(int kinds) { m_offered = kinds; }

protected:
    CWarCommandMenu GetCommandMenu() override { return GetWarAttackCommandMenu(); }
    void DecideFlags() override;

private:
    int m_offered = -1;
};

class CWarDirCancelDlg : public CVesk5Dlg {
public:
    enum { Template = 255, FirstLine = 4402, SecondLine = 4403 };
    explicit CWarDirCancelDlg(CWnd* parent);
    void SetTexts(const char* first, const char* second);
    BOOL OnInitDialog() override;
    // The cancel button (or Esc) calls the top input mode off; the view hides the prompt.
    void OnCancel() override;
    const GameDlgControlPlace* GetControlLayout() override;

private:
    CColorStatic m_firstLine;
    CColorStatic m_secondLine;
    CDIBButton m_cancel;
    std::string m_texts[2];
    CWnd* m_target;
};
