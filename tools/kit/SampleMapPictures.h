#pragma once
// Pictures of the sample land drawn from its cells in the sample palette: the
// middle map's background (graphic 952, 3 x 2 pixels a cell), the small
// overview map (graphic 953, two pixels a column after a margin of four, one
// a row) and the middle map's province colour map "ColorMap.vrd".
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/Bmp.h"

namespace vkkit {

enum { kMiddleMapWidth = 608, kMiddleMapHeight = 340, kOverviewWidth = 408, kOverviewHeight = 170 };

PictureEntry SampleMiddleMapPicture();
PictureEntry SampleOverviewPicture();
// 8 bits a pixel on the middle map's grid: the province id 0-63, 64 on a
// province border, 255 where no province is.
Image SampleColourMap();

} // namespace vkkit
