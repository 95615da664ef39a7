// Diplomacy between houses: the alliance chance and its caps, the one roll
// and a player target's own answer, breaking an alliance with its penalties,
// and absorbing a castle held by an independent lord.
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouBreakAllianceCommand.h"

#include "commands/OrderCodes.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "messages/MessageManager.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "tools/kit/SampleMessages.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Runs the negotiation commands between houses and the chance functions behind them, then compares
// friendship, merit, ownership and alliances. Commands are built without a phase and Negotiate is
// called directly; a player target answers through the recording sink, while rolls are forced with
// a searched seed. The fixtures for breaking, absorbing and demanding build on the common one and
// add only their starting state. These globals let a plain function used as scene callback report
// to the tests, so a test that reads them depends on their being reset first.
int g_gaikouScenes = 0;
// Negotiations report 0 or 1 here, so -1 shows that no scene has played since the reset.
int g_resultInScene = -1;
void RecordGaikouScene(CGaikouCommand&)
{
    ++g_gaikouScenes;
    // Read while the scene runs, which lets a test see that the result is settled before the scene
    // plays.
    g_resultInScene = GetNegotiationResult();
}

// The first seed whose first percent roll comes out as wanted.
uint32_t GaikouSeedRolling(int chance, bool success)
{
    // There is no other way out of the loop, so callers may ask only for an outcome the chance
    // allows; a success at 0 percent would be searched for forever.
    for (uint32_t seed = 1;; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(chance) == success)
            return seed;
    }
}

struct Gaikou : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    CBushouHandle envoy;

    void SetUp() override
    {
        b.BuildStandard();
        envoy = b.odaRetainer;
        envoy->SetPolitics(50);
        // Equal affinities make the distance 0, and base and adjustment are both set so that the
        // stance the formulas use comes out as 0.
        for (CBushouHandle head : {b.odaHead, b.takedaHead}) {
            head->SetAffinity(10);
            head->SetPrestigeStanceBase(0);
            head->SetPrestigeAdjust(0);
        }
        b.takeda->SetFriendship(b.oda, 60);
        b.oda->SetFriendship(b.takeda, 60);
        RegisterGaikouScene(RecordGaikouScene);
        g_gaikouScenes = 0;
        g_resultInScene = -1;
    }
    // The callback stays registered beyond the fixture's life, so it is removed here; otherwise
    // later tests would still reach these counters.
    void TearDown() override { RegisterGaikouScene(nullptr); }

    // More houses in play, each with a head of its own.
    void AddHouses(int count)
    {
        // Generals take ids from 100 and houses from 20. The first house added is therefore
        // CDaimyouHandle(20), which the test of the alliance chance fetches by number.
        for (int i = 0; i < count; ++i) {
            CBushouHandle head = b.AddGeneral(100 + i, "北條", "氏康", BUSHOU_DAIMYOU);
            b.AddClan(20 + i, head);
        }
    }
};

TEST_F(Gaikou, AllianceChanceFollowsFriendshipEnemiesAndTies)
{
    AddHouses(12);  // fourteen houses: no cap below 100
    // pol 50 / 5 = 10, affinity distance 0 gives -(50 - 0) / 2 = -25.
    struct Case {
        int friendship;
        bool skill, married;
        int chance;
    } cases[] = {
        {29, false, false, 0},
        {30, false, false, 0},                      // 10 + 0 - 25 below 0
        {60, false, false, 10 + 45 - 25},
        {60, true, true, 10 + 45 + 5 + 10 - 25},
        {100, false, false, 10 + 105 - 25},
    };
    // At stance 0 friendship adds (friendship - 30) * 3 / 2, so 60 brings 45 and 100 brings 105.
    // Thus 60 gives 10 + 45 - 25 = 30 and 100 gives 90; skill and marriage together lift the 30 to
    // 45.
    for (const Case& c : cases) {
        b.takeda->SetFriendship(b.oda, c.friendship);
        if (c.skill)
            envoy->SetDiplomacySkill();
        else
            envoy->ClearDiplomacySkill();
        if (c.married)
            b.oda->SetMarriage(b.takeda);
        else
            b.oda->ClearMarriage(b.takeda);
        EXPECT_EQ(c.chance, GetAllianceChance(envoy, b.takeda)) << c.friendship;
    }
    b.oda->ClearMarriage(b.takeda);
    envoy->ClearDiplomacySkill();

    // Designated enemies decide before friendship.
    CDaimyouHandle third(20);
    // Friendship is 100 while the target names the asker as its enemy, and the answer is still 0:
    // the rule on enemies comes first.
    b.takeda->SetFriendship(b.oda, 100);
    b.takeda->SetEnemy(b.oda);
    EXPECT_EQ(0, GetAllianceChance(envoy, b.takeda));
    b.takeda->SetEnemy(CDaimyouHandle());
    b.takeda->SetFriendship(b.oda, 0);
    // Friendship is 0 from here on, so each 100 comes from enemies alone: first because the
    // asker's enemy is the target itself, then because both houses share one enemy. With an enemy
    // only the asker has, the chance is 0.
    b.oda->SetEnemy(b.takeda);
    EXPECT_EQ(100, GetAllianceChance(envoy, b.takeda));
    b.oda->SetEnemy(third);
    EXPECT_EQ(0, GetAllianceChance(envoy, b.takeda));
    b.takeda->SetEnemy(third);
    EXPECT_EQ(100, GetAllianceChance(envoy, b.takeda));

    EXPECT_EQ(0, GetAllianceChance(CBushouHandle(), b.takeda));
    EXPECT_EQ(0, GetAllianceChance(envoy, CDaimyouHandle()));
    EXPECT_EQ(0, GetAllianceChance(b.odaRonin, b.takeda));
}

