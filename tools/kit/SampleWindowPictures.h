#pragma once
// The pictures of the game's windows in the sample set: dialog and panel
// backgrounds at the size their layouts place controls on, title pictures
// that fit the title strip, and picture buttons (four states side by side:
// normal, pressed, focused, disabled) with their caption drawn in.

#include "tools/kit/ArchiveKit.h"

#include <cstdint>
#include <vector>

namespace vkkit {

struct SampleButtonLook {
    int id;
    int frameWidth, frameHeight;  // one state
    const char* caption;          // Big5; empty for a pictogram
};
// The look of a picture button's graphic, or null when the id is no button.
const SampleButtonLook* FindSampleButton(int id);

// The size of a window picture (background, title, button, list image);
// false when the id is none of them.
bool SampleWindowPictureSize(int id, uint32_t& width, uint32_t& height);
// Such a picture; a button's states with its caption.
PictureEntry SampleWindowPicture(int id);

// A name the kit draws into a window's background beside a figure: the
// rectangle of the background picture it is centred in (12 or 16 pixels high).
struct SampleBackgroundCaption {
    int background;
    int left, top, width, height;
    const char* caption;  // Big5
};
// The names drawn into that background picture, and the palette entry they are drawn in.
std::vector<SampleBackgroundCaption> SampleBackgroundCaptions(int backgroundId);
uint8_t SampleBackgroundInk();

// The caption of a title picture; null when the id is no title of the kit's.
const char* SampleTitleCaption(int id);
// Every caption the kit draws on a button, a title picture or a background.
std::vector<const char*> SampleWindowCaptions();

// A caption in the kit's Ming glyphs (12 or 16 pixels high), centred in the
// rectangle; characters without a glyph are left out. Answers the pixels drawn.
int DrawCaption(PictureEntry& e, int left, int top, int width, int height, const char* big5, uint8_t ink,
                int glyphSize);

}  // namespace vkkit
