/*
 * Plain arithmetic for the sizes, places and colours of map balloons and report panels; the
 * functions keep no state.
 */
#include "messages/MapPanelLayout.h"

#include <algorithm>

SIZE BalloonSize(int tw, int th, bool icon)
{
    const int iw = icon ? 24 : 0;
    const int ih = icon ? 24 : 0;
    int w = tw + iw + 6;
    // The width is rounded up to a multiple of 4: a 50-pixel text with an icon gives 80, a
    // 51-pixel one gives 81 and so 84.
    if (w % 4)
        w += 4 - w % 4;
    return {w, std::max(th, ih) + 4};
}

RECT PlaceBalloon(const RECT& cell, const RECT& view, SIZE b)
{
    const int viewW = view.right - view.left;
    const int viewH = view.bottom - view.top;
    int x;
    // A balloon too wide for the view is centred on the cell; otherwise right of the cell is
    // preferred to left.
    if (b.cx > viewW)
        x = (cell.left + cell.right) / 2 - b.cx / 2;
    else if (cell.right + b.cx >= view.right)
        x = cell.left - b.cx;
    else
        x = cell.right;
    int y;
    if (b.cy > viewH)
        y = (cell.top + cell.bottom) / 2 - b.cy / 2;
    else if (cell.top - view.top > b.cy)
        y = cell.top - b.cy;
    else
        y = cell.bottom;
    return {x, y, x + b.cx, y + b.cy};
}

COLORREF BalloonBackground(bool turnIsPlayer, bool hasDaimyo, bool same, bool allied)
{
    if (turnIsPlayer && hasDaimyo) {
        if (same)
            return RGB(0, 24, 112);
        if (allied)
            return RGB(16, 88, 152);
    }
    return RGB(56, 48, 32);
}

// Rounds up to steps of 10: 41 gives 5.
int ReportStepCount(int durationMs) { return (durationMs + 9) / 10; }

SIZE ReportPanelSize(int tw, int th, int tileW, int tileH)
{
    if (tileW <= 0 || tileH <= 0)
        return {0, 0};
    const int w = tw + 4;
    const int h = th + 4;
    return {(w + tileW - 1) / tileW * tileW, (h + tileH - 1) / tileH * tileH};
}