TEST_F(Gaikou, AllianceChanceIsCappedByTheHousesLeft)
{
    b.takeda->SetFriendship(b.oda, 100);  // a base of 90, far above the small caps
    // The cap drops 8 points at stances 0 and 1, and 7 at 2 and 3, for each house short of
    // fourteen. Two houses are twelve short: 100 - 96 = 4 or 100 - 84 = 16. Six more leave six
    // short: 52 or 58.
    struct Case {
        int extraHouses, stance, cap;
    } cases[] = {
        {0, 0, 4}, {0, 1, 4}, {0, 2, 16}, {0, 3, 16},
        {6, 0, 100 - 8 * 6}, {6, 3, 100 - 7 * 6},
    };
    for (const Case& c : cases) {
        // Each row gets a world of its own, since added houses would otherwise pile up and lift
        // the next cap.
        WorldBuilder fresh;
        fresh.BuildStandard();
        RecordingSink s;
        ScopedSink sc{s};
        CBushouHandle e = fresh.odaRetainer;
        e->SetPolitics(50);
        fresh.odaHead->SetAffinity(10);
        fresh.takedaHead->SetAffinity(10);
        fresh.takedaHead->SetPrestigeStanceBase(c.stance);
        fresh.takedaHead->SetPrestigeAdjust(0);
        fresh.takeda->SetFriendship(fresh.oda, 100);
        for (int i = 0; i < c.extraHouses; ++i)
            fresh.AddClan(20 + i, fresh.AddGeneral(100 + i, "北條", "氏康", BUSHOU_DAIMYOU));
        ASSERT_EQ(c.stance, fresh.takedaHead->GetPrestigeStance());
        EXPECT_EQ(c.cap, GetAllianceChance(e, fresh.takeda)) << c.extraHouses << " " << c.stance;
    }
}

TEST_F(Gaikou, AllianceIsDecidedByOneRollBetweenComputerHouses)
{
    const int chance = GetAllianceChance(envoy, b.takeda);
    ASSERT_EQ(4, chance);  // two houses left
    for (bool success : {true, false}) {
        WorldBuilder fresh;
        fresh.BuildStandard();
        RecordingSink s;
        ScopedSink sc{s};
        CBushouHandle e = fresh.odaRetainer;
        e->SetPolitics(50);
        fresh.odaHead->SetAffinity(10);
        fresh.takedaHead->SetAffinity(10);
        fresh.takedaHead->SetPrestigeStanceBase(0);
        fresh.takedaHead->SetPrestigeAdjust(0);
        fresh.takeda->SetFriendship(fresh.oda, 60);
        fresh.oda->SetFriendship(fresh.takeda, 60);
        const uint32_t seed = GaikouSeedRolling(chance, success);
        uint32_t afterOneRoll;
        {
            // One draw from the same seed marks the state the generator must have after the
            // negotiation; a second roll, or none, would leave it elsewhere.
            CRandomSeedScope r(seed);
            NextRandom();
            afterOneRoll = GetRandomSeed();
        }
        CRandomSeedScope r(seed);
        const int merit = e->GetMerit();
        CGaikouAllianceCommand cmd(nullptr, e, fresh.takeda);
        g_gaikouScenes = 0;
        cmd.Negotiate();
        EXPECT_EQ(afterOneRoll, GetRandomSeed()) << success;
        EXPECT_EQ(0, g_gaikouScenes);  // no player, no scene
        EXPECT_TRUE(s.questions.empty());
        EXPECT_EQ(success, fresh.oda->IsAllied(fresh.takeda) != 0);
        EXPECT_EQ(success, fresh.takeda->IsAllied(fresh.oda) != 0);
        if (success) {
            // Success lifts both sides' friendship by 15. A refusal cools only the asker's own
            // feeling, from 60 to 54, and leaves the target's at 60.
            EXPECT_EQ(75, fresh.takeda->GetFriendship(fresh.oda));
            EXPECT_EQ(75, fresh.oda->GetFriendship(fresh.takeda));
            EXPECT_EQ(merit + 20, e->GetMerit());
            // The acceptance is told even between computer houses; no friendship line.
            ASSERT_EQ(1u, s.popups.size());
            EXPECT_EQ(58, s.popups[0].displayType);
        } else {
            EXPECT_EQ(60, fresh.takeda->GetFriendship(fresh.oda));
            EXPECT_EQ(54, fresh.oda->GetFriendship(fresh.takeda));
            EXPECT_EQ(merit, e->GetMerit());
            EXPECT_TRUE(s.popups.empty());
        }
    }
}

