// The figures of a corps taken from its members (speed, size class, picture,
// rations, engaged soldiers, search radius, its house) and the staffing of a
// new corps from a castle, which never makes soldiers or rations out of nothing.
#include "map/GundanUnitVO.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

namespace {

// Checks figures worked out from a corps' members and leader, then the forming of corps out of a
// castle's stores. The first group builds corps directly from fresh generals, so soldiers and head
// counts are known exactly. The second group extends the same fixture and goes through the forming
// calls, comparing what the corps gained with what the castle lost. Its refusal cases also check
// that the castle's stores are unchanged afterwards.
class GundanUnitFigures : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }

    // A corps of n fresh generals of the main castle with the soldiers each.
    CGundanUnitHandle CorpsOf(int n, int soldiers, int firstId, int x = 90, int y = 90)
    {
        // The generals get consecutive ids from firstId on, so calls within one test need ranges
        // that do not overlap: twelve generals from 40 take 40 to 51. Each one leaves the castle,
        // and is then linked to the corps from both ends, by its member list and by his unit.
        CGundanUnitHandle corps = b.World().CreateGundanUnit();
        for (int i = 0; i < n; ++i) {
            CBushouHandle g = b.AddGeneral(firstId + i, "某", "甲", 1, b.odaMain);
            b.odaMain->RemoveGeneral(g);
            g->SetSoldiers(soldiers);
            ToUnitHandle(corps)->AddMember(g);
            g->SetUnit(ToUnitHandle(corps));
        }
        corps->SetMapPosition(x, y);
        return corps;
    }

    WorldBuilder b;
};

TEST_F(GundanUnitFigures, SpeedRationsAndGradesAtTheirLimits)
{
    // Speeds run from 34 down to 20, with values on both sides of the limits. Strength 0 has the
    // top speed but an empty grade.
    struct {
        int strength, speed;
        const char* grade;
    } const speeds[] = {
        {0, 34, ""}, {999, 34, "Ａ"}, {1000, 34, "Ａ"}, {5000, 30, "Ｂ"}, {24999, 20, "Ｅ"}, {25000, 20, "Ｅ"},
    };
    for (const auto& s : speeds) {
        EXPECT_EQ(s.speed, GetGundanSpeed(s.strength, CBushouHandle())) << s.strength;
        EXPECT_STREQ(s.grade, GetGundanSpeedGrade(s.strength, CBushouHandle())) << s.strength;
    }
    // One ration feeds up to 30 soldiers, rounded up, so 31 need 2. A negative number of soldiers
    // eats nothing.
    const int rations[][2] = {{0, 0}, {1, 1}, {30, 1}, {31, 2}, {-5, 0}};
    for (const auto& r : rations)
        EXPECT_EQ(r[1], GetRationUseOfSoldiers(r[0])) << r[0];

    // 3000 men eat 100 a month; 20 cells at speed 31 take 20 * 5 / 31 = 3, plus 6.
    const CMapPoint from(10, 10), to(10, 30);
    ASSERT_EQ(20, from.Distance(to));
    EXPECT_EQ(100 * (20 * 5 / 31 + 6), GetExpeditionRations(from, to, 3000));
    // Thirty men use 1 a month, and no distance leaves 1 * 6 = 6, which is raised to 100. A
    // missing castle in the next check gives 0 instead of this minimum.
    EXPECT_EQ(100, GetExpeditionRations(from, from, 30)) << "never below 100";
    EXPECT_EQ(0, GetExpeditionRationsBetween(b.odaMain, CShiroHandle(), 3000));

    // The corps feeds its soldiers and one ration for each porter.
    CGundanUnitHandle corps = CorpsOf(2, 310, 40);
    corps->SetPorters(7);
    // The soldiers are added up before rounding: 620 need 21 rations, whereas 310 rounded twice
    // would give 22. With 7 porters the corps uses 28.
    EXPECT_EQ(GetRationUseOfSoldiers(620) + 7, corps->GetRationUse());
}

TEST_F(GundanUnitFigures, SizeClassPicksThePictureAndUprisingsCountTenfold)
{
    CGundanUnitHandle seven = CorpsOf(7, 100, 40);
    EXPECT_EQ(7, GetGundanUnitSizeClass(seven));
    EXPECT_EQ(700, GetGundanUnitSoldiers(seven));

    CGundanUnitHandle rising = CorpsOf(1, 300, 50);
    // Status 11 on the commander turns the corps into an uprising. Its 300 soldiers then count as
    // 3000, while the size class is still worked out from the 300.
    rising->GetCommander()->SetStatus(11);
    EXPECT_EQ(3000, GetGundanUnitSoldiers(rising)) << "nominal 300 stand for ten times as many";
    EXPECT_EQ(5, GetGundanUnitSizeClass(rising)) << "300 / 50 + 1 = 7, clamped";
    EXPECT_EQ(5, GetGundanMarkerSize(rising)) << "the marker follows the size class, not the soldiers";

    // Seven members of a traitor house: the middle block with banner 65.
    b.oda->SetRebel();
    // The house's standing changes after the corps was formed, so the picture is invalidated
    // before it is read.
    ToUnitHandle(seven)->InvalidatePicture();
    EXPECT_EQ(65 + 669, ToUnitHandle(seven)->GetPictureId());
    EXPECT_EQ(734, GetGundanMarkerGraphic(b.oda, GetGundanMarkerSize(seven)));
    EXPECT_EQ(0, GetGundanUnitSizeClass(CGundanUnitHandle()));
}

