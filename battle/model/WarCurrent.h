#pragma once
// The current battle as the battle code asks about it: the manager, its view
// and the map may all be absent (between battles, or a battle without view).

#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"

inline CWarManager* CurrentWarManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

inline CWarBattleView* CurrentWarView()
{
    CWarManager* manager = CurrentWarManager();
    return manager ? manager->GetView() : nullptr;
}

// 0 small, 1 medium, 2 large; 0 without a map.
inline int CurrentWarMapSize()
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetSizeCode() : 0;
}

inline bool IsCurrentWarSiege()
{
    const CWarManager* manager = CurrentWarManager();
    return manager && manager->IsSiege();
}

// Rain or snow today: no fire, no guns, no cannon.
inline bool IsCurrentWarWet()
{
    const CWarManager* manager = CurrentWarManager();
    return manager && IsWetWeather(manager->GetWeather());
}
