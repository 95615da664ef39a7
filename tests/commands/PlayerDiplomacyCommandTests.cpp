// The diplomacy menu's command: the houses, castles, brides and treasures
// each kind offers, the notices when there is nothing to offer, and the
// dialog's choice handed to the diplomacy command.
#include "commands/OrderCodes.h"
#include "diplomacy/PlayerDiplomacyCommand.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "tests/commands/PlayerEnvoyTests.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

using QuickNegotiation = QuickEnvoyCommand<CGaikouCommand>;

struct DiplomacyMade {
    int calls = 0;
    int dialogs = 0;
    CDaimyouList daimyou;
    CShiroList castles;
    CHimeList brides;
    CItemList treasures;
    CBushouHandle envoy;
    CDaimyouHandle target;
    // What the envoy carries as his command is built.
    bool bridePromised = false, treasurePromised = false;
    CHimeHandle orderBride;
    CItemHandle orderGift;
};
DiplomacyMade g_diplomacyMade;
// Stays as it is between the runs of one test, so a test can change a single field and run again.
// Left empty, it names no envoy, and the command then builds nothing.
CDiplomacyChoice g_diplomacyChoice;

// Always reports a confirmed dialog, so a test that wants nothing sent leaves the choice empty
// instead of changing the result. The lists are copied because the tests read them after the
// command has finished.
int FakeDiplomacyDialog(int, const CDiplomacyOffer& offer, CDiplomacyChoice& choice)
{
    ++g_diplomacyMade.dialogs;
    g_diplomacyMade.daimyou = offer.daimyou;
    g_diplomacyMade.castles = offer.castles;
    g_diplomacyMade.brides = offer.brides;
    g_diplomacyMade.treasures = offer.treasures;
    choice = g_diplomacyChoice;
    return 1;
}

// Notes the promises and the envoy's order before the command is built. Whatever is true here was
// therefore done by the player's command before it called the factory, which is the order the
// marriage and gift tests depend on.
CGaikouCommand* MakeQuickNegotiation(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target, CShiroHandle)
{
    ++g_diplomacyMade.calls;
    g_diplomacyMade.envoy = envoy;
    g_diplomacyMade.target = target;
    // The validity check has to come first, since most tests choose no bride and an empty handle
    // must not be followed. The treasure below is guarded in the same way.
    g_diplomacyMade.bridePromised = IsValidHime(g_diplomacyChoice.bride) && g_diplomacyChoice.bride->IsPromised();
    g_diplomacyMade.treasurePromised = IsValidItem(g_diplomacyChoice.treasure) && g_diplomacyChoice.treasure->IsPromised();
    g_diplomacyMade.orderBride = envoy->GetOrderBride();
    g_diplomacyMade.orderGift = envoy->GetOrderGift();
    auto* command = new QuickNegotiation(parent, 0, envoy);
    // The constructor takes only the envoy, so the target has to be handed over separately.
    command->SetTargetDaimyou(target);
    return command;
}

struct PlayerDiplomacy : PlayerEnvoyTest {
    // Holds the factories found at SetUp, with kind 1 at index 0. TearDown puts them back instead
    // of emptying the slots, so the registered commands survive these tests.
    DiplomacyCommandFactory saved[kDiplomacyKinds] = {};

    void SetUp() override
    {
        PlayerEnvoyTest::SetUp();
        g_diplomacyMade = DiplomacyMade();
        g_diplomacyChoice = CDiplomacyChoice();
        RegisterDiplomacyDialog(FakeDiplomacyDialog);
        for (int kind = 1; kind <= kDiplomacyKinds; ++kind)
            saved[kind - 1] = RegisterDiplomacyCommand(kind, MakeQuickNegotiation);
    }
    void TearDown() override
    {
        RegisterDiplomacyDialog(nullptr);
        for (int kind = 1; kind <= kDiplomacyKinds; ++kind)
            RegisterDiplomacyCommand(kind, saved[kind - 1]);
    }
    void Run(CPlayerDiplomacyCommand* command) { RunUnderTurn(command); }
    // The third byte of the record is the birth year counted from 1450, so 1540 is stored as 90
    // and 1600 as 150. As it is a single byte, only the years 1450 to 1705 can be given. The
    // father may be an empty handle, as for the Takeda wife in the marriage test.
    CHimeHandle AddPrincess(int id, CBushouHandle father, CDaimyouHandle clan, int born)
    {
        const uint8_t record[6] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(born - 1450), 100, 5, 30};
        CHimeHandle p(id);
        p->Create(record, father, clan);
        return p;
    }
    // Builds a house with one castle and its head living there. Every such house has the same
    // names, so the tests tell them apart by handle, and each call needs its own ids and its own
    // x, as y is fixed.
    CDaimyouHandle AddHouse(int id, int headId, int castleId, int x)
    {
        CBushouHandle head = b.AddGeneral(headId, "北條", "氏康", BUSHOU_DAIMYOU);
        CDaimyouHandle house = b.AddClan(id, head);
        CShiroHandle castle = b.AddCastle(castleId, "小田原", x, 90, house);
        // The link between castle and general has two sides, and both are set here: the castle's
        // list of generals and the general's own castle.
        castle->AddGeneral(head);
        head->SetCastle(castle);
        return house;
    }
};

