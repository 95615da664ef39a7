#pragma once
// The application object: start-up and exit hooks, the message loop with its
// idle pass, the registry profile, the message-box hook behind AfxMessageBox,
// command-line parsing and the document templates.
#include "platform/win/Wnd.h"

class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // One argument, without its leading '-' or '/' when bFlag is set.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    int m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop: runs OnIdle with a growing count while no message waits,
    // then pumps messages until the queue is empty again. Ends at WM_QUIT with
    // ExitInstance's answer.
    virtual int Run();
    // One idle pass; TRUE asks for more. Count 0 updates the main window's
    // command UI, count 1 and later free the temporary wrappers.
    virtual BOOL OnIdle(LONG lCount);
    // Sends WM_IDLEUPDATECMDUI to the visible main window and its permanent
    // descendants: the control bars take their items' states from the
    // command route.
    void UpdateIdleCmdUI();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets and dispatches one message; FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    // Whether a message restarts the idle counting (mouse moves that did not
    // move and the blink timer do not).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur = {};

protected:
    POINT m_ptCursorLast = {-1, -1};
    UINT m_nMsgLast = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // There is one application object; it becomes AfxGetApp().
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // The hook through which AfxMessageBox shows every standard message box.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Profile: HKEY_CURRENT_USER\Software\<key>\<profile>\<section> once a
    // registry key is set; otherwise the INI file named by m_pszProfileName.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A null entry deletes the section, a null value deletes the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    HKEY GetAppRegistryKey();                       // caller closes it
    HKEY GetSectionKey(LPCSTR lpszSection);         // caller closes it

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Document templates (the application deletes them at exit).
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const;
    BOOL Enable3dControlsStatic() { return TRUE; }  // the system draws 3-D controls itself
    // The background and text colours that dialogs give themselves and their
    // statics and buttons when no control or dialog class answers for them.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    void DoWaitCursor(int nCode);  // 1 begin, -1 end, 0 restore

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszAppName = nullptr;       // owned (malloc)
    LPCSTR m_pszExeName = nullptr;       // owned (malloc)
    LPCSTR m_pszRegistryKey = nullptr;   // owned (malloc)
    LPCSTR m_pszProfileName = nullptr;   // owned (malloc); replace it with a malloc'ed copy
    LPCSTR m_pszHelpFilePath = nullptr;  // owned (malloc)
    int m_nWaitCursorCount = 0;
    HBRUSH m_hDlgBkBrush = nullptr;  // owned; none until SetDialogBkColor
    COLORREF m_crDlgBkClr = 0;
    COLORREF m_crDlgTextClr = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

protected:
    afx_msg void OnFileNew();
    afx_msg void OnAppExit();
    CPtrList m_templateList;

    DECLARE_MESSAGE_MAP()
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
LPCSTR AfxGetAppName();
void AfxPostQuitMessage(int nExitCode);
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
void AfxWinTerm();
// The program's main: AfxWinInit, the application's InitInstance, Run.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Through the application's DoMessageBox (a plain message box without one).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The wait cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor() { AfxGetApp()->DoWaitCursor(1); }
    ~CWaitCursor() { AfxGetApp()->DoWaitCursor(-1); }
    void Restore() { AfxGetApp()->DoWaitCursor(0); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
