// The windowless rules of the message box, popups, scenes, balloons and reports.
#include "messages/MapPanelLayout.h"
#include "messages/MessageBoxLayout.h"
#include "messages/MessagePopupClock.h"
#include "messages/SceneLayout.h"

#include <gtest/gtest.h>

namespace {

// The results are the Win32 button ids (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No),
// but the type numbers do not follow the MB_ constants: type 2 is Yes/No here. The cancel code is
// 2 where a Cancel button exists and for the buttonless type 6, otherwise 0. Unused graphics are
// -1.
TEST(MessageBox, ButtonsAndCodesOfEachType)
{
    const struct {
        int type, count;
        int results[3];
        int cancel;
        int graphics[3];
    } cases[] = {
        {0, 1, {1, 0, 0}, 0, {232, -1, -1}},       {1, 2, {1, 2, 0}, 2, {334, 226, -1}},
        {2, 2, {6, 7, 0}, 0, {381, 330, -1}},      {3, 2, {4, 2, 0}, 2, {381, 226, -1}},
        {4, 3, {6, 7, 2}, 2, {381, 330, 226}},     {5, 3, {3, 4, 5}, 0, {381, 330, 226}},
        {6, 0, {0, 0, 0}, 2, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        const CMessageBoxButtons b = GetMessageBoxButtons(c.type);
        EXPECT_EQ(b.count, c.count) << "type " << c.type;
        EXPECT_EQ(b.cancel, c.cancel) << "type " << c.type;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.results[i], c.results[i]) << "type " << c.type << " button " << i;
            EXPECT_EQ(b.graphics[i], c.graphics[i]) << "type " << c.type << " button " << i;
        }
    }
    CMessageBoxButtons b = GetMessageBoxButtons(1);
    const int given[3] = {500, 226, -1};
    // The default for this button is already 226, so 999 is put there first to prove that an
    // in-range graphic is really written.
    b.graphics[1] = 999;
    ApplyButtonGraphics(&b, given);
    EXPECT_EQ(b.graphics[0], 334) << "500 lies outside 147-388";
    EXPECT_EQ(b.graphics[1], 226);
}

TEST(MessageBox, Layout)
{
    // A one-line notice: 150 x 36 text, a 128 x 32 button graphic.
    CMessageBoxLayout l = LayoutMessageBox(0, 150, 36, 128, 32);
    EXPECT_EQ(l.width, 168);
    EXPECT_EQ(l.height, 96);
    EXPECT_EQ(l.buttons[0].left, 68);
    EXPECT_EQ(l.buttons[0].top, 56);
    EXPECT_EQ(l.buttons[0].right - l.buttons[0].left, 32);
    EXPECT_EQ(l.text.left, 8);
    EXPECT_EQ(l.text.right, 168 - 8) << "the text's holder stays inside the box";
    EXPECT_EQ(l.text.bottom, 96 - 8);
    // Two buttons side by side around the middle; three around it.
    l = LayoutMessageBox(2, 150, 36, 128, 32);
    EXPECT_EQ(l.width, 176) << "168 + 8";
    EXPECT_EQ(l.buttons[0].left, 176 / 2 - 32 - 4);
    EXPECT_EQ(l.buttons[1].left, 176 / 2 + 4);
    // The text is only 20 wide, so the buttons set the width. The middle one spans 48 to 80 around
    // the centre at 64, and the third starts 8 pixels further on, at 88.
    l = LayoutMessageBox(4, 20, 20, 128, 32);
    EXPECT_EQ(l.width, 3 * 32 + 32) << "wide enough for three buttons";
    EXPECT_EQ(l.buttons[2].left, 64 + 16 + 8);
    l = LayoutMessageBox(6, 150, 36, 128, 32);
    EXPECT_EQ(l.width, 168);
    EXPECT_EQ(l.buttons[0].right, 0) << "type 6 shows no button";
}

// Tiles are listed column by column, top to bottom, so index 3 starts the second column. The
// column and row fields name the kind of tile, not its position: the last tile stands in the
// fourth column at x 72 but has column 2, the right edge.
TEST(MessageBox, FrameTiles)
{
    const std::vector<CFrameTile> tiles = FrameTiles(96, 72);
    // Columns at 0, 24, 48 and 72; rows at 0, 24 and 48.
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(tiles[0].column, 0);
    EXPECT_EQ(tiles[0].y, 0);
    EXPECT_EQ(tiles[2].row, 2);
    EXPECT_EQ(tiles[2].y, 48);
    EXPECT_EQ(tiles.back().column, 2);
    EXPECT_EQ(tiles.back().x, 72);
    EXPECT_EQ(tiles[3].x, 24);
    EXPECT_EQ(tiles[6].x, 48);
}

