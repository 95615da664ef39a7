// The uninstaller's run, started the way the system's software removal starts
// it: the run linked with an answerer that logs its boxes, and the shipped
// program, whose boxes are real windows.
#include "tests/uninstaller/UninstallTestSupport.h"
#include "tools/kit/UninstallInfo.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>

namespace {

using namespace undroa_test;

// The tests keep one entry below this key, "UndroaRun Entry": SetUp writes it and TearDown deletes
// it, whether or not the uninstaller did so first.
const char kUninstallList[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Every process start is slow when Wine itself runs under emulation.
// Generous for a loaded machine, yet a hung program fails the test in minutes.
constexpr DWORD kStartWait = 3 * 60 * 1000;
// A box that has not come up by then never will.
constexpr DWORD kBoxWait = 60 * 1000;

// A file that cannot be opened reads as empty, so a log nobody has written yet means no boxes, and
// the helper's log can be polled before it exists. Binary mode keeps the separators and line ends
// as they were written.
std::string ReadAll(const std::string& path)
{
    std::string out;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, n);
        std::fclose(file);
    }
    return out;
}

// Takes apart what the answering program appends: type in hex, 0x1f, caption, 0x1f, text, 0x1e.
// With the record "10", 0x1f, "Droa", 0x1f, "Hi", a is 2 and b is 7, which gives type 0x10,
// caption "Droa" and text "Hi". The caption comes before the text, the reverse of the box
// handler's parameters.
std::vector<Box> LoggedBoxes(const std::string& path)
{
    std::vector<Box> boxes;
    const std::string log = ReadAll(path);
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = log.find('\x1e', at);
        // If the closing 0x1e is missing, end is npos and the count is larger than what is left,
        // so substr takes the rest of the log.
        const std::string record = log.substr(at, end - at);
        const std::size_t a = record.find('\x1f');
        const std::size_t b = record.find('\x1f', a + 1);
        Box box;
        box.type = static_cast<unsigned>(std::strtoul(record.substr(0, a).c_str(), nullptr, 16));
        box.caption = record.substr(a + 1, b - a - 1);
        box.text = record.substr(b + 1);
        boxes.push_back(box);
        // npos + 1 would wrap to 0 and read the log from its start again, without end.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return boxes;
}

std::string Describe(const std::vector<Box>& boxes)
{
    std::string out = std::to_string(boxes.size()) + " boxes";
    for (const Box& box : boxes)
        out += "\n  [" + box.caption + "] " + box.text;
    return out;
}

