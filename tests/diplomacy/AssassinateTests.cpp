// Assassination: its chance, its refusals, and what a success or a failure
// leaves in the world and tells the player.
#include "diplomacy/AssassinateCommand.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// Holds a standard world with an Oda retainer as the plotter and a Takeda retainer as the target.
// Both start with even abilities, and each test then shifts the odds by setting only the values it
// needs.
struct Assassinate : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink it refers to: members are destroyed in reverse order, so the scope
    // ends while the sink still exists.
    ScopedSink scope{sink};
    CBushouHandle a, t;

    void SetUp() override
    {
        b.BuildStandard();
        a = b.odaRetainer;
        t = b.takedaRetainer;
        // The Takeda head is levelled too, because he is the target in the daimyo case and can act
        // as a guard elsewhere.
        for (CBushouHandle g : {a, t, b.takedaHead}) {
            g->SetIntelligence(50);
            g->SetBattle(50);
            g->SetPolitics(50);
        }
        b.takedaMain->SetDefense(0);
    }
    // The first seed whose first draw is below the chance (or not).
    static uint32_t SeedFor(int chance, bool success)
    {
        // The search has no upper limit, so the wanted result must be possible: a success needs a
        // chance above 0, a failure one below 100.
        for (uint32_t seed = 1;; ++seed) {
            CRandomSeedScope s(seed);
            if (PercentChance(chance) == success)
                return seed;
        }
    }
};

TEST_F(Assassinate, ChanceIsAttackOverDefenceHalvedAndClamped)
{
    // Each row adds one factor to the strong plotter, whose 110 and 110 count as 146 against 20,
    // giving 63. The two skills add 40 together (83), a defence of 60 takes off 20 (53), and a
    // daimyo takes off 40 more (33). The even row would fall below zero and is held at 0.
    struct Case {
        const char* what;
        int ai, ab, ti, tb, defence;
        bool ninja, swordsman, daimyo;
        int chance;
    } cases[] = {
        {"even", 50, 50, 50, 50, 0, false, false, false, 0},
        {"strong plotter", 110, 110, 10, 10, 0, false, false, false, (146 - 20) / 2},
        {"ninja and swordsman", 110, 110, 10, 10, 0, true, true, false, (186 - 20) / 2},
        {"castle defence", 110, 110, 10, 10, 60, false, false, false, (146 - 20 - 20) / 2},
        {"daimyo in a strong castle", 110, 110, 10, 10, 60, false, false, true, (146 - 20 - 20 - 40) / 2},
    };
    for (const Case& c : cases) {
        a->SetIntelligence(c.ai);
        a->SetBattle(c.ab);
        if (c.ninja)
            a->SetSpecialSkillNinja();
        if (c.swordsman)
            a->SetSpecialSkillSwordsman();
        CBushouHandle target = c.daimyo ? b.takedaHead : t;
        target->SetIntelligence(c.ti);
        target->SetBattle(c.tb);
        b.takedaMain->SetDefense(c.defence);
        EXPECT_EQ(c.chance, GetAssassinateChance(a, target)) << c.what;
        // The same plotter serves all rows, so the skills are cleared each time; otherwise the 40
        // points of the ninja row would leak into the castle rows.
        a->ClearSpecialSkillNinja();
        a->ClearSpecialSkillSwordsman();
    }
    a->SetIntelligence(110);
    EXPECT_EQ(0, GetAssassinateChance(b.odaRonin, t));
    // The plotter is still strong here, so the 0 comes from the empty target and not from weak
    // abilities.
    EXPECT_EQ(0, GetAssassinateChance(a, CBushouHandle()));
}

TEST_F(Assassinate, RefusesItsOwnHouseAndNoClanMembersButNotADaimyo)
{
    // An empty target fails without leaving a code, and a check that passes leaves none either, so
    // the result and the code are both compared.
    struct Case {
        CBushouHandle target;
        bool passes;
        int code;
    } cases[] = {
        {b.odaOfficer, false, 8042},
        {b.odaRonin, false, 8053},
        {b.takedaHead, true, CCommand::NoFailureCode},
        {CBushouHandle(), false, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        CAssassinateCommand plot(nullptr, a, c.target);
        EXPECT_EQ(c.passes, plot.Check()) << c.code;
        EXPECT_EQ(c.code, plot.GetFailureCode());
    }
}

TEST_F(Assassinate, ASuccessKillsTheTargetAndRewardsThePlotter)
{
    a->SetIntelligence(110);
    a->SetBattle(110);
    t->SetIntelligence(10);
    t->SetBattle(10);
    t->SetPolitics(40);
    b.takeda->SetPlayer();
    // Merit and status are read before Perform, because the expected reward is built from the
    // values as they were before the killing.
    const int merit = a->GetMerit();
    const int status = t->GetStatus();
    // The seed is chosen after the abilities are set, since it depends on the final chance, and it
    // must be in force before Perform makes its roll.
    CRandomSeedScope s(SeedFor(GetAssassinateChance(a, t), true));
    CAssassinateCommand plot(nullptr, a, t);
    plot.Perform();
    EXPECT_EQ(kPlotSuccess, plot.IsSuccess());
    EXPECT_TRUE(t->IsDead());
    // The target's 10, 10 and 40 add up to the 60 that is divided by 15, giving 4. His status adds
    // 3 for each step below 5, so a status of 3 would bring 4 + 6 = 10 in all.
    EXPECT_EQ(merit + 60 / 15 + (5 - status) * 3, a->GetMerit());
    EXPECT_TRUE(a->GetOrderTargetCastle().IsEqual(b.takedaMain));
    // 9080 and 9055 as popups with the sound between, then 9057 to his lord.
    EXPECT_EQ(2u, sink.popups.size());
    EXPECT_EQ(std::vector<std::string>{"sound:16"}, sink.sounds);
    // Stops the test here if no portrait was recorded, as the next line reads the first one.
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(b.takedaHead->GetId(), sink.portraits[0].id);
}

TEST_F(Assassinate, AFailureLeavesTheTargetAndRunsTheCatchCheckAfterTheRoll)
{
    b.takeda->SetPlayer();
    a->SetIntelligence(110);
    a->SetBattle(110);
    const int chance = GetAssassinateChance(a, t);
    // A chance above 0 makes this a roll that was really lost, not a plot that could never
    // succeed.
    ASSERT_GT(chance, 0);
    const uint32_t seed = SeedFor(chance, false);
    CRandomSeedScope s(seed);
    CAssassinateCommand plot(nullptr, a, t);
    plot.Perform();
    EXPECT_EQ(kPlotFailure, plot.IsSuccess());
    EXPECT_FALSE(t->IsDead());
    EXPECT_TRUE(sink.sounds.empty());
    ASSERT_GE(sink.popups.size(), 1u);
    // Only the chance was drawn: the plotter outscores every guard.
    SetRandomSeed(seed);
    // One draw from the same seed gives the generator state that a single roll leaves behind.
    NextRandom();
    const uint32_t afterOneDraw = GetRandomSeed();
    CRandomSeedScope again(seed);
    // The plot can be repeated in the same world because the failure left its target alive. A
    // further draw by the catch check would end in a different generator state.
    CAssassinateCommand replay(nullptr, a, t);
    replay.Perform();
    EXPECT_EQ(afterOneDraw, GetRandomSeed());
}

}  // namespace
