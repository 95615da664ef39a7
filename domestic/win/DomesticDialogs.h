#pragma once
// The domestic dialogs and windows the game program registers at start-up,
// and what their windows share.
#include <cstdint>

class CBushouList;
class CString;
class CWnd;

void RegisterDomesticDialogs();

// The generals' list over `parent` with the given columns: the offered
// generals, the preselected ones marked; false when the player cancels.
bool PickDomesticGenerals(CWnd* parent, const uint8_t* columns, int columnCount, const CBushouList& offered,
                          int maxChoices, const char* prompt, const char* caption, const CBushouList& preselected,
                          CBushouList& chosen);
// A control's tooltip from the message its choice names; none for 0.
int ShowToolTipMessage(int message, CString& text);
