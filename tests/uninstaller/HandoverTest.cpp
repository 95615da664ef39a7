// Copying the removal program away and marking the copy for deletion at restart.
#include "tests/uninstaller/UninstallTestSupport.h"
#include "uninstaller/UnDroa.h"

#include <gtest/gtest.h>

namespace {

using namespace undroa_test;

// Runs the hand-over steps against real files, the registry and WININIT.INI. One test fills
// temporary folders, lets CopyRemovalProgram carry the helper from the install folder to the
// Windows folder, and reads the result back. The other calls ScheduleHelperDeletion once for each
// kind of Windows and looks for the path where that kind keeps its list. PendingRenames serves the
// NT half by returning the registry value as printable text, or an empty string when it can't be
// read.
std::string PendingRenames()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
            &key) != ERROR_SUCCESS)
        return std::string();
    char data[16384] = {};
    // Two bytes stay zero behind the data. A list longer than 16382 bytes makes the query fail,
    // and the result is then empty.
    DWORD size = sizeof data - 2;
    DWORD type = 0;
    std::string out;
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data), &size)
        == ERROR_SUCCESS)
        out.assign(data, size);
    RegCloseKey(key);
    // The list's strings are separated by zero bytes; bars keep them apart and visible in the
    // failure message.
    for (char& c : out)
        if (c == '\0')
            c = '|';
    return out;
}

TEST(UninstallHandover, CopiesTheRemovalProgramAway)
{
    TempFolder root("handover");
    UninstallFolders folders;
    folders.windows = root / "Windows";
    folders.install = root / "Droa Games\\Vesk5";
    folders.self = folders.install + "\\unDroa.exe";
    MakeFolders(folders.windows);
    MakeFolders(folders.install);
    WriteFile(folders.install + "\\rmDroa.bin", "new helper");
    // DeleteFile refuses a read-only file, so the source can only go once this attribute is
    // cleared.
    SetFileAttributesA((folders.install + "\\rmDroa.bin").c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string copy = folders.windows + "\\~rmDroa.~";
    WriteFile(copy, "left by an earlier run");

    ASSERT_EQ(RemovalProgramCopy(folders), copy);
    ASSERT_TRUE(CopyRemovalProgram(folders));
    EXPECT_FALSE(Exists(folders.install + "\\rmDroa.bin")) << "the source goes once copied";
    std::FILE* file = std::fopen(copy.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char text[32] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_STREQ(text, "new helper") << "an earlier copy is replaced";
    EXPECT_EQ(GetFileAttributesA(copy.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    // The first call removed the source, so a second one must report failure.
    EXPECT_FALSE(CopyRemovalProgram(folders)) << "without rmDroa.bin there is nothing to copy";
}

TEST(UninstallHandover, MarksTheCopyForDeletionAtRestart)
{
    TempFolder root("restart");
    const std::string copy = root / "~rmDroa.~";
    WriteFile(copy);
    ScheduleHelperDeletion(copy, true);
    const std::string pending = PendingRenames();
    EXPECT_NE(pending.find(copy), std::string::npos) << "pending renames: " << pending;
    EXPECT_TRUE(Exists(copy)) << "it stays until the restart";

    // Windows without NT keeps the list in WININIT.INI of the Windows folder.
    const std::string wininit = WindowsFolder() + "\\WININIT.INI";
    // An entry left from before could satisfy the check below without the call having written
    // anything.
    DeleteFileA(wininit.c_str());
    ScheduleHelperDeletion(copy, false);
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("rename", "NUL", "", value, sizeof value, wininit.c_str());
    EXPECT_EQ(std::string(value), copy);
    DeleteFileA(wininit.c_str());
}

}  // namespace
