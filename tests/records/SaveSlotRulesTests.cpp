// The saved-game dialogs' rules: which slots each mode lets the player pick,
// when saving asks first, the grey texts, the places of the lists, the
// scenario starts and their notices, the hidden start and the animation pace.
#include "records/SaveSlotRules.h"

#include <gtest/gtest.h>

namespace {

// The rules learn a slot's state from its description text alone, so the unused and the unusable
// text must match what they compare with, character for character.
const char kUnused[] = "未使用";
const char kUnusable[] = "這個進度無法使用。";
const char kUsed[] = "劇本1　　 初級 1560年  5月";

TEST(SaveSlotRules, SelectabilityOverwriteAndColourByModeAndDescription)
{
    // In each row the colour is light exactly where the slot is selectable, so a slot that is
    // drawn grey is one the player cannot pick.
    const uint32_t light = 0xF8F8F8, grey = 0xC0C0C0;
    const struct {
        int mode;
        const char* description;
        bool selectable;
        bool asks;
        uint32_t colour;
    } cases[] = {
        {kSlotModeStartup, kUsed, true, true, light},
        {kSlotModeStartup, kUnused, false, false, grey},
        {kSlotModeStartup, kUnusable, false, true, grey},
        {kSlotModeLoad, kUsed, true, true, light},
        {kSlotModeLoad, kUnused, false, false, grey},
        {kSlotModeLoad, kUnusable, false, true, grey},
        // Saving takes every slot; only a free one is written without a question.
        {kSlotModeSave, kUsed, true, true, light},
        {kSlotModeSave, kUnused, true, false, light},
        {kSlotModeSave, kUnusable, true, true, light},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.selectable, IsSlotSelectable(c.mode, c.description)) << c.mode << " " << c.description;
        // Takes no mode, so the answers true, false, true repeat for each of the three modes. An
        // unusable slot still asks, as only the unused text counts as free.
        EXPECT_EQ(c.asks, SaveAsksOverwrite(c.description)) << c.description;
        EXPECT_EQ(c.colour, SlotTextColour(c.mode, c.description)) << c.mode << " " << c.description;
    }
    // A null description must be answered, not read: in load mode it gives a slot that cannot be
    // picked.
    EXPECT_FALSE(IsSlotSelectable(kSlotModeLoad, nullptr));
}

TEST(SaveSlotRules, EachModeHasItsPicturesCaptionAndPlaces)
{
    // A slot picture of 400 x 24, a cancel picture of four 96 x 20 states.
    const struct {
        int mode;
        int background, title, style, slot, frame, cancel, help, tip;
        const char* caption;
        CSlotRect list, button;
    } cases[] = {
        {0, 589, -1, 0, 311, 309, 367, 2790, 1203, "中止載入進度", {112, 156, 400, 240}, {346, 412, 100, 24}},
        {1, 573, 110, 3, 311, 309, 354, 2790, 1203, "中止載入進度", {8, 40, 400, 240}, {244, 296, 96, 20}},
        {2, 581, 118, 3, 312, 310, 354, 2810, 1202, "中止儲存進度", {12, 72, 400, 240}, {248, 328, 96, 20}},
    };
    for (const auto& c : cases) {
        const CSaveSlotLook& look = GetSaveSlotLook(c.mode);
        EXPECT_EQ(c.background, look.background) << c.mode;
        EXPECT_EQ(c.title, look.title) << c.mode;
        EXPECT_EQ(c.style, look.frameStyle) << c.mode;
        EXPECT_EQ(c.slot, look.slotPicture) << c.mode;
        EXPECT_EQ(c.frame, look.framePicture) << c.mode;
        EXPECT_EQ(c.cancel, look.cancelPicture) << c.mode;
        EXPECT_EQ(c.help, look.helpTopic) << c.mode;
        EXPECT_EQ(c.tip, look.cancelTip) << c.mode;
        EXPECT_STREQ(c.caption, look.cancelCaption) << c.mode;
        // The cancel picture goes in at its full strip width: 384 / 4 states gives the 96 wide
        // button of modes 1 and 2. Mode 0 keeps 100 x 24 whatever the picture measures. The list
        // is ten slots high, 10 * 24 = 240. In modes 1 and 2 the button lies 236 right of and 256
        // below the list's corner: 8 + 236 = 244 and 40 + 256 = 296.
        const CSaveSlotPlaces p = GetSaveSlotPlaces(c.mode, 400, 24, 384, 20);
        const CSlotRect got[2] = {p.list, p.cancel};
        const CSlotRect want[2] = {c.list, c.button};
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y && got[i].w == want[i].w &&
                        got[i].h == want[i].h)
                << "mode " << c.mode << (i ? " cancel " : " list ") << got[i].x << "," << got[i].y << " " << got[i].w
                << "x" << got[i].h;
    }
}

