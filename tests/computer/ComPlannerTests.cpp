// The daimyo planners and the castle steps on small worlds built for them:
// each one's choice, its skips, and the faults they must not have.
#include "computer/ComCastleSteps.h"
#include "computer/ComDaimyouSteps.h"
#include "computer/ComDevelopStep.h"
#include "map/MapCell.h"
#include "computer/ComPlayerWalk.h"
#include "commands/OrderCodes.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class ComPlanners : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        for (int a = 0; a < 64; ++a)
            for (int c = 0; c < 64; ++c)
                SetCountryDistance(CCountryHandle(a), CCountryHandle(c), a == c ? 0 : 1);
        b.SetMonthsPlayed(13, 1561, 2);
    }
    // Runs a step as the turn would: dropped when its start test fails.
    void Run(CProcess* p, int passes = 60)
    {
        issuer.Push(p);
        issuer.RunPasses(passes);
    }
    CBushouHandle Envoy(int id, CShiroHandle castle, int politics)
    {
        CBushouHandle g = b.AddGeneral(id, "某", "某", 2, castle);
        g->SetPolitics(politics);
        g->SetIntelligence(politics);
        return g;
    }

    // Each of the generals, changed as the case needs.
    template <class Change> static void Each(CBushouList& generals, Change change)
    {
        for (POSITION pos = generals.GetHeadPosition(); pos;)
            change(generals.GetNext(pos));
    }
    // The castle's idle generals, all of this intelligence.
    static void SetIdleWits(CShiroHandle castle, int wits)
    {
        CBushouList idle;
        castle->GetIdleGenerals(idle);
        Each(idle, [wits](CBushouHandle g) { g->SetIntelligence(wits); });
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

// A head in a branch castle goes to the main castle with the strongest
// walls; one who has acted, or leads a unit, stays.
TEST_F(ComPlanners, TheHeadMovesToTheStrongestMainCastle)
{
    CShiroHandle second = b.AddCastle(10, "岐阜", 52, 62, b.oda);
    b.odaMain->SetMaxDefense(80);
    second->SetMaxDefense(120);
    b.odaMain->RemoveGeneral(b.odaHead);
    b.odaBranch->AddGeneral(b.odaHead);
    b.odaHead->SetCastle(b.odaBranch);

    CComMoveLordStep pick(nullptr, b.oda);
    EXPECT_EQ(10, pick.PickTarget()->GetId());

    b.odaHead->SetActed();
    Run(new CComMoveLordStep(&issuer, b.oda));
    EXPECT_EQ(b.odaBranch->GetId(), b.odaHead->GetCastle()->GetId()) << "a head who has acted stays";
    b.odaHead->ClearActed();
    Run(new CComMoveLordStep(&issuer, b.oda));
    EXPECT_FALSE(b.odaBranch->HasGeneral(b.odaHead));
    EXPECT_TRUE(b.odaHead->GetOrder() == 39 || second->HasGeneral(b.odaHead) || second->HasArrivedGeneral(b.odaHead))
        << "he is on his way to the strongest main castle, or there";
}

// Generals on their way are not yet counted where they go, so the shortage
// stays: the step still ends, sends each general once and never the head.
TEST_F(ComPlanners, BalancingEndsWithEachGeneralSentOnceAndTheHeadKept)
{
    CBushouList branch;
    b.odaBranch->GetGenerals(branch);
    for (POSITION pos = branch.GetHeadPosition(); pos;) {
        CBushouHandle g = branch.GetNext(pos);
        b.odaBranch->RemoveGeneral(g);
        b.odaMain->AddGeneral(g);
        g->SetCastle(b.odaMain);
    }
    for (int id = 100; id < 104; ++id)
        Envoy(id, b.odaMain, 40);
    b.odaMain->BuildProfile();
    b.odaBranch->BuildProfile();
    ASSERT_LT(CComBushouBalanceStep::GetGeneralBalance(b.odaBranch), 0);
    const int surplus = CComBushouBalanceStep::GetGeneralBalance(b.odaMain);
    ASSERT_GT(surplus, 0);

    const int idleBefore = b.odaMain->CountIdleGenerals();
    Run(new CComBushouBalanceStep(&issuer, b.oda), 200);
    EXPECT_EQ("parent", issuer.RunPasses(1)) << "the step has ended";
    std::set<int> sent;
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (g->GetOrder() == 39 || b.odaBranch->HasGeneral(g) || b.odaBranch->HasArrivedGeneral(g))
            sent.insert(g->GetId());
    }
    EXPECT_GE(sent.size(), 1u);
    EXPECT_LE(static_cast<int>(sent.size()), idleBefore);
    EXPECT_NE(39, b.odaHead->GetOrder()) << "the clan head is never a source";
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaHead));
}

