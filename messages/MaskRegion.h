#pragma once
// A pixel region kept as a mask over its bounding box: the frame and tail
// shapes of the text pictures. Built and combined in plain memory, so that
// layout is the same on the host and on Windows and the frame is filled by
// writing palette indexes straight into the picture.
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

class CMaskRegion {
public:
    CMaskRegion() = default;
    static CMaskRegion Rect(int l, int t, int r, int b);
    static CMaskRegion Ellipse(int l, int t, int r, int b);
    // A rectangle with elliptic corners of cw x ch.
    static CMaskRegion RoundRect(int l, int t, int r, int b, int cw, int ch);

    CMaskRegion Union(const CMaskRegion& o) const { return Combine(o, 0); }
    CMaskRegion Intersect(const CMaskRegion& o) const { return Combine(o, 1); }
    CMaskRegion Xor(const CMaskRegion& o) const { return Combine(o, 2); }
    void Offset(int dx, int dy);

    bool Contains(int x, int y) const;
    bool IsEmpty() const;
    // The box of the set pixels (empty when none).
    RECT GetBox() const;

private:
    CMaskRegion Combine(const CMaskRegion& o, int op) const;

    RECT m_box = {0, 0, 0, 0};  // area the mask covers
    std::vector<uint8_t> m_bits;
};
