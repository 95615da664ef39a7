// Setting battles up from corps: armies, size classes, deployment zones,
// placement, and the outcome when a side cannot be set up.
#include "battle/model/WarBase.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarGundanStaff.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

// Builds small worlds with CorpsBattle, sets battles up through CWarManager and checks the armies,
// zones, orders and phases that come out. Corps are formed and put on the strategic map first,
// because the zones of a field battle follow from where the two corps stand. The placement tests
// then move the reserves to the field with SortieAll and choose a phase with BuildActingList
// before any unit is placed. The manager and the map are reached through static calls and
// destroyed with the fixture, so battles that follow one another each get their own fixture.
TEST(WarSetup, RelativeSideOfTheDiagonalNeighbours)
{
    struct Case {
        CPoint p, q;
        int side;
    };
    // Rows are staggered: from odd row 5 the diagonal neighbours lie at x and x + 1, from even row
    // 4 at x - 1 and x. The last three pairs are not diagonal neighbours (same row, two rows off,
    // wrong side of the stagger) and give 0, which is also a real side, so the result alone does
    // not prove that two cells touch.
    const Case cases[] = {
        {{10, 5}, {10, 6}, 2}, {{10, 5}, {11, 6}, 1}, {{10, 5}, {10, 4}, 3}, {{10, 5}, {11, 4}, 0},
        {{10, 4}, {10, 5}, 1}, {{10, 4}, {9, 5}, 2},  {{10, 4}, {10, 3}, 0}, {{10, 4}, {9, 3}, 3},
        {{10, 4}, {11, 4}, 0}, {{10, 4}, {12, 6}, 0}, {{10, 5}, {9, 6}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.side, CWarManager::GetRelativeSide(c.p, c.q))
            << "(" << c.p.x << "," << c.p.y << ") to (" << c.q.x << "," << c.q.y << ")";
}

// The expected directions agree with GetRelativeSide: army 1 gets the side on which B lies seen
// from A, army 0 the opposite one, (side + 2) % 4. B on (11, 6) lies on side 1, which gives 3 and
// 1. B on (30, 30) is no neighbour, so the side is 0 and the armies get 2 and 0.
TEST(WarSetup, AFieldBattleDeploysTheArmiesInOppositeZones)
{
    struct Case {
        CPoint b;
        int side0, side1;
    };
    // Corps A stands on (10, 5).
    const Case cases[] = {{{11, 6}, 3, 1}, {{30, 30}, 2, 0}, {{10, 4}, 1, 3}};
    for (const Case& c : cases) {
        CorpsBattle t;
        CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 2, c.b.x, c.b.y);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        EXPECT_EQ(c.side0, t.Army(0)->GetDirection()) << "B at " << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.side1, t.Army(1)->GetDirection()) << "B at " << c.b.x << "," << c.b.y;
        EXPECT_EQ(CWarManager::OutcomeUndecided, t.manager->GetOutcome());
    }
}

TEST(WarSetup, UnitsStartInTheReserveWithTheCommanderLeadingTheFirst)
{
    CorpsBattle t;
    CBushouHandle leader = t.General(0, 700, 80);
    CBushouHandle other = t.General(0, 300);
    CGundanUnitHandle a = t.Corps(0, {leader, other}, 10, 5);
    // Gold and provisions must be on the leader before the setup, which turns them into the army's
    // gold and supplies.
    leader->SetGold(120);
    leader->SetProvisions(900);
    CGundanUnitHandle b = t.Corps(1, 3, 11, 6);
    ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
    CWarGundan* army = t.Army(0);
    ASSERT_EQ(2, army->CountList(CWarGundan::ReserveList));
    EXPECT_EQ(0, army->CountList(CWarGundan::FieldList));
    CWarButai* first = army->GetReserveList().GetHead();
    EXPECT_TRUE(first->IsShushou());
    EXPECT_TRUE(first->GetBushou().IsEqual(leader));
    EXPECT_EQ(700, first->GetTroops());
    EXPECT_EQ(first, army->FindShushou());
    EXPECT_FALSE(army->GetReserveList().GetTail()->IsShushou());
    EXPECT_EQ(120, army->GetGold());
    EXPECT_EQ(900, army->GetSupplies());
    EXPECT_EQ(10, army->GetMaxFieldButai()) << "the medium map";
    EXPECT_EQ(t.clans[0]->GetCrest(), army->GetCrestIndex());
    // 70, no bonus for a small army, 80 / 5 - 10.
    EXPECT_EQ(76, army->GetMorale());
    EXPECT_FALSE(t.Army(1)->GetReserveList().GetHead()->IsReinforcement()) << "a field battle has none";
}