TEST_F(Gaikou, APlayerTargetAnswersInsteadOfTheRoll)
{
    b.takeda->SetPlayer();
    const int chance = GetAllianceChance(envoy, b.takeda);
    // Roll and answer disagree in both rows, so the outcome shows which of them counted.
    struct Case {
        bool roll, answer;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        b.oda->BreakAlliance(b.takeda);
        sink.questions.clear();
        sink.yesNoAnswers.assign(1, c.answer);
        CRandomSeedScope r(GaikouSeedRolling(chance, c.roll));
        CGaikouAllianceCommand cmd(nullptr, envoy, b.takeda);
        g_gaikouScenes = 0;
        cmd.Negotiate();
        EXPECT_EQ(1u, sink.questions.size());
        EXPECT_EQ(c.answer, b.oda->IsAllied(b.takeda) != 0) << c.roll;
        // The scene plays the answer already given.
        EXPECT_EQ(1, g_gaikouScenes);
        EXPECT_EQ(c.answer ? 1 : 0, g_resultInScene);
    }
}

TEST_F(Gaikou, AllianceChecksRefuseOwnAndAlliedHouses)
{
    struct Case {
        CDaimyouHandle target;
        bool allied;
        int code;
    } cases[] = {
        {b.oda, false, 5060},
        {b.takeda, true, 8015},
        {b.takeda, false, CCommand::NoFailureCode},
    };
    for (const Case& c : cases) {
        // The last row breaks the alliance that the row before it made; only then can the check
        // pass.
        if (c.allied)
            b.oda->SetAlliance(b.takeda);
        else
            b.oda->BreakAlliance(b.takeda);
        CGaikouAllianceCommand cmd(nullptr, envoy, c.target);
        EXPECT_EQ(c.code == CCommand::NoFailureCode, cmd.Check()) << c.code;
        EXPECT_EQ(c.code, cmd.GetFailureCode());
    }
    b.oda->BreakAlliance(b.takeda);
    CGaikouBreakAllianceCommand notAllied(nullptr, envoy, b.takeda);
    EXPECT_FALSE(notAllied.Check());
    EXPECT_EQ(8016, notAllied.GetFailureCode());
}

TEST_F(Gaikou, ActivationStoresTheTargetForLaterMonths)
{
    CGaikouAllianceCommand alliance(nullptr, envoy, b.takeda);
    // Activation alone writes the order code and the target on the general, as a house for an
    // alliance and as a castle for an absorption. BuildOrderCommand later works from these.
    alliance.OnActivate();
    EXPECT_EQ(ORDER_ALLIANCE, envoy->GetOrder());
    EXPECT_TRUE(envoy->GetOrderTargetDaimyou().IsEqual(b.takeda));

    CShiroHandle castle = b.AddCastle(2, "犬山", 56, 58);
    CGaikouAbsorbCommand absorb(nullptr, b.odaOfficer, castle);
    absorb.OnActivate();
    EXPECT_EQ(ORDER_ABSORB, b.odaOfficer->GetOrder());
    EXPECT_TRUE(b.odaOfficer->GetOrderTargetCastle().IsEqual(castle));
}

TEST_F(Gaikou, TheBestAdvisorIsNoHouseHead)
{
    b.odaRetainer->SetPolitics(80);
    b.odaRetainer->SetCommand(80);
    b.odaRetainer->SetIntelligence(80);
    b.odaOfficer->SetPolitics(90);
    b.odaOfficer->SetCommand(80);
    b.odaOfficer->SetIntelligence(70);  // the same sum: the first stays
    // The head's sum of 300 beats the 240 of both others, so he is passed over only because heads
    // are left out.
    b.odaHead->SetPolitics(100);
    b.odaHead->SetCommand(100);
    b.odaHead->SetIntelligence(100);
    EXPECT_TRUE(FindBestAdvisor(b.odaMain).IsEqual(b.odaRetainer));
    // With the retainer gone the search finds no one who qualifies and returns an invalid handle,
    // not the head as a last resort.
    b.takedaMain->RemoveGeneral(b.takedaRetainer);
    EXPECT_FALSE(IsValidBushou(FindBestAdvisor(b.takedaMain)));
}

