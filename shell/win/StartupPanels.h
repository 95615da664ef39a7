#pragma once
// The saved-game dialogs as the program uses them: the slot dialog of the
// Load and Save commands and the progress window of a file being read or
// written.
#include "platform/win/AfxWin.h"

class CSaveProgressDlg;

// The slot chosen (0-9), or -1 when cancelled.
int RunSaveSlotDialog(CWnd* parent, int mode, int background);

// At most one progress window, a child of the view it was opened over.
class CSaveProgressWindow {
public:
    CSaveProgressWindow() = default;
    ~CSaveProgressWindow();
    CSaveProgressWindow(const CSaveProgressWindow&) = delete;
    CSaveProgressWindow& operator=(const CSaveProgressWindow&) = delete;

    void Open(CWnd* parent);
    // Shown and repainted at once: the work runs without the message loop.
    void Advance(int visited);
    void Close();
    CSaveProgressDlg* GetDialog() const { return m_dlg; }

private:
    CSaveProgressDlg* m_dlg = nullptr;
};
