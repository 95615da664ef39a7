// The plot menu's command: the start check on the command castle, the castles
// each plot may aim at, and the dialog's choice handed to the plot command.
#include "commands/OrderCodes.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/commands/PlayerEnvoyTests.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

using QuickPlot = QuickEnvoyCommand<CBouryakuCommand>;

// Filled by the two fakes below: the dialog stores the lists it was offered, the factory stores
// whom it was told to use. Replacing the whole object sets both counts back to 0 between cases.
struct Made {
    int calls = 0;
    int dialogs = 0;
    CBushouList executors;
    CShiroList targets;
    CBushouHandle general, targetBushou;
    CShiroHandle targetShiro;
};
Made g_made;
CPlotChoice g_choice;
// What the fake dialog returns: 1 confirms the choice, and the cancelled case uses 2.
int g_dialogResult = 1;

// The choice is copied out even when the result is a cancel. A cancelled dialog therefore still
// holds a usable executor and target, and only the result can be what stops the plot.
int FakeDialog(int, const CBushouList& executors, const CShiroList& targets, CPlotChoice& choice)
{
    ++g_made.dialogs;
    g_made.executors = executors;
    g_made.targets = targets;
    choice = g_choice;
    return g_dialogResult;
}

// Registered for every kind, and it builds a betrayal order whichever kind was asked for. The
// tests look at the arguments that arrive and at the start check, so the plot's own effect does
// not matter; its Execute just hands control back.
CBouryakuCommand* MakeQuickPlot(CProcess* parent, CBushouHandle general, CBushouHandle targetBushou,
                                CShiroHandle targetShiro)
{
    ++g_made.calls;
    g_made.general = general;
    g_made.targetBushou = targetBushou;
    g_made.targetShiro = targetShiro;
    auto* plot = new QuickPlot(parent, ORDER_BETRAYAL, general);
    plot->SetTargetBushou(targetBushou);
    return plot;
}

struct PlayerPlot : PlayerEnvoyTest {
    void SetUp() override
    {
        PlayerEnvoyTest::SetUp();
        g_made = Made();
        g_choice = CPlotChoice();
        g_dialogResult = 1;
        RegisterPlotDialog(FakeDialog);
        // Kinds are numbered from 1 up to and including kPlotKinds. Kind 0 is left unregistered,
        // in line with the refusal test, which expects it to open no dialog.
        for (int kind = 1; kind <= kPlotKinds; ++kind)
            RegisterPlotCommand(kind, MakeQuickPlot);
    }
    void TearDown() override
    {
        RegisterPlotDialog(nullptr);
        for (int kind = 1; kind <= kPlotKinds; ++kind)
            RegisterPlotCommand(kind, nullptr);
    }
    void Run(CPlayerPlotCommand* command) { RunUnderTurn(command); }
};

TEST_F(PlayerPlot, EachPlotOffersOnlyTheEnemyCastlesItMayAimAt)
{
    CBushouHandle loneHead = b.AddGeneral(40, "上杉", "謙信", BUSHOU_DAIMYOU);
    CDaimyouHandle uesugi = b.AddClan(9, loneHead);
    CShiroHandle lone = b.AddCastle(6, "春日山", 90, 20, uesugi);
    lone->AddGeneral(loneHead);
    // The link is set on both sides, castle to general and general to castle, so that he counts as
    // present whichever way it is followed.
    loneHead->SetCastle(lone);
    CShiroHandle emptyEnemy = b.AddCastle(7, "海津", 92, 24, uesugi);
    CShiroHandle ownerless = b.AddCastle(8, "無主", 94, 28);
    // Defence 1 and 2 sit on either side of the ruse's limit: the castle with 1 is refused and the
    // one with 2 accepted. The ownerless castle gets 50 to show that defence alone does not make a
    // target.
    b.takedaMain->SetDefense(1);
    emptyEnemy->SetDefense(2);
    ownerless->SetDefense(50);
    const int oda = b.oda->GetId();
    struct Case {
        const char* what;
        CShiroHandle castle;
        int plot, assassination, ruse;
    } cases[] = {
        {"enemy with retainers, defence 1", b.takedaMain, 1, 1, 0},
        {"clan head alone", lone, 0, 1, 1},
        {"empty enemy castle, defence 2", emptyEnemy, 0, 0, 1},
        {"own castle", b.odaMain, 0, 0, 0},
        {"castle without owner", ownerless, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plot, IsPlotTargetShiro(c.castle, oda)) << c.what;
        EXPECT_EQ(c.assassination, IsAssassinationTargetShiro(c.castle, oda)) << c.what;
        EXPECT_EQ(c.ruse, IsRuseTargetShiro(c.castle, oda)) << c.what;
    }
}

