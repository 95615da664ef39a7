/*
 * Supplies the single application object that the window tests share, with message boxes and idle
 * passes under the tests' control. Tests reach it through TestApp, which initialises the class
 * library on the first call. A message box is recorded, shown to the onBox hook and answered with
 * boxAnswer without waiting for a user.
 */
#include "tests/platform/win/TestApp.h"

namespace {
CTestApp theApp;
}

int CTestApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    boxes.push_back({lpszPrompt != nullptr ? lpszPrompt : "", nType, nIDPrompt});
    if (onBox)
        onBox(boxes.back());
    return boxAnswer;
}

BOOL CTestApp::OnIdle(LONG lCount)
{
    ++idlePasses;
    if (onIdle)
        return onIdle(lCount);
    return CWinApp::OnIdle(lCount);
}

CTestApp& TestApp()
{
    // A static local runs its initialiser once, so later calls skip AfxWinInit.
    static bool initialised = [] {
        return AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    }();
    (void)initialised;
    return theApp;
}

bool PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // Peeked without removal first, so a quit message stays queued for the caller.
        if (msg.message == WM_QUIT)
            return true;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (!TestApp().PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return false;
}

HWND MakeTestParent(const char* title)
{
    TestApp();
    AfxDeferRegisterClass(AFX_WND);
    return ::CreateWindowExA(0, AFX_WND, title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             AfxGetInstanceHandle(), nullptr);
}
