// The uninstaller's run with its boxes answered, for the tests that start it
// as the system does: each box is appended to the file UNDROA_TEST_BOXES
// names and answered Yes, Abort or OK.
#include "uninstaller/Boxes.h"
#include "uninstaller/UnDroa.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const char* logPath = std::getenv("UNDROA_TEST_BOXES");
    const std::string log = logPath != nullptr ? logPath : "";
    SetBoxHandler([log](const char* text, const char* caption, unsigned type) {
        if (std::FILE* file = std::fopen(log.c_str(), "ab")) {
            std::fprintf(file, "%x\x1f%s\x1f%s\x1e", type, caption, text);
            std::fclose(file);
        }
        switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return IDYES;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDOK;
        }
    });
    return RunUninstaller(commandLine);
}
