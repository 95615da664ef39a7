// Moving and summoning generals: the journey of order 39 and its checks, the
// dialog's choices, the player's command and the order phase after his turn.
#include "commands/MoveBushouCommand.h"
#include "commands/PlayerOrderPhaseProcess.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/GundanUnit.h"
#include "world/DisplayStrings.h"
#include "map/MapPointList.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

class MoveBushou : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        RegisterOrderFamilies();
    }
    // Runs the command as the order phase would, then one more month's worth
    // of passes; the command is gone afterwards.
    void RunToEnd(CCommand* cmd)
    {
        issuer.Push(cmd);
        issuer.RunPasses(12);
    }
    // A castle of the Oda clan dx columns right of the main castle (50, 60).
    CShiroHandle OdaCastleAt(int id, int x, int y) { return b.AddCastle(id, "遠城", x, y, b.oda); }
    void Surround(CShiroHandle castle)
    {
        CMapCellList cells;
        CMapPointList points;
        AddMapCellNeighbours(castle->GetPosition(), cells, &points);
        int id = 80;
        for (POSITION pos = points.GetHeadPosition(); pos; ++id) {
            const CMapPoint at = points.GetNext(pos);
            CBushouHandle enemy = b.AddGeneral(id, "武田", "兵", 5, b.takedaMain);
            b.takedaMain->RemoveGeneral(enemy);
            b.AddCorps(b.takedaMain, {enemy}, at.x, at.y);
        }
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(MoveBushou, PaceOf160ReachesEightyCellsInOneMonthAndEightyOneInTwo)
{
    // The main castle stands on (50, 60): rows below are one cell a row.
    struct Case {
        int rows;
        int monthsToArrive;
    };
    const Case cases[] = {{1, 1}, {80, 1}, {81, 2}, {100, 2}};
    int id = 2;
    for (const Case& c : cases) {
        CShiroHandle target = OdaCastleAt(id++, 50, 60 + c.rows);
        ASSERT_EQ(c.rows, b.odaMain->GetPosition().Distance(target->GetPosition()));
        CBushouHandle g = b.odaRetainer;
        b.odaMain->MoveGeneralIn(g, 0);
        g->ClearActed();
        int month = 0;
        while (!g->GetCastle().IsEqual(target) && month < 5) {
            ++month;
            RunToEnd(new CMoveBushouCommand(&issuer, g, target));
            g->ClearActed();
        }
        EXPECT_EQ(c.monthsToArrive, month) << c.rows << " cells";
        EXPECT_TRUE(target->HasGeneral(g)) << c.rows;
        EXPECT_EQ(0, g->GetOrder()) << c.rows;
        EXPECT_FALSE(b.odaMain->HasArrivedGeneral(g)) << c.rows;
    }
}

TEST_F(MoveBushou, ChecksOfTheGeneralCommand)
{
    CShiroHandle distant = OdaCastleAt(2, 50, 100);
    struct Case {
        const char* what;
        CShiroHandle target;
        const char* text;
    };
    const Case cases[] = {
        {"no castle", CShiroHandle(), "對象城無效。"},
        {"another clan's", b.takedaMain, "不是本國的城。"},
        {"own", distant, ""},
    };
    for (const Case& c : cases) {
        CMoveBushouCommand cmd(&issuer, b.odaRetainer, c.target);
        cmd.Check();
        CString text;
        cmd.GetFailureText(text);
        EXPECT_STREQ(c.text, static_cast<const char*>(text)) << c.what;
    }

    // A siege holds nobody: a general summoned out of a besieged castle sets
    // out as from any other.
    Surround(b.odaBranch);
    ASSERT_TRUE(b.odaBranch->IsBesieged());
    CBushouList branch;
    b.odaBranch->GetGenerals(branch);
    CBushouHandle lord = branch.GetHead();
    lord->SetCastleTarget(b.odaMain);
    lord->SetOrder(ORDER_MOVE);
    CMoveBushouCommand besieged(&issuer, lord, b.odaMain);
    besieged.Check();
    CString text;
    besieged.GetFailureText(text);
    EXPECT_STREQ("", static_cast<const char*>(text));
}

TEST_F(MoveBushou, AConfusedGeneralMarkedForMovingDropsOrder39)
{
    CShiroHandle distant = OdaCastleAt(2, 50, 100);
    CBushouHandle g = b.odaRetainer;
    g->SetCastleTarget(distant);
    g->SetOrder(ORDER_MOVE);
    g->SetConfusion();
    RunToEnd(new CMoveBushouCommand(&issuer, g, distant));
    EXPECT_EQ(0, g->GetOrder()) << "the order would otherwise stay for ever";
    EXPECT_TRUE(b.odaMain->HasGeneral(g));
    EXPECT_FALSE(b.odaMain->HasArrivedGeneral(g));
}

TEST_F(MoveBushou, DialogPicksListsAndApplies)
{
    CShiroHandle distant = OdaCastleAt(2, 50, 100);
    CMoveBushouChoice dispatch(kMoveDispatch, b.odaMain);
    EXPECT_TRUE(dispatch.GetSource() == b.odaMain);
    EXPECT_FALSE(IsValidShiro(dispatch.GetDest()));
    EXPECT_EQ(kMovePickDest, dispatch.GetPickTarget());
    CShiroList offered;
    dispatch.GetOfferedCastles(offered);
    EXPECT_EQ(3, offered.GetCount());

    // The source's generals, those in its corps included, who cannot be marked.
    CBushouList listed;
    dispatch.GetListedGenerals(listed);
    CBushouHandle corpsLeader = b.odaCorps->GetCommander();
    EXPECT_TRUE(listed.FindPosition(corpsLeader, nullptr, nullptr));
    EXPECT_FALSE(dispatch.SetMarked(corpsLeader, true));
    EXPECT_FALSE(dispatch.SetMarked(b.odaRonin, true)) << "a ronin is no clan member";
    EXPECT_TRUE(dispatch.SetMarked(b.odaRetainer, true));
    EXPECT_FALSE(dispatch.CanApply()) << "no destination yet";

    // Picking the source as destination clears the source, and back.
    dispatch.Pick(b.odaMain);
    EXPECT_TRUE(dispatch.GetDest() == b.odaMain);
    EXPECT_FALSE(IsValidShiro(dispatch.GetSource()));
    EXPECT_EQ(0, dispatch.GetMarked().GetCount()) << "the list emptied with the source";
    dispatch.SetPickTarget(kMovePickSource);
    dispatch.Pick(b.odaMain);
    EXPECT_TRUE(dispatch.GetSource() == b.odaMain);
    EXPECT_FALSE(IsValidShiro(dispatch.GetDest()));
    dispatch.SetPickTarget(kMovePickDest);
    dispatch.Pick(distant);

    CString text;
    dispatch.FormatTravelTime(text);
    EXPECT_STREQ("1個月", static_cast<const char*>(text));
    ASSERT_TRUE(dispatch.SetMarked(b.odaRetainer, true));
    ASSERT_TRUE(dispatch.SetMarked(b.odaOfficer, true));
    EXPECT_TRUE(dispatch.Apply());
    EXPECT_EQ(ORDER_MOVE, b.odaOfficer->GetOrder());
    EXPECT_TRUE(b.odaOfficer->GetOrderTargetCastle() == distant);
    EXPECT_EQ(2, dispatch.GetApplied().GetCount());
    EXPECT_FALSE(dispatch.SetMarked(b.odaOfficer, true)) << "already ordered to move";
    EXPECT_FALSE(dispatch.Apply()) << "nothing marked";

    // A summon lists the clan's generals outside the destination only.
    CMoveBushouChoice summon(kMoveSummon, b.odaMain);
    summon.GetListedGenerals(listed);
    EXPECT_FALSE(listed.FindPosition(b.odaHead, nullptr, nullptr));
    EXPECT_FALSE(listed.FindPosition(b.odaRetainer, nullptr, nullptr));
    CBushouList branch;
    b.odaBranch->GetGenerals(branch);
    EXPECT_TRUE(listed.FindPosition(branch.GetHead(), nullptr, nullptr));
    summon.SetPickTarget(kMovePickSource);
    EXPECT_EQ(kMovePickDest, summon.GetPickTarget()) << "a summon picks its destination only";
    summon.FormatTravelTime(text);
    EXPECT_STREQ(" ", static_cast<const char*>(text));
}

TEST_F(MoveBushou, TravelTimeShowsYearsAboveTwentyThreeMonths)
{
    // Two distant cells of the map: 23 months need 23 × 80 cells, more than the
    // map, so the months text is checked through the formatter directly.
    CString text;
    FormatMonthsText(text, 23);
    EXPECT_STREQ("23個月", static_cast<const char*>(text));
    FormatMonthsText(text, 24);
    EXPECT_STREQ("2年", static_cast<const char*>(text));
}

// What the test's dialog does with the choice.
void (*g_script)(CMoveBushouChoice&) = nullptr;
void ScriptedDialog(CMoveBushouChoice& choice)
{
    if (g_script)
        g_script(choice);
}

TEST_F(MoveBushou, PlayerCommandRefusesAndPushesOneMovePerGeneral)
{
    RegisterMoveBushouDialog(ScriptedDialog);
    b.oda->SetPlayer();

    // Refusals, as notices.
    CShiroHandle lone = b.takedaMain;
    for (int mode : {kMoveDispatch, kMoveSummon}) {
        CPlayerMoveBushouCommand cmd(&issuer, lone, mode);
        cmd.Check();
        CString text;
        cmd.GetFailureText(text);
        EXPECT_STREQ(mode == kMoveDispatch ? "只有一座支配城，無法移動。" : "只有一座支配城，無法召集。",
                     static_cast<const char*>(text));
    }

    // Cancel after one apply still moves what was applied.
    CShiroHandle distant = OdaCastleAt(2, 50, 100);
    g_script = [](CMoveBushouChoice& c) {
        CShiroList castles;
        c.GetOfferedCastles(castles);
        c.Pick(castles.GetTail());
        CBushouList listed;
        c.GetListedGenerals(listed);
        for (POSITION pos = listed.GetHeadPosition(); pos;)
            c.SetMarked(listed.GetNext(pos), true);
        c.Apply();
        c.SetMarked(listed.GetHead(), true);  // marked, never applied: stays
    };
    issuer.Push(new CPlayerMoveBushouCommand(&issuer, b.odaMain, kMoveDispatch));
    issuer.RunPasses(30);
    EXPECT_TRUE(distant->HasGeneral(b.odaRetainer));
    EXPECT_TRUE(distant->HasGeneral(b.odaOfficer));
    EXPECT_TRUE(distant->HasGeneral(b.odaHead));
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaCorps->GetCommander()) == 0);

    // The branch lord waits with an order the dialog wrote: nobody is left
    // to summon into his castle.
    CBushouList branch;
    b.odaBranch->GetGenerals(branch);
    branch.GetHead()->SetOrder(ORDER_MOVE);
    CPlayerMoveBushouCommand none(&issuer, b.odaBranch, kMoveSummon);
    none.Check();
    CString text;
    none.GetFailureText(text);
    EXPECT_STREQ("沒有可以召集的武將。", static_cast<const char*>(text));
    g_script = nullptr;
    RegisterMoveBushouDialog(nullptr);
}

