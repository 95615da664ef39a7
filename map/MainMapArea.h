#pragma once
// Where the main map view looks: the extent of the map picture, the part of it
// to which centring confines the visible rectangle and the cells a visible
// rectangle touches. Pictures on a cell: map/UnitAnimations.h.

#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "world/Handles.h"

#include <cstdint>

class CWorld;

namespace mainmap {
// The scrollable picture.
constexpr int kPictureWidth = 12928;
constexpr int kPictureHeight = 2752;
// Centring and the initial placement keep the visible rectangle inside this.
constexpr int kAreaRight = 12832;
constexpr int kAreaBottom = 2736;
// The default centre: the middle of the area.
constexpr int kDefaultCentreX = 6416;
constexpr int kDefaultCentreY = 1368;
}  // namespace mainmap

// x in the low 16 bits, y in the high 16 bits (process messages, tags, "Pos").
inline uint32_t PackMapCell(const CMapPoint& cell)
{
    return (static_cast<uint32_t>(cell.y) << 16) | (static_cast<uint32_t>(cell.x) & 0xFFFF);
}
inline uint32_t PackPixel(int x, int y) { return (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF); }

// A rectangle wider or taller than the area takes the area's extent on that
// axis; otherwise it is shifted inside.
RECT FitIntoMapArea(const RECT& r);
// A rectangle of that size centred on the pixel, fitted into the area.
RECT MapViewAround(int centreX, int centreY, int width, int height);
// A rectangle of that size centred on the cell's rectangle, fitted into the area.
RECT MapViewAroundCell(const CMapPoint& cell, int width, int height);
// Whether the cell's rectangle meets the rectangle.
bool IsCellInRect(const CMapPoint& cell, const RECT& r);
// The cell under a map-picture pixel; it may lie off the map.
CMapPoint MapCellAtPixel(int x, int y);

// The cells of a visible rectangle grown by half a cell on every side,
// column by column, each with its record.
class CVisibleCellIterator {
public:
    explicit CVisibleCellIterator(CWorld* world = nullptr) : m_world(world) {}
    void SetWorld(CWorld* world) { m_world = world; }

    // False for an empty rectangle (and then Next yields nothing).
    bool Start(const RECT& visible);
    // False after the last cell, or at the first cell without a record.
    bool Next(CMapPoint& cell, CMapCellHandle& record);

    const CMapPoint& GetFirst() const { return m_first; }
    const CMapPoint& GetLast() const { return m_last; }

private:
    CMapPoint m_current;
    CMapPoint m_first;
    CMapPoint m_last;
    CWorld* m_world;
};
