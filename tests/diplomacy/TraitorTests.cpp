// The traitor declaration: the order of its refusals, its chance at its
// bounds, the neighbours it turns against the traitor, and the notice every
// declaration gives the player.
#include "diplomacy/ChouteiTraitorCommand.h"

#include "commands/OrderCodes.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/diplomacy/CourtPetitionTests.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/RollSeeds.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each test here builds on the court petition world and adds a third house with its own province
// and castle. Refusals are read through Check, the chance straight from GetTraitorChance, and the
// outcome by running a CChouteiTraitorCommand under a seed picked to make its roll pass or fail.
// The tests change shared records directly, so those that loop over cases put the marks and values
// back before each one.
struct Traitor : CourtPetitionTest {
    void SetUp() override
    {
        // The base goes first: b, which the lines below fill, comes from it.
        CourtPetitionTest::SetUp();
        b.AddProvince(2, "相模");
        CBushouHandle head = AddHojo();
        CShiroHandle odawara = b.AddCastle(10, "小田原", 120, 60, hojo);
        // Castle and head are linked from both sides, the castle listing him and he pointing back
        // to it.
        odawara->AddGeneral(head);
        head->SetCastle(odawara);
    }
    bool Check(CDaimyouHandle target, int& code) { return CheckPetition(ORDER_TRAITOR, target, code); }
    // A clever envoy of a house high in the court's favour, against one low
    // in it: the chance of his declaration, which is never 0.
    int StrongDeclarationChance()
    {
        // These values stay set after the return, so a later Perform rolls against the same chance
        // that the seed was picked for.
        b.oda->SetCourtValue(200);
        b.takeda->SetCourtValue(80);
        envoy->SetPolitics(110);
        envoy->SetIntelligence(110);
        const int chance = GetTraitorChance(envoy, b.takeda);
        EXPECT_GT(chance, 0);
        return chance;
    }
};

