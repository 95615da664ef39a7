// The court menu's command: the start check, the clan's standing and each
// kind's checks in their order, the houses a petition may name, and the
// dialog's choice handed to the court command.
#include "commands/OrderCodes.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "tests/commands/PlayerEnvoyTests.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int g_courtDialogs = 0;
// 1 stands for a confirmed dialog. Tests that look only at the checks or the offered houses set 0,
// so that the run ends with the dialog.
int g_courtDialogResult = 1;
CCourtChoice g_courtChoice;
std::vector<int> g_courtTargets;

// Keeps ids instead of handles, so a whole target list can be compared with a vector of expected
// ids in one step. The choice is filled in whatever the result is, and the list is cleared first
// so that it describes the latest dialog alone.
int FakeCourtDialog(int, const CBushouList&, const CDaimyouList& targets, int, CCourtChoice& choice)
{
    ++g_courtDialogs;
    g_courtTargets.clear();
    for (POSITION pos = targets.GetHeadPosition(); pos;)
        g_courtTargets.push_back(targets.GetNext(pos)->GetId());
    choice = g_courtChoice;
    return g_courtDialogResult;
}

// Records a court command made for the kind and hands control straight back.
int g_courtMade = 0;
// Both start at -1, which neither amount takes in these tests, so an expected 0 such as the
// emptied castle cannot be met by a command that never ran.
int g_goldSeen = -1, g_tributeSeen = -1;
CShiroHandle g_sceneShiroSeen;
CDaimyouHandle g_targetSeen;
// Notes the state in Execute and not in its constructor, because the player's command still has
// things to set after building it, the scene castle among them. It then returns to its parent
// without delivering anything, which is what the tribute test relies on to see the gold come back.
class QuickCourt : public CChouteiCommand {
public:
    QuickCourt(CProcess* parent, CBushouHandle general) : CChouteiCommand(parent, 0, general) {}
    bool IsReady() override { return true; }
    void Execute() override
    {
        g_goldSeen = GetBushou()->GetCastle()->GetGold();
        g_tributeSeen = GetBushou()->GetTributeAmount();
        g_sceneShiroSeen = GetSceneShiro();
        g_targetSeen = GetBushou()->GetOrderParamDaimyou();
        SwitchTo(GetParent(), false);
    }
};
CChouteiCommand* MakeQuickCourt(CProcess* parent, CBushouHandle general)
{
    ++g_courtMade;
    return new QuickCourt(parent, general);
}

struct PlayerCourt : PlayerEnvoyTest {
    void SetUp() override
    {
        // Comes first because the world, the turn and the popup sink that the tests use are the
        // base fixture's.
        PlayerEnvoyTest::SetUp();
        g_courtDialogs = 0;
        g_courtDialogResult = 1;
        g_courtChoice = CCourtChoice();
        g_courtMade = 0;
        RegisterCourtDialog(FakeCourtDialog);
        for (int kind = 1; kind <= kCourtKinds; ++kind)
            RegisterCourtCommand(kind, MakeQuickCourt);
    }
    void TearDown() override
    {
        RegisterCourtDialog(nullptr);
        for (int kind = 1; kind <= kCourtKinds; ++kind)
            RegisterCourtCommand(kind, nullptr);
    }
    // An empty castle handle means the player's own main castle, so only the start check test has
    // to name one. The twelve passes have to cover the dialog, the court command and the return
    // from it, since the tests look at the results straight afterwards.
    void Run(int kind, CShiroHandle castle = CShiroHandle())
    {
        turn.Push(new CPlayerCourtCommand(&turn, IsValidShiro(castle) ? castle : b.odaMain, kind));
        turn.RunPasses(12);
    }
    // Returns the texts in the order they appeared, so one comparison checks their number, order
    // and wording. Popups pile up in the sink, and a test with several runs must clear it before
    // each one.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> texts;
        for (const auto& p : sink.popups)
            texts.push_back(p.text);
        return texts;
    }
};