TEST(SaveSlotRules, SlotUnderAPointAndThePressedLine)
{
    // The list is half open on both axes. Row 239 / 24 is slot 9, the last; row 240 would be slot
    // 10 and gives -1, as do x = 400 and the negative coordinates.
    const struct {
        int x, y, slot;
    } cases[] = {{0, 0, 0}, {399, 23, 0}, {10, 24, 1}, {10, 239, 9}, {10, 240, -1}, {400, 5, -1}, {-1, 5, -1},
                 {5, -1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.slot, SlotAt(c.x, c.y, 400, 24)) << c.x << "," << c.y;
    EXPECT_EQ(-1, SlotAt(0, 0, 0, 0)) << "no slot picture, no slot";
    // The text of slot 3 starts at 72 - 7 = 65, and at 66 when pressed, so a pressed line drops by
    // one pixel.
    EXPECT_EQ(24 * 3 - 7, SlotTextTop(3, 24, false));
    EXPECT_EQ(24 * 3 - 6, SlotTextTop(3, 24, true));
}

TEST(ScenarioStarts, StackCentredWithOrWithoutThe1546Start)
{
    // A background of 400 x 300, buttons of 120 x 30.
    CSlotRect r[kScenarioStartCount];
    // Four buttons make a stack of 120, so it starts 60 above the middle of 150: tops at 90, 120,
    // 150 and 180, with x = (400 - 120) / 2 = 140. Entry 0 keeps its place in the array with zero
    // width, so the other indexes stay the same in both layouts.
    PlaceScenarioStarts(false, 400, 300, 120, 30, r);
    EXPECT_EQ(0, r[0].w) << "1546 not offered";
    for (int i = 1; i < kScenarioStartCount; ++i) {
        EXPECT_EQ(140, r[i].x) << i;
        EXPECT_EQ(150 - 60 + 30 * (i - 1), r[i].y) << i;
        EXPECT_EQ(120, r[i].w) << i;
        EXPECT_EQ(30, r[i].h) << i;
    }
    // With five buttons the stack is 150 high and starts at 75, so the tops are 75, 105, 135, 165
    // and 195. The same array is filled again, entry 0 included.
    PlaceScenarioStarts(true, 400, 300, 120, 30, r);
    for (int i = 0; i < kScenarioStartCount; ++i) {
        EXPECT_EQ(140, r[i].x) << i;
        EXPECT_EQ(150 - 75 + 30 * i, r[i].y) << i;
    }
    // The first entry has the highest control number and 5301 is left out, so a control cannot be
    // worked out from its index. The last entry has -1 in place of a scenario number.
    const int controls[] = {5305, 5300, 5302, 5303, 5304};
    const int scenarios[] = {0, 1, 2, 3, -1};
    for (int i = 0; i < kScenarioStartCount; ++i) {
        EXPECT_EQ(controls[i], kScenarioStarts[i].control);
        EXPECT_EQ(scenarios[i], kScenarioStarts[i].scenario);
    }
}

TEST(ScenarioStarts, ARepeatedStartGoesOnWithTheLoadedCampaign)
{
    CScenarioChoice choice;
    EXPECT_EQ(int(CScenarioChoice::None), choice.GetLast());
    // The rows share one object and depend on their order. The second press of 2 is a repeat and
    // gives code 1 with scenario 0. The fourth row gives code 0 again, because the 1 in between
    // replaced the remembered start.
    const struct {
        int pressed, code, scenario;
    } presses[] = {{2, 0, 2}, {2, 1, 0}, {1, 0, 1}, {2, 0, 2}, {2, 1, 0}};
    for (const auto& p : presses) {
        const CStartNotice n = choice.Press(p.pressed);
        EXPECT_EQ(p.code, n.code) << "pressed " << p.pressed;
        EXPECT_EQ(p.scenario, n.scenario) << "pressed " << p.pressed;
    }
}

TEST(ScenarioStarts, HiddenStartNeedsItsPressesInARowOnTheSpot)
{
    CHiddenStartGesture g;
    for (int i = 1; i < CHiddenStartGesture::Presses; ++i)
        EXPECT_FALSE(g.Press(3, 4)) << "press " << i;
    // The presses need not hit the same point: (15, 15) completes a run made at (3, 4). The spot
    // ends at 15, since x = 16 is outside it below.
    EXPECT_TRUE(g.Press(15, 15)) << "the last press completes it";
    EXPECT_FALSE(g.Press(1, 1)) << "and the count starts again";

    CHiddenStartGesture broken;
    for (int i = 1; i < CHiddenStartGesture::Presses; ++i)
        broken.Press(2, 2);
    // A press off the spot sets the count to zero and is not counted itself, so the full number of
    // presses is needed again afterwards.
    EXPECT_FALSE(broken.Press(16, 2)) << "off the spot";
    for (int i = 1; i < CHiddenStartGesture::Presses; ++i)
        EXPECT_FALSE(broken.Press(2, 2)) << "counting afresh, press " << i;
    EXPECT_TRUE(broken.Press(2, 2));
}

TEST(ProgressFrames, AtMostOneFrameEvery50Milliseconds)
{
    CProgressFrames frames(1000);
    EXPECT_EQ(-1, frames.Advance(1000));
    EXPECT_EQ(-1, frames.Advance(1049));
    int shown = 0, last = -1;
    // The frames come at 1050, 1100 and so on up to 2000, which makes 20; the next would fall at
    // 2050, where the loop has ended. Starting last at -1 makes frame 0 the first one expected,
    // and the numbers then run 0 to 4 round and round.
    for (uint32_t t = 1050; t < 2050; t += 5) {
        const int f = frames.Advance(t);
        if (f < 0)
            continue;
        EXPECT_EQ((last + 1) % 5, f) << "at " << t;
        last = f;
        ++shown;
    }
    EXPECT_EQ(20, shown) << "one second advanced every 5 ms";

    // The tick count wraps.
    CProgressFrames wrapping(0xFFFFFFF0u);
    // From 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms, in unsigned arithmetic, which is too early. At
    // 0x30 it is 64 ms and frame 0 is due. Comparing the raw tick values would go wrong here.
    EXPECT_EQ(-1, wrapping.Advance(0x10u));
    EXPECT_EQ(0, wrapping.Advance(0x30u));
}

}  // namespace
