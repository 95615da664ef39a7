// The court base and the requests for the envoy's own house: the failure
// texts, the court noble, the court-rank request with its grant and
// consolation, the edict and the pardon.
#include "diplomacy/ChouteiRequestCommands.h"

#include "commands/OrderCodes.h"
#include "map/MapPoints.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the court commands and their chance functions against a standard world that the fixture
// builds anew for each test. A test sets standing, politics and flags, forces the dice by finding
// a suitable seed, calls Check or Perform directly and then reads the records back. What a
// performed command leaves behind is static state on CChouteiCommand, so it has to be read before
// another command is performed. Many expected values are written as the sums they come from, with
// integer division.
struct Court : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle envoy;

    void SetUp() override
    {
        b.BuildStandard();
        envoy = b.odaRetainer;
        envoy->SetPolitics(50);
    }
    // Ranks of ids 0.. with the given levels, all vacant; the others no rank
    // at all (a level past the table).
    void MakeRanks(std::initializer_list<int> levels)
    {
        for (int id = 0; id < CKani::Count; ++id)
            CKaniHandle(id)->SetHolder(CBushouHandle());
        int id = 0;
        for (int level : levels) {
            CKaniHandle rank(id++);
            rank->SetName(("位" + std::to_string(id)).c_str());
            rank->SetLevel(level);
        }
        // Goes on from the id where the list ended. The holders were all cleared above, so with an
        // ordinary level these ranks would count as vacant too.
        for (; id < CKani::Count; ++id)
            CKaniHandle(id)->SetLevel(CKani::LevelCount);
    }
    // Tries seeds from 1 up and returns the first whose first draw at this percentage gives the
    // wanted outcome. It helps only if the command makes that roll before any other. The loop has
    // no other end, so a pass at 0 percent would be searched for forever.
    static uint32_t SeedWhere(int chance, bool pass)
    {
        for (uint32_t seed = 1;; ++seed) {
            CRandomSeedScope s(seed);
            if (PercentChance(chance) == pass)
                return seed;
        }
    }
};

TEST_F(Court, FailureTextsNameTheMarkedHouseAndOtherCodesGetTheGenericLine)
{
    ScopedTestMessages messages({8033}, {{5117, "5117[text0]"}, {5124, "5124[daimyo0.0][text0]"}});
    b.takeda->SetRebel();
    CChouteiEdictCommand command(nullptr, envoy);
    CString text;
    command.FormatFailure(5124, text);
    EXPECT_EQ(std::string("5124") + b.takeda->GetAttrText(0) + "亂臣", std::string(text));
    command.FormatFailure(5117, text);
    EXPECT_EQ("5117討伐", std::string(text));
    command.FormatFailure(8033, text);
    EXPECT_EQ("8033", std::string(text));
    command.FormatFailure(4242, text);
    EXPECT_NE(std::string(text).find("4242"), std::string::npos) << "the generic line names the code";
}

TEST_F(Court, ChecksRefuseInOrder)
{
    // Flags are combined where the order of checks matters. Edict and traitor together give 8033,
    // so the edict is checked first; traitor and subjugation give 5117, so the traitor comes
    // before 5118. A pardon passes in the two rows with the traitor flag and gives 8037 in the
    // others.
    struct Case {
        const char* what;
        bool edict, rebel, subjugation;
        int edictCode, pardonCode;
    } cases[] = {
        {"edict held, also a traitor", true, true, false, 8033, CCommand::NoFailureCode},
        {"traitor", false, true, true, 5117, CCommand::NoFailureCode},
        {"marked for subjugation", false, false, true, 5118, 8037},
        {"free", false, false, false, CCommand::NoFailureCode, 8037},
    };
    for (const Case& c : cases) {
        b.oda->ClearEdict();
        b.oda->ClearRebel();
        b.oda->ClearSubjugationTarget();
        if (c.edict)
            b.oda->SetEdict();
        if (c.rebel)
            b.oda->SetRebel();
        if (c.subjugation)
            b.oda->SetSubjugationTarget();
        CChouteiEdictCommand edict(nullptr, envoy);
        EXPECT_EQ(c.edictCode == CCommand::NoFailureCode, edict.Check()) << c.what;
        EXPECT_EQ(c.edictCode, edict.GetFailureCode()) << c.what;
        CChouteiPardonCommand pardon(nullptr, envoy);
        EXPECT_EQ(c.pardonCode == CCommand::NoFailureCode, pardon.Check()) << c.what;
        EXPECT_EQ(c.pardonCode, pardon.GetFailureCode()) << c.what;
    }
    // The rank request: no vacant rank fails without a code.
    MakeRanks({1});
    // The one rank with a usable level goes to another house's head. Check then returns false
    // while the code stays NoFailureCode, so a caller must test Check's result and not the code
    // alone.
    CKaniHandle(0)->SetHolder(b.takedaHead);
    CChouteiRankCommand rank(nullptr, envoy);
    EXPECT_FALSE(rank.Check());
    EXPECT_EQ(CCommand::NoFailureCode, rank.GetFailureCode());
}

