#pragma once
// The main map picture "mainmap.vrd" of the sample land: 12928 x 2752 pixels
// in tiles of 128 x 64, each cell's diamond painted with its terrain's
// picture. What stands on a cell (fields, towns, castles, roads) is not in
// the picture: the main view draws those from their own pictures, so that the
// map shows a cell as it is now.
#include "tools/kit/TiledPicture.h"

#include <cstdint>

namespace vkkit {

enum { kMainMapWidth = 12928, kMainMapHeight = 2752, kMainMapTileWidth = 128, kMainMapTileHeight = 64 };

// Top-left corner of a cell's 64 x 32 rectangle on the picture.
inline int MainMapCellLeft(int x, int y) { return 64 * x + ((y & 1) ? 32 : 0) + 48; }
inline int MainMapCellTop(int y) { return 16 * y + 8; }

kit::TiledPicture SampleMainMapPicture();

} // namespace vkkit