// Builds a small installed copy for each test and runs the uninstaller on it as a separate
// process, so results come back only through the exit code, the two log files and what is left on
// disk and in the registry. The registry keys, the menu group and the copy in the Windows folder
// have fixed names shared by the whole machine: two of these tests must not run at the same time.
class UninstallerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The space in this path matters: the program has to be quoted in the command line, while
        // the removal program is expected to get the same path without quotes.
        install = root / "Droa Games\\Vesk5";
        MakeFolders(install + "\\Data");
        WriteFile(install + "\\Vesk5.exe");
        WriteFile(install + "\\Data\\a.vrd");
        self = install + "\\unDroa.exe";
        // A failed ASSERT here keeps the test body from running, but TearDown still cleans up.
        ASSERT_TRUE(CopyFileA(HostPath(UNDROA_EXE).c_str(), self.c_str(), FALSE))
            << HostPath(UNDROA_EXE) << " to " << self << ": error " << GetLastError();
        // The fake removal program takes the real one's place, so a test can read how it was
        // started and nothing more is deleted.
        ASSERT_TRUE(CopyFileA(HostPath(UNDROA_FAKE_RMDROA).c_str(), (install + "\\rmDroa.bin").c_str(), FALSE));
        SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaRun", "Path", install);
        // Kept outside the installed folder, so it is not part of what the run removes.
        info = root / "uninst.inf";
        SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry", "UninstallString",
            "\"" + self + "\" " + info);
        group = ProgramsFolder() + "\\Droa Undroa Run";
        MakeFolders(group);
        ASSERT_TRUE(MakeShortcut(group + "\\Play.lnk", install + "\\Vesk5.exe"));

        // The lists differ from the outcome in two places: self is listed but must outlive the
        // run, and rmDroa.bin is not listed but must be gone after it. The DIRDEPTH of 3 comes
        // back as the number in the command line expected of the removal program.
        kit::UninstallInfoWriter w;
        w.Key("TITLE", "Vesk5")
            .Key("APPREGISTRY", "UndroaRun")
            .Key("UNREGISTRY", "UndroaRun Entry")
            .Key("MENUGROUP", "Droa Undroa Run")
            .Key("MENUITEM", "Play")
            .Key("DIRDEPTH", "3")
            .Key("DIRECTORY", install + "\\Data")
            .Key("DIRECTORY", install)
            .File(install + "\\Vesk5.exe")
            .File(install + "\\Data\\a.vrd")
            .File(self);
        ASSERT_TRUE(w.Write(info));
        boxLog = root / "boxes.log";
        helperLog = root / "helper.log";
        copy = WindowsFolder() + "\\~rmDroa.~";
        // A successful run leaves this copy behind and TearDown does not remove it; left here, it
        // would fail ExpectUntouched in a later test.
        DeleteFileA(copy.c_str());
    }

    void TearDown() override
    {
        DeleteRegTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaRun");
        // RegDeleteKeyA refuses a key that has subkeys, so the parent stays when something else is
        // registered below it.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa");
        DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry");
        RemoveTree(group);
    }

    // Starts the copied uninstaller, its boxes answered into boxLog.
    bool Start(const std::string& program, const std::string& arguments, PROCESS_INFORMATION& process)
    {
        // Set in the test's own environment because the child inherits it: CreateProcessA gets no
        // environment block of its own.
        SetEnvironmentVariableA("UNDROA_TEST_BOXES", boxLog.c_str());
        SetEnvironmentVariableA("UNDROA_FAKE_LOG", helperLog.c_str());
        std::string commandLine = "\"" + program + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        process = PROCESS_INFORMATION{};
        // The program starts in root, not in the installed folder, since a process keeps its
        // current folder in use and would hinder its removal. CreateProcessA also wants a writable
        // command line, hence the local string.
        return CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
            root.Path().c_str(), &startup, &process) != FALSE;
    }

    static int Finish(PROCESS_INFORMATION& process)
    {
        CloseHandle(process.hThread);
        // Stays -1 when the wait runs out, which no test takes for the 0 of a removal or the 2 of
        // a refusal.
        DWORD code = static_cast<DWORD>(-1);
        if (WaitForSingleObject(process.hProcess, kStartWait) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            TerminateProcess(process.hProcess, code);
        CloseHandle(process.hProcess);
        return static_cast<int>(code);
    }

    // Runs the uninstaller at program (the copy in the installed folder by
    // default) and answers its exit code (or -1).
    int Run(const std::string& arguments, const std::string& program = std::string())
    {
        PROCESS_INFORMATION process;
        if (!Start(program.empty() ? self : program, arguments, process))
            return -1;
        return Finish(process);
    }

    // For the runs that must end without removing anything. The last check shows that the removal
    // program was not even put in place.
    void ExpectUntouched()
    {
        EXPECT_TRUE(Exists(install + "\\Vesk5.exe"));
        EXPECT_TRUE(Exists(install + "\\Data\\a.vrd"));
        EXPECT_TRUE(Exists(install + "\\rmDroa.bin"));
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaRun"));
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry"));
        EXPECT_TRUE(Exists(group + "\\Play.lnk"));
        EXPECT_FALSE(Exists(copy));
    }

    // Each test has its own fixture object and so a fresh folder, which is deleted after TearDown.
    TempFolder root{"run"};
    std::string install, self, group, info, boxLog, helperLog, copy;
};

