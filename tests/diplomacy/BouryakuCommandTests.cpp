// The plot base: the class-wide targets, the catch check after a failed plot,
// the captor's decision on the plotter and what is left of him afterwards.
#include "diplomacy/BouryakuCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageInterpreter.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "tools/kit/SampleMessages.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A plot of a freely chosen order type that adds nothing but its target, so the tests see the
// behaviour of the base itself.
class TestPlot : public CBouryakuCommand {
public:
    TestPlot(CProcess* parent, int type, CBushouHandle general, CBushouHandle target)
        : CBouryakuCommand(parent, type, general)
    {
        // For a plot that does not own the shared slots this call must change nothing, which the
        // test with two plots at once relies on.
        SetTargetBushou(target);
    }
};

// Stands in for the player as captor: it records the texts and flags it was offered, counts the
// questions and returns the answer set beforehand.
class CaptiveSink : public RecordingSink {
public:
    // Stays at -1, a dialog closed without a choice, unless a test sets an answer.
    int answer = -1;
    std::string texts[4];
    bool allowed[4] = {};
    int asked = 0;
    int DecideOnCaptive(int, const char* const t[4], const bool a[4]) override
    {
        ++asked;
        for (int i = 0; i < 4; ++i) {
            // Copied into strings, so the tests can read the texts after the call without
            // depending on the caller's pointers.
            texts[i] = t[i];
            allowed[i] = a[i];
        }
        return answer;
    }
};

// A standard world with an Oda plotter, a Takeda retainer as the target and the Takeda head as the
// stronger guard. The sample messages are assembled in memory and installed for the whole process,
// so TearDown has to unhook them.
struct PlotWorld : ::testing::Test {
    WorldBuilder b;
    CaptiveSink sink;
    ScopedSink scope{sink};
    CMessageManager messages{"MESSAGE.VRD"};
    CBushouHandle plotter, target, guard;

    void SetUp() override
    {
        b.BuildStandard();
        MessageBlocks blocks;
        std::string error;
        ASSERT_TRUE(AssembleMessages("@0\n[$]\n" + kit::SampleDiplomacyMessages(), CMessageAsmLimits(), &blocks,
                                     &error))
            << error;
        // The source is set before Open, and the manager is installed only once it has opened.
        messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        ASSERT_EQ(1, messages.Open(15, 3095, 32768));
        SetMessageManagers(&messages, nullptr);
        plotter = b.odaRetainer;
        target = b.takedaRetainer;
        guard = b.takedaHead;
        for (CBushouHandle g : {plotter, target, guard}) {
            g->FixLoyalty();
            g->SetIntelligence(50);
            g->SetBattle(50);
        }
    }
    // Runs before the fixture's members are destroyed, so the installed pointer does not outlive
    // the manager.
    void TearDown() override { SetMessageManagers(nullptr, nullptr); }

    // Gives the best guard a score exactly `margin` above the plotter's.
    void SetMargin(int margin)
    {
        plotter->SetIntelligence(30);
        plotter->SetBattle(30);
        // With 30 and 30 the plotter scores 20. The values are read back through the getters, so
        // the score follows what was really stored.
        const int plotterScore = (plotter->GetIntelligence() + plotter->GetBattle()) / 3;
        // (intelligence + loyalty / 3) / 2 for the best guard; the other stays at 0.
        target->SetIntelligence(0);
        const int lt = target->GetLoyalty() / 3;
        // Makes sure that the target, with no intelligence left, does not beat the plotter by
        // loyalty alone; the margin then belongs to the head.
        ASSERT_LE((0 + lt) / 2, plotterScore);
        const int want = plotterScore + margin;
        const int lg = guard->GetLoyalty() / 3;
        // Solves the guard's formula for his intelligence. For a margin of 35 the score wanted is
        // 55; with a loyalty of 90, which counts as 30, he needs 110 - 30 = 80, and (80 + 30) / 2
        // is 55 again. The sum is an even number, so halving loses nothing.
        guard->SetIntelligence(2 * want - lg);
        // Fails if the setter did not keep the computed value, for instance because it was out of
        // range. A failed ASSERT leaves only this helper; the calling test runs on, marked as
        // failed.
        ASSERT_EQ(want, (guard->GetIntelligence() + lg) / 2);
    }
    // A captive counts as willing when he has turned and is linked to the captor's house, so the
    // two are set together.
    void MakeWilling()
    {
        plotter->SetTurned();
        plotter->SetLinkedDaimyou(b.takeda);
    }
    // Reads the catch from what was shown, because CheckCaught also returns 0 for a plotter who
    // was caught and let go. Tests that use this make the Oda the player and clear the cells
    // before each check.
    bool Caught() const { return !sink.centredCells.empty(); }
};

