// unDroa.exe: removes an installed copy as its uninstall-information file says.
#include "uninstaller/Boxes.h"
#include "uninstaller/UnDroa.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Test runs set UNDROA_TEST_BOXES to a file: every box is written there
// instead of shown, and answered Yes, Abort or OK.
void AnswerBoxesInto(const char* logPath)
{
    const std::string log = logPath;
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
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    if (const char* log = std::getenv("UNDROA_TEST_BOXES"))
        AnswerBoxesInto(log);
    return RunUninstaller(commandLine);
}
