#pragma once
// Whether the game has ended, asked once a month before the month change.
#include "world/Handles.h"

class CWorld;

enum GameEndKind {
    kGameGoesOn = 0,
    kGameUnified,   // one clan left, holding all 64 main castles
    kGameNoClan,    // no clan left
    kGameHegemony,  // the holder of shogunate post 0 dominates the land
    kGameTimeLimit, // the year 1700
};

struct CGameEnd {
    GameEndKind kind = kGameGoesOn;
    CDaimyouHandle daimyou;  // the unifier or the holder; null otherwise
};

CGameEnd TestGameEnd(CWorld& world);
inline bool IsGameOver(CWorld& world) { return TestGameEnd(world).kind != kGameGoesOn; }

// Main castles a clan must hold for hegemony.
int HegemonyThreshold(bool advancedLevel);
// The level bit of the options word.
const unsigned kOptionAdvancedLevel = 0x0040;