TEST_F(Court, EdictAndPardonPreviewsAtTheirBounds)
{
    // With politics 50 the edict's chance is standing / 5: 159 gives 31 and 160 gives 32. The
    // pardon is 0 at 159 and jumps to 53 + 3 = 56 at 160. In the last row its sum 3 + 66 + 7 = 76
    // is cut to 70.
    struct Case {
        const char* what;
        int court, politics;
        bool diplomat;
        int edict, pardon;
    } cases[] = {
        {"no standing", 0, 50, false, 0, 0},
        {"standing 159: the pardon's threshold", 159, 50, false, 31, 0},
        {"standing 160", 160, 50, false, 32, std::min(70, 160 / 3 + 50 / 15)},
        {"the most: the edict stops at 90", 200, 110, true, std::min(90, 5 + 40 + 15), std::min(70, 3 + 66 + 7)},
    };
    for (const Case& c : cases) {
        b.oda->SetCourtValue(c.court);
        envoy->SetPolitics(c.politics);
        // The skill is not taken away again, so the row that sets it has to be the last.
        if (c.diplomat)
            envoy->SetDiplomacySkill();
        EXPECT_EQ(c.edict, GetEdictChance(envoy)) << c.what;
        EXPECT_EQ(c.pardon, GetPardonChance(envoy)) << c.what;
    }
    EXPECT_EQ(0, GetEdictChance(b.odaRonin)) << "no house";
}

TEST_F(Court, AnEdictSetsTheFlagAndCostsStandingAndAFailureCostsTen)
{
    // Both outcomes start from standing 100, where the chance is 100 / 5 = 20. The edict is
    // cleared each time, or the one granted in the first round would still be there after the
    // refusal.
    for (bool pass : {true, false}) {
        b.oda->ClearEdict();
        b.oda->SetCourtValue(100);
        const int merit = envoy->GetMerit();
        CChouteiEdictCommand command(nullptr, envoy);
        CRandomSeedScope s(SeedWhere(100 / 5, pass));
        command.Perform();
        EXPECT_EQ(pass ? 1 : 0, CChouteiCommand::GetResult());
        EXPECT_EQ(pass, b.oda->HasEdict() != 0);
        EXPECT_EQ(pass ? 60 : 90, b.oda->GetCourtValue());
        EXPECT_EQ(merit + (pass ? 10 : 0), envoy->GetMerit());
        EXPECT_TRUE(CChouteiCommand::GetEnvoy().IsEqual(envoy));
    }
    // A pardon's standing cost never takes it below 0.
    b.oda->SetRebel();
    b.oda->SetCourtValue(5);
    CChouteiPardonCommand pardon(nullptr, envoy);
    // The sum is 0 + 1 + 3 = 4 percent and the seed is one that fails at it, so the traitor's mark
    // stays.
    CRandomSeedScope s(SeedWhere((0 + 0) / 2 + 5 / 3 + 50 / 15, false));
    pardon.Perform();
    EXPECT_EQ(0, b.oda->GetCourtValue());
    EXPECT_TRUE(b.oda->IsRebel());
}

