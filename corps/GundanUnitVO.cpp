/*
 * Chooses and animates the map marker of a corps. Strength becomes a size and size with house
 * colour a graphic, whose sheet holds four rows of four frames; Setup picks the row by facing and
 * Advance cycles within it.
 */
#include "corps/GundanUnitVO.h"

#include "records/Daimyou.h"
#include "runtime/GraphicManager.h"
#include "runtime/UnitAnimations.h"
#include "world/Validity.h"

IMPLEMENT_DYNCREATE(CGundanUnitVO, CAnimationVO)

int GetGundanUnitStrength(CGundanUnitHandle unit) { return GetGundanUnitSoldiers(unit); }

int GetGundanMarkerSize(CGundanUnitHandle unit)
{
    return IsValidGundanUnit(unit) ? GetGundanUnitSoldiers(unit) / 500 + 1 : 0;
}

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
    // The three size blocks lie 67 graphics apart, one per colour 0 to 66. A rebel corps of 2500
    // soldiers has size 6 and colour 65, so graphic 734.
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
    const SIZE size = GetGraphicSize(graphicId);
    // The mask keeps the row within 0 to 3; facing 2 plays frames 8 to 11.
    m_nFirstFrame = 4 * (facing & 3);
    const POINT at = cell.IsValid() ? StandOnCell(cell, size.cx / 4, size.cy / 4) : POINT{0, 0};
    if (!Create(graphicId, 4, 4, at.x, at.y))
        return false;
    SetPhase(m_nFirstFrame);
    return true;
}

bool CGundanUnitVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    (void)steps;
    phase = NextInRow(phase, m_nFirstFrame, 4);
    return true;
}
