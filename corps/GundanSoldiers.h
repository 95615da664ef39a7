#pragma once
// The strength of a corps as the game shows it.
#include "world/Handles.h"

// The soldiers of a valid corps unit (its members' together); 0 otherwise.
int GetGundanUnitSoldiers(CGundanUnitHandle unit);
