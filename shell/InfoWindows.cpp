/*
 * Keeps one window class for each kind of information window; a value out of range is ignored when
 * registering and answers null when asked for.
 */
#include "shell/InfoWindows.h"

namespace {
const CRuntimeClass* g_windows[static_cast<int>(InfoWindow::Count)] = {};
}

void RegisterInfoWindow(InfoWindow which, const CRuntimeClass* windowClass)
{
    const int i = static_cast<int>(which);
    if (i >= 0 && i < static_cast<int>(InfoWindow::Count))
        g_windows[i] = windowClass;
}

const CRuntimeClass* GetInfoWindowClass(InfoWindow which)
{
    const int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(InfoWindow::Count) ? g_windows[i] : nullptr;
}
