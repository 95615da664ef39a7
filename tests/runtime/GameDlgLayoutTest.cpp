// The window-free arithmetic of the game dialogs: profile keys and packing,
// the clamp of a restored position, control placement, the title strip plan,
// the frame rings and the picture buttons' frames.
#include "runtime/GameDlgLayout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameDlgLayout, ProfileKeysJoinClassNameAndItemWithOneSpace)
{
    EXPECT_STREQ(DialogProfileKey("CListDlg", "Pos"), "CListDlg Pos");
    EXPECT_STREQ(DialogProfileKey("CShiroInfoDlg", "Mode"), "CShiroInfoDlg Mode");
    EXPECT_STREQ(kDialogProfileSection, "Window");
}

TEST(GameDlgLayout, PositionsAndSizesPackIntoOneNumber)
{
    const struct {
        int x, y;
        int packed;
        CPoint pos;
        CSize size;
    } cases[] = {
        {0, 0, 0, {0, 0}, {0, 0}},
        {100, 200, 100 | (200 << 16), {100, 200}, {100, 200}},
        {0x7FFF, 1, 0x7FFF | (1 << 16), {0x7FFF, 1}, {0x7FFF, 1}},
        // A window partly off the left or top edge: the position keeps its
        // sign, a size never goes below 0.
        {-10, 5, int(0x0005FFF6), {-10, 5}, {0, 5}},
        {5, -3, int(0xFFFD0005), {5, -3}, {5, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackProfilePoint(c.x, c.y), c.packed) << c.x << ", " << c.y;
        const CPoint p = UnpackProfilePos(c.packed);
        EXPECT_TRUE(p.x == c.pos.x && p.y == c.pos.y) << "pos " << c.x << ", " << c.y << ": got " << p.x << ", " << p.y;
        const CSize s = UnpackProfileSize(c.packed);
        EXPECT_TRUE(s.cx == c.size.cx && s.cy == c.size.cy)
            << "size " << c.x << ", " << c.y << ": got " << s.cx << ", " << s.cy;
    }
}

TEST(GameDlgLayout, RestoredPositionIsPulledBackOntoTheScreen)
{
    const struct {
        CPoint pos;
        CSize size;
        CSize screen;
        CPoint expected;
    } cases[] = {
        {{100, 50}, {200, 100}, {800, 600}, {100, 50}},
        {{1000, 700}, {200, 100}, {800, 600}, {600, 500}},
        {{600, 500}, {200, 100}, {800, 600}, {600, 500}},  // exactly fits
        {{-20, -5}, {200, 100}, {800, 600}, {0, 0}},
        {{300, 300}, {900, 700}, {800, 600}, {0, 0}},  // larger than the screen: never negative
    };
    for (const auto& c : cases) {
        const CPoint p = ClampToScreen(c.pos, c.size, c.screen);
        EXPECT_TRUE(p.x == c.expected.x && p.y == c.expected.y)
            << "from " << c.pos.x << ", " << c.pos.y << ": got " << p.x << ", " << p.y;
    }
}

TEST(GameDlgLayout, TitleButtonsSitAtTheRightOfTheStrip)
{
    // Close picture 64 x 16: a button of 16 x 16, centred in the 24-pixel strip.
    const CRect close = CloseButtonRect(300, CSize(64, 16));
    EXPECT_EQ(close, CRect(300 - 16 - 4, 4, 300 - 4, 20));
    // An odd height centres towards the top like the alignment does.
    const CRect odd = CloseButtonRect(200, CSize(80, 15));
    EXPECT_EQ(odd.Height(), 15);
    EXPECT_EQ(odd.right, 196);
    EXPECT_EQ(odd.Width(), 20);
    const CRect second = SecondTitleButtonRect(close, CSize(96, 30));
    EXPECT_EQ(second, CRect(close.left - 24, close.top, close.left, close.bottom));
}

TEST(GameDlgLayout, ControlsMoveDownByTheTitleStrip)
{
    const GameDlgControlPlace entry = {1001, 10, 20, 80, 24};
    EXPECT_EQ(PlaceControl(entry, false), CRect(10, 20, 90, 44));
    EXPECT_EQ(PlaceControl(entry, true), CRect(10, 44, 90, 68));
}

std::string Plan(int width, const TitleStripWidths& w)
{
    std::string out;
    for (const TitlePieceAt& p : PlanTitleStrip(width, w)) {
        static const char* names[] = {"L", "T", "A", "M", "R"};
        out += names[int(p.piece)] + std::to_string(p.x) + " ";
    }
    return out;
}

TEST(GameDlgLayout, TitleStripIsFilledFromTheRight)
{
    const struct {
        int width;
        TitleStripWidths w;
        const char* expected;
    } cases[] = {
        // Right piece, middles while they are narrower than the span left,
        // then the piece after the title, the left piece and the title.
        {200, {20, 10, 30, 16, 50}, "R184 M154 M124 M94 A84 L0 T20 "},
        // Without a title the span starts after the left piece.
        {200, {20, 10, 30, 16, -1}, "R184 M154 M124 M94 M64 M34 L0 "},
        // A middle piece exactly as wide as the span left is not drawn.
        {100, {20, 10, 30, 20, -1}, "R80 M50 L0 "},
        {50, {20, 10, 30, 10, -1}, "R40 L0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plan(c.width, c.w), c.expected) << "width " << c.width;
}

TEST(GameDlgLayout, FrameRingsFollowTheNarrowerBorder)
{
    const struct {
        CSize window, client;
        int rings;
    } cases[] = {
        {{206, 106}, {200, 100}, 3},
        {{210, 110}, {200, 100}, 3},  // wider borders still get three coloured rings
        {{204, 110}, {200, 100}, 2},
        {{201, 101}, {200, 100}, 0},  // narrower than a pixel on a side
        {{200, 100}, {200, 100}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameRingCount(c.window, c.client), c.rings) << c.window.cx << " x " << c.window.cy;

    COLORREF tl, br;
    FrameRingColours(true, 0, &tl, &br);
    EXPECT_EQ(tl, RGB(64, 56, 40));
    EXPECT_EQ(br, RGB(0, 0, 0));
    FrameRingColours(true, 2, &tl, &br);
    EXPECT_EQ(tl, RGB(136, 136, 128));
    EXPECT_EQ(br, RGB(112, 112, 104));
    FrameRingColours(false, 1, &tl, &br);
    EXPECT_EQ(tl, RGB(88, 96, 96));
    EXPECT_EQ(br, RGB(168, 168, 168));
    FrameRingColours(false, 2, &tl, &br);
    EXPECT_EQ(tl, RGB(0, 0, 0));
    EXPECT_EQ(br, RGB(72, 72, 56));
}

TEST(GameDlgLayout, ButtonFramesByState)
{
    const struct {
        bool pressed, focused, disabled;
        int frame;
    } push[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
        {false, false, true, 3},  {false, true, true, 2},  // focus wins over disabled
        {true, true, true, 1},
    };
    for (const auto& c : push)
        EXPECT_EQ(PictureButtonFrame(c.pressed, c.focused, c.disabled), c.frame)
            << c.pressed << c.focused << c.disabled;
    const struct {
        bool disabled;
        int check;
        int frame;
    } check[] = {{false, 0, 0}, {false, 1, 1}, {false, 2, 3}, {true, 0, 3}, {true, 1, 3}, {false, -1, 3}};
    for (const auto& c : check)
        EXPECT_EQ(CheckButtonFrame(c.disabled, c.check), c.frame) << c.disabled << " " << c.check;
}

}  // namespace