// Whether PercentChance(p) holds for the seed's first draw.
bool FirstDrawBelow(uint32_t seed, int p)
{
    CRandomSeedScope s(seed);
    return PercentChance(p);
}

TEST_F(PlotWorld, NobodyIsCaughtWithoutAStrictlyBetterGuardAndTheseDrawNothing)
{
    b.oda->SetPlayer();
    // Equal scores are not enough for a catch, and a ninja or a daimyo goes free even at a margin
    // of 35, far above the cap.
    struct Case {
        const char* what;
        int margin;
        bool daimyo, ninja;
    } cases[] = {
        {"equal scores", 0, false, false},
        {"plotter better", -5, false, false},
        {"ninja", 35, false, true},
        {"daimyo", 35, true, false},
    };
    for (const Case& c : cases) {
        SetMargin(c.margin);
        CBushouHandle who = c.daimyo ? b.odaHead : plotter;
        if (c.ninja)
            plotter->SetSpecialSkillNinja();
        CRandomSeedScope s(7);
        TestPlot plot(nullptr, ORDER_BETRAYAL, who, target);
        sink.centredCells.clear();
        EXPECT_EQ(0, plot.CheckCaught(1)) << c.what;
        // The seed is still 7, so the check ended before drawing a number.
        EXPECT_EQ(7u, GetRandomSeed()) << c.what;
        EXPECT_FALSE(Caught()) << c.what;
        plotter->ClearSpecialSkillNinja();
    }
}

TEST_F(PlotWorld, CatchChanceIsTheMarginCappedAtTwentyAndDrawnFirst)
{
    b.oda->SetPlayer();
    MakeWilling();
    for (int margin : {1, 20, 35}) {
        SetMargin(margin);
        // Margins of 1, 20 and 35 give chances of 1, 20 and 20.
        const int chance = margin < 20 ? margin : 20;
        bool sawCaught = false, sawFree = false;
        // At a chance of 1 in 100 the 399 seeds should bring about four catches, enough to see
        // both results.
        for (uint32_t seed = 1; seed < 400; ++seed) {
            plotter->SetCastle(b.odaMain);
            TestPlot plot(nullptr, ORDER_BETRAYAL, plotter, target);
            sink.centredCells.clear();
            // Worked out before the plot's own seed is set, so this draw does not use up the one
            // that the plot makes.
            const bool expected = FirstDrawBelow(seed, chance);
            CRandomSeedScope s(seed);
            plot.CheckCaught(1);
            ASSERT_EQ(expected, Caught()) << "margin " << margin << " seed " << seed;
            if (expected) {
                // The willing plotter has now been taken over by the Takeda, which would spoil the
                // following seeds. He is removed from their castle, put back into his own,
                // returned to Oda service and made willing again, in that order.
                sawCaught = true;
                // Back home for the next seed.
                b.takedaMain->RemoveGeneralFromPlaces(plotter);
                b.odaMain->MoveGeneralIn(plotter, 1);
                plotter->EnterService(CAffiliation(b.odaMain, b.odaHead, b.oda, NullUnitHandle));
                MakeWilling();
            } else {
                sawFree = true;
            }
        }
        // Without both results the comparison above would have tested only one side of the chance.
        EXPECT_TRUE(sawCaught && sawFree) << margin;
    }
}

TEST_F(PlotWorld, ComputerCaptorKeepsAWillingPlotterAndHeStaysWithHisCaptors)
{
    SetMargin(35);
    MakeWilling();
    b.oda->SetPlayer();
    uint32_t seed = 1;
    // A margin of 35 is capped at 20, so a first draw below 20 means a catch.
    while (!FirstDrawBelow(seed, 20))
        ++seed;
    // He is on the road when caught, so finding him in the Takeda castle later shows that the plot
    // put him there.
    plotter->LeaveCastle();
    CRandomSeedScope s(seed);
    TestPlot plot(nullptr, ORDER_BETRAYAL, plotter, target);
    EXPECT_EQ(1, plot.CheckCaught(1));
    EXPECT_TRUE(plot.IsCaptiveWilling());
    EXPECT_TRUE(plot.WasHandedOver());
    // The catch only decides his fate; his place, order and acted mark are checked once OnExecuted
    // has settled them.
    plot.OnExecuted();
    EXPECT_TRUE(plotter->GetDaimyou().IsEqual(b.takeda));
    EXPECT_TRUE(plotter->GetCastle().IsEqual(b.takedaMain));
    EXPECT_TRUE(b.takedaMain->HasGeneral(plotter));
    EXPECT_EQ(0, plotter->GetOrder());
    EXPECT_TRUE(plotter->HasActed());
    // 9000 by the captor, 9001 to the player, 2030 as a popup.
    ASSERT_EQ(2u, sink.portraits.size());
    // The target speaks as the captor, although it was the head's score that led to the catch.
    EXPECT_EQ(target->GetId(), sink.portraits[0].id);
    EXPECT_EQ(plotter->GetId(), sink.portraits[1].id);
    ASSERT_EQ(1u, sink.popups.size());
}

