#pragma once
// What the battle window tests of this program share: one application
// object (defined once, in WarViewWindowTest.cpp), its start-up, and a pump.
#include "platform/win/WinApp.h"

#include <windows.h>

inline void StartBattleTestApp()
{
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        AfxGetApp()->SetRegistryKey("Vesk5Tests");
        return true;
    }();
    (void)done;
}

inline void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    } while (::GetTickCount() - start < ms);
}
