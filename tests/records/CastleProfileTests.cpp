// The computer players' summary of a castle: development sums kept in thirds
// for a main castle, the clamps of the packed fields, the live and stored
// answers, and the enemy castle to aim at.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/CountryDistance.h"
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

namespace {
// Every castle of the map judged on its own, as the rule reads.
std::vector<int> EnemyCastlesNearByEachCastle(CShiroHandle from)
{
    std::vector<int> ids;
    CDaimyouHandle side = from->GetOwner();
    CCountryHandle here = from->GetCountry();
    for (int id = 0; id < 320; ++id) {
        CShiroHandle c(id);
        if (IsValidDaimyou(side) && IsValidShiro(c) && IsValidCountry(here)
            && GetCountryDistance(here, c->GetCountry()) <= 1 && !c->IsOwnedByAllyOf(side))
            ids.push_back(id);
    }
    return ids;
}
} // namespace

// Castles of five provinces at distances 0 to 2, of three clans, one allied,
// one castle unowned and one province with no record (distance 0 to all).
TEST_F(CastleProfile, NearbyEnemyCastlesAgreeWithEachCastleJudgedAlone)
{
    struct Restore {
        CCountryTables saved = GetCountryTables();
        ~Restore() { GetCountryTables() = saved; }
    } restore;
    b.AddProvince(2, "信濃");
    b.AddProvince(3, "駿河");
    CBushouHandle hojoHead = b.AddGeneral(90, "北條", "氏康", 1, b.AddCastle(15, "小田原", 120, 90));
    CDaimyouHandle hojo = b.AddClan(3, hojoHead);
    CShiroHandle(15)->SetOwner(hojo);
    b.AddCastle(11, "深志", 100, 40, b.takeda);
    b.AddCastle(12, "高遠", 104, 44, hojo);
    b.AddCastle(16, "韭山", 124, 94, b.oda);
    b.AddCastle(17, "興國寺", 128, 98);
    b.AddCastle(20, "孤城", 10, 10, hojo);  // province 4 has no record
    CCountryHandle p[] = {CCountryHandle(0), CCountryHandle(1), CCountryHandle(2), CCountryHandle(3)};
    const int steps[4][4] = {{0, 1, 2, 1}, {1, 0, 1, 2}, {2, 1, 0, 1}, {1, 2, 1, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            SetCountryDistance(p[i], p[j], steps[i][j]);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            b.oda->SetAlliance(hojo);
            hojo->SetAlliance(b.oda);
        }
        for (int id : {0, 1, 5, 11, 12, 15, 16, 17, 20}) {
            CShiroHandle from(id);
            ASSERT_TRUE(IsValidShiro(from)) << id;
            const std::vector<int> expected = EnemyCastlesNearByEachCastle(from);
            CShiroList list;
            list.AddTail(from);
            EXPECT_EQ(static_cast<int>(expected.size()), from->CollectNearbyEnemyCastles(&list)) << id;
            std::vector<int> got;
            for (POSITION pos = list.GetHeadPosition(); pos;)
                got.push_back(list.GetNext(pos)->GetId());
            EXPECT_EQ(expected, got) << "from " << id << ", pass " << pass;
            EXPECT_EQ(static_cast<int>(expected.size()), from->CollectNearbyEnemyCastles(nullptr)) << id;
        }
    }
    EXPECT_EQ((std::vector<int>{5, 17}), EnemyCastlesNearByEachCastle(b.odaMain))
        << "the Hojo are allies now; an unowned castle counts, and one of a province with no record";
}
