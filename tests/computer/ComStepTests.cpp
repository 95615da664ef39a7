// The computer's troop steps and automatic corps orders, with a stand-in
// attack order registered under code 1 that records what it was aimed at.
#include "commands/OrderCodes.h"
#include "computer/ComGundanCommands.h"
#include "computer/ComInterceptStep.h"
#include "computer/ComTroopSteps.h"
#include "computer/GundanAutoCommand.h"
#include "corps/GundanCommand.h"
#include "corps/GundanMoveCommand.h"
#include "map/MapCell.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "computer/ComDaimyouProcess.h"
#include "runtime/Random.h"
#include "shell/TurnProcess.h"
#include "tests/support/ComMarchStandIn.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct AttackRecord {
    int corps;
    int castle;
    int targetCorps;
};
std::vector<AttackRecord> g_attacks;

// Stands in for the attack family: records its targets when it is issued
// (made and checked by a step, or pushed) and walks like every corps order.
class ComStepTestAttack : public CGundanCommand {
public:
    ComStepTestAttack(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle, CGundanUnitHandle target)
        : CGundanCommand(parent, 1, corps), m_castle(castle), m_corps(target)
    {
    }
    void OnActivate() override
    {
        CGundanCommand::OnActivate();
        Record();
    }
    // The steps hand back the checked order without pushing it in these tests.
    bool CheckSubject() override
    {
        if (!CGundanCommand::CheckSubject())
            return false;
        if (!m_recorded)
            Record();
        return true;
    }

private:
    void Record()
    {
        if (m_recorded)
            return;
        m_recorded = true;
        g_attacks.push_back({ToUnitHandle(m_gundan)->GetId(), IsValidShiro(m_castle) ? m_castle->GetId() : -1,
                             IsValidGundanUnit(m_corps) ? ToUnitHandle(m_corps)->GetId() : -1});
    }
    CShiroHandle m_castle;
    CGundanUnitHandle m_corps;
    bool m_recorded = false;
};

CCommand* BuildComStepTestAttack(const COrderRequest& r)
{
    return new ComStepTestAttack(r.phase, r.corps, r.targetCastle, r.targetCorps);
}

class ComSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        for (int a = 0; a < 64; ++a)
            for (int c = 0; c < 64; ++c)
                SetCountryDistance(CCountryHandle(a), CCountryHandle(c), a == c ? 0 : 1);
        b.SetMonthsPlayed(12, 1561, 1);
        g_attacks.clear();
        attack.reset(new ScopedAttackOrder(BuildComStepTestAttack));
        // A well-manned main castle with soldiers and rations to spare.
        for (int id = 100; id < 106; ++id)
            b.AddGeneral(id, "某", "某", 2, b.odaMain);
        b.odaMain->SetSoldiers(6000);
        b.odaMain->SetRations(20000);
        b.takedaMain->SetSoldiers(1500);
    }
    void TearDown() override { attack.reset(); }
    void Run(CProcess* p)
    {
        issuer.Push(p);
        issuer.RunPasses(40);
    }
    int IdleStrength() const { return b.odaMain->ComputeStrength(1); }
    // A corps of one new general of the castle, standing on (x, y).
    CGundanUnitHandle CorpsOf(CShiroHandle castle, int id, int x, int y, int soldiers)
    {
        CBushouHandle g = b.AddGeneral(id, "某", "某", 3, castle);
        castle->RemoveGeneral(g);
        g->SetSoldiers(soldiers);
        return b.AddCorps(castle, {g}, x, y);
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    std::unique_ptr<ScopedAttackOrder> attack;
};

