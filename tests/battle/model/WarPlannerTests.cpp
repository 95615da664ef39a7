// The computer side's planning: the force balance, the thinker's supply test,
// the castle's surrender, the acting order of a phase and the approaches to a
// castle's gates.
#include "battle/model/WarBase.h"
#include "battle/model/WarButaiAI.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarSituation.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh battle is built for each row, because UpdateBalance works out and stores the balance and
// GetBalance then reads the stored value. The stored sign is that of the first army, and the
// second army gets it negated.
TEST(WarPlanner, TheBalanceFollowsTheTroopRatioFromEitherSide)
{
    struct Case {
        int a, b, balance;
    };
    // The steps are not symmetric: 400 against 300 gives 1, but 300 against 400 gives 0 and not
    // -1. An enemy without troops gives 3 even when the own side has none either, so the ratio
    // never divides by zero.
    const Case cases[] = {
        {500, 100, 3}, {300, 100, 2}, {400, 300, 1}, {300, 400, 0},  {100, 300, -1},
        {100, 400, -2}, {100, 600, -3}, {0, 0, 3},    {0, 100, -3}, {1000, 0, 3},
    };
    for (const Case& c : cases) {
        WarBattle t;
        t.Add(0, CPoint(0, 0))->troops = c.a;
        t.Add(1, CPoint(5, 5))->troops = c.b;
        CWarPlanner& planner = *t.manager->GetPlanner();
        EXPECT_EQ(c.balance, planner.UpdateBalance()) << c.a << " against " << c.b;
        EXPECT_EQ(c.balance, planner.GetBalance(t.manager->GetFirstGundan())) << c.a << " against " << c.b;
        EXPECT_EQ(-c.balance, planner.GetBalance(t.manager->GetSecondGundan())) << c.a << " against " << c.b;
        // IsBalance and IsBalanceAtLeast take the level moved up by 3, so that -3 to 3 becomes 0
        // to 6. For 500 against 100 the balance is 3: the second army is at level 0, and the first
        // reaches level 6 but not 7.
        EXPECT_TRUE(planner.IsBalance(3 - c.balance, t.manager->GetSecondGundan()));
        EXPECT_TRUE(planner.IsBalanceAtLeast(c.balance + 3, t.manager->GetFirstGundan()));
        EXPECT_FALSE(planner.IsBalanceAtLeast(c.balance + 4, t.manager->GetFirstGundan()));
    }
}

TEST(WarPlanner, ReserveTroopsCountAndAFieldBattleHasNoTargetCells)
{
    WarBattle t;
    t.Add(0, CPoint(0, 0))->troops = 100;
    // This unit is put into the reserve list by hand and stands at (-1, -1), off the map. Its 400
    // troops must still count: with the 100 on the field they make 500, while the field alone
    // would be an even 100 against 100.
    TestButai* reserve = new TestButai(t.manager->GetFirstGundan(), CPoint(-1, -1));
    reserve->troops = 400;
    t.manager->GetFirstGundan()->GetReserveList().AddTail(reserve);
    t.Add(1, CPoint(4, 4))->troops = 100;
    LoadWarMap(PlainRecord(), 0);
    CWarPlanner& planner = *t.manager->GetPlanner();
    EXPECT_TRUE(planner.Refresh());
    EXPECT_EQ(3, planner.GetBalance(t.manager->GetFirstGundan())) << "500 against 100";
    // The map is loaded without a castle, so the planner has nothing to mark. The list and the
    // lookup for single cells are both checked, as the two have to agree.
    EXPECT_TRUE(planner.GetTargetCells().IsEmpty());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_FALSE(planner.IsTargetCell(CPoint(x, y)));
}

