// The event portrait's layout without a window.
#include "events/EventPortraitLayout.h"

#include <gtest/gtest.h>

// Checks LayoutEventPortrait by itself with a table of picture and text sizes against expected
// frame, positions and background width, so no window is needed.
TEST(EventPortraitLayout, TheFrameFollowsTheWiderOfPictureAndText)
{
    // With picture 320x240 and text 480x32, the width is 480 + 16 = 496, the height 240 + 8 + 32 +
    // 16 = 296, and the picture starts at (496 - 320) / 2 = 88.
    const struct {
        SIZE picture;
        bool text;
        SIZE textSize;
        int width, height, pictureX, textX, backW;
    } cases[] = {
        {{320, 240}, false, {0, 0}, 336, 256, 8, 168, 0},
        {{320, 240}, true, {100, 16}, 336, 280, 8, 8, 320},
        // A text wider than the picture widens the frame; the picture stays centred.
        {{320, 240}, true, {480, 32}, 496, 296, 88, 8, 480},
        {{51, 40}, true, {20, 16}, 67, 80, 8, 8, 51},
    };
    for (const auto& c : cases) {
        const CEventPortraitLayout l = LayoutEventPortrait(c.picture, c.text, c.textSize);
        EXPECT_EQ(l.width, c.width) << c.textSize.cx;
        EXPECT_EQ(l.height, c.height) << c.textSize.cx;
        EXPECT_EQ(l.picture.x, c.pictureX);
        EXPECT_EQ(l.picture.y, 8);
        EXPECT_EQ(l.text.x, c.textX);
        if (c.text) {
            EXPECT_EQ(l.text.y, c.picture.cy + 16);
        }
        EXPECT_EQ(l.background.cx, c.backW);
    }
}
