// The drive probe of the disc search.
#include <windows.h>

bool PlatformDriveRootExists(char letter)
{
    char root[4] = {letter, ':', '\\', 0};
    return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;  // GetDriveType
}
