// Stands in for the maker's removal program: writes down how it was started.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    const char* log = std::getenv("UNDROA_FAKE_LOG");
    if (log == nullptr)
        return 1;
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::FILE* file = std::fopen(log, "wb");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%s\n%s\n%s\n", GetCommandLineA(), folder, self);
    std::fclose(file);
    return 0;
}
