#pragma once
// A row of picture check buttons used as mode switches: exactly one is
// pressed; a click presses a released one (never releases the pressed one)
// and tells the owner dialog which it was.
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

class CModeButtonDlg : public CVesk5Dlg {
    DECLARE_DYNAMIC(CModeButtonDlg)
public:
    CModeButtonDlg(int backgroundId, int titleId, UINT style, UINT templateId, CWnd* parent)
        : CVesk5Dlg(backgroundId, titleId, style, templateId, parent)
    {
    }
    ~CModeButtonDlg() override = default;

    // A click pressed the button of this id. The dialog releases the one it
    // had recorded (none while it records -1) and switches its mode.
    virtual void OnModeButton(int controlId) = 0;
};

class CDIBCheckButtonEx : public CDIBCheckButton {
    DECLARE_DYNCREATE(CDIBCheckButtonEx)
public:
    CDIBCheckButtonEx() = default;
    ~CDIBCheckButtonEx() override = default;

    CDIBCheckButtonEx* SetOwnerWnd(CModeButtonDlg* owner)
    {
        m_owner = owner;
        return this;
    }

protected:
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CModeButtonDlg* m_owner = nullptr;
};
