#include "runtime/AppHost.h"

namespace {
CAppHost g_headless;
CAppHost* g_host = &g_headless;
}  // namespace

CAppHost& GetAppHost() { return *g_host; }
void SetAppHost(CAppHost* host) { g_host = host ? host : &g_headless; }
