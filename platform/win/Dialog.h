#pragma once
// CDialog: modal (DoModal, with a message loop of its own that never runs the
// application's idle pass) and modeless (Create) dialogs from resource
// templates, with data exchange between controls and members.
#include "platform/win/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    using CWnd::Create;
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modal: runs until EndDialog and answers its result; -1 when the template
    // cannot be found or the dialog not created. A WM_QUIT met meanwhile ends
    // the dialog with -1 and is posted again.
    virtual INT_PTR DoModal();
    // Modeless.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();  // UpdateData (FALSE); TRUE lets the system set the focus
    virtual void OnOK();          // UpdateData (TRUE), then EndDialog (IDOK)
    virtual void OnCancel();      // EndDialog (IDCANCEL)

    // TRUE: controls to members, with validation; FALSE: members to controls.
    // A failed validation answers FALSE and leaves the focus on the control.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange*) {}

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Its own map, then the owner frame's route for commands of its controls.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The control's own answer first (reflection), then the application's
    // dialog colours for the dialog, message boxes, statics and buttons.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    UINT m_nIDHelp = 0;
    LPCSTR m_lpszTemplateName = nullptr;  // a resource id made with MAKEINTRESOURCE, or a name
    CWnd* m_pParentWnd = nullptr;

    // Runs messages until the dialog ends; used by DoModal.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual void EndModalLoop(int nResult);
    BOOL ContinueModal() const { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

protected:
    int m_nModalResult = -1;
    BOOL m_bModal = FALSE;
    HWND CreateFromTemplate(LPCSTR lpszTemplateName, CWnd* pParentWnd);
    DECLARE_MESSAGE_MAP()
};

// Thrown (as a pointer, like every exception of the class library) by
// CDataExchange::Fail and caught by UpdateData.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

// One run of DoDataExchange.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int nIDC);      // the dialog's control, remembered for Fail
    HWND PrepareEditCtrl(int nIDC);  // the same, and Fail selects its text
    // Puts the focus back on the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

// Binds a member control object to the dialog item (subclassing it) on first use.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Text of an edit or static as a number or a string. A text that is not a
// number shows the standard message and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Check box state (0, 1, 2).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Index of the checked button of the group that starts at nIDC; -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Selected index of a combo box or list box.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Range checks after a DDX_Text on saving: outside [min, max] shows the
// standard range message and fails.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
