/*
 * Tests paths against the live file system: FileExists checks the drive and then searches for the
 * name, while PathPresent only asks for attributes.
 */
#include "uninstaller/Drive.h"

#include "uninstaller/Boxes.h"

#include <windows.h>

bool FileExists(const std::string& path)
{
    if (path.size() < 2 || path[1] != ':')
        return false;
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return false;
    // A pattern would find some other file.
    if (path.find_first_of("*?") != std::string::npos)
        return false;
    const char root[] = {letter, ':', '\\', '\0'};
    // A letter without a drive behind it ends here, before any search.
    const UINT type = GetDriveTypeA(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    // A failed close is reported but does not change the answer.
    if (!FindClose(search))
        ShowApiError("FindClose");
    // The search finds folders too, so the attribute decides.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PathPresent(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
