#pragma once
// Bitmap glyphs for the captions the kit draws into sample pictures.
#include <cstdint>

namespace vkkit {

// The rows (top first, `size` of them) of the Big5 character's glyph of that
// size (12 or 16), or null when the kit has none.
const uint16_t* FindKitGlyph(uint16_t big5, int size);

}  // namespace vkkit