// The prestige test of an alliance can never accept; only a shared enemy
// makes a computer clan an alliance target.
TEST_F(ComPlanners, OnlyASharedEnemyMakesAnAllianceTarget)
{
    CBushouHandle uesugiHead = b.AddGeneral(30, "上杉", "謙信", BUSHOU_DAIMYOU);
    CDaimyouHandle uesugi = b.AddClan(9, uesugiHead);
    b.odaHead->SetAffinity(10);
    b.takedaHead->SetAffinity(12);
    uesugiHead->SetAffinity(10);
    CComAllianceStep step(nullptr, b.oda, 1);
    EXPECT_FALSE(step.IsAllianceTarget(b.takeda)) << "no enemy: the prestige test decides, and never accepts";
    b.oda->SetEnemy(uesugi);
    b.takeda->SetEnemy(uesugi);
    EXPECT_TRUE(step.IsAllianceTarget(b.takeda)) << "the same enemy";
    EXPECT_FALSE(step.IsAllianceTarget(uesugi)) << "the enemy itself";
    b.takedaHead->SetAffinity(60);
    EXPECT_FALSE(step.IsAllianceTarget(b.takeda)) << "heads too far apart";
    b.takedaHead->SetAffinity(12);
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    EXPECT_FALSE(step.IsAllianceTarget(b.takeda)) << "an ally already";
    EXPECT_FALSE(step.HasPrecondition()) << "a clan with an ally seeks none";
}

// The court step takes the first marked rival in id order; when that is an
// ally the court command refuses, nothing is sent and the envoy keeps no
// court order.
TEST_F(ComPlanners, TheCourtRefusesAnAllyAndTheEnvoyKeepsNoOrder)
{
    // Months played 13 and month 2: clan 3 plans in odd months only.
    b.SetMonthsPlayed(13, 1561, 4);
    b.oda->SetComputerPolicy(1u << 29);
    b.takeda->SetComputerPolicy(1u << 30);
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    CBushouHandle envoy = Envoy(100, b.odaMain, 95);
    b.odaMain->BuildProfile();
    CComChouteiStep pick(nullptr, b.oda, 1);
    ASSERT_EQ(b.takeda->GetId(), pick.PickTarget()->GetId());
    Run(new CComChouteiStep(&issuer, b.oda, 1));
    EXPECT_FALSE(b.takeda->IsRebel());
    EXPECT_FALSE(b.takeda->IsSubjugationTarget());
    EXPECT_EQ(0, envoy->GetOrder());
    EXPECT_FALSE(envoy->HasActed());

    b.takeda->SetRebel();
    EXPECT_FALSE(IsValidDaimyou(pick.PickTarget())) << "a declared traitor is passed over";
    b.takeda->ClearRebel();
    b.SetMonthsPlayed(13, 1561, 5);
    EXPECT_FALSE(pick.CanStart()) << "clan 3 does not plan in even months of the rotation";
}

// The merchant's prices: a price below 1 makes no sale and no purchase.
TEST_F(ComPlanners, TradeAtAPriceOfNothingChangesNothing)
{
    struct Row {
        bool sell;
        int available, wanted, price;
        bool ok;
        int gold, goods;
    };
    const Row rows[] = {
        {true, 4000, 500, 40, true, 500, 250},   // 250 rations at 40 / 20 = 2 gold each
        {true, 100, 500, 40, true, 200, 100},    // all there is
        {true, 4000, 500, 0, false, 0, 0},       // rations given away otherwise
        {true, 0, 500, 40, false, 0, 0},
        {false, 1000, 300, 40, true, 1000, 250}, // 300 wanted cost 1200: the gold runs out
        {false, 1000, 100, 0, false, 0, 0},
    };
    for (const Row& r : rows) {
        CComTrade t;
        const bool ok = r.sell ? SellGoods(t, r.available, r.wanted, r.price) : BuyGoods(t, r.available, r.wanted, r.price);
        EXPECT_EQ(r.ok, ok) << r.available << " " << r.wanted << " " << r.price;
        EXPECT_EQ(r.gold, t.gold) << r.available << " " << r.wanted << " " << r.price;
        EXPECT_EQ(r.goods, t.goods) << r.available << " " << r.wanted << " " << r.price;
    }
}

