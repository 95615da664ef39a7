// A province's castle sites: the names a new castle may take, where a computer
// clan builds one, and how strong two clans stand in the province; and what an
// abandoned site leaves of its neighbours' areas.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/CastleSiteTable.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// Copies each string into a vector so that a test can index the names and compare whole lists with
// ==. The order is kept, and an empty list gives an empty vector.
std::vector<std::string> Names(const CStringList& list)
{
    std::vector<std::string> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(static_cast<const char*>(list.GetNext(pos)));
    return v;
}

// A province of plain land over a rectangle of cells.
void PlainProvince(WorldBuilder& b, int id, int x0, int y0, int x1, int y1)
{
    b.AddProvince(id, "國");
    // Both corners are included: 44..64 by 34..74 marks 21 * 41 = 861 cells. Only the owner of a
    // cell is set here, so its terrain stays as the builder left it.
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            CMapCellHandle(CMapPoint(x, y))->SetCountryId(id);
}
} // namespace

TEST(CastleSiteTable, BlocksOfTenWithTheirNamedRowsFirst)
{
    int named = 0;
    for (int p = 0; p < 64; ++p) {
        bool ended = false;
        for (int m = 0; m < CastleSitesPerProvince; ++m) {
            const SCastleSiteRow& r = kCastleSites[p * 10 + m];
            const bool isNamed = *r.name != 0;
            // The check comes before the update of ended, so the first blank row of a block passes
            // and a named row after it fails.
            EXPECT_FALSE(ended && isNamed) << "province " << p << " row " << m;
            ended |= !isNamed;
            // A row's name and its cell go together: a named row must lie on the map, and a blank
            // one must hold an invalid point.
            EXPECT_EQ(isNamed, CMapPoint(r.x, r.y).IsValid()) << "province " << p << " row " << m;
            named += isNamed;
        }
    }
    // The table has 64 * 10 = 640 rows, so 51 of them are blank.
    EXPECT_EQ(589, named);
    EXPECT_STREQ("出水", kCastleSites[0].name);
    EXPECT_EQ(6, kCastleSites[0].x);
    EXPECT_EQ(103, kCastleSites[0].y);
    // Index 19 is row 9 of province 1, a block filled to its end. Index 630 opens province 63,
    // whose last row, 639, is blank.
    EXPECT_STREQ("馬越", kCastleSites[19].name);
    EXPECT_STREQ("福山", kCastleSites[630].name);
    EXPECT_EQ(-1, kCastleSites[639].x);
}

TEST(CastleNames, NearestFirstWithoutTheNamesInUse)
{
    WorldBuilder b;
    b.AddProvince(0, "薩摩");
    CStringList names;
    EXPECT_EQ(10, CCountryHandle(0)->GetCastleNameCandidates(CMapPoint(4, 142), names));
    EXPECT_EQ("獅子", Names(names)[0]) << "the row's own cell";
    names.RemoveAll();
    CCountryHandle(0)->GetCastleNameCandidates(CMapPoint(6, 103), names);
    const std::vector<std::string> nearest = Names(names);
    EXPECT_EQ((std::vector<std::string>{"出水", "大口", "錨山"}), std::vector<std::string>(nearest.begin(), nearest.begin() + 3));

    // The castle takes the third nearest name. One candidate fewer remains, and the second must
    // keep its place.
    b.AddCastle(1, "錨山", 5, 108);
    names.RemoveAll();
    CCountryHandle(0)->GetCastleNameCandidates(CMapPoint(6, 103), names);
    EXPECT_EQ(9, names.GetCount());
    EXPECT_EQ("大口", Names(names)[1]);
}

