// The computer's construction units on a small world: which work a castle
// chooses for a new unit and who goes, which units it calls home, and that a
// retried work never puts a general in two units.
#include "commands/OrderCodes.h"
#include "computer/ComConstructionStep.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiWorkCommand.h"
#include "map/MapCell.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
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

class ComConstruction : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        for (int a = 0; a < 64; ++a)
            for (int c = 0; c < 64; ++c)
                SetCountryDistance(CCountryHandle(a), CCountryHandle(c), a == c ? 0 : 2);
        b.SetMonthsPlayed(13, 1561, 2);
        b.odaMain->SetGold(5000);
        b.odaBranch->SetGold(5000);
        // Both Oda castles lie far from any enemy castle.
        for (CShiroHandle c : {b.odaMain, b.odaBranch}) {
            c->BuildProfile();
            EXPECT_TRUE(c->TestNoEnemyCastleNear(0));
        }
        // Nobody at Kiyosu is free until a test frees him.
        CBushouList in;
        b.odaMain->GetGenerals(in);
        for (POSITION pos = in.GetHeadPosition(); pos;)
            in.GetNext(pos)->SetActed();
    }
    // A river beside the castle with dry fields on the castle's land round it.
    CMapPoint LayRiver()
    {
        const CMapPoint home = b.odaMain->GetPosition();
        CMapPoint river = home;
        river.Step(2, 0);
        CMapPoint next = river;
        next.Step(1, 0);
        CMapPoint field = river;
        field.StepInDirection(2);
        for (const CMapPoint& p : {river, next, field})
            CMapCellHandle(p)->SetCastleSite(64 + b.odaMain->GetId() / 5);
        for (const CMapPoint& p : {river, next})
            CMapCellHandle(p)->SetTerrainFeature(150);
        CMapCellHandle cell(field);
        cell->SetFlags(cell->GetFlags() | CMapCell::FlagRiverNear);
        EXPECT_TRUE(cell->IsPlain());
        EXPECT_TRUE(cell->GetCastle().IsEqual(b.odaMain));
        return river;
    }
    // Frees n generals of Kiyosu (new ones when there are too few).
    void FreeGenerals(int n)
    {
        CBushouList in;
        b.odaMain->GetGenerals(in);
        for (POSITION pos = in.GetHeadPosition(); pos && n > 0; --n)
            in.GetNext(pos)->ClearActed();
        for (int id = 100; n > 0; --n, ++id)
            b.AddGeneral(id, "某", "某", 2, b.odaMain);
    }
    CNaiseiUnitHandle WorkUnit(CShiroHandle castle, int id, int order, int x, int y)
    {
        CBushouHandle g = b.AddGeneral(id, "工", "某", 3, castle);
        castle->RemoveGeneral(g);
        CNaiseiUnitHandle unit = b.AddWorkUnit(castle, {g}, x, y);
        unit->SetMembersOrder(order);
        return unit;
    }
    // Every general in at most one of the castles' lists and the units.
    void ExpectNobodyTwice()
    {
        CBushouList all;
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;) {
            CBushouHandle g = all.GetNext(pos);
            int places = 0;
            for (CShiroHandle c : {b.odaMain, b.odaBranch, b.takedaMain})
                places += c->HasGeneral(g) + c->HasArrivedGeneral(g);
            CUnitList units;
            units.CollectAll();
            for (POSITION at = units.GetHeadPosition(); at;)
                places += units.GetNext(at)->HasMember(g);
            EXPECT_LE(places, 1) << g->GetId();
        }
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

// Flood control needs two free generals and sends a crew of one to the river.
TEST_F(ComConstruction, FloodControlTakesTwoFreeGeneralsAndSendsOne)
{
    const CMapPoint river = LayRiver();
    b.odaMain->SetMaxDefense(b.odaMain->GetDefense());
    FreeGenerals(1);
    {
        CComConstructionStep step(&issuer, b.odaMain, 0, -1);
        EXPECT_FALSE(step.Decide()) << "one free general plans no flood control";
        EXPECT_EQ(0, step.GetChosenWork());
    }
    FreeGenerals(2);
    CComConstructionStep step(&issuer, b.odaMain, 0, -1);
    ASSERT_TRUE(step.Decide());
    ASSERT_EQ(ORDER_FLOOD_CONTROL, step.GetChosenWork());
    EXPECT_TRUE(step.GetFloodStart().Equals(river.x, river.y) || step.GetFloodEnd().Equals(river.x, river.y));
    std::unique_ptr<CCommand> command(step.CreateWorkCommand());
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Check());
    CNaiseiUnitHandle unit = step.GetCurrentUnit();
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_EQ(1, unit->GetMemberCount());
    EXPECT_EQ(ORDER_FLOOD_CONTROL, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetPlanStartCell().IsValid() && unit->GetPlanEndCell().IsValid());
    EXPECT_FALSE(b.odaMain->HasGeneral(unit->GetCommander())) << "the crew left the castle";
    ExpectNobodyTwice();
}

