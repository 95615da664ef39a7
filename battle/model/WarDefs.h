#pragma once
// The battle's fixed definitions: directions and their cell steps, the texts
// the battle screens show, the terrain-effect values, the formation matchups
// and the aptitude factor of the strength formula.

#include "platform/core/Geometry.h"

// Directions 0 north, 1 east, 2 south, 3 west; 4 is no direction.
enum { kWarNorth = 0, kWarEast = 1, kWarSouth = 2, kWarWest = 3, kWarNoDirection = 4 };

inline int OppositeDirection(int d) { return (d + 2) % 4; }

// The cell step of direction d (0..3; callers pass only those).
CPoint GetDirectionOffset(int d);
// The direction whose step is the offset; 4 for (0, 0), diagonals and longer steps.
int GetDirectionOfOffset(CPoint offset);

const char* GetDirectionName(int d);
const char* GetWarPolicyName(int n);
const char* GetTerrainName(int kind);
const char* GetJinkeiName(int n);
const char* GetJinkeiStrongText(int n);
const char* GetJinkeiWeakText(int n);
const char* GetTroopKindName(int kind);
const char* GetButaiStateName(int n);
// The picture of the battle map for a size code 0..2.
const char* GetWarMapPictureName(int sizeCode);

// Number of land terrain kinds (0..19; 18 and 19 are reported for fences and earth walls).
const int kWarTerrainKinds = 20;
inline bool IsWarTerrainKind(int kind) { return kind >= 0 && kind < kWarTerrainKinds; }

// The two terrain-effect values; watchtowers and the keep take theirs from the
// defence of the current battle map's castle.
int GetTerrainEffectA(int kind);
int GetTerrainEffectB(int kind);

// 1 when formation `own` is strong against `other`, 2 when weak, else 0.
int GetJinkeiCompatibility(int own, int other);
// The factor of aptitude level 0..5; 1 outside.
int GetAptitudeFactor(int level);
