// Relations between houses, persuasion power and the defection chance.
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

// Works out by hand how loyalty, affinity, kinship and the prestige gap between two houses become
// persuasion power, a defection chance and a roll to join a house. SetUp builds a new standard
// world for each test and pairs a Takeda target with an Oda approacher at fixed affinities. Tests
// that need a gap first call SetOdaPrestige, then question the target. Kinship is made through the
// target's father and has to be undone before the next expectation.
class Relations : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // A shared bloodline of 255 makes nobody kin: WouldJoinHouse still rolls for the target
        // until a father is set.
        for (int id = 0; id < 850; ++id)
            if (IsValidBushou(CBushouHandle(id)))
                CBushouHandle(id)->SetBloodline(255);
        target = b.takedaRetainer;
        approacher = b.odaOfficer;
        // The target's loyalty is 5: no righteousness, no prestige, affinity 50 away.
        target->SetPrestigeStanceBase(3);
        target->SetPrestigeAdjust(0);
        target->SetRighteousness(0);
        b.takedaHead->SetAffinity(80);
        target->SetAffinity(30);
        approacher->SetAffinity(40);
    }
    void SetOdaPrestige(int value)
    {
        // The treasure makes Oda's lead over Takeda the value; their castles differ too.
        CItemHandle t = b.AddTreasure(40, "印", 34, 1, b.odaHead);
        // Each call sets treasure 40 anew, so values do not add up. If Oda's castles score 30 more
        // than Takeda's, a lead of 200 needs a treasure of 170.
        t->SetAmounts(value - (b.oda->GetCastleScore() - b.takeda->GetCastleScore()), 0);
        b.odaHead->RecomputeTreasureBonus();
    }
    WorldBuilder b;
    CBushouHandle target, approacher;
};