TEST_F(PlayerPlot, StartCheckRefusesWithoutACastleOfHisOrAGeneralToAct)
{
    {
        CPlayerPlotCommand c(&turn, CShiroHandle(), 1);
        EXPECT_FALSE(c.CanStart());
        CString text;
        ASSERT_TRUE(c.GetFailureText(text));
        EXPECT_STREQ("請選擇指令城。", text);
        CPlayerPlotCommand enemy(&turn, b.takedaMain, 1);
        EXPECT_FALSE(enemy.CanStart());
        // A missing or foreign castle is refused without a popup; the reason is only available as
        // text. The case below, with a proper castle but nobody free, does show a notice.
        EXPECT_TRUE(sink.popups.empty());
    }
    CBushouList generals;
    b.odaMain->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->SetActed();
    CPlayerPlotCommand c(&turn, b.odaMain, 1);
    EXPECT_FALSE(c.CanStart());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_TRUE(sink.popups[0].notice);
}

TEST_F(PlayerPlot, TheChosenExecutorAndTargetGoToThePlot)
{
    // He has used up his action, so he must be absent from the executors offered while the
    // officer, who has not, is among them.
    b.odaRetainer->SetActed();
    g_choice.executor = b.odaOfficer;
    g_choice.targetBushou = b.takedaRetainer;
    g_choice.targetShiro = b.takedaMain;
    auto* command = new CPlayerPlotCommand(&turn, b.odaMain, 1);
    EXPECT_TRUE(command->GetBushou().IsEqual(b.odaMain->GetLord()));
    Run(command);
    EXPECT_FALSE(g_made.executors.FindPosition(b.odaRetainer, nullptr, nullptr));
    EXPECT_TRUE(g_made.executors.FindPosition(b.odaOfficer, nullptr, nullptr));
    EXPECT_TRUE(g_made.targets.FindPosition(b.takedaMain, nullptr, nullptr));
    EXPECT_FALSE(g_made.targets.FindPosition(b.odaBranch, nullptr, nullptr));
    ASSERT_EQ(1, g_made.calls);
    EXPECT_TRUE(g_made.general.IsEqual(b.odaOfficer));
    EXPECT_TRUE(g_made.targetBushou.IsEqual(b.takedaRetainer));
    // The plot marked its general; the player's command nobody else.
    EXPECT_TRUE(b.odaOfficer->HasActed());
    EXPECT_FALSE(b.odaHead->HasActed());
}

TEST_F(PlayerPlot, NoPlotWithoutAConfirmedChoiceAnExecutorOrAKnownKind)
{
    struct Case {
        const char* what;
        int kind;
        int dialogResult;
        bool executor;
        int dialogs;
    } cases[] = {
        {"cancelled", 1, 2, true, 1},
        {"no executor", 2, 1, false, 1},
        {"kind 0", 0, 1, true, 0},
        {"kind -1", -1, 1, true, 0},
        {"kind 7", 7, 1, true, 0},
    };
    // The record is renewed for each row, so a call left over from one row cannot count in the
    // next. The dialog count separates the refusals: a cancel or a missing executor is noticed
    // after the dialog, an unknown kind before it opens.
    for (const Case& c : cases) {
        g_made = Made();
        g_dialogResult = c.dialogResult;
        g_choice.executor = c.executor ? b.odaOfficer : CBushouHandle();
        g_choice.targetBushou = b.takedaRetainer;
        g_choice.targetShiro = b.takedaMain;
        Run(new CPlayerPlotCommand(&turn, b.odaMain, c.kind));
        EXPECT_EQ(c.dialogs, g_made.dialogs) << c.what;
        EXPECT_EQ(0, g_made.calls) << c.what;
        EXPECT_FALSE(b.odaHead->HasActed()) << c.what;
        EXPECT_FALSE(b.odaOfficer->HasActed()) << c.what;
    }
}

TEST_F(PlayerPlot, APlotThatCannotStartTellsThePlayerWhy)
{
    // Confusion does not stop the plot from being built, so the factory is called once. The plot
    // then fails its own start check, and the player's command has to pass that reason on as a
    // notice.
    b.odaOfficer->SetConfusion();
    g_choice.executor = b.odaOfficer;
    g_choice.targetBushou = b.takedaRetainer;
    g_choice.targetShiro = b.takedaMain;
    Run(new CPlayerPlotCommand(&turn, b.odaMain, 1));
    ASSERT_EQ(1, g_made.calls);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_TRUE(sink.popups[0].notice);
    EXPECT_STREQ("混亂中", sink.popups[0].text.c_str());
}

TEST_F(PlayerPlot, NoTargetNoticeDependsOnWhetherAnotherClanIsLeft)
{
    // With both generals gone the castle is an empty enemy castle, which the first test shows is
    // no plot target. The command must then tell the player so instead of opening a dialog with an
    // empty list.
    b.takedaMain->RemoveGeneralFromPlaces(b.takedaRetainer);
    b.takedaMain->RemoveGeneralFromPlaces(b.takedaHead);
    Run(new CPlayerPlotCommand(&turn, b.odaMain, 1));
    EXPECT_EQ(0, g_made.dialogs);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_TRUE(sink.popups[0].notice);
}

}  // namespace
