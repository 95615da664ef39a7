#pragma once
// The historical events' framed pictures of the sample set: small scenes
// drawn in code (the foreign ship, the church, the gun, the market, the
// shogun's gate, the appointment scroll, the court, the treasure, the
// shrine), each on the stills' 320 x 240.
#include "tools/kit/ArchiveKit.h"

namespace vkkit {

// Whether the graphic is one of the events' pictures drawn here.
bool IsSampleEventPicture(int id);
PictureEntry SampleEventPicture(int id);

}  // namespace vkkit
