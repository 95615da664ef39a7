/*
 * Answers four separate questions about a work of some kind on a cell: its amount, merit, cost and
 * category. Amounts and categories are fixed in code, while merit and cost come from the kind
 * table. INT_MAX is a refusal and not a quantity, so callers must test for it before they add or
 * divide.
 */
#include "map/KensetsuWork.h"

#include "map/MapCell.h"
#include "map/MapPoints.h"
#include "map/MapTables.h"
#include "world/Validity.h"

#include <climits>

namespace {
// The cell at the point, or null when the point names no cell.
const CMapCell* CellAt(const CMapPoint& at)
{
    const CMapCellHandle cell(at);
    return IsValidMapCell(cell) ? cell.Get() : nullptr;
}

// Picks a value by the distance from the first kind of a group: kind 12 with first 11 is level 1
// and gives b.
int ByLevel(int kind, int first, int a, int b, int c)
{
    const int level = kind - first;
    return level == 0 ? a : (level == 1 ? b : c);
}
} // namespace

int GetRoadWorkAmount(const CMapPoint& at)
{
    const CMapCell* cell = CellAt(at);
    if (!cell || cell->IsWater())
        return INT_MAX;
    if (cell->IsPlain())
        return 100;
    if (cell->IsHills())
        return 140;
    if (cell->IsRiver())
        return cell->IsEmbankment() ? 200 : 250;
    return INT_MAX;
}

int GetKensetsuWorkAmount(const CMapPoint& at, int kind)
{
    const CMapCell* cell = CellAt(at);
    if (!cell)
        return INT_MAX;
    switch (kind) {
    case 0: return cell->IsPlain() || cell->IsHills() ? 150 : INT_MAX;
    case 1:
    case 2:
    case 3: return ByLevel(kind, 1, 100, 140, 200);
    case 4:
    case 5:
    case 6: return ByLevel(kind, 4, 100, 140, 200);
    case 7: return 300;
    case 11:
    case 12:
    case 13: return ByLevel(kind, 11, 100, 140, 200);
    case 14: return 500;
    case 16: return 2000;
    case 17: return GetFloodLevel(at.x, at.y) == 2 ? 200 : 140;
    case 18: return 200;
    default: return INT_MAX;
    }
}

int GetKensetsuWorkMerit(const CMapPoint& at, int kind)
{
    const CMapCell* cell = CellAt(at);
    if (!cell)
        return INT_MAX;
    const SKensetsuKindRow* row = GetKensetsuKindRow(kind);
    // The table's 255 means the work is impossible and must be caught before the nonzero test, or
    // it would pass as a merit. Zero, or no row at all, leaves the decision to the rules by kind
    // below.
    const int merit = row ? row->merit : 0;
    if (merit == 255)
        return INT_MAX;
    if (merit != 0)
        return merit;
    if (kind == 0)
        return cell->IsPlain() || cell->IsHills() ? 8 : 0;
    if (kind == 4)
        return 4;
    if (kind == 17)
        return 12;
    return 0;
}

int GetKensetsuWorkCost(const CMapPoint& at, int kind)
{
    if (!CellAt(at))
        return INT_MAX;
    const SKensetsuKindRow* row = GetKensetsuKindRow(kind);
    // A kind without a row costs 0; INT_MAX is kept for an invalid cell.
    return row ? row->cost : 0;
}

int GetKensetsuWorkCategory(const CMapPoint& at, int kind)
{
    const CMapCell* cell = CellAt(at);
    if (!cell)
        return 0;
    if (kind >= 0 && kind <= 3)
        return 1;
    if (kind >= 4 && kind <= 6)
        return 2;
    if (kind == 7 || (kind >= 11 && kind <= 14) || kind == 16 || kind == 17)
        return 3;
    if (kind == 18)
        return GetSpecialtyGold(cell->GetCountryId()) != 0 ? 2 : 1;
    return 0;
}