// The attack window as the game has it: a castle weaker than the force, or
// two to four times as strong; nothing in between or beyond.
TEST_F(ComSteps, TheAttackStepTakesTheTargetCastleOnlyInsideItsWindow)
{
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    for (int id = 160; id < 164; ++id)
        b.AddGeneral(id, "某", "某", 2, b.takedaMain);
    b.takedaMain->SetSoldiers(3000);
    const int d = GetShiroDefenceFigure(b.takedaMain);
    ASSERT_GT(d, 2500);
    struct Case {
        int tenthsOfA;  // D as tenths of the available troops A
        bool attacked;
    } cases[] = {{8, true}, {15, false}, {30, true}, {45, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenthsOfA);
        g_attacks.clear();
        const int a = d * 10 / c.tenthsOfA;
        ASSERT_GE(a, 500);
        b.odaMain->SetSoldiers(1000 + a);
        ASSERT_LE(a, IdleStrength());
        CComGundanAttackStep step(&issuer, b.odaMain, 1);
        ASSERT_TRUE(step.CanStart());
        CCommand* order = step.PickAndCreate();
        EXPECT_EQ(c.attacked, order != nullptr);
        if (c.attacked) {
            // The computer's own march on the castle.
            CComGundanAttackCommand* march = dynamic_cast<CComGundanAttackCommand*>(order);
            ASSERT_NE(nullptr, march);
            EXPECT_TRUE(march->GetTargetCastle().IsEqual(b.takedaMain));
            CGundanUnitHandle formed = march->GetGundanUnit();
            EXPECT_LE(formed->GetSoldiers(), a) << "never more than the castle spares";
            // A main castle draws up to ten times its defence, so all of A goes.
            EXPECT_GT(formed->GetSoldiers(), a / 2);
            delete order;
        }
    }
}

// A castle with a target attacks that one or none, however weak its
// neighbours; without a target the foreign castles within reach are taken on.
TEST_F(ComSteps, ACastleWithATargetAttacksOnlyThatCastle)
{
    const int d = GetShiroDefenceFigure(b.takedaMain);
    b.odaMain->SetSoldiers(1000 + d * 10 / 15);  // D is one and a half times A
    CShiroHandle weak = b.AddCastle(6, "小城", 82, 44, b.takeda);
    b.AddGeneral(110, "某", "某", 3, weak);
    weak->SetSoldiers(400);
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    {
        CComGundanAttackStep step(&issuer, b.odaMain, 1);
        ASSERT_TRUE(step.CanStart());
        ASSERT_EQ(1, static_cast<int>(step.GetCandidates().GetCount()));
        EXPECT_TRUE(step.GetCandidates().GetHead().IsEqual(b.takedaMain));
        EXPECT_EQ(nullptr, step.PickAndCreate()) << "the target is out of the window, and no other is tried";
    }
    b.odaMain->SetTargetCastleRaw(CShiroHandle());
    CComGundanAttackStep step(&issuer, b.odaMain, 1);
    ASSERT_TRUE(step.CanStart());
    CCommand* order = step.PickAndCreate();
    CComGundanAttackCommand* march = dynamic_cast<CComGundanAttackCommand*>(order);
    ASSERT_NE(nullptr, march);
    EXPECT_TRUE(march->GetTargetCastle().IsEqual(weak));
    delete order;
}

// An attack its own check refuses (here on a castle of the house itself)
// sends the corps it formed back in with everything it took.
TEST_F(ComSteps, ARefusedAttackSendsTheCorpsBackWithEverything)
{
    b.odaBranch->SetSoldiers(300);
    b.odaMain->SetTargetCastleRaw(b.odaBranch);
    b.odaMain->SetSoldiers(1000 + GetShiroDefenceFigure(b.odaBranch) * 2);
    const int soldiers = b.odaMain->GetSoldiers(), rations = b.odaMain->GetRations();
    const int generals = b.odaMain->CountGenerals(), idle = b.odaMain->CountIdleGenerals();
    CComGundanAttackStep step(&issuer, b.odaMain, 1);
    ASSERT_TRUE(step.CanStart());
    EXPECT_EQ(nullptr, step.PickAndCreate());
    EXPECT_EQ(soldiers, b.odaMain->GetSoldiers());
    EXPECT_EQ(rations, b.odaMain->GetRations());
    EXPECT_EQ(generals, b.odaMain->CountGenerals());
    EXPECT_EQ(idle, b.odaMain->CountIdleGenerals()) << "they may still act this turn";
    EXPECT_EQ(1, b.odaMain->CountUnits()) << "only the corps it had before";
}

