// Start-menu shortcuts of the installed copy.
#include "uninstaller/UnDroa.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/Drive.h"
#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

namespace {

bool ProgramsFolder(std::string& folder)
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &list)) || list == nullptr)
        return false;
    char path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListA(list, path);
    // The shell allocated the list and the caller must free it; doing so before ok is tested
    // covers both outcomes.
    CoTaskMemFree(list);
    if (!ok)
        return false;
    folder = path;
    return true;
}

// The file a shell link starts; empty when the file is no shell link.
std::string ShortcutTarget(const std::string& shortcut)
{
    // An S_FALSE result also counts as success and needs its CoUninitialize. When the thread
    // already uses another COM mode the call fails, and nothing may be undone at the end.
    const HRESULT init = CoInitialize(nullptr);
    std::string target;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
            reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t wide[MAX_PATH];
            // Load takes a wide path. A name that does not fit in MAX_PATH characters converts to
            // 0, and the target stays empty.
            if (MultiByteToWideChar(CP_ACP, 0, shortcut.c_str(), -1, wide, MAX_PATH) > 0
                && SUCCEEDED(file->Load(wide, STGM_READ))) {
                char path[MAX_PATH] = {};
                // S_OK is compared exactly because S_FALSE, also a success code, means the link
                // holds no path. SLGP_RAWPATH returns the path as stored, with environment
                // variables not expanded.
                if (link->GetPath(path, sizeof path, nullptr, SLGP_RAWPATH) == S_OK)
                    target = path;
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return target;
}

}  // namespace

void RemoveMenuItems(const std::optional<std::string>& menuGroup, const std::vector<std::string>& names,
    const std::string& installFolder, RemovalReport& report)
{
    if (!menuGroup)
        return;
    // Only the product's own group beneath Programs.
    if (!IsRelativeChain(*menuGroup)) {
        report.Skip("MENUGROUP=" + *menuGroup);
        return;
    }
    std::string programs;
    if (!ProgramsFolder(programs)) {
        report.Stayed();
        return;
    }
    const std::string group = JoinPath(programs, *menuGroup);
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        // The extension is added before the test, so the check covers the very file name that
        // would be deleted.
        if (!IsPlainName(name + ".lnk")) {
            report.Skip("MENUITEM=" + name);
            continue;
        }
        const std::string shortcut = JoinPath(group, name + ".lnk");
        // Only shortcuts that start a file of this copy: the group may be
        // another product's, and so may the names.
        if (PathPresent(shortcut)
            && (!IsOwnedPath(shortcut, group, false)
                || !IsInsideFolder(LongPathOf(ShortcutTarget(shortcut)), LongPathOf(installFolder), true))) {
            report.Skip("MENUITEM=" + name);
            continue;
        }
        // A shortcut that does not exist skips the ownership test above, fails here and at the
        // open below, and is then found absent, so it raises neither a box nor a report.
        if (DeleteFileA(shortcut.c_str())) {
            SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, shortcut.c_str(), nullptr);
            continue;
        }
        // Opened only to see whether the file is still there and free: no sharing is allowed, so a
        // file in use elsewhere fails to open and gets no box. The test after it still reports
        // that file as left behind.
        HANDLE file = CreateFileA(shortcut.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            char text[kMaxText + 64];
            std::snprintf(text, sizeof text, "無法刪除選單中的%s%s。", name.c_str(), ".lnk");
            ShowBox(text, "刪除選單錯誤", MB_OK | MB_ICONERROR);
        }
        if (PathPresent(shortcut))
            report.Stayed();
    }
    // This succeeds only on an empty folder, so a group that still holds other shortcuts survives
    // and is reported.
    if (RemoveDirectoryA(group.c_str()))
        SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHA, group.c_str(), nullptr);
    else if (PathPresent(group))
        report.Stayed();
}