// Province 63 has nine named rows, 630 to 638. Castles take all nine, so the candidates must come
// from the other provinces' rows, less any name already in use.
TEST(CastleNames, AProvinceWithAllItsNamesTakenOffersTheRestInRandomOrder)
{
    WorldBuilder b;
    b.AddProvince(63, "蝦夷");
    for (int m = 0; m < 9; ++m)
        b.AddCastle(300 + m, kCastleSites[630 + m].name, 100 + 2 * m, 10);
    CStringList first, second;
    {
        CRandomSeedScope seed(5);
        CCountryHandle(63)->GetCastleNameCandidates(CMapPoint(150, 20), first);
    }
    {
        // Seeding again with the same number restarts the random sequence, so both calls must draw
        // the same order.
        CRandomSeedScope seed(5);
        CCountryHandle(63)->GetCastleNameCandidates(CMapPoint(150, 20), second);
    }
    // "高" of province 63 is also a name of province 2, so it is taken twice over.
    EXPECT_EQ(589 - 9 - 1, first.GetCount());
    EXPECT_EQ(Names(first), Names(second)) << "the same seed, the same order";
    const std::vector<std::string> got = Names(first);
    EXPECT_EQ(0u, std::set<std::string>(got.begin(), got.end()).count("福山"));
    // 出水 is row 0 of the table and still free, so an unshuffled list would begin with it.
    EXPECT_NE("出水", got[0]) << "shuffled, not in table order";
}

TEST(CastleSites, ScoresAndTheChosenSite)
{
    WorldBuilder b;
    PlainProvince(b, 5, 44, 34, 64, 74);
    CShiroHandle main = b.AddCastle(25, "本城", 56, 56);
    (void)main;
    // The tables are built once the province's cells and its castle are in place, before the site
    // search is run.
    GetCountryTables().Build();

    const CMapPoint at(50, 40);
    EXPECT_EQ(16, ScoreCastleSite(at, 0)) << "eight plain neighbours";
    // All three points start as copies of the site, and each is then stepped to a different one of
    // its eight neighbours.
    CMapPoint river = at, mountain = at, mine = at;
    river.Step(1, 0);
    mountain.Step(0, 1);
    mine.Step(-1, -1);
    CMapCellHandle(river)->SetTerrainFeature(150);
    CMapCellHandle(mountain)->SetTerrainFeature(36);
    CMapCellHandle(mine)->SetKensetsu(9);
    CMapCellHandle(mine)->SetFlags(CMapCell::FlagRiverNear);
    // The sum is 11, against 16 before three of the eight neighbours were changed.
    EXPECT_EQ(16 - 2 - 2 - 2 - 2 + 2 + 1, ScoreCastleSite(at, 0));

    CMapPoint first, again;
    {
        CRandomSeedScope seed(42);
        first = CCountryHandle(5)->FindCastleSite();
    }
    {
        CRandomSeedScope seed(42);
        again = CCountryHandle(5)->FindCastleSite();
    }
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first, again);
    // The site must keep at least 4 away from the main castle at (56, 56).
    EXPECT_GE(first.Distance(CMapPoint(56, 56)), 4);
    EXPECT_TRUE(CMapCellHandle(first)->CanBuildCastle(first));
    CMapCellList block;
    int own = 0;
    block.CollectAround(nullptr, 0, first, 1);
    for (POSITION pos = block.GetHeadPosition(); pos;)
        own += block.GetNext(pos)->GetCountryId() == 5;
    // The block is the site and its eight neighbours. Nine own cells mean the site lies within x
    // 45..63 and y 35..73.
    EXPECT_EQ(9, own) << "never at the border";
}

TEST(CastleSites, ASmallProvinceHasNoSite)
{
    WorldBuilder b;
    PlainProvince(b, 7, 100, 100, 103, 108);
    b.AddCastle(35, "本城", 101, 104);
    GetCountryTables().Build();
    // Away from the border only x 101..102 and y 101..107 remain, at most one column and three
    // rows from the castle. A default point is the answer for no site.
    EXPECT_EQ(CMapPoint(), CCountryHandle(7)->FindCastleSite()) << "every cell is near the castle or the border";
}

