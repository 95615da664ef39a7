#pragma once
// The middle map's geometry without a window: the 608 x 340 picture of the
// whole map at 3 x 2 pixels a cell, the provinces' marker boxes, the colour
// map that tells which province a pixel shows, the zoom of one province with
// its spread-out castle markers, the two pins and the side a name label takes.
#include "framework/GdiTypes.h"
#include "map/MapPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midmap {

constexpr int kWidth = 608, kHeight = 340;
constexpr int kMarker = 24;
constexpr int kProvinces = 64;
// Colour-map value of the provinces' borders.
constexpr int kBorderValue = 64;

// Top-left corner of the province's marker box; false for an id outside 0-63.
bool GetAnchor(int province, POINT& out);
// The marker box counts both edges: 25 x 25 pixels from its corner.
inline bool InMarkerBox(const POINT& corner, int x, int y)
{
    return x - corner.x >= 0 && x - corner.x <= kMarker && y - corner.y >= 0 && y - corner.y <= kMarker;
}
inline bool InArea(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// A castle's cell on the picture; odd rows sit one pixel to the right.
POINT CellPixel(const CMapPoint& cell);
POINT CellPixelCentre(const CMapPoint& cell);

// "ColorMap.vrd": one byte a pixel of the picture, a province id (0-63), the
// border value or a value of no province.
class CColourMap {
public:
    // Only an uncompressed 8-bit picture of exactly 608 x 340 is taken; any
    // other file leaves the map empty.
    bool Load(const uint8_t* bytes, size_t size);
    bool LoadFile(const char* path);
    void Clear() { m_pixels.clear(); }
    bool IsLoaded() const { return !m_pixels.empty(); }
    // -1 outside the picture or while empty.
    int ValueAt(int x, int y) const;
    // Rows top first.
    const uint8_t* Pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }

private:
    std::vector<uint8_t> m_pixels;
};

// The zoom of one province: the picture rectangle it enlarges, the
// percentages across and down and the enlarged rectangle in the middle of the
// picture.
struct Zoom {
    RECT source;  // on the middle map
    int zx, zy;   // percent
    int w, h;
    int left, top;
    RECT Box() const { return {left - 4, top - 4, left + w + 4, top + h + 4}; }
};
// The province's cell extent (inclusive) on the picture, with a margin; false
// for an extent that holds no cell or leaves the map.
bool CountryPixelRect(const RECT& extent, RECT& out);
// False when the rectangle is empty.
bool ComputeZoom(const RECT& source, Zoom& out);
// Where a castle's marker goes in the zoom, inside its rectangle.
POINT ZoomPosition(const Zoom& zoom, const CMapPoint& cell);
// Pushes overlapping markers apart, at most eight passes, keeping every one
// inside the bounds.
void SpreadMarkers(POINT* points, int n, const RECT& bounds);

// The pin's lower edge stands on the castle's cell.
POINT PinPosition(const CMapPoint& cell);
// Two pins: where each goes and its layer (10, 11 on top, -1 hidden).
struct PinPlaces {
    POINT first, second;
    int firstLayer, secondLayer;
};
PinPlaces ArrangePins(const CMapPoint* first, const CMapPoint* second);

// Which side of the point a label balloon of w x h takes for the thing's box.
enum LabelSide { LabelRight = 0, LabelLeft = 1, LabelBelow = 2, LabelAbove = 3 };
LabelSide ChooseLabelSide(int x, int y, int w, int h, const RECT& box);
// The label's top-left corner on that side, kept inside the picture.
POINT LabelCorner(LabelSide side, int x, int y, int w, int h);

}  // namespace midmap
