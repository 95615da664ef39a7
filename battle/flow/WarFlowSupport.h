#pragma once
// What the battle controller, the quick battle and the start process share:
// the general that stands for an army in the result, the battle experience,
// and letting go of the battle view before it is hidden.

#include "world/Handles.h"

class CWarGundan;
class CWarManager;
struct CWarResultRecord;

// The general the result names for an army: the general of its
// commander-in-chief unit, else the commander of its strategic corps unit,
// else the null general (also for no army).
CBushouHandle GetWarFirstBushou(const CWarGundan* army);

// The corps' commander is an independent force or leads an uprising (status
// 6, 11 or 12): such an army gains no battle experience.
bool IsWarCommanderBusy(CGundanUnitHandle corps);
// The corps' commander leads an uprising (status 11 or 12): such an army
// eats no supplies in the quick battle.
bool IsWarCommanderInUnit(CGundanUnitHandle corps);

// Battle experience on medium and large maps: the deciding army's leaders
// 4, 2, 2 and the other's 2, 1, 1; both 2, 1, 1 when undecided. Silent: a
// formation learnt on the way is not announced.
void AwardWarExperience(CWarManager& manager, int silent);
// The commander-in-chief a, vice-commanders b, the strategist c, for the
// army's field units; captains of the generated pool get nothing.
void AwardWarBattleExperience(CWarGundan* army, int a, int b, int c, int silent);

// The result of the current battle for the aftermath.
void FillWarResultRecord(CWarManager& manager, int isQuick, CWarResultRecord& record);

// The map and every unit stop pointing into the battle view's layer manager
// and the manager forgets the view, so that the view can go.
void ReleaseWarView();
