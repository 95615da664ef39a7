/*
 * Places view rectangles on the map picture and walks the cells they touch. The view functions
 * align a rectangle first and fit it into the area last, so near an edge the result is no longer
 * centred. The iterator needs a world and a successful Start before Next.
 */
#include "map/MainMapArea.h"

#include "runtime/LayoutRect.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
const RECT kArea = {0, 0, mainmap::kAreaRight, mainmap::kAreaBottom};

}  // namespace

RECT FitIntoMapArea(const RECT& r)
{
    CLayoutRect fitted(r);
    fitted.FitInto(kArea, 0);
    return fitted;
}

RECT MapViewAround(int centreX, int centreY, int width, int height)
{
    CLayoutRect r(0, 0, width, height);
    r.AlignToPoint(POINT{centreX, centreY}, kAlignHCenter | kAlignVCenter);
    return FitIntoMapArea(r);
}

RECT MapViewAroundCell(const CMapPoint& cell, int width, int height)
{
    RECT place;
    cell.GetPixelRect(place);
    CLayoutRect r(0, 0, width, height);
    r.AlignTo(place, kAlignHCenter | kAlignVCenter);
    return FitIntoMapArea(r);
}

bool IsCellInRect(const CMapPoint& cell, const RECT& r)
{
    RECT place;
    cell.GetPixelRect(place);
    // Strict comparisons: rectangles that share only an edge do not meet.
    return place.left < r.right && r.left < place.right && place.top < r.bottom && r.top < place.bottom;
}

CMapPoint MapCellAtPixel(int x, int y)
{
    CMapPoint cell;
    cell.SetFromPixel(POINT{x, y});
    return cell;
}

bool CVisibleCellIterator::Start(const RECT& visible)
{
    // Keeps Next from yielding anything when the rectangle turns out empty.
    m_current.SetInvalid();
    if (visible.right <= visible.left || visible.bottom <= visible.top)
        return false;
    m_first = MapCellAtPixel(visible.left - 32, visible.top - 16);
    m_first.Clamp();
    m_last = MapCellAtPixel(visible.right + 32, visible.bottom + 16);
    m_last.Clamp();
    m_current = m_first;
    return true;
}

bool CVisibleCellIterator::Next(CMapPoint& cell, CMapCellHandle& record)
{
    if (!m_world || m_current.x > m_last.x || !m_current.IsValid())
        return false;
    m_world->GetMapCell(m_current, record);
    if (!IsValidMapCell(record)) {
        // Steps past the last column, so later calls fail as well.
        m_current.x = m_last.x + 1;
        return false;
    }
    cell = m_current;
    // y runs first: from (2,3) to (3,4) the order is (2,3), (2,4), (3,3), (3,4).
    if (++m_current.y > m_last.y) {
        m_current.y = m_first.y;
        ++m_current.x;
    }
    return true;
}