// Only the headquarters forms a repair crew, never larger than who is free;
// elsewhere an idle unit of the castle is given the repair of its castle,
// aimed at the castle so that the repair's own check passes.
TEST_F(ComConstruction, RepairCrewsComeFromTheHeadquartersAndAimAtTheCastle)
{
    for (CShiroHandle c : {b.odaMain, b.odaBranch}) {
        c->SetMaxDefense(100);
        c->SetDefenseRaw(20);
    }
    FreeGenerals(1);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SetRandomSeed(seed);
        CComConstructionStep step(&issuer, b.odaMain, 0, -1);
        ASSERT_TRUE(step.Decide());
        ASSERT_EQ(ORDER_REPAIR, step.GetChosenWork());
        std::unique_ptr<CCommand> command(step.CreateWorkCommand());
        ASSERT_TRUE(command);
        EXPECT_EQ(1, step.GetCurrentUnit()->GetMemberCount()) << "a crew of one from the one free general";
        step.ResetUnit();
        ExpectNobodyTwice();
    }

    CComConstructionStep branch(&issuer, b.odaBranch, 0, -1);
    ASSERT_TRUE(branch.Decide());
    EXPECT_EQ(ORDER_REPAIR, branch.GetChosenWork());
    EXPECT_EQ(nullptr, branch.CreateWorkCommand()) << "not the headquarters: no new repair crew";

    CNaiseiUnitHandle idle = WorkUnit(b.odaBranch, 40, ORDER_NONE, 58, 64);
    CComConstructionStep step(&issuer, b.odaBranch, 0, -1);
    ASSERT_EQ(1u, step.GetListedUnits().size());
    step.SetCurrentUnit(idle);
    ASSERT_TRUE(step.Decide());
    ASSERT_EQ(ORDER_REPAIR, step.GetChosenWork());
    std::unique_ptr<CCommand> command(step.CreateWorkCommand());
    ASSERT_TRUE(command);
    EXPECT_TRUE(idle->GetTargetCastle().IsEqual(b.odaBranch));
    EXPECT_TRUE(command->Check());
}

// Short of gold a castle calls home its flood, repair and road units and
// leaves the castle builders be; under a threat it calls home every unit
// whose work outlasts the month.
TEST_F(ComConstruction, UnitsAreCalledHomeWhenGoldRunsOutOrAThreatNears)
{
    FreeGenerals(1);
    const int orders[] = {ORDER_FLOOD_CONTROL, ORDER_REPAIR, ORDER_PAVE_ROAD, ORDER_BUILD_CASTLE};
    std::vector<CNaiseiUnitHandle> units;
    for (int i = 0; i < 4; ++i)
        units.push_back(WorkUnit(b.odaMain, 40 + i, orders[i], 42 + 2 * i, 52));
    b.odaMain->SetGold(80);
    issuer.Push(new CComConstructionStep(&issuer, b.odaMain, 0, -1));
    issuer.RunPasses(40);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(orders[i]);
        ASSERT_TRUE(IsValidNaiseiUnit(units[i]));
        const bool home = orders[i] != ORDER_BUILD_CASTLE;
        EXPECT_EQ(home ? ORDER_MOVE : ORDER_BUILD_CASTLE, units[i]->GetOrderCode());
        if (home) {
            EXPECT_TRUE(units[i]->GetTargetCastle().IsEqual(b.odaMain));
        }
    }

    // A Takeda corps three cells off: the work that ends this month goes on.
    b.odaMain->SetGold(5000);
    for (int i = 0; i < 2; ++i) {
        units[i]->SetMembersOrder(ORDER_BUILD_CASTLE);
        units[i]->SetWorkProgress(i == 0 ? 0 : 30000);
    }
    const CMapPoint home = b.odaMain->GetPosition();
    b.takeda->SetFriendship(b.oda, 0);
    CBushouHandle t = b.AddGeneral(60, "某", "乙", 2, b.takedaMain);
    b.takedaMain->RemoveGeneral(t);
    t->SetSoldiers(3000);
    CMapPoint off = home;
    while (off.Distance(home) < 3)
        off.StepInDirection(2);
    CGundanUnitHandle raid = b.AddCorps(b.takedaMain, {t}, off.x, off.y);
    ToUnitHandle(raid)->SetMembersOrder(ORDER_ATTACK);
    ToUnitHandle(raid)->SetMembersCastleTarget(b.odaMain);
    ASSERT_EQ(3, ToUnitHandle(raid)->GetPosition().Distance(home));
    b.odaMain->BuildProfile();
    ASSERT_TRUE(b.odaMain->TestCorpsNearWide(0));
    ASSERT_FALSE(b.odaMain->TestProfileFlag(0));
    issuer.Push(new CComConstructionStep(&issuer, b.odaMain, 0, -1));
    issuer.RunPasses(40);
    EXPECT_EQ(ORDER_BUILD_CASTLE, units[0]->GetOrderCode()) << "done within the month";
    EXPECT_EQ(ORDER_MOVE, units[1]->GetOrderCode()) << "work beyond the month";
    ExpectNobodyTwice();
}

