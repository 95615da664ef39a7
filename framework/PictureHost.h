#pragma once
// What pictures ask of the system: the screen size and a file name from the
// player. The win32 build asks the system; the host build answers from here,
// and tests set the screen size they want.
#include "platform/core/String.h"
#include "platform/core/Types.h"

SIZE GetScreenSize();
#if !VK_WIN32
void SetHostScreenSize(int cx, int cy);
#endif

// Asks for a picture file to open (save = 0) or to save; 0 when cancelled.
int AskPictureFileName(int save, CString& path);
// Tells the player a picture file could not be written (the runtime shows it
// through its sink, runtime/UiSink.cpp).
void ShowPictureFileFailure(const char* text);
