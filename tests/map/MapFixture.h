#pragma once
// A small map for the cell tests: the builder's plain land, with cells painted
// on it by terrain feature, construction and road.
#include "map/MapCell.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

namespace mapfix {
enum Feature { Sea = 0, Lake = 4, Mountain = 36, Hills = 138, Plain = 139, Marsh = 140, Beach = 141, Temple = 142,
               Palace = 143, Kyoto = 145, Port = 148, River = 150, RiverA = 149 };
enum { None = 255 };

inline CMapCellHandle Paint(const CMapPoint& p, int feature, int object = None, int road = None, int province = 0)
{
    CMapCellHandle cell(p);
    cell->SetTerrainFeature(feature);
    cell->SetKensetsu(object);
    cell->SetRoadPiece(road);
    cell->SetCountryId(province);
    return cell;
}

// Province 0 everywhere in a block around the point, so the castle rules see
// one province.
inline void OwnProvince(const CMapPoint& centre, int radius, int province = 0)
{
    for (int x = centre.x - radius; x <= centre.x + radius; ++x)
        for (int y = centre.y - 2 * radius; y <= centre.y + 2 * radius; ++y) {
            CMapCellHandle cell(CMapPoint(x, y));
            if (IsValidMapCell(cell))
                cell->SetCountryId(province);
        }
}
// Plain land of the province again, with nothing on it, in the block around
// the point, so one world serves a table of cases.
inline void Clear(const CMapPoint& centre, int radius, int province = 0)
{
    for (int x = centre.x - radius; x <= centre.x + radius; ++x)
        for (int y = centre.y - 2 * radius; y <= centre.y + 2 * radius; ++y) {
            CMapCellHandle cell(CMapPoint(x, y));
            if (!IsValidMapCell(cell))
                continue;
            Paint(CMapPoint(x, y), Plain, None, None, province);
            cell->SetFlags(0);
            cell->SetCastleSite(None);
        }
}
} // namespace mapfix
