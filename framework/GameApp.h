#pragma once
// The application base of the game: one running copy, the registry profile,
// the main window class, the framework's window classes, the end-user-defined
// character font setting, command-line processing and showing the main window.
#include "platform/win/AfxWin.h"

class CGameApp : public CWinApp {
    DECLARE_DYNAMIC(CGameApp)
public:
    explicit CGameApp(LPCSTR lpszAppName = nullptr);

    // The start-up sequence; a second copy activates the first and answers 0.
    BOOL InitInstance() override;
    // OnExitInstance, then the class library's exit; the hook's answer is the exit code.
    int ExitInstance() override;

    // Hooks of the game's application.
    virtual LPCSTR GetMainWindowClassName() { return nullptr; }  // null: no class, no single-copy test
    virtual LPCSTR GetEUDCFontName() { return nullptr; }         // null: the setting is not written
    virtual LPCSTR GetProfileName() { return nullptr; }          // null: the application name
    virtual int ProcessCommandLine();
    virtual void OnInitInstance() {}
    virtual int OnCommandLine(CCommandLineInfo&) { return 1; }
    virtual int OnStarted() { return 1; }
    virtual int OnExitInstance() { return 0; }
    virtual int RegisterMainWindowClass();

    // HKEY_CURRENT_USER\EUDC\932, value "SystemDefaultEUDCFont"; failures are ignored.
    void WriteEUDCSetting(LPCSTR fontName);
    // The first document of the first template, or null.
    CDocument* GetDocument();

    int m_nIconId = 0;  // the main window's icon resource; 0 = none
};
