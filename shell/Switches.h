#pragma once
// The game's command-line switches and the automatic-save window.

struct CVesk5Switches {
    int np = 0;
    int cl = 0;
    int as = 0;  // automatic saving, while the local date allows it
    int nm = 0;
    int at = -1;  // the number after AT, when below 100
};

// One switch, without its slash or minus, in any case. False when it is not
// one of ours (the switches keep their values).
bool ParseSwitch(const char* text, CVesk5Switches& switches);

// Automatic saving is on when AS was given and the local date lies in
// December 1998 or January 1999.
bool IsAutoSaveMode(const CVesk5Switches& switches, int year, int month);
