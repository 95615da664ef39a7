#pragma once
// Runs the game program from outside in a folder of the test's own: start
// it, answer the message boxes it shows, find its main window, end it.
// Window tests only.
#include <windows.h>
#include <tlhelp32.h>

#include "tools/kit/MessageAsm.h"
#include "tools/kit/MiddleMapKit.h"
#include "tools/kit/SampleMapPictures.h"
#include "tools/kit/Palette.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/StartupPictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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
    if (e.empty() && !vkkit::WriteColourMap(folder + "/ColorMap.vrd", vkkit::SampleColourMap()))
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

// The processor time of the Unix process running this build's game (its
// command line starts with the program's path, so copies of other folders'
// builds do not count), in milliseconds; -1 when there is none to read (not
// under Wine).
inline double UnixCpuMs(const std::string& program)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    double ms = -1;
    do {
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9')
            continue;
        const std::string dir = std::string("Z:\\proc\\") + found.cFileName;
        char line[1024] = "";
        if (FILE* f = std::fopen((dir + "\\cmdline").c_str(), "rb")) {
            const size_t n = std::fread(line, 1, sizeof line - 1, f);
            std::fclose(f);
            for (size_t i = 0; i < n; ++i)
                if (line[i] == '\0')
                    line[i] = ' ';
            line[n] = '\0';
        }
        if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, line, int(program.size()), program.c_str(),
                             int(program.size())) != CSTR_EQUAL)
            continue;
        if (FILE* f = std::fopen((dir + "\\stat").c_str(), "rb")) {
            char stat[1024] = "";
            stat[std::fread(stat, 1, sizeof stat - 1, f)] = '\0';
            std::fclose(f);
            // Fields 14 and 15, after the name in parentheses: user and system
            // time in clock ticks of a hundredth of a second.
            const char* p = std::strrchr(stat, ')');
            unsigned long user = 0, system = 0;
            if (p && std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) == 2)
                ms = (user + system) * 10.0;
        }
        break;
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return ms;
}

struct Process {
    PROCESS_INFORMATION info = {};
    double lastUnixMs = -1;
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
    // Processor time used so far, in milliseconds. Under Wine, where another
    // process's times read as zero, the Unix process's own figures (through
    // the Z: drive) are read instead.
    double CpuMs()
    {
        if (const double unix = UnixCpuMs(GamePath()); unix >= 0)
            return lastUnixMs = unix;
        if (lastUnixMs >= 0)
            return lastUnixMs;  // ended: its last reading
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

// Polls (every `poll` ms) until the test holds or the time is up.
template <class Test>
bool WaitFor(Test test, int ms, DWORD poll = 100)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < DWORD(ms)) {
        if (test())
            return true;
        ::Sleep(poll);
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

// ---- what a player can do: real input on what shows

// Why the control cannot be clicked by a player (empty when it can): it and
// every window above it shown, it enabled, wholly inside its parent's client
// area and on the screen, and no other window of the screen over its middle.
inline std::string WhyNotClickable(HWND control)
{
    if (!control || !::IsWindow(control))
        return "no such control";
    if (!::IsWindowVisible(control))
        return "hidden";
    if (!::IsWindowEnabled(control))
        return "disabled";
    RECT r;
    ::GetWindowRect(control, &r);
    if (HWND parent = ::GetParent(control); parent && (::GetWindowLongA(control, GWL_STYLE) & WS_CHILD)) {
        RECT client;
        ::GetClientRect(parent, &client);
        POINT tl = {client.left, client.top}, br = {client.right, client.bottom};
        ::ClientToScreen(parent, &tl);
        ::ClientToScreen(parent, &br);
        if (r.left < tl.x || r.top < tl.y || r.right > br.x || r.bottom > br.y)
            return "outside its window (" + std::to_string(r.left - tl.x) + "," + std::to_string(r.top - tl.y) + ")-(" +
                   std::to_string(r.right - tl.x) + "," + std::to_string(r.bottom - tl.y) + ") in " +
                   std::to_string(br.x - tl.x) + "x" + std::to_string(br.y - tl.y);
    }
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    if (r.left < 0 || r.top < 0 || r.right > sw || r.bottom > sh)
        return "off the screen";
    const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND hit = ::WindowFromPoint(middle);
    if (hit != control && !::IsChild(control, hit)) {
        char cls[64] = "";
        ::GetClassNameA(hit, cls, sizeof cls);
        RECT top;
        ::GetWindowRect(::GetAncestor(control, GA_ROOT), &top);
        return std::string("covered by ") + cls + " " + std::to_string(::GetDlgCtrlID(hit)) + " at " +
               std::to_string(middle.x) + "," + std::to_string(middle.y) + " (its window " + std::to_string(top.left) +
               "," + std::to_string(top.top) + "-" + std::to_string(top.right) + "," + std::to_string(top.bottom) + ", owner " +
               std::to_string(reinterpret_cast<uintptr_t>(::GetWindow(::GetAncestor(control, GA_ROOT), GW_OWNER))) + ", hit's root " +
               std::to_string(reinterpret_cast<uintptr_t>(::GetAncestor(hit, GA_ROOT))) + ")";
    }
    return "";
}

// The mouse moved to a screen point and a button (the left one unless told)
// pressed and let go there, as the system's input.
inline void ClickScreen(POINT at, bool right = false)
{
    const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1, sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = at.x * 65535 / sw;
        i.mi.dy = at.y * 65535 / sh;
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
    for (INPUT& i : in) {
        ::SendInput(1, &i, sizeof(INPUT));
        ::Sleep(60);
    }
}

inline void RightClickScreen(POINT at) { ClickScreen(at, true); }

// A click on the middle of a control a player can click; the reason when it cannot be.
inline std::string ClickControl(HWND control)
{
    const std::string why = WhyNotClickable(control);
    if (!why.empty())
        return why;
    RECT r;
    ::GetWindowRect(control, &r);
    ClickScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return "";
}

// A click on a point of a shown window's client area that lies on the screen.
inline std::string ClickInside(HWND window, int x, int y)
{
    const std::string why = WhyNotClickable(window);
    if (!why.empty() && why.compare(0, 7, "covered") != 0)
        return why;
    POINT at = {x, y};
    ::ClientToScreen(window, &at);
    HWND hit = ::WindowFromPoint(at);
    if (hit != window && !::IsChild(window, hit))
        return "the point is covered";
    ClickScreen(at);
    return "";
}

// Keys pressed and let go in turn (virtual-key codes); a code with the high
// bit (0x10000) is held with Alt.
inline void TypeKeys(std::initializer_list<unsigned> keys)
{
    for (unsigned key : keys) {
        const bool alt = (key & 0x10000) != 0;
        std::vector<INPUT> in;
        auto push = [&](WORD vk, bool up) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            in.push_back(i);
        };
        if (alt)
            push(VK_MENU, false);
        push(WORD(key & 0xFFFF), false);
        push(WORD(key & 0xFFFF), true);
        if (alt)
            push(VK_MENU, true);
        for (INPUT& i : in) {
            ::SendInput(1, &i, sizeof(INPUT));
            ::Sleep(40);
        }
    }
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