// Each row breaks one or more conditions and expects either one notice and no dialog, or no notice
// and one dialog. Rows that break two show which check comes first: with gold 0 and standing 200,
// kind 7 answers 8039 and not 5127, so the gold is checked before the standing.
TEST_F(PlayerCourt, EachKindsChecksComeBeforeItsDialogInOrder)
{
    // Plain ids show their own number as text. The paired ones have [text0] replaced with the name
    // of the petition, so kind 1 refused as a traitor gives "5117官位".
    ScopedTestMessages messages({3164, 8033, 8034, 8037, 8038, 8039, 5127},
                                {{5117, "5117[text0]"}, {5118, "5118[text0]"}, {5123, "5123[text0]"}, {5124, "5124[text0]"}});
    struct Case {
        const char* what;
        int kind;
        bool rebel, subjugation, edict, otherRebel;
        int gold, court;
        std::vector<std::string> notices;
        bool dialog;
    } cases[] = {
        {"a traitor may not ask for a rank", 1, true, false, false, false, 100, 50, {"5117官位"}, false},
        {"the traitor check comes first", 4, true, true, false, false, 100, 50, {"5117亂臣"}, false},
        {"marked for subjugation", 6, false, true, false, false, 100, 50, {"5118推薦"}, false},
        {"a traitor may still ask for pardon", 5, true, false, false, false, 100, 50, {}, true},
        {"no traitor: no pardon", 5, false, false, false, false, 100, 50, {"8037"}, false},
        {"an edict held", 2, false, false, true, false, 100, 50, {"8033"}, false},
        {"another house is declared a traitor", 4, false, false, false, true, 100, 50, {"5124亂臣"}, false},
        {"no gold before the standing", 7, false, false, false, false, 0, 200, {"8039"}, false},
        {"standing at its cap", 7, false, false, false, false, 100, 200, {"5127"}, false},
        {"standing 199 opens the dialog", 7, false, false, false, false, 100, 199, {}, true},
        {"a traitor may still slander", 8, true, false, false, false, 100, 50, {}, true},
    };
    for (const Case& c : cases) {
        // All rows share one world, so each flag a row may set is cleared first; otherwise the
        // traitor of one row would still be one in the next.
        b.oda->ClearRebel();
        b.oda->ClearSubjugationTarget();
        b.oda->ClearEdict();
        b.takeda->ClearRebel();
        if (c.rebel)
            b.oda->SetRebel();
        if (c.subjugation)
            b.oda->SetSubjugationTarget();
        if (c.edict)
            b.oda->SetEdict();
        if (c.otherRebel)
            b.takeda->SetRebel();
        b.takeda->SetCourtValue(30);
        b.odaMain->SetGold(c.gold);
        b.oda->SetCourtValue(c.court);
        sink.popups.clear();
        g_courtDialogs = 0;
        // Closing the dialog with 0 keeps the court command out of this test, which is about the
        // checks before it.
        g_courtDialogResult = 0;
        Run(c.kind);
        EXPECT_EQ(c.notices, Notices()) << c.what;
        EXPECT_EQ(c.dialog ? 1 : 0, g_courtDialogs) << c.what;
    }
}

// Takeda and the allied house are set up so that each kind may name exactly one of them: 3, 4 and
// 8 only Takeda, 6 only the ally. Comparing the full list also catches a house too many.
TEST_F(PlayerCourt, PetitionsNameOnlyTheHousesTheyMayAndSayWhyWhenThereIsNone)
{
    ScopedTestMessages messages({3164, 8034, 8038});
    // A third house, allied with the player's, whose head holds no rank.
    CBushouHandle otherHead = b.AddGeneral(70, "北條", "氏康", BUSHOU_DAIMYOU);
    CDaimyouHandle hojo = b.AddClan(10, otherHead);
    b.oda->SetAlliance(hojo);
    b.takeda->SetCourtValue(30);
    hojo->SetCourtValue(30);
    struct Case {
        int kind;
        std::vector<int> targets;
    } cases[] = {
        {3, {b.takeda->GetId()}},
        {4, {b.takeda->GetId()}},
        {6, {hojo->GetId()}},
        {8, {b.takeda->GetId()}},
    };
    for (const Case& c : cases) {
        g_courtDialogs = 0;
        g_courtDialogResult = 0;
        Run(c.kind);
        EXPECT_EQ(1, g_courtDialogs) << c.kind;
        EXPECT_EQ(c.targets, g_courtTargets) << c.kind;
    }
    // Nobody to name: 8034 and 8038 while another house lives, 3164 for slander always.
    b.takeda->SetEdict();
    // Takeda was the only house for kinds 3, 4 and 8, and the ally the only one for 6. With
    // Takeda's edict and standing of 0, and the ally already recommended, none of the four kinds
    // has a house left.
    b.takeda->SetCourtValue(0);
    hojo->SetRecommended();
    struct Empty {
        int kind;
        const char* notice;
    } empties[] = {{3, "8034"}, {4, "8034"}, {6, "8038"}, {8, "3164"}};
    for (const Empty& e : empties) {
        sink.popups.clear();
        Run(e.kind);
        EXPECT_EQ(std::vector<std::string>{e.notice}, Notices()) << e.kind;
    }
}