TEST_F(MoveBushou, PlayerOrderPhaseCarriesOutMovesAndLeavesUnitsAlone)
{
    b.oda->SetPlayer();
    CShiroHandle distant = OdaCastleAt(2, 50, 100);  // 40 cells: arrives at once
    CBushouHandle g = b.odaRetainer;
    g->SetCastleTarget(distant);
    g->SetOrder(ORDER_MOVE);
    g->LeaveCastle();  // out on the road since an earlier month
    g->SetOrderCounter(160);
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(g));

    // A corps without order in a castle that is not delegated stays put;
    // organise and split orders ask the player's slot, empty here.
    CGundanUnitHandle corps = b.odaCorps;
    CBushouList members;
    ToUnitHandle(corps)->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        members.GetNext(pos)->SetOrder(0);
    const CMapPoint before = ToUnitHandle(corps)->GetPosition();

    issuer.Push(new CPlayerOrderPhaseProcess(&issuer, b.oda));
    issuer.RunPasses(40);
    EXPECT_TRUE(distant->HasGeneral(g));
    EXPECT_EQ(0, g->GetOrder());
    EXPECT_TRUE(ToUnitHandle(corps)->GetPosition() == before);

    struct Case {
        int code;
        bool delegated;
        bool built;
        int factory;
    };
    const Case cases[] = {
        {ORDER_NONE, false, false, 0},
        {ORDER_NONE, true, true, ORDER_FACTORY_POST_TURN_UNIT},
        {ORDER_ATTACK, false, true, ORDER_FACTORY_POST_TURN_UNIT},
        {ORDER_ORGANIZE, false, true, ORDER_FACTORY_PLAYER_UNIT},
        {ORDER_SPLIT, false, true, ORDER_FACTORY_PLAYER_UNIT},
        {ORDER_DESTROY, false, true, ORDER_FACTORY_POST_TURN_UNIT},
        {ORDER_MOVE, false, true, ORDER_FACTORY_POST_TURN_UNIT},
        {ORDER_BETRAYAL, false, false, 0},
        {ORDER_SLANDER, false, false, 0},
        {ORDER_RETURN, false, false, 0},
    };
    for (const Case& c : cases) {
        CBushouHandle commander = corps->GetCommander();
        commander->SetOrder(c.code);
        if (c.delegated)
            b.odaMain->SetDelegated();
        else
            b.odaMain->EndDelegation();
        COrderRequest request;
        int factory = -1;
        const bool built = PreparePlayerUnitOrder(ToUnitHandle(corps), b.odaMain, request, factory);
        EXPECT_EQ(c.built, built) << "order " << c.code << (c.delegated ? " delegated" : "");
        if (built && c.built) {
            EXPECT_EQ(c.factory, factory) << "order " << c.code;
        }
    }

    // A family nobody has registered yet (the player's organise command)
    // builds nothing, and its order stays for the day it does.
    b.odaMain->EndDelegation();
    corps->GetCommander()->SetOrder(ORDER_ORGANIZE);
    issuer.Push(new CPlayerOrderPhaseProcess(&issuer, b.oda));
    issuer.RunPasses(20);
    EXPECT_EQ(ORDER_ORGANIZE, corps->GetCommander()->GetOrder());
    EXPECT_TRUE(ToUnitHandle(corps)->GetPosition() == before);
}

} // namespace
