/*
 * Picks the marker graphic for a house and size, and animates a corps marker on its cell. Setup
 * turns facing and terrain into the first frame of a row, which Advance then uses to stay inside
 * that row. SetupFromUnit reads its input from a unit and refuses a bad cell or facing, where
 * Setup falls back to facing 0.
 */
#include "map/GundanUnitVO.h"

#include "map/MapCell.h"
#include "map/MapLayer.h"
#include "map/UnitAnimations.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "world/World.h"
#include "runtime/GraphicManager.h"
#include "world/Validity.h"

IMPLEMENT_DYNCREATE(CGundanUnitVO, CAnimationVO)

int GetGundanUnitStrength(CGundanUnitHandle unit) { return GetGundanUnitSoldiers(unit); }

int GetGundanMarkerSize(CGundanUnitHandle unit) { return GetGundanUnitSizeClass(unit); }

int GetGundanMarkerGraphic(CDaimyouHandle daimyo, int size)
{
    int colour;
    if (!IsValidDaimyou(daimyo))
        colour = 64;
    else if (daimyo->IsRebel())
        colour = 65;
    else if (daimyo->IsSubjugationTarget())
        colour = 66;
    else
        colour = daimyo->GetColour();
    // The size selects one of three graphic blocks 67 apart, and the colour is the offset inside
    // it. An invalid house has colour 64: size 5 gives 800, size 10 gives 733 and size 11 gives
    // 666.
    if (size < 6)
        return colour + 736;
    if (size <= 10)
        return colour + 669;
    return colour + 602;
}

bool CGundanUnitVO::Setup(int graphicId, const CMapPoint& cell, int facing)
{
    if (!IsValidGraphicId(graphicId))
        return false;
    m_nFirstFrame = facing >= 0 && facing <= 3 ? 4 * facing : 0;
    CMapCellHandle record;
    const bool onMap = cell.IsValid() && GetCurrentWorld();
    if (onMap) {
        GetCurrentWorld()->GetMapCell(cell, record);
        // Sixteen frames are four rows of four, so facing 2 starts at frame 8 on land and 24 on
        // water.
        if (IsValidMapCell(record) && (record->IsWater() || record->IsPort()))
            m_nFirstFrame += 16;
    }
    const SIZE size = GetGraphicSize(graphicId);
    const POINT at = cell.IsValid() ? StandOnCell(cell, size.cx / 4, size.cy / 8) : POINT{0, 0};
    if (!Create(graphicId, 8, 4, at.x, at.y))
        return false;
    SetLayer(cell.IsValid() ? static_cast<int>(CMapLayerKey(cell, 8, 1)) : 0);
    SetPhase(m_nFirstFrame);
    return true;
}

bool CGundanUnitVO::SetupFromUnit(CGundanUnitHandle unit)
{
    if (!IsValidGundanUnit(unit))
        return false;
    CUnitHandle u = ToUnitHandle(unit);
    const CMapPoint cell = u->GetPosition();
    const int facing = u->GetDirection();
    if (!cell.IsValid() || facing < 0 || facing > 3)
        return false;
    return Setup(u->GetPictureId(), cell, facing);
}

bool CGundanUnitVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    (void)steps;
    phase = NextInRow(phase, m_nFirstFrame, 4);
    return true;
}