TEST_F(Court, TheRankRequestGrantsTheBestVacantRankAndTheHeadGivesUpHisOld)
{
    ScopedTestMessages messages({5071});
    // Ids 0, 1 and 2 get levels 2, 5 and 1. Level 5 is out of reach, so the grant has to pass over
    // id 1, though it is higher, and give id 0.
    MakeRanks({2, 5, 1});
    // The head holds the lowest; the vacant one first in id order is level 2.
    CKaniHandle(2)->SetHolder(b.odaHead);
    b.oda->SetCourtValue(200);
    b.oda->SetEdict();  // the edict's prestige lets the court grant level 2
    const int prestige = b.oda->GetPrestige();
    // The first term is 1 + 1 + 0 + 1 = 3, so reaching level 2 hangs on the prestige, which must
    // be at least 34. The assertion stops the test here if the standard world no longer provides
    // that.
    const int attainable = std::min(200 / 170 + 1 + 0 + 1, prestige / 17);
    ASSERT_GE(attainable, 2) << "prestige " << prestige;
    EXPECT_TRUE(FindVacantKani().IsEqual(CKaniHandle(0)));
    const int chance = GetRankRequestChance(envoy, 2);
    EXPECT_EQ(std::min(100, 50 / 5 + (200 - 70) / 2), chance);
    EXPECT_EQ(2, GetGrantedKaniLevel(envoy, 2));
    CChouteiRankCommand command(nullptr, envoy);
    CRandomSeedScope s(SeedWhere(chance, true));
    command.Perform();
    EXPECT_EQ(1, CChouteiCommand::GetResult());
    EXPECT_TRUE(CChouteiCommand::GetGrantedKani().IsEqual(CKaniHandle(0)));
    EXPECT_TRUE(CKaniHandle(0)->GetHolder().IsEqual(b.odaHead));
    EXPECT_FALSE(IsValidBushou(CKaniHandle(2)->GetHolder())) << "his old rank went back to the court";
    EXPECT_EQ(2, b.odaHead->GetKaniGrade());
    EXPECT_EQ(200 - (2 * 5 + 20), b.oda->GetCourtValue());
    // By now the head's own grade reads 2, so the command must have kept the 1 he held before the
    // exchange.
    EXPECT_EQ(1, command.GetHeadGradeBefore());
    // His old rank is vacant again: no notice. Once none is left, every
    // request ends with it.
    EXPECT_TRUE(sink.popups.empty());
    // Ids 0 to 2 now all have holders. Perform is called without Check, which refuses when no rank
    // is vacant, to reach the closing notice.
    CKaniHandle(1)->SetHolder(b.takedaHead);
    CKaniHandle(2)->SetHolder(b.takedaRetainer);
    CChouteiRankCommand again(nullptr, envoy);
    again.Perform();
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("5071", sink.popups[0].text);
}

TEST_F(Court, NoPromotionBeyondTheHeadsGradeAndTheConsolationIsDrawnAfterTheRoll)
{
    ScopedTestMessages messages({5071});
    MakeRanks({3, 2});
    CKaniHandle(0)->SetHolder(b.odaHead);  // grade 3: the vacant rank (2) brings nothing
    b.oda->SetCourtValue(150);
    // By its sum this would be 10 + 40 = 50 percent; the 0 shows that a rank without a gain
    // overrides the sum.
    EXPECT_EQ(0, GetRankRequestChance(envoy, 2));
    for (uint32_t seed = 1; seed < 30; ++seed) {
        // The request's roll (chance 0), then the consolation's, then its level.
        uint32_t expectedSeed;
        int level = 0;
        {
            // Replays the expected draws in the command's order. The consolation has 10 + 40 = 50
            // percent; if it passes, min(2, 150) = 2 makes RandomBelow give 0 or 1, hence level 1
            // or 2. A level is drawn only after a pass, so the two paths use different numbers of
            // draws.
            CRandomSeedScope s(seed);
            PercentChance(0);
            if (PercentChance(std::min(100, 50 / 5 + (150 - 70) / 2 + 0)))
                level = std::min(RandomBelow(std::min(3 - 1, (150 - 100) * 3)) + 1, 2);
            expectedSeed = GetRandomSeed();
        }
        MakeRanks({3, 2});
        CKaniHandle(0)->SetHolder(b.odaHead);
        b.oda->SetCourtValue(150);
        CChouteiRankCommand command(nullptr, envoy);
        CRandomSeedScope s(seed);
        command.Perform();
        // Comparing the generator's state shows an extra or missing draw even when the outcome
        // happens to agree.
        EXPECT_EQ(expectedSeed, GetRandomSeed()) << seed;
        // A consolation rank of level 1 or 2 exists only as level 2 (id 1).
        const bool consoled = level == 2;
        EXPECT_EQ(consoled ? 1 : 0, CChouteiCommand::GetResult()) << seed;
        if (consoled) {
            // The lower rank replaces his own, which goes back to the court.
            EXPECT_TRUE(CKaniHandle(1)->GetHolder().IsEqual(b.odaHead));
            EXPECT_FALSE(IsValidBushou(CKaniHandle(0)->GetHolder()));
            EXPECT_EQ(2, b.odaHead->GetKaniGrade());
            EXPECT_TRUE(sink.popups.empty()) << "a rank is vacant again";
            return;
        }
        EXPECT_EQ(140, b.oda->GetCourtValue()) << "a failure costs 10";
    }
    ADD_FAILURE() << "no seed gave a consolation";
}

