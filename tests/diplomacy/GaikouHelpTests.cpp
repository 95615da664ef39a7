// The help request between allied houses: the chance with its enemy rules,
// strength floors and the head's stance, the checks (own house included),
// the one roll or a player's answer, and a computer envoy's request carried
// from his stored order to the pledge the expedition reads.
#include "diplomacy/GaikouHelpCommand.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

int g_helpScenes = 0;
int g_helpResultInScene = -1;
void RecordHelpScene(CGaikouCommand& c)
{
    ++g_helpScenes;
    g_helpResultInScene = c.GetType() == ORDER_HELP ? GetNegotiationResult() : -1;
}

uint32_t HelpSeedRolling(int chance, bool success)
{
    for (uint32_t seed = 1;; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(chance) == success)
            return seed;
    }
}

struct Help : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle envoy;
    CBushouHandle last;

    void SetUp() override
    {
        b.BuildStandard();
        envoy = b.odaRetainer;
        envoy->SetPolitics(50);
        envoy->SetAffinity(10);
        b.takedaHead->SetAffinity(10);  // distance 0: -(50 - 0) / 2 = -25
        b.takedaHead->SetPrestigeStanceBase(2);
        b.takedaHead->SetPrestigeAdjust(0);
        b.oda->SetAlliance(b.takeda);
        b.takeda->SetFriendship(b.oda, 60);
        b.oda->SetFriendship(b.takeda, 60);
        // Strong enough to send help: five generals and a thousand soldiers.
        while (b.takeda->CountGenerals() < 5)
            last = b.AddGeneral(200 + b.takeda->CountGenerals(), "武田", "信繁", BUSHOU_RANK5, b.takedaMain);
        b.takedaMain->SetSoldiers(1000);
        RegisterGaikouScene(RecordHelpScene);
        g_helpScenes = 0;
        g_helpResultInScene = -1;
    }
    void TearDown() override { RegisterGaikouScene(nullptr); }
};

TEST_F(Help, ChanceFollowsEnemiesStrengthAndTheHeadsStance)
{
    ASSERT_EQ(5, b.takeda->CountGenerals());
    // pol 50 / 5 = 10; stance 2 takes friendship as it is.
    EXPECT_EQ(10 + 60 - 25, GetHelpChance(envoy, b.takeda));
    struct Stance {
        int stance, chance;
    } stances[] = {{0, 10 + (5 * 60) / 3 - 25}, {1, 10 + (4 * 60) / 3 - 25}, {3, 10 + 60 - 25}};
    for (const Stance& s : stances) {
        b.takedaHead->SetPrestigeStanceBase(s.stance);
        ASSERT_EQ(s.stance, b.takedaHead->GetPrestigeStance());
        EXPECT_EQ(s.chance, GetHelpChance(envoy, b.takeda)) << s.stance;
    }
    b.takedaHead->SetPrestigeStanceBase(0);
    b.takeda->SetFriendship(b.oda, 100);
    EXPECT_EQ(100, GetHelpChance(envoy, b.takeda)) << "clamped";
    b.takedaHead->SetPrestigeStanceBase(2);
    b.takeda->SetFriendship(b.oda, 60);
    envoy->SetDiplomacySkill();
    b.oda->SetMarriage(b.takeda);
    EXPECT_EQ(10 + 60 - 25 + 10 + 5, GetHelpChance(envoy, b.takeda));
    b.oda->ClearMarriage(b.takeda);
    envoy->ClearDiplomacySkill();

    // Too weak to help: four generals or 999 soldiers.
    b.takedaMain->SetSoldiers(999);
    EXPECT_EQ(0, GetHelpChance(envoy, b.takeda));
    b.takedaMain->SetSoldiers(1000);
    b.takedaMain->RemoveGeneral(last);
    EXPECT_EQ(4, b.takeda->CountGenerals());
    EXPECT_EQ(0, GetHelpChance(envoy, b.takeda));

    // A shared enemy wins help at any friendship, even from a weak house;
    // an enemy allied with the target gets none.
    CBushouHandle head = b.AddGeneral(120, "北條", "氏康", BUSHOU_DAIMYOU);
    CDaimyouHandle third = b.AddClan(20, head);
    b.takeda->SetFriendship(b.oda, 0);
    b.oda->SetEnemy(third);
    b.takeda->SetEnemy(third);
    EXPECT_EQ(100, GetHelpChance(envoy, b.takeda));
    third->SetAlliance(b.takeda);
    EXPECT_EQ(0, GetHelpChance(envoy, b.takeda));
    // His own house, with an enemy of its own, promises nothing either.
    EXPECT_EQ(0, GetHelpChance(envoy, b.oda));

    EXPECT_EQ(0, GetHelpChance(CBushouHandle(), b.takeda));
    EXPECT_EQ(0, GetHelpChance(envoy, CDaimyouHandle()));
    EXPECT_EQ(0, GetHelpChance(b.odaRonin, b.takeda));
}