TEST_F(GundanUnitFigures, EngagedSoldiersFollowTheOtherCorpsFront)
{
    CGundanUnitHandle twelve = CorpsOf(12, 100, 40);
    CGundanUnitHandle three = CorpsOf(3, 100, 60, 95, 95);
    CGundanUnitHandle eight = CorpsOf(8, 100, 70, 97, 97);
    // The other corps' size limits how many members fight: against three, five of them with 100
    // each, against eight, ten. With no opponent given, all twelve count.
    EXPECT_EQ(500, twelve->GetEngagedSoldiers(three));
    EXPECT_EQ(1000, twelve->GetEngagedSoldiers(eight));
    EXPECT_EQ(1200, twelve->GetEngagedSoldiers(CGundanUnitHandle()));
    EXPECT_EQ(300, three->GetEngagedSoldiers(twelve)) << "all of a smaller corps";
    // Adds up three members only, not the whole corps of twelve.
    EXPECT_EQ(300, GetGundanUnitMembersSoldiers(twelve, 3));
}

TEST_F(GundanUnitFigures, SearchRadiusGrowsWithWitsOrATreasure)
{
    CGundanUnitHandle corps = CorpsOf(1, 100, 40);
    CBushouHandle c = corps->GetCommander();
    const int wits[][2] = {{30, 2}, {59, 2}, {60, 3}, {85, 5}, {100, 6}};
    for (const auto& w : wits) {
        c->SetIntelligence(w[0]);
        EXPECT_EQ(w[1], corps->GetSearchRadius()) << w[0];
    }
    // The loop ends with intelligence 100, which gives 6 by itself. Going back to 30, worth 2,
    // makes the treasure the only reason for the 6 below.
    c->SetIntelligence(30);
    b.AddTreasure(5, "望遠鏡", 7, 1, c);
    EXPECT_EQ(6, corps->GetSearchRadius());
    EXPECT_EQ(0, CGundanUnit().GetSearchRadius()) << "no commander";
}

TEST_F(GundanUnitFigures, AnIkkoCorpsFightsForTheHouseItsLeaderServed)
{
    CGundanUnitHandle corps = CorpsOf(1, 100, 40);
    CBushouHandle leader = corps->GetCommander();
    leader->SetStatus(11);
    // The leader comes from an Oda castle, but with status 11 the lord he served decides the
    // corps' house, here Takeda.
    leader->SetServedLord(b.takedaHead);
    EXPECT_TRUE(corps->GetDaimyou().IsEqual(b.takeda));
    EXPECT_TRUE(corps->IsRebelLeader());
    b.takeda->SetFriendship(b.oda, 30);
    b.oda->SetFriendship(b.takeda, 30);
    // Hostility is what friendship lacks to 100: 100 - 30 = 70. Both directions are set to 30, so
    // the result does not depend on which one is read.
    EXPECT_EQ(70, corps->GetHostility(b.oda));
    EXPECT_EQ(0, corps->GetHostility(b.takeda)) << "towards its own house";
    // A peasant uprising keeps its leader's own house.
    leader->SetStatus(12);
    // The served lord is still set, yet with status 12 the corps gives the same house as the plain
    // unit handle does.
    EXPECT_TRUE(corps->GetDaimyou().IsEqual(ToUnitHandle(corps)->GetDaimyou()));
}

// --- staffing -----------------------------------------------------------------

class GundanForming : public GundanUnitFigures {
protected:
    // Keeps the order given, which matters: the first general becomes commander and is filled with
    // soldiers first.
    CBushouList Generals(std::initializer_list<CBushouHandle> list)
    {
        CBushouList l;
        for (CBushouHandle g : list)
            l.AddTail(g);
        return l;
    }
};

TEST_F(GundanForming, SoldiersAndRationsLeaveTheCastle)
{
    b.odaMain->SetSoldiers(3000);
    b.odaMain->SetRations(500);
    CGundanUnitHandle corps = b.World().CreateGundanUnit();
    // Retainer (status 1) takes at most 900; the officer (status 4) the rest.
    ASSERT_TRUE(corps->FormFromGenerals(Generals({b.odaRetainer, b.odaOfficer}), 1500, 200));
    EXPECT_EQ(900, b.odaRetainer->GetSoldiers());
    // 1500 - 900 = 600 are left for the second general. The castle pays for both, 3000 - 1500 =
    // 1500.
    EXPECT_EQ(600, b.odaOfficer->GetSoldiers());
    EXPECT_EQ(1500, b.odaMain->GetSoldiers());
    EXPECT_EQ(200, corps->GetRations());
    EXPECT_EQ(300, b.odaMain->GetRations());
    EXPECT_TRUE(corps->GetCommander().IsEqual(b.odaRetainer));
    EXPECT_EQ(b.odaMain->GetPosition(), corps->GetPosition());
}

