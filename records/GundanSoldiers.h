#pragma once
// The strength of a corps as the game shows it.
#include "world/Handles.h"

// The soldier strength of a valid corps unit: its members' soldiers together,
// ten times that for an uprising; 0 otherwise.
int GetGundanUnitSoldiers(CGundanUnitHandle unit);