TEST_F(ComSteps, TroopStepsStayHomeWhenTheCastleCannotSpareOrIsUnderAttack)
{
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    {
        b.odaMain->SetSoldiers(1000);
        CComGundanAttackStep step(&issuer, b.odaMain, 1);
        EXPECT_EQ(nullptr, step.CanStart() ? step.PickAndCreate() : nullptr) << "1000 soldiers spare none";
    }
    b.odaMain->SetSoldiers(4000);
    // A corps with an attack order on the castle keeps the move step home.
    CBushouHandle raider = b.AddGeneral(120, "某", "某", 3, b.takedaMain);
    b.takedaMain->RemoveGeneral(raider);
    CGundanUnitHandle corps = b.AddCorps(b.takedaMain, {raider}, 70, 50);
    raider->SetOrder(ORDER_ATTACK);
    raider->SetCastleTarget(b.odaMain);
    EXPECT_FALSE(IsFreeOfAttackOrders(b.odaMain));
    CComGundanMoveStep move(&issuer, b.odaMain, 1);
    EXPECT_FALSE(move.CanStart());
    (void)corps;
}

TEST_F(ComSteps, TheMoveStepOccupiesAnEmptyCastleOnceWithAtLeastFiveHundred)
{
    CShiroHandle empty = b.AddCastle(2, "空城", 56, 58);
    ASSERT_TRUE(empty->IsEmpty());
    empty->SetSoldiers(3500);
    CComGundanMoveStep step(&issuer, b.odaMain, 1);
    ASSERT_TRUE(step.CanStart());
    EXPECT_TRUE(step.GetCandidates().Find(empty) != nullptr);
    CCommand* order = step.PickAndCreate();
    ASSERT_NE(nullptr, order);
    CGundanUnitHandle formed = static_cast<CGundanCommand*>(order)->GetGundanUnit();
    EXPECT_GE(formed->GetSoldiers(), 500) << "even to a castle holding 3000 or more";
    // Next month the corps on its way is enough.
    ToUnitHandle(formed)->SetMembersOrder(ORDER_MOVE);
    ToUnitHandle(formed)->SetMembersCastleTarget(empty);
    delete order;
    CComGundanMoveStep again(&issuer, b.odaMain, 1);
    EXPECT_FALSE(again.CanStart()) << "no second corps to the same empty castle";
}

TEST(ComInterceptGenerals, HowManyGoAgainstACorps)
{
    struct Case {
        int members, targetSoldiers, idle, castleSoldiers, expected;
    } cases[] = {
        {3, 2000, 8, 1500, 0},   // a small corps stronger than the castle: none go
        {3, 500, 4, 1500, 4},    // min(M + 1, G)
        {3, 500, 8, 1500, 6},    // clamp(M + 3, 6, G)
        {5, 500, 7, 1500, 7},    // M + 3 clamped to the generals there are
        {3, 500, 14, 1500, 13},  // max(G - 1, 11)
        {8, 500, 12, 1500, 11},  // max(M + 3, 6)
        {12, 500, 4, 1500, 0},   // a big corps and fewer than five: none
        {12, 500, 7, 1500, 5},
        {12, 500, 13, 1500, 10}, // G < M + 2
        {12, 500, 14, 1500, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members * 1000 + c.idle);
        EXPECT_EQ(c.expected, GetInterceptGenerals(c.members, c.targetSoldiers, c.idle, c.castleSoldiers));
    }
}

TEST_F(ComSteps, TheInterceptStepAttacksTheWeakestAdjacentCorps)
{
    b.odaMain->CountLandNeighbours();
    auto takedaCorps = [&](int id, int x, int y, int soldiers) {
        CBushouHandle g = b.AddGeneral(id, "某", "某", 3, b.takedaMain);
        b.takedaMain->RemoveGeneral(g);
        g->SetSoldiers(soldiers);
        return b.AddCorps(b.takedaMain, {g}, x, y);
    };
    CGundanUnitHandle strong = takedaCorps(130, 50, 61, 900);
    CGundanUnitHandle weak = takedaCorps(131, 50, 59, 200);
    ASSERT_EQ(1, ToUnitHandle(weak)->GetPosition().Distance(b.odaMain->GetPosition()));
    ASSERT_LT(2, b.odaMain->GetLandNeighbourCount()) << "not hemmed in";
    CComInterceptStep step(&issuer, b.odaMain, 1);
    ASSERT_TRUE(step.CanStart());
    EXPECT_EQ(1, step.IsBesiegedStart());
    CCommand* order = step.PickAndCreate();
    ASSERT_NE(nullptr, order);
    ASSERT_EQ(1u, g_attacks.size());
    EXPECT_EQ(ToUnitHandle(weak)->GetId(), g_attacks[0].targetCorps) << "fewest soldiers first";
    CGundanUnitHandle formed = static_cast<CGundanCommand*>(order)->GetGundanUnit();
    EXPECT_EQ(6, ToUnitHandle(formed)->GetMemberCount()) << "clamp(M + 3, 6, G) with six to ten idle generals";
    delete order;
    (void)strong;

    // An independent lord's castle passes the test and sends nobody.
    CShiroHandle free = b.AddCastle(3, "獨立", 20, 20);
    CBushouHandle lord = b.AddGeneral(140, "某", "某", BUSHOU_INDEPENDENT, free);
    ASSERT_TRUE(free->HasIndependentLord()) << lord->GetId();
    CComInterceptStep alone(&issuer, free, 1);
    EXPECT_TRUE(alone.CanStart());
    EXPECT_EQ(nullptr, alone.PickAndCreate());
}

