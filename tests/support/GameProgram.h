#pragma once
// Runs the game program from outside in a folder of the test's own: start
// it, answer the message boxes it shows, find its main window, end it.
// Window tests only.
#include <windows.h>
#include <tlhelp32.h>

#include "tools/kit/MessageAsm.h"
#include "tools/kit/MiddleMapKit.h"
#include "tools/kit/Palette.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/StartupPictures.h"

#include <cstdlib>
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

// The data kit's program, built beside the game.
inline std::string DataKitPath()
{
    std::string s = GamePath();
    s.resize(s.find_last_of('\\') + 1);
    return s + "tools\\vkdata.exe";
}

struct Process {
    PROCESS_INFORMATION info = {};
    bool Start(const std::string& folder, const std::string& arguments = "")
    {
        return StartProgram(GamePath(), folder, arguments);
    }
    bool StartProgram(const std::string& exe, const std::string& folder, const std::string& arguments)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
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

// The whole sample data set, as `vkdata sample` writes it.
inline bool WriteSampleSet(const std::string& folder, std::string* error)
{
    Process kit;
    if (!kit.StartProgram(DataKitPath(), folder, "sample \"" + folder + "\"")) {
        if (error)
            *error = "cannot start " + DataKitPath();
        return false;
    }
    const DWORD code = kit.Wait(120000);
    if (code != 0 && error)
        *error = "vkdata sample ended with " + std::to_string(code);
    return code == 0;
}

// How many processes of the game program run.
inline int CountGameProcesses()
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
        count += lstrcmpiA(entry.szExeFile, "Vesk5.exe") == 0 ? 1 : 0;
    ::CloseHandle(snapshot);
    return count;
}

struct Search {
    DWORD pid;
    const char* cls;
    int control;  // a child the window must have; 0 for any window
    HWND found;
};

inline BOOL CALLBACK FindOfProcess(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char name[64] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    if (pid == s->pid && lstrcmpA(name, s->cls) == 0 && ::IsWindowVisible(hWnd) &&
        (s->control == 0 || ::GetDlgItem(hWnd, s->control))) {
        s->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindWindowOf(Process& p, const char* cls, int control = 0)
{
    Search s = {p.info.dwProcessId, cls, control, nullptr};
    ::EnumWindows(FindOfProcess, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A dialog of the process with the control.
inline HWND FindDialogWith(Process& p, int control) { return FindWindowOf(p, "#32770", control); }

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

// Polls until the test holds or the time is up.
template <class Test>
bool WaitFor(Test test, int ms)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < DWORD(ms)) {
        if (test())
            return true;
        ::Sleep(100);
    }
    return test();
}

// Another process's window is read through the screen.
inline COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(window, &pt);
    HDC dc = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(dc, pt.x, pt.y);
    ::ReleaseDC(nullptr, dc);
    return c;
}

inline bool Near(COLORREF c, int red, int green, int blue)
{
    return std::abs(GetRValue(c) - red) < 12 && std::abs(GetGValue(c) - green) < 12 &&
           std::abs(GetBValue(c) - blue) < 12;
}

// A game box of the process: a dialog with the game box's text picture.
inline HWND FindGameBox(Process& game) { return FindDialogWith(game, 5260); }

// A visible child of the pane that holds the control: one of the start-up panels.
inline HWND PanelWith(HWND pane, int control)
{
    for (HWND child = ::GetWindow(pane, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && ::GetDlgItem(child, control))
            return child;
    return nullptr;
}

// A button of a dialog pressed.
inline void Press(HWND panel, int control)
{
    ::PostMessageA(panel, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(panel, control)));
}

// A click of the left button at a point of the window's client area.
inline void Click(HWND window, int x, int y)
{
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The windows below one, to tell what showed instead.
inline std::string Tree(HWND w, int depth)
{
    std::string out;
    for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = "";
        ::GetClassNameA(c, cls, sizeof cls);
        RECT r;
        ::GetWindowRect(c, &r);
        out += std::string(size_t(depth) * 2, ' ') + cls + " id " + std::to_string(::GetDlgCtrlID(c)) +
               (::IsWindowVisible(c) ? " shown " : " hidden ") + std::to_string(r.right - r.left) + "x" +
               std::to_string(r.bottom - r.top) + "\n";
        if (depth < 2)
            out += Tree(c, depth + 1);
    }
    return out;
}

inline bool Near(COLORREF c, const vkkit::Colour& want) { return Near(c, want.red, want.green, want.blue); }

// Starts the game and waits for its main window; the main pane's view then
// (the views change; the place of the pane stays).
inline HWND StartToView(Process& game, const std::string& folder, HWND* mainOut)
{
    if (!game.Start(folder))
        return nullptr;
    HWND main = nullptr;
    AnswerBoxes(game, true, 30000, &main);
    if (!main)
        return nullptr;
    ::WaitForInputIdle(game.info.hProcess, 30000);
    if (mainOut)
        *mainOut = main;
    return ::GetDlgItem(main, 0xE900);
}

// The title's middle block, and the background in the title's own first colour.
inline bool TitleShows(HWND view, COLORREF* centreOut = nullptr, COLORREF* cornerOut = nullptr)
{
    const vkkit::ColourTable palette = vkkit::SampleColourTable();
    RECT client;
    ::GetClientRect(view, &client);
    const COLORREF centre = ScreenPixel(view, client.right / 2, client.bottom / 2 - 64);
    const COLORREF corner = ScreenPixel(view, 4, 4);
    if (centreOut)
        *centreOut = centre;
    if (cornerOut)
        *cornerOut = corner;
    return Near(centre, palette[120]) && Near(corner, palette[40]);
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