TEST(Popup, ClosesAfterTheWaitUnlessPaused)
{
    CMessagePopupClock c;
    c.Start(1, 1500, -1);
    int ticks = 0;
    bool play = false;
    while (c.Tick(false, &play) != CMessagePopupClock::Close)
        ++ticks;
    // The loop does not count the tick that closes the popup, hence the added one.
    EXPECT_EQ(ticks + 1, 30) << "1500 ms at 50 ms a tick";

    // A sound keeps the last page up while it plays; it is asked for once.
    c.Start(1, 100, 12);
    int plays = 0;
    // The wait of 100 ms is over after two ticks, so the later ones stay open only because the
    // sound is reported as playing. The flag is not cleared between calls, so Tick must write it
    // each time or the request would be counted again.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(c.Tick(true, &play), CMessagePopupClock::Close);
        plays += play;
    }
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(c.Tick(false, &play), CMessagePopupClock::Close);

    // Paused: ticks, Enter, Escape and clicks elsewhere do nothing.
    c.Start(1, 100, -1);
    c.Tick(false, &play);
    const int stood = c.GetCountdown();
    bool stop = false;
    // A click with true toggles the pause, and the same call further down resumes. One tick has
    // already been used, so the saved countdown is a partly spent one.
    c.Click(true, &stop);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(c.Tick(false, &play), CMessagePopupClock::None);
    c.Enter();
    c.Click(false, &stop);
    EXPECT_FALSE(c.Escape());
    EXPECT_EQ(c.GetCountdown(), stood) << "the countdown waits where it stood";
    c.Click(true, &stop);
    EXPECT_TRUE(c.Escape());
    c.Click(false, &stop);
    EXPECT_EQ(c.Tick(false, &play), CMessagePopupClock::Close) << "a click closes at the next tick";
}

// At 50 ms a tick, 200 ms is four ticks per page: turns at 4 and 8, close at 12. The sound is
// never reported as playing, so it does not lengthen the last page.
TEST(Popup, PagesEachGetTheFullWait)
{
    CMessagePopupClock c;
    c.Start(3, 200, 5);
    int ticks = 0;
    std::vector<int> turns;
    bool play = false;
    for (;;) {
        ++ticks;
        const CMessagePopupClock::Action a = c.Tick(false, &play);
        if (a == CMessagePopupClock::NextPage)
            turns.push_back(ticks);
        if (a == CMessagePopupClock::Close)
            break;
    }
    EXPECT_EQ(turns, (std::vector<int>{4, 8}));
    EXPECT_EQ(ticks, 12);
    // A click on the last page with a sound stops the sound.
    c.Start(1, 200, 5);
    bool stop = false;
    c.Click(false, &stop);
    EXPECT_TRUE(stop);
}

// The shade contrasts with the text colour: black behind bright yellow, white behind dark blue. In
// the portrait layout the 60-wide name is centred on the 100-wide plate, which gives the offset of
// 20. The 70-high text is centred in the 80 pixels left below y 36, so it starts at 41.
TEST(Popup, ShadeAndLayout)
{
    EXPECT_EQ(PopupShade(RGB(255, 255, 0)), RGB(0, 0, 0));
    EXPECT_EQ(PopupShade(RGB(0, 0, 128)), RGB(255, 255, 255));
    const CPopupLayout p = LayoutPopup(200, 40, 16, 16);
    EXPECT_EQ(p.width, 248);
    EXPECT_EQ(p.height, 64);
    EXPECT_EQ(p.button.x, 224);
    EXPECT_EQ(p.text.x, 12);
    const CPortraitLayout q = LayoutPortrait({96, 120}, {60, 16}, {100, 24}, {180, 70}, {16, 16});
    EXPECT_EQ(q.face.x, 8);
    EXPECT_EQ(q.plate.x, 112);
    EXPECT_EQ(q.name.x, 112 + 20);
    EXPECT_EQ(q.width, 96 + 180 + 32);
    EXPECT_EQ(q.width % 4, 0);
    EXPECT_EQ(q.height, 120 + 16);
    EXPECT_EQ(q.text.x, 112);
    EXPECT_EQ(q.text.y, 36 + (120 - 36 - 4 - 70) / 2);
}

