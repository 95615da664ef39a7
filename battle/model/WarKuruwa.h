#pragma once
// The enclosures of a castle battle map: castle ground divided by walls and
// closed gates, numbered 0, 1, 2 ... from the castle's centre outward, with the
// gates between them recorded as links between their areas.

#include "battle/model/WarButaiList.h"
#include "battle/model/WarRouteSearch.h"

class CWarMap;

class CWarSetFieldKuruwa : public CWarByteGrid {
public:
    enum { None = 255 };
    CWarSetFieldKuruwa(int width, int height) : CWarByteGrid(width, height) { Reset(); }

    void Reset();
    int Compute(CWarMap& map);
    int GetNumber(CPoint cell) const { return IsInGrid(cell) ? Get(cell.x, cell.y) : int(None); }

private:
    void Flood(CWarMap& map, std::vector<uint8_t>& visited);

    CWarPointList m_flood;
    CWarPointList m_gates;
    int m_current = 0;
};
