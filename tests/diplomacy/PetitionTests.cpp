// The court petitions about another house: the order of their refusals,
// their chances at the bounds, and what a success costs and does.
#include "diplomacy/ChouteiPetitionCommands.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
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

#include <memory>
#include <string>
#include <vector>

namespace {

// The base fixture supplies the world, the envoy and the sink, and this one adds the Hojo house as
// Oda's ally. The tests take the petitions in three stages: the refusal code for a target, the
// chance at given standings, and the effect of a performed command. Politics and intelligence
// start at 50, the level at which the envoy's politics adds nothing to the chances tested below.
struct Petition : CourtPetitionTest {
    void SetUp() override
    {
        // The base set-up has to come first, because the lines after it already use the envoy and
        // the world. Likewise AddHojo must run before hojo can be made an ally.
        CourtPetitionTest::SetUp();
        envoy->SetPolitics(50);
        envoy->SetIntelligence(50);
        AddHojo();
        // The alliance holds for the whole test and decides several rows: Hojo may be recommended
        // but not subjugated, while Takeda, who is no ally, is refused a recommendation with 5096.
        b.oda->SetAlliance(hojo);
    }
    int Refusal(int order, CDaimyouHandle target)
    {
        // Starts at -1 so that a check which wrote no code would not pass for one of the
        // four-digit refusals.
        int code = -1;
        CheckPetition(order, target, code);
        return code;
    }
};

TEST_F(Petition, EachPetitionRefusesInItsOrder)
{
    struct Case {
        const char* what;
        int order;
        CDaimyouHandle target;
        // A plain function pointer, so the lambdas cannot capture; they reach the houses through
        // the fixture passed to them.
        void (*mark)(Petition&);
        int code;
    } cases[] = {
        {"no target", ORDER_SLANDER, CDaimyouHandle(), [](Petition&) {}, 5060},
        {"recommend a stranger", ORDER_RECOMMEND, b.takeda, [](Petition&) {}, 5096},
        {"recommend one recommended", ORDER_RECOMMEND, hojo, [](Petition& f) { f.hojo->SetRecommended(); }, 5097},
        {"recommend a traitor", ORDER_RECOMMEND, hojo, [](Petition& f) { f.hojo->SetRebel(); }, 5119},
        {"recommend an ally", ORDER_RECOMMEND, hojo, [](Petition&) {}, CCommand::NoFailureCode},
        {"subjugate an ally", ORDER_SUBJUGATION, hojo, [](Petition&) {}, 5061},
        {"subjugate while a traitor", ORDER_SUBJUGATION, b.takeda, [](Petition& f) { f.b.oda->SetRebel(); }, 5117},
        {"a target holding an edict", ORDER_SUBJUGATION, b.takeda, [](Petition& f) { f.b.takeda->SetEdict(); }, 5120},
        {"another house marked", ORDER_SUBJUGATION, b.takeda,
         [](Petition& f) { f.hojo->SetSubjugationTarget(); }, 5123},
        {"slander a house out of favour", ORDER_SLANDER, b.takeda, [](Petition& f) { f.b.takeda->SetCourtValue(0); },
         5109},
        {"slander", ORDER_SLANDER, b.takeda, [](Petition&) {}, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        // The rows share one world, so marks left by the row before are wiped first. Without this,
        // Takeda's court value of 0 from the "out of favour" row would make the plain slander
        // after it fail with 5109. The alliance is left alone.
        for (CDaimyouHandle d : {b.oda, b.takeda, hojo}) {
            d->ClearRebel();
            d->ClearSubjugationTarget();
            d->ClearEdict();
            d->ClearRecommended();
            d->SetCourtValue(50);
        }
        // The mark goes on after the reset, or it would be wiped before the check sees it.
        c.mark(*this);
        EXPECT_EQ(c.code, Refusal(c.order, c.target)) << c.what;
    }
}

TEST_F(Petition, ChancesAtTheirBounds)
{
    b.takeda->SetCourtValue(20);
    // Worked against Takeda's 20: at 60 slander is 40 / 5 = 8 and subjugation still 0; at 70 they
    // are 10 and 50 / 4 = 12. With court 200 and politics 110, subjugation is 60 / 6 + 180 / 4 =
    // 55 and slander 180 / 5 + 60 / 5 = 48.
    struct Case {
        const char* what;
        int court, politics;
        int subjugation, slander;
    } cases[] = {
        {"standing 59", 59, 50, 0, 0},
        {"standing 60: slander only", 60, 50, 0, (60 - 20) / 5},
        {"standing 70", 70, 50, (70 - 20) / 4, (70 - 20) / 5},
        {"the most stops at 90", 200, 110, std::min(90, 60 / 6 + 180 / 4), std::min(90, 180 / 5 + 60 / 5)},
    };
    for (const Case& c : cases) {
        b.oda->SetCourtValue(c.court);
        envoy->SetPolitics(c.politics);
        EXPECT_EQ(c.subjugation, GetSubjugationChance(envoy, b.takeda)) << c.what;
        EXPECT_EQ(c.slander, GetSlanderChance(envoy, b.takeda)) << c.what;
    }
    // A recommendation needs more standing than the ally's, and a warm ally.
    envoy->SetPolitics(50);
    b.oda->SetCourtValue(150);
    hojo->SetCourtValue(60);
    hojo->SetFriendship(b.oda, 100);
    // Comes to 210 / 7 = 30. With friendship down from 100 to 80 the same sum loses 20 and leaves
    // 10.
    EXPECT_EQ(std::min(90, (150 + 60) / 7), GetRecommendChance(envoy, hojo));
    hojo->SetFriendship(b.oda, 80);
    EXPECT_EQ(std::max(0, (150 + 60) / 7 - 20), GetRecommendChance(envoy, hojo)) << "coolness counts against it";
    // Equal standings, 150 against 150, already give 0: the petitioner must stand strictly higher.
    hojo->SetCourtValue(150);
    EXPECT_EQ(0, GetRecommendChance(envoy, hojo)) << "own standing not above the ally's";
    EXPECT_EQ(0, GetSlanderChance(b.odaRonin, b.takeda)) << "no house";
}

TEST_F(Petition, SuccessesCostStandingAndMarkTheTarget)
{
    // The template for 5115 prints its number, so the popup's text shows which value the command
    // handed over.
    ScopedTestMessages messages({5082, 5114}, {{5115, "5115:[num0]"}});
    // The three blocks run on the same houses and build on each other: Oda's standing goes 200,
    // 185, 105, 65, so slander costs 15, subjugation 80 and a recommendation 40. Reordering the
    // blocks changes the expected numbers.
    b.oda->SetCourtValue(200);
    b.takeda->SetCourtValue(120);
    envoy->SetPolitics(110);
    envoy->SetIntelligence(110);
    {
        envoy->SetOrder(ORDER_SLANDER);
        // The command is constructed with the envoy alone, so the target house has to be stored on
        // him beforehand.
        envoy->SetOrderParamDaimyou(b.takeda);
        CChouteiSlanderCommand slander(nullptr, envoy);
        ASSERT_TRUE(slander.Check());
        // The seed is picked for the chance as it stands now. It has to be worked out before
        // Perform, which changes the standings that the chance depends on.
        CRandomSeedScope s(SeedWhereRollSucceeds(GetSlanderChance(envoy, b.takeda)));
        slander.Perform();
        EXPECT_EQ(185, b.oda->GetCourtValue());
        EXPECT_EQ(70, b.takeda->GetCourtValue());
        ASSERT_EQ(1u, sink.popups.size());
        // The popup gives the 70 that Takeda has left, not the 50 he lost.
        EXPECT_EQ("5115:70", sink.popups[0].text);
    }
    {
        envoy->SetOrder(ORDER_SUBJUGATION);
        envoy->SetOrderParamDaimyou(b.takeda);
        CChouteiSubjugationCommand subjugation(nullptr, envoy);
        ASSERT_TRUE(subjugation.Check());
        const int merit = envoy->GetMerit();
        CRandomSeedScope s(SeedWhereRollSucceeds(GetSubjugationChance(envoy, b.takeda)));
        subjugation.Perform();
        EXPECT_TRUE(b.takeda->IsSubjugationTarget());
        EXPECT_EQ(105, b.oda->GetCourtValue());
        // Takeda enters this block with the 70 left by the slander and ends at 0.
        EXPECT_EQ(0, b.takeda->GetCourtValue());
        EXPECT_EQ(merit + 20, envoy->GetMerit());
    }
    {
        // Oda is down to 105 by now, so Hojo is put at 60 to keep Oda's standing above the ally's;
        // otherwise the chance would be 0 and no roll could succeed.
        hojo->SetCourtValue(60);
        hojo->SetFriendship(b.oda, 100);
        envoy->SetOrder(ORDER_RECOMMEND);
        envoy->SetOrderParamDaimyou(hojo);
        CChouteiRecommendCommand recommend(nullptr, envoy);
        ASSERT_TRUE(recommend.Check());
        CRandomSeedScope s(SeedWhereRollSucceeds(GetRecommendChance(envoy, hojo)));
        recommend.Perform();
        EXPECT_TRUE(hojo->IsRecommended());
        EXPECT_EQ(65, b.oda->GetCourtValue());
        EXPECT_EQ(100, hojo->GetFriendship(b.oda)) << "capped at 100";
    }
}

// The registered scenes are lambdas without captures, so what they record is kept at file level.
std::vector<std::string> g_petitionScenes;
// Points into the running test's fixture, so it is set at the start of that test and reset at its
// end.
RecordingSink* g_petitionSink = nullptr;

TEST_F(Petition, APlayersSubjugationPlaysTheAudienceThenTheDecreeAndTheSmallMapComesBackAfterBoth)
{
    ScopedTestMessages messages({5082});
    g_petitionSink = &sink;
    // Appends " map" when the small map is showing as a scene plays. The expected names carry no
    // suffix, so a match also proves that the map was hidden during both scenes.
    auto scene = [](const char* what) {
        g_petitionScenes.push_back(std::string(what) + (g_petitionSink->smallMapShown ? " map" : ""));
    };
    // Static, because a lambda may use a static local without capturing it.
    static void (*record)(const char*) = nullptr;
    record = scene;
    RegisterCourtScene([](CChouteiCommand&) { record("audience"); });
    RegisterSubjugationDecree([](CChouteiSubjugationCommand&) {
        // The decree needs the court noble to be valid at the moment it plays; if he were not, the
        // recorded name would differ and the comparison would fail.
        record(IsValidBushou(CChouteiCommand::GetCourtNoble()) ? "decree" : "decree without noble");
    });
    b.oda->SetPlayer();
    b.oda->SetCourtValue(200);
    b.takeda->SetCourtValue(120);
    envoy->SetPolitics(110);
    envoy->SetIntelligence(110);
    const int chance = GetSubjugationChance(envoy, b.takeda);
    ASSERT_GT(chance, 0);
    // Both seeds fit only this chance, which is why the loop restores the same standings before
    // each command.
    const uint32_t success = SeedWhereRollSucceeds(chance), failure = SeedWhereRollFails(chance);
    struct Case {
        uint32_t seed;
        // A failed petition plays the audience alone; the decree follows only a success.
        std::vector<std::string> scenes;
    } cases[] = {{failure, {"audience"}}, {success, {"audience", "decree"}}};
    for (const Case& c : cases) {
        g_petitionScenes.clear();
        sink.smallMapShown = true;
        // The standings the chance was taken at: a failure costs ten.
        b.oda->SetCourtValue(200);
        b.takeda->SetCourtValue(120);
        b.takeda->ClearSubjugationTarget();
        envoy->SetOrder(ORDER_SUBJUGATION);
        envoy->SetOrderParamDaimyou(b.takeda);
        CChouteiSubjugationCommand command(nullptr, envoy);
        ASSERT_TRUE(command.Check());
        CRandomSeedScope s(c.seed);
        command.Perform();
        // The map is checked after both calls, so it is the state once OnExecuted has run that
        // must show it open.
        command.OnExecuted();
        EXPECT_EQ(c.scenes, g_petitionScenes);
        EXPECT_TRUE(sink.smallMapShown) << "the small map is open again";
    }
    // Registration outlives the fixture, so both scenes are taken out before the sink pointer is
    // cleared; a scene played later would otherwise reach through a null pointer.
    RegisterCourtScene(nullptr);
    RegisterSubjugationDecree(nullptr);
    g_petitionSink = nullptr;
}

}  // namespace
