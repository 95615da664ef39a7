#pragma once
// A cell of the 200 x 170 strategic map. Rows are staggered: odd rows sit half
// a cell to the right, so a cell touches four neighbours across its edges.

#include "platform/core/Types.h"

class CMapPoint {
public:
    enum { Columns = 200, Rows = 170, CellCount = Columns * Rows };

    int x;
    int y;

    CMapPoint() : x(-1), y(-1) {}
    CMapPoint(int ax, int ay) : x(ax), y(ay) {}

    void InitXY(int ax, int ay) { x = ax; y = ay; }
    void SetInvalid() { x = -1; y = -1; }
    bool IsValid() const { return x >= 0 && x < Columns && y >= 0 && y < Rows; }
    bool Equals(int ax, int ay) const { return x == ax && y == ay; }
    bool operator==(const CMapPoint& o) const { return Equals(o.x, o.y); }
    bool operator!=(const CMapPoint& o) const { return !Equals(o.x, o.y); }

    // x * 170 + y, the order in which the world keeps its cells.
    int GetIndex() const { return x * Rows + y; }
    void FromIndex(int i) { x = i / Rows; y = i % Rows; }

    // a steps along the down-right axis, then b along the down-left axis; may leave the map.
    void Step(int a, int b);
    // One step across edge d (0 up-right, 1 down-right, 2 down-left, 3 up-left).
    void StepInDirection(int d);
    // Least number of edge crossings between the two cells.
    int Distance(const CMapPoint& other) const;
    void GetAxisSteps(const CMapPoint& target, int& a, int& b) const;

    void GetPixelRect(RECT& rc) const;
    void SetFromPixel(const POINT& pixel);
};
