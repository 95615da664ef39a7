#pragma once
// The cell grid of a map chip control: a diamond-shaped piece of the map
// around a centre cell laid over a background picture, the cells it covers,
// the conversions between control pixels and cells, and the layers of the
// objects put on its cells. The window part is map/win/MapChipCtrl.h.

#include "map/MapPoint.h"
#include "platform/core/Types.h"

class CMapChipGrid {
public:
    enum { kLayerTypes = 9, kObjectsPerCell = 5 };

    // Shape 0: a block along the two map axes; any other: map distance.
    void Setup(int centreX, int centreY, int radius, int shape, int cellWidth, int cellHeight);
    // Fixes the covered cells for a background of that width; false (and no
    // cell answers) without a background or with an empty cell size.
    bool Recompute(int backgroundWidth);
    bool IsReady() const { return m_ready; }

    // The top-left pixel of the cell's rectangle.
    POINT CellToPixel(const CMapPoint& cell) const;
    // The cell under the pixel; (-1, -1) until the grid is ready.
    CMapPoint PixelToCell(POINT pixel) const;
    // The cell under the pixel when it lies in the range, else (-1, -1).
    CMapPoint HitCell(POINT pixel) const;
    bool IsInRange(const CMapPoint& cell) const;
    // (row - first row) + 20 (k + 1) for the type 2^k, k 0-8; the row offset alone for any other type.
    int GetLayerBase(const CMapPoint& cell, int type) const;

    void SetOrigin(POINT origin) { m_origin = origin; }
    const CMapPoint& GetCentre() const { return m_centre; }
    const CMapPoint& GetFirst() const { return m_first; }
    const CMapPoint& GetLast() const { return m_last; }
    int GetRadius() const { return m_radius; }

private:
    CMapPoint m_centre = CMapPoint(-1, -1);
    CMapPoint m_first;
    CMapPoint m_last;
    int m_radius = 0;
    int m_shape = 0;
    POINT m_origin = {0, 0};
    SIZE m_cell = {0, 0};
    bool m_ready = false;
};

// The type 2^k of a layer index k (0-8).
inline int MapChipLayerType(int k) { return 1 << k; }
