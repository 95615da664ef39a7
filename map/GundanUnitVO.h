#pragma once
// Corps units on the strategic map as other subsystems show them: their
// strength, the marker of their size and house, and the marker's visual object.
#include "map/MapPoint.h"
#include "records/GundanSoldiers.h"
#include "runtime/AnimationVO.h"
#include "world/Handles.h"

// The figure on a corps badge: its soldiers.
int GetGundanUnitStrength(CGundanUnitHandle unit);
// The size value that chooses the marker: the corps' size class (members, or
// an uprising's soldiers in fifties); 0 for anything but a valid corps.
int GetGundanMarkerSize(CGundanUnitHandle unit);
// The marker graphic for a house and a size value.
int GetGundanMarkerGraphic(CDaimyouHandle daimyo, int size);

// A corps marker standing on its cell, cycling the frames of its facing.
class CGundanUnitVO : public CAnimationVO {
    DECLARE_DYNCREATE(CGundanUnitVO)
public:
    explicit CGundanUnitVO(int startOffset = 0) : CAnimationVO(startOffset, -1), m_nFirstFrame(0) {}
    // Rows 0-3 are the four facings on land, rows 4-7 the same on water or
    // in a port; columns the frames of one.
    bool Setup(int graphicId, const CMapPoint& cell, int facing);
    // The unit's picture, cell and facing; false for an invalid unit, cell or facing.
    bool SetupFromUnit(CGundanUnitHandle unit);
    bool Advance(int& phase, POINT& position, int& layer, int steps) override;

    int GetFirstFrame() const { return m_nFirstFrame; }

protected:
    int m_nFirstFrame;
};
