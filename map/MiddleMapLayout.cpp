/*
 * Lays out the middle map: it turns cells into pixels, loads an 8-bit colour map, works out a
 * zoomed view and places markers, pins and labels. For a zoomed view, CountryPixelRect gives a
 * source rectangle, ComputeZoom turns such a rectangle into a Zoom, and ZoomPosition needs that
 * Zoom to place a cell. Apart from the loaded pixels, nothing here is kept between calls.
 */
#include "map/MiddleMapLayout.h"

#include "map/MiddleMapAnchors.h"
#include "runtime/GameFile.h"

#include <algorithm>
#include <cstdlib>

namespace midmap {

namespace {

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Dword(const uint8_t* p) { return Word(p) | Word(p + 2) << 16; }

// When low exceeds high, low wins, so a marker in too small a box sits at its left or top edge.
int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

void ClampMarker(POINT& p, const RECT& bounds)
{
    p.x = Clamp(p.x, bounds.left, bounds.right - kMarker);
    p.y = Clamp(p.y, bounds.top, bounds.bottom - kMarker);
}

}  // namespace

bool GetAnchor(int province, POINT& out)
{
    if (province < 0 || province >= kProvinces)
        return false;
    out.x = kMiddleMapAnchors[province][0];
    out.y = kMiddleMapAnchors[province][1];
    return true;
}

// Each cell takes three pixels across and two down, with odd rows one pixel to the right: (10, 5)
// gives (31, 10).
POINT CellPixel(const CMapPoint& cell) { return {3 * cell.x + ((cell.y & 1) ? 1 : 0), 2 * cell.y}; }

POINT CellPixelCentre(const CMapPoint& cell)
{
    POINT p = CellPixel(cell);
    return {p.x + 1, p.y + 1};
}

// Accepts only an uncompressed 8-bit bitmap of the map's size and keeps its palette indexes, top
// row first. The pixels are cleared before any test, so after a failure ValueAt answers -1.
bool CColourMap::Load(const uint8_t* b, size_t size)
{
    m_pixels.clear();
    if (!b || size < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint32_t offBits = Dword(b + 10), headerSize = Dword(b + 14);
    if (headerSize < 40 || size < 14 + size_t(headerSize))
        return false;
    const int32_t width = static_cast<int32_t>(Dword(b + 18)), height = static_cast<int32_t>(Dword(b + 22));
    const uint32_t bits = Word(b + 28), compression = Dword(b + 30);
    if (bits != 8 || compression != 0 || width != kWidth || (height != kHeight && height != -kHeight))
        return false;
    // Bitmap rows are padded to a multiple of four bytes. The offset is compared with the size
    // first because the unsigned subtraction would otherwise wrap.
    const size_t stride = (size_t(kWidth) + 3) & ~size_t(3);
    if (offBits > size || size - offBits < stride * kHeight)
        return false;
    m_pixels.resize(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // A positive height means that the bottom row is stored first, so y = 0 takes the last
        // stored row.
        const int row = height > 0 ? kHeight - 1 - y : y;
        std::copy_n(b + offBits + stride * size_t(row), kWidth, m_pixels.begin() + ptrdiff_t(y) * kWidth);
    }
    return true;
}

bool CColourMap::LoadFile(const char* path)
{
    m_pixels.clear();
    CGameFile file;
    if (!file.Open(path, kGameFileRead))
        return false;
    std::vector<uint8_t> bytes;
    try {
        const DWORD length = file.GetLength();
        // Far more than the picture can need: anything larger is not one.
        if (length > 4u * 1024 * 1024)
            return false;
        bytes.resize(length);
        if (length && file.Read(bytes.data(), length) != length)
            return false;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return Load(bytes.data(), bytes.size());
}

int CColourMap::ValueAt(int x, int y) const
{
    if (m_pixels.empty() || !InArea(x, y))
        return -1;
    return m_pixels[size_t(y) * kWidth + size_t(x)];
}

bool CountryPixelRect(const RECT& e, RECT& out)
{
    if (e.left < 0 || e.top < 0 || e.left > e.right || e.top > e.bottom || e.right >= CMapPoint::Columns ||
        e.bottom >= CMapPoint::Rows)
        return false;
    // The right and bottom cells are included, and the row after the last is rounded up to even:
    // columns 10-19 and rows 20-28 give 29, 39, 61, 60 before the margin.
    RECT r = {3 * e.left - 1, 2 * e.top - 1, 3 * (e.right + 1) + 1,
              2 * (e.bottom + 1 + (e.bottom + 1) % 2)};
    // z is the percentage that makes the height about five markers, and at least 1 because the
    // next line divides by it. The margin is half a marker, measured in unzoomed pixels.
    const int z = std::max(1, static_cast<int>(kMarker * 500 / (r.bottom - r.top)));
    const int margin = kMarker * 100 / (2 * z);
    out = {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
    return true;
}

bool ComputeZoom(const RECT& d, Zoom& out)
{
    const long long dw = static_cast<long long>(d.right) - d.left, dh = static_cast<long long>(d.bottom) - d.top;
    if (dw <= 0 || dh <= 0 || dw > 4 * kWidth || dh > 4 * kHeight)
        return false;
    // Zooms are percentages. The larger of the two brings both sides to about five markers or
    // more; the vertical one is then adjusted by the share of the area's height that it fills.
    const long long z = std::max((kMarker * 500 + 50) / dw, (kMarker * 500 + 50) / dh);
    long long zx = z, zy = z;
    if (dh * zy > kHeight * 80)
        zy = (kHeight * 85 + 50) / dh;
    else if (dh * zy < kHeight * 60)
        zy = (kHeight * 60 + 50) / dh;
    if (dw * zy >= kMarker * 5)
        zx = dh > 2 * dw ? (zy * 3 + 50) / 2 : zy;
    zx = std::max(1LL, zx);
    zy = std::max(1LL, zy);
    out.source = d;
    out.zx = static_cast<int>(zx);
    out.zy = static_cast<int>(zy);
    out.w = static_cast<int>(std::max(1LL, (dw * zx + 50) / 100));
    out.h = static_cast<int>(std::max(1LL, (dh * zy + 50) / 100));
    out.left = (kWidth - out.w) / 2;
    out.top = (kHeight - out.h) / 2;
    return true;
}

POINT ZoomPosition(const Zoom& zoom, const CMapPoint& cell)
{
    // With a source left of 30 and a zoom of 200, column 20 lands (60 - 30) * 2 = 60 pixels right
    // of zoom.left.
    POINT p = {static_cast<LONG>((3LL * cell.x - zoom.source.left) * zoom.zx / 100 + zoom.left),
               static_cast<LONG>((2LL * cell.y - zoom.source.top) * zoom.zy / 100 + zoom.top)};
    ClampMarker(p, {zoom.left, zoom.top, zoom.left + zoom.w, zoom.top + zoom.h});
    return p;
}

// Both markers of a pair move by half the missing distance, rounded up: 5 missing pixels move each
// by 3. Clamping or another pair can undo a gap, so up to eight passes run, ending early when one
// moves nothing. Markers on the same point have no direction to part in and stay together.
void SpreadMarkers(POINT* p, int n, const RECT& bounds)
{
    bool moved = true;
    for (int pass = 0; pass < 8 && moved; ++pass) {
        moved = false;
        for (int i = 0; i < n; ++i) {
            // The moves of marker i are collected and applied after the inner loop, so every j is
            // compared with its old place.
            int sx = 0, sy = 0;
            for (int j = i + 1; j < n; ++j) {
                const int dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
                // The signed differences decide the axis, not their sizes.
                if (dy >= dx) {
                    if (dx > 0 && dx < kMarker) {
                        const int s = ((kMarker - dx) * 5 + 5) / 10;
                        p[j].x += s;
                        sx -= s;
                        moved = true;
                    } else if (dx < 0 && dx > -kMarker) {
                        const int s = ((kMarker + dx) * 5 + 5) / 10;
                        p[j].x -= s;
                        sx += s;
                        moved = true;
                    }
                }
                if (dx >= dy) {
                    if (dy > 0 && dy < kMarker) {
                        const int s = ((kMarker - dy) * 5 + 5) / 10;
                        p[j].y += s;
                        sy -= s;
                        moved = true;
                    } else if (dy < 0 && dy > -kMarker) {
                        const int s = ((kMarker + dy) * 5 + 5) / 10;
                        p[j].y -= s;
                        sy += s;
                        moved = true;
                    }
                }
                if (moved)
                    ClampMarker(p[j], bounds);
            }
            if (moved) {
                p[i].x += sx;
                p[i].y += sy;
                ClampMarker(p[i], bounds);
            }
        }
    }
}

// The pin stands on its cell: its lower left corner is the cell's pixel unless an edge pushes it
// inward.
POINT PinPosition(const CMapPoint& cell)
{
    const POINT c = CellPixel(cell);
    return {Clamp(c.x, 0, kWidth - kMarker), Clamp(c.y - kMarker, 0, kHeight - kMarker)};
}

PinPlaces ArrangePins(const CMapPoint* first, const CMapPoint* second)
{
    PinPlaces r = {{-100, -100}, {-100, -100}, -1, -1};
    if (first) {
        r.first = PinPosition(*first);
        r.firstLayer = 10;
    }
    if (second) {
        r.second = PinPosition(*second);
        r.secondLayer = 10;
    }
    POINT& a = r.first;
    POINT& b = r.second;
    if (!first || !second || std::abs(b.x - a.x) >= kMarker || std::abs(b.y - a.y) >= kMarker)
        return r;
    // Of two overlapping pins the lower one gets the higher layer; at equal height they move
    // sideways instead.
    if (b.y > a.y) {
        r.secondLayer = 11;
    } else if (b.y < a.y) {
        r.firstLayer = 11;
    } else {
        // Clamping at the right edge can give different columns the same x, so the unclamped
        // values decide the order.
        if (b.x == a.x) {
            a.x = CellPixel(*first).x;
            b.x = CellPixel(*second).x;
        }
        const int right = kWidth - kMarker;
        if (a.x < b.x) {
            const int f = (b.x - a.x + 1) / 2;
            a.x -= f;
            b.x += f;
            if (a.x < 0) {
                a.x = 0;
                b.x = kMarker;
            } else if (b.x > right) {
                b.x = right;
                a.x = right - kMarker;
            }
        } else {
            const int f = (a.x - b.x) / 2;
            b.x -= f;
            a.x += f;
            if (b.x < 0) {
                b.x = 0;
                a.x = kMarker;
            } else if (a.x > right) {
                a.x = right;
                b.x = right - kMarker;
            }
        }
    }
    return r;
}

LabelSide ChooseLabelSide(int x, int y, int w, int h, const RECT& box)
{
    // Near an edge the label goes inward, and the left and right edges are tested before the top
    // and bottom.
    if (x <= w)
        return LabelRight;
    if (x >= kWidth - w)
        return LabelLeft;
    if (y <= h)
        return LabelBelow;
    if (y >= kHeight - h)
        return LabelAbove;
    // The box cut by its two diagonals: the quarter the point is in.
    const long long l = box.left, t = box.top, r = box.right, b = box.bottom;
    // s1 is positive above the diagonal from the top left corner, s2 above the one from the bottom
    // left. In a box from 0 to 100, point (50, 10) gives 4000 for both, so the label goes above.
    // The centre gives 0 twice and also ends above.
    const long long s1 = (b - t) * (x - l) - (r - l) * (y - t);
    const long long s2 = (t - b) * (x - l) - (r - l) * (y - b);
    if (s1 >= 0 && s2 >= 0)
        return LabelAbove;
    if (s1 >= 0 && s2 <= 0)
        return LabelRight;
    if (s1 <= 0 && s2 >= 0)
        return LabelLeft;
    return LabelBelow;
}

POINT LabelCorner(LabelSide side, int x, int y, int w, int h)
{
    switch (side) {
    case LabelAbove:
        return {x - w / 2, y - h};
    case LabelBelow:
        return {x - w / 2, y};
    default:
        break;
    }
    // Only side labels are held inside the area, one pixel from the edge. ChooseLabelSide picks
    // the other two only when x is more than w from both edges, so half the width fits there.
    POINT p = {side == LabelRight ? x : x - w, y - h / 2};
    if (p.y < 0)
        p.y = 1;
    else if (p.y > kHeight - h)
        p.y = kHeight - h - 1;
    return p;
}

}  // namespace midmap
