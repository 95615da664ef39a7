// The application object: message loop and idle pass, profile, message-box
// hook, command line, document templates, and the program's main.
#include "platform/win/AfxWin.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_pApp = nullptr;
HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResource = nullptr;

LPSTR Duplicate(LPCSTR text)
{
    return text != nullptr ? ::_strdup(text) : nullptr;
}

// The field must hold null or a string from Duplicate, since its old value goes to free. That
// happens before the new text is copied, so text must not point into the same field.
void Replace(LPCSTR& field, LPCSTR text)
{
    std::free(const_cast<LPSTR>(field));
    field = Duplicate(text);
}

BOOL LoadAppString(UINT nID, CString& out)
{
    char buffer[1024];
    // Text is cut at 1023 characters. A missing string gives 0 and leaves out as it was.
    int n = ::LoadStringA(AfxGetResourceHandle(), nID, buffer, sizeof buffer);
    if (n <= 0)
        return FALSE;
    out = buffer;
    return TRUE;
}
}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }
CWinThread* AfxGetThread() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->GetMainWnd() : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_hInstance != nullptr ? g_hInstance : ::GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return g_hResource != nullptr ? g_hResource : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE hInstResource) { g_hResource = hInstResource; }
LPCSTR AfxGetAppName() { return g_pApp != nullptr ? g_pApp->m_pszAppName : ""; }
void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

// --- Message loop.

