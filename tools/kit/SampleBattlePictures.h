#pragma once
// The battle view's pictures in the sample set: the three battlefield
// pictures WarMapS.vrd, WarMapM.vrd and WarMapL.vrd (2400 x 1328, 8 bits, the
// battlefield's cells centred in it), and the frame grids of the units,
// banners and marks, registered as picture sizes.
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/Bmp.h"

#include <cstdint>

#include <string>

namespace vkkit {

enum { kWarMapFileWidth = 2400, kWarMapFileHeight = 1328 };

// The battlefield of the size code (7, 13 or 25 cells) drawn from the land of
// the sample battle map: a diamond a cell, coloured by terrain kind.
Image SampleWarMapPicture(int sizeCode);
// The three pictures into the folder; false on a write error.
bool WriteSampleWarMapPictures(const std::string& folder, std::string& error);

// The palette index of a battle terrain kind (0..17), the colour the middle of
// its ground pictures shows.
uint8_t SampleBattleTerrainColour(int kind);
// The battlefield's ground pictures (WChikei 2321-2523: cells, castle walls,
// foundations, gates, towers and keeps; WarSlope 3028-3287): their sizes, and
// the pictures with index 0 around their shapes.
bool SampleBattleGroundSize(int id, uint32_t& width, uint32_t& height);
bool IsSampleBattleGround(int id);
PictureEntry SampleBattleGroundPicture(int id);
// The marks of cells the player picks among (WMARKER: the cursor, the moves,
// reach, deployment, command areas and range) at a cell's size, and the aims
// over units; false for the others, which keep their registered sizes.
bool SampleBattleMarkSize(int id, uint32_t& width, uint32_t& height);
// The palette index of a mark's own colour in a frame of it.
uint8_t SampleBattleMarkColour(int id, int frame);
PictureEntry SampleBattleMarkPicture(int id);
// The units' sheets, banners and marks (WarUnit 2524-2910).
bool IsSampleBattleUnitPicture(int id);
PictureEntry SampleBattleUnitPicture(int id);

}  // namespace vkkit
