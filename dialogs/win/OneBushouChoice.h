#pragma once
// One general chosen in the general list: the commands' dialogs ask for the
// general who goes, or for a target, this way.
#include "platform/win/AfxWin.h"
#include "world/HandleLists.h"

#include <cstdint>

// A tab of chosen columns for the list: the column ids and the tab's name.
struct CListColumnTab {
    const uint8_t* ids;
    int count;
    const char* name;
};

// The general list over the offer, one choice, with the column tab and the
// prompt where given; false when it was closed without one.
bool ChooseOneBushou(CWnd* parent, const CBushouList& offer, const CListColumnTab* tab, const char* prompt,
                     CBushouHandle& chosen);