TEST(Scene, StepsAndPlaces)
{
    EXPECT_EQ(NextSceneStep(3, 3), 4) << "answering its own step moves on";
    EXPECT_EQ(NextSceneStep(3, 10), 10);
    // 0xFFFF stands for the wait chosen by the second argument, and an unknown choice falls back
    // to 4000. Other values are taken as the wait itself.
    EXPECT_EQ(SceneWaitInterval(0xFFFF, 0), 1500);
    EXPECT_EQ(SceneWaitInterval(0xFFFF, 1), 4000);
    EXPECT_EQ(SceneWaitInterval(0xFFFF, 2), 8000);
    EXPECT_EQ(SceneWaitInterval(0xFFFF, 7), 4000);
    EXPECT_EQ(SceneWaitInterval(0x12000 + 300, 0), 0x2000 + 300) << "the low 16 bits";
    // Balloons are aligned by their bottom edge, so a taller one grows upwards: place 0 ends at y
    // 164 whatever the height. Place 3 is also aligned by its right edge, at x 628.
    POINT p = SceneBalloonPosition(0, 200, 60);
    EXPECT_EQ(p.x, 132);
    EXPECT_EQ(p.y, 36 + 128 - 60);
    p = SceneBalloonPosition(3, 200, 60);
    EXPECT_EQ(p.x, 628 - 200);
    EXPECT_EQ(p.y, 388 + 128 - 60);
    EXPECT_EQ(SceneBalloonStyle(1), 0x12u);
    EXPECT_EQ(SceneBalloonStyle(2), 0x40012u);
    // Odd remainders round down: (760 - 101) / 2 is 329 and (560 - 51) / 2 is 254.
    p = CentreInView(760, 560, 101, 51);
    EXPECT_EQ(p.x, 329);
    EXPECT_EQ(p.y, 254);
    EXPECT_EQ(FitSceneBackground(760, 560), kBackgroundAsIs);
    EXPECT_EQ(FitSceneBackground(640, 480), kBackgroundTiled);
    EXPECT_EQ(FitSceneBackground(1024, 768), kBackgroundStretched);
}

// The offset is the total distance from the start, step * (step + 1) / 2, not the move made in
// that step; step 4 gives 10. Pieces 0 and 1 go in the negative direction, 2 and 3 in the
// positive.
TEST(SceneLayout, SplitFaceHalvesSlideFurtherEachStep)
{
    // 1 + 2 + ... + 8: the halves end 36 pixels from where they started, each way.
    const int bottom[8] = {1, 3, 6, 10, 15, 21, 28, 36};
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(SceneSplitOffset(2, i), bottom[i - 1]) << "step " << i;
        EXPECT_EQ(SceneSplitOffset(3, i), bottom[i - 1]) << "step " << i;
        EXPECT_EQ(SceneSplitOffset(0, i), -bottom[i - 1]) << "step " << i;
        EXPECT_EQ(SceneSplitOffset(1, i), -bottom[i - 1]) << "step " << i;
    }
}

TEST(MapPanels, BalloonsAndReports)
{
    const SIZE b = BalloonSize(61, 14, true);
    EXPECT_EQ(b.cx, 92) << "61 + 24 + 6 = 91, to a multiple of 4";
    EXPECT_EQ(b.cy, 28);
    const RECT view = {0, 0, 640, 480};
    // A cell in the last column gets the balloon on its left; one in the top
    // row gets it below.
    RECT r = PlaceBalloon({576, 200, 640, 232}, view, {100, 28});
    EXPECT_EQ(r.right, 576);
    EXPECT_EQ(r.bottom, 200);
    r = PlaceBalloon({64, 0, 128, 32}, view, {100, 28});
    EXPECT_EQ(r.left, 128);
    EXPECT_EQ(r.top, 32);
    // Centring on the cell's middle at 96 puts the left edge at -254, outside the view, and it is
    // not pulled back in.
    r = PlaceBalloon({64, 100, 128, 132}, view, {700, 28});
    EXPECT_EQ(r.left, 96 - 350) << "wider than the view: centred on the cell";
    // The flags are tested in order of priority. Without the first the plain colour is used
    // whatever the others say, and the third wins over the fourth when both are set.
    EXPECT_EQ(BalloonBackground(true, true, true, true), RGB(0, 24, 112));
    EXPECT_EQ(BalloonBackground(true, true, false, true), RGB(16, 88, 152));
    EXPECT_EQ(BalloonBackground(true, true, false, false), RGB(56, 48, 32));
    EXPECT_EQ(BalloonBackground(false, true, true, true), RGB(56, 48, 32));

    // One step per 10 units of time, but at least one, so a very short report still appears.
    EXPECT_EQ(ReportStepCount(2000), 200);
    EXPECT_EQ(ReportStepCount(1), 1);
    // The panel is rounded up to whole 32-pixel tiles: 100 becomes 128 and 24 becomes 32.
    const SIZE panel = ReportPanelSize(100, 24, 32, 32);
    EXPECT_EQ(panel.cx, 128);
    EXPECT_EQ(panel.cy, 32);
    // Steps run from 0 to count - 1; the step equal to the count already yields -1, no layer.
    EXPECT_EQ(ReportLayer(0, 200), kReportLayer);
    EXPECT_EQ(ReportLayer(199, 200), kReportLayer);
    EXPECT_EQ(ReportLayer(200, 200), -1);
}

}  // namespace
