#pragma once
// The two bases of every game dialog. CGameDlg draws a picture background, a
// three-coloured frame and an optional title strip with a close button, gives
// its controls tooltips and the interface font, and lets the player drag it
// by its body. CVesk5Dlg adds the game's modal run (waiting while the main
// window is minimised, Close disabled, registered as the current dialog),
// modeless windows that reopen where they were left, and the hooks through
// which an information window is given its record.
#include "platform/win/AfxWin.h"
#include "runtime/GameDlgLayout.h"
#include "runtime/win/DIBButton.h"

class CDataObject;
class CGameDoc;

class CGameDlg : public CDialog {
    DECLARE_DYNAMIC(CGameDlg)
public:
    CGameDlg(int backgroundId, int titleId, UINT style, UINT templateId, CWnd* parent);
    ~CGameDlg() override;

    // Draws the background and the title strip; FALSE leaves the erase to the platform.
    virtual BOOL EraseBackground(CDC* dc);
    // The controls to place, ended by id -1; none here.
    virtual const GameDlgControlPlace* GetControlLayout();
    virtual BOOL WantsToolTips();
    virtual void LayoutControls();
    // May change the text shown for the control (its window text at first);
    // FALSE shows none.
    virtual BOOL GetToolTipText(int controlId, CString& text);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void SetTitlePicture(int graphicId, BOOL repaint);
    void SetBackgroundPicture(int graphicId, BOOL resize);
    // FALSE, with the default pieces stored, when any id is not a graphic id.
    BOOL SetFramePictures(int left, int afterTitle, int middle, int right);
    void SetSavedRect(const CRect& rect) { m_savedRect = rect; }
    BOOL IsModal() const { return m_isModal; }
    BOOL IsDragging() const { return m_dragging; }
    UINT GetGameStyle() const { return m_style; }
    int GetBackgroundPicture() const { return m_background; }
    int GetTitlePicture() const { return m_title; }
    CToolTipCtrl& GetToolTips() { return m_toolTips; }
    CFont& GetDialogFont() { return m_font; }

    // The frame rings over the whole window rectangle moved to (0, 0).
    void DrawFrame(CDC* dc);
    // The wrapper of the platform's active window.
    static CWnd* GetActiveGameDialog();

protected:
    bool HasTitleStrip() const { return (m_style & kGameDlgTitleStrip) != 0; }
    bool HasCloseButton() const { return (m_style & (kGameDlgTitleStrip | kGameDlgCloseButton)) != 0; }
    void DrawTitleStrip(CDC* dc);
    void InvalidateTitleStrip();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnDestroy();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

    CDIBButton m_closeButton;
    CDIBButton m_secondButton;
    CToolTipCtrl m_toolTips;
    int m_background;
    int m_title;
    UINT m_style;
    CFont m_font;
    BOOL m_isModal = FALSE;
    BOOL m_dragging = FALSE;
    CPoint m_dragPoint = CPoint(0, 0);
    CRect m_savedRect = CRect(0, 0, 0, 0);
    int m_framePictures[4] = {kFrameLeftGraphic, kFrameAfterTitleGraphic, kFrameMiddleGraphic, kFrameRightGraphic};
};

class CVesk5Dlg : public CGameDlg {
    DECLARE_DYNAMIC(CVesk5Dlg)
public:
    CVesk5Dlg(int backgroundId, int titleId, UINT style, UINT templateId, CWnd* parent);

    // -1: the help topic is the template id.
    virtual UINT GetHelpId();
    // Information windows show the given record.
    virtual void SetSubject(CDataObject* record);
    // The record kind an information window shows; -2: none.
    virtual int GetSubjectKind();
    // The selection-hub kind the window follows (-2: none) and how it takes
    // the hub's current value of that kind: a record for kinds 0-12, a list
    // for 15-23, the visible map rectangle for 25. By default records go to
    // SetSubject.
    virtual int GetHubKind();
    virtual void OnHubUpdate(const void* value);
    // A modeless window at the rectangle, or where it was last closed; one
    // never closed before opens at its first place.
    virtual BOOL CreateModeless(CWnd* parent, const CRect* rect = nullptr);
    // The first place's top-left corner for a window of that size, given the
    // main window's view on the screen: the view's top-left corner, below the
    // bars, so that no bar's date or button is hidden.
    virtual CPoint GetFirstPlace(const CRect& view, CSize size);
    // TRUE registers this dialog as the document's current one, FALSE puts
    // the previous one back; answers whether a previous one was kept before.
    virtual BOOL SetCurrentDialog(BOOL on);

