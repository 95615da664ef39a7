// Swaying: its chance, the targets it refuses, and its effect applied once,
// whether or not anybody watches the scene.
#include "diplomacy/BouryakuSwayCommand.h"

#include "commands/OrderCodes.h"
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

int g_scenes = 0;
// Keeps the target's adjustment as the scene saw it, which shows whether the effect came before or
// after the scene.
int g_adjustSeen = 0;
void CountScene(CBouryakuCommand& plot)
{
    ++g_scenes;
    g_adjustSeen = plot.GetTargetBushou()->GetPrestigeAdjust();
}

struct Sway : ::testing::Test {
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
    // Clears both adjustments along with setting the bases, so each man's stance starts out equal
    // to his base and nothing remains from an earlier success.
    void Stances(int mine, int theirs)
    {
        a->SetPrestigeStanceBase(mine);
        a->SetPrestigeAdjust(0);
        t->SetPrestigeStanceBase(theirs);
        t->SetPrestigeAdjust(0);
    }
};

TEST_F(Sway, ChanceIsTheIntelligenceMarginOverThreeTimesTheStanceGap)
{
    // A fifth of the target's intelligence comes off the plotter's, and the rest is divided by
    // three times the gap. Stances 3 and 2 with 90 against 50 give 80 / 3 = 26; stances 0 and 3
    // with 100 against 10 give 98 / 9 = 10. A gap of 0 gives 0 instead of a division by zero.
    struct Case {
        int mine, theirs, ai, ti, righteousness, chance;
    } cases[] = {
        {2, 2, 110, 0, 50, 0},           // same stance
        {3, 1, 110, 0, 0, 0},            // no righteousness
        {3, 2, 90, 50, 50, (90 - 10) / 3},
        {0, 3, 100, 10, 50, (100 - 2) / 9},
        {1, 0, 5, 100, 50, 0},           // a negative margin is 0
    };
    for (const Case& c : cases) {
        Stances(c.mine, c.theirs);
        a->SetIntelligence(c.ai);
        t->SetIntelligence(c.ti);
        t->SetRighteousness(c.righteousness);
        EXPECT_EQ(c.chance, GetSwayChance(a, t)) << c.mine << c.theirs << " " << c.ai;
    }
    EXPECT_EQ(0, GetSwayChance(b.odaRonin, t));
    // An invalid target is answered with 0 as well, so callers may ask before one is chosen.
    EXPECT_EQ(0, GetSwayChance(a, CBushouHandle()));
}

TEST_F(Sway, RefusesTargetsItCannotWorkOn)
{
    // Takeda is the player's house here, and its retainer is still accepted in the last row.
    b.takeda->SetPlayer();
    struct Case {
        CBushouHandle target;
        int code;
    } cases[] = {
        {b.odaOfficer, 8042},
        {b.takedaHead, 9004},
        {b.odaRonin, 8053},
        {b.takedaRetainer, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        CBouryakuSwayCommand plot(nullptr, a, c.target);
        EXPECT_EQ(c.code == CCommand::NoFailureCode, plot.Check()) << c.code;
        EXPECT_EQ(c.code, plot.GetFailureCode());
    }
}

TEST_F(Sway, ASuccessMovesTheStanceOnceWithOrWithoutAWindow)
{
    a->SetIntelligence(110);
    t->SetIntelligence(0);
    // The merit expected below, 70 / 7 + 1 = 11, follows this 70 and not the 20 beside it.
    t->SetBattle(70);
    t->SetCommand(20);
    RegisterPlotScene(CountScene);
    for (bool player : {true, false}) {
        g_scenes = 0;
        if (player)
            b.oda->SetPlayer();
        else
            b.oda->ClearPlayer();
        // Each pass starts again from 3 against 1, because the first one has already moved the
        // target by a step.
        Stances(3, 1);
        const int chance = GetSwayChance(a, t);
        ASSERT_GT(chance, 0);
        const uint32_t seed = SeedWhereRollSucceeds(chance);
        const int merit = a->GetMerit();
        CRandomSeedScope s(seed);
        CBouryakuSwayCommand plot(nullptr, a, t);
        a->SetOrder(ORDER_DEFECT);
        plot.Perform();
        EXPECT_EQ(kPlotSuccess, plot.IsSuccess());
        EXPECT_EQ(1, t->GetPrestigeAdjust()) << player;
        EXPECT_EQ(2, t->GetPrestigeStance()) << player;
        // The command keeps the stance from before the change, although the target himself now
        // stands at 2.
        EXPECT_EQ(1, plot.GetStanceBefore());
        EXPECT_EQ(merit + 70 / 7 + 1, a->GetMerit()) << player;
        // The player watches it; the scene finds it done.
        EXPECT_EQ(player ? 1 : 0, g_scenes);
        if (player) {
            // The adjustment was already 1 when the scene ran, so the effect does not depend on
            // the scene being played.
            EXPECT_EQ(1, g_adjustSeen);
        }
    }
    // Taken out here so that the plot below, and later tests, do not call the counter.
    RegisterPlotScene(nullptr);
    // Toward a lower stance it steps down.
    Stances(0, 2);
    uint32_t seed = 1;
    // Has no upper limit and ends only because the chance is above 0: wit 110 against 0 over a gap
    // of 2 gives 110 / 6 = 18.
    for (;; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(GetSwayChance(a, t)))
            break;
    }
    // Seeds again with the number found, because the scope inside the loop has ended and its draw
    // is used up.
    CRandomSeedScope s(seed);
    CBouryakuSwayCommand plot(nullptr, a, t);
    plot.Perform();
    EXPECT_EQ(-1, t->GetPrestigeAdjust());
}

}  // namespace