TEST_F(ComSteps, AutomaticOrdersLeaveOtherWorkAloneAndSendIdleCorpsHome)
{
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    // A domestic order is not the corps' business.
    u->SetMembersOrder(ORDER_REPAIR);
    CGundanAutoCommand domestic(&issuer, b.odaCorps);
    EXPECT_FALSE(domestic.CanStart());
    // No order and nothing about: home to its castle.
    u->SetMembersOrder(ORDER_NONE);
    const int before = u->GetPosition().Distance(b.odaMain->GetPosition());
    Run(new CGundanAutoCommand(&issuer, b.odaCorps));
    if (IsValidGundanUnit(b.odaCorps) && !u->IsDead()) {
        EXPECT_EQ(ORDER_MOVE, u->GetOrderCode());
        EXPECT_TRUE(u->GetTargetCastle().IsEqual(b.odaMain));
        EXPECT_LT(u->GetPosition().Distance(b.odaMain->GetPosition()), before);
    } else {
        EXPECT_TRUE(b.odaMain->HasGeneral(CBushouHandle(15))) << "or it is home already";
    }
}

TEST_F(ComSteps, AStoredMoveIsNeverReviewed)
{
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    const CMapPoint distantCell(60, 150);
    u->SetMembersOrder(ORDER_MOVE);
    u->SetMembersCellTarget(distantCell.x, distantCell.y);
    const int before = u->GetPosition().Distance(distantCell);
    Run(new CGundanAutoCommand(&issuer, b.odaCorps));
    EXPECT_EQ(ORDER_MOVE, u->GetOrderCode());
    EXPECT_EQ(distantCell, u->GetTarget());
    EXPECT_LT(u->GetPosition().Distance(distantCell), before);
    EXPECT_TRUE(u->HasActed());
}

TEST_F(ComSteps, OwnCastlesInReachAreRankedByWeightedDistance)
{
    // The corps in province 0, four cells from each castle.
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    u->SetMapPosition(50, 64);
    CMapCellHandle(CMapPoint(50, 64))->SetCountryId(0);
    b.AddProvince(2, "伊勢");
    CShiroHandle main2 = b.AddCastle(10, "城", 54, 64, b.oda);
    CShiroHandle branch2 = b.AddCastle(2, "城", 50, 68, b.oda);
    CGundanAutoCommand auto_(&issuer, b.odaCorps);
    ASSERT_EQ(4, u->GetPosition().Distance(b.odaMain->GetPosition()));
    ASSERT_EQ(4, u->GetPosition().Distance(branch2->GetPosition()));
    EXPECT_EQ(5, auto_.GetCastleWeight(b.odaMain)) << "own main castle";
    EXPECT_EQ(8, auto_.GetCastleWeight(branch2)) << "another branch castle";
    SetCountryDistance(CCountryHandle(0), CCountryHandle(2), 1);
    const int d = u->GetPosition().Distance(main2->GetPosition());
    EXPECT_EQ(d + d / 2 + 30, auto_.GetCastleWeight(main2))
        << "a castle one province away scores 30 more";
}