TEST_F(PlotWorld, AnUnwillingComputerCaptiveIsReleasedSilentlyAndGoesHome)
{
    SetMargin(35);
    uint32_t seed = 1;
    while (!FirstDrawBelow(seed, 20))
        ++seed;
    plotter->LeaveCastle();
    plotter->SetOrder(ORDER_BETRAYAL);
    CRandomSeedScope s(seed);
    TestPlot plot(nullptr, ORDER_BETRAYAL, plotter, target);
    // The draw does catch him, but a captive who is let go counts as 0, the same as not being
    // caught.
    EXPECT_EQ(0, plot.CheckCaught(1));
    EXPECT_FALSE(plot.IsCaptiveWilling());
    EXPECT_TRUE(sink.portraits.empty());
    EXPECT_TRUE(sink.popups.empty());
    plot.OnExecuted();
    EXPECT_TRUE(plotter->GetDaimyou().IsEqual(b.oda));
    // The order he was caught with has been replaced by the one for the way home.
    EXPECT_EQ(40, plotter->GetOrder());
}

TEST_F(PlotWorld, ThePlayerJudgesACaptiveCaughtAtHisCastle)
{
    b.takeda->SetPlayer();
    SetMargin(35);
    uint32_t seed = 1;
    while (!FirstDrawBelow(seed, 20))
        ++seed;
    // Keeping or killing the captive gives 1; each way of letting him go gives 0, including an
    // offer he refuses and a dialog closed without a choice.
    struct Case {
        int answer;
        bool willing;
        int result;
        const char* outcome;  // "served", "home", "dead"
    } cases[] = {
        {0, true, 1, "served"},
        {0, false, 0, "home"},  // refused: he is not willing
        {1, true, 0, "home"},
        {2, false, 1, "dead"},
        {-1, true, 0, "home"},  // closed without a choice
    };
    int next = 30;
    for (const Case& c : cases) {
        // Each case gets a new man, because one who was killed or taken into service could not be
        // used for the next.
        CBushouHandle p = b.AddGeneral(next++, "忍", "者", 3, b.odaMain);
        // The same 30 and 30 that SetMargin gave its plotter, so the margin of 35 and the seed
        // found for it hold for this man too.
        p->SetIntelligence(30);
        p->SetBattle(30);
        p->FixLoyalty();
        if (c.willing) {
            p->SetTurned();
            p->SetLinkedDaimyou(b.takeda);
        }
        p->LeaveCastle();
        p->SetOrder(ORDER_BETRAYAL);
        sink.answer = c.answer;
        sink.asked = 0;
        sink.popups.clear();
        CRandomSeedScope s(seed);
        TestPlot plot(nullptr, ORDER_BETRAYAL, p, target);
        EXPECT_EQ(c.result, plot.CheckCaught(1)) << c.answer;
        EXPECT_EQ(1, sink.asked);
        // Entry 1 is the offer of service, which answer 0 picks, so the texts and flags do not
        // share the answer's index. It is the only entry whose flag depends on his will.
        EXPECT_EQ(c.willing, sink.allowed[1]) << c.answer;
        EXPECT_TRUE(sink.allowed[0] && sink.allowed[2] && sink.allowed[3]);
        EXPECT_NE(sink.texts[1].find(c.willing ? "讓" : "不願"), std::string::npos) << sink.texts[1];
        plot.OnExecuted();
        // Death is tested first, so the house of a dead man does not decide the outcome.
        const std::string outcome = p->IsDead() ? "dead" : p->GetDaimyou().IsEqual(b.takeda) ? "served" : "home";
        EXPECT_EQ(c.outcome, outcome) << c.answer << " " << c.willing;
        if (outcome == "home") {
            EXPECT_EQ(40, p->GetOrder());
        }
    }
}

