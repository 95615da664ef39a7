#pragma once
// The invariants of the castles', clans' and units' chains, checked over the
// whole world: a general in at most one chain, counts equal to the members
// reached, no cycles, a clan's castles in ascending id and agreeing with
// their owner fields, and the null records untouched.

#include <string>

class CWorld;

// The first broken invariant, or the empty text when all hold.
std::string CheckWorldInvariants(CWorld& world);
