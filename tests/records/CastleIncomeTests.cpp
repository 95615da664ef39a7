// What a castle's domain yields by month and mode, its upkeep, the recovery
// of its wounded, the siege test and the strength rules.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Construction objects: a paddy of level 3 (720 rice), a town (20 gold), a
// gun foundry, a village of level 1, a market, a special product.
enum { Paddy3 = 3, Town1 = 4, Foundry = 7, Village1 = 11, Market = 14, Product = 34 };
} // namespace

// Plants a small domain around the Oda main castle, sets the game month and compares the breakdown
// that ComputeIncome fills with figures worked out by hand. The map cells and the game date are
// the shared state: Domain writes the cells, SetMonth the date, and Income reads both through the
// castle handle, so they must be set before a reading. Later tests turn from income to upkeep,
// balances and recovery. CastleSiege reuses the fixture with the castle's four neighbour cells,
// and the strength rules run in a world of their own.
class CastleIncome : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        castle = b.odaMain;
        SetMonth(5);
    }
    void SetMonth(int month) { CGameStateHandle(0)->SetDate(1560, month); }
    // Gives the castle a domain of the listed constructions.
    void Domain(std::vector<int> objects)
    {
        CMapCellList block;
        // Radius 2 gives a 5 x 5 block: 24 cells for constructions and the castle's own.
        block.CollectAround(nullptr, 0, castle->GetPosition(), 2);
        size_t next = 0;
        // Cells are filled in the block's order, and surplus objects are dropped. A second call
        // overwrites the same first cells, but a shorter list would leave the rest of an earlier
        // domain standing.
        for (POSITION pos = block.GetHeadPosition(); pos && next < objects.size();) {
            CMapCellHandle cell = block.GetNext(pos);
            if (cell->IsCastle())
                continue;
            cell->SetTerrainFeature(140); // marsh: the terrain yields nothing itself
            // The site code of a main castle's domain is 64 plus its province: castle 0 gives 64,
            // castle 30 gives 64 + 6 = 70.
            cell->SetCastleSite(64 + castle->GetId() / 5);
            cell->SetKensetsu(objects[next++]);
        }
    }
    CIncomeBreakdown Income(int mode)
    {
        CIncomeBreakdown out;
        castle->ComputeIncome(out, mode);
        return out;
    }
    WorldBuilder b;
    // Domain and Income act on this handle, so a test may point it at another castle before
    // calling them.
    CShiroHandle castle;
};

TEST_F(CastleIncome, TheDomainIsTheCastlesAreaInItsBlock)
{
    Domain({Paddy3, Town1, Town1});
    CMapCellList cells;
    EXPECT_EQ(3, castle->CollectDomainCells(cells));
    CMapPointList points;
    EXPECT_EQ(3, castle->CollectDomainPoints(points));
    // The domain mark stays on the cell; the terrain alone takes it out, leaving two of three.
    CMapCellHandle(points.GetHead())->SetTerrainFeature(100);
    EXPECT_EQ(2, castle->CollectDomainCells(cells)) << "impassable cells yield nothing";
}

TEST_F(CastleIncome, TheHarvestComesInItsMonthByMode)
{
    Domain({Paddy3, Town1});
    // Mode 0 reads the current month, mode 1 the month after and mode 2 the whole year. The
    // September harvest therefore shows in August under mode 1 and is gone in September; a year
    // holds one harvest, 720, but twelve town payments, 12 x 20 = 240.
    const struct {
        int month, mode, rations, gold;
    } cases[] = {
        {9, 0, 720, 20}, {8, 0, 0, 20}, {8, 1, 720, 20}, {9, 1, 0, 20}, {3, 2, 720, 240}, {9, 2, 720, 240},
    };
    for (const auto& k : cases) {
        SetMonth(k.month);
        const CIncomeBreakdown in = Income(k.mode);
        EXPECT_EQ(k.rations, in[CIncomeBreakdown::Rations]) << "month " << k.month << " mode " << k.mode;
        EXPECT_EQ(k.gold, in[CIncomeBreakdown::Gold]) << "month " << k.month << " mode " << k.mode;
    }
}

