#pragma once
// The general's sheet in its captive use, for a decision the model asks the
// player for (a captive after a battle, a plotter caught at a castle): the
// heading and the three choices' texts come ready, and a choice that is not
// allowed shows its text and is not taken.
#include "world/Handles.h"

// Answers 0 serve, 1 release, 2 execute, -1 without a choice. A null
// texts[1] shows the sheet without its serve button.
int RunCaptiveSheet(CBushouHandle captive, const char* const texts[4], const bool allowed[4]);
