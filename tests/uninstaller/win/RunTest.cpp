// The real program, started the way the system's software removal starts it,
// with its boxes answered through UNDROA_TEST_BOXES.
#include "tests/uninstaller/UninstallTestSupport.h"
#include "tools/kit/UninstallInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace undroa_test;

const char kUninstallList[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Every process start is slow when Wine itself runs under emulation.
constexpr DWORD kStartWait = 15 * 60 * 1000;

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

std::vector<Box> LoggedBoxes(const std::string& path)
{
    std::vector<Box> boxes;
    const std::string log = ReadAll(path);
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = log.find('\x1e', at);
        const std::string record = log.substr(at, end - at);
        const std::size_t a = record.find('\x1f');
        const std::size_t b = record.find('\x1f', a + 1);
        Box box;
        box.type = static_cast<unsigned>(std::strtoul(record.substr(0, a).c_str(), nullptr, 16));
        box.caption = record.substr(a + 1, b - a - 1);
        box.text = record.substr(b + 1);
        boxes.push_back(box);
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

class UninstallerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        install = root / "Droa Games\\Vesk5";
        MakeFolders(install + "\\Data");
        WriteFile(install + "\\Vesk5.exe");
        WriteFile(install + "\\Data\\a.vrd");
        self = install + "\\unDroa.exe";
        ASSERT_TRUE(CopyFileA(HostPath(UNDROA_EXE).c_str(), self.c_str(), FALSE))
            << HostPath(UNDROA_EXE) << " to " << self << ": error " << GetLastError();
        ASSERT_TRUE(CopyFileA(HostPath(UNDROA_FAKE_RMDROA).c_str(), (install + "\\rmDroa.bin").c_str(), FALSE));
        SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaRun", "Path", install);
        SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry", "DisplayName", "x");
        group = ProgramsFolder() + "\\Droa Undroa Run";
        MakeFolders(group);
        WriteFile(group + "\\Play.lnk");

        info = root / "uninst.inf";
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
        DeleteFileA(copy.c_str());
    }

    void TearDown() override
    {
        DeleteRegTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaRun");
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa");
        DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry");
        RemoveTree(group);
    }

    // Runs the copied uninstaller and answers its exit code (or -1).
    int Run(const std::string& arguments)
    {
        SetEnvironmentVariableA("UNDROA_TEST_BOXES", boxLog.c_str());
        SetEnvironmentVariableA("UNDROA_FAKE_LOG", helperLog.c_str());
        std::string commandLine = "\"" + self + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(self.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, root.Path().c_str(),
                &startup, &process))
            return -1;
        CloseHandle(process.hThread);
        DWORD code = static_cast<DWORD>(-1);
        if (WaitForSingleObject(process.hProcess, kStartWait) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        return static_cast<int>(code);
    }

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

    TempFolder root{"run"};
    std::string install, self, group, info, boxLog, helperLog, copy;
};

TEST_F(UninstallerRun, RemovesTheCopyAndHandsOverToTheRemovalProgram)
{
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
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaRun Entry"));
    EXPECT_FALSE(Exists(group));
    EXPECT_TRUE(Exists(copy));

    // The removal program was started without waiting for it.
    std::string started;
    for (DWORD waited = 0; waited < kStartWait && started.empty(); waited += 500) {
        Sleep(500);
        started = ReadAll(helperLog);
    }
    const std::string expected = copy + " 3 " + self + "\n" + WindowsFolder() + "\n" + copy + "\n";
    EXPECT_EQ(started, expected);
}

TEST_F(UninstallerRun, RefusesWhileTheGameRuns)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DROA_VESK5WINDOW";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND game = CreateWindowA("DROA_VESK5WINDOW", "Vesk5", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
        windowClass.hInstance, nullptr);
    ASSERT_NE(game, nullptr);

    const int code = Run(info);
    DestroyWindow(game);
    UnregisterClassA("DROA_VESK5WINDOW", windowClass.hInstance);

    const std::vector<Box> boxes = LoggedBoxes(boxLog);
    EXPECT_EQ(code, 2);
    ASSERT_EQ(boxes.size(), 1u) << Describe(boxes);
    EXPECT_EQ(boxes[0].text, "請結束應用程式後再執行。");
    EXPECT_EQ(boxes[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR | MB_TASKMODAL));
    ExpectUntouched();
}

TEST_F(UninstallerRun, EndsQuietlyBesideAnotherUninstaller)
{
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
    ASSERT_EQ(boxes.size(), 2u) << Describe(boxes);
    EXPECT_EQ(boxes[1].text, "複製檔案失敗。");
    EXPECT_EQ(boxes[1].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    WriteFile(install + "\\rmDroa.bin");
    ExpectUntouched();
}

}  // namespace
