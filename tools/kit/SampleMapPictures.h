#pragma once
// Pictures of the sample land drawn from its cells in the sample palette: the
// middle map's background (graphic 952, 3 x 2 pixels a cell), the small
// overview map (graphic 953, two pixels a column after a margin of four, one
// a row) and the middle map's province colour map "ColorMap.vrd".
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/Bmp.h"

namespace vkkit {

enum { kMiddleMapWidth = 608, kMiddleMapHeight = 340, kOverviewWidth = 408, kOverviewHeight = 170 };

// An entry of the sample palette's 6 x 6 x 6 cube, each of r, g, b 0-5.
inline uint8_t SampleCube(int r, int g, int b) { return static_cast<uint8_t>(10 + r * 36 + g * 6 + b); }

PictureEntry SampleMiddleMapPicture();
PictureEntry SampleOverviewPicture();
// 8 bits a pixel on the middle map's grid: the province id 0-63, 64 on a
// province border, 255 where no province is.
Image SampleColourMap();

} // namespace vkkit
