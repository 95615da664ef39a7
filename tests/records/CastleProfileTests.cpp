// The computer players' summary of a castle: development sums kept in thirds
// for a main castle, the clamps of the packed fields, the live and stored
// answers, and the enemy castle to aim at.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

class CastleProfile : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    // Fills the castle's whole block with its domain of one construction.
    int Domain(CShiroHandle c, int object, bool river)
    {
        CMapCellList block;
        block.CollectAround(nullptr, 0, c->GetPosition(), c->IsMainCastle() ? 2 : 1);
        int n = 0;
        for (POSITION pos = block.GetHeadPosition(); pos;) {
            CMapCellHandle cell = block.GetNext(pos);
            if (cell->IsCastle())
                continue;
            cell->SetCastleSite(c->IsMainCastle() ? 64 + c->GetId() / 5 : 135 + c->GetId() % 5);
            cell->SetKensetsu(object);
            cell->SetFlags(river ? static_cast<unsigned>(CMapCell::FlagRiverNear) : 0u);
            ++n;
        }
        return n;
    }
    WorldBuilder b;
};

TEST_F(CastleProfile, AMainCastleKeepsItsSumsInThirds)
{
    // 24 dry fields of weight 1.
    ASSERT_EQ(24, Domain(b.odaMain, 0, false));
    b.odaMain->BuildProfile();
    EXPECT_EQ(8u, (b.odaMain->GetProfile().development & 0xF800) >> 11);
    EXPECT_EQ(24, b.odaMain->GetFieldDevelopment());
    EXPECT_EQ(24, b.odaMain->GetPotential());
    EXPECT_EQ(0, b.odaMain->GetTownDevelopment());
    EXPECT_EQ(100, b.odaMain->GetDevelopmentRatio());
}

TEST_F(CastleProfile, FieldsStopAtTheirLargestValue)
{
    // By rivers every cell counts 6: 24 x 6 / 3 = 48, and towns of level 3.
    Domain(b.odaMain, 6, true);
    b.odaMain->BuildProfile();
    EXPECT_EQ(48 * 3, b.odaMain->GetPotential());
    EXPECT_EQ(31 * 3, b.odaMain->GetTownDevelopment()) << "the town field holds at most 31";
    Domain(b.odaBranch, 6, true);
    b.odaBranch->BuildProfile();
    EXPECT_EQ(48, b.odaBranch->GetPotential());
}

TEST_F(CastleProfile, NoDomainNoRatio)
{
    b.odaBranch->BuildProfile();
    EXPECT_EQ(0, b.odaBranch->GetDevelopmentRatio());
    EXPECT_EQ(0, b.odaBranch->GetPotential());
}

TEST_F(CastleProfile, PriorityAndCorpsNearby)
{
    // The priority reads the summary as the previous build stored it.
    const int live = b.odaMain->GetPriority(1);
    b.odaMain->BuildProfile();
    EXPECT_EQ(live, b.odaMain->GetPriority(0)) << "stored as computed";
    EXPECT_FALSE(b.odaMain->TestCorpsNearWide(0)) << "no corps of another clan near";
    // A Takeda corps marching on the castle.
    CBushouHandle raider = b.AddGeneral(80, "馬", "場", 2, b.takedaMain);
    b.takedaMain->RemoveGeneral(raider);
    CGundanUnitHandle corps = b.AddCorps(b.takedaMain, {raider}, 51, 61);
    raider->SetOrder(1);
    raider->SetCastleTarget(b.odaMain);
    b.oda->SetFriendship(b.takeda, 0);
    b.takeda->SetFriendship(b.oda, 0);
    CGundanUnitList found;
    EXPECT_EQ(1, b.odaMain->CollectNearbyCorps(&found, 1));
    EXPECT_TRUE(b.odaMain->TestCorpsNearWide(1));
    b.takeda->SetFriendship(b.oda, 90);
    EXPECT_EQ(0, b.odaMain->CollectNearbyCorps(nullptr, 1)) << "a friendly clan's corps is no threat";
    (void)corps;
}

TEST_F(CastleProfile, NoEnemyNoTarget)
{
    EXPECT_FALSE(IsValidShiro(b.odaMain->ChooseEnemyTarget()));
    b.oda->SetEnemy(b.takeda);
    b.oda->SetAlliance(b.takeda);
    EXPECT_FALSE(IsValidShiro(b.odaMain->ChooseEnemyTarget())) << "the enemy is an ally";
}