int CWinThread::ExitInstance()
{
    // After WM_QUIT, m_msgCur still holds that message, and its wParam is the code given to
    // PostQuitMessage.
    return int(m_msgCur.wParam);
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;  // WM_QUIT
    // WM_KICKIDLE is neither translated nor dispatched, but IsIdleMessage accepts it, so it makes
    // Run start a new round of idle passes.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // Messages of windows outside the main window (modeless dialogs, popups)
    // still meet the main window's accelerators.
    if (pMainWnd != nullptr && pMsg->hwnd != nullptr) {
        HWND hTop = pMsg->hwnd;
        // Climbs only while the window is a child, so hTop ends at the top-level window around the
        // message's target. A popup stops the climb at once, even if GetParent gives its owner.
        for (HWND h; (h = ::GetParent(hTop)) != nullptr && (::GetWindowLongA(hTop, GWL_STYLE) & WS_CHILD);)
            hTop = h;
        if (hTop != hWndMain)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

// Decides whether a message calls for a new idle round. Windows can send mouse moves without
// motion: a second WM_MOUSEMOVE at (10, 20) returns FALSE, while a WM_NCMOUSEMOVE at that point
// returns TRUE because its kind differs.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Only a move that moved.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Painting and the caret's blink timer do not count.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// Count 0 refreshes the command UI and higher counts empty the temporary maps. The result is FALSE
// from 0 up, so Run, which counts from 0, gets to the second part only through an override such as
// CWinApp::OnIdle.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        UpdateIdleCmdUI();
    } else {
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return lCount < 0;
}

void CWinThread::UpdateIdleCmdUI()
{
    CWnd* pMainWnd = GetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
        AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // Idle passes run only while the queue is empty, and PM_NOREMOVE leaves a found message
        // for PumpMessage. A pass that returns FALSE or throws ends the round, and the loop then
        // blocks in GetMessageA instead of spinning.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            BOOL bMore = FALSE;
            try {
                bMore = OnIdle(lIdleCount++);
            } catch (...) {
                AfxReportException("the idle pass");
            }
            if (!bMore)
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Starting again from 0 makes the next quiet moment begin with the command UI update.
            // A WM_PAINT fails this test, so painting caused by an idle pass does not set off
            // another round.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// --- Command line.

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL)
{
    if (bFlag) {
        if (::lstrcmpiA(pszParam, "p") == 0)
            m_nShellCommand = FilePrint;
        else if (::lstrcmpiA(pszParam, "pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (::lstrcmpiA(pszParam, "dde") == 0)
            m_nShellCommand = FileDDE;
        else if (::lstrcmpiA(pszParam, "Embedding") == 0)
            m_bRunEmbedded = TRUE;
        else if (::lstrcmpiA(pszParam, "Automation") == 0)
            m_bRunAutomated = TRUE;
        else if (::lstrcmpiA(pszParam, "Unregister") == 0 || ::lstrcmpiA(pszParam, "Unregserver") == 0)
            m_nShellCommand = AppUnregister;
    } else if (m_strFileName.IsEmpty()) {
        // Only the first plain argument becomes the file name. It turns FileNew into FileOpen but
        // leaves a command set by a flag, so "/p a.txt" and "a.txt /p" both end as FilePrint with
        // a.txt.
        m_strFileName = pszParam;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Starts at 1 because __argv[0] is the program. One leading '-' or '/' is removed, so "/p"
    // reaches ParseParam as "p" with bFlag set.
    for (int i = 1; i < __argc; i++) {
        LPCSTR pszParam = __argv[i];
        BOOL bFlag = FALSE;
        BOOL bLast = (i + 1) == __argc;
        if (pszParam[0] == '-' || pszParam[0] == '/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A message-map handler for ID_FILE_NEW goes first, and OnFileNew is the fallback. Success
        // means that a main window exists afterwards.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) == nullptr)
            return FALSE;
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}

// --- The application.

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    ASSERT(g_pApp == nullptr);  // one application object
    g_pApp = this;
    m_pszAppName = Duplicate(lpszAppName);
}

CWinApp::~CWinApp()
{
    // The application owns its templates, so one passed to AddDocTemplate must come from new and
    // must not be deleted elsewhere.
    for (POSITION pos = m_templateList.GetHeadPosition(); pos != nullptr;)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    for (LPCSTR* field : {&m_pszAppName, &m_pszExeName, &m_pszRegistryKey, &m_pszProfileName, &m_pszHelpFilePath})
        Replace(*field, nullptr);
    if (m_hDlgBkBrush != nullptr)
        ::DeleteObject(m_hDlgBkBrush);
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText)
{
    // Releasing the old brush first keeps repeated calls from leaking GDI objects; the destructor
    // frees the last one.
    if (m_hDlgBkBrush != nullptr)
        ::DeleteObject(m_hDlgBkBrush);
    m_hDlgBkBrush = ::CreateSolidBrush(clrCtlBk);
    m_crDlgBkClr = clrCtlBk;
    m_crDlgTextClr = clrCtlText;
}

int CWinApp::ExitInstance()
{
    return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // Pass 0 updates the command UI and asks for more; pass 1 empties the temporary maps and ends
    // the round. Without the TRUE for pass 0, Run would stop before the maps were emptied.
    if (lCount <= 1)
        CWinThread::OnIdle(lCount);
    return lCount < 1;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    HWND hWndOwner = nullptr;
    // The last active popup owns the box, which keeps it above a dialog that is already open.
    if (CWnd* pMainWnd = GetMainWnd())
        hWndOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    return ::MessageBoxA(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    LoadAppString(nIDPrompt, text);
    if (nIDHelp == UINT(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    Replace(m_pszRegistryKey, lpszRegistryKey);
    // With a registry key set, the profile name serves as a key name, not as an INI file. The
    // application name must be known by now; in InitInstance it is, because AfxWinInit has run.
    Replace(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    LoadAppString(nIDRegistryKey, key);
    SetRegistryKey(key);
}

// Opens or creates the key for the profile name, inside the registry key, under Software of the
// current user. The outer keys are closed here; the returned one is the caller's to close. Failure
// at any level gives null.
HKEY CWinApp::GetAppRegistryKey()
{
    ASSERT(m_pszRegistryKey != nullptr && m_pszProfileName != nullptr);
    HKEY hSoftKey = nullptr, hCompanyKey = nullptr, hAppKey = nullptr;
    DWORD dw;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
        if (::RegCreateKeyExA(hSoftKey, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &hCompanyKey, &dw) == ERROR_SUCCESS) {
            ::RegCreateKeyExA(hCompanyKey, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &hAppKey, &dw);
            ::RegCloseKey(hCompanyKey);
        }
        ::RegCloseKey(hSoftKey);
    }
    return hAppKey;
}

// Creates the section if it is absent, so even a read can leave an empty key behind. The caller
// must close the returned handle.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    HKEY hSectionKey = nullptr;
    DWORD dw;
    ::RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                      &hSectionKey, &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    // A null registry key selects the INI file. Reads and writes make the same test, so they meet
    // in the same store.
    if (m_pszRegistryKey == nullptr)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == nullptr)
        return UINT(nDefault);
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
    LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue),
                                      &dwCount);
    ::RegCloseKey(hSecKey);
    // A value of another type or size counts as missing. The result is unsigned, so -1 comes back
    // as 4294967295 until the caller casts it to int.
    if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
        return UINT(dwValue);
    return UINT(nDefault);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    if (lpszDefault == nullptr)
        lpszDefault = "";
    if (m_pszRegistryKey == nullptr) {
        char buffer[4096];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, buffer, sizeof buffer, m_pszProfileName);
        return CString(buffer);
    }
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == nullptr)
        return CString(lpszDefault);
    CString value;
    DWORD dwType = 0, dwCount = 0;
    // This query passes no buffer and learns only the type and byte count. A missing value, or one
    // that is not REG_SZ, skips the read and ends in the default.
    LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ) {
        LPSTR buffer = value.GetBufferSetLength(int(dwCount));
        lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(buffer), &dwCount);
        buffer[dwCount] = '\0';
        value.ReleaseBuffer();
    }
    ::RegCloseKey(hSecKey);
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
        return value;
    return CString(lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == nullptr) {
        // The longest int, -2147483648, needs 11 characters and a terminator, so 16 bytes are
        // enough.
        char text[16];
        ::wsprintfA(text, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == nullptr)
        return FALSE;
    DWORD dwValue = DWORD(nValue);
    LONG lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                    sizeof dwValue);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
}

