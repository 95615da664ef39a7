// The game program itself: a second start finds the running copy by its main
// window class, brings it to the front and ends; closing the window ends the
// program cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

const char kMainClass[] = "DROA_VESK5WINDOW";

// Vesk5.exe sits in the build folder, one above the test programs.
std::string GamePath()
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    s.resize(s.find_last_of('\\'));
    s.resize(s.find_last_of('\\') + 1);
    return s + "Vesk5.exe";
}

struct Process {
    PROCESS_INFORMATION info = {};
    bool Start(const std::string& exe)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string cmd = "\"" + exe + "\"";
        return ::CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info) != 0;
    }
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD Wait(DWORD ms)
    {
        ::WaitForSingleObject(info.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    ~Process()
    {
        if (info.hProcess != nullptr) {
            if (Wait(0) == STILL_ACTIVE)
                ::TerminateProcess(info.hProcess, 99);
            ::CloseHandle(info.hProcess);
            ::CloseHandle(info.hThread);
        }
    }
};

HWND WaitForWindow(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (HWND hWnd = ::FindWindowA(kMainClass, nullptr))
            return hWnd;
        ::Sleep(50);
    }
    return nullptr;
}

BOOL CALLBACK CountMainWindow(HWND hWnd, LPARAM lParam)
{
    char name[64] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    if (lstrcmpA(name, kMainClass) == 0)
        ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

int CountWindows()
{
    int count = 0;
    ::EnumWindows(CountMainWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(SecondCopyTest, ASecondStartActivatesTheFirstAndEnds)
{
    ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << "no copy may run before the test";
    Process first;
    ASSERT_TRUE(first.Start(GamePath())) << GamePath();
    HWND hMain = WaitForWindow(30000);
    ASSERT_NE(hMain, nullptr) << "the first copy shows its main window";
    // The window exists before the start-up has shown it: wait for its message loop.
    ::WaitForInputIdle(first.info.hProcess, 30000);
    EXPECT_TRUE(::IsWindowVisible(hMain));

    for (int i = 0; i < 100 && !::IsIconic(hMain); i++) {
        ::ShowWindow(hMain, SW_MINIMIZE);
        ::Sleep(50);
    }
    ASSERT_TRUE(::IsIconic(hMain)) << "the test could not minimise the first copy";

    Process second;
    ASSERT_TRUE(second.Start(GamePath()));
    EXPECT_EQ(second.Wait(30000), 0u) << "the second copy ends at once, quietly";
    for (int i = 0; i < 40 && ::IsIconic(hMain); i++)
        ::Sleep(50);
    EXPECT_FALSE(::IsIconic(hMain)) << "the first copy was restored";
    EXPECT_EQ(CountWindows(), 1) << "the second copy made no window";
    EXPECT_EQ(first.Wait(0), DWORD(STILL_ACTIVE));

    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.Wait(30000), 0u) << "closing the window ends the program with 0";
    EXPECT_EQ(::FindWindowA(kMainClass, nullptr), nullptr);
}

}  // namespace
