#pragma once
// Drawing order of the main map: bands, then rows top to bottom, then one of
// eighteen orders within a row. Corps, domestic and event objects on the map
// take their layers from it too.

#include "map/MapPoint.h"

class CMapLayerKey {
public:
    enum { Orders = 18, BandSize = CMapPoint::Rows * Orders };

    // Only the cell's row counts.
    CMapLayerKey(const CMapPoint& cell, int order, int band) : m_value(band * BandSize + cell.y * Orders + order) {}

    int GetValue() const { return m_value; }
    operator int() const { return m_value; }

private:
    int m_value;
};