TEST_F(CastleIncome, TyphoonAndSeasonCutTheHarvest)
{
    Domain({Paddy3, Town1});
    SetMonth(9);
    castle->SetTyphoonDamaged();
    // The typhoon leaves three quarters of the rice, 720 x 3/4 = 540, and half of the town's 20
    // gold.
    EXPECT_EQ(540, Income(0)[CIncomeBreakdown::Rations]);
    EXPECT_EQ(10, Income(0)[CIncomeBreakdown::Gold]);
    SetMonth(8);
    EXPECT_EQ(540, Income(1)[CIncomeBreakdown::Rations]);
    SetMonth(9);
    EXPECT_EQ(720, Income(2)[CIncomeBreakdown::Rations]) << "the yearly figure ignores the typhoon";
    CCountryHandle province = castle->GetCountry();
    province->SetGoodHarvest();
    // The typhoon still holds, so the seasons work on 540: a good harvest adds half, 810, and a
    // poor one halves it, 270.
    EXPECT_EQ(810, Income(0)[CIncomeBreakdown::Rations]);
    province->ClearGoodHarvest();
    province->SetPoorHarvest();
    EXPECT_EQ(270, Income(0)[CIncomeBreakdown::Rations]);
    // The poor harvest is deliberately still set, so the zero shows which flag wins.
    province->SetFamine();
    EXPECT_EQ(0, Income(0)[CIncomeBreakdown::Rations]) << "famine is asked first";
}

TEST_F(CastleIncome, TheProductPaysInItsMonth)
{
    // Province 0's product pays rice, 460, in month 12.
    Domain({Product});
    SetMonth(11);
    EXPECT_EQ(0, Income(0)[CIncomeBreakdown::ProductRations]);
    const int coming = Income(1)[CIncomeBreakdown::ProductRations];
    // The yield is scattered, so the test checks bounds: 460 x 9/10 = 414 at the least, and a
    // tenth, 46, more at the most.
    EXPECT_GE(coming, 414);
    EXPECT_LE(coming, 460);
    SetMonth(12);
    const int now = Income(0)[CIncomeBreakdown::ProductRations];
    EXPECT_GE(now, 414);
    EXPECT_LE(now, 460);
    EXPECT_EQ(0, Income(0)[CIncomeBreakdown::ProductGold]);
    castle->GetCountry()->SetGoodHarvest();
    // A good harvest multiplies by 29/10: 460 x 29/10 = 1334 before the scatter.
    EXPECT_GE(Income(0)[CIncomeBreakdown::ProductRations], 1334);
}

// Famine, poor and good harvest each apply when they hold: a famine in a
// poor year pays the product at the poor year's rate, never more.
TEST_F(CastleIncome, EverySeasonFlagThatHoldsApplies)
{
    Domain({Product});
    SetMonth(12);
    CCountryHandle province = castle->GetCountry();
    const struct {
        bool famine, poor;
        int low, high;  // 460 times 9/10, 2/10 or 29/10 and the scatter of a tenth
    } cases[] = {{false, false, 414, 460}, {true, false, 414, 460}, {false, true, 92, 138}, {true, true, 92, 138}};
    // Filled by the third row and compared in the fourth, so the order of the table matters.
    int poorAlone = -1;
    for (const auto& k : cases) {
        // Both flags are cleared on each pass, or one row's season would leak into the next.
        province->ClearFamine();
        province->ClearPoorHarvest();
        if (k.famine)
            province->SetFamine();
        if (k.poor)
            province->SetPoorHarvest();
        const int got = Income(0)[CIncomeBreakdown::ProductRations];
        EXPECT_GE(got, k.low) << "famine " << k.famine << " poor " << k.poor;
        EXPECT_LE(got, k.high) << "famine " << k.famine << " poor " << k.poor;
        if (k.poor && !k.famine)
            poorAlone = got;
        if (k.poor && k.famine) {
            // Exact equality is possible because the scatter repeats while the month stays the
            // same.
            EXPECT_EQ(poorAlone, got) << "famine adds nothing to a poor harvest's product";
        }
    }
    province->ClearFamine();
    province->ClearPoorHarvest();
}