TEST_F(UninstallerRun, RemovesTheCopyAndHandsOverToTheRemovalProgram)
{
    // Here an asterisk and a tab stand before the path, and the run must still find the info file;
    // the other tests pass the path alone.
    const int code = Run("*\t " + info);
    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    EXPECT_EQ(code, 0) << Describe(boxes);
    ASSERT_EQ(boxes.size(), 1u) << Describe(boxes);
    EXPECT_EQ(boxes[0].text, "移除Vesk5嗎？");
    EXPECT_EQ(boxes[0].caption, "Droa移除程式");

    EXPECT_FALSE(Exists(install + "\\Vesk5.exe"));
    EXPECT_FALSE(Exists(install + "\\Data"));
    EXPECT_TRUE(Exists(self)) << "the removal program deletes the uninstaller";
    EXPECT_FALSE(Exists(install + "\\rmDroa.bin"));
    // The parent key must go as well once it is empty, so this fails on a machine with other keys
    // below it.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry"));
    EXPECT_FALSE(Exists(group));
    EXPECT_TRUE(Exists(copy));

    // The removal program was started without waiting for it; on a slow
    // machine its log can be read half written, so wait for all of it.
    const std::string expected = copy + " 3 " + self + "\n" + WindowsFolder() + "\n" + copy + "\n";
    std::string started;
    // Only the length decides when to stop; a log that is long enough but wrong fails the
    // comparison below. At 500 ms a look, this gives up after 360 looks.
    for (DWORD waited = 0; waited < kStartWait && started.size() < expected.size(); waited += 500) {
        Sleep(500);
        started = ReadAll(helperLog);
    }
    EXPECT_EQ(started, expected);
}

TEST_F(UninstallerRun, RefusesWhileTheGameRuns)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DROA_VESK5WINDOW";
    ASSERT_NE(RegisterClassA(&windowClass), 0) << "error " << GetLastError();
    // Created without WS_VISIBLE, so the game must be noticed even when its window is not shown.
    HWND game = CreateWindowA("DROA_VESK5WINDOW", "Vesk5", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
        windowClass.hInstance, nullptr);
    ASSERT_NE(game, nullptr) << "error " << GetLastError();

    // This thread handles no messages while it waits in Run, so the uninstaller has to notice the
    // window without an answer from it.
    const int code = Run(info);
    // Taken down before the checks: a failing ASSERT leaves the test at once, and a window left
    // over would make the later runs refuse too. The class can be unregistered only after its
    // window is gone.
    DestroyWindow(game);
    UnregisterClassA("DROA_VESK5WINDOW", windowClass.hInstance);

    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    // Every refusal here ends with 2, so the box text tells which one it was.
    EXPECT_EQ(code, 2);
    ASSERT_EQ(boxes.size(), 1u) << Describe(boxes);
    EXPECT_EQ(boxes[0].text, "請結束應用程式後再執行。");
    EXPECT_EQ(boxes[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR | MB_TASKMODAL));
    ExpectUntouched();
}

TEST_F(UninstallerRun, EndsQuietlyBesideAnotherUninstaller)
{
    // Created without being owned: its existence alone must stop the run. The handle stays open
    // until Run returns, because the name vanishes with the last handle.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "unDroaMutex");
    ASSERT_NE(mutex, nullptr);
    const int code = Run(info);
    CloseHandle(mutex);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(LoggedBoxes(boxLog).size(), 0u) << Describe(LoggedBoxes(boxLog));
    ExpectUntouched();
}