// Runs the same confirmed tribute twice, first without an envoy and then with one, so the envoy
// alone makes the difference. With him the castle goes from 500 to 300 while he is under way and
// is back at 500 at the end.
TEST_F(PlayerCourt, AConfirmedChoiceWithoutAnEnvoyWritesNothing)
{
    b.odaMain->SetGold(500);
    b.oda->SetCourtValue(50);
    g_courtChoice.amount = 200;
    Run(7);
    EXPECT_EQ(1, g_courtDialogs);
    EXPECT_EQ(0, g_courtMade);
    EXPECT_EQ(500, b.odaMain->GetGold()) << "no gold taken";

    // With the envoy: his order, and for the tribute the gold it takes.
    g_courtChoice.executor = b.odaRetainer;
    Run(7);
    EXPECT_EQ(1, g_courtMade);
    EXPECT_EQ(300, g_goldSeen) << "taken when he set out";
    EXPECT_EQ(200, g_tributeSeen);
    // The command ended without delivering it: the gold went back.
    EXPECT_EQ(500, b.odaMain->GetGold());
}

TEST_F(PlayerCourt, APetitionsEnvoyCarriesTheHouseAndTheCourtKnowsTheCommandCastle)
{
    b.takeda->SetCourtValue(30);
    g_courtChoice.executor = b.odaRetainer;
    g_courtChoice.target = b.takeda;
    // Cleared by hand because SetUp leaves it alone, and a castle noted by an earlier test would
    // otherwise satisfy the check below.
    g_sceneShiroSeen = CShiroHandle();
    b.odaRetainer->SetOrder(ORDER_SUBJUGATION);
    Run(3);
    ASSERT_EQ(1, g_courtMade);
    EXPECT_TRUE(g_targetSeen.IsEqual(b.takeda));
    EXPECT_TRUE(g_sceneShiroSeen.IsEqual(b.odaMain)) << "set after the court command cleared its records";
}

// The dialog asks for 900 but the castle holds 300, so the envoy carries 300 and the castle stands
// at 0 while he is away, not at -600.
TEST_F(PlayerCourt, ATributeCarriesNoMoreThanTheCastleHolds)
{
    b.odaMain->SetGold(300);
    b.oda->SetCourtValue(50);
    g_courtChoice.executor = b.odaRetainer;
    g_courtChoice.amount = 900;
    Run(7);
    ASSERT_EQ(1, g_courtMade);
    EXPECT_EQ(300, g_tributeSeen);
    EXPECT_EQ(0, g_goldSeen);
}

// Covers two refusals that come before any dialog: a castle that is not the player's, and a castle
// whose generals have all acted. The dialog count is never reset in between, so the final 0 speaks
// for both runs.
TEST_F(PlayerCourt, TheStartCheckShowsWhyAndAGeneralWhoActedIsNoEnvoy)
{
    ScopedTestMessages messages({7000});
    Run(1, b.takedaMain);
    EXPECT_EQ(std::vector<std::string>{"不是玩家的城。"}, Notices());
    sink.popups.clear();
    CBushouList idle;
    b.odaMain->GetGenerals(idle);
    for (POSITION pos = idle.GetHeadPosition(); pos;)
        idle.GetNext(pos)->SetActed();
    Run(1);
    EXPECT_EQ(std::vector<std::string>{"7000"}, Notices());
    EXPECT_EQ(0, g_courtDialogs);
}

TEST_F(PlayerCourt, TheMenusEdictReachesTheEdictCommand)
{
    for (int kind = 1; kind <= kCourtKinds; ++kind)
        RegisterCourtCommand(kind, nullptr);
    RegisterCourtCommands();
    ScopedTestMessages messages({8033});
    g_courtChoice.executor = b.odaRetainer;
    Run(2);
    EXPECT_EQ(ORDER_EDICT, b.odaRetainer->GetOrder()) << "sent on his way to the court";
}

TEST_F(PlayerCourt, ATributeThatCannotStartGivesTheGoldBack)
{
    for (int kind = 1; kind <= kCourtKinds; ++kind)
        RegisterCourtCommand(kind, nullptr);
    RegisterCourtCommands();
    ScopedTestMessages messages({5127});
    b.odaMain->SetGold(500);
    // 150 lies below 200, the standing at which kind 7 stops with 5127, so the run gets past the
    // checks and the gold is really taken before the envoy is refused.
    b.oda->SetCourtValue(150);
    g_courtChoice.executor = b.odaRetainer;
    g_courtChoice.amount = 200;
    // The envoy is confused: the court command refuses him after the gold was taken.
    b.odaRetainer->SetConfusion();
    Run(7);
    EXPECT_EQ(500, b.odaMain->GetGold());
    // Gold is only one part of what must be undone: the envoy may not keep the tribute order or
    // the amount he was to carry either.
    EXPECT_NE(ORDER_TRIBUTE, b.odaRetainer->GetOrder());
    EXPECT_EQ(0, b.odaRetainer->GetTributeAmount());
}

}  // namespace
