#include "runtime/AppHost.h"

// The host when none is installed: the window build's asks the application
// (runtime/win/); the host build has no windows.
CAppHost& PlatformAppHost();

#ifndef VK_WIN32
CAppHost& PlatformAppHost()
{
    static CAppHost headless;
    return headless;
}
#endif

namespace {
CAppHost* g_host = nullptr;
}  // namespace

CAppHost& GetAppHost() { return g_host ? *g_host : PlatformAppHost(); }
void SetAppHost(CAppHost* host) { g_host = host; }