TEST_F(Gaikou, AnEnvoyOnHisWayGetsHisNegotiationBackFromHisStoredOrder)
{
    CShiroHandle held = b.AddCastle(2, "犬山", 56, 58);
    struct Case {
        int code;
        bool castleTarget;
    } cases[] = {
        {ORDER_ALLIANCE, false}, {ORDER_MARRIAGE, false}, {ORDER_ABSORB, true},
        {ORDER_ADVISE, false}, {ORDER_GIFT, false}, {ORDER_BREAK_TREATY, false}, {ORDER_HELP, false},
    };
    for (const Case& c : cases) {
        envoy->SetOrder(c.code);
        // Only absorption stores a castle; the other six orders store a house, and the rebuilt
        // command must read the matching kind.
        if (c.castleTarget)
            envoy->SetCastleTarget(held);
        else
            envoy->SetDaimyouTarget(b.takeda);
        COrderRequest request;
        request.code = c.code;
        request.general = envoy;
        std::unique_ptr<CCommand> built(BuildOrderCommand(ORDER_FACTORY_BUSHOU, request));
        // The factory returns a plain command pointer, so the cast also checks that the code led
        // to a negotiation; null would mean another kind or none.
        auto* negotiation = dynamic_cast<CGaikouCommand*>(built.get());
        ASSERT_NE(nullptr, negotiation) << c.code;
        EXPECT_EQ(c.code, negotiation->GetType());
        EXPECT_TRUE(negotiation->GetBushou().IsEqual(envoy));
        if (c.castleTarget)
            EXPECT_TRUE(negotiation->GetTargetShiro().IsEqual(held));
        else
            EXPECT_TRUE(negotiation->GetTargetDaimyou().IsEqual(b.takeda)) << c.code;
    }
}

struct BreakAlliance : Gaikou {
    void SetUp() override
    {
        Gaikou::SetUp();
        b.oda->SetAlliance(b.takeda);
    }
};

TEST_F(BreakAlliance, TheBreakerPaysInMeritAndRighteousness)
{
    // A computer house pays nothing at friendship 50 but 15 merit at 80; a player pays 30 at 60.
    // The last column is the weight for the loss of righteousness, which a marriage raises from 80
    // to 120.
    struct Case {
        bool player, married;
        int friendship, meritLoss, r;
    } cases[] = {
        {false, false, 50, 0, 0},
        {false, false, 80, 15, 30},
        {true, false, 60, 30, 80},
        {true, true, 60, 30, 120},
    };
    for (const Case& c : cases) {
        WorldBuilder w;
        w.BuildStandard();
        RecordingSink s;
        ScopedSink sc{s};
        w.oda->SetAlliance(w.takeda);
        if (c.player)
            w.oda->SetPlayer();
        if (c.married)
            w.oda->SetMarriage(w.takeda);
        w.takeda->SetFriendship(w.oda, c.friendship);
        w.oda->SetMerit(100);
        CBushouList generals;
        w.oda->GetGenerals(generals);
        ASSERT_GT(generals.GetCount(), 1);
        std::vector<std::pair<CBushouHandle, int>> before;
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            // The maximum goes up first so that 120 is not cut back; the assertion confirms it.
            g->SetMaxRighteousnessBase(200);
            g->SetRighteousness(120);
            ASSERT_EQ(120, g->GetRighteousness());
            // The stance is noted before the command runs, as the loss is expected to follow the
            // stance of that moment.
            before.emplace_back(g, g->GetPrestigeStance());
        }
        CGaikouBreakAllianceCommand cmd(nullptr, w.odaRetainer, w.takeda);
        cmd.Negotiate();
        EXPECT_FALSE(w.oda->IsAllied(w.takeda));
        EXPECT_FALSE(w.takeda->IsAllied(w.oda));
        EXPECT_EQ(100 - c.meritLoss, w.oda->GetMerit()) << c.friendship << c.player;
        // A lower stance loses more: with 80 and stance 0 it is 80 * 3 / 7 = 34, leaving 86, while
        // stance 3 loses nothing.
        for (auto& [g, stance] : before)
            EXPECT_EQ(120 - c.r * (3 - stance) / 7, g->GetRighteousness()) << c.friendship << c.player;
        EXPECT_EQ(c.friendship - c.friendship / 2, w.takeda->GetFriendship(w.oda));
        // The other house had no enemy: the breaker becomes it.
        EXPECT_TRUE(w.takeda->GetEnemy().IsEqual(w.oda));
    }
}

