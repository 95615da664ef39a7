#pragma once
// The game's application object: the start-up with its system checks, the
// services (pictures, sound, the two message files, the interface font),
// the document template, the command-line switches, the idle pass that
// advances the game, the game's own message box and the exit.
#include "framework/GameApp.h"
#include "runtime/win/GameDlg.h"
#include "shell/Switches.h"

class CGameHelp;
class CVesk5Dlg;
class CMessageManager;

// Resources of the default frame (menu 128, title string).
#define IDR_MAINFRAME 128

// What the game dialogs need of the shell: closing, the current dialog of
// the document, the hub's windows, the mouse point of the frame.
class CShellDialogs : public CDialogShell {
public:
    BOOL EnableClose(BOOL enable) override;
    CVesk5Dlg* SetCurrentDialog(CGameDoc* doc, CVesk5Dlg* dialog) override;
    CVesk5Dlg* GetCurrentDialog(CGameDoc* doc) override;
    void RemoveInfoWindow(CGameDoc* doc, CVesk5Dlg* dialog) override;
    void SetMousePosition(CPoint screen) override;
    void ShowDialogHelp(CVesk5Dlg* dialog) override;
};

class CVesk5CommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override;
    CVesk5Switches m_switches;
};

class CVesk5App : public CGameApp {
public:
    CVesk5App();
    ~CVesk5App() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    LPCSTR GetMainWindowClassName() override { return "DROA_VESK5WINDOW"; }
    LPCSTR GetProfileName() override { return "Tolvar"; }
    int ProcessCommandLine() override;
    void OnInitInstance() override;
    int OnStarted() override;
    int OnExitInstance() override;

    BOOL InitGameSystem();
    BOOL CheckSystem();
    BOOL InitServices();

    BOOL EnableClose(BOOL on);
    BOOL IsCloseEnabled() const { return m_closeEnabled; }
    bool IsAutoSaveMode();
    bool IsCompleted(int n);
    CMessageManager* GetMainMessages() const { return m_mainMessages; }
    CMessageManager* GetBattleMessages() const { return m_battleMessages; }
    // Help for a game dialog: its own topic, else its template's.
    int ShowDialogHelp(CVesk5Dlg* dialog);
    // The program's own folder, up to and including the last backslash.
    static CString GetProgramFolder();

    // The profile: section, then "<name> <item>" (the name a window's class).
    BOOL WriteItemInt(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, int value);
    BOOL WriteItemString(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, LPCSTR value);
    BOOL WriteItemPoint(LPCSTR section, const CRuntimeClass* cls, POINT pt);
    BOOL WriteItemSize(LPCSTR section, const CRuntimeClass* cls, SIZE size);
    int ReadItemInt(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, int defaultValue);
    CString ReadItemString(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, LPCSTR defaultValue);
    POINT ReadItemPoint(LPCSTR section, const CRuntimeClass* cls);
    SIZE ReadItemSize(LPCSTR section, const CRuntimeClass* cls);
    BOOL WriteDataInt(LPCSTR entry, int value) { return WriteProfileInt("Data", entry, value); }
    int ReadDataInt(LPCSTR entry, int defaultValue) { return int(GetProfileInt("Data", entry, defaultValue)); }

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnHelp();
    afx_msg void OnUpdateAppExit(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    void CloseServices();

    CMessageManager* m_mainMessages = nullptr;
    CMessageManager* m_battleMessages = nullptr;
    CFont* m_font = nullptr;
    CGameHelp* m_help = nullptr;
    BOOL m_closeEnabled = TRUE;
    CVesk5Switches m_switches;
    bool m_soundOpen = false;
    bool m_picturesOpen = false;
    bool m_seedRead = false;
    DWORD m_lastStepUpdate = 0;
};

// The application, when it is the game's.
CVesk5App* GetVesk5App();

// Model code reaches the player through the program's windows from now on:
// its messages, questions and the main map's redraws.
void InstallProgramSink();
// What only the program with a screen shows, registered after the game's
// parts: its processes, panels, dialogs and windows, and the queries and
// refreshes the game asks of them.
void RegisterProgramWindows();
