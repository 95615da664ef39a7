#pragma once
// The small overview map's arithmetic: its window keeps the map area at
// 2.4 : 1 while the player drags an edge, the frame of the main view's
// visible rectangle scales with the control, and a click maps back to a cell.

#include "map/MapPoint.h"
#include "platform/core/Types.h"
#include "runtime/GameDlgLayout.h"

namespace smallmap {
// The overview picture.
constexpr int kPicture = 953;
// The static control inside the window.
constexpr int kControlId = 2390;
// The dialog's client area beyond the control.
constexpr int kMarginX = 4;
constexpr int kMarginY = 28;
}  // namespace smallmap

// The map area's width for its height: 2.4 times, cut to a multiple of 4.
int SmallMapWidthForHeight(int height);
// The window rectangle being dragged with its right edge moved so that the
// map area follows the height. frame: both dialog frames together.
RECT SmallMapSizingRect(const RECT& window, SIZE frame);
// Half the picture and the whole picture, each with the margins and frames.
void SmallMapTrackSizes(SIZE picture, SIZE frame, SIZE& smallest, SIZE& largest);
// The frame of a visible rectangle of the map picture in a control of w x h.
RECT SmallMapFrameRect(const RECT& visible, int w, int h);
// The cell a click at a point of the control stands for; it may lie off the
// map (the view's centring fits it in).
CMapPoint SmallMapClickCell(POINT inControl, SIZE control, SIZE picture);
// The control's place in a client area of that size, below the title strip.
GameDlgControlPlace SmallMapControlPlace(SIZE client);