TEST_F(BreakAlliance, PledgesEndBothWaysAndAnEnemyIsReplacedOnlyWhenLessLiked)
{
    b.oda->SetPlayer();
    b.oda->AddHelper(b.takeda);
    b.takeda->AddHelper(b.oda);
    CDaimyouHandle third = b.AddClan(20, b.AddGeneral(100, "北條", "氏康", BUSHOU_DAIMYOU));
    b.takeda->SetEnemy(third);
    // The break halves 60 to 30, which would be below the old enemy's 40. The old enemy stays only
    // if the comparison uses the value from before the halving.
    b.takeda->SetFriendship(third, 40);
    b.takeda->SetFriendship(b.oda, 60);  // liked more than the old enemy
    CGaikouBreakAllianceCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    EXPECT_FALSE(b.oda->IsHelpedBy(b.takeda));
    EXPECT_FALSE(b.takeda->IsHelpedBy(b.oda));
    EXPECT_TRUE(b.takeda->GetEnemy().IsEqual(third));
    EXPECT_EQ(1, g_gaikouScenes);
    // Both pledges told in the faces of the heads.
    int faces = 0;
    // Each match adds 1, so this counts portraits of either head; two are expected, one for each
    // pledge that ended.
    for (const auto& p : sink.portraits)
        faces += p.id == b.takedaHead->GetId() || p.id == b.odaHead->GetId();
    EXPECT_EQ(2, faces);

    // The first break ended the alliance and changed the friendship, so both are put back. With 90
    // for the old enemy, 60 now makes the breaker the less liked of the two.
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetFriendship(third, 90);
    b.takeda->SetFriendship(b.oda, 60);
    CGaikouBreakAllianceCommand again(nullptr, envoy, b.takeda);
    again.Negotiate();
    EXPECT_TRUE(b.takeda->GetEnemy().IsEqual(b.oda));
}

TEST_F(BreakAlliance, CrossMarriagesEndUnlessTheHusbandCanStayWithTheBreaker)
{
    b.oda->SetPlayer();
    // Creates one princess with her father and clan and then marries her off; the record's first
    // byte repeats the id used for the handle.
    auto princess = [](int id, CBushouHandle father, CDaimyouHandle clan, CBushouHandle husband) {
        const uint8_t record[6] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(1530 - 1450), 100, 5, 30};
        CHimeHandle p(id);
        p->Create(record, father, clan);
        p->SetHusband(husband);
        return p;
    };
    // The breaker's officer keeps the other house's princess: he is settled
    // in the branch castle, neither headquarters nor a province's main castle.
    const CHimeHandle kept = princess(0, b.takedaHead, b.takeda, b.odaOfficer);
    // The breaker's own princess married across, and the other house's
    // princess married to the breaker's head, lose their husbands.
    const CHimeHandle toTheirs = princess(1, b.odaHead, b.oda, b.takedaRetainer);
    const CHimeHandle toHead = princess(2, b.takedaHead, b.takeda, b.odaHead);
    ASSERT_TRUE(kept->GetHusband().IsEqual(b.odaOfficer));
    CGaikouBreakAllianceCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    EXPECT_TRUE(kept->GetHusband().IsEqual(b.odaOfficer));
    EXPECT_TRUE(b.odaOfficer->GetCastle().IsEqual(b.odaBranch));
    EXPECT_TRUE(b.odaOfficer->GetDaimyou().IsEqual(b.oda));
    // Her husband belongs to the other house, whose one castle is its seat, so it has no place to
    // settle him. The next princess loses hers because he is the breaker's head himself.
    EXPECT_FALSE(IsValidBushou(toTheirs->GetHusband()));
    EXPECT_FALSE(IsValidBushou(toHead->GetHusband()));
    const bool told = std::any_of(sink.portraits.begin(), sink.portraits.end(),
                                  [&](const auto& m) { return m.id == b.odaOfficer->GetId(); });
    EXPECT_TRUE(told) << "the officer says he stays";

    // A house with no castle to spare cannot keep him.
    b.oda->SetAlliance(b.takeda);
    EXPECT_FALSE(SettleGeneralInHouse(b.takedaRetainer, b.takedaHead, b.takeda)) << "its only castle is its seat";
}

