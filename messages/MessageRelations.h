#pragma once
// The family relations that system values 206 to 209 ask about two persons,
// each given as its general and princess parts (one of them the null record).
#include "world/Handles.h"

int MessagePersonRelation(int code, CBushouHandle ga, CHimeHandle ha, CBushouHandle gb, CHimeHandle hb);