// Null arguments delete: a null entry removes the section, a null value that entry, as in
// WritePrivateProfileStringA. Registry strings are stored with their terminator, so "abc" takes 4
// bytes.
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_pszRegistryKey == nullptr)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    LONG lResult;
    if (lpszEntry == nullptr) {
        // The whole section goes.
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == nullptr)
            return FALSE;
        // RegDeleteKeyA refuses a key that still has subkeys, and the method then returns FALSE.
        lResult = ::RegDeleteKeyA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
    } else {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        if (lpszValue == nullptr)
            lResult = ::RegDeleteValueA(hSecKey, lpszEntry);
        else
            lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                       DWORD(std::strlen(lpszValue) + 1));
        ::RegCloseKey(hSecKey);
    }
    return lResult == ERROR_SUCCESS;
}

// --- Documents.

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    // Only the first template is asked, whatever the file's extension.
    POSITION pos = GetFirstDocTemplatePosition();
    return pos != nullptr ? GetNextDocTemplate(pos)->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos != nullptr)
        GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit()
{
    // Sent, not posted, so the window has handled the close before this returns.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

// --- Resources, help, cursors.

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWnd* pMainWnd = GetMainWnd();
    ::WinHelpA(pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // Waits nest: 1 begins one, -1 ends one, and 0 sets the current cursor again. The cursor saved
    // at the step from 0 to 1 returns when the count is back at 0, so begin, begin, end still
    // shows the wait cursor.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hcurPrev;
    } else {
        // Clamps an unmatched end; otherwise the next begin would only lift the count from -1 to 0
        // and show no wait cursor.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore != nullptr ? m_hcurWaitCursorRestore : ::LoadCursorA(nullptr, IDC_ARROW));
    }
}

// --- Start and end.

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    g_hInstance = hInstance;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return TRUE;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // Names from the module: exe name, help file and INI profile beside it.
    char path[MAX_PATH];
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    // For C:\Tools\Edit.exe, base points at Edit.exe. Looking for the dot from there on keeps a
    // dot in a folder name from passing for the extension.
    char* base = std::strrchr(path, '\\');
    base = base != nullptr ? base + 1 : path;
    char* ext = std::strrchr(base, '.');
    char exeName[MAX_PATH];
    // The count includes the terminator: the dot of Edit.exe is at offset 4, so a count of 5
    // copies "Edit".
    lstrcpynA(exeName, base, int(ext != nullptr ? ext - base + 1 : MAX_PATH));
    // Names are filled in only while null, so one given to the constructor is kept.
    if (pApp->m_pszExeName == nullptr)
        Replace(pApp->m_pszExeName, exeName);
    if (pApp->m_pszAppName == nullptr) {
        CString title;
        Replace(pApp->m_pszAppName, LoadAppString(AFX_IDS_APP_TITLE, title) ? static_cast<LPCSTR>(title) : exeName);
    }
    if (pApp->m_pszHelpFilePath == nullptr) {
        // Writes over the extension in path itself, giving C:\Tools\Edit.HLP; exeName is a
        // separate copy and does not change.
        if (ext != nullptr)
            lstrcpyA(ext, ".HLP");
        Replace(pApp->m_pszHelpFilePath, path);
    }
    if (pApp->m_pszProfileName == nullptr) {
        char ini[MAX_PATH + 4];
        ::wsprintfA(ini, "%s.INI", exeName);
        Replace(pApp->m_pszProfileName, ini);
    }
    return TRUE;
}

void AfxWinTerm()
{
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinThread* pThread = AfxGetThread();
    int nReturnCode = -1;
    if (pThread != nullptr && AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) {
        BOOL bStarted = FALSE;
        try {
            // An exception here is reported and then treated like a FALSE result.
            bStarted = pThread->InitInstance();
        } catch (...) {
            AfxReportException("the start-up");
        }
        if (bStarted) {
            nReturnCode = pThread->Run();
        } else {
            // A failed start may already have made the main window, so it is destroyed first.
            // ExitInstance is called here because Run, which otherwise calls it on WM_QUIT, was
            // not entered.
            if (pThread->m_pMainWnd != nullptr && pThread->m_pMainWnd->m_hWnd != nullptr)
                pThread->m_pMainWnd->DestroyWindow();
            nReturnCode = pThread->ExitInstance();
        }
    }
    AfxWinTerm();
    return nReturnCode;
}