// Four other houses differ in just the points the kinds ask about: Takeda is neutral, one house is
// friendly at 100, one is an ally already listed as helper, and one is an ally free to help. So
// kind 1 leaves out both allies, kind 5 leaves out the house whose friendship is already 100, and
// kind 7 keeps only the second ally.
TEST_F(PlayerDiplomacy, EachKindOffersOnlyTheHousesItMayGoTo)
{
    CDaimyouHandle ally = AddHouse(20, 100, 10, 90);
    CDaimyouHandle friendly = AddHouse(21, 101, 15, 100);
    b.oda->SetAlliance(ally);
    friendly->SetFriendship(b.oda, 100);
    b.oda->AddHelper(ally);
    CDaimyouHandle ally2 = AddHouse(22, 102, 20, 110);
    b.oda->SetAlliance(ally2);
    b.odaHead->SetAffinity(0);  // treasures are the head's own
    struct Case {
        int kind;
        std::vector<CDaimyouHandle> offered;
    } cases[] = {
        {1, {b.takeda, friendly}},
        {4, {b.takeda, ally, friendly, ally2}},
        {5, {b.takeda, ally, ally2}},
        {6, {ally, ally2}},
        {7, {ally2}},
    };
    for (const Case& c : cases) {
        // Starts the counters again for each kind, so that exactly one dialog belongs to this run.
        g_diplomacyMade = DiplomacyMade();
        Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, c.kind));
        ASSERT_EQ(1, g_diplomacyMade.dialogs) << c.kind;
        std::vector<CDaimyouHandle> got;
        for (POSITION pos = g_diplomacyMade.daimyou.GetHeadPosition(); pos;)
            got.push_back(g_diplomacyMade.daimyou.GetNext(pos));
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // lists. Positions are compared as well, so the order of the offered houses counts.
        ASSERT_EQ(c.offered.size(), got.size()) << c.kind;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].IsEqual(c.offered[i])) << c.kind << " " << i;
        // Nothing was chosen: no command.
        EXPECT_EQ(0, g_diplomacyMade.calls);
    }
}

// Checks that a kind with nothing to offer ends in one notice and never opens the dialog. The
// dialog count is not reset anywhere in this test, so the single dialog at the end has to come
// from the last run.
TEST_F(PlayerDiplomacy, NoticesWhenThereIsNothingToOffer)
{
    struct Case {
        int kind;
        uint32_t shown;
    } cases[] = {
        {6, 8017},  // no ally
        {7, 8052},  // no ally to ask
        {3, 8018},  // no independent lord
        {2, 8022},  // no bride
    };
    for (const Case& c : cases) {
        sink.popups.clear();
        Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, c.kind));
        EXPECT_EQ(0, g_diplomacyMade.dialogs) << c.kind;
        ASSERT_EQ(1u, sink.popups.size()) << c.kind;
        EXPECT_TRUE(sink.popups[0].notice);
    }
    // The gift needs a treasure not already on its way.
    for (CItemHandle t : {b.odaSword, b.odaTeaSet})
        t->SetPromised();
    sink.popups.clear();
    // Takeda is still a house that kind 5 may go to. What stops the gift is the empty treasure
    // list, as both of the clan's treasures are promised.
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 5));
    EXPECT_EQ(0, g_diplomacyMade.dialogs);
    EXPECT_EQ(1u, sink.popups.size());

    // The only house left: every kind but absorption says so.
    b.takeda->Dissolve(0, NullBushouHandle);
    CShiroHandle held = b.AddCastle(2, "犬山", 56, 58);
    b.AddGeneral(40, "織田", "信清", BUSHOU_INDEPENDENT, held);
    sink.popups.clear();
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 1));
    EXPECT_EQ(0, g_diplomacyMade.dialogs);
    EXPECT_EQ(1u, sink.popups.size());
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 3));
    ASSERT_EQ(1, g_diplomacyMade.dialogs);
    EXPECT_EQ(1, g_diplomacyMade.castles.GetCount());
}