// A branch castle short of gold sells rations first; a main castle counts
// its shortage against its higher reserve.
TEST_F(ComPlanners, ABranchCastleShortOfGoldSellsRations)
{
    b.odaBranch->SetGold(2500);
    b.odaBranch->SetRations(4000);
    b.odaBranch->SetHorses(1500);
    b.odaBranch->SetGuns(0);
    b.odaBranch->SetMerchant();
    CComStock s, d;
    ASSERT_TRUE(ComputeTradeNeed(b.odaBranch, s, d));
    EXPECT_EQ(500, d.gold);
    EXPECT_EQ(1000, s.rations);
    EXPECT_EQ(500, s.horses);
    EXPECT_TRUE(HasTradeNeed(b.odaBranch));
    ComputeTradeNeed(b.odaMain, s, d);
    b.odaMain->SetGold(2500);
    b.odaMain->SetRations(4000);
    ComputeTradeNeed(b.odaMain, s, d);
    EXPECT_EQ(2500, d.gold);
    EXPECT_EQ(1000, d.rations);

    const int rationsBefore = b.odaBranch->GetRations();
    Run(new CComTradeStep(&issuer, b.odaBranch));
    EXPECT_GT(b.odaBranch->GetGold(), 2500);
    EXPECT_LT(b.odaBranch->GetRations(), rationsBefore);

    b.odaBranch->ClearMerchant();
    const int gold = b.odaBranch->GetGold();
    Run(new CComTradeStep(&issuer, b.odaBranch));
    EXPECT_EQ(gold, b.odaBranch->GetGold()) << "no merchant, no trade";
}

// A branch castle sends its surplus to its province's main castle; between
// two main castles goods never go so far that the poorer ends richer, and
// the journey's rations come out of the same store.
TEST_F(ComPlanners, TransportGoesOnlyWhereItLeavesNoReturnTrip)
{
    b.SetMonthsPlayed(13, 1561, 2);
    for (CShiroHandle c : {b.odaMain, b.odaBranch}) {
        c->SetGold(20000);
        c->SetRations(20000);
        c->SetSoldiers(8000);
    }
    b.odaMain->SetGold(3000);
    b.odaMain->SetRations(3000);
    b.odaMain->SetSoldiers(3000);
    CComTransportStep branch(nullptr, b.odaBranch, 1);
    CShiroListEx targets;
    ASSERT_EQ(1, branch.BuildTargets(targets));
    EXPECT_EQ(0, targets.GetHead()->GetId());
    CComTransportPlan plan;
    ASSERT_TRUE(branch.PreparePlan(plan, b.odaMain));
    EXPECT_EQ(17000, plan.goods.gold);
    EXPECT_LE(plan.goods.rations + plan.rations, b.odaBranch->GetRations());

    // Two interior main castles: the rich one sends to the poor one only
    // while the poor one would not end up the richer.
    CShiroHandle other = b.AddCastle(10, "岐阜", 56, 66, b.oda);
    other->AddGeneral(Envoy(120, other, 40));
    other->SetGold(21000);
    other->SetRations(21000);
    other->SetSoldiers(8000);
    b.odaMain->BuildProfile();
    other->BuildProfile();
    CComTransportStep rich(nullptr, other, 1);
    if (other->TestNoEnemyCastleNear(0) && b.odaMain->TestNoEnemyCastleNear(0)) {
        EXPECT_FALSE(rich.PreparePlan(plan, b.odaMain)) << "everything above the reserve would make it the richer";
        b.odaMain->SetGold(5000);
        b.odaMain->SetRations(5000);
        b.odaMain->SetSoldiers(5000);
        EXPECT_FALSE(rich.PreparePlan(plan, b.odaMain));
    }
    other->SetGold(40000);
    other->SetRations(40000);
    other->SetSoldiers(20000);
    b.odaMain->SetGold(0);
    b.odaMain->SetRations(0);
    b.odaMain->SetSoldiers(0);
    other->BuildProfile();
    EXPECT_TRUE(rich.PreparePlan(plan, b.odaMain));
}

