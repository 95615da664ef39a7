// Hand-over to the maker's removal program, which deletes what we cannot:
// our own program file and the folders that hold it.
#include "uninstaller/UnDroa.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/TextSub.h"

#include <windows.h>

#include <cstdio>

std::string RemovalProgramCopy(const UninstallFolders& folders)
{
    return JoinPath(folders.windows, "~rmDroa.~");
}

bool CopyRemovalProgram(const UninstallFolders& folders)
{
    std::string ownFolder, ownName;
    SplitPath(folders.self, ownFolder, ownName);
    const std::string source = JoinPath(ownFolder, "rmDroa.bin");
    const std::string copy = RemovalProgramCopy(folders);
    if (!CopyFileA(source.c_str(), copy.c_str(), FALSE))
        return false;
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(source.c_str());
    return true;
}

void ScheduleHelperDeletion(const std::string& copy, bool nt)
{
    if (nt)
        MoveFileExA(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    else
        WritePrivateProfileStringA("rename", "NUL", copy.c_str(), "WININIT.INI");
}

bool StartRemovalProgram(const UninstallFolders& folders, int depth)
{
    const std::string copy = RemovalProgramCopy(folders);
    // The own path goes last and unquoted: it is the whole rest of the line.
    char commandLine[2 * (kMaxText + 1) + 16];
    std::snprintf(commandLine, sizeof commandLine, "%s %d %s", copy.c_str(), depth, folders.self.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(copy.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, folders.windows.c_str(),
            &startup, &process)) {
        ShowApiError("CreateProcess");
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
