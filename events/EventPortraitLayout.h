#pragma once
// Where the event portrait dialog puts its picture and its text: the picture
// on top, the text on a solid background below it, everything centred in a
// frame with margins of 8 pixels.
#include "platform/core/Types.h"

struct CEventPortraitLayout {
    int width, height;   // the whole frame
    POINT picture;       // the picture's top left
    POINT text;          // the text's and its background's top left
    SIZE background;     // the background under the text; 0 x 0 without text
};

enum { kEventPortraitMargin = 8 };

// textShown: the text and its background were both made.
CEventPortraitLayout LayoutEventPortrait(SIZE picture, bool textShown, SIZE text);
