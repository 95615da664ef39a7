#pragma once
// The main command panel: one castle's figures, lord, clan and status icons,
// the selectors that step to another castle of the clan, the information
// buttons, and the nine command categories of the player's turn. A command
// button only posts its id to the deepest process.
#include "framework/win/VOCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/GameDlg.h"
#include "shell/CommandPanel.h"
#include "world/Handles.h"

class CCommandPanelHeader : public CVOCtrl {
public:
    int Attach(UINT itemId, CWnd* owner, CGameDoc* document);
    int SetMode(int mode, CDaimyouHandle daimyou);
    void Redraw();
    int GetMode() const { return m_mode; }

protected:
    // Mouse messages go to the panel, so a drag on the header drags it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CGameDoc* m_headerDoc = nullptr;
    UINT m_itemId = 0;
    int m_mode = -1;
    CDaimyouHandle m_daimyou;
};

class CMainCommandDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CMainCommandDlg)
public:
    explicit CMainCommandDlg(CWnd* parent = nullptr);
    ~CMainCommandDlg() override;

    int ShowCastle(CShiroHandle castle);
    int GetHubKind() override { return 3; }
    void OnHubUpdate(const void* value) override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CShiroHandle GetCastle() const { return m_castle; }
    const CCommandPanelRows& GetRows() const { return m_rows; }
    CCommandPanelHeader& GetHeader() { return m_header; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommandButton(int category, int position);
    void ApplyRows();
    void SetButtonEntry(CDIBButton& button, const MainCommandEntry* entry);
    void FillStatus(CShiroHandle castle);
    void ShowLord(CBushouHandle lord);
    void ShowOwner(CDaimyouHandle owner, CShiroHandle castle);
    void FillProvinceSelector(CDaimyouHandle daimyou);
    void FillCastleSelector(CCountryHandle province, CDaimyouHandle daimyou);
    bool SelectItemByData(CComboBox& box, int value);
    void SyncSelectors();
    CDaimyouHandle GetCastleOwner() const;
    void OnProvinceSelected();
    void OnCastleSelected();
    void OnMoveView();

    CDIBButton m_close, m_move;
    CDIBStatic m_flag, m_face;
    CColorComboBox m_province, m_castleBox;
    CColorStatic m_figures[9];
    CDIBButton m_info[4];
    CDIBButton m_categories[kCommandPanelButtons];
    CDIBButton m_subs[kCommandPanelButtons];
    CDIBStatic m_icons[4];
    int m_iconsUsed = 0;
    CCommandPanelHeader m_header;
    CCommandPanelRows m_rows;
    int m_fullHeight = 0, m_buttonHeight = 0, m_width = 0;
    CShiroHandle m_castle;
};

// The panel's class as the hub opens it.
void RegisterCommandPanel();
