// The Windows NT test.
#include "uninstaller/UnDroa.h"

#include "uninstaller/TextSub.h"

#include <windows.h>

bool IsWindowsNT()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return false;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string FontFolderFor(const std::string& windowsFolder, bool nt)
{
    // Only the first NT releases kept fonts in SYSTEM; every NT since keeps
    // them in FONTS, as the other Windows do.
    (void)nt;
    return JoinPath(windowsFolder, "FONTS");
}
