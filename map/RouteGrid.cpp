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
