#pragma once
// A cell of the 200 x 170 strategic map. Rows are staggered: odd rows sit half
// a cell to the right, so a cell touches four neighbours across its edges.

#include "platform/core/Types.h"

#include <cstdint>

class CMapPoint {
public:
    enum { Columns = 200, Rows = 170, CellCount = Columns * Rows };

    int x;
    int y;

    CMapPoint() : x(-1), y(-1) {}
    CMapPoint(int ax, int ay) : x(ax), y(ay) {}
    // A packed cell: x in the low 16 bits, y in the high 16 bits, both signed.
    explicit CMapPoint(uint32_t packed)
        : x(static_cast<int16_t>(packed & 0xFFFF)), y(static_cast<int16_t>(packed >> 16))
    {
    }

    void InitXY(int ax, int ay) { x = ax; y = ay; }
    void SetInvalid() { x = -1; y = -1; }
    bool IsValid() const { return x >= 0 && x < Columns && y >= 0 && y < Rows; }
    void Clamp();
    bool Equals(int ax, int ay) const { return x == ax && y == ay; }
    bool operator==(const CMapPoint& o) const { return Equals(o.x, o.y); }
    bool operator!=(const CMapPoint& o) const { return !Equals(o.x, o.y); }

    // x * 170 + y, the order in which the world keeps its cells.
    int GetIndex() const { return x * Rows + y; }
    void FromIndex(int i) { x = i / Rows; y = i % Rows; }

    // a steps along the down-right axis, then b along the down-left axis; may
    // leave the map. The packed form carries a in x and b in y.
    void Step(int a, int b);
    void Step(const CMapPoint& axes) { Step(axes.x, axes.y); }
    // One step across edge d (0 up-right, 1 down-right, 2 down-left, 3 up-left);
    // any other d stays put. Inline: the neighbour loops call it per cell.
    void StepInDirection(int d)
    {
        // The cells above and below are x and x + 1 on an odd row, x - 1 and x on an even one.
        const int odd = y & 1;
        switch (d) {
        case 0: x += odd; --y; break;
        case 1: x += odd; ++y; break;
        case 2: x += odd - 1; ++y; break;
        case 3: x += odd - 1; --y; break;
        default: break;
        }
    }
    // Least number of edge crossings between the two cells.
    int Distance(const CMapPoint& other) const;
    // The axis counts that Step needs to reach the target; |a| + |b| is the distance.
    void GetAxisSteps(const CMapPoint& target, int& a, int& b) const;
    CMapPoint GetAxisStepsTo(const CMapPoint& target) const;

    // The cell's bounding rectangle on the map picture, and its top-left corner.
    void GetPixelRect(RECT& rc) const;
    CMapPoint GetPixelPos() const;
    void ToPixel();
    // This point, taken as a map-picture pixel, becomes the cell under it.
    void FromPixel();
    void SetFromPixel(const POINT& pixel);
};

// The same conversions on two integers held by the caller.
void MapCellToPixel(int& x, int& y);
void MapPixelToCell(int& x, int& y);
