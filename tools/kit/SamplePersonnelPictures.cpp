// The personnel dialogs' pictures at the sizes the dialogs place them:
// backgrounds as large as their layouts, titles for the title strip, picture
// buttons of four frames (normal, pressed, focused, disabled) and the
// reward dialog's skill icons of two phases (has the skill, has not).
#include "tools/kit/KitCommand.h"

namespace {

using kit::SamplePictureSize;

// Backgrounds: trade, dispatch, reward, summon, recruitment.
VK_KIT_REGISTER((SamplePictureSize{530, 530, 524, 260}));
VK_KIT_REGISTER((SamplePictureSize{560, 560, 624, 548}));
VK_KIT_REGISTER((SamplePictureSize{592, 592, 608, 440}));
VK_KIT_REGISTER((SamplePictureSize{593, 593, 624, 548}));
VK_KIT_REGISTER((SamplePictureSize{597, 597, 200, 236}));

// Titles of the same dialogs.
VK_KIT_REGISTER((SamplePictureSize{51, 51, 160, 24}));
VK_KIT_REGISTER((SamplePictureSize{76, 76, 160, 24}));
VK_KIT_REGISTER((SamplePictureSize{127, 128, 160, 24}));
VK_KIT_REGISTER((SamplePictureSize{135, 135, 160, 24}));

// Picture buttons 48 x 24: choose a general, give, take back, the reward's
// two mode pictures, apply, the move's two mode buttons, choose a ronin.
VK_KIT_REGISTER((SamplePictureSize{147, 147, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{151, 151, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{251, 251, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{256, 257, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{286, 286, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{293, 293, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{303, 303, 192, 24}));
VK_KIT_REGISTER((SamplePictureSize{342, 342, 192, 24}));
// The trade's reset buttons (24 x 24) and its sell and buy buttons (72 x 24).
VK_KIT_REGISTER((SamplePictureSize{326, 326, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{287, 288, 288, 24}));

// Skill icons 48 x 24 in two phases.
VK_KIT_REGISTER((SamplePictureSize{397, 397, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{399, 400, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{419, 420, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{422, 423, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{427, 427, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{429, 429, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{434, 434, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{439, 439, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{442, 442, 96, 24}));
VK_KIT_REGISTER((SamplePictureSize{444, 444, 96, 24}));

}  // namespace