TEST_F(PlotWorld, SameSeedSameOutcome)
{
    SetMargin(10);
    MakeWilling();
    // Each run builds its own world, so a first run that moved the plotter cannot influence the
    // second.
    auto run = [&](uint32_t seed) {
        WorldBuilder w;
        w.BuildStandard();
        CBushouHandle pl = w.odaRetainer, tg = w.takedaRetainer;
        for (CBushouHandle g : {pl, tg, w.takedaHead}) {
            g->FixLoyalty();
            g->SetIntelligence(50);
            g->SetBattle(50);
        }
        // The head now scores at least 110 / 2 = 55 against the plotter's 100 / 3 = 33, so the
        // catch roll does take place.
        w.takedaHead->SetIntelligence(110);
        pl->SetTurned();
        pl->SetLinkedDaimyou(w.takeda);
        CRandomSeedScope s(seed);
        TestPlot plot(nullptr, ORDER_BETRAYAL, pl, tg);
        const int r = plot.CheckCaught(1);
        // The generator state is returned as well, so two runs must also agree in the numbers they
        // drew.
        return std::make_pair(r, GetRandomSeed());
    };
    for (uint32_t seed : {3u, 99u, 12345u})
        EXPECT_EQ(run(seed), run(seed));
}

TEST_F(PlotWorld, APlotBuiltWhileAnotherRunsIsRefusedAndLeavesItsTargets)
{
    auto running = std::make_unique<TestPlot>(nullptr, ORDER_BETRAYAL, plotter, target);
    running->SetTargetShiro(b.takedaMain);
    {
        // Without a parent this plot is a rival of the running one: it gets no slots, fails its
        // check, and what it writes does not reach the running plot.
        TestPlot trial(nullptr, ORDER_INCITE, b.odaOfficer, guard);
        EXPECT_FALSE(trial.OwnsSlots());
        EXPECT_FALSE(trial.Check());
        trial.SetSuccess(kPlotSuccess);
        EXPECT_TRUE(running->GetTargetBushou().IsEqual(target));
        EXPECT_TRUE(running->GetTargetShiro().IsEqual(b.takedaMain));
        EXPECT_EQ(kPlotFailure, running->IsSuccess());
    }
    {
        // Its own child takes the slots over, fresh, and hands them back.
        TestPlot child(running.get(), ORDER_INCITE, plotter, guard);
        EXPECT_TRUE(child.OwnsSlots());
        EXPECT_TRUE(child.GetTargetBushou().IsEqual(guard));
        // The parent had set a castle, so an invalid one here shows that the child did not inherit
        // the old values.
        EXPECT_TRUE(IsInvalidShiro(child.GetTargetShiro()));
    }
    // Still refused after the child has ended, since the slots went back to the running plot and
    // were not freed.
    TestPlot late(nullptr, ORDER_RUMOUR, plotter, target);
    EXPECT_FALSE(late.OwnsSlots());
    // Destroying the owner frees the slots. The refused plot is still alive at this point and does
    // not block the next one.
    running.reset();
    TestPlot next(nullptr, ORDER_RUMOUR, plotter, guard);
    EXPECT_TRUE(next.OwnsSlots());
    EXPECT_TRUE(next.GetTargetBushou().IsEqual(guard));
}

TEST_F(PlotWorld, MeritRewardOnlyForBetrayalIncitementAndSwaying)
{
    target->SetIntelligence(30);
    target->SetBattle(71);
    target->SetCommand(40);
    for (int order : {ORDER_BETRAYAL, ORDER_INCITE, ORDER_RUMOUR, ORDER_DEFECT, ORDER_ASSASSINATE, ORDER_RUSE}) {
        plotter->SetOrder(order);
        TestPlot plot(nullptr, order, plotter, target);
        const bool rewarded = order == ORDER_BETRAYAL || order == ORDER_INCITE || order == ORDER_DEFECT;
        // The reward takes 71, the largest of the three values set above, divides it by 7 and adds
        // one: 10 + 1 = 11. Other orders give 0.
        EXPECT_EQ(rewarded ? 71 / 7 + 1 : 0, plot.GetMeritReward(7)) << order;
    }
}

TEST_F(PlotWorld, ActivationAimsHisOrderAtTheTarget)
{
    {
        TestPlot plot(nullptr, ORDER_ASSASSINATE, plotter, target);
        plot.OnActivate();
        EXPECT_EQ(ORDER_ASSASSINATE, plotter->GetOrder());
        EXPECT_TRUE(plotter->GetOrderTargetBushou().IsEqual(target));
    }
    {
        // The block above has ended its plot, so this one can own the slots. With no person as
        // target, the order is aimed at the castle instead.
        TestPlot plot(nullptr, ORDER_RUSE, b.odaOfficer, CBushouHandle());
        plot.SetTargetShiro(b.takedaMain);
        plot.OnActivate();
        EXPECT_TRUE(b.odaOfficer->GetOrderTargetCastle().IsEqual(b.takedaMain));
    }
}

}  // namespace
