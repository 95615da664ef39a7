/*
 * Builds pixel masks for rectangles, ellipses and rounded rectangles and combines them pixel by
 * pixel. A region is a half-open box plus one byte for each pixel of it, stored row by row, so a
 * coordinate becomes an index by subtracting the box's corner. Moving a region therefore changes
 * the box alone. The covered box may be larger than the set pixels, which is why GetBox scans the
 * mask instead of returning the stored box.
 */
#include "messages/MaskRegion.h"

#include <algorithm>

namespace {

bool InEllipse(int x, int y, int l, int t, int r, int b)
{
    // Pixel centres against the ellipse inscribed in the box, in integers.
    const int64_t w = r - l;
    const int64_t h = b - t;
    if (w <= 0 || h <= 0)
        return false;
    // Twice the distance from the pixel's centre to the ellipse's centre, so that half pixels stay
    // whole numbers: for w = 4 the columns give -3, -1, 1 and 3.
    const int64_t dx = 2 * (x - l) + 1 - w;
    const int64_t dy = 2 * (y - t) + 1 - h;
    // The ellipse equation multiplied out to avoid division. The products grow with the fourth
    // power of the size, hence the 64-bit operands.
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

}  // namespace

CMaskRegion CMaskRegion::Rect(int l, int t, int r, int b)
{
    CMaskRegion m;
    if (r <= l || b <= t)
        return m;
    m.m_box = {l, t, r, b};
    m.m_bits.assign(static_cast<size_t>(r - l) * (b - t), 1);
    return m;
}

CMaskRegion CMaskRegion::Ellipse(int l, int t, int r, int b)
{
    CMaskRegion m;
    if (r <= l || b <= t)
        return m;
    m.m_box = {l, t, r, b};
    m.m_bits.assign(static_cast<size_t>(r - l) * (b - t), 0);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            m.m_bits[static_cast<size_t>(y - t) * (r - l) + (x - l)] = InEllipse(x, y, l, t, r, b);
    return m;
}

CMaskRegion CMaskRegion::RoundRect(int l, int t, int r, int b, int cw, int ch)
{
    CMaskRegion m = Rect(l, t, r, b);
    if (m.IsEmpty())
        return m;
    // Corners larger than the box are cut to its size, so that the corner ellipses stay inside it.
    cw = std::min(cw, r - l);
    ch = std::min(ch, b - t);
    const int hw = cw / 2;
    const int hh = ch / 2;
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            int el = 0;
            int et = 0;
            bool corner = false;
            if (x < l + hw && y < t + hh) {
                el = l, et = t, corner = true;
            } else if (x >= r - hw && y < t + hh) {
                el = r - cw, et = t, corner = true;
            } else if (x < l + hw && y >= b - hh) {
                el = l, et = b - ch, corner = true;
            } else if (x >= r - hw && y >= b - hh) {
                el = r - cw, et = b - ch, corner = true;
            }
            // Each corner tests its quarter of a whole cw x ch ellipse; pixels outside the four
            // corner areas keep the 1 set by Rect.
            if (corner && !InEllipse(x, y, el, et, el + cw, et + ch))
                m.m_bits[static_cast<size_t>(y - t) * (r - l) + (x - l)] = 0;
        }
    }
    return m;
}

void CMaskRegion::Offset(int dx, int dy)
{
    m_box.left += dx;
    m_box.right += dx;
    m_box.top += dy;
    m_box.bottom += dy;
}

bool CMaskRegion::Contains(int x, int y) const
{
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom)
        return false;
    return m_bits[static_cast<size_t>(y - m_box.top) * (m_box.right - m_box.left) + (x - m_box.left)] != 0;
}

bool CMaskRegion::IsEmpty() const
{
    return std::find(m_bits.begin(), m_bits.end(), 1) == m_bits.end();
}

RECT CMaskRegion::GetBox() const
{
    RECT box = {0, 0, 0, 0};
    bool any = false;
    for (int y = m_box.top; y < m_box.bottom; ++y) {
        for (int x = m_box.left; x < m_box.right; ++x) {
            if (!Contains(x, y))
                continue;
            if (!any) {
                box = {x, y, x + 1, y + 1};
                any = true;
            } else {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

CMaskRegion CMaskRegion::Combine(const CMaskRegion& o, int op) const
{
    CMaskRegion m;
    const bool a = !m_bits.empty();
    const bool b = !o.m_bits.empty();
    if (!a && !b)
        return m;
    RECT box;
    // A side without a mask must not add its box to the bounds, or the result would stretch to
    // that box's 0, 0 corner.
    if (!a)
        box = o.m_box;
    else if (!b)
        box = m_box;
    else
        box = {std::min(m_box.left, o.m_box.left), std::min(m_box.top, o.m_box.top),
               std::max(m_box.right, o.m_box.right), std::max(m_box.bottom, o.m_box.bottom)};
    m.m_box = box;
    const int w = box.right - box.left;
    m.m_bits.assign(static_cast<size_t>(w) * (box.bottom - box.top), 0);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const bool p = Contains(x, y);
            const bool q = o.Contains(x, y);
            // Contains is false outside a region's own box, so the two boxes need not match.
            const bool v = op == 0 ? (p || q) : op == 1 ? (p && q) : (p != q);
            m.m_bits[static_cast<size_t>(y - box.top) * w + (x - box.left)] = v;
        }
    }
    return m;
}
