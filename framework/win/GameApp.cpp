// The application base: start-up sequence and exit.
#include "framework/GameApp.h"

#include <cstdlib>
#include <cstring>

#include "framework/win/MovieCtrl.h"
#include "framework/win/VOCtrl.h"

IMPLEMENT_DYNAMIC(CGameApp, CWinApp)

CGameApp::CGameApp(LPCSTR lpszAppName) : CWinApp(lpszAppName) {}

// The order matters: window classes are registered before the command line is processed, because
// that step may create the main window. Returning FALSE at any stage ends the program before its
// message loop starts.
BOOL CGameApp::InitInstance()
{
    // One running copy: the first one comes to the front instead.
    if (LPCSTR className = GetMainWindowClassName()) {
        // Searches by class name alone, with any title, so a class name shared with another
        // program would count as a running copy.
        if (HWND running = ::FindWindowA(className, nullptr)) {
            // A minimised window must be restored first, or it would stay an icon. The last active
            // popup is then chosen so that an open dialog gets the focus rather than the window
            // behind it.
            if (::IsIconic(running))
                ::ShowWindow(running, SW_RESTORE);
            ::SetForegroundWindow(::GetLastActivePopup(running));
            return FALSE;
        }
    }
    Enable3dControlsStatic();
    SetRegistryKey("Droa");
    if (LPCSTR profile = GetProfileName()) {
        // CWinApp owns this string and frees it with free, hence _strdup. It must follow
        // SetRegistryKey, which sets the profile name itself.
        std::free(const_cast<LPSTR>(m_pszProfileName));
        m_pszProfileName = ::_strdup(profile);
    }
    if (!RegisterMainWindowClass())
        return FALSE;
    CVOCtrl::RegisterVOCtrlClass();
    CMovieCtrl::RegisterMovieCtrlClass();
    OnInitInstance();
    WriteEUDCSetting(GetEUDCFontName());
    if (!ProcessCommandLine())
        return FALSE;
    if (m_pMainWnd == nullptr)
        return FALSE;  // nothing to show: the command line made no window
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return OnStarted();
}

int CGameApp::ExitInstance()
{
    // The derived class cleans up first, while the base is still intact, and its result becomes
    // the exit code.
    int nResult = OnExitInstance();
    CWinApp::ExitInstance();
    return nResult;
}

int CGameApp::ProcessCommandLine()
{
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // A refusal here stops the start before any document is opened or created.
    if (!OnCommandLine(cmdInfo))
        return 0;
    return ProcessShellCommand(cmdInfo) ? 1 : 0;
}

int CGameApp::RegisterMainWindowClass()
{
    LPCSTR className = GetMainWindowClassName();
    // No class name counts as success; InitInstance then also skips its search for a running copy.
    if (className == nullptr)
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The class library's own window procedure, which routes messages to the CWnd objects.
    wc.lpfnWndProc = AfxGetAfxWndProc();
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = m_nIconId != 0 ? LoadIcon(UINT(m_nIconId)) : nullptr;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = className;
    if (!AfxRegisterClass(&wc)) {
        AfxMessageBox("無法初始化應用程式");
        return 0;
    }
    return 1;
}

void CGameApp::WriteEUDCSetting(LPCSTR fontName)
{
    // The setting is optional: without a font name, or if the key cannot be opened, start-up
    // simply goes on.
    if (fontName == nullptr)
        return;
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "EUDC\\932", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                          &hKey, &disposition) != ERROR_SUCCESS)
        return;
    // With its terminating zero, as a string value must be stored.
    ::RegSetValueExA(hKey, "SystemDefaultEUDCFont", 0, REG_SZ, reinterpret_cast<const BYTE*>(fontName),
                     DWORD(std::strlen(fontName) + 1));
    ::RegCloseKey(hKey);
}

CDocument* CGameApp::GetDocument()
{
    // Looks at the first template only and returns its first document, or null while there is
    // none.
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos == nullptr)
        return nullptr;
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    POSITION docPos = pTemplate->GetFirstDocPosition();
    return docPos != nullptr ? pTemplate->GetNextDoc(docPos) : nullptr;
}
