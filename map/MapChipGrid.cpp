/*
 * Converts between control pixels and map cells on a staggered grid, where each row lies half a
 * cell height below the last and alternate rows shift half a cell sideways. Setup stores the
 * geometry; Recompute then derives the first and last cells and the ready flag that PixelToCell
 * and HitCell test. Setup leaves those derived values alone, so Recompute must follow it.
 */
#include "map/MapChipGrid.h"

#include <cstdlib>

void CMapChipGrid::Setup(int centreX, int centreY, int radius, int shape, int cellWidth, int cellHeight)
{
    m_centre = CMapPoint(centreX, centreY);
    m_radius = radius;
    m_shape = shape;
    m_cell = SIZE{cellWidth, cellHeight};
}

bool CMapChipGrid::Recompute(int backgroundWidth)
{
    // Every pixel conversion divides by the cell width.
    m_ready = backgroundWidth > 0 && m_cell.cx > 0 && m_cell.cy > 0;
    if (!m_ready)
        return false;
    // A background 320 wide with cells 64 wide gives c = 4, so the first and last cells lie 4
    // steps either side of the centre.
    const int c = backgroundWidth / m_cell.cx - 1;
    m_first = m_centre;
    m_first.Step(-c, 0);
    m_last = m_centre;
    m_last.Step(c, 0);
    return true;
}

POINT CMapChipGrid::CellToPixel(const CMapPoint& cell) const
{
    const int w = m_cell.cx, h = m_cell.cy;
    const int dx = cell.x - m_first.x, dy = cell.y - m_first.y;
    int px = dx * w;
    if (dy % 2 != 0)
        px += (m_first.y % 2 != 0) ? -(w / 2) : w / 2;
    const int py = dy * h / 2;
    return POINT{px + m_origin.x, py + m_origin.y};
}

CMapPoint CMapChipGrid::PixelToCell(POINT pixel) const
{
    if (!m_ready)
        return CMapPoint(-1, -1);
    const int w = m_cell.cx, h = m_cell.cy;
    const int span = 2 * m_radius + 1;
    // Shifted by whole cells so that the divisions floor near the edges.
    const int k = w * span;
    const int u = pixel.x - m_origin.x, v = pixel.y - m_origin.y;
    // With 64 x 32 cells, radius 4 and origin 0, pixel (32, 16) gives a = 0 and b = -1, so s = -1
    // and the result is the first cell.
    const int a = (u + 2 * v - h + k) / w - span;
    const int b = (u - 2 * v - h + k) / w - span;
    const int s = a + b;
    CMapPoint cell(m_first.x + (s % 2 == 0 ? s / 2 : (s + 1) / 2), m_first.y + a - b - 1);
    if (m_first.y % 2 != 0 && cell.y % 2 == 0)
        cell.x += 1;
    return cell;
}

CMapPoint CMapChipGrid::HitCell(POINT pixel) const
{
    const CMapPoint cell = PixelToCell(pixel);
    return m_ready && IsInRange(cell) ? cell : CMapPoint(-1, -1);
}

bool CMapChipGrid::IsInRange(const CMapPoint& cell) const
{
    if (m_shape != 0)
        return m_centre.Distance(cell) <= m_radius;
    int a = 0, b = 0;
    m_centre.GetAxisSteps(cell, a, b);
    return std::abs(a) <= m_radius && std::abs(b) <= m_radius;
}

int CMapChipGrid::GetLayerBase(const CMapPoint& cell, int type) const
{
    const int row = cell.y - m_first.y;
    for (int k = 0; k < kLayerTypes; ++k)
        if (type == MapChipLayerType(k))
            return row + 20 * (k + 1);
    return row;
}