// The kit's own texts of the areas that show a general's change of standing.
class GaikouKitMessages {
public:
    // Assembles the texts in memory and installs its own manager globally. EXPECT is used because
    // ASSERT cannot return from a constructor, so a failed assembly is reported and the steps
    // after it still run.
    GaikouKitMessages()
    {
        CMessageAsmLimits limits;
        MessageBlocks blocks;
        std::string error;
        EXPECT_TRUE(AssembleMessages(kit::SamplePersonnelMessages() + kit::SampleGaikouMessages(), limits, &blocks,
                                     &error))
            << error;
        m_messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        EXPECT_EQ(1, m_messages.Open(15, 3095, 32768));
        SetMessageManagers(&m_messages, nullptr);
    }
    // The global pointer refers to a member of this object, so it must be taken back before the
    // member is destroyed. For the same reason copying is ruled out.
    ~GaikouKitMessages() { SetMessageManagers(nullptr, nullptr); }
    GaikouKitMessages(const GaikouKitMessages&) = delete;
    GaikouKitMessages& operator=(const GaikouKitMessages&) = delete;

private:
    CMessageManager m_messages{"MESSAGE.VRD"};
};

TEST_F(BreakAlliance, TheHusbandWhoStaysIsToldSoInTheKitsWords)
{
    GaikouKitMessages texts;
    b.oda->SetPlayer();
    const uint8_t record[6] = {0, 0, static_cast<uint8_t>(1530 - 1450), 100, 5, 30};
    CHimeHandle kept(0);
    kept->Create(record, b.takedaHead, b.takeda);
    kept->SetHusband(b.odaOfficer);
    // The alliance is ended by hand and the marriage step called alone, so the popups collected
    // below come from that step and not from the rest of a break.
    b.oda->BreakAlliance(b.takeda);
    b.takeda->BreakAlliance(b.oda);
    DissolveCrossMarriages(b.oda, b.takeda);
    ASSERT_TRUE(b.odaOfficer->GetDaimyou().IsEqual(b.oda)) << "he stays with the breaker";
    const std::string name = b.odaOfficer->GetFullName();
    std::vector<std::string> about;
    // Only popups naming him are kept, and there must be exactly one, so a second message about
    // him would fail the test whatever it said.
    for (const auto& p : sink.popups)
        if (p.text.find(name) != std::string::npos)
            about.push_back(p.text);
    ASSERT_EQ(1u, about.size());
    // He keeps serving his house: nothing tells he left it or stands alone.
    for (const char* wrong : {"獨立", "脫離", "ErrorCode"})
        EXPECT_EQ(std::string::npos, about[0].find(wrong)) << about[0];
}

struct Absorb : Gaikou {
    CShiroHandle castle;
    CBushouHandle lord;
    void SetUp() override
    {
        Gaikou::SetUp();
        castle = b.AddCastle(2, "犬山", 56, 58);  // in the house's own province
        lord = b.AddGeneral(40, "織田", "信清", BUSHOU_INDEPENDENT, castle);
        lord->SetAffinity(10);
        // Pledged to the house: certain to go over, and the chance is halved.
        lord->SetCollaborator();
        lord->SetLinkedDaimyou(b.oda);
    }
};

TEST_F(Absorb, ChanceNeedsHomeGroundAndNearAffinity)
{
    // The pledge gives a base of 100 and the result is halved: 100 / 2 = 50 with politics 40, and
    // (100 + 20 + 10) / 2 = 65 with politics 100 and the skill.
    struct Case {
        int politics;
        bool skill;
        int chance;
    } cases[] = {
        {40, false, 100 / 2},
        {100, true, (100 + 20 + 10) / 2},
    };
    for (const Case& c : cases) {
        envoy->SetPolitics(c.politics);
        if (c.skill)
            envoy->SetDiplomacySkill();
        else
            envoy->ClearDiplomacySkill();
        EXPECT_EQ(c.chance, GetAbsorbChance(envoy, castle)) << c.politics;
    }
    // The house's head has 10, so 60 makes a distance of 50, which brings the chance to 0 in spite
    // of the pledge.
    lord->SetAffinity(60);  // distance 50
    EXPECT_EQ(0, GetAbsorbChance(envoy, castle));
    lord->SetAffinity(10);
    CShiroHandle distant = b.AddCastle(15, "岐阜", 120, 120);
    CBushouHandle farLord = b.AddGeneral(41, "齋藤", "道三", BUSHOU_INDEPENDENT, distant);
    (void)farLord;
    EXPECT_FALSE(IsNearHomeTerritory(b.oda, distant));
    EXPECT_EQ(0, GetAbsorbChance(envoy, distant));
    EXPECT_EQ(0, GetAbsorbChance(CBushouHandle(), castle));

    CGaikouAbsorbCommand notIndependent(nullptr, envoy, b.takedaMain);
    EXPECT_FALSE(notIndependent.Check());
    EXPECT_EQ(8026, notIndependent.GetFailureCode());
    CGaikouAbsorbCommand fine(nullptr, envoy, castle);
    EXPECT_TRUE(fine.Check());
}

