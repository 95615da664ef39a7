// Entry point of the game program: the application object and the class
// library's main.
#include "shell/win/Vesk5App.h"

namespace {
CVesk5App theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    return AfxWinMain(instance, previous, commandLine, show);
}
