#pragma once
// The application object of the window-part tests: records the message boxes
// that AfxMessageBox shows and the idle passes it is given.
#include "platform/win/AfxWin.h"

#include <functional>
#include <string>
#include <vector>

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("VeskTest") {}
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    BOOL OnIdle(LONG lCount) override;

    struct Box {
        std::string text;
        UINT type;
        UINT help;
    };
    std::vector<Box> boxes;
    int boxAnswer = IDOK;
    std::function<void(const Box&)> onBox;  // runs while the box would be shown
    int idlePasses = 0;
    std::function<BOOL(LONG)> onIdle;  // replaces the idle pass when set
};

// The application, initialised for this module on first use.
CTestApp& TestApp();

// Dispatches every waiting message (never the idle pass); stops at WM_QUIT,
// which stays in the queue, and answers whether it met one.
bool PumpWaitingMessages();

// A plain top-level window for tests to put children in.
HWND MakeTestParent(const char* title = "test");