// The plot step: a ninja anywhere in the target castle stops it, plotters
// need wits or a ninja, and an owner without the policy flag starts with
// rumours.
TEST_F(ComPlanners, PlotsNeedWitsAndNoNinjaOpposite)
{
    b.SetMonthsPlayed(13, 1561, 2);
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    CBushouHandle dull = Envoy(100, b.odaMain, 40);
    (void)dull;
    SetIdleWits(b.odaMain, 30);
    {
        CComPlotStep step(nullptr, b.odaMain);
        EXPECT_FALSE(step.CanStart()) << "nobody clever enough";
    }
    CBushouHandle clever = Envoy(101, b.odaMain, 95);
    {
        CComPlotStep step(nullptr, b.odaMain);
        EXPECT_TRUE(step.CanStart());
    }
    b.takedaHead->SetSpecialSkillNinja();
    {
        CComPlotStep step(nullptr, b.odaMain);
        EXPECT_FALSE(step.CanStart()) << "the clan head's ninja guards the castle";
    }
    b.takedaHead->ClearSpecialSkillNinja();
    b.oda->SetComputerPolicy(0);
    SetRandomSeed(5);
    Run(new CComPlotStep(&issuer, b.odaMain));
    EXPECT_NE(0, clever->GetOrder()) << "the clever general plots";
    EXPECT_NE(18, clever->GetOrder()) << "no betrayal without the policy flag";
    EXPECT_NE(19, clever->GetOrder());
}

// Against a player's castle whose generals no rumour or sway can move (none
// holds any righteousness), the plot left is an assassination by the ablest
// plotter.
TEST_F(ComPlanners, APlayersCastleBeyondRumourAndSwayDrawsAnAssassin)
{
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    b.oda->SetComputerPolicy(0);
    b.takeda->SetPlayer();
    SetIdleWits(b.odaMain, 30);
    CBushouHandle assassin = Envoy(101, b.odaMain, 95);
    assassin->SetBattle(95);
    CBushouHandle target = b.AddGeneral(102, "某", "某", 3, b.takedaMain);
    CBushouList theirs;
    b.takedaMain->GetGenerals(theirs);
    Each(theirs, [](CBushouHandle g) {
        g->SetRighteousness(0);
        g->SetIntelligence(10);
        g->SetBattle(10);
    });
    ASSERT_GT(GetAssassinateChance(assassin, target), 20);
    ASSERT_EQ(0, GetRumourChance(assassin, target));
    ASSERT_EQ(0, GetSwayChance(assassin, target));
    SetRandomSeed(5);
    Run(new CComPlotStep(&issuer, b.odaMain));
    EXPECT_EQ(ORDER_ASSASSINATE, assassin->GetOrder());
}

// A player's delegated castle recruits although a player never has the
// computer-policy flag, and never tries to absorb; a computer castle
// without the flag does neither.
TEST_F(ComPlanners, ADelegatedCastleRecruitsWithoutThePolicyFlag)
{
    b.SetMonthsPlayed(13, 1561, 2);
    b.oda->SetComputerPolicy(0);
    {
        CComRecruitStep step(nullptr, b.odaMain, 1, 1);
        EXPECT_FALSE(step.CanStart()) << "a computer clan without the flag";
    }
    b.oda->SetPlayer();
    b.odaMain->SetDelegated();
    b.odaMain->SetDelegationPolicy(0);
    CComRecruitStep step(nullptr, b.odaMain, 1, 0);
    EXPECT_TRUE(step.CanStart());
    EXPECT_TRUE(step.GetAbsorbTargets().IsEmpty());
}

