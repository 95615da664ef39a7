/*
 * Computes the frames of the attack pictures. The flying ones share a path made of a start point,
 * an offset per step and a step count, which Start sets through SetPath; each Advance then writes
 * the point of m_index and moves on, and a false return reports the end. The counted strip has no
 * path and counts full passes over its frames instead.
 */
#include "battle/flow/WarEffectAnims.h"

#include "runtime/GraphicManager.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CWarEffectAnimVO, CAnimationVO)
IMPLEMENT_DYNAMIC(CWarArrowAnimVO, CWarEffectAnimVO)
IMPLEMENT_DYNAMIC(CWarTaihouAnimVO, CWarEffectAnimVO)
IMPLEMENT_DYNAMIC(CWarCountAnimVO, CAnimationVO)

namespace {
const int kEffectDepth = 1302;
const uint32_t kEffectInterval = 50;
}  // namespace

void CWarEffectAnimVO::SetPath(CPoint start, CPoint step, int n)
{
    m_start = start;
    m_step = step;
    m_steps = n;
    m_index = 0;
}

int CWarEffectAnimVO::GetLift(int i) const
{
    const double n = m_steps < 1 ? 1.0 : static_cast<double>(m_steps);
    const double h = GetArcHeight();
    const double m = i - n / 2;
    // A parabola around the middle step. With height 48 and 8 steps the factor is -3: step 0 gives
    // 48 - 3 * 16 = 0, step 2 gives 36 and step 4 the full 48.
    return static_cast<int>(h + m * (-4.0 * h / (n * n)) * m);
}

CPoint CWarEffectAnimVO::GetStepPoint(int i) const
{
    return CPoint(m_start.x + i * m_step.x, m_start.y + i * m_step.y - GetLift(i));
}

bool CWarEffectAnimVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)phase;
    (void)position;
    (void)layer;
    (void)steps;
    return true;
}

int CWarArrowAnimVO::GetDirection(CPoint a, CPoint b)
{
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0)
        return dy <= 0 ? 0 : 8;
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    int row = static_cast<int>(angle * 8 / 3.1415926 + 8) - 4;
    // Angles between left and up come out negative and wrap round: dx -10, dy -1 gives 0 - 4 = -4,
    // so row 12, the same row as straight left.
    if (row < 0)
        row += 16;
    if (row >= 16)
        row -= 16;
    return row;
}

int CWarArrowAnimVO::Start(int graphicId, CPoint start, CPoint step, int n, int rows, int columns)
{
    SetPath(start, step, n);
    int made = 0;
    if (CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns)) {
        SetFrameGrid(rows, columns);
        const CPoint p = GetStepPoint(0);
        m_nPhase = GetDirection(p, GetStepPoint(1)) * (columns > 0 ? columns : 1);
        MoveTo(p.x, p.y);
        SetPicture(sprite);
        SetPhase(m_nPhase);
        made = 1;
    }
    SetLayer(kEffectDepth);
    SetInterval(kEffectInterval);
    // One column a row: without this the list would never step it.
    SetAlwaysStep(TRUE);
    return made;
}

bool CWarArrowAnimVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)layer;
    (void)steps;
    // The point of step m_steps is not used as a position; a path of 0 steps ends on the first
    // call.
    if (m_index >= m_steps)
        return false;
    const CPoint p = GetStepPoint(m_index);
    position.x = p.x;
    position.y = p.y;
    // Aimed at the next point of the arc, so the arrow tips over as it falls.
    phase = GetDirection(p, GetStepPoint(m_index + 1));
    ++m_index;
    return true;
}

int CWarTaihouAnimVO::Start(int graphicId, CPoint start, CPoint step, int n)
{
    SetPath(start, step, n);
    m_graphicId = graphicId;
    const CPoint p = GetStepPoint(0);
    // Placed before the picture comes, so its first repaint is where it flies from.
    SetFrameGrid(1, 1);
    MoveTo(p.x, p.y);
    if (CPhasedSprite* sprite = CreatePhasedSprite(graphicId, 1, 1)) {
        SetPicture(sprite);
        SetPhase(0);
    }
    SetAlwaysStep(TRUE);
    SetInterval(kEffectInterval);
    SetLayer(kEffectDepth);
    return 1;
}

bool CWarTaihouAnimVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)phase;
    (void)layer;
    (void)steps;
    if (m_index >= m_steps)
        return false;
    const CPoint p = GetStepPoint(m_index);
    position.x = p.x;
    position.y = p.y;
    ++m_index;
    return true;
}

bool CWarCountAnimVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    (void)steps;
    ++phase;
    if (phase >= 0 && phase < m_nFrameCount)
        return true;
    phase = 0;
    ++m_done;
    // With 4 frames and 2 repeats, starting at phase 0, the fourth call wraps to 0 and returns
    // true, and the eighth returns false.
    return m_done < m_repeats;
}
