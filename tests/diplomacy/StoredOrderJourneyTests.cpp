// A plotter and a court envoy whose journey lasts more than a month: the
// order phases of the game's own registration carry their stored order on
// each month until they arrive, and then the order is carried out.
#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "commands/OrderPhaseProcess.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "map/MapPoints.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/GameParts.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StoredOrderJourney : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};

    void SetUp() override
    {
        RegisterGameParts();
        b.BuildStandard();
        SetRandomSeed(7);
    }

    // Runs a process under the issuer until it hands control back.
    void RunToEnd(CProcess* process)
    {
        issuer.Push(process);
        for (int pass = 0; pass < 400; ++pass) {
            log.clear();
            issuer.Run();
            if (!log.empty())
                return;
        }
        FAIL() << "the process never returned";
    }

    // The months after the first until the general's order changes: each
    // month clears the acted flags and runs the clan's post-turn phase.
    // Checks on the way that he stays out on his order, a month's pace
    // further each time.
    int MonthsUntilCarriedOut(CBushouHandle general, int code)
    {
        for (int month = 1; month <= 12; ++month) {
            const unsigned counter = general->GetOrderCounter();
            general->ClearActed();
            RunToEnd(new CPostTurnOrderProcess(&issuer, b.oda));
            if (general->GetOrder() != code)
                return month;
            EXPECT_EQ(counter + GetOrderPace(code), general->GetOrderCounter()) << "month " << month;
            EXPECT_TRUE(b.odaMain->HasArrivedGeneral(general)) << "month " << month;
        }
        return -1;
    }
};

TEST_F(StoredOrderJourney, APlotterFarFromHisTargetArrivesMonthsLaterAndSpreadsTheRumour)
{
    const CBushouHandle plotter = b.odaRetainer;
    const CBushouHandle target = b.takedaRetainer;
    target->SetRighteousness(60);
    plotter->SetIntelligence(100);
    plotter->SetSpecialSkillNinja();
    target->SetIntelligence(0);
    b.takeda->SetFriendship(b.oda, 100);
    const int cost = GetTravelCost(b.odaMain->GetPosition(), b.takedaMain->GetPosition());
    ASSERT_GT(cost, GetOrderPace(ORDER_RUMOUR)) << "the journey must take more than a month";
    const int meritBefore = plotter->GetMerit();

    // The month he sets out: the plot is pushed as the player's command does.
    RunToEnd(new CBouryakuRumourCommand(&issuer, plotter, target));
    ASSERT_EQ(ORDER_RUMOUR, plotter->GetOrder());
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(plotter)) << "out on his order";
    EXPECT_TRUE(plotter->GetOrderTargetBushou().IsEqual(target));

    const int months = MonthsUntilCarriedOut(plotter, ORDER_RUMOUR);
    EXPECT_EQ((cost + GetOrderPace(ORDER_RUMOUR) - 1) / GetOrderPace(ORDER_RUMOUR) - 1, months);
    EXPECT_LT(target->GetRighteousness(), 60 - 3) << "the rumour reached him";
    EXPECT_GT(plotter->GetMerit(), meritBefore);
    EXPECT_EQ(ORDER_RETURN, plotter->GetOrder()) << "and he heads home";
}

TEST_F(StoredOrderJourney, ACourtEnvoyArrivesMonthsLaterAndHandsOverTheTribute)
{
    const CBushouHandle envoy = b.odaRetainer;
    const int cost = GetTravelCost(b.odaMain->GetPosition(), GetCourtMapPoint());
    ASSERT_GT(cost, GetOrderPace(ORDER_TRIBUTE));
    b.oda->SetCourtValue(10);
    envoy->StartTribute(2000);

    RunToEnd(new CChouteiTributeCommand(&issuer, envoy));
    ASSERT_EQ(ORDER_TRIBUTE, envoy->GetOrder());
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(envoy));

    const int months = MonthsUntilCarriedOut(envoy, ORDER_TRIBUTE);
    EXPECT_EQ((cost + GetOrderPace(ORDER_TRIBUTE) - 1) / GetOrderPace(ORDER_TRIBUTE) - 1, months);
    EXPECT_EQ(0, envoy->GetTributeAmount()) << "the gold stays with the court";
    EXPECT_EQ(10 + 2000 / (10 + 130) + 1, b.oda->GetCourtValue());
    EXPECT_EQ(ORDER_RETURN, envoy->GetOrder());
}

}  // namespace
