#pragma once
// What stands on a map cell, asked of the current world.
#include "world/Handles.h"

// The first unit of the world's unit list standing on (x, y); else the null unit.
CUnitHandle FindUnitAt(int x, int y);
