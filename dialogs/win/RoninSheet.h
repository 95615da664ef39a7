#pragma once
// The general's sheet in its decision use for a ronin who asks to serve at a
// player's castle: the request's text, and take him in or turn him away.
#include "world/Handles.h"

// Answers 0 when he is taken in, 3 when he is turned away, 4 when the sheet
// could not be shown.
int RunRoninSheet(CBushouHandle ronin, int titlePicture, const char* asking, const char* accepted,
                  const char* refused);
