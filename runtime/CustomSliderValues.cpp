/*
 * Turns slider input into a position and a position into drawing sizes. A full range encloses a
 * selectable range, and the setters and the point conversion clamp to the selectable one. SetRange
 * comes first because it resets the selectable range, then SetSelectableRange, which also pulls
 * the position inside. The look table is separate state shared by every slider.
 */
#include "runtime/CustomSliderValues.h"

#include <algorithm>

namespace {
uint32_t g_look[SLIDER_LOOK_ENTRIES];
bool g_lookSet = false;
}  // namespace

void CCustomSliderValues::SetRange(int minimum, int maximum)
{
    // The position is not touched here; a later SetPos or SetSelectableRange brings it into the
    // new range.
    m_nMin = minimum;
    m_nMax = maximum;
    m_nSelMin = minimum;
    m_nSelMax = maximum;
}

void CCustomSliderValues::SetSelectableRange(int low, int high)
{
    // Crossed ends are exchanged: in a range of 0 to 100, low 80 and high 20 select 20 to 80.
    m_nSelMin = std::min(std::max(low, m_nMin), high);
    m_nSelMax = std::min(std::max(high, low), m_nMax);
    m_nPos = Clamp(m_nPos);
}

void CCustomSliderValues::GetSelectableRange(int* low, int* high) const
{
    if (low)
        *low = m_nSelMin;
    if (high)
        *high = m_nSelMax;
}

int CCustomSliderValues::Clamp(int value) const { return std::min(std::max(value, m_nSelMin), m_nSelMax); }

void CCustomSliderValues::SetPos(int value) { m_nPos = Clamp(value); }

bool CCustomSliderValues::Up(int n)
{
    int old = m_nPos;
    // 64 bits: the repeat steps grow by tens and must not wrap round.
    m_nPos = static_cast<int>(std::min<int64_t>(int64_t{m_nPos} + n, m_nSelMax));
    return m_nPos != old;
}

bool CCustomSliderValues::Down(int n)
{
    int old = m_nPos;
    // Widened as in Up, so a large step stops at the lower end instead of wrapping.
    m_nPos = static_cast<int>(std::max<int64_t>(int64_t{m_nPos} - n, m_nSelMin));
    return m_nPos != old;
}

int CCustomSliderValues::PositionFromPoint(int x, const RECT& bar) const
{
    int width = bar.right - bar.left;
    int value;
    // An empty range or bar is answered here, before the division by width. Otherwise range 0 to
    // 200 on a bar from 10 to 110 gives 100 at x = 60.
    if (m_nMin >= m_nMax || width <= 0 || x <= bar.left)
        value = m_nMin;
    else if (x >= bar.right)
        value = m_nMax;
    else
        value = static_cast<int>(
            std::min<int64_t>(m_nMin + (int64_t{m_nMax} - m_nMin) * (x - bar.left) / width, m_nMax));
    return Clamp(value);
}

CCustomSliderValues::Stripes CCustomSliderValues::GetStripes(int barWidth) const
{
    int64_t e = std::max(barWidth - 2, 0);
    // Both spans are at least 1 so that an empty range does not divide by zero.
    int64_t span = std::max<int64_t>(int64_t{m_nMax} - m_nMin, 1);
    int64_t selSpan = std::max<int64_t>(int64_t{m_nSelMax} - m_nMin, 1);
    int64_t beyond = e * (int64_t{m_nMax} - m_nSelMax) / span;
    int64_t rest = (e - beyond) * (int64_t{m_nSelMax} - m_nPos) / selSpan;
    Stripes s;
    s.beyond = static_cast<int>(beyond);
    s.rest = static_cast<int>(rest);
    // Filled takes what rounding leaves, so the three always add up to e. With width 102, range 0
    // to 100, selectable maximum 80 and position 40, they are 40 filled, 40 rest and 20 beyond.
    s.filled = static_cast<int>(e - beyond - rest);
    return s;
}

void CCustomSliderValues::Layout(int cx, int cy, RECT parts[SLIDER_PARTS])
{
    // Half the width less one button, the buttons being cy wide. For 200 x 20, c is 80: box 0 to
    // 79, left button 80 to 99, bar 100 to 179, right button 180 to 199.
    int c = (5 * cx - 10 * cy) / 10;
    parts[SLIDER_VALUE_BOX] = {0, 0, c - 1, cy - 1};
    parts[SLIDER_LEFT_BUTTON] = {c, 0, c + cy - 1, cy - 1};
    parts[SLIDER_BAR] = {c + cy, 0, cx - cy - 1, cy - 1};
    parts[SLIDER_RIGHT_BUTTON] = {cx - cy, 0, cx - 1, cy - 1};
    for (int i = 0; i < SLIDER_PARTS; ++i) {
        RECT& r = parts[i];
        r.left += 3;
        r.top += 3;
        r.right -= 3;
        r.bottom -= 3;
        // In a small control the shrinking can cross the edges; swapping keeps each rectangle in
        // order.
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
    }
}

int CCustomSliderValues::RepeatStep(int count)
{
    if (count < 6)
        return 0;  // a short click steps once, from the button-down alone
    int step = 1;
    // Ticks 6 to 14 move by 1, 15 to 24 by 10, 25 to 34 by 100; the bound keeps the step within an
    // int.
    for (int k = (count - 5) / 10; k > 0 && step < 100000000; --k)
        step *= 10;
    return step;
}

void SetCustomSliderDefaults(const uint32_t* table)
{
    if (!table) {
        g_lookSet = false;
        return;
    }
    // The caller's array must hold SLIDER_LOOK_ENTRIES values.
    std::copy(table, table + SLIDER_LOOK_ENTRIES, g_look);
    g_lookSet = true;
}

uint32_t GetCustomSliderLook(int entry, uint32_t fallback)
{
    if (!g_lookSet || entry < 0 || entry >= SLIDER_LOOK_ENTRIES)
        return fallback;
    return g_look[entry];
}

int GetCustomSliderMultiplier()
{
    if (!g_lookSet)
        return 1;
    // Read as signed, so an entry with its top bit set is negative and becomes 1.
    int m = static_cast<int32_t>(g_look[SLIDER_LOOK_MULTIPLIER]);
    return std::min(std::max(m, 1), 65535);
}