// The cases sit on both edges of each threshold: a strategist can be named from 6 generals on, a
// deputy from 11, while a supply unit is accepted at every size tried. Each role goes to a
// different member, so one assignment cannot spoil the next; 5 generals are enough for index 3.
TEST(WarSetup, TheSizeClassFollowsTheNumberOfGenerals)
{
    struct Case {
        int generals;
        int gunshi, fukushou;
    };
    const Case cases[] = {{5, 0, 0}, {6, 1, 0}, {10, 1, 0}, {11, 1, 1}};
    for (const Case& c : cases) {
        CorpsBattle t(100, 2);
        CGundanUnitHandle a = t.Corps(0, c.generals, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 1, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        CBushouList members;
        a->GetMembers(members);
        EXPECT_EQ(c.gunshi, t.manager->AssignGunshi(members.GetValidAt(1), 1)) << c.generals;
        EXPECT_EQ(c.fukushou, t.manager->AssignFukushou(members.GetValidAt(2), 1)) << c.generals;
        EXPECT_EQ(1, t.manager->AssignSupplyUnit(members.GetValidAt(3), 1)) << c.generals;
        EXPECT_EQ(0, t.manager->AssignSupplyUnit(t.heads[1], 1)) << "a general outside the reserve";
    }
}

// The setup returns false but still decides the battle: the outcome is a win for the army whose
// corps has generals. Both sides are tried, because the result must not depend on which corps is
// passed first.
TEST(WarSetup, ACorpsWithoutGeneralsLosesTheBattleAtOnce)
{
    for (int emptySide = 0; emptySide < 2; ++emptySide) {
        CorpsBattle t;
        CGundanUnitHandle corps[2] = {t.Corps(0, 2, 10, 5), t.Corps(1, 2, 11, 6)};
        // Created straight from the world, this corps has neither members nor a commander, only a
        // position.
        CGundanUnitHandle empty = t.world.World().CreateGundanUnit();
        empty->SetMapPosition(12, 6);
        corps[emptySide] = empty;
        EXPECT_FALSE(t.manager->SetupFieldBattle(corps[0], corps[1]));
        EXPECT_EQ(CWarManager::OutcomeWinner, t.manager->GetOutcome());
        EXPECT_EQ(t.Army(1 - emptySide), t.manager->GetDecidedGundan()) << "empty side " << emptySide;
    }
}

TEST(WarSetup, TheCastleArmyDeploysInTheCastleWithItsReinforcements)
{
    CorpsBattle t(1, 1, true);
    t.castles[1]->SetDefenseRaw(100);
    CGundanUnitHandle a = t.Corps(0, 3, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    CGundanUnitHandle help = t.Corps(1, 2, 12, 6);
    // The last two arguments are the reinforcing corps of the first and the second army; an empty
    // handle means none.
    ASSERT_TRUE(t.manager->SetupCastleBattle(a, b, t.castles[1], 1, CGundanUnitHandle(), help));
    CWarGundan* castleArmy = t.Army(1);
    EXPECT_EQ(4, castleArmy->GetDirection());
    EXPECT_EQ(3, t.Army(0)->GetDirection());
    EXPECT_TRUE(castleArmy->HasCastle());
    EXPECT_TRUE(castleArmy->GetSecondUnitHandle() == help);
    // Two generals of the corps and two of the reinforcements share one reserve list, the
    // reinforcements at its end.
    ASSERT_EQ(4, castleArmy->CountList(CWarGundan::ReserveList));
    EXPECT_TRUE(castleArmy->GetReserveList().GetTail()->IsReinforcement());
    EXPECT_FALSE(castleArmy->GetReserveList().GetTail()->IsShushou());
    // 65 + 5 a watchtower, then 40 / 5 - 10.
    const int towers = t.map->GetBaseManager().GetTowerCount();
    EXPECT_EQ(65 + 5 * towers - 2, castleArmy->GetMorale());
}

TEST(WarSetup, TheCastleArmyPlacesItsFirstUnitOnTheKeepOnlyWhenItIsFree)
{
    for (int taken = 0; taken < 2; ++taken) {
        CorpsBattle t(1, 1, true);
        CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 3, 11, 6);
        ASSERT_TRUE(t.manager->SetupCastleBattle(a, b, t.castles[1], 1, CGundanUnitHandle(), CGundanUnitHandle()));
        t.SortieAll();
        const CPoint keep = t.map->GetBaseManager().GetMainCastleCell();
        ASSERT_TRUE(t.map->IsValidCell(keep));
        CWarButai* intruder = t.Army(0)->GetFieldList().GetHead();
        // The intruder has to stand on the keep before PlaceAll runs, so that the castle army
        // finds the cell occupied.
        if (taken)
            intruder->SetCell(keep.x, keep.y);
        t.manager->BuildActingList(2, 1);
        t.Army(1)->GetController()->PlaceAll(*t.Army(1));
        // Counting over the units of both armies shows that the keep is never shared: the one unit
        // there is the castle army's first when it was free, the intruder when it was taken.
        int onKeep = 0;
        CWarButaiPtrList field;
        t.manager->CollectFieldButai(field);
        for (POSITION pos = field.GetHeadPosition(); pos;)
            onKeep += field.GetNext(pos)->IsAt(keep);
        EXPECT_EQ(1, onKeep) << (taken ? "keep taken" : "keep free");
        CWarButai* first = t.Army(1)->GetFieldList().GetHead();
        EXPECT_EQ(!taken, first->IsAt(keep));
        EXPECT_EQ(kKindBow, first->GetKind()) << "foot on castle ground take bows";
        for (POSITION pos = t.Army(1)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* unit = t.Army(1)->GetFieldList().GetNext(pos);
            EXPECT_EQ(4, t.map->GetDeployFacing(unit->GetCell().x, unit->GetCell().y));
            EXPECT_EQ(unit->IsShushou() ? 0 : kOrderDefend, unit->GetOrderType()) << "medium castle map";
        }
    }
}

TEST(WarSetup, PlacementFillsTheZoneRowByRowAndGivesOrdersOnlyOnLargerMaps)
{
    struct Case {
        int sizeCode;
        int order;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, kOrderAttack}};
    for (const Case& c : cases) {
        CorpsBattle t(100, c.sizeCode);
        CGundanUnitHandle a = t.Corps(0, 3, 10, 5);
        // B is far away, so the relative side is 0 and army 0 deploys in zone 2, the facing
        // checked below for each cell.
        CGundanUnitHandle b = t.Corps(1, 2, 30, 30);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        t.SortieAll();
        t.manager->BuildActingList(0, 1);
        // Leaving the controller is expected to place the units still waiting and to end phase 0,
        // hence the phase 1 checked next.
        t.Army(0)->ControllerLeave();
        EXPECT_EQ(1, t.manager->GetPhase()) << "the placement phase ended";
        // Starting above and left of the map lets the first unit pass the order check. After that
        // y may not fall, and within a row x must grow: (4, 2), (5, 2), (3, 3) would pass.
        CPoint last(-1, -1);
        for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* unit = t.Army(0)->GetFieldList().GetNext(pos);
            const CPoint cell = unit->GetCell();
            ASSERT_TRUE(t.map->IsValidCell(cell)) << "size " << c.sizeCode;
            EXPECT_EQ(2, t.map->GetDeployFacing(cell.x, cell.y));
            EXPECT_TRUE(last.y < cell.y || (last.y == cell.y && last.x < cell.x)) << "row order";
            last = cell;
            EXPECT_EQ(unit->IsShushou() ? 0 : c.order, unit->GetOrderType()) << "size " << c.sizeCode;
            EXPECT_EQ(0, unit->GetMovePoints()) << "placed while setting up";
        }
    }
}