TEST_F(UninstallerRun, RemovesNothingWithoutTheRemovalProgram)
{
    DeleteFileA((install + "\\rmDroa.bin").c_str());
    const int code = Run(info);
    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    EXPECT_EQ(code, 2);
    // The first box is the question, answered Yes; the failure shows up only after it.
    ASSERT_EQ(boxes.size(), 2u) << Describe(boxes);
    EXPECT_EQ(boxes[1].text, "複製檔案失敗。");
    EXPECT_EQ(boxes[1].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    // Put back because ExpectUntouched looks for it; the other files are still as the run left
    // them.
    WriteFile(install + "\\rmDroa.bin");
    ExpectUntouched();
}

// Called for each window of the thread: TRUE goes on to the next, FALSE ends the search with the
// window stored in out. "#32770" is the system's class for dialogs, message boxes included; one
// not yet visible is passed over and found at a later look.
BOOL CALLBACK FindBox(HWND window, LPARAM out)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

// A message box of the process's thread, once one is up.
HWND WaitForBox(DWORD thread)
{
    // Timed by the clock: on a display that answers slowly each look can take long.
    for (const DWORD start = GetTickCount(); GetTickCount() - start < kBoxWait;) {
        HWND found = nullptr;
        EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr)
            return found;
        Sleep(200);
    }
    // A process that ended without a box also gets here, after the full wait.
    return nullptr;
}

TEST_F(UninstallerRun, ShippedProgramAsksThePersonWhateverItsEnvironmentSays)
{
    const std::string shipped = install + "\\unDroa-shipped.exe";
    ASSERT_TRUE(CopyFileA(HostPath(UNDROA_SHIPPED_EXE).c_str(), shipped.c_str(), FALSE));
    PROCESS_INFORMATION process;
    ASSERT_TRUE(Start(shipped, info, process));
    HWND box = WaitForBox(process.dwThreadId);
    // Ended before the ASSERT, which would leave the test with the program still running.
    if (box == nullptr)
        TerminateProcess(process.hProcess, static_cast<UINT>(-1));
    ASSERT_NE(box, nullptr) << "the question is a real box";
    // No: nothing is removed and the run ends.
    PostMessageA(box, WM_COMMAND, IDNO, 0);
    // Answering No gives the same exit code as a refusal.
    EXPECT_EQ(Finish(process), 2);
    EXPECT_TRUE(ReadAll(boxLog).empty()) << "no box is answered from the environment";
    ExpectUntouched();
}

TEST_F(UninstallerRun, RefusesToRunFromASystemFolder)
{
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
    const std::string placed = std::string(desktop) + "\\unDroa.exe";
    const std::string kept = std::string(desktop) + "\\undroa-keep.dat";
    ASSERT_TRUE(CopyFileA(HostPath(UNDROA_EXE).c_str(), placed.c_str(), FALSE));
    // Placed beside the program so that a missing removal program cannot be the cause of the
    // refusal.
    ASSERT_TRUE(CopyFileA(HostPath(UNDROA_FAKE_RMDROA).c_str(), (std::string(desktop) + "\\rmDroa.bin").c_str(),
        FALSE));
    WriteFile(kept);
    kit::UninstallInfoWriter w;
    // Replaces the info file from SetUp with one that names a file on the desktop, which must
    // survive.
    w.Key("TITLE", "Vesk5").File(kept);
    ASSERT_TRUE(w.Write(info));

    const int code = Run(info, placed);
    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    EXPECT_EQ(code, 2);
    // A single box means the refusal comes before the question.
    ASSERT_EQ(boxes.size(), 1u) << Describe(boxes);
    EXPECT_EQ(boxes[0].text, "移除程式不在應用程式的資料夾中，不能移除。");
    EXPECT_TRUE(Exists(kept));
    EXPECT_TRUE(Exists(std::string(desktop) + "\\rmDroa.bin"));
    EXPECT_FALSE(Exists(copy));
    // These lie outside root, so the fixture would not remove them.
    for (const std::string& f : {placed, kept, std::string(desktop) + "\\rmDroa.bin"})
        DeleteFileA(f.c_str());
}

}  // namespace
