// Rumours: the chance with the target house's friendship, the refusals, and
// the righteousness lost and merit gained.
#include "diplomacy/BouryakuRumourCommand.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/RollSeeds.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// The plotter a and the target t come from different houses. The target's righteousness starts at
// 50 because at 0 the plot is refused.
struct Rumour : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle a, t;

    void SetUp() override
    {
        b.BuildStandard();
        a = b.odaRetainer;
        t = b.takedaRetainer;
        t->SetRighteousness(50);
    }
};

TEST_F(Rumour, ChanceMovesWithTheTargetHouseFriendshipAndIsClamped)
{
    // Friendship counts less 30, so 100 adds 70 and 0 takes 30 away; half the target's
    // intelligence comes off, and a ninja plotter adds 30. The first three rows give 110 / 3 = 36,
    // 10 / 3 = 3 and 40 / 3 = 13. The last one falls below zero and is held at 0.
    struct Case {
        int friendship, ai, ti;
        bool ninja, targetNinja;
        int chance;
    } cases[] = {
        {100, 60, 40, false, false, (60 + 70 - 20) / 3},
        {0, 60, 40, false, false, (60 - 30 - 20) / 3},
        {0, 60, 40, true, false, (60 - 30 + 30 - 20) / 3},
        {0, 10, 100, false, true, 0},
    };
    for (const Case& c : cases) {
        b.takeda->SetFriendship(b.oda, c.friendship);
        a->SetIntelligence(c.ai);
        t->SetIntelligence(c.ti);
        if (c.ninja)
            a->SetSpecialSkillNinja();
        if (c.targetNinja)
            t->SetSpecialSkillNinja();
        EXPECT_EQ(c.chance, GetRumourChance(a, t)) << c.friendship << " " << c.ai;
        // Cleared after each row, or a ninja plotter would carry his bonus into the next one.
        a->ClearSpecialSkillNinja();
        t->ClearSpecialSkillNinja();
    }
    t->SetRighteousness(0);
    // With no righteousness left to lose the chance is 0, and the command refuses the same target
    // with 9007.
    EXPECT_EQ(0, GetRumourChance(a, t));
    {
        CBouryakuRumourCommand plot(nullptr, a, t);
        EXPECT_FALSE(plot.Check());
        EXPECT_EQ(9007, plot.GetFailureCode());
    }
    CBouryakuRumourCommand head(nullptr, a, b.takedaHead);
    EXPECT_FALSE(head.Check());
    EXPECT_EQ(9004, head.GetFailureCode());
}

TEST_F(Rumour, ASuccessCostsRighteousnessAndEarnsMerit)
{
    b.takeda->SetFriendship(b.oda, 100);
    a->SetIntelligence(110);
    t->SetIntelligence(0);
    const int chance = GetRumourChance(a, t);
    const uint32_t seed = SeedWhereRollSucceeds(chance);
    CRandomSeedScope s(seed);
    CBouryakuRumourCommand plot(nullptr, a, t);
    // Read before Perform, which must apply this same value. With x = 5 the target loses 8
    // righteousness and the plotter gains 9 merit. The largest loss is 18, so from 50 the result
    // stays clear of zero.
    const int x = plot.GetRumourDamage();
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 15);
    const int righteousness = t->GetRighteousness();
    const int merit = a->GetMerit();
    plot.Perform();
    EXPECT_EQ(kPlotSuccess, plot.IsSuccess());
    EXPECT_EQ(righteousness - (x + 3), t->GetRighteousness());
    EXPECT_EQ(merit + x + 4, a->GetMerit());
}

}  // namespace
