#pragma once
// The game's message box without its window: the buttons of each box type,
// the codes they answer, and where everything goes.
#include "platform/core/Types.h"

#include <vector>

// Result codes, as the system's message boxes answer.
enum MessageBoxResult { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

struct CMessageBoxButtons {
    int count;
    int graphics[3];  // default pictures, 4 states side by side
    int results[3];   // what each button answers
    int cancel;       // what Escape or the close box answers; 0 = no effect
};

// Types 0 to 6; any other type has no buttons and no cancel.
CMessageBoxButtons GetMessageBoxButtons(int type);
// Ids from 147 to 388 replace the default of their place; others are ignored.
void ApplyButtonGraphics(CMessageBoxButtons* buttons, const int* given);

struct CMessageBoxLayout {
    int width;
    int height;
    RECT buttons[3];  // empty for buttons the type does not show
    RECT text;        // the picture static
};

// textW x textH: the text picture; buttonW x buttonH: the first button's
// whole graphic (four states side by side).
CMessageBoxLayout LayoutMessageBox(int type, int textW, int textH, int buttonW, int buttonH);

struct CFrameTile {
    int column, row;  // tile of the 3 x 3 frame graphic
    int x, y;         // where it is drawn
};
// The tiles of the frame of 24-pixel tiles over w x h, in drawing order:
// columns 0, 1 (repeated while x < w - 24) and 2, each with rows 0, 1
// (repeated likewise) and 2.
std::vector<CFrameTile> FrameTiles(int w, int h);