    const GameDlgControlPlace* GetControlLayout() override;
    INT_PTR DoModal() override;

    // Profile entries "<class name> <item>" in the section "Window".
    CString GetProfileText(LPCSTR item, LPCSTR defaultText = "");
    void WriteProfileText(LPCSTR item, LPCSTR text);
    int GetProfileNumber(LPCSTR item, int defaultValue = 0);
    void WriteProfileNumber(LPCSTR item, int value);
    // Where the window was closed and its size: "<class> Pos" and "<class>
    // Size" under the dialog's own C++ class, read under its runtime class
    // until the kind has an entry of its own.
    CPoint GetWindowPos();
    void WriteWindowPos(CPoint pos);
    CSize GetWindowSize();
    void WriteWindowSize(CSize size);
    // The class name that keys the profile entries.
    LPCSTR GetProfileClassName() const;
    // The class name that keys the window's place.
    CString GetPlaceKindName() const;

    CGameDoc* GetDocument() const { return m_document; }
    UINT GetTemplateId() const { return m_templateId; }
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }

protected:
    int GetPlaceNumber(LPCSTR item, int missing = 0);
    void WritePlaceNumber(LPCSTR item, int value);
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

    CGameDoc* m_document;
    UINT m_templateId;
    BOOL m_autoDelete = FALSE;
    CVesk5Dlg* m_previousDialog = nullptr;
};

// A control bar of the main frame made from a dialog template, with a
// picture background and the interface font.
class CVesk5DialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CVesk5DialogBar)
public:
    explicit CVesk5DialogBar(int backgroundId);
    ~CVesk5DialogBar() override;

    using CDialogBar::Create;
    // Sized to the background picture, without caption or system menu.
    BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) override;
    // Answers the dialog-initialisation message.
    virtual BOOL OnInitDialog();
    // The controls to place, ended by id -1; none here.
    virtual const GameDlgControlPlace* GetControlLayout();
    virtual BOOL WantsLayout();
    virtual void LayoutControls();
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int GetBackgroundPicture() const { return m_background; }
    CFont& GetBarFont() { return m_font; }

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    int m_background;
};

// What the game dialogs need of the application shell. The shell installs its
// own; the default greys the Close item of the main window's system menu and
// keeps the current dialog itself.
class CDialogShell {
public:
    virtual ~CDialogShell() = default;
    // Enables or greys the main window's Close; answers the previous state.
    virtual BOOL EnableClose(BOOL enable);
    // The document's current modal dialog; answers the previous one.
    virtual CVesk5Dlg* SetCurrentDialog(CGameDoc* doc, CVesk5Dlg* dialog);
    virtual CVesk5Dlg* GetCurrentDialog(CGameDoc* doc);
    // An information window that deletes itself leaves the selection hub.
    virtual void RemoveInfoWindow(CGameDoc* doc, CVesk5Dlg* dialog);
    // A control bar reports the cursor's screen position to the main frame.
    virtual void SetMousePosition(CPoint screen);
    // The player asked for help in the dialog (F1); nothing without a shell.
    virtual void ShowDialogHelp(CVesk5Dlg* dialog);

private:
    CVesk5Dlg* m_current = nullptr;
};
CDialogShell& GetDialogShell();
// Installs a shell (not owned); nullptr puts the default back.
void SetDialogShell(CDialogShell* shell);

// Waits while the main window is minimised, pumping messages and flashing its
// caption every half second; returns when it is restored, when it is gone or
// when the application quits (the quit message is posted again). Blocks on
// the message queue between flashes instead of spinning.
void WaitWhileMinimised(CWnd* mainWnd);
// Pumps every waiting message through the application; FALSE when it met the
// quit message (posted again).
BOOL PumpWaitingMessages();