// A delegated main castle whose target is itself shows the notice and
// forgets the target; a branch castle never does.
TEST_F(ComPlanners, ADelegatedCastleAimedAtItselfForgetsTheTarget)
{
    b.oda->SetPlayer();
    for (CShiroHandle c : {b.odaMain, b.odaBranch}) {
        c->SetDelegated();
        c->SetDelegationPolicy(2);
        c->SetTargetCastleRaw(c);
    }
    {
        CDelegatedActiveOffenseProcess branch(nullptr, b.odaBranch);
        EXPECT_TRUE(branch.CanStart());
        EXPECT_TRUE(b.odaBranch->GetTargetCastleRaw().IsEqual(b.odaBranch));
    }
    EXPECT_TRUE(sink.popups.empty());
    CDelegatedActiveOffenseProcess main(nullptr, b.odaMain);
    EXPECT_TRUE(main.CanStart());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ(58, sink.popups[0].displayType);
    EXPECT_FALSE(IsValidShiro(b.odaMain->GetTargetCastleRaw()));
    b.odaMain->EndDelegation();
    CDelegatedNaiseiProcess ended(nullptr, b.odaMain);
    EXPECT_FALSE(ended.CanStart()) << "a delegation withdrawn";
}

}  // namespace

namespace {

int CountComTransportCorps()
{
    int n = 0;
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (u->IsGundanUnit() && u->GetOrderCode() == 3)
            ++n;
    }
    return n;
}

// Over a few months a delegated branch castle sends its surplus to its
// province's main castle under every policy, while a delegated main castle
// transports only under the domestic policy.
TEST_F(ComPlanners, DelegatedCastlesTransportAsTheirPolicySays)
{
    b.oda->SetPlayer();
    CShiroHandle gifu = b.AddCastle(10, "岐阜", 56, 66, b.oda);
    for (int id = 130; id < 133; ++id)
        Envoy(id, gifu, 40);
    for (int id = 133; id < 136; ++id)
        Envoy(id, b.odaBranch, 40);
    for (CShiroHandle c : {b.odaMain, b.odaBranch, gifu}) {
        c->SetGold(20000);
        c->SetRations(20000);
        c->SetSoldiers(9000);
        c->SetDelegated();
    }
    b.odaMain->SetGold(1000);
    b.odaMain->SetRations(1000);
    struct Case {
        int policy;
        CShiroHandle castle;
        int month;
        bool transports;
    };
    // Castle 1 acts in months 2, 5, 8 and 11; castle 10 in months 2, 5, 8 and 11 too.
    const Case cases[] = {
        {1, b.odaBranch, 5, true}, {0, b.odaBranch, 5, true}, {1, b.odaBranch, 6, false},
        {1, gifu, 5, false},       {3, gifu, 5, false},       {0, gifu, 5, true},
    };
    for (const Case& c : cases) {
        b.SetMonthsPlayed(13, 1561, c.month);
        c.castle->SetDelegationPolicy(c.policy);
        c.castle->SetTargetCastleRaw(c.castle == gifu ? b.odaMain : NullShiroHandle);
        for (CShiroHandle k : {b.odaMain, b.odaBranch, gifu})
            k->BuildProfile();
        c.castle->SetGold(20000);
        const int before = CountComTransportCorps();
        CProcess* p = nullptr;
        switch (c.policy) {
        case 0: p = new CDelegatedNaiseiProcess(&issuer, c.castle); break;
        case 1: p = new CDelegatedSupportProcess(&issuer, c.castle); break;
        default: p = new CDelegatedPassiveOffenseProcess(&issuer, c.castle); break;
        }
        Run(p, 200);
        // The goods leave in a corps, or have already arrived.
        EXPECT_EQ(c.transports, CountComTransportCorps() > before || c.castle->GetGold() < 20000)
            << "policy " << c.policy << " castle " << c.castle->GetId() << " month " << c.month;
    }
}

}  // namespace