TEST_F(Help, ChecksRefuseOwnHouseStrangersAndPledgesMade)
{
    struct Case {
        CDaimyouHandle target;
        bool allied, pledged;
        int code;
    } cases[] = {
        {b.oda, false, false, 5060},
        {b.takeda, false, false, 8016},
        {b.takeda, true, true, 8031},
        {b.takeda, true, false, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        if (c.allied)
            b.oda->SetAlliance(b.takeda);
        else
            b.oda->BreakAlliance(b.takeda);
        if (c.pledged)
            b.oda->AddHelper(b.takeda);
        else
            b.oda->RemoveHelper(b.takeda);
        CGaikouHelpCommand cmd(nullptr, envoy, c.target);
        EXPECT_EQ(c.code == CCommand::NoFailureCode, cmd.Check()) << c.code;
        EXPECT_EQ(c.code, cmd.GetFailureCode());
    }
    // Even run past its check, a request to his own house pledges nothing.
    const int merit = envoy->GetMerit();
    CRandomSeedScope r(HelpSeedRolling(1, true));
    CGaikouHelpCommand own(nullptr, envoy, b.oda);
    own.Negotiate();
    EXPECT_FALSE(b.oda->IsHelpedBy(b.oda));
    EXPECT_EQ(merit, envoy->GetMerit());
}

TEST_F(Help, OneRollDecidesBetweenComputerHousesAndAPlayerAnswersForHimself)
{
    const int chance = GetHelpChance(envoy, b.takeda);
    ASSERT_EQ(45, chance);
    for (bool success : {true, false}) {
        b.oda->RemoveHelper(b.takeda);
        b.oda->SetFriendship(b.takeda, 60);
        const uint32_t seed = HelpSeedRolling(chance, success);
        uint32_t afterOneRoll;
        {
            CRandomSeedScope r(seed);
            NextRandom();
            afterOneRoll = GetRandomSeed();
        }
        CRandomSeedScope r(seed);
        const int merit = envoy->GetMerit();
        CGaikouHelpCommand cmd(nullptr, envoy, b.takeda);
        cmd.Negotiate();
        EXPECT_EQ(afterOneRoll, GetRandomSeed()) << success;
        EXPECT_EQ(0, g_helpScenes) << "no player, no scene";
        EXPECT_TRUE(sink.questions.empty());
        EXPECT_TRUE(sink.popups.empty()) << "nothing is told outside the scene";
        EXPECT_EQ(success, b.oda->IsHelpedBy(b.takeda) != 0);
        EXPECT_FALSE(b.takeda->IsHelpedBy(b.oda)) << "the pledge runs one way";
        EXPECT_EQ(success ? merit + 15 : merit, envoy->GetMerit());
        EXPECT_EQ(success ? 60 : 54, b.oda->GetFriendship(b.takeda));
    }

    // A player target's answer replaces the roll, a weak house's included.
    b.takeda->SetPlayer();
    b.takedaMain->SetSoldiers(10);
    struct Case {
        bool answer;
    } answers[] = {{true}, {false}};
    for (const Case& c : answers) {
        b.oda->RemoveHelper(b.takeda);
        sink.questions.clear();
        sink.yesNoAnswers.assign(1, c.answer);
        CGaikouHelpCommand cmd(nullptr, envoy, b.takeda);
        g_helpScenes = 0;
        cmd.Negotiate();
        EXPECT_EQ(1u, sink.questions.size());
        EXPECT_EQ(c.answer, b.oda->IsHelpedBy(b.takeda) != 0);
        EXPECT_EQ(1, g_helpScenes);
        EXPECT_EQ(c.answer ? 1 : 0, g_helpResultInScene);
    }
}

TEST_F(Help, AComputerEnvoyTravelsAndIsRebuiltFromHisOrderUntilThePledgeIsMade)
{
    b.takeda->SetFriendship(b.oda, 100);
    b.takedaHead->SetPrestigeStanceBase(0);
    ASSERT_EQ(100, GetHelpChance(envoy, b.takeda));
    std::vector<std::string> log;
    TestIssuer issuer{log};
    issuer.Push(new CGaikouHelpCommand(&issuer, envoy, b.takeda));
    issuer.RunPasses(10);
    // Sent on his way: the order and its target are stored for later months.
    ASSERT_EQ(ORDER_HELP, envoy->GetOrder());
    EXPECT_TRUE(envoy->GetOrderTargetDaimyou().IsEqual(b.takeda));
    EXPECT_FALSE(b.oda->IsHelpedBy(b.takeda)) << "he has not arrived yet";

    // Months later he has had the time to get there: his order is rebuilt.
    envoy->ClearActed();
    envoy->AddOrderCounter(10000);
    COrderRequest request;
    request.code = envoy->GetOrder();
    request.general = envoy;
    request.phase = &issuer;
    CCommand* rebuilt = BuildOrderCommand(ORDER_FACTORY_BUSHOU, request);
    ASSERT_NE(nullptr, dynamic_cast<CGaikouHelpCommand*>(rebuilt));
    issuer.Push(rebuilt);
    issuer.RunPasses(10);
    EXPECT_TRUE(b.oda->IsHelpedBy(b.takeda));
    EXPECT_EQ(0, g_helpScenes);
    EXPECT_NE(ORDER_HELP, envoy->GetOrder()) << "sent home";
}

}  // namespace
