#pragma once
// Sizing a window around a client area of a given size.
#include <windows.h>

// Resizes the window so that its client area (scroll bars included) is
// width x height. Flag 4 keeps its horizontal centre where it stood, flag 2
// its vertical centre; otherwise its top-left corner stays.
void FitWindowToClientSize(HWND window, int width, int height, int flags);