TEST_F(ComSteps, AMarchStopsForAHostileCorpsBesideItsLeg)
{
    CBushouHandle g = b.AddGeneral(150, "某", "某", 3, b.takedaMain);
    b.takedaMain->RemoveGeneral(g);
    g->SetSoldiers(300);
    CGundanUnitHandle enemy = b.AddCorps(b.takedaMain, {g}, 60, 71);
    ASSERT_EQ(1, ToUnitHandle(enemy)->GetPosition().Distance(ToUnitHandle(b.odaCorps)->GetPosition()));
    b.takeda->SetFriendship(b.oda, 0);
    ASSERT_GE(b.takeda->GetHostility(b.oda), 25);
    EXPECT_TRUE(FindComInterceptTarget(b.odaCorps, ToUnitHandle(b.odaCorps)->GetPosition()).IsEqual(enemy));
    b.takeda->SetFriendship(b.oda, 100);
    if (b.takeda->GetHostility(b.oda) < 25) {
        EXPECT_FALSE(IsValidGundanUnit(FindComInterceptTarget(b.odaCorps, ToUnitHandle(b.odaCorps)->GetPosition())))
            << "a friendly neighbour is passed by";
        // ... unless it marches on this corps' castle.
        g->SetOrder(ORDER_ATTACK);
        g->SetCastleTarget(b.odaMain);
        EXPECT_TRUE(FindComInterceptTarget(b.odaCorps, ToUnitHandle(b.odaCorps)->GetPosition()).IsEqual(enemy));
    }
}

