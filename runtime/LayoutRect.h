#pragma once
// A rectangle that aligns itself to another rectangle or a point and fits
// itself into a bound: pictures on map cells, popups and balloons in views,
// controls in dialogs.
//
// Flags: bits 0-1 columns (1 left edges, 2 right edges, 3 centres), bits 2-3
// rows (4 top edges, 8 bottom edges, 12 centres); 0 leaves that direction.
// 9 stands a picture on a map cell, 15 centres it.

#include "platform/core/Geometry.h"

enum LayoutFlags : unsigned {
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignHCenter = 3,
    kAlignTop = 4,
    kAlignBottom = 8,
    kAlignVCenter = 12,
};

class CLayoutRect : public CRect {
public:
    CLayoutRect() : CRect(0, 0, 0, 0) {}
    CLayoutRect(int l, int t, int r, int b) : CRect(l, t, r, b) {}
    explicit CLayoutRect(const RECT& r) : CRect(r) {}

    void AlignTo(const RECT& r, unsigned flags);
    void AlignToPoint(POINT p, unsigned flags);
    // With alignment bits of a direction, aligns that way; without, a
    // rectangle larger than the bound takes the bound's edges, and one that
    // sticks out on one side is pulled back to that side.
    void FitInto(const RECT& bound, unsigned flags);
};
