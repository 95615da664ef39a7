#pragma once
// The battle view's pictures in the sample set: the three battlefield
// pictures WarMapS.vrd, WarMapM.vrd and WarMapL.vrd (2400 x 1328, 8 bits, the
// battlefield's cells centred in it), and the frame grids of the units,
// banners and marks, registered as picture sizes.
#include "tools/kit/Bmp.h"

#include <string>

namespace vkkit {

enum { kWarMapFileWidth = 2400, kWarMapFileHeight = 1328 };

// The battlefield of the size code (7, 13 or 25 cells) drawn from the land of
// the sample battle map: a diamond a cell, coloured by terrain kind.
Image SampleWarMapPicture(int sizeCode);
// The three pictures into the folder; false on a write error.
bool WriteSampleWarMapPictures(const std::string& folder, std::string& error);

}  // namespace vkkit
