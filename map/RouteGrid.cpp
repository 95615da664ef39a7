#include "map/RouteGrid.h"

#include "map/MapPoint.h"

const int (*RouteNeighbours())[4]
{
    static int next[CMapPoint::CellCount][4];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            for (int d = 0; d < 4; ++d) {
                CMapPoint p;
                p.FromIndex(i);
                p.StepInDirection(d);
                next[i][d] = p.IsValid() ? p.GetIndex() : -1;
            }
        }
        built = true;
    }
    return next;
}

const uint8_t* RouteOffMapEdges()
{
    static uint8_t off[CMapPoint::CellCount];
    static bool built = false;
    if (!built) {
        const int(*next)[4] = RouteNeighbours();
        for (int i = 0; i < CMapPoint::CellCount; ++i)
            for (int d = 0; d < 4; ++d)
                if (next[i][d] < 0)
                    off[i] = static_cast<uint8_t>(off[i] | (1u << d));
        built = true;
    }
    return off;
}

const SRouteSpot* RouteSpots()
{
    static SRouteSpot spots[CMapPoint::CellCount];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < CMapPoint::CellCount; ++i) {
            CMapPoint p;
            p.FromIndex(i);
            spots[i] = SRouteSpot{static_cast<int16_t>(2 * p.x + (p.y & 1)), static_cast<int16_t>(p.y)};
        }
        built = true;
    }
    return spots;
}
