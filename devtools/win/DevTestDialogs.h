#pragma once
// The developer dialogs that try things out: the test battle's set-up and
// its battlefield picker, the animation test, the tile-to-picture tool and
// the flag recolouring tool. No menu, key or switch of the game opens them.
#include "framework/win/VOCtrl.h"
#include "platform/win/AfxWin.h"
#include "runtime/AnimationVO.h"

enum DevTestDlgId : int {
    kDevWarSetupTemplate = 172,
    kDevWarSetupLevel = 1266,
    kDevWarSetupAttackers = 1271,
    kDevWarSetupDefenders = 1272,
    kDevWarSetupKind = 1270,  // 野戰, then 1268 迎擊 and 1269 攻城

    kDevWarMapTemplate = 209,
    kDevWarMapList = 1375,

    kDevAnimeTemplate = 261,
    kDevAnimeView = 5600,
    kDevAnimeChoose = 5602,
    kDevAnimeName = 1705,
    kDevAnimeColumns = 5603,
    kDevAnimeRows = 5604,
    kDevAnimeInterval = 5605,

    kDevTileTemplate = 223,
    kDevTileOutput = 1678,
    kDevTileX = 1679,
    kDevTileY = 1680,
    kDevTileChoose = 1681,
    kDevTileSourceName = 1682,

    kDevFlagColorTemplate = 228,
};

// The test battle's castle level, soldiers of both sides and kind of battle.
class CDebugWarSetupDlg : public CDialog {
public:
    explicit CDebugWarSetupDlg(CWnd* parent);
    ~CDebugWarSetupDlg() override;
    BOOL OnInitDialog() override;
    int m_castleLevel = -1;  // 0-6: "Level 1" to "Level 7"
    int m_defenders = 0, m_attackers = 0;  // 1-20 after OK
    int m_battleKind = -1;   // 0 野戰, 1 迎擊, 2 攻城

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// One of the battle maps 001-129; after OK the index 0-128, or -1.
class CWarMapSelectDlg : public CDialog {
public:
    explicit CWarMapSelectDlg(CWnd* parent);
    ~CWarMapSelectDlg() override;
    BOOL OnInitDialog() override;
    int m_chosen = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CComboBox m_list;
};

// A BMP of frames cut into columns and rows and played at an interval.
class CDebugAnimeDlg : public CDialog {
public:
    explicit CDebugAnimeDlg(CWnd* parent);
    ~CDebugAnimeDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool IsRunning() const { return (m_flags & 1) != 0; }

    UINT m_columns = 1, m_rows = 1, m_interval = 0;
    CString m_fileName, m_filePath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void StopRun();
    afx_msg void OnChooseFile();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CVOCtrl m_view;
    CGameDoc* m_document = nullptr;
    CVisualObjectList* m_objects = nullptr;
    CControlAnimationNotify m_notify;
    UINT m_flags = 0;
    UINT_PTR m_timer = 261;
};

// A source picture repeated over X x Y pixels and saved as a BMP.
class CTileToDibDlg : public CDialog {
public:
    explicit CTileToDibDlg(CWnd* parent);
    ~CTileToDibDlg() override;
    void OnOK() override;

    int m_x = 1, m_y = 1;
    CString m_output = "Output.DIB", m_sourceName, m_sourcePath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChooseSource();
    DECLARE_MESSAGE_MAP()
};

// Ten flag and unit pictures recoloured into 65 copies each, inside the
// folder the developer chooses.
class CFlagColorDlg : public CDialog {
public:
    explicit CFlagColorDlg(CWnd* parent);
    ~CFlagColorDlg() override;
    void OnOK() override;
    int GetWritten() const { return m_written; }

protected:
    int m_written = 0;
};

// The open-file box of the developer tools: path and file name on OK.
bool AskDevFileName(CWnd* owner, const char* defaultExtension, const char* title, CString& path, CString& name);
