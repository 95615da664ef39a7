// What other subsystems show of a corps: its soldiers, its marker graphic by
// house and size, and the marker's visual object.
#include "map/GundanUnitVO.h"

#include "map/MapCell.h"
#include "map/MapLayer.h"
#include "records/Daimyou.h"
#include "records/Unit.h"
#include "tests/runtime/AnimationTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

namespace {

// Checks how a corps appears on the map: the graphic number taken from its house and size, the
// totals of its soldiers and members, and the marker object placed on a cell. The first two tests
// question free functions over the standard world. The third sets a marker up for a cell and a
// facing, then moves a hand-set clock and calls Tick to follow its frames.
TEST(GundanUnitVO, MarkerGraphicFollowsTheHouseAndTheSize)
{
    WorldBuilder world;
    world.BuildStandard();
    const int colour = world.oda->GetColour();
    struct Row {
        const char* what;
        bool valid;
        // Sizes 5 and 6, and 10 and 11, stand on either side of the two limits. An invalid house
        // counts as colour 64, so size 3 without one gives 64 + 736 = 800.
        int size, expected;
    } const rows[] = {
        {"no house", false, 3, 64 + 736},      {"small", true, 5, colour + 736},
        {"middle", true, 6, colour + 669},     {"middle, upper end", true, 10, colour + 669},
        {"large", true, 11, colour + 602},     {"no house, large", false, 40, 64 + 602},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, GetGundanMarkerGraphic(row.valid ? world.oda : CDaimyouHandle(), row.size))
            << row.what;
    }
}

TEST(GundanUnitVO, SoldiersAreTheMembersTogether)
{
    WorldBuilder world;
    world.BuildStandard();
    CBushouList members;
    ToUnitHandle(world.odaCorps)->GetMembers(members);
    int n = 0, total = 0;
    // The amounts differ, so a member skipped or counted twice would show in the sum: two members
    // give 300 + 400 = 700.
    for (POSITION pos = members.GetHeadPosition(); pos; ++n) {
        CBushouHandle g = members.GetNext(pos);
        g->SetSoldiers(300 + 100 * n);
        total += 300 + 100 * n;
    }
    ASSERT_GE(n, 2);
    EXPECT_EQ(total, GetGundanUnitSoldiers(world.odaCorps));
    EXPECT_EQ(total, GetGundanUnitStrength(world.odaCorps));
    EXPECT_EQ(n, GetGundanMarkerSize(world.odaCorps)) << "the size class: its members";
    EXPECT_EQ(0, GetGundanUnitSoldiers(CGundanUnitHandle())) << "the null corps";
    EXPECT_EQ(0, GetGundanMarkerSize(CGundanUnitHandle()));
}

TEST(GundanUnitVO, MarkerStandsOnItsCellFacingItsWay)
{
    TestPictures pictures;
    // Four frames a row, four facings on land and four on water.
    ASSERT_TRUE(pictures.Open({{"Marker.vrd", 740, {vkkit::SamplePicture(740, 128, 256)}}}));
    ManualClock clock(1000);
    const CMapPoint cell(12, 13);
    RECT r;
    cell.GetPixelRect(r);
    for (int facing = 0; facing < 4; ++facing) {
        CGundanUnitVO marker;
        ASSERT_TRUE(marker.Setup(740, cell, facing));
        EXPECT_EQ(r.left, marker.GetX());
        // A frame is 256 / 8 = 32 pixels high, so the marker's foot rests on the cell's lower
        // edge.
        EXPECT_EQ(r.bottom - 32, marker.GetY());
        EXPECT_EQ(4 * facing, marker.GetPhase());
        // This first Tick comes before the clock moves; after it, 1000 more on the clock brings
        // one frame, and the fourth step wraps to the row's first frame.
        marker.Tick();
        for (int i = 1; i <= 4; ++i) {
            ManualClock::Now() += 1000;
            marker.Tick();
            ASSERT_EQ(4 * facing + i % 4, marker.GetPhase()) << "facing " << facing;
        }
    }
    // On water (or in a port) the lower rows: facing 2 starts at frame 24.
    WorldBuilder world;
    CMapCellHandle record;
    world.World().GetMapCell(cell, record);
    // Terrain features are tried in turn until the cell counts as water, so the test depends on no
    // particular number.
    for (int t = 0; t < 256 && !record->IsWater(); ++t)
        record->SetTerrainFeature(t);
    ASSERT_TRUE(record->IsWater());
    CGundanUnitVO afloat;
    ASSERT_TRUE(afloat.Setup(740, cell, 2));
    // Four land rows come first: (4 + 2) * 4 = 24.
    EXPECT_EQ(24, afloat.GetPhase());
    EXPECT_EQ(static_cast<int>(CMapLayerKey(cell, 8, 1)), afloat.GetLayer());
    afloat.Tick();
    for (int i = 1; i <= 4; ++i) {
        ManualClock::Now() += 1000;
        afloat.Tick();
        EXPECT_EQ(24 + i % 4, afloat.GetPhase());
    }

    CGundanUnitVO none;
    EXPECT_FALSE(none.Setup(3334, cell, 0)) << "outside the picture range";
    EXPECT_FALSE(none.Setup(-1, cell, 0));
}

}  // namespace
