// The run: refusals, the information file, the question, removal, hand-over.
#include "uninstaller/UnDroa.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"
#include "uninstaller/resource.h"

#include <windows.h>
#include <objbase.h>

namespace {

// The run's results: 1 means the removal ran but left something behind or could not start the
// copied program, 2 means a refusal, a declined question or a failed copy, before
// RemoveInstallation was called.
constexpr int kAllRemoved = 0;
constexpr int kSomethingStayed = 1;
constexpr int kNothingRemoved = 2;

void CenterWindow(HWND window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // SWP_NOSIZE makes the two zero sizes ignored. On a screen 1024 wide, a window 300 wide gets
    // its left edge at (1024 - 300) / 2 = 362.
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CenterWindow(window);
        UpdateWindow(window);
        return TRUE;
    }
    return FALSE;
}

bool GetFolder(UINT (WINAPI *query)(LPSTR, UINT), std::string& folder)
{
    char path[kMaxText + 1];
    const UINT length = query(path, sizeof path);
    // Both queries return 0 on failure and, when the buffer is too small, the size they need. A
    // result of at least the buffer size therefore means that path holds no usable text.
    if (length == 0 || length >= sizeof path)
        return false;
    folder = path;
    return true;
}

// Everything after the mutex is held: the caller closes it.
int RunHoldingMutex(const char* commandLine, UninstallFolders& folders)
{
    if (!GetFolder(GetWindowsDirectoryA, folders.windows)) {
        ShowBox("檢查Windows資料夾失敗。", kCaption, MB_OK);
        return kNothingRemoved;
    }
    folders.nt = IsWindowsNT();
    folders.fonts = FontFolderFor(folders.windows, folders.nt);
    if (!GetFolder(GetSystemDirectoryA, folders.system)) {
        ShowBox("檢查系統資料夾失敗。", kCaption, MB_OK);
        return kNothingRemoved;
    }
    // The copy is wherever the uninstaller sits: one placed at a drive root
    // or in a system folder would make that whole folder "inside".
    const std::vector<std::string> systemFolders =
        SystemFolders(LongPathOf(folders.windows), LongPathOf(folders.system));
    if (!IsUsableInstallFolder(LongPathOf(folders.install), LongPathOf(folders.windows), systemFolders)) {
        ShowBox("移除程式不在應用程式的資料夾中，不能移除。", kCaption, MB_OK | MB_ICONERROR);
        return kNothingRemoved;
    }
    std::string path;
    if (!InfoPathFromCommandLine(commandLine, path)) {
        ShowBox("如果想移除應用程式，\n請選擇控制台中的「新增／移除程式」。", kCaption, MB_OK);
        return kNothingRemoved;
    }

    UninstallInfo info;
    if (!ReadUninstallInfo(path.c_str(), info))
        return kNothingRemoved;
    if (!ConfirmRemoval(info))
        return kNothingRemoved;

    HCURSOR previousCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    HWND progress = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROGRESS), nullptr,
        ProgressDialogProc, 0);
    CoInitialize(nullptr);

    int result = kNothingRemoved;
    // The copy comes before any removal, so a failure here leaves the installation untouched and
    // result stays at kNothingRemoved.
    if (!CopyRemovalProgram(folders)) {
        ShowBox("複製檔案失敗。", kCaption, MB_OK | MB_ICONERROR);
    } else {
        RemovalReport report;
        RemoveInstallation(info, folders, report);
        const std::string copy = RemovalProgramCopy(folders);
        ScheduleHelperDeletion(copy, folders.nt);
        // The depth is taken from info now because the next line frees it, and StartRemovalProgram
        // needs the value after that.
        const int depth = BoundedFolderDepth(info.dirDepth, LongPathOf(folders.self), systemFolders);
        FreeUninstallInfo(info);
        const bool started = StartRemovalProgram(folders, depth);
        // One item left behind or a copy that did not start is enough for result 1; only a
        // complete report together with a started copy gives 0.
        result = (report.incomplete || !started) ? kSomethingStayed : kAllRemoved;
    }
    SetCursor(previousCursor);
    if (progress != nullptr)
        DestroyWindow(progress);
    return result;
}

}  // namespace

// Leading blanks and asterisks are skipped in any mix, so " *C:\App\x.inf" gives "C:\App\x.inf".
// TrimBlanks serves only the test for an empty line: blanks at the end stay in the path.
bool InfoPathFromCommandLine(const char* commandLine, std::string& path)
{
    if (commandLine == nullptr || TrimBlanks(commandLine).empty())
        return false;
    // Quotes are part of the path: the system's removal entry passes none.
    const char* start = commandLine;
    while (*start == ' ' || *start == '\t' || *start == '*')
        ++start;
    path = start;
    return true;
}

int RunUninstaller(const char* commandLine)
{
    if (FindWindowA("DROA_VESK5WINDOW", nullptr) != nullptr) {
        ShowBox("請結束應用程式後再執行。", kCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return kNothingRemoved;
    }
    UninstallFolders folders;
    char self[kMaxText + 1];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    // A path that does not fit is cut and reported as the full buffer size, so that length is
    // refused along with 0. A cut path would name the wrong install folder below.
    if (length == 0 || length >= sizeof self) {
        ShowApiError("GetModuleFileName");
        return kNothingRemoved;
    }
    folders.self = self;
    std::string ownName;
    // The install folder is the one this program runs from, not one named by the information file;
    // RunHoldingMutex checks it before anything is removed.
    SplitPath(folders.self, folders.install, ownName);

    // The name existing at all means another uninstaller is at work, and this one ends without a
    // box.
    HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "unDroaMutex");
    if (other != nullptr) {
        CloseHandle(other);
        return kNothingRemoved;
    }
    // Created unowned, since nobody waits on it: the open handle alone marks this run.
    // RunHoldingMutex has many early returns, and keeping them in their own function leaves one
    // place to close the handle.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "unDroaMutex");
    const int result = RunHoldingMutex(commandLine, folders);
    if (mutex != nullptr)
        CloseHandle(mutex);
    return result;
}
