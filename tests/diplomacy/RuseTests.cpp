// Sabotage: the chance against the castle's guard and garrison, the
// refusals, and the defence and rations it destroys.
#include "diplomacy/BouryakuRuseCommand.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// The plotter's wit is 100 and the garrison empty, so the chance starts from a round number and
// each test adds its own obstacles. SeedFor repeats the plot's two draws to find a seed for a
// wanted outcome.
struct Ruse : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle a;

    void SetUp() override
    {
        b.BuildStandard();
        a = b.odaRetainer;
        a->SetIntelligence(100);
        b.takedaMain->SetSoldiers(0);
        b.takedaMain->SetDefense(50);
    }
    // The first seed whose draws go as wanted.
    static uint32_t SeedFor(int chance, int fireChance, int result)
    {
        for (uint32_t seed = 1; seed < 10000; ++seed) {
            // The generator is seeded afresh for each try, so that a returned seed gives the same
            // draws when the test uses it again.
            CRandomSeedScope s(seed);
            const bool ok = PercentChance(chance);
            // The fire is drawn only after the sabotage has succeeded, in the order the plot
            // draws. The result is 0 for failure, 1 for sabotage and 2 for sabotage with fire.
            const int r = !ok ? 0 : PercentChance(fireChance) ? 2 : 1;
            if (r == result)
                return seed;
        }
        // ADD_FAILURE is used because the fatal assertions of gtest return without a value and
        // cannot stand in a function that returns one.
        ADD_FAILURE() << "no seed gives " << result;
        return 0;
    }
};

TEST_F(Ruse, ChanceIsWitAgainstTheGuardAndTheGarrison)
{
    CShiroHandle c = b.takedaMain;
    CBushouHandle lord = c->GetLord();
    lord->SetIntelligence(60);
    // The expected chances go from 60 to 35 with 2500 soldiers, then to 50 with the ninja's 15.
    EXPECT_EQ(100 - 40, GetRuseChance(a, c));
    c->SetSoldiers(2500);
    EXPECT_EQ(100 - 40 - 25, GetRuseChance(a, c));
    a->SetSpecialSkillNinja();
    EXPECT_EQ(100 + 15 - 40 - 25, GetRuseChance(a, c));
    // Without a lord the clan head guards it at half his wit.
    CShiroHandle empty = b.AddCastle(6, "空城", 82, 44, b.takeda);
    // With no soldiers only the clan head's guard counts: half of 80 is 40, and 115 - 40 = 75.
    empty->SetSoldiers(0);
    b.takedaHead->SetIntelligence(80);
    EXPECT_EQ(100 + 15 - 40, GetRuseChance(a, empty));
    EXPECT_EQ(0, GetRuseChance(b.odaRonin, c));
}

TEST_F(Ruse, RefusesOwnAndWeakCastles)
{
    // Defence 1 is refused and 2 passes, which fixes the limit. A missing castle fails without any
    // code, so the result of Check and the code are compared separately.
    struct Case {
        CShiroHandle castle;
        int defence;
        bool passes;
        int code;
    } cases[] = {
        {b.odaBranch, 50, false, 8042},
        {b.takedaMain, 1, false, 8013},
        {b.takedaMain, 2, true, CCommand::NoFailureCode},
        {CShiroHandle(), 0, false, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        // The last row has no castle, and an invalid handle must not be dereferenced.
        if (IsValidShiro(c.castle))
            c.castle->SetDefense(c.defence);
        CBouryakuRuseCommand plot(nullptr, a, c.castle);
        EXPECT_EQ(c.passes, plot.Check()) << c.code;
        EXPECT_EQ(c.code, plot.GetFailureCode());
    }
}

TEST_F(Ruse, SabotageAndFireDamageTheCastle)
{
    CShiroHandle c = b.takedaMain;
    c->GetLord()->SetIntelligence(0);
    b.takedaRetainer->SetIntelligence(0);
    a->SetBattle(100);
    // Sabotage takes 100 / 5 + 1 = 21, so 50 becomes 29, while 10 would go below zero and stops at
    // 1. Fire takes 26, leaving 24, and the rations are halved and cut by 1000: 5000 becomes 1500,
    // and 1900 would give -50 and stops at 0.
    struct Case {
        int result, defence, rations, defenceAfter, rationsAfter;
    } cases[] = {
        {1, 50, 5000, 50 - (100 / 5 + 1), 5000},
        {1, 10, 5000, 1, 5000},
        {2, 50, 5000, 50 - (100 / 4 + 1), 100 * 5000 / 200 - 1000},
        {2, 50, 1900, 50 - (100 / 4 + 1), 0},
    };
    for (const Case& k : cases) {
        c->SetDefense(k.defence);
        c->SetRations(k.rations);
        const int merit = a->GetMerit();
        // The second chance is a fifth of the battle ability, 20 here, and must match the plot's
        // own fire draw for the seed to fit.
        CRandomSeedScope s(SeedFor(GetRuseChance(a, c), 100 / 5, k.result));
        CBouryakuRuseCommand plot(nullptr, a, c);
        plot.Perform();
        EXPECT_EQ(k.result, plot.IsSuccess());
        EXPECT_EQ(k.defenceAfter, c->GetDefense()) << k.result << " " << k.defence;
        EXPECT_EQ(k.rationsAfter, c->GetRations()) << k.result << " " << k.rations;
        if (k.result == 1) {
            EXPECT_EQ(merit + 100 / 10 + 1, a->GetMerit());
        } else if (k.result == 2) {
            // With fire the merit has a varying part, so only its range, 12 to 21, is checked.
            EXPECT_GE(a->GetMerit(), merit + 100 / 10 + 2);
            EXPECT_LE(a->GetMerit(), merit + 100 / 10 + 11);
        }
    }
}

TEST_F(Ruse, AGeneralOfLittleBattleNeverStartsAFire)
{
    CShiroHandle c = b.takedaMain;
    c->GetLord()->SetIntelligence(0);
    // 4 / 5 is 0 in whole numbers, so the fire has no chance under any seed.
    a->SetBattle(4);
    for (uint32_t seed = 1; seed < 60; ++seed) {
        // Restored on each pass, since a successful sabotage lowers the defence and would wear it
        // down over the seeds.
        c->SetDefense(80);
        CRandomSeedScope s(seed);
        CBouryakuRuseCommand plot(nullptr, a, c);
        plot.Perform();
        EXPECT_NE(kPlotSuccessWithFire, plot.IsSuccess()) << seed;
    }
}

}  // namespace
