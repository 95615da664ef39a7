#pragma once
// How the general's life events reach the player: texts of the main message
// file, shown through the sink as a plain popup or as a general's face message.
// Nothing is shown when no campaign is open (no game document).

#include "world/Handles.h"

#include <cstdint>

// A campaign is open: its document registered its world.
int HasGameDocument();
// The plain popup (display type -1).
void ShowPlainMessage(uint32_t id, const char* text);
// The face message of the general (display type 58).
void ShowFaceMessage(uint32_t id, CBushouHandle speaker, const char* text);

// An uprising unit that ends: the view is brought to it, then every member
// leaves it and his record is cleared (the uprising's people leave play).
void CenterOnUnit(CUnitHandle unit);
void DisbandUprising(CUnitHandle unit);
