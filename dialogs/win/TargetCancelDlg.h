#pragma once
// The small window with an explanation and "決定" / "中止" that a command
// keeps open while the player points at something on the map. Its buttons
// decide nothing themselves: each posts the waiting command its message once.
#include "runtime/win/ColorControls.h"
#include "runtime/win/GameDlg.h"

enum : int { kTargetPromptTemplate = 224, kTargetPromptText = 2400, kTargetDecided = 2, kTargetAborted = 3 };

// The help topic a title picture names; -1 for the template's.
int TargetPromptHelpTopic(int titlePicture);

class CTargetCancelDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CTargetCancelDlg)
public:
    CTargetCancelDlg();
    CTargetCancelDlg(int background, int title, int offerDecide, const char* text, CWnd* parent);

    void SetContent(int background, int title, int offerDecide, const char* text);
    // 1 "決定" (only while offered), 2 "中止".
    void EnableButton(int which, BOOL enable);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    UINT GetHelpId() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Once: a second press before the window is gone posts nothing.
    void Post(int code);

    CDIBButton m_decide, m_abort;
    CColorStatic m_text;
    int m_offerDecide;
    CString m_explanation;
    int m_helpTopic;
    bool m_posted = false;
};

// The prompt as the main-view process opens, closes and enables it.
bool ShowTargetPromptWindow(int background, int title, bool offerDecide, const char* text);
int CloseTargetPromptWindow();
void EnableTargetPromptWindowButton(int which, bool enable);