namespace {

// A strong clan breaks with a weak ally it does not like, and sends its
// least able general with the notice.
TEST_F(ComPlanners, TheLeastAbleGeneralBreaksTheAlliance)
{
    b.SetMonthsPlayed(13, 1561, 4);
    b.oda->SetMerit(600);
    b.takeda->SetMerit(0);
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    b.oda->SetFriendship(b.takeda, 40);
    b.oda->ClearPrestigeCache();
    b.takeda->ClearPrestigeCache();
    ASSERT_GE(b.oda->GetPrestige(), 100);
    ASSERT_GE(b.oda->GetPrestige() - b.takeda->GetPrestige(), 20);
    CBushouList generals;
    b.odaMain->GetGenerals(generals);
    Each(generals, [](CBushouHandle g) {
        g->SetPolitics(80);
        g->SetBattle(80);
        g->SetCommand(80);
        g->SetIntelligence(80);
    });
    CBushouHandle weak = Envoy(100, b.odaMain, 20);
    weak->SetBattle(20);
    weak->SetCommand(20);
    b.odaMain->BuildProfile();
    b.odaBranch->BuildProfile();
    Run(new CComBreakAllianceStep(&issuer, b.oda, 1));
    // The envoy is on his way with the notice; nobody else was sent.
    EXPECT_EQ(29, weak->GetOrder()) << "the weakest carries the notice";
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        EXPECT_NE(29, generals.GetNext(pos)->GetOrder());
    b.oda->SetFriendship(b.takeda, 60);
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    CComBreakAllianceStep liked(nullptr, b.oda, 1);
    EXPECT_FALSE(liked.CanStart()) << "an ally it likes is kept";
}

}  // namespace

namespace {

// Help is asked of an ally strong and friendly enough, once per pledge;
// a player ally needs more friendship and nothing else.
TEST_F(ComPlanners, HelpIsAskedOfAStrongFriendlyAllyOnce)
{
    b.oda->SetAlliance(b.takeda);
    b.takeda->SetAlliance(b.oda);
    b.oda->SetFriendship(b.takeda, 100);
    b.odaHead->SetAffinity(10);
    b.takedaHead->SetAffinity(12);
    CComHelpStep step(nullptr, b.oda, 1);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "two generals and no soldiers";
    for (int id = 22; id < 25; ++id)
        b.AddGeneral(id, "某", "某", 2, b.takedaMain);
    b.takedaMain->SetSoldiers(999);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "999 soldiers";
    b.takedaMain->SetSoldiers(1000);
    EXPECT_TRUE(step.IsHelpTarget(b.takeda));
    b.oda->SetEnemy(b.takeda);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "the designated enemy";
    b.oda->SetEnemy(NullDaimyouHandle);
    b.takedaHead->SetAffinity(60);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "heads too far apart";
    b.takedaHead->SetAffinity(12);
    b.oda->SetFriendship(b.takeda, 29);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "friendship below 30";
    b.oda->SetFriendship(b.takeda, 100);

    // The head's wits set the rotation; the policy bit saves a month.
    b.odaHead->SetIntelligence(75);
    EXPECT_EQ(3, step.GetHelpPeriod());
    b.oda->SetComputerPolicy(1u << 28);
    EXPECT_EQ(2, step.GetHelpPeriod());
    b.odaHead->SetIntelligence(100);
    EXPECT_EQ(1, step.GetHelpPeriod());

    CBushouHandle envoy = Envoy(100, b.odaMain, 100);
    envoy->SetDiplomacySkill();
    b.odaMain->BuildProfile();
    // A shared enemy makes the request certain.
    CDaimyouHandle uesugi = b.AddClan(9, b.AddGeneral(30, "上杉", "謙信", BUSHOU_DAIMYOU));
    b.oda->SetEnemy(uesugi);
    b.takeda->SetEnemy(uesugi);
    ASSERT_GE(GetHelpChance(envoy, b.takeda), 80);
    Run(new CComHelpStep(&issuer, b.oda, 1));
    EXPECT_EQ(30, envoy->GetOrder()) << "the envoy carries the request";
    b.oda->AddHelper(b.takeda);
    CComHelpStep again(nullptr, b.oda, 1);
    EXPECT_FALSE(again.CanStart()) << "a pledge given is not asked for again";

    b.takeda->SetPlayer();
    b.oda->SetFriendship(b.takeda, 40);
    b.oda->RemoveHelper(b.takeda);
    b.takedaMain->SetSoldiers(0);
    EXPECT_FALSE(step.IsHelpTarget(b.takeda)) << "a player ally needs friendship 50";
    b.oda->SetFriendship(b.takeda, 50);
    EXPECT_TRUE(step.IsHelpTarget(b.takeda)) << "a player ally's strength is not asked";
    b.takeda->ClearPlayer();
}

}  // namespace

