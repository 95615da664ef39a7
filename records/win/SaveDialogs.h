#pragma once
// The saved-game files' dialogs: the ten slots to load from or save into, the
// starts of a new game, and the small window that animates while a file is
// read or written.
#include "framework/win/VOCtrl.h"
#include "records/SaveSlotRules.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"

#include <string>

class CVisualObject;

// Templates and controls.
enum SaveDialogId : int {
    kScenarioTemplate = 159,
    kProgressTemplate = 182,
    kSlotTemplate = 183,
    kSlotList = 5290,
    kSlotDescription = 5291,
    kSlotDate = 5625,
    kSlotPlayerText = 5626,
    kSlotCancel = 5997,
    kProgressAnimation = 5980,
    // The start-up view's commands that show the slot panel (the scenario
    // panel's load button) and bring the scenario panel back.
    kShowSlotPanelCommand = 5998,
    kShowScenarioPanelCommand = 5999,
};

class CSaveSlotDlg : public CVesk5Dlg {
public:
    CSaveSlotDlg(CWnd* parent, int background, int mode);
    ~CSaveSlotDlg() override;

    int GetSelectedSlot() const { return m_selected; }
    void ResetSelection() { m_selected = -1; }
    int GetMode() const { return m_mode; }
    // The description shown for a slot, as read when the dialog opened.
    const std::string& GetDescription(int slot) const { return m_descriptions[slot]; }

    BOOL OnInitDialog() override;
    UINT GetHelpId() override { return static_cast<UINT>(GetSaveSlotLook(m_mode).helpTopic); }
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BuildSlotList();
    void OnListButtonDown(CPoint point);
    void OnListMove(CPoint point);
    void OnListButtonUp(CPoint point);
    // The line of the selected slot pressed (frame shown, text one pixel lower) or released.
    void PressLine(bool pressed);
    void ShowFrame(bool shown);
    int SlotUnder(CPoint point) const;

    afx_msg void OnCancelButton();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int m_mode;
    int m_selected = -1;
    int m_slotW = 0, m_slotH = 0;
    bool m_listReady = false;
    CVOCtrl m_list;
    CControlAnimationNotify m_notify;
    CDIBButton m_cancel;
    CColorStatic m_description;
    CImeEdit m_playerText;
    CColorStatic m_date;
    CBrush m_editBrush;
    CVisualObject* m_texts[kSaveSlotCount] = {};
    CVisualObject* m_frame = nullptr;
    std::string m_descriptions[kSaveSlotCount];
};

class CScenarioSelectDlg : public CVesk5Dlg {
public:
    explicit CScenarioSelectDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void Start(int scenario);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    bool m_offer1546;
    CScenarioChoice m_choice;
    CHiddenStartGesture m_gesture;
    CDIBButton m_buttons[kScenarioStartCount];
};

class CSaveProgressDlg : public CVesk5Dlg {
public:
    explicit CSaveProgressDlg(CWnd* parent);
    ~CSaveProgressDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void SetRange(int range) { (void)range; }
    void Advance(int position);
    // The frame on show, -1 before the window opened.
    int GetShownFrame() const { return m_shown; }

protected:
    void Show(int frame);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CVOCtrl m_animation;
    CControlAnimationNotify m_notify;
    CDIB* m_pictures[CProgressFrames::Frames] = {};
    CVisualObject* m_object = nullptr;
    CProgressFrames m_frames;
    int m_shown = -1;
};

// The slot dialog's start-up panel (mode 0) and the scenario panel, made for
// the start-up view.
CWnd* MakeStartupSlotPanel(CWnd* view);
CWnd* MakeScenarioPanel(CWnd* view);