TEST_F(GundanForming, ACastleShortOfSoldiersOrRationsRefuses)
{
    struct {
        const char* what;
        int castleSoldiers, castleRations, soldiers, rations;
    } const cases[] = {
        {"soldiers short", 500, 500, 900, 0},
        {"rations short: none are made", 3000, 50, 900, 200},
        {"no soldiers at all", 3000, 500, 0, 100},
    };
    for (const auto& c : cases) {
        b.odaMain->SetSoldiers(c.castleSoldiers);
        b.odaMain->SetRations(c.castleRations);
        CGundanUnitHandle corps = b.World().CreateGundanUnit();
        EXPECT_FALSE(corps->FormFromGenerals(Generals({b.odaRetainer}), c.soldiers, c.rations)) << c.what;
        // A refusal must not leave a half-formed corps: no members, the castle's stores as set,
        // and the general still at home.
        EXPECT_EQ(0, corps->GetMemberCount()) << c.what;
        EXPECT_EQ(c.castleSoldiers, b.odaMain->GetSoldiers()) << c.what;
        EXPECT_EQ(c.castleRations, b.odaMain->GetRations()) << c.what;
        EXPECT_TRUE(b.odaMain->HasGeneral(b.odaRetainer)) << c.what;
        // The empty corps is removed so that the cases do not pile up units in the world.
        b.World().DeleteUnit(ToUnitHandle(corps));
    }
}

TEST_F(GundanForming, SoldiersTheCommanderTakesWholeLeaveTheOthersHome)
{
    b.odaMain->SetSoldiers(3000);
    CGundanUnitHandle corps = b.World().CreateGundanUnit();
    // The first general can lead 900 and takes them all. Nothing is left for the other two, so
    // they are not enlisted.
    ASSERT_TRUE(corps->FormFromGenerals(Generals({b.odaRetainer, b.odaOfficer, b.odaHead}), 900, 0));
    EXPECT_EQ(1, corps->GetMemberCount());
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaOfficer));
    EXPECT_EQ(2100, b.odaMain->GetSoldiers());
}

TEST_F(GundanForming, ALevyTakesACannonForASpearmanOfBattle)
{
    b.odaMain->SetSoldiers(1000);
    b.oda->SetCannons(2);
    b.odaRetainer->SetSpearAptitude(4);
    b.odaRetainer->SetBattle(70);
    ASSERT_TRUE(b.odaRetainer->LevySoldiers(2000, b.odaMain) == false) << "more than the castle holds";
    ASSERT_TRUE(b.odaRetainer->LevySoldiers(950, NullShiroHandle)) << "his own castle stands in";
    EXPECT_EQ(900, b.odaRetainer->GetSoldiers()) << "no more than he can lead";
    // 1000 - 900 = 100. The refused request for 2000 before it took nothing, and the 50 he could
    // not lead stayed in the castle.
    EXPECT_EQ(100, b.odaMain->GetSoldiers());
    EXPECT_TRUE(b.odaRetainer->HasCannon());
    EXPECT_EQ(1, b.oda->GetCannons());
    EXPECT_FALSE(b.odaOfficer->LevySoldiers(0, b.odaMain));
}

TEST_F(GundanForming, ATransportCarriesOnlyWhatTheCastleHolds)
{
    b.odaMain->SetSoldiers(2000);
    b.odaMain->SetGold(300);
    b.odaMain->SetRations(1000);
    b.odaMain->SetHorses(0);
    b.odaMain->SetGuns(40);
    CGundanUnitHandle corps = b.World().CreateGundanUnit();
    // The 1500 people are one request, split into the 600 soldiers the officer leads and 900
    // porters. Goods are cut to the stock rather than refused: 500 gold are asked and 300 come,
    // while 800 of 1000 rations come in full.
    ASSERT_TRUE(corps->FormTransport(b.odaOfficer, 1500, 800, 500, 100, 40));
    EXPECT_EQ(600, b.odaOfficer->GetSoldiers());
    EXPECT_EQ(900, corps->GetPorters());
    EXPECT_EQ(300, corps->GetGold()) << "what the castle held";
    EXPECT_EQ(800, corps->GetRations());
    EXPECT_EQ(0, corps->GetHorses());
    EXPECT_EQ(40, corps->GetGuns());
    EXPECT_EQ(500, b.odaMain->GetSoldiers());
    EXPECT_EQ(0, b.odaMain->GetGold());
    EXPECT_EQ(200, b.odaMain->GetRations());

    CGundanUnitHandle none = b.World().CreateGundanUnit();
    EXPECT_FALSE(none->FormTransport(b.odaRonin, 100, 0, 0, 0, 0)) << "a ronin leads nobody";
    // The refused transport took none of its 100 people; the castle still has what the first one
    // left.
    EXPECT_EQ(500, b.odaMain->GetSoldiers());
}

}  // namespace