TEST(WarSetup, DeployingAReserveUnitAfterTheStartFacesItAwayFromItsZone)
{
    CorpsBattle t;
    CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
    t.manager->Start(0, nullptr, nullptr);
    CWarGundan* army = t.Army(0);
    // The first unit leaves the reserve before the acting list is built, so the unit deployed
    // below is the second. It is not on the field when the list is built, and DeployReserve itself
    // has to add it.
    army->SortieReserve(army->GetReserveList().GetHead());
    t.manager->BuildActingList(0, 0);
    CWarButai* unit = army->GetReserveList().GetHead();
    ASSERT_TRUE(army->CanSortieReserve());
    ASSERT_TRUE(army->DeployReserve(unit, CPoint(5, 11)));
    EXPECT_TRUE(army->IsOnField(unit));
    EXPECT_TRUE(unit->HasActed());
    EXPECT_EQ(CPoint(5, 11), unit->GetCell());
    // With B on (11, 6) army 0 has direction 3, so the unit faces (3 + 2) % 4 = 1. It keeps full
    // movement points but already counts as having acted.
    EXPECT_EQ((army->GetDirection() + 2) % 4, unit->GetFacing());
    EXPECT_EQ(unit->GetMaxMovePoints(), unit->GetMovePoints());
    EXPECT_TRUE(t.manager->IsInActingList(unit));
}

