/*
 * Pure integer arithmetic between the overview window, the control inside it and the picture the
 * control shows. Going from window to control takes off the dialog frames and fixed margins, and
 * going back adds them; no state is kept between calls.
 */
#include "map/SmallMapGeometry.h"

#include "map/MainMapArea.h"

#include <algorithm>

int SmallMapWidthForHeight(int height)
{
    // Height 103 gives 247, cut to 244; a negative height, from a window smaller than its margins,
    // gives 0.
    const int w = std::max(0, height) * 24 / 10;
    return w - w % 4;
}

RECT SmallMapSizingRect(const RECT& window, SIZE frame)
{
    RECT r = window;
    const int h = (window.bottom - window.top) - smallmap::kMarginY - frame.cy;
    r.right = r.left + SmallMapWidthForHeight(h) + smallmap::kMarginX + frame.cx;
    return r;
}

void SmallMapTrackSizes(SIZE picture, SIZE frame, SIZE& smallest, SIZE& largest)
{
    const LONG extraX = smallmap::kMarginX + frame.cx, extraY = smallmap::kMarginY + frame.cy;
    smallest = SIZE{picture.cx / 2 + extraX, picture.cy / 2 + extraY};
    largest = SIZE{picture.cx + extraX, picture.cy + extraY};
}

RECT SmallMapFrameRect(const RECT& visible, int w, int h)
{
    return RECT{w * visible.left / mainmap::kPictureWidth, h * visible.top / mainmap::kPictureHeight,
                w * visible.right / mainmap::kPictureWidth, h * visible.bottom / mainmap::kPictureHeight};
}

CMapPoint SmallMapClickCell(POINT inControl, SIZE control, SIZE picture)
{
    int x = inControl.x, y = inControl.y;
    // An empty control skips the scaling, which would divide by zero; the point then counts as
    // picture pixels.
    if (control.cx > 0 && control.cy > 0) {
        x = x * picture.cx / control.cx;
        y = y * picture.cy / control.cy;
    }
    // Two picture pixels a column after a margin of four; one a row.
    return CMapPoint(x / 2 - 2, y);
}

GameDlgControlPlace SmallMapControlPlace(SIZE client)
{
    const int height = client.cy - kTitleStripHeight;
    return GameDlgControlPlace{smallmap::kControlId, 2, 2, client.cx - 4, height - 4};
}