TEST_F(Court, TheEnvoyHeadsForTheCourtAndTheNobleIsFreedAfterwards)
{
    CChouteiEdictCommand command(nullptr, envoy);
    command.OnActivate();
    EXPECT_EQ(ORDER_EDICT, envoy->GetOrder());
    const CMapPoint court = GetCourtMapPoint();
    // The order stores the map point in one number, x in the high part: x 3 and y 5 would give
    // 773.
    EXPECT_EQ(static_cast<unsigned>(court.x * 256 + court.y), envoy->GetOrderTargetId());
    CChouteiCommand::PrepareCourtNoble();
    const CBushouHandle noble = CChouteiCommand::GetCourtNoble();
    ASSERT_TRUE(IsValidBushou(noble));
    command.OnExecuted();
    EXPECT_FALSE(IsValidBushou(noble)) << "his slot is free again";
    EXPECT_FALSE(IsValidBushou(CChouteiCommand::GetCourtNoble()));
    // Both slots taken: no noble.
    CBushouHandle a = b.World().FindFreeExtraBushou16to17();
    // Filling the slot at once makes it count as taken, so the second search has to return the
    // other one.
    a->InitFromEventRecord(CBushouCreateParam("甲", "乙", 900, 1));
    CBushouHandle c = b.World().FindFreeExtraBushou16to17();
    c->InitFromEventRecord(CBushouCreateParam("丙", "丁", 901, 1));
    CChouteiCommand::PrepareCourtNoble();
    EXPECT_FALSE(IsValidBushou(CChouteiCommand::GetCourtNoble()));
}

TEST_F(Court, TributeIsCertainAbove1200AndOtherwiseNeedsEnoughGold)
{
    b.oda->SetCourtValue(100);
    // need = politics + (gE / 2 + gH) x 10 + 100 for a diplomat + 1200 - court
    const int need = 50 + 0 + 1200 - 100;
    // The need comes to 50 + 0 + 1100 = 1150, so 1149 fails and 1150 passes. A diplomat would have
    // to bring 1250, yet 1201 is enough for him because it is above 1200.
    struct Case {
        const char* what;
        int amount;
        bool diplomat;
        int chance;
    } cases[] = {
        {"one short", need - 1, false, 0},
        {"just enough", need, false, 100},
        {"a diplomat needs 100 more", need, true, 0},
        {"above 1200 always", 1201, true, 100},
        {"nothing", 0, false, 0},
    };
    for (const Case& c : cases) {
        if (c.diplomat)
            envoy->SetDiplomacySkill();
        EXPECT_EQ(c.chance, GetTributeChance(envoy, c.amount)) << c.what;
    }
    EXPECT_EQ(0, GetTributeChance(b.odaRonin, 5000)) << "no house";
}

TEST_F(Court, AnAcceptedTributeRaisesTheStandingUpToItsCapAndNoGoldComesBack)
{
    // 2000 / 200 + 1 = 11 takes 70 to 81. 9000 / 325 + 1 = 28 would take 195 to 223 and is cut to
    // 200. An offer of 100 is far under the 1150 needed. Each chance is 100 or 0, so no seed is
    // set.
    struct Case {
        const char* what;
        int court, amount, gain, courtAfter;
    } cases[] = {
        {"accepted", 70, 2000, 2000 / 200 + 1, 81},
        {"capped at 200", 195, 9000, 9000 / 325 + 1, 200},
        {"refused", 100, 100, 0, 100},
    };
    for (const Case& c : cases) {
        b.oda->SetCourtValue(c.court);
        b.odaMain->SetGold(1000);
        envoy->StartTribute(c.amount);
        const int merit = envoy->GetMerit();
        CChouteiTributeCommand command(nullptr, envoy);
        ASSERT_TRUE(command.Check()) << c.what;
        command.Perform();
        // For a tribute the result is the computed gain, not 1: it stays 28 even where the cap
        // lets only 5 through.
        EXPECT_EQ(c.gain, CChouteiCommand::GetResult()) << c.what;
        EXPECT_EQ(c.courtAfter, b.oda->GetCourtValue()) << c.what;
        EXPECT_EQ(merit + (c.courtAfter - c.court) / 3, envoy->GetMerit()) << c.what;
        command.OnExecuted();
        EXPECT_EQ(1000, b.odaMain->GetGold()) << c.what << ": the gold stays with the court";
    }
    // No amount, or the standing at its cap: the command cannot start.
    envoy->StartTribute(0);
    CChouteiTributeCommand none(nullptr, envoy);
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(8039, none.GetFailureCode());
    envoy->StartTribute(10);
    b.oda->SetCourtValue(200);
    CChouteiTributeCommand capped(nullptr, envoy);
    EXPECT_FALSE(capped.Check());
    EXPECT_EQ(5127, capped.GetFailureCode());
}

}  // namespace