// A work that fails its check is decided again for the same unit: a listed
// unit stays whole, a unit formed for it goes back into the castle.
TEST_F(ComConstruction, ARetriedWorkKeepsTheListedUnitAndSendsANewOneHome)
{
    FreeGenerals(3);
    CNaiseiUnitHandle listed = WorkUnit(b.odaMain, 40, ORDER_NONE, 44, 52);
    CComConstructionStep step(&issuer, b.odaMain, 0, -1);
    step.SetCurrentUnit(listed);
    step.ResetUnit();
    EXPECT_TRUE(step.GetCurrentUnit().IsEqual(listed));
    EXPECT_EQ(1, listed->GetMemberCount());

    b.odaMain->SetMaxDefense(100);
    b.odaMain->SetDefenseRaw(20);
    CComConstructionStep fresh(&issuer, b.odaMain, ORDER_REPAIR, -1);
    ASSERT_TRUE(fresh.Decide());
    std::unique_ptr<CCommand> command(fresh.CreateWorkCommand());
    ASSERT_TRUE(command);
    CNaiseiUnitHandle formed = fresh.GetCurrentUnit();
    CBushouList crew;
    formed->GetMembers(crew);
    ASSERT_FALSE(crew.IsEmpty());
    fresh.ResetUnit();
    EXPECT_FALSE(IsValidNaiseiUnit(fresh.GetCurrentUnit()));
    for (POSITION pos = crew.GetHeadPosition(); pos;) {
        CBushouHandle g = crew.GetNext(pos);
        EXPECT_TRUE(b.odaMain->HasGeneral(g)) << g->GetId();
        EXPECT_FALSE(g->HasUnit());
    }
    ExpectNobodyTwice();
}

// A road goes from a main castle to the province's branch castle of the
// month's turn, only when that castle lies more than ten cells away.
TEST_F(ComConstruction, ARoadLeadsToTheMonthsFarBranchCastle)
{
    CShiroHandle distant = b.AddCastle(2, "遠城", 50, 80, b.oda);
    const CMapPoint home = b.odaMain->GetPosition();
    for (int i = 0; i < 25; ++i) {
        const CMapPoint p = CNaiseiDevelopCommand::GetBlockCell(home.x, home.y, i);
        if (p == home)
            continue;
        CMapCellHandle cell(p);
        cell->SetCastleSite(64 + b.odaMain->GetId() / 5);
        cell->SetKensetsu(6);
    }
    b.odaMain->BuildProfile();
    ASSERT_GE(b.odaMain->GetDevelopmentRatio(), 35);
    b.odaMain->SetMaxDefense(b.odaMain->GetDefense());
    FreeGenerals(4);
    ASSERT_GT(home.Distance(distant->GetPosition()), 10);
    ASSERT_LE(home.Distance(b.odaBranch->GetPosition()), 10);
    struct Case {
        int month;
        bool road;
    } const cases[] = {{5, true}, {4, false}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        b.SetMonthsPlayed(13, 1561, c.month);
        CComConstructionStep step(&issuer, b.odaMain, 0, -1);
        EXPECT_EQ(c.road, step.Decide());
        EXPECT_EQ(c.road ? ORDER_PAVE_ROAD : 0, step.GetChosenWork());
        if (c.road) {
            EXPECT_TRUE(step.GetRoadEnd() == distant->GetPosition());
        }
    }
    b.SetMonthsPlayed(13, 1561, 5);
    CComConstructionStep step(&issuer, b.odaMain, ORDER_PAVE_ROAD, -1);
    ASSERT_TRUE(step.Decide());
    std::unique_ptr<CCommand> command(step.CreateWorkCommand());
    ASSERT_TRUE(command);
    CNaiseiUnitHandle unit = step.GetCurrentUnit();
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_GE(unit->GetMemberCount(), 3);
    EXPECT_TRUE(unit->GetEndCell() == distant->GetPosition());
    ExpectNobodyTwice();
}

// A castle without a free general does not take its turn.
TEST_F(ComConstruction, ACastleWithNobodyFreeSkipsTheStep)
{
    CComConstructionStep step(&issuer, b.odaMain, 0, -1);
    EXPECT_TRUE(step.GetAvailable().IsEmpty());
    EXPECT_FALSE(step.CanStart());
}

}  // namespace