TEST_F(Absorb, AnAcceptedAbsorptionHandsTheCastleToTheHead)
{
    envoy->SetPolitics(40);
    const int chance = GetAbsorbChance(envoy, castle);
    // The refusal runs first because it leaves castle and lord as they were; after the acceptance
    // there would be nothing left to absorb.
    for (bool success : {false, true}) {
        CRandomSeedScope r(GaikouSeedRolling(chance, success));
        const int merit = envoy->GetMerit();
        CGaikouAbsorbCommand cmd(nullptr, envoy, castle);
        cmd.Negotiate();
        EXPECT_EQ(success, b.oda->HasCastle(castle) != 0);
        EXPECT_EQ(success ? merit + 10 : merit, envoy->GetMerit());
        EXPECT_EQ(0, g_gaikouScenes);  // a computer house watches nothing
    }
    EXPECT_TRUE(castle->GetOwner().IsEqual(b.oda));
}

// A strong house against a weak one, the provinces with no neighbours yet.
void PrepareStrongAgainstWeak(WorldBuilder& w)
{
    // A demand needs the target to be weaker in soldiers and in merit score, so both gaps are made
    // wide.
    w.odaMain->SetSoldiers(3000);
    w.takedaMain->SetSoldiers(500);
    w.oda->SetMerit(400);
    w.takeda->SetMerit(30);
    w.takeda->SetFriendship(w.oda, 60);
    for (CBushouHandle g : {w.odaHead, w.takedaHead, w.odaRetainer}) {
        g->SetAffinity(10);
        g->SetPrestigeStanceBase(2);
        g->SetPrestigeAdjust(0);
    }
    w.odaRetainer->SetPolitics(100);
    w.odaRetainer->SetDiplomacySkill();
    // The value 255 leaves a neighbour slot empty; neighbours left in place could take points off
    // the chance.
    for (int province : {0, 1})
        for (int slot = 0; slot < CCountry::NeighbourSlots; ++slot)
            CCountryHandle(province)->SetNeighbour(slot, 255);
}

struct Advise : Gaikou {
    void SetUp() override
    {
        Gaikou::SetUp();
        // Runs after the base setup because it overwrites some of its values: politics goes from
        // 50 to 100 and the heads' stance from 0 to 2.
        PrepareStrongAgainstWeak(b);
    }
};

TEST_F(Advise, ChanceNeedsAWeakerHouseAndNearAffinity)
{
    // p 300 / 8 = 37; (50 + 10) / 5 = 12; the target's prestige 40 / 3 = 13.
    ASSERT_EQ(40, b.takeda->GetPrestige());
    // Only the part up to 300 counts, so the assertion accepts any power of 300 or more.
    ASSERT_EQ(300, std::min(b.takedaHead->GetPersuasionPower(envoy), 300));
    EXPECT_EQ(37 + 12 - 13, GetAdviseChance(envoy, b.takeda));
    struct Case {
        const char* label;
        std::function<void(WorldBuilder&)> change;
        int chance;
    } cases[] = {
        {"equal soldiers", [](WorldBuilder& w) { w.takedaMain->SetSoldiers(3000); }, 0},
        {"equal merit score", [](WorldBuilder& w) { w.takeda->SetMerit(w.oda->GetMeritScore() - w.takeda->GetCastleScore()); }, 0},
        {"affinity 50", [](WorldBuilder& w) { w.takedaHead->SetAffinity(60); }, 0},
        {"affinity 49", [](WorldBuilder& w) { w.takedaHead->SetAffinity(59); }, 37 - 29 + 12 - 13},
        {"famous head", [](WorldBuilder& w) { w.takedaHead->SetFamousness(3); }, 3},
        {"a foreign neighbour and one of theirs",
         [](WorldBuilder& w) {
             // Province 2 must exist before it can be a neighbour. Province 0 then borders one
             // province of the target and one that is foreign, which costs 10 and leaves 26.
             w.AddProvince(2, "美濃");
             CCountryHandle(2)->SetNeighbour(0, 255);
             CCountryHandle(0)->SetNeighbour(0, 1);
             CCountryHandle(0)->SetNeighbour(1, 2);
         },
         37 + 12 - 13 - 10},
    };
    // Each row starts from a fresh world where the chance is 36, and its change is applied after
    // the preparation so that it is not overwritten. At affinity distance 49 the result is 37 - 29
    // + 12 - 13 = 7; at 50 it is 0.
    for (const Case& c : cases) {
        WorldBuilder w;
        w.BuildStandard();
        PrepareStrongAgainstWeak(w);
        c.change(w);
        EXPECT_EQ(c.chance, GetAdviseChance(w.odaRetainer, w.takeda)) << c.label;
    }
    EXPECT_EQ(0, GetAdviseChance(envoy, CDaimyouHandle()));
    EXPECT_EQ(0, GetAdviseChance(b.odaRonin, b.takeda));
}

