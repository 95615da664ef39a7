// Entry point of the game program: the application object and the class
// library's main (one running copy, found by the main window class, and a
// clean exit when the main window closes).
#include "shell/win/ShellStandIn.h"

namespace {
CVesk5App theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    return AfxWinMain(instance, previous, commandLine, show);
}
