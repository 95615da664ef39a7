#pragma once
// The small window that lists the generals of the clan whose turn it is who
// can still take a command, marks whether each leads a corps, a work unit or
// stays in his castle, and sends the main map to the one selected. Its rows
// are those of its opening; nothing refreshes them when generals act.
#include "dialogs/CommandReadyList.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

enum CommandBushouListId : int {
    kCommandBushouTemplate = 169,
    kCommandBushouList = 2010,
    kCommandBushouMove = 2012,
    kCommandBushouCastle = 2013,
};

class CCommandBushouListDlg;

// Rows drawn by the dialog: the general's mark, his name and "※" while he
// has an order.
class CCommandBushouListBox : public CColorListBox {
public:
    void SetOwnerDialog(CCommandBushouListDlg* dialog) { m_dialog = dialog; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

private:
    CCommandBushouListDlg* m_dialog = nullptr;
};

class CCommandBushouListDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CCommandBushouListDlg)
public:
    CCommandBushouListDlg();
    explicit CCommandBushouListDlg(CWnd* parent);
    ~CCommandBushouListDlg() override;

    void SetDaimyou(CDaimyouHandle daimyou);
    void FillList(CDaimyouHandle daimyou);
    const CommandReadyCounts& GetCounts() const { return m_counts; }
    // The general of the selected row, none without a selection.
    CBushouHandle GetSelectedBushou();
    void DrawRow(LPDRAWITEMSTRUCT dis);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The move button and the castle text follow the general.
    void ShowBushou(CBushouHandle general);

    afx_msg void OnSelChange();
    afx_msg void OnDoubleClick();
    afx_msg void OnMove();
    DECLARE_MESSAGE_MAP()

    CCommandBushouListBox m_list;
    CColorStatic m_castle;
    CDIBButton m_move;
    CommandReadyCounts m_counts;
    CPhasedSprite* m_marks = nullptr;
};
