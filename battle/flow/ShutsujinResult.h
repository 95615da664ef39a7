#pragma once
// What an attack that ends without a battle hands to the battle aftermath, in
// place of a fought battle's result. It owns nothing.

#include "world/Handles.h"

#include <cstdint>

class CShutsujinResult {
public:
    CShutsujinResult() = default;

    // The attacking corps' commander; a general of a player's house makes the
    // attacker a player's, anyone else the computer's.
    void SetCommander(CBushouHandle commander);

    CBushouHandle commander;
    // The castle attacked; the null castle for an attack on a corps in the field.
    CShiroHandle castle;
    // In the numbering of the battle manager's outcome; 4: the castle surrendered.
    int32_t outcome = 0;
    // Battle-map size code plus one: 1 small, 2 medium, 3 large.
    int32_t battleSize = 0;
    int32_t computerAttacker = 1;
};