// Phases 0 and 1 belong to army 0, phases 2 and 3 to army 1, the odd ones to the reinforcements.
// With side0 at 3, army 0's reinforcements are placed at 0, the castle army at 4 and its
// reinforcements at 1, opposite army 0.
TEST(WarSetup, EachArmyHasAMainAndAReinforcementPhase)
{
    CorpsBattle t(1, 1, true);
    CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    CGundanUnitHandle helpA = t.Corps(0, 1, 9, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    CGundanUnitHandle helpB = t.Corps(1, 2, 12, 6);
    ASSERT_TRUE(t.manager->SetupCastleBattle(a, b, t.castles[1], 1, helpA, helpB));
    t.SortieAll();
    const int side0 = t.Army(0)->GetDirection();
    struct Case {
        int phase, army, count;
        bool reinforcements;
        int facing;
    };
    const Case cases[] = {{0, 0, 2, false, side0}, {1, 0, 1, true, (side0 + 1) % 4}, {2, 1, 2, false, 4},
                          {3, 1, 2, true, (side0 + 2) % 4}};
    for (const Case& c : cases) {
        t.manager->BuildActingList(c.phase, 1);
        const CWarButaiPtrList& acting = t.manager->GetActingList();
        ASSERT_EQ(c.count, acting.GetCount()) << "phase " << c.phase;
        for (POSITION pos = acting.GetHeadPosition(); pos;) {
            const CWarButai* unit = acting.GetNext(pos);
            EXPECT_EQ(t.Army(c.army), unit->GetOwnGundan());
            EXPECT_EQ(c.reinforcements, unit->IsReinforcement()) << "phase " << c.phase;
        }
        EXPECT_EQ(c.facing, t.manager->GetPlacementFacing()) << "phase " << c.phase;
    }
    // The acting units are handed out once, never confused or done ones.
    t.manager->BuildActingList(2, 0);
    CWarButaiPtrList& acting = t.manager->GetActingList();
    // Confused only after the list was built, the head is still in it, so NextActingButai itself
    // must pass over it.
    acting.GetHead()->Confuse();
    t.manager->BeginActingIteration();
    CWarButai* next = t.manager->NextActingButai();
    EXPECT_EQ(acting.GetTail(), next);
    EXPECT_EQ(next, t.manager->GetSelectedButai());
    EXPECT_EQ(nullptr, t.manager->NextActingButai());
    next->FinishAction();
    // Starting the iteration again does not bring back a finished unit. The army counts as done
    // although its confused unit was never handed out.
    t.manager->BeginActingIteration();
    EXPECT_EQ(nullptr, t.manager->NextActingButai());
    EXPECT_TRUE(t.Army(1)->AllButaiActed(0));
}