TEST(WarThinker, SuppliesAreShortAgainstTheDaysLeft)
{
    struct Case {
        int supplies, troops, day;
        bool shortOf;
    };
    // The rows fit a need of one supply for each full 900 troops, times the days left up to day
    // 20, with at least one day counted. So 899 troops need nothing and are not short even with 0
    // supplies, while 900 on day 1 need 19. The comparison is strict: 150 against a need of 150 is
    // enough.
    const Case cases[] = {
        {100, 9000, 5, true},   // 100 < 10 x 15
        {100, 9000, 19, false}, // the factor is 1: 100 < 10 is false
        {9, 9000, 25, true},    // never below a factor of 1
        {150, 9000, 5, false},  {0, 899, 1, false}, {0, 900, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shortOf, CWarComGundanThinker::IsShortOfSupplies(c.supplies, c.troops, c.day))
            << c.supplies << " supplies, " << c.troops << " troops, day " << c.day;
}

TEST(WarThinker, TheSurrenderScoreIsCappedAndDecidesTheChance)
{
    struct Case {
        int morale, affinity, friendship, daysLeft, own, enemy;
        bool handicap;
        int score;
    };
    // The rows agree with 3 x (morale + affinity - friendship) + (10 + daysLeft) x own - enemy,
    // where the handicap turns the 10 into 15. The last row is 3 x (10 + 5 - 10) = 15, plus 12 x 2
    // = 24, minus 4. The first comes to 232 and is cut to 100, but there is no lower limit, as -58
    // shows.
    const Case cases[] = {
        {50, 30, 20, 10, 3, 8, false, 100}, // 180 + 60 - 8
        {0, 0, 20, 0, 1, 8, false, -58},    // -60 + 10 - 8
        {0, 0, 20, 0, 1, 8, true, -53},     // the handicap's 15 days
        {10, 5, 10, 2, 2, 4, false, 35},    // 15 + 24 - 4
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.score, CWarComGundanController::SurrenderScore(c.morale, c.affinity, c.friendship, c.daysLeft, c.own,
                                                                   c.enemy, c.handicap))
            << "morale " << c.morale;
    // Nothing is drawn when the castle must give up; at 100 it always holds.
    CRandomSeedScope seed(99);
    // A high score means holding out, so 0 or less gives up at once. Comparing the seed before and
    // after shows that these calls leave the rules' generator where it was; an extra draw would
    // shift later random results.
    const uint32_t before = GetRandomSeed();
    EXPECT_TRUE(CWarComGundanController::SurrendersAt(0));
    EXPECT_TRUE(CWarComGundanController::SurrendersAt(-40));
    EXPECT_EQ(before, GetRandomSeed());
    // One call could hold by luck, so the limit of 100 is tried fifty times along the generator's
    // sequence.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(CWarComGundanController::SurrendersAt(100));
}

namespace {
// A castle battle over clan 1's only castle, army 1 holding it.
struct SiegeOfTheLastCastle : CorpsBattle {
    explicit SiegeOfTheLastCastle(bool player) : CorpsBattle(1, 1, true)
    {
        // The clan becomes the player's before the battle is set up from its corps. The test that
        // uses this asserts first that the army really has a player controller.
        if (player)
            clans[1]->SetPlayer();
        a = Corps(0, 4, 10, 5);
        b = Corps(1, 2, 11, 6);
        // EXPECT is used because the fatal ASSERT macros return from the function and cannot be
        // used in a constructor. A failed setup is therefore reported, but the constructor runs
        // on.
        EXPECT_TRUE(manager->SetupCastleBattle(a, b, castles[1], 1, CGundanUnitHandle(), CGundanUnitHandle()));
        SortieAll();
    }
    CGundanUnitHandle a, b;
};
} // namespace

TEST(WarThinker, AClansLastMainCastleNeverSurrenders)
{
    SiegeOfTheLastCastle t(false);
    CWarGundan& castle = *t.Army(1);
    // Morale 0 pulls the surrender score down, so that the castle does not hold merely because its
    // score is high. The 29 seeds then make it unlikely that a refusal by chance passes for the
    // rule.
    castle.SetMorale(0);
    for (uint32_t seed = 1; seed < 30; ++seed) {
        CRandomSeedScope scope(seed);
        EXPECT_FALSE(castle.GetController()->AskSurrender(castle)) << "seed " << seed;
    }
}

TEST(WarThinker, ThePlayersCastleIsAskedAndHoldsWithoutAnAnswer)
{
    SiegeOfTheLastCastle t(true);
    CWarGundan& castle = *t.Army(1);
    ASSERT_TRUE(castle.GetController()->IsPlayerController());
    // The sink stands in for the player's screen. It is declared before the scope that installs
    // it, so the scope ends first and the sink outlives its use.
    RecordingSink sink;
    ScopedSink scoped(sink);
    CRandomSeedScope seed(5);
    const uint32_t before = GetRandomSeed();
    EXPECT_FALSE(castle.GetController()->AskSurrender(castle));
    // With no answer prepared, the sink notes the question as unscripted and the castle holds.
    // This is the default case, and the text is compared whole, prefix included.
    EXPECT_EQ(std::vector<std::string>{std::string("yes/no: 開城嗎？")}, sink.unscripted);
    sink.unscripted.clear();
    // A prepared yes is obeyed although this is the clan's last castle: the rule that keeps a
    // computer clan from giving up does not overrule the player. The questions list counts both
    // calls, hence the 2 below.
    sink.yesNoAnswers.push_back(true);
    EXPECT_TRUE(castle.GetController()->AskSurrender(castle));
    ASSERT_EQ(2u, sink.questions.size());
    EXPECT_EQ(std::string("開城嗎？"), sink.questions[0]);
    EXPECT_EQ(before, GetRandomSeed()) << "the question's default draws nothing";
}

namespace {
// A small field battle of real units standing where a case puts them.
struct SmallField : CorpsBattle {
    // The default of 500 soldiers on both sides keeps the forces equal. Tests that depend on the
    // balance pass their own numbers.
    SmallField(int own, int other, int ownSoldiers = 500, int otherSoldiers = 500) : CorpsBattle(100, 0)
    {
        a = Corps(0, own, 10, 5, ownSoldiers);
        b = Corps(1, other, 11, 6, otherSoldiers);
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        SortieAll();
        manager->Start(0, nullptr, nullptr);
    }
    // Copies the pointers in field list order, so that a test can pick units by index. The units
    // stay with the battle, and the pointers are good only while it lives.
    std::vector<CWarButai*> Field(int i)
    {
        std::vector<CWarButai*> units;
        for (POSITION pos = Army(i)->GetFieldList().GetHeadPosition(); pos;)
            units.push_back(Army(i)->GetFieldList().GetNext(pos));
        return units;
    }
    CGundanUnitHandle a, b;
};

// PartitionButai reorders the list it is given in place. Working on a copy leaves the army's field
// list alone and lets a test choose the incoming order. The flag is 1 for the deployment and 0 for
// a normal move.
std::vector<CWarButai*> Partitioned(CWarGundan& army, const std::vector<CWarButai*>& units, int flag)
{
    CWarButaiPtrList list;
    for (CWarButai* u : units)
        list.AddTail(u);
    army.GetComTurn()->PartitionButai(list, flag);
    std::vector<CWarButai*> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}
} // namespace

TEST(WarComTurn, OnASmallMapTheFreeUnitsComeFirstThenTheCommanderThenThoseInContact)
{
    SmallField t(4, 1);
    std::vector<CWarButai*> own = t.Field(0);
    CWarButai* enemy = t.Field(1)[0];
    ASSERT_TRUE(own[0]->IsShushou());
    // The commander is first in the list and stands free in a corner. Unit 1 is next to the enemy
    // at (4, 3), and units 2 and 3 are far from him, so each of the three groups has a member.
    own[0]->SetCell(0, 0);
    own[1]->SetCell(3, 3);
    own[2]->SetCell(0, 6);
    own[3]->SetCell(6, 0);
    enemy->SetCell(4, 3);
    // The contact flag is stored in the situation and does not follow SetCell by itself. Without
    // this update the partition would sort by the positions held before the move.
    for (CWarButai* u : own)
        u->GetSituation()->Update();
    ASSERT_TRUE(own[1]->GetSituation()->HasFlag(CWarSituation::Contact));
    ASSERT_FALSE(own[2]->GetSituation()->HasFlag(CWarSituation::Contact));
    const std::vector<CWarButai*> expected = {own[2], own[3], own[0], own[1]};
    EXPECT_EQ(expected, Partitioned(*t.Army(0), own, 0));
}

TEST(WarComTurn, AtDeploymentTheCommanderViceCommanderStrategistAndSupplyUnitLead)
{
    CorpsBattle t(110, 1);
    CGundanUnitHandle a = t.Corps(0, 11, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
    CWarGundan& army = *t.Army(0);
    std::vector<CWarButai*> units;
    for (POSITION pos = army.GetReserveList().GetHeadPosition(); pos;)
        units.push_back(army.GetReserveList().GetNext(pos));
    ASSERT_EQ(11u, units.size());
    // The war council names the roles while the units wait in the reserve.
    ASSERT_TRUE(t.manager->AssignSupplyUnit(units[3]->GetBushou(), 1));
    // The roles go to units 3, 6 and 9 in the reverse of the order expected later, so the result
    // cannot come from the order of the list or of the appointments.
    ASSERT_TRUE(t.manager->AssignGunshi(units[6]->GetBushou(), 1));
    ASSERT_TRUE(t.manager->AssignFukushou(units[9]->GetBushou(), 1));
    t.SortieAll();
    units.clear();
    // The list is read from its tail, which keeps a commander at its head from leading the result
    // without any sorting. The pointers are collected again because the units have left the
    // reserve for the field.
    for (POSITION pos = army.GetFieldList().GetTailPosition(); pos;)
        units.push_back(army.GetFieldList().GetPrev(pos));
    const std::vector<CWarButai*> out = Partitioned(army, units, 1);
    ASSERT_EQ(11u, out.size());
    EXPECT_TRUE(out[0]->IsShushou());
    EXPECT_TRUE(out[1]->IsFukushou());
    EXPECT_TRUE(out[2]->IsGunshi());
    EXPECT_TRUE(out[3]->IsSupplyUnit());
    // The rest keep the order they came in.
    std::vector<CWarButai*> rest;
    // The expected rest is built from the incoming order, so the comparison also catches a
    // partition that picks the right four leaders but shuffles the other seven.
    for (CWarButai* u : units)
        if (!u->IsShushou() && !u->IsFukushou() && !u->IsGunshi() && !u->IsSupplyUnit())
            rest.push_back(u);
    EXPECT_EQ(rest, std::vector<CWarButai*>(out.begin() + 4, out.end()));
}

TEST(WarComTurn, AWeakArmyRetreatsOnlyAtTheLowestBalance)
{
    struct Case {
        int enemyTroops;
        bool retreats;
    };
    // 100 soldiers against 400 is -2, against 600 it is -3.
    for (const Case& c : {Case{400, false}, Case{600, true}}) {
        SmallField t(1, 1, 100, c.enemyTroops);
        CWarButai* own = t.Field(0).at(0);
        CWarButai* enemy = t.Field(1).at(0);
        // Opposite corners keep the two units out of contact, so the choice rests on the balance
        // and not on a fight next door.
        own->SetCell(0, 0);
        enemy->SetCell(6, 6);
        ASSERT_EQ(100, own->GetTroops());
        ASSERT_EQ(c.enemyTroops, enemy->GetTroops());
        CWarPlanner& planner = *t.manager->GetPlanner();
        planner.Refresh();
        // The unit starts with an attack order, so a retreat found afterwards can only have been
        // set by DecideOther. The planner is refreshed and the situation built after the units are
        // in place, as both read the field.
        own->SetOrder(kOrderTypeAttackTarget, enemy, -1, -1);
        CWarSituation s(own);
        t.Army(0)->GetComTurn()->DecideOther(own, planner, *t.Army(0)->GetThinker(), s);
        EXPECT_EQ(c.retreats, own->GetOrderType() == kOrderTypeRetreat) << "against " << c.enemyTroops;
    }
}

namespace {
// The member order matters: the battle is destroyed before the castle handle and the world, so the
// army never holds a castle whose world is gone.
struct CastleApproach {
    WorldBuilder world;
    CShiroHandle castle;
    WarBattle battle;
    CWarMap* map = nullptr;
    CastleApproach()
    {
        castle = world.AddCastle(0, "城", 10, 10);
        battle.manager->GetGundan(1)->SetCastle(castle);
        map = LoadWarMap(kit::SampleWarMap(1), 1, castle);
    }
};
} // namespace

TEST(WarPlanner, TheApproachesAreTheCellsBeforeTheRingsGates)
{
    CastleApproach c;
    // The constructor cannot stop a test when loading fails, so each test checks the map before
    // using it.
    ASSERT_NE(nullptr, c.map);
    CWarPlanner& planner = *c.battle.manager->GetPlanner();
    EXPECT_TRUE(planner.BuildApproach());
    const CWarPointList& cells = planner.GetApproachCells();
    EXPECT_EQ(3, cells.GetCount()) << "the ring's three gates, the keep still closed";
    // The gate itself is on the south side of (6, 10). The approach is the neighbouring cell
    // outside, where an attacker has to stand, and not the cell behind the gate.
    EXPECT_TRUE(cells.Contains(CPoint(6, 11))) << "before the south gate";
    EXPECT_EQ(3u, planner.GetIntactGates().size());
    EXPECT_TRUE(planner.GetOwnGates().empty()) << "army 0 stands before none";
}

TEST(WarPlanner, OpenAreasJoinedInARingAreCollectedOnce)
{
    CastleApproach c;
    ASSERT_NE(nullptr, c.map);
    CWarArea& areas = c.map->GetAreas();
    // The areas form a graph joined by gates, and the planner walks on through those already open.
    // This test makes a loop, outside to ring to outside, which a walk without a record of visited
    // areas would follow for ever.
    CWarKuruwa* outside = areas.FindArea(kWarOutsideArea);
    CWarKuruwa* ring = areas.FindArea(1);
    ASSERT_TRUE(outside && ring);
    // The south gate broken opens the ring; its outer side recorded with the
    // ring as well leads from the ring back to the outside.
    CWarGate* south = c.map->GetGateList().FindAt(6, 10, 2);
    ASSERT_NE(nullptr, south);
    // Damage breaks the gate itself, while the areas are told separately by MarkGateBroken. That
    // call names the same gate from outside: (6, 11) facing north, side 0, is the edge of (6, 10)
    // facing south, side 2.
    south->Damage(10000, 1);
    areas.MarkGateBroken(*c.map, CPoint(6, 11), 0);
    ASSERT_TRUE(ring->IsOpen());
    ring->AddGateSide(*c.map, outside, CPoint(6, 11), 0);
    ASSERT_EQ(2u, ring->GetOuterNeighbours().size());
    CWarPlanner& planner = *c.battle.manager->GetPlanner();
    EXPECT_TRUE(planner.BuildApproach());
    // Once each: the ring's three gate cells and the keep's, now that the ring is open.
    EXPECT_EQ(4, planner.GetApproachCells().GetCount());
    EXPECT_TRUE(planner.GetApproachCells().Contains(CPoint(6, 11)));
    // The two counts differ on purpose. The broken gate's cell is still an approach, 3 + 1 = 4,
    // but the gate no longer counts as intact, 3 - 1 + 1 = 3.
    EXPECT_EQ(3u, planner.GetIntactGates().size()) << "two ring gates and the keep's; the broken one is not taken";
}

TEST(WarThinker, FourUnitsJoinedFillTheCommandersPlaces)
{
    struct Case {
        int joined;
        int places;
    };
    // The places are 4 less the units joined, stopping at 0: five joined give 0 and not -1. Six
    // units are needed for that last case, the commander and five others.
    for (const Case& c : {Case{0, 4}, Case{3, 1}, Case{4, 0}, Case{5, 0}}) {
        CorpsBattle t(110, 1);
        CGundanUnitHandle a = t.Corps(0, 6, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 1, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        t.SortieAll();
        CWarGundan& army = *t.Army(0);
        CWarButai* commander = army.FindShushou();
        int n = 0;
        for (POSITION pos = army.GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = army.GetFieldList().GetNext(pos);
            if (u != commander && n < c.joined) {
                // The two join orders alternate, since both take up a place. Counting only one
                // kind would leave too many places free.
                u->SetOrder(n % 2 ? kOrderTypeJoin : kOrderTypeJoinArea, commander, -1, -1);
                ++n;
            }
        }
        CWarComGundanThinker& thinker = *army.GetThinker();
        thinker.UpdateJoinPlaces();
        EXPECT_EQ(c.places, thinker.GetShushouFreePlaces()) << c.joined << " joined";
        EXPECT_EQ(c.places != 0, thinker.TestFlag(CWarComGundanThinker::ShushouPlaces) != 0) << c.joined << " joined";
        // Each place taken counts down, and the last one clears the flag.
        for (int i = 0; i < c.places; ++i)
            EXPECT_EQ(commander, thinker.TakeShushouPlace());
        // When no place was free the loop above does not run, and the flag must already be clear
        // from UpdateJoinPlaces.
        EXPECT_EQ(0, thinker.TestFlag(CWarComGundanThinker::ShushouPlaces)) << c.joined << " joined";
    }
}

TEST(WarThinker, NoEnemyOnTheMapMeansNoNearestEnemy)
{
    WarBattle t;
    LoadWarMap(PlainRecord(), 0);
    t.Add(0, CPoint(1, 1));
    // The enemy list is not empty, but its one unit stands at (-1, -1). Such a unit has no
    // position to measure to and must be passed over.
    TestButai* off = t.Add(1, CPoint(-1, -1));
    CWarComGundanThinker& thinker = *t.manager->GetFirstGundan()->GetThinker();
    EXPECT_FALSE(thinker.FindNearestEnemy());
    EXPECT_EQ(nullptr, thinker.GetNearestEnemy());
    // Measured from the last unit of the army's field list only.
    off->MoveCell(CPoint(5, 1));
    // The numbers tell the starting points apart. From the first unit at (1, 1) the enemy at (5,
    // 1) is 4 steps away and this one 5; from the last unit at (0, 6) they are 10 and 1.
    TestButai* beside = t.Add(1, CPoint(0, 5));
    t.Add(0, CPoint(0, 6));
    EXPECT_TRUE(thinker.FindNearestEnemy());
    EXPECT_EQ(beside, thinker.GetNearestEnemy());
}

// On a medium field a leader who knows no formation goes for the enemy like
// any unit, and nobody is sent to join him; a commander who knows one keeps
// his units' places, and never joins himself.
TEST(WarComTurn, ALeaderWithoutAFormationFightsAndIsJoinedByNobody)
{
    for (bool knows : {false, true}) {
        CorpsBattle t(110, 1);
        CGundanUnitHandle a = t.Corps(0, 6, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 6, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        t.SortieAll();
        t.manager->Start(0, nullptr, nullptr);
        // Phase 0 belongs to army 0 and phase 2 to army 1, hence phase / 2. Both armies are placed
        // before anyone moves, so that the attackers have targets on the field.
        for (int phase : {0, 2}) {
            t.manager->BuildActingList(phase, 1);
            t.Army(phase / 2)->GetController()->PlaceAll(*t.Army(phase / 2));
        }
        CWarGundan& army = *t.Army(0);
        CWarButai* commander = army.FindShushou();
        // The commander is able to lead in both rounds, so the one difference left is whether he
        // knows a formation.
        ASSERT_TRUE(commander && commander->CanLeadJinkei());
        if (knows)
            commander->GetBushou()->SetFormationHouen();
        // The order is needed: the army is made active, its acting list is built with flag 0 for a
        // move instead of a deployment, and then the turn runs over that list.
        t.manager->SetActiveGundan(&army);
        t.manager->BuildActingList(0, 0);
        army.GetComTurn()->Run();
        const char* what = knows ? "the commander knows a formation" : "nobody knows a formation";
        const int type = commander->GetOrderType();
        EXPECT_NE(kOrderTypeJoin, type) << what;
        EXPECT_NE(kOrderTypeJoinArea, type) << what;
        if (!knows) {
            EXPECT_EQ(kOrderTypeAttackTarget, type) << what;
            // The order type alone is not enough, since the target must also be an enemy unit
            // standing on the field.
            EXPECT_TRUE(t.Army(1)->IsOnField(commander->GetOrderTarget())) << what;
        }
        int joined = 0;
        for (POSITION pos = army.GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = army.GetFieldList().GetNext(pos);
            if (u == commander)
                continue;
            const bool joins = u->GetOrderType() == kOrderTypeJoin || u->GetOrderType() == kOrderTypeJoinArea;
            joined += joins;
            if (joins) {
                EXPECT_EQ(commander, u->GetOrderTarget()) << what;
            } else if (!knows) {
                EXPECT_EQ(kOrderTypeAttackTarget, u->GetOrderType()) << what;
            }
        }
        // Four take his places; the fifth goes to the nearest leader, who is he too.
        EXPECT_EQ(knows ? 5 : 0, joined) << what;
    }
}