TEST_F(Traitor, RefusesInOrderAndOnlyOneHouseIsDeclaredAtATime)
{
    // Set once, since the loop below clears only marks; the alliance holds for every case but
    // matters only where hojo is the target.
    b.oda->SetAlliance(hojo);
    struct Case {
        const char* what;
        CDaimyouHandle target;
        void (*mark)(Traitor&);
        int code;
    } cases[] = {
        {"no target", CDaimyouHandle(), [](Traitor&) {}, 5060},
        {"his own house", b.oda, [](Traitor&) {}, 5060},
        {"an ally", hojo, [](Traitor&) {}, 5061},
        {"his own house a traitor", b.takeda, [](Traitor& f) { f.b.oda->SetRebel(); }, 5117},
        {"the target marked for subjugation", b.takeda, [](Traitor& f) { f.b.takeda->SetSubjugationTarget(); }, 5078},
        {"the target declared already comes before the one-at-a-time rule", b.takeda,
         [](Traitor& f) { f.b.takeda->SetRebel(); }, 5083},
        {"the target holds an edict", b.takeda, [](Traitor& f) { f.b.takeda->SetEdict(); }, 5120},
        {"another house declared", b.takeda, [](Traitor& f) { f.hojo->SetRebel(); }, 5124},
        {"free", b.takeda, [](Traitor&) {}, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        // All three houses are cleared, because a case may mark any of them and a leftover mark
        // would bring an earlier refusal into the next case.
        for (CDaimyouHandle d : {b.oda, b.takeda, hojo}) {
            d->ClearRebel();
            d->ClearSubjugationTarget();
            d->ClearEdict();
        }
        c.mark(*this);
        // -1 is none of the refusal codes listed, so a refusal that left the code unwritten would
        // show.
        int code = -1;
        EXPECT_EQ(c.code == CCommand::NoFailureCode, Check(c.target, code)) << c.what;
        EXPECT_EQ(c.code, code) << c.what;
    }
}

TEST_F(Traitor, ChanceNeedsStandingAndRankAndNeverPassesSeventy)
{
    envoy->SetPolitics(50);
    envoy->SetIntelligence(50);
    b.takeda->SetCourtValue(0);
    struct Case {
        const char* what;
        int court, targetGrade, politics;
        // With politics and intelligence at 50 only the court value counts: 140 / 5 = 28, while
        // 139 gives 0. Politics of 110 is 60 above that and adds 60 / 8 = 7 in whole numbers, so
        // the last case expects 7 + 40 = 47.
        int chance;
    } cases[] = {
        {"standing 139", 139, 0, 50, 0},
        {"standing 140", 140, 0, 50, 140 / 5},
        {"a ranked target head outranks a rankless house", 200, 1, 50, 0},
        {"the most", 200, 0, 110, std::min(70, 60 / 8 + 200 / 5)},
    };
    for (const Case& c : cases) {
        b.oda->SetCourtValue(c.court);
        envoy->SetPolitics(c.politics);
        CKaniHandle rank(0);
        rank->SetName("位");
        rank->SetLevel(c.targetGrade);
        // The same rank record serves every case, so grade 0 must also take the holder away;
        // otherwise the ranked case would still weigh on the one after it.
        rank->SetHolder(c.targetGrade ? b.takedaHead : CBushouHandle());
        EXPECT_EQ(c.chance, GetTraitorChance(envoy, b.takeda)) << c.what;
    }
    EXPECT_EQ(0, GetTraitorChance(b.odaRonin, b.takeda)) << "no house";
    EXPECT_EQ(0, GetTraitorChance(envoy, CDaimyouHandle()));
}

TEST_F(Traitor, NeighboursThatAreNotItsAlliesTurnAgainstTheTraitor)
{
    // Kai (1) borders Owari (0) and Sagami (2); Sagami's owner is Takeda's ally.
    CCountryHandle kai(1);
    kai->SetNeighbour(0, 0);
    kai->SetNeighbour(1, 2);
    // The remaining slots are filled so that Kai borders just the two provinces set above.
    for (int slot = 2; slot < CCountry::NeighbourSlots; ++slot)
        kai->SetNeighbour(slot, 255);
    b.takeda->SetAlliance(hojo);
    CChouteiTraitorCommand::TurnNeighboursAgainst(b.takeda);
    EXPECT_TRUE(b.oda->GetEnemy().IsEqual(b.takeda));
    EXPECT_FALSE(hojo->GetEnemy().IsEqual(b.takeda)) << "an ally";
    // A traitor without a head, or whose head has no castle, turns nobody.
    b.oda->SetEnemy(CDaimyouHandle());
    // The enemy was emptied just before, so one found after the next call could only come from
    // that call.
    b.takedaHead->SetCastle(CShiroHandle());
    CChouteiTraitorCommand::TurnNeighboursAgainst(b.takeda);
    EXPECT_FALSE(IsValidDaimyou(b.oda->GetEnemy()));
    // No second reset is needed, as the enemy was just seen to be empty.
    b.takeda->SetGeneral(CBushouHandle());
    CChouteiTraitorCommand::TurnNeighboursAgainst(b.takeda);
    EXPECT_FALSE(IsValidDaimyou(b.oda->GetEnemy()));
}

TEST_F(Traitor, ADeclarationMarksTheHouseAndTellsThePlayerEvenBetweenComputers)
{
    ScopedTestMessages messages({}, {{5091, "5091[person0.0]"}});
    const int chance = StrongDeclarationChance();
    const uint32_t seed = SeedWhereRollSucceeds(chance);
    int code = -1;
    ASSERT_TRUE(Check(b.takeda, code));
    envoy->SetOrderParamDaimyou(b.takeda);
    CChouteiTraitorCommand command(nullptr, envoy);
    ASSERT_TRUE(command.Check());
    const int merit = envoy->GetMerit();
    // The seed is set right before Perform, so that no draw made during the checks can shift the
    // roll it was picked for.
    CRandomSeedScope s(seed);
    command.Perform();
    EXPECT_EQ(1, CChouteiCommand::GetResult());
    EXPECT_TRUE(b.takeda->IsRebel());
    EXPECT_EQ(0, b.takeda->GetCourtValue());
    // The declaration costs the declaring house 100 of the 200 set by StrongDeclarationChance,
    // while the target loses all of its 80.
    EXPECT_EQ(100, b.oda->GetCourtValue());
    EXPECT_EQ(merit + 30, envoy->GetMerit());
    ASSERT_EQ(1u, sink.popups.size()) << "no player took part, yet the land hears of it";
    EXPECT_EQ(std::string("5091") + b.takedaHead->GetFullName(), sink.popups[0].text);
}

// The view's centring with the cell effect, and what a proclamation saw.
struct ProclamationSink : RecordingSink {
    std::vector<std::pair<int, int>> effects;
    void CenterWithEffect(int x, int y) override { effects.emplace_back(x, y); }
};
// These stand outside the test because the registered lambdas capture nothing and can leave their
// findings only here.
int g_proclamations = 0, g_audiences = 0;
bool g_nobleAtProclamation = false;
size_t g_effectsAtProclamation = 0;
ProclamationSink* g_proclamationSink = nullptr;

TEST_F(Traitor, AProclamationIsToldToAPlayersTargetAfterTheNobleIsCalledIn)
{
    ProclamationSink recorder;
    // The recorder is declared before its scope, so it is still alive when the scope ends.
    ScopedSink scoped(recorder);
    g_proclamationSink = &recorder;
    ScopedTestMessages messages({5091});
    RegisterTraitorProclamation([](CChouteiTraitorCommand&) {
        ++g_proclamations;
        // Noted inside the callback, since the noble is gone again after OnExecuted and the state
        // at this moment could not be read later.
        g_nobleAtProclamation = IsValidBushou(CChouteiCommand::GetCourtNoble());
        g_effectsAtProclamation = g_proclamationSink->effects.size();
    });
    RegisterCourtScene([](CChouteiCommand&) { ++g_audiences; });
    b.takeda->SetPlayer();
    const int chance = StrongDeclarationChance();
    const uint32_t success = SeedWhereRollSucceeds(chance), failure = SeedWhereRollFails(chance);
    // A failed roll brings neither proclamation nor centring, even with a castle. A success
    // without a castle is proclaimed but moves no view; only a success with one does both.
    struct Case {
        uint32_t seed;
        bool withCastle;
        int proclamations;
        size_t effects;
    } cases[] = {{failure, true, 0, 0}, {success, false, 1, 0}, {success, true, 1, 1}};
    for (const Case& c : cases) {
        g_proclamations = g_audiences = 0;
        recorder.effects.clear();
        b.takeda->ClearRebel();
        // A success leaves court values of 0 and 100. Both are restored because the chance and the
        // two seeds were worked out once, for 80 against 200.
        b.takeda->SetCourtValue(80);
        b.oda->SetCourtValue(200);
        envoy->SetOrder(ORDER_TRAITOR);
        envoy->SetOrderParamDaimyou(b.takeda);
        CChouteiTraitorCommand command(nullptr, envoy);
        // The castle is set on the class, not on this command, so the second case also shows that
        // the first one's castle does not carry over.
        if (c.withCastle)
            CChouteiCommand::SetSceneShiro(b.odaMain);
        ASSERT_TRUE(command.Check());
        CRandomSeedScope s(c.seed);
        command.Perform();
        EXPECT_EQ(c.proclamations, g_proclamations) << c.withCastle;
        EXPECT_EQ(0, g_audiences) << "a computer's envoy has no audience";
        EXPECT_EQ(c.effects, recorder.effects.size());
        if (c.proclamations) {
            EXPECT_TRUE(g_nobleAtProclamation);
            // The count at the proclamation equals the final one, so the centring came before it
            // and none followed.
            EXPECT_EQ(c.effects, g_effectsAtProclamation) << "the view moved before the proclamation";
            EXPECT_TRUE(b.takeda->IsRebel());
        }
        command.OnExecuted();
        EXPECT_FALSE(IsValidBushou(CChouteiCommand::GetCourtNoble())) << "the noble is gone again";
    }
    // Effects are cleared for each case, so these are the last one's; the guard keeps a failed run
    // from indexing an empty vector.
    if (!recorder.effects.empty()) {
        EXPECT_EQ(std::make_pair(b.odaMain->GetPosition().x, b.odaMain->GetPosition().y), recorder.effects[0]);
    }
    // The hooks would outlast the test, and the proclamation one reads a pointer to the local
    // recorder, so they are withdrawn before it goes.
    RegisterTraitorProclamation(nullptr);
    RegisterCourtScene(nullptr);
    g_proclamationSink = nullptr;
}

}  // namespace
