// The removal steps: registry, files, folders, shared libraries, fonts, shortcuts.
#include "uninstaller/UnDroa.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/Drive.h"
#include "uninstaller/Registry.h"
#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"
#include "uninstaller/UnDll.h"
#include "uninstaller/UnFont.h"

#include <cstdio>

namespace {

const char kUninstallList[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kEudcKey[] = "EUDC\\932";
const char kEudcValue[] = "SystemDefaultEUDCFont";

// Open with no sharing: true only when the file exists and no one holds it.
bool IsFreeFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The uninstaller's own file and the folders that hold it are the removal
// program's to delete.
bool IsLeftToRemovalProgram(const std::string& path, const UninstallFolders& folders, bool folder)
{
    if (folders.self.empty())
        return false;
    const std::string self = LongPathOf(folders.self);
    return folder ? IsInsideFolder(self, LongPathOf(path), false) : EqualNoCase(LongPathOf(path), self);
}

void RemoveListedFile(const std::string& path, const UninstallFolders& folders, RemovalReport& report)
{
    if (!IsOwnedPath(path, folders.install, false)) {
        report.Skip(path);
        return;
    }
    if (IsLeftToRemovalProgram(path, folders, false))
        return;
    // A link is deleted as a link; resetting its attributes would reach its target.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str()))
        return;
    if (IsFreeFile(path)) {
        char text[kMaxText + 64];
        std::snprintf(text, sizeof text, "無法刪除%s檔案", path.c_str());
        ShowBox(text, kCaption, MB_OK | MB_ICONERROR);
    }
    if (PathPresent(path))
        report.Stayed();
}

void RemoveListedFolder(const std::string& path, const UninstallFolders& folders, RemovalReport& report)
{
    // The folders that hold the uninstaller (the maker's folder above the
    // copy among them) are the removal program's, up to the depth it is given.
    if (IsLeftToRemovalProgram(path, folders, true))
        return;
    if (!IsOwnedPath(path, folders.install, true)) {
        report.Skip(path);
        return;
    }
    // Only an empty folder goes; one that still holds files stays quietly.
    if (!RemoveDirectoryA(path.c_str()) && PathPresent(path))
        report.Stayed();
}

// The link is ours when it is our font's path or bare name, exactly: any part
// of a name would be found in other products' links too.
bool NamesFont(const std::string& link, const std::string& font)
{
    if (link == font)
        return true;
    std::string folder, name;
    SplitPath(link, folder, name);
    return !folder.empty() && name == font;
}

}  // namespace

void RemoveEudcFontLink(const UninstallInfo& info, RemovalReport& report)
{
    if (!info.gaiji || TrimBlanks(*info.gaiji).empty())
        return;
    try {
        // Opened, not created: a missing key holds no link of ours.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kEudcKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        char data[kMaxText + 1] = {};
        DWORD type = 0;
        DWORD size = sizeof data - 1;
        if (RegQueryValueExA(key, kEudcValue, nullptr, &type, reinterpret_cast<BYTE*>(data), &size)
                == ERROR_SUCCESS
            && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            data[size < sizeof data ? size : sizeof data - 1] = '\0';
            if (NamesFont(data, *info.gaiji) && RegDeleteValueA(key, kEudcValue) != ERROR_SUCCESS)
                report.Stayed();
        }
        RegCloseKey(key);
    } catch (...) {
        char text[kMaxText + 96];
        // "外字ファイル%sをシステムから切り離せませんでした": Japanese, its kana in
        // the HKSCS extension of Big5, which the code page converter lacks.
        static const char kNotDetached[] = "\xa5\x7e\xa6\x72\xc7\xd1\xc7\x7b\xc7\x7e\xc7\xe7%s\xc7\x79\xc7\xb3\xc7\xb5\xc7\xc2\xc7\xdc\xc6\xf1\xc7\x70\xa4\xc1\xc7\x71\xc2\xf7\xc7\x42\xc7\x65\xc7\x42\xc7\x7a\xc7\x4e\xc6\xfd\xc7\x46";
        std::snprintf(text, sizeof text, kNotDetached, info.gaiji->c_str());
        ShowBox(text, kCaption, MB_OK | MB_ICONERROR);
    }
}

void RemoveRegistryKeys(const UninstallInfo& info, const UninstallFolders& folders, RemovalReport& report)
{
    if (info.appKey) {
        const std::string lmKey = JoinPath("SOFTWARE\\Droa", *info.appKey);
        const std::string cuKey = JoinPath("Software\\Droa", *info.appKey);
        const bool present = KeyExists(HKEY_LOCAL_MACHINE, lmKey) || KeyExists(HKEY_CURRENT_USER, cuKey);
        // A blank or climbing name would aim at the company key itself, and
        // any other product of the maker's is one name away: the key goes only
        // when one of its values names this copy.
        if (!IsRelativeChain(*info.appKey)
            || (present && !KeyNamesFolder(HKEY_LOCAL_MACHINE, lmKey, folders.install)
                && !KeyNamesFolder(HKEY_CURRENT_USER, cuKey, folders.install))) {
            report.Skip("APPREGISTRY=" + *info.appKey);
        } else if (present) {
            const std::string version = info.appVersion ? *info.appVersion : std::string();
            if (!DeleteApplicationKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa", *info.appKey, version))
                report.Stayed();
            if (!DeleteApplicationKey(HKEY_CURRENT_USER, "Software\\Droa", *info.appKey, version))
                report.Stayed();
        }
    }
    if (info.uninstallEntry) {
        const std::string entry = JoinPath(kUninstallList, *info.uninstallEntry);
        // An empty entry would aim at the whole uninstall list; an entry whose
        // command starts some other program than this uninstaller is another
        // product's.
        if (!IsRelativeChain(*info.uninstallEntry)
            || (KeyExists(HKEY_LOCAL_MACHINE, entry)
                && !NamesPathIn(StringValue(HKEY_LOCAL_MACHINE, entry, "UninstallString"), folders.self, true))) {
            report.Skip("UNREGISTRY=" + *info.uninstallEntry);
        } else if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, entry.c_str()) != ERROR_SUCCESS
            && KeyExists(HKEY_LOCAL_MACHINE, entry)) {
            report.Stayed();
        }
    }
    RemoveEudcFontLink(info, report);
}