TEST_F(Relations, HouseTestsOnNullSubjects)
{
    CBushouHandle g = b.odaOfficer;
    EXPECT_TRUE(g->IsSameHouseGeneral(b.odaRetainer));
    EXPECT_TRUE(g->IsOtherHouseCastle(b.takedaMain));
    EXPECT_TRUE(g->IsSameHouseUnit(ToUnitHandle(b.odaCorps)));
    struct Case {
        const char* name;
        int got, expected;
    } cases[] = {
        {"same general", g->IsSameHouseGeneral(NullBushouHandle), 0},
        {"friendly castle", g->IsFriendlyCastle(NullShiroHandle), 0},
        {"other unit", g->IsOtherHouseUnit(CUnitHandle()), 1},
        {"unfriendly house", g->IsUnfriendlyHouse(NullDaimyouHandle), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.got) << c.name << " of a null subject";
}

TEST_F(Relations, PersuasionPowerAndDefectionChance)
{
    ASSERT_EQ(5, target->GetLoyalty());
    struct Case {
        int prestige, stance, power, chance;
    } cases[] = {
        {0, 3, 0, 0},      // no prestige gap
        {200, 3, 199, 13}, // q = 900 / 200 = 4, r = 1; chance 19 - 5 - 1
        {200, 0, 176, 11}, // q = 14400 / 200 = 72, r = 24; chance 17 - 5 - 1
        {100, 0, 52, 0},   // q = 144, r = 48; chance 5 - 5 - 1 is nothing
    };
    // Power is the gap less r, and r is q / 3 rounded down: 200 - 24 = 176. The chance starts at
    // power / 10 = 17, then loses 5, half the affinity distance from 30 to 40, and 1, which is
    // loyalty 5 / 4.
    for (const Case& c : cases) {
        // The zero row has to come first: it adds no treasure, and one from an earlier row would
        // still count.
        if (c.prestige)
            SetOdaPrestige(c.prestige);
        approacher->SetPrestigeStanceBase(c.stance);
        approacher->SetPrestigeAdjust(0);
        EXPECT_EQ(c.power, target->GetPersuasionPower(approacher)) << "prestige " << c.prestige << " stance " << c.stance;
        EXPECT_EQ(c.chance, target->GetDefectionChance(approacher)) << "prestige " << c.prestige << " stance " << c.stance;
    }
    EXPECT_EQ(0, target->GetPersuasionPower(NullBushouHandle));
    EXPECT_EQ(0, b.takedaHead->GetDefectionChance(approacher)) << "a daimyo never defects";
}

TEST_F(Relations, CollaboratorAlwaysGoesToHisHouse)
{
    target->SetCollaborator();
    target->SetLinkedDaimyou(b.oda);
    EXPECT_EQ(100, target->GetDefectionChance(approacher));
    target->SetLinkedDaimyou(b.takeda);
    EXPECT_EQ(0, target->GetDefectionChance(approacher)) << "linked to another house: no prestige gap";
}

TEST_F(Relations, WouldJoinHouse)
{
    EXPECT_FALSE(target->WouldJoinHouse(NullDaimyouHandle));
    EXPECT_FALSE(b.takedaHead->WouldJoinHouse(b.oda)) << "a daimyo";
    target->SetFather(b.odaHead);
    EXPECT_TRUE(target->WouldJoinHouse(b.oda)) << "kin of the new head";
    target->SetFather(b.takedaHead);
    EXPECT_FALSE(target->WouldJoinHouse(b.oda)) << "kin of his own head";

    // Otherwise a roll of 90 - (loyalty 5 + 15 - righteousness 0) = 70 percent.
    target->SetFather(NullBushouHandle);
    int joined = 0;
    // 200 rolls at 70 percent have a standard deviation of about 6.5, so both bounds lie more than
    // four deviations from 140. The seed makes the count repeatable.
    CRandomSeedScope seed(12345);
    for (int i = 0; i < 200; ++i)
        joined += target->WouldJoinHouse(b.oda);
    EXPECT_GT(joined, 110) << "about 140 of 200 expected";
    EXPECT_LT(joined, 170) << "about 140 of 200 expected";
}

TEST_F(Relations, DefectionChanceAfterLoyaltyKinAndHouse)
{
    // Prestige 200, stance 3: power 199, c = 19 - min(10 / 2, 30) = 14 before the house terms.
    SetOdaPrestige(200);
    approacher->SetPrestigeStanceBase(3);
    approacher->SetPrestigeAdjust(0);
    struct Case {
        int headAffinity, loyalty, chance;
    } cases[] = {
        {80, 5, 13}, // 14 - 5 / 4
        {57, 20, 9}, // affinity 27 away: 14 - 20 / 4
        {30, 38, 0}, // affinity 0 away: 14 - 9 = 5, and five or less is nothing
    };
    for (const Case& c : cases) {
        // Only the head moves, so the distance of 10 to the approacher stays and the loyalty term
        // alone changes the chance.
        b.takedaHead->SetAffinity(c.headAffinity);
        ASSERT_EQ(c.loyalty, target->GetLoyalty()) << "head affinity " << c.headAffinity;
        EXPECT_EQ(c.chance, target->GetDefectionChance(approacher)) << "loyalty " << c.loyalty;
    }

    // The last row left the head at 30. Back at 80 the loyalty is 5 and the chance 13 again,
    // before kinship counts.
    b.takedaHead->SetAffinity(80);
    target->SetFather(b.takedaHead);
    EXPECT_EQ(0, target->GetDefectionChance(approacher)) << "kin of his lord: 13 - 10 is nothing";
    target->SetFather(NullBushouHandle);

    // Without a house only two points come off.
    b.takedaMain->RemoveGeneral(target);
    target->SetCastle(NullShiroHandle);
    // The helper adds Takeda's castle score to the amount, so it is taken off here: the treasure
    // becomes 200 less Oda's castle score, and Oda's total 200. The chance is then 14 - 2.
    SetOdaPrestige(200 - b.takeda->GetCastleScore()); // Oda's whole prestige is the lead now
    EXPECT_EQ(12, target->GetDefectionChance(approacher));

    // The power is capped at 400, so the chance never passes 40.
    SetOdaPrestige(5000);
    EXPECT_LE(target->GetPersuasionPower(approacher), 400);
    EXPECT_LE(target->GetDefectionChance(approacher), 40);
}