TEST_F(CastleIncome, AProductMonthOneShowsInDecemberForTheComingMonth)
{
    // Province 6's product pays rice in month 1.
    b.AddProvince(6, "信濃");
    // Id 30 is the first of province 6 (30 / 5 = 6, remainder 0), which makes it a main castle.
    castle = b.AddCastle(30, "深志", 120, 40, b.oda);
    Domain({Product});
    // The coming month has to wrap from 12 to 1; a plain 12 + 1 would miss the product.
    SetMonth(12);
    EXPECT_GT(Income(1)[CIncomeBreakdown::ProductRations], 0);
}

TEST_F(CastleIncome, VillagesMarketsAndRecruits)
{
    Domain({Village1, Village1});
    // Two villages could add 40 men, but 1990 under a cap of 2000 leaves room for 10.
    castle->SetSoldiers(1990);
    CIncomeBreakdown in = Income(0);
    EXPECT_EQ(2000, in[CIncomeBreakdown::SoldierCap]);
    EXPECT_EQ(10, in[CIncomeBreakdown::SoldierGrowth]) << "only the room under the cap";
    castle->SetSoldiers(0);
    EXPECT_EQ(40, Income(0)[CIncomeBreakdown::SoldierGrowth]);
    EXPECT_EQ(480, Income(2)[CIncomeBreakdown::SoldierGrowth]);

    // The villages land on their old cells and the market on a third; it alone lifts the cap from
    // 2000 to 50000.
    Domain({Village1, Village1, Market});
    EXPECT_EQ(50000, Income(0)[CIncomeBreakdown::SoldierCap]);
    castle->SetSoldiers(50000);
    EXPECT_EQ(0, Income(0)[CIncomeBreakdown::SoldierGrowth]);
    EXPECT_EQ(0, castle->GetYearlySoldierGrowth());
}

TEST_F(CastleIncome, GunsFromFoundries)
{
    Domain({Foundry, Foundry});
    const int guns = Income(0)[CIncomeBreakdown::Guns];
    EXPECT_GE(guns, 100);
    EXPECT_LE(guns, 148);
    EXPECT_EQ(guns, Income(0)[CIncomeBreakdown::Guns]) << "the same answer within a month";
    // The year is twelve times this month's scattered figure, not twelve separate draws.
    EXPECT_EQ(12 * guns, Income(2)[CIncomeBreakdown::Guns]);
}

TEST_F(CastleIncome, ANewConstructionShowsAtOnce)
{
    Domain({Town1});
    EXPECT_EQ(20, castle->GetGoldIncome());
    EXPECT_EQ(0, b.odaBranch->GetGoldIncome()) << "another castle in between";
    // The new town replaces the old one on the same cell, so 60 is its own yield. Domain touches
    // map cells alone and tells the castle nothing, so a remembered breakdown has to notice the
    // map's change.
    Domain({Town1 + 2});
    EXPECT_EQ(60, castle->GetGoldIncome()) << "no stale breakdown of the same castle";
}

TEST_F(CastleIncome, Upkeep)
{
    // A daimyo costs nothing, a 家老 12, a 部將 9; and the corps members too.
    CShiroHandle c = b.AddCastle(6, "甲府", 84, 44, b.takeda);
    b.AddGeneral(70, "家", "老", 2, c);
    b.AddGeneral(71, "家", "老", 2, c);
    // The daimyo is moved by hand: out of the old castle's list, into the new one's, then his own
    // castle link, so that both sides agree.
    b.takedaMain->RemoveGeneral(b.takedaHead);
    c->AddGeneral(b.takedaHead);
    b.takedaHead->SetCastle(c);
    EXPECT_EQ(24, c->GetGoldExpense());
    EXPECT_EQ(288, c->GetYearlyGoldExpense());
    // The 宿老 15 and the 侍大將 6 in the castle, the corps' 部將 9 and 步兵頭 3.
    EXPECT_EQ(15 + 6 + 9 + 3, b.odaMain->GetGoldExpense());

    c->SetSoldiers(3000);
    // One ration feeds 30 men for a month: 3000 / 30 = 100.
    EXPECT_EQ(100, c->GetRationsExpense());
    EXPECT_EQ(1200, c->GetYearlyRationsExpense());
    c->SetRations(450);
    // 450 / 100 is rounded down to 4 full months.
    EXPECT_EQ(4, c->GetRationsMonths());
}