namespace {

// Marks every cell of the castle's block as its domain.
void MarkComDevelopDomain(CShiroHandle s)
{
    const CMapPoint c = s->GetPosition();
    const int reach = s->IsMainCastle() ? 2 : 1;
    for (int i = 0; i < 25; ++i) {
        if (i == 12 || std::abs(i % 5 - 2) > reach || std::abs(i / 5 - 2) > reach)
            continue;
        CMapCellHandle cell(CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, i));
        cell->SetCastleSite(s->IsMainCastle() ? 64 + s->GetId() / 5 : 135 + s->GetId() % 5);
        cell->SetCountryId(s->GetId() / 5);
    }
    s->BuildProfile();
}

// How many cells of each plan code the step planned, and the work order.
std::map<int, int> CountComDevelopPlan(const CComDevelopStep& step, uint8_t order[25])
{
    uint8_t plan[25];
    step.GetPlan(plan, order);
    std::map<int, int> counts;
    for (uint8_t code : plan)
        if (code != 255)
            ++counts[code];
    return counts;
}

// In the planning month a main castle spreads towns, fields and villages
// over its block within its allowances; a branch castle gets a third, and
// no foundry or special product; neither plans a market or foundry without
// the right to.
TEST_F(ComPlanners, DevelopmentIsPlannedWithinTheCastlesAllowances)
{
    struct Case {
        CShiroHandle castle;
        int towns, fields, villages;
    } cases[] = {{b.odaMain, 6, 12, 4}, {b.odaBranch, 2, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.castle->GetId());
        MarkComDevelopDomain(c.castle);
        b.SetMonthsPlayed(13, 1561, c.castle->GetId() % 12 + 1);
        CComDevelopStep step(nullptr, c.castle);
        step.RefreshAllowances();
        ASSERT_EQ(1, step.MakePlan());
        uint8_t order[25];
        std::map<int, int> counts = CountComDevelopPlan(step, order);
        EXPECT_GT(step.GetPlanCounter(), 0);
        EXPECT_LE(counts[6], c.towns);
        EXPECT_LE(counts[3] + counts[0], c.fields);
        EXPECT_LE(counts[13] + counts[14], c.villages);
        EXPECT_EQ(0, counts[14] + counts[7]) << "no right to a market or foundry";
        if (!c.castle->IsMainCastle()) {
            EXPECT_EQ(0, counts[18]) << "a branch castle plans no special product";
        }
        EXPECT_LT(order[0], 25) << "the work order starts with a planned cell";
        EXPECT_EQ(step.GetPlanCounter(), step.CountWorkOrder());
        CBushouList crew;
        step.GetMembers(crew);
        ASSERT_FALSE(crew.IsEmpty());
        for (POSITION pos = crew.GetHeadPosition(); pos;) {
            CBushouHandle g = crew.GetNext(pos);
            EXPECT_FALSE(g->HasActed());
            if (g->IsDaimyou()) {
                EXPECT_TRUE(g.IsEqual(crew.GetHead())) << "the clan head leads";
            }
        }
    }
}

// Outside the planning month the old plan stands while it has work; a
// castle whose fields reach half its potential plans none.
TEST_F(ComPlanners, DevelopmentKeepsItsPlanUntilThePlanningMonth)
{
    MarkComDevelopDomain(b.odaMain);
    b.SetMonthsPlayed(13, 1561, b.odaMain->GetId() % 12 + 1);
    CComDevelopStep first(nullptr, b.odaMain);
    ASSERT_EQ(1, first.MakePlan());
    uint8_t order[25];
    const std::map<int, int> planned = CountComDevelopPlan(first, order);
    // The plan kept in the world, as the finished work leaves it.
    uint8_t plan[25];
    first.GetPlan(plan, order);
    const CMapPointList& domain = first.GetDomainCells();
    for (POSITION pos = domain.GetHeadPosition(); pos;) {
        const CMapPoint p = domain.GetNext(pos);
        CMapCellHandle(p)->SetPlanMark(plan[CNaiseiDevelopCommand::GetBlockIndex(b.odaMain->GetPosition(), p)]);
    }
    std::memcpy(b.odaMain->GetPlanOrder(), order, 25);
    b.SetMonthsPlayed(13, 1561, b.odaMain->GetId() % 12 + 2);
    CComDevelopStep later(nullptr, b.odaMain);
    ASSERT_EQ(1, later.MakePlan());
    EXPECT_EQ(0, later.GetPlanCounter()) << "no new plan drawn";
    EXPECT_EQ(planned, CountComDevelopPlan(later, order));

    // Half the block dry fields: the field share is full, the rest is open.
    const CMapPoint c = b.odaMain->GetPosition();
    for (int i = 0; i < 12; ++i)
        CMapCellHandle(CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, i))->SetKensetsu(0);
    b.odaMain->BuildProfile();
    b.SetMonthsPlayed(13, 1562, b.odaMain->GetId() % 12 + 1);
    CComDevelopStep full(nullptr, b.odaMain);
    full.MakePlan();
    std::map<int, int> counts = CountComDevelopPlan(full, order);
    EXPECT_GT(full.GetPlanCounter(), 0) << "a new plan in the planning month";
    EXPECT_EQ(0, counts[0] + counts[3]);
}