TEST_F(Advise, AnAcceptedDemandHandsTheHouseOverWhole)
{
    // Two things a handover could miss are added: a treasure held by a retainer and a general out
    // in the field.
    CItemHandle heirloom = b.AddTreasure(2, "雷切", 1, 2, b.takedaRetainer);
    CBushouHandle rider = b.AddGeneral(22, "馬場", "信春", 3, b.takedaMain);
    // He leaves the garrison before the corps is formed with him, so he is not listed in both
    // places.
    b.takedaMain->RemoveGeneral(rider);
    CGundanUnitHandle corps = b.AddCorps(b.takedaMain, {rider}, 82, 42);
    const int chance = GetAdviseChance(envoy, b.takeda);
    // Guards the seed search below, which would not end if a success were impossible.
    ASSERT_GT(chance, 0);
    const int envoyMerit = envoy->GetMerit();
    CDaimyouHandle fallen = b.takeda;
    CRandomSeedScope r(GaikouSeedRolling(chance, true));
    CGaikouAdviseCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();

    EXPECT_FALSE(IsValidDaimyou(fallen));
    EXPECT_TRUE(b.takedaMain->GetOwner().IsEqual(b.oda));
    for (CBushouHandle g : {b.takedaHead, b.takedaRetainer, rider})
        EXPECT_TRUE(g->GetDaimyou().IsEqual(b.oda)) << g->GetId();
    EXPECT_TRUE(heirloom->GetOwner().IsEqual(b.takedaRetainer));
    EXPECT_TRUE(corps->GetCommander().IsEqual(rider));
    // A third of the merit the fallen house had before it was cleared.
    EXPECT_EQ(400 + 30 / 3, b.oda->GetMerit());
    EXPECT_EQ(envoyMerit + 30, envoy->GetMerit());
    EXPECT_TRUE(envoy->GetOrderTargetCastle().IsEqual(b.takedaMain));
    // The fallen house's seat is shown with nobody watching a scene.
    ASSERT_FALSE(sink.centredCells.empty());
    EXPECT_EQ(std::make_pair(80, 40), sink.centredCells.back());
    EXPECT_EQ(0, g_gaikouScenes);
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Advise, ARefusalCoolsTheTargetAndAPlayerTargetMaySubmitAnyway)
{
    b.oda->SetPlayer();
    const int chance = GetAdviseChance(envoy, b.takeda);
    {
        CRandomSeedScope r(GaikouSeedRolling(chance, false));
        CGaikouAdviseCommand cmd(nullptr, envoy, b.takeda);
        cmd.Negotiate();
    }
    EXPECT_EQ(60 - 12, b.takeda->GetFriendship(b.oda));
    ASSERT_EQ(1u, sink.popups.size());  // the new friendship, told to the player
    EXPECT_EQ(1, g_gaikouScenes);
    EXPECT_TRUE(b.takeda->GetHeadquarters().IsEqual(b.takedaMain));

    // At 0 friendship cannot fall further, so no change is announced; the earlier popup is cleared
    // to make that visible.
    b.takeda->SetFriendship(b.oda, 0);
    sink.popups.clear();
    {
        // Refused again, whatever the generator held before this test.
        CRandomSeedScope r(GaikouSeedRolling(GetAdviseChance(envoy, b.takeda), false));
        CGaikouAdviseCommand cmd(nullptr, envoy, b.takeda);
        cmd.Negotiate();
    }
    EXPECT_TRUE(sink.popups.empty());  // nothing left to lose

    b.oda->ClearPlayer();
    b.takeda->SetPlayer();
    b.takedaMain->SetSoldiers(5000);  // no longer weaker: the roll is 0
    ASSERT_EQ(0, GetAdviseChance(envoy, b.takeda));
    // At 0 percent the roll could not succeed, so the handover below can come only from this yes.
    sink.yesNoAnswers.assign(1, true);
    CGaikouAdviseCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    EXPECT_EQ(1u, sink.questions.size());
    EXPECT_TRUE(b.takedaMain->GetOwner().IsEqual(b.oda));
}

}  // namespace
