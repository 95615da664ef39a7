#pragma once
// Runs the game program from outside in a folder of the test's own: start
// it, answer the message boxes it shows, find its main window, end it.
// Window tests only.
#include <windows.h>

#include "tools/kit/MessageAsm.h"
#include "tools/kit/MiddleMapKit.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/StartupPictures.h"

#include <string>
#include <vector>

namespace gameprogram {

const char kMainClass[] = "DROA_VESK5WINDOW";

// The data the program starts on: pictures, the start-up pictures, the
// middle map's colour map and the message files.
inline bool WriteStartData(const std::string& folder, std::string* error)
{
    std::string e;
    if (!vkkit::WriteSamplePictureSet(folder))
        e = "cannot write the pictures";
    if (e.empty())
        vkkit::WriteStartupPictures(folder, &e);
    if (e.empty() && !vkkit::WriteColourMap(folder + "/ColorMap.vrd", vkkit::MakeSampleColourMap()))
        e = "cannot write the colour map";
    if (e.empty())
        WriteSampleMessageFiles(folder, e);
    if (error)
        *error = e;
    return e.empty();
}

// Vesk5.exe sits in the build folder, one above the test programs.
inline std::string GamePath()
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
    bool Start(const std::string& folder, const std::string& arguments = "")
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        const std::string exe = GamePath();
        std::string cmd = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
        return ::CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                                folder.empty() ? nullptr : folder.c_str(), &si, &info) != 0;
    }
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD Wait(DWORD ms)
    {
        ::WaitForSingleObject(info.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    // Processor time used so far, in milliseconds.
    double CpuMs()
    {
        FILETIME created, exited, kernel, user;
        if (!::GetProcessTimes(info.hProcess, &created, &exited, &kernel, &user))
            return 0;
        auto ms = [](FILETIME t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0; };
        return ms(kernel) + ms(user);
    }
    ~Process()
    {
        if (info.hProcess != nullptr) {
            if (Wait(0) == STILL_ACTIVE) {
                ::TerminateProcess(info.hProcess, 99);
                Wait(5000);
            }
            ::CloseHandle(info.hProcess);
            ::CloseHandle(info.hThread);
        }
    }
};

struct Search {
    DWORD pid;
    const char* cls;
    HWND found;
};

inline BOOL CALLBACK FindOfProcess(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[64] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    if (pid == s->pid && lstrcmpA(name, s->cls) == 0 && ::IsWindowVisible(hWnd)) {
        s->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindWindowOf(Process& p, const char* cls)
{
    Search s = {p.info.dwProcessId, cls, nullptr};
    ::EnumWindows(FindOfProcess, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The text of a standard message box, or the window text of any other dialog.
inline std::string BoxText(HWND box)
{
    char text[1024] = "";
    if (!::GetDlgItemTextA(box, 0xFFFF, text, sizeof text))
        ::GetWindowTextA(box, text, sizeof text);
    return text;
}

// Answers every dialog the program shows with OK until its main window is
// visible (want main) or the program ends; the texts of the standard boxes.
inline std::vector<std::string> AnswerBoxes(Process& p, bool wantMain, DWORD ms, HWND* mainOut = nullptr)
{
    std::vector<std::string> texts;
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (p.Wait(0) != STILL_ACTIVE)
            break;
        if (HWND box = FindWindowOf(p, "#32770")) {
            texts.push_back(BoxText(box));
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            ::Sleep(200);
            continue;
        }
        if (wantMain) {
            if (HWND main = FindWindowOf(p, kMainClass)) {
                if (mainOut)
                    *mainOut = main;
                break;
            }
        }
        ::Sleep(50);
    }
    return texts;
}

// The profile key of the game.
inline HKEY OpenProfile(const char* section)
{
    HKEY key = nullptr;
    std::string path = std::string("Software\\Droa\\Tolvar\\") + section;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

inline void WriteProfileInt(const char* section, const char* entry, DWORD value)
{
    HKEY key = OpenProfile(section);
    ::RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
}

inline bool ReadProfileInt(const char* section, const char* entry, DWORD* value)
{
    HKEY key = OpenProfile(section);
    DWORD size = sizeof *value, type = 0;
    const bool ok = ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                    ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

inline void DeleteProfileValue(const char* section, const char* entry)
{
    HKEY key = OpenProfile(section);
    ::RegDeleteValueA(key, entry);
    ::RegCloseKey(key);
}

}  // namespace gameprogram