// The computer's attack march: before its target it stops for a hostile
// corps beside the leg's end (and then waits for no castle); on its target
// nothing diverts it.
TEST_F(ComSteps, TheAttackMarchStopsForAHostileCorpsOnlyBeforeItsTarget)
{
    CGundanUnitHandle enemy = CorpsOf(b.takedaMain, 150, 60, 90, 300);
    b.takeda->SetFriendship(b.oda, 0);
    CUnitHandle u = ToUnitHandle(b.odaCorps), e = ToUnitHandle(enemy);
    struct Case {
        const char* what;
        CMapPoint corps, enemy;
        bool ready, arrived, intercepts;
    } cases[] = {
        {"on the way, nobody about", {60, 70}, {60, 90}, false, false, false},
        {"on the way, a hostile corps beside it", {60, 70}, {60, 71}, true, false, true},
        {"beside its target, a hostile corps beside it too", {80, 41}, {80, 42}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u->SetMapPosition(c.corps.x, c.corps.y);
        e->SetMapPosition(c.enemy.x, c.enemy.y);
        u->SetMembersOrder(ORDER_ATTACK);
        u->SetMembersCastleTarget(b.takedaMain);
        COrderTarget t;
        t.shiro = b.takedaMain;
        CComGundanAttackCommand march(&issuer, b.odaCorps, t);
        EXPECT_EQ(c.ready, march.IsReady());
        EXPECT_EQ(c.arrived, march.HasArrived() != 0);
        EXPECT_EQ(c.intercepts, march.GetInterceptTarget().IsEqual(enemy));
        EXPECT_EQ(!c.intercepts, march.HasCastleTarget()) << "an interception reports no castle target";
    }
}

// The corps it stopped for is attacked by the player's attack order, which
// hands the march's own order back to the members; the corps has had its turn.
TEST_F(ComSteps, TheAttackMarchAttacksTheCorpsItStoppedForAndKeepsItsOrder)
{
    CGundanUnitHandle enemy = CorpsOf(b.takedaMain, 150, 60, 71, 300);
    b.takeda->SetFriendship(b.oda, 0);
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    COrderTarget t;
    t.shiro = b.takedaMain;
    CComGundanAttackCommand* march = new CComGundanAttackCommand(&issuer, b.odaCorps, t);
    ASSERT_TRUE(march->Check());
    Run(march);
    ASSERT_EQ(1u, g_attacks.size());
    EXPECT_EQ(ToUnitHandle(enemy)->GetId(), g_attacks[0].targetCorps);
    EXPECT_EQ(-1, g_attacks[0].castle);
    EXPECT_EQ(ORDER_ATTACK, u->GetOrderCode());
    EXPECT_TRUE(u->GetTargetCastle().IsEqual(b.takedaMain)) << "the march on the castle goes on next turn";
    EXPECT_TRUE(u->HasActed());
}

// The corps to attack belongs to the designated enemy while the house has
// one; the home castle's target names it only for a house without.
TEST_F(ComSteps, TheCorpsToAttackIsTheDesignatedEnemysWhileThereIsOne)
{
    CBushouHandle head = b.AddGeneral(30, "上杉", "謙信", BUSHOU_DAIMYOU);
    CDaimyouHandle third = b.AddClan(9, head);
    CShiroHandle distant = b.AddCastle(7, "春日山", 90, 20, third);
    distant->AddGeneral(head);
    head->SetCastle(distant);
    CGundanUnitHandle takedaCorps = CorpsOf(b.takedaMain, 150, 60, 72, 100);
    CGundanUnitHandle thirdCorps = CorpsOf(distant, 151, 62, 70, 100);
    b.odaMain->SetTargetCastleRaw(distant);
    ToUnitHandle(b.odaCorps)->GetCommander()->SetSoldiers(1000);
    CGundanUnitList both, thirdOnly;
    both.AddTail(thirdCorps);
    both.AddTail(takedaCorps);
    thirdOnly.AddTail(thirdCorps);
    struct Case {
        const char* what;
        CDaimyouHandle enemy;
        const CGundanUnitList* candidates;
        CGundanUnitHandle picked;
    } cases[] = {
        {"the enemy's corps", b.takeda, &both, takedaCorps},
        {"an enemy with no corps about: none", b.takeda, &thirdOnly, CGundanUnitHandle()},
        {"no enemy: the target castle's owner", CDaimyouHandle(), &thirdOnly, thirdCorps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.oda->SetEnemy(c.enemy);
        CGundanAutoCommand pick(&issuer, b.odaCorps);
        EXPECT_TRUE(pick.PickCorpsToAttack(*c.candidates).IsEqual(c.picked));
    }
}

}  // namespace

namespace {

// The roll of a fresh order's hold, for a seed: the draw the command makes.
int HoldRoll(uint32_t seed)
{
    SetRandomSeed(seed);
    return RandomBelow(100);
}

// A corps next to the castle it attacks and weaker than its idle defence
// waits there only when its order is fresh and the intelligence roll
// succeeds; the roll never passes 95 percent.
TEST_F(ComSteps, ACorpsBesideAStrongCastleWaitsOnlyOnASuccessfulRoll)
{
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    u->SetMapPosition(80, 41);
    ASSERT_EQ(1, u->GetPosition().Distance(b.takedaMain->GetPosition()));
    b.takedaMain->SetSoldiers(5000);
    ASSERT_LT(b.odaCorps->GetSoldiers(), GetShiroDefenceAgainstCorps(b.takedaMain, 0));
    b.odaHead->SetIntelligence(110);
    u->GetCommander()->SetIntelligence(110);
    struct Case {
        int counter;      // the order counter: below 3 is fresh
        bool rollPasses;  // a draw below 95
        bool waits;
    } cases[] = {{0, true, true}, {0, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter * 10 + c.rollPasses);
        uint32_t seed = 1;
        while ((HoldRoll(seed) < 95) != c.rollPasses)
            ++seed;
        u->ClearMembersActed();
        u->SetMembersOrder(ORDER_ATTACK);
        u->SetMembersCastleTarget(b.takedaMain);
        u->SetOrderCounter(c.counter);
        CGundanAutoCommand review(&issuer, b.odaCorps);
        ASSERT_TRUE(review.CanStart());
        SetRandomSeed(seed);
        EXPECT_EQ(c.waits, review.Review().GetKind() == CGundanTarget::Hold) << "no wait: the attack goes on";
        if (c.waits) {
            SetRandomSeed(seed);
            Run(new CGundanAutoCommand(&issuer, b.odaCorps));
            EXPECT_EQ(CMapPoint(80, 41), u->GetPosition());
            EXPECT_EQ(ORDER_ATTACK, u->GetOrderCode()) << "the attack is kept for the next turn";
            EXPECT_TRUE(u->GetTargetCastle().IsEqual(b.takedaMain));
            EXPECT_EQ(0, u->GetOrderCounter());
        }
    }
}

// A new order keeps the corps' stored order for its members only when one
// is left after the stored order's own check: a refused one is given up.
TEST_F(ComSteps, ANewOrderKeepsOnlyAStoredOrderThatStillHolds)
{
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    u->SetMapPosition(80, 41);
    b.takedaMain->SetSoldiers(5000);
    b.odaHead->SetIntelligence(110);
    u->GetCommander()->SetIntelligence(110);
    uint32_t seed = 1;
    while (HoldRoll(seed) >= 95)
        ++seed;
    struct Case {
        const char* what;
        int code;
        int keep;
    } cases[] = {
        {"an attack that holds: waiting beside the castle keeps it", ORDER_ATTACK, 1},
        {"organising with itself is given up", ORDER_ORGANIZE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u->ClearMembersActed();
        u->SetMembersOrder(c.code);
        if (c.code == ORDER_ATTACK)
            u->SetMembersCastleTarget(b.takedaMain);
        else
            u->SetMembersGundanTarget(b.odaCorps);
        u->SetOrderCounter(0);
        SetRandomSeed(seed);
        CGundanAutoCommand* automatic = new CGundanAutoCommand(&issuer, b.odaCorps);
        issuer.Push(automatic);
        issuer.RunPasses(2);
        CGundanCommand* order = dynamic_cast<CGundanCommand*>(automatic->GetPendingTarget());
        ASSERT_NE(nullptr, order);
        ASSERT_NE(static_cast<CProcess*>(automatic), automatic->GetPendingTarget());
        EXPECT_EQ(c.keep, order->GetKeepOrder());
        issuer.RunPasses(40);
    }
}

// After his turn the player's corps of delegated castles get their automatic
// orders; his other corps are left to him.
TEST_F(ComSteps, ThePlayersWalkOrdersOnlyTheCorpsOfDelegatedCastles)
{
    RegisterComputerPlayers();
    b.oda->SetPlayer();
    // A castle of its own province, delegated; the home province is not.
    b.AddProvince(2, "伊勢");
    CShiroHandle away = b.AddCastle(10, "城", 50, 90, b.oda);
    b.AddGeneral(171, "某", "某", 2, away);
    CBushouHandle g = b.AddGeneral(170, "某", "某", 3, away);
    away->RemoveGeneral(g);
    CGundanUnitHandle awayCorps = b.AddCorps(away, {g}, 50, 96);
    CUnitHandle mine = ToUnitHandle(b.odaCorps), delegated = ToUnitHandle(awayCorps);
    mine->SetMembersOrder(ORDER_NONE);
    delegated->SetMembersOrder(ORDER_NONE);
    away->SetDelegated();
    ASSERT_FALSE(b.odaMain->IsDelegated());
    ASSERT_TRUE(delegated->IsCastleDelegated());
    issuer.Push(MakeTurnHookProcess(TurnHook::PlayerAutoTurn, &issuer, b.oda));
    issuer.RunPasses(60);
    EXPECT_FALSE(mine->HasActed()) << "the player's own corps";
    EXPECT_TRUE(!IsValidGundanUnit(awayCorps) || delegated->IsDead() || delegated->HasActed())
        << "the delegated castle's corps had its automatic order";
    EXPECT_LT(delegated->IsDead() ? 0 : delegated->GetPosition().Distance(away->GetPosition()),
              CMapPoint(50, 96).Distance(away->GetPosition()))
        << "it went home";
    RegisterTurnHook(TurnHook::PlayerAutoTurn, nullptr);
    RegisterTurnHook(TurnHook::ComputerTurn, nullptr);
}

}  // namespace

namespace {

// The daimyo's corps get their automatic orders weakest first.
TEST_F(ComSteps, CorpsAreOrderedWeakestFirst)
{
    CBushouHandle g = b.AddGeneral(180, "某", "某", 3, b.odaMain);
    b.odaMain->RemoveGeneral(g);
    g->SetSoldiers(100);
    CGundanUnitHandle small = b.AddCorps(b.odaMain, {g}, 52, 70);
    CBushouList members;
    ToUnitHandle(b.odaCorps)->GetMembers(members);
    members.GetHead()->SetSoldiers(600);
    CComDaimyouProcess turn(nullptr, b.oda);
    CGundanUnitList corps;
    turn.CollectUnits(corps);
    ASSERT_EQ(2, static_cast<int>(corps.GetCount()));
    ASSERT_TRUE(corps.GetHead().IsEqual(b.odaCorps)) << "collected in castle order";
    turn.OrderUnits(corps);
    EXPECT_TRUE(corps.GetHead().IsEqual(small));
    // A corps that has acted is not collected.
    ToUnitHandle(small)->MarkMembersActed();
    turn.CollectUnits(corps);
    EXPECT_EQ(1, static_cast<int>(corps.GetCount()));
}

// A march that stops for a corps it cannot attack (no attack order to make)
// ends there, and its corps has had its turn.
TEST_F(ComSteps, AnInterceptionWithoutAnAttackEndsTheCorpsTurn)
{
    UnregisterOrderBuilder(ORDER_FACTORY_PRE_TURN_UNIT, ORDER_ATTACK, ORDER_ATTACK, BuildComStepTestAttack);
    CUnitHandle u = ToUnitHandle(b.odaCorps);
    CBushouHandle g = b.AddGeneral(150, "某", "某", 3, b.takedaMain);
    b.takedaMain->RemoveGeneral(g);
    g->SetSoldiers(300);
    CGundanUnitHandle enemy = b.AddCorps(b.takedaMain, {g}, 60, 71);
    b.takeda->SetFriendship(b.oda, 0);
    COrderTarget t;
    t.cell = CMapPoint(60, 150);
    // Before its first leg the march looks about its own cell.
    CComGundanMoveCommand march(&issuer, b.odaCorps, t);
    ASSERT_TRUE(march.IsReady());
    EXPECT_FALSE(march.HasArrived());
    EXPECT_TRUE(march.GetInterceptTarget().IsEqual(enemy));
    // The leg's end marks the members acted; the interception frees them to
    // attack, and with no attack to make they have had their turn all the same.
    u->MarkMembersActed();
    march.Execute();
    EXPECT_TRUE(u->HasActed());
    EXPECT_EQ(CMapPoint(60, 70), u->GetPosition());
}

}  // namespace

namespace {

// A castle sends what it spares beyond its reserve to stand on the ground of
// a threatened castle of its own province, on the cell nearest itself.
TEST_F(ComSteps, TheCoordinateStepStandsByAThreatenedCastle)
{
    b.takeda->SetFriendship(b.oda, 0);
    std::vector<CBushouHandle> raiders;
    for (int id = 190; id < 194; ++id) {
        CBushouHandle g = b.AddGeneral(id, "某", "某", 2, b.takedaMain);
        b.takedaMain->RemoveGeneral(g);
        g->SetSoldiers(800);
        raiders.push_back(g);
    }
    CGundanUnitHandle threat = b.AddCorps(b.takedaMain, {raiders[0], raiders[1], raiders[2], raiders[3]}, 54, 67);
    ToUnitHandle(threat)->SetMembersOrder(ORDER_ATTACK);
    ToUnitHandle(threat)->SetMembersCastleTarget(b.odaBranch);
    ASSERT_LE(ToUnitHandle(threat)->GetPosition().Distance(b.odaBranch->GetPosition()), 3);
    b.odaBranch->BuildProfile();
    ASSERT_TRUE(b.odaBranch->TestCorpsNearWide(0));
    // Two cells of the branch castle's ground; the first lies nearer the main castle.
    const CMapPoint at = b.odaBranch->GetPosition();
    std::vector<CMapPoint> ground;
    for (int d = 0; d < 4; ++d) {
        CMapPoint p = at;
        p.StepInDirection(d);
        ground.push_back(p);
    }
    std::sort(ground.begin(), ground.end(), [&](const CMapPoint& a, const CMapPoint& c) {
        return a.Distance(b.odaMain->GetPosition()) < c.Distance(b.odaMain->GetPosition());
    });
    ASSERT_LT(ground.front().Distance(b.odaMain->GetPosition()), ground.back().Distance(b.odaMain->GetPosition()));
    for (const CMapPoint& p : {ground.front(), ground.back()}) {
        CMapCellHandle cell(p);
        cell->SetCountryId(0);
        cell->SetCastleSite(128);
    }
    CComGundanCoordinateStep step(&issuer, b.odaMain, 1);
    ASSERT_TRUE(step.CanStart());
    EXPECT_TRUE(step.GetCandidates().GetHead().IsEqual(b.odaBranch));
    CCommand* order = step.PickAndCreate();
    ASSERT_NE(nullptr, order);
    CGundanMoveCommand* move = dynamic_cast<CGundanMoveCommand*>(order);
    ASSERT_NE(nullptr, move);
    EXPECT_EQ(ground.front(), move->GetTargetCell());
    // No foreign castle in the province: 1000 soldiers' worth stays home.
    EXPECT_EQ(1000, GetCoordinateReserve(b.odaMain));
    EXPECT_LE(move->GetGundanUnit()->GetSoldiers(), step.GetAvailableTroops() - 1000);
    delete order;
}

}  // namespace
