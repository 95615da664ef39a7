#pragma once
// The developer dialogs of the game program: the tool menu, the castle
// editor and the value, coordinate and flag inputs. No menu, key or switch
// of the game opens them; a developer build constructs the menu itself.
#include "devtools/DevEditRules.h"
#include "platform/win/AfxWin.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"
#include "world/Handles.h"

class CVesk5Doc;

// The battle interface's small map, which the menu's item 13 opens: the
// battle side fills this in. The opener answers false when it has no battle
// to show; then, as without an opener, the item says it is not available.
using DevWarSmallMapOpener = bool (*)(CWnd* parent);
DevWarSmallMapOpener RegisterDevWarSmallMap(DevWarSmallMapOpener opener);
extern const char kDevNotAvailable[];
extern const char kDevKeepMoves[];

enum DevDlgId : int {
    kDevMenuTemplate = 152,
    kDevMenuList = 1020,
    kDevMenuShow = 1001,

    kDevValueTemplate = 154,
    kDevValueSlider = 1036,

    kDevPointTemplate = 245,
    kDevPointX = 1734,
    kDevPointXSpin = 1735,
    kDevPointY = 1736,
    kDevPointYSpin = 1737,

    kDevFlagsTemplate = 249,
    kDevFlagFirst = 2950,  // 2950 + i stands for bit i

    kShiroEditTemplate = 161,
    kShiroEditFullName = 5380,
    kShiroEditName = 5381,
    kShiroEditTitle = 5382,
    kShiroEditFirstSlider = 5383,  // defence, gold, rations, soldiers, horses, guns, cannons, wounded
};

// One number picked on a slider: the position on OK, the cancel value otherwise.
class CDebugValueDlg : public CDialog {
public:
    CDebugValueDlg(int minimum, int maximum, int cancelValue, CWnd* parent);
    ~CDebugValueDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    CCustomSlider m_slider;
    int m_minimum, m_maximum, m_cancelValue;
};

// A main-map cell; after OK, X and Y hold it.
class CDebugPointDlg : public CDialog {
public:
    explicit CDebugPointDlg(CWnd* parent);
    ~CDebugPointDlg() override;
    int m_x = 0, m_y = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// 32 labelled flags; after OK, the word holds one bit for each ticked box.
class CDebugFlagsDlg : public CDialog {
public:
    CDebugFlagsDlg(uint32_t flags, CWnd* parent);
    ~CDebugFlagsDlg() override;
    void SetLabel(int index, const char* text);
    uint32_t GetFlags() const { return m_flags; }
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    uint32_t m_flags;
    CString m_labels[32];
    CButton m_boxes[32];
    int m_checks[32] = {};
};

// One castle's name, title, stores and defence, and its owner's cannons.
class CShiroEditDlg : public CVesk5Dlg {
public:
    CShiroEditDlg(CWnd* parent, CShiroHandle castle);
    ~CShiroEditDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateFullName();
    afx_msg void OnNameChange();
    DECLARE_MESSAGE_MAP()

    CShiroHandle m_castle;
    DevShiroValues m_shown;
    CColorStatic m_fullName;
    CImeEdit m_name;
    CComboBox m_title;
    CDIBButton m_ok, m_cancel;
    CCustomSlider m_sliders[kDevShiroFields];
};

// The developers' test menu: 26 items, each opening a dialog with test data.
class CDebugMenuDlg : public CDialog {
public:
    CDebugMenuDlg(CVesk5Doc* document, CWnd* parent);
    ~CDebugMenuDlg() override;
    BOOL OnInitDialog() override;
    void AddItem(const char* label, int item);
    // Runs the item (0-25); items with nothing to open do nothing.
    void RunItem(int item);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnShow();
    DECLARE_MESSAGE_MAP()

    // The first chosen castle of every valid castle, or the null castle.
    CShiroHandle ChooseCastle();
    // The first chosen general of every valid general (politics below 50
    // locked), or the null general.
    CBushouHandle ChooseGeneral();
    // The move dialog in its mode; orders it applied stay only when confirmed.
    void TestMoveDialog(int mode);
    void ShowTestBoxes();
    void TimeRouteSearch();

    CListBox m_items;
    CVesk5Doc* m_document;
};