TEST(CastleSites, CompareStrength)
{
    WorldBuilder b;
    b.BuildStandard();
    // Both results start at -1, so an expected 0 shows that the call wrote it.
    int a = -1, c = -1;
    b.odaMain->SetSoldiers(1999);
    b.odaBranch->SetSoldiers(0);
    b.takedaMain->SetSoldiers(0);
    // The Oda corps stands at (60, 70), on no province's cells.
    CCountryHandle(0)->CompareStrength(b.oda, b.takeda, a, c);
    // The 1999 soldiers count as 3 steps of 3 points, which fits one step for each full 500. The
    // branch castle is empty, so the 30 does not come from its soldiers.
    EXPECT_EQ(100 + 3 * 3 + 30, a);
    EXPECT_EQ(0, c);
    CCountryHandle(1)->CompareStrength(b.takeda, b.oda, a, c);
    EXPECT_EQ(100, a) << "a main castle without soldiers";
    EXPECT_EQ(0, c);
    CCountryHandle(0)->CompareStrength(CDaimyouHandle(), b.oda, a, c);
    EXPECT_EQ(0, a) << "no castle of an independent lord";

    // A corps on the province's cells adds its members' soldiers.
    CMapCellHandle(CMapPoint(60, 70))->SetCountryId(0);
    CMapCellHandle(CMapPoint(60, 70))->SetKensetsu(255);
    ToUnitHandle(b.odaCorps)->GetCommander()->SetSoldiers(1000);
    CCountryHandle(0)->CompareStrength(b.oda, b.oda, a, c);
    // The commander's 1000 soldiers raise the steps from 3 to 5.
    EXPECT_EQ(100 + 3 * 5 + 30, a);
    EXPECT_EQ(a, c) << "both sides count the same clan";
}

TEST(CastleSites, AnAbandonedSiteKeepsItsNeighboursArea)
{
    WorldBuilder b;
    b.BuildStandard();
    // A standing branch castle of Owari with its 3 x 3 area, and the planned site
    // of another one right beside it: the two blocks share cells.
    CShiroHandle standing = b.AddCastle(2, "犬山", 30, 30, b.oda);
    CMapCellList area;
    area.CollectAround(nullptr, 0, CMapPoint(30, 30), 1);
    for (POSITION pos = area.GetHeadPosition(); pos;) {
        CMapCellHandle cell = area.GetNext(pos);
        cell->SetCountryId(0);
        // Only cells without a site (255) are given the standing castle's number, so a mark
        // already there is not overwritten.
        if (cell->GetCastleSite() == 255)
            cell->SetCastleSite(135 + 2);
    }
    CShiroHandle planned = b.World().FindFreeBranchCastle(CCountryHandle(0));
    // The handle is dereferenced below, so the test stops here if the province has no free branch
    // castle.
    ASSERT_FALSE(planned.IsEqual(NullShiroHandle));
    // The blocks cover 29..31 and 30..32 both ways, so they share the four cells from (30, 30) to
    // (31, 31), the standing castle's own cell among them.
    const CMapPoint site(31, 31);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            CMapCellHandle cell(CMapPoint(site.x + dx, site.y + dy));
            cell->SetCountryId(0);
            cell->MarkPlannedArea(planned);
        }
    planned->ReserveSite();
    planned->ClearSite(site);

    for (POSITION pos = area.GetHeadPosition(); pos;) {
        CMapCellHandle cell = area.GetNext(pos);
        // All nine cells must still lead to the standing castle, including the four that were also
        // marked for the plan.
        EXPECT_TRUE(cell->GetCastle().IsEqual(standing)) << "site " << cell->GetCastleSite();
    }
    // Cell (32, 32) belongs to the plan's block alone, so it must go back to 255, no site.
    EXPECT_EQ(255, CMapCellHandle(CMapPoint(32, 32))->GetCastleSite()) << "the plan's own cells are cleared";
}
