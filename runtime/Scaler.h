#pragma once
// A box size that turns points and rectangles by quarter turns inside the box:
// battle area patterns turned by a unit's facing, the battle small map turned
// with the view. Mode 1 is a clockwise quarter turn on screen (y downwards),
// 2 a half turn, 3 counter-clockwise. With a 1 x 1 box the modes turn offsets
// about the origin.

#include "platform/core/Geometry.h"

class CScaler : public CSize {
public:
    CScaler() : CSize(0, 0) {}
    explicit CScaler(int n) : CSize(n, n) {}
    CScaler(int width, int height) : CSize(width, height) {}

    void SetSize(int n) { CSize::SetSize(n, n); }
    void SetSize(int width, int height) { CSize::SetSize(width, height); }

    // By mode bits 0-1; quarter turns map the turned box back onto the box.
    void Turn(int& x, int& y, int mode) const;
    void TurnPoint(POINT& p, int mode) const;
    // Turns both corners and normalises.
    void TurnRect(RECT& r, int mode) const;
};
