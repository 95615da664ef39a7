// The map's balloon and report with the system's fonts and the sample
// pictures: the text is drawn, and the objects stand where the map's rules
// put them whatever size the font gives the picture.
#include "map/MapPanelVO.h"
#include "messages/MapPanelLayout.h"
#include "runtime/LayoutRect.h"
#include "tests/messages/win/MessageWinFixture.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/PictureSetKit.h"

namespace {

class MapPanels : public MessageWindowTest {};

// Pixels of the picture that are neither the key nor its first colour.
int Drawn(const CDIB* p, BYTE a, BYTE b, const RECT& in)
{
    int n = 0;
    for (int y = in.top; y < in.bottom; ++y)
        for (int x = in.left; x < in.right; ++x)
            if (const BYTE* px = p->PixelAddress(x, y))
                n += *px != a && *px != b;
    return n;
}

TEST_F(MapPanels, BalloonStandsBesideItsCell)
{
    WorldBuilder world;
    world.BuildStandard();
    RECT cell;
    CMapPoint(50, 60).GetPixelRect(cell);
    const RECT views[] = {
        {cell.left - 400, cell.top - 300, cell.right + 400, cell.bottom + 300},  // right of and above the cell
        {cell.left - 400, cell.top, cell.right, cell.bottom + 300},              // left of and below it
    };
    for (const RECT& view : views) {
        CBalloonVO vo(&view);
        ASSERT_TRUE(vo.CreateBalloon(nullptr));
        ASSERT_TRUE(vo.PlaceAt({50, 60}));
        const CDIB* p = vo.GetPicture();
        ASSERT_NE(p, nullptr);
        const SIZE size = {p->GetWidth(), p->GetHeight()};
        const RECT at = PlaceBalloon(cell, view, size);
        EXPECT_EQ(vo.GetX(), at.left);
        EXPECT_EQ(vo.GetY(), at.top);
        EXPECT_EQ(size.cx % 4, 0);
        EXPECT_TRUE(at.right <= view.right && at.left >= view.left) << "inside the view";
        const RECT& text = vo.GetBalloon()->GetTextBox();
        EXPECT_GT(Drawn(p, *p->PixelAddress(2, 1), 0, text), 0) << "the castle's name is drawn";
    }
}

TEST_F(MapPanels, ReportStandsNextToItsAnchor)
{
    const RECT anchor = {200, 100, 400, 300};
    CReportVO vo(&anchor);
    ASSERT_TRUE(vo.CreateReport(1000));
    EXPECT_EQ(vo.GetStepCount(), 100);
    ASSERT_TRUE(vo.PlaceNear("出陣", 921, kAlignLeft | kAlignTop));  // the main view's report tile
    const CDIB* p = vo.GetPicture();
    ASSERT_NE(p, nullptr);
    // The panel is whole tiles.
    const vkkit::PictureSize tile = vkkit::SampleGraphicSize(921);
    ASSERT_GT(tile.width, 0u);
    EXPECT_EQ(p->GetWidth() % int(tile.width), 0);
    EXPECT_EQ(p->GetHeight() % int(tile.height), 0);
    EXPECT_EQ(vo.GetX(), anchor.left + 16) << "16 pixels in from the anchor's left edge";
    EXPECT_EQ(vo.GetY(), anchor.top + 16);
    EXPECT_EQ(vo.GetLayer(), kReportLayer);
    EXPECT_FALSE(vo.PlaceNear("出陣", 3334, kAlignLeft)) << "no such tile graphic";
    EXPECT_EQ(vo.GetLayer(), -1);
}

}  // namespace