// Goes through the ways a marriage can fail before the one that succeeds, and checks after each
// failure that the bride is not promised and the envoy has no marriage order. A refused marriage
// must leave no trace, or she would be lost to later offers.
TEST_F(PlayerDiplomacy, AMarriageNeedsAGroomAndPromisesTheBrideOnlyWhenSent)
{
    CHimeHandle bride = AddPrincess(0, b.odaHead, b.oda, 1540);
    AddPrincess(1, b.odaHead, b.oda, 1600);  // too young: not offered
    // The head of the target is married and has no kin: no groom.
    CHimeHandle wife = AddPrincess(2, CBushouHandle(), b.takeda, 1530);
    wife->SetHusband(b.takedaHead);
    g_diplomacyChoice.executor = b.odaRetainer;
    g_diplomacyChoice.targetDaimyou = b.takeda;
    g_diplomacyChoice.bride = bride;
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 2));
    ASSERT_EQ(1, g_diplomacyMade.dialogs);
    // Only the princess born in 1540 counts: the one born in 1600 is too young, and the third
    // belongs to Takeda.
    EXPECT_EQ(1, g_diplomacyMade.brides.GetCount());
    EXPECT_EQ(0, g_diplomacyMade.calls);
    EXPECT_FALSE(bride->IsPromised());
    ASSERT_EQ(1u, sink.popups.size());  // no groom
    EXPECT_NE(ORDER_MARRIAGE, b.odaRetainer->GetOrder());

    // No valid target: nothing is set aside either.
    wife->SetHusband(CBushouHandle());
    g_diplomacyChoice.targetDaimyou = CDaimyouHandle();
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 2));
    EXPECT_EQ(0, g_diplomacyMade.calls);
    EXPECT_FALSE(bride->IsPromised());
    EXPECT_NE(ORDER_MARRIAGE, b.odaRetainer->GetOrder());

    // A free head: the envoy sets out with her.
    g_diplomacyChoice.targetDaimyou = b.takeda;
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 2));
    EXPECT_EQ(1, g_diplomacyMade.calls);
    EXPECT_TRUE(g_diplomacyMade.envoy.IsEqual(b.odaRetainer));
    // Noted as the command was built, so the bride was set aside before the envoy left.
    EXPECT_TRUE(g_diplomacyMade.bridePromised);
    EXPECT_TRUE(g_diplomacyMade.orderBride.IsEqual(bride));

    // With one of his envoys courting the only other house, nothing is offered.
    b.odaOfficer->StartMarriage(bride);
    b.odaOfficer->SetDaimyouTarget(b.takeda);
    // Lifts any promise still on the bride, so that the missing offer is due to the officer
    // already courting Takeda and not to a lack of brides.
    bride->ClearPromised();
    sink.popups.clear();
    g_diplomacyMade = DiplomacyMade();
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 2));
    EXPECT_EQ(0, g_diplomacyMade.dialogs);
    EXPECT_EQ(1u, sink.popups.size());
}

// Calls the check directly and changes one thing at a time, so each answer has a single cause. The
// son with bloodline 7 suits a bride whose father has 3, and no longer does once he has 3 himself.
// With the father at 255 the two differ again and he is accepted.
TEST_F(PlayerDiplomacy, TheSuitableGroomIsCloseKinWithoutAWife)
{
    CHimeHandle bride = AddPrincess(0, b.odaHead, b.oda, 1540);
    b.odaHead->SetBloodline(3);
    CBushouHandle son = b.AddGeneral(30, "武田", "義信", 2, b.takedaMain);
    son->SetFather(b.takedaHead);
    son->SetBloodline(7);
    EXPECT_TRUE(CPlayerDiplomacyCommand::IsSuitableGroom(son, bride));
    EXPECT_FALSE(CPlayerDiplomacyCommand::IsSuitableGroom(b.takedaRetainer, bride));  // no kin
    son->SetBloodline(3);  // the bride's father's blood
    EXPECT_FALSE(CPlayerDiplomacyCommand::IsSuitableGroom(son, bride));
    b.odaHead->SetBloodline(255);
    EXPECT_TRUE(CPlayerDiplomacyCommand::IsSuitableGroom(son, bride));
    // Everything else about the son was accepted just above, so the refusal that follows comes
    // from his sex alone.
    son->SetSex(1);
    EXPECT_FALSE(CPlayerDiplomacyCommand::IsSuitableGroom(son, bride));
}

// Both treasures are offered, but only the chosen sword is followed further: it is already
// promised and written into the envoy's order when the factory is called, and the command goes to
// the chosen house.
TEST_F(PlayerDiplomacy, AGiftSetsTheTreasureAsideForTheEnvoy)
{
    g_diplomacyChoice.executor = b.odaRetainer;
    g_diplomacyChoice.targetDaimyou = b.takeda;
    g_diplomacyChoice.treasure = b.odaSword;
    Run(new CPlayerDiplomacyCommand(&turn, b.odaMain, 5));
    ASSERT_EQ(1, g_diplomacyMade.calls);
    EXPECT_EQ(2, g_diplomacyMade.treasures.GetCount());
    EXPECT_TRUE(g_diplomacyMade.treasurePromised);
    EXPECT_TRUE(g_diplomacyMade.orderGift.IsEqual(b.odaSword));
    EXPECT_TRUE(g_diplomacyMade.target.IsEqual(b.takeda));
}

}  // namespace
