// unDroa.exe: removes an installed copy as its uninstall-information file says.
#include "uninstaller/UnDroa.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    return RunUninstaller(commandLine);
}
