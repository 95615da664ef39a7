#pragma once
// The block of cells around a castle made its own ground for the plan tests:
// each cell of the 5 by 5 block but the castle's is the castle's site, in
// its province.
#include "domestic/NaiseiDevelopCommand.h"
#include "map/MapCell.h"
#include "records/Shiro.h"

inline void MarkPlanBlock(CShiroHandle castle)
{
    const CMapPoint c = castle->GetPosition();
    for (int i = 0; i < 25; ++i) {
        if (i == 12)
            continue;
        CMapCellHandle cell(CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, i));
        cell->SetCastleSite(64 + castle->GetId() / 5);
        cell->SetCountryId(castle->GetId() / 5);
    }
}