// The crew follows the first planned kind: fields lead with a farmer, and
// a special product, which the province has, with a trader.
TEST_F(ComPlanners, TheCrewIsLedByTheHandForTheFirstPlannedKind)
{
    CBushouHandle farmer = Envoy(120, b.odaMain, 60);
    farmer->SetAgricultureSkill();
    CBushouHandle trader = Envoy(121, b.odaMain, 60);
    trader->SetCommerceSkill();
    ASSERT_GE(b.odaMain->GetCountry()->GetAttrValue(4), 0) << "the province's special product";
    struct Case {
        int code;
        CBushouHandle leader;
    } cases[] = {{3, farmer}, {6, trader}, {18, trader}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CComDevelopStep step(nullptr, b.odaMain);
        step.ClearPlan();
        step.SetCellPlan(0, c.code, 0);
        for (CBushouHandle second : {farmer, trader}) {
            CBushouList crew;
            crew.AddTail(second.IsEqual(farmer) ? trader : farmer);
            crew.AddTail(second);
            step.SortCrew(crew);
            EXPECT_TRUE(crew.GetHead().IsEqual(c.leader));
        }
    }
}

// Hostile corps at the gates keep the crew home, unless one of them has its
// commander at work where it stands.
TEST_F(ComPlanners, CorpsAtTheGatesKeepTheCrewHomeUnlessOneIsAtWork)
{
    b.takeda->SetFriendship(b.oda, 0);
    b.oda->SetFriendship(b.takeda, 0);
    b.takedaMain->SetTargetCastleRaw(b.odaMain);
    CBushouHandle g = b.AddGeneral(150, "某", "某", 3, b.takedaMain);
    b.takedaMain->RemoveGeneral(g);
    g->SetSoldiers(500);
    CMapPoint gate = b.odaMain->GetPosition();
    gate.StepInDirection(1);
    CGundanUnitHandle raider = b.AddCorps(b.takedaMain, {g}, gate.x, gate.y);
    b.odaMain->BuildProfile();
    ASSERT_TRUE(b.odaMain->TestProfileFlag(0));
    CComDevelopStep step(nullptr, b.odaMain);
    CBushouList crew;
    EXPECT_EQ(0, step.ChooseCrew(crew));
    CUnitHandle u = ToUnitHandle(raider);
    u->SetMembersOrder(ORDER_MOVE);
    u->SetMembersCellTarget(gate.x, gate.y);
    u->SetOrderCounter(1);
    ASSERT_TRUE(u->IsAtWorkSite());
    EXPECT_GT(step.ChooseCrew(crew), 0);
}

TEST(ComDevelopGate, FirstMonthsTakeMainThenBranchCastles)
{
    RecordingSink sink;
    ScopedSink scoped{sink};
    WorldBuilder b;
    b.BuildStandard();
    b.SetMonthsPlayed(1, 1560, 2);
    EXPECT_FALSE(CComDevelopStep(nullptr, b.odaBranch).CanStart()) << "month 1: main castles only";
    b.SetMonthsPlayed(2, 1560, 3);
    EXPECT_FALSE(CComDevelopStep(nullptr, b.odaMain).CanStart()) << "month 2: branch castles only";
}

}  // namespace