TEST_F(CastleIncome, BalancesAreTheComingMonthsIncomeLessUpkeep)
{
    // August: the coming month's income holds the harvest.
    SetMonth(8);
    Domain({Paddy3, Town1});
    castle->SetSoldiers(3000);
    EXPECT_EQ(20 - 33, castle->GetGoldBalance()) << "a town against 宿老, 侍大將 and the corps";
    EXPECT_EQ(720 - 100, castle->GetRationsBalance());
    // The branch castle earns nothing and pays its 家老.
    EXPECT_EQ(20 - 33 - 12, b.oda->GetGoldBalance());
    EXPECT_EQ(720 - 100, b.oda->GetRationsBalance());
    SetMonth(9);
    // From September the coming month is October, which has no harvest, so the upkeep stands
    // alone.
    EXPECT_EQ(-100, castle->GetRationsBalance()) << "the harvest is this month's, not the coming one's";
}

TEST_F(CastleIncome, Recovery)
{
    // A quarter of the wounded recover, but at least 100, and no more than there are: 101 / 4 = 25
    // is raised to 100, while 37 all recover.
    const int cases[][2] = {{1000, 250}, {400, 100}, {101, 100}, {100, 100}, {37, 37}, {0, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(k[1], CShiro::RecoveryOf(k[0])) << k[0];
    castle->SetSoldiers(1000);
    castle->SetWounded(800);
    // The first month heals 800 / 4 = 200 and the second 600 / 4 = 150, so 1000 becomes 1350. The
    // forecast leaves the castle unchanged, as the next check shows.
    EXPECT_EQ(1350, castle->GetSoldiersAfterMonths(2));
    EXPECT_EQ(200, castle->GetRecoveringSoldiers());
}

class CastleSiege : public CastleIncome {
protected:
    void SetUp() override
    {
        CastleIncome::SetUp();
        // Wall walks the cells and Open indexes the points, so both lists must keep the same
        // order.
        AddMapCellNeighbours(castle->GetPosition(), cells, &points);
        // Open needs a point at index 3; a failed assertion here keeps the test body from running.
        ASSERT_EQ(4, cells.GetCount());
    }
    void Wall(int count)
    {
        POSITION pos = cells.GetHeadPosition();
        for (int i = 0; i < count && pos; ++i)
            cells.GetNext(pos)->SetTerrainFeature(100);
    }
    // Walls are built from the head of the list, so this last side stays open for up to three of
    // them.
    CMapPoint Open() const { return points.GetAt(points.FindIndex(3)); }
    CMapCellList cells;
    CMapPointList points;
};

TEST_F(CastleSiege, ThreeMountainsAndAnEnemyCorps)
{
    Wall(3);
    EXPECT_FALSE(castle->IsBesieged());
    CBushouHandle enemy = b.AddGeneral(80, "馬", "場", 2, b.takedaMain);
    b.takedaMain->RemoveGeneral(enemy);
    b.AddCorps(b.takedaMain, {enemy}, Open().x, Open().y);
    EXPECT_TRUE(castle->IsBesieged());
    castle->SetSoldiers(3000);
    EXPECT_EQ(200, castle->GetRationsExpense()) << "double upkeep";
    // Domain resets the terrain of the cells it uses. A longer list could reach a walled neighbour
    // and open the siege again.
    Domain({Town1, Paddy3});
    SetMonth(9);
    const CIncomeBreakdown in = Income(0);
    for (int i = 0; i < CIncomeBreakdown::Counters; ++i)
        EXPECT_EQ(0, in[i]) << "counter " << i;

    b.oda->SetAlliance(b.takeda);
    EXPECT_FALSE(castle->IsBesieged()) << "an ally's corps";
}

TEST_F(CastleSiege, MountainsAloneAreNoSiege)
{
    Wall(4);
    // Guards the next check: with no corps on the map at all, the answer would prove little.
    EXPECT_GT(b.World().GetUnitList().GetCount(), 0) << "corps stand elsewhere";
    EXPECT_FALSE(castle->IsBesieged());
    castle->SetSoldiers(3000);
    EXPECT_EQ(100, castle->GetRationsExpense());
}

// Sides are counted by corps: two enemy corps on one open side stand for two,
// whether or not another side is open.
TEST_F(CastleSiege, EachEnemyCorpsOnAnOpenSideCountsAsASide)
{
    Wall(2);
    CBushouHandle first = b.AddGeneral(80, "馬", "場", 2, b.takedaMain);
    CBushouHandle second = b.AddGeneral(81, "高", "山", 2, b.takedaMain);
    b.takedaMain->RemoveGeneral(first);
    b.takedaMain->RemoveGeneral(second);
    b.AddCorps(b.takedaMain, {first}, Open().x, Open().y);
    // Two mountains and one corps make three sides of the four needed.
    EXPECT_FALSE(castle->IsBesieged()) << "one side still open";
    b.AddCorps(b.takedaMain, {second}, Open().x, Open().y);
    EXPECT_TRUE(castle->IsBesieged()) << "two corps on the last side, though the third is open";
}

TEST(CastleStrength, Rules)
{
    WorldBuilder b;
    b.BuildStandard();
    CBushouList two;
    two.AddTail(b.odaRetainer); // 宿老: 900
    two.AddTail(b.odaOfficer);  // 侍大將: 600
    EXPECT_EQ(1500, CShiro::LimitByGenerals(5000, two));
    EXPECT_EQ(800, CShiro::LimitByGenerals(800, two));
    EXPECT_EQ(0, CShiro::LimitByPositions(0, 3));
    EXPECT_EQ(1500, CShiro::LimitByPositions(5000, 3));
    EXPECT_EQ(1000, CShiro::LimitByPositions(1000, 3));
    // Two generals and three positions leave two free: 1500 + 1000.
    EXPECT_EQ(2500, CShiro::LimitByGeneralsAndPositions(5000, two, 3));
    // One position leaves none free beside the two generals, who still count in full.
    EXPECT_EQ(1500, CShiro::LimitByGeneralsAndPositions(5000, two, 1));
    EXPECT_EQ(0, CShiro::CountGeneralsNeeded(two, 0));
    EXPECT_EQ(1, CShiro::CountGeneralsNeeded(two, 800));
    EXPECT_EQ(2, CShiro::CountGeneralsNeeded(two, 1000));
    // Exactly 1500 already asks for one more general than the list holds, since the two lead no
    // more than 900 + 600.
    EXPECT_EQ(3, CShiro::CountGeneralsNeeded(two, 1500));

    CShiroHandle empty(12);
    EXPECT_EQ(0, empty->ComputeStrength(0));
    b.odaMain->SetSoldiers(50000);
    // The head, the 宿老 and the 侍大將 lead 2500; five positions hold 2500.
    EXPECT_EQ(2500, b.odaMain->ComputeStrength(0));
    EXPECT_EQ(2500, b.odaMain->GetGarrisonCapacity());
    EXPECT_EQ(2500, b.odaMain->GetDefendingSoldiers(1));
    // Argument 1 leaves out a general who has acted: 2500 - 900 = 1600.
    b.odaRetainer->SetActed();
    EXPECT_EQ(1600, b.odaMain->ComputeStrength(1));
}