void RemoveFilesAndDirectories(const UninstallInfo& info, const UninstallFolders& folders,
    RemovalReport& report)
{
    for (const std::string& path : info.files)
        RemoveListedFile(path, folders, report);
    for (const std::string& path : info.folders)
        RemoveListedFolder(path, folders, report);
    if (info.addedFolder)
        RemoveListedFolder(*info.addedFolder, folders, report);

    ClearInUseList();
    for (const std::string& name : info.dlls)
        AddInUseFile(folders.system, name);
    ShowInUseFiles(nullptr, kCaption);

    for (const FontEntry& font : info.fonts)
        RemoveFont(nullptr, kCaption, folders.fonts, font.file, font.valueName, folders.nt, report);
}

void RemoveInstallation(const UninstallInfo& info, const UninstallFolders& folders, RemovalReport& report)
{
    if (info.dropped)
        report.Stayed();
    RemoveRegistryKeys(info, folders, report);
    RemoveFilesAndDirectories(info, folders, report);
    RemoveMenuItems(info.menuGroup, info.menuItems, folders.install, report);
    ShowSkippedEntries(report);
}

void ShowSkippedEntries(const RemovalReport& report)
{
    if (report.skipped.empty())
        return;
    // Bounded, whatever the information file holds.
    constexpr std::size_t kMaxShown = 16;
    std::string text = "以下項目不屬於這個應用程式，因此沒有刪除。\n\n";
    for (std::size_t i = 0; i < report.skipped.size() && i < kMaxShown; ++i)
        text += report.skipped[i] + "\n";
    if (report.skipped.size() > kMaxShown)
        text += "‧‧‧\n";
    ShowBox(text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
}
