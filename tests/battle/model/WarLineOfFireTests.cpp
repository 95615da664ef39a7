// The line of fire of the attack-point search and the command-area map.
#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarMeireiMap.h"
#include "tests/battle/model/LineOfFireReference.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

// Checks which cells can be shot at from where, and which leader commands a cell. The first test
// compares the whole attack-point search with a separate reference calculation on sample maps. The
// next two put a single wall or hill on a uniform map and ask for single shots across it. The last
// gives two leaders overlapping command areas and reads them by cell, by leader and by unit.
TEST(WarLineOfFire, AttackPointsMatchThePlainReadingOnACastleMap)
{
    for (int mapNumber : {1, 71}) {
        WarBattle battle;
        ASSERT_NE(nullptr, LoadWarMap(kit::SampleWarMap(mapNumber), 2));
        battle.manager->CreatePatterns();
        // The steps of 2 and 3 keep the run short: 13 rows by 9 columns give 117 targets a map,
        // each compared over all 625 cells.
        for (int ty = 0; ty < 25; ty += 2) {
            for (int tx = 0; tx < 25; tx += 3) {
                CWarSetFieldAttackPoint game(25, 25);
                ASSERT_TRUE(game.ComputeAttackPoints(tx, ty, 0x7F));
                CWarIntGrid reference(25, 25);
                lof_reference::AttackPoints(reference, CPoint(tx, ty), 0x7F);
                for (int y = 0; y < 25; ++y)
                    for (int x = 0; x < 25; ++x)
                        ASSERT_EQ(reference.Get(x, y), game.Get(x, y))
                            << "map " << mapNumber << " target " << tx << "," << ty << " from " << x << "," << y;
            }
        }
    }
}

TEST(WarLineOfFire, AnArcherShootsOverTheWallOfHisOwnCell)
{
    // The ground must be castle ground, kind 7, because edges on plain cells are dropped on
    // loading and the wall would vanish. Each side of a cell takes two bits of the edge value,
    // hence the doubled shift.
    kit::WarMapRecord r = PlainRecord(7);
    // A wall on the north side of (12, 12).
    r.At(12, 12).edges = 1u << (2 * kWarNorth);
    WarBattle battle;
    ASSERT_NE(nullptr, LoadWarMap(r, 2));
    CWarAttackYumi bow;
    CWarAttackTsuujou normal;
    EXPECT_TRUE(HasLineOfFire(bow, CPoint(12, 12), CPoint(12, 10)));
    EXPECT_FALSE(HasLineOfFire(normal, CPoint(12, 12), CPoint(12, 10)));
    // The wall is stored on (12, 12) only, yet it also parts that cell from its neighbour for a
    // normal attack one step away.
    EXPECT_FALSE(CanHitFrom(normal, CPoint(12, 11), CPoint(12, 12)));
    // The same two cells without the wall, and the cannon that ignores it.
    EXPECT_TRUE(HasLineOfFire(normal, CPoint(13, 12), CPoint(13, 10)));
    EXPECT_TRUE(CanHitFrom(CWarAttackTaihou(), CPoint(12, 5), CPoint(12, 12)));
}

TEST(WarLineOfFire, AHillHidesWhatLiesBehindIt)
{
    kit::WarMapRecord r = PlainRecord();
    r.At(12, 11).height = 3;
    WarBattle battle;
    ASSERT_NE(nullptr, LoadWarMap(r, 2));
    CWarAttackTeppou gun;
    // The hill on (12, 11) is the first cell on the way north. The shot south covers the same
    // three rows over flat ground, and the shot from the hilltop shows that the height blocks only
    // when it lies between.
    EXPECT_FALSE(HasLineOfFire(gun, CPoint(12, 12), CPoint(12, 9)));
    EXPECT_TRUE(HasLineOfFire(gun, CPoint(12, 12), CPoint(12, 15)));
    EXPECT_TRUE(HasLineOfFire(gun, CPoint(12, 11), CPoint(12, 8)));
    // On the same cell all four quarters are looked into.
    EXPECT_TRUE(HasLineOfFire(gun, CPoint(12, 12), CPoint(12, 12)));
}

TEST(WarMeireiMap, LeadersByCellAndFormation)
{
    CorpsBattle t(100, 2);
    CGundanUnitHandle a = t.Corps(0, 11, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 1, 11, 6);
    ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
    CBushouList members;
    a->GetMembers(members);
    ASSERT_EQ(1, t.Army(0)->AssignFukushou(members.GetValidAt(1)));
    t.SortieAll();
    CWarButai* commander = t.Army(0)->FindShushou();
    CWarButai* vice = t.Army(0)->FindButaiOfBushou(members.GetValidAt(1));
    ASSERT_TRUE(vice->IsFukushou());
    commander->SetCell(10, 10);
    commander->SetFacing(kWarNorth);
    vice->SetCell(12, 10);
    vice->SetFacing(kWarNorth);
    t.Army(0)->GetShushou()->SetJinkei(8);
    t.Army(0)->GetFukushouSlot(0)->SetJinkei(8);
    // Cells, facings and formations of both leaders are set before this call, as the lookups below
    // read the areas shown by it.
    t.map->ShowAllMeireiAreas();
    CWarMeireiMap* areas = t.map->GetMeireiMap(t.Army(0));
    ASSERT_NE(nullptr, areas);
    // Both crosses reach (11, 10): the commander-in-chief wins it.
    struct Case {
        CPoint cell;
        int index;
    };
    // Index 0 is the commander-in-chief and 1 the vice-commander. 0x7FFFFFFF marks a cell that no
    // leader covers, so it must not be used as an index.
    for (const Case& c : {Case{CPoint(11, 10), 0}, Case{CPoint(9, 10), 0}, Case{CPoint(13, 10), 1}, Case{CPoint(15, 15), 0x7FFFFFFF}})
        EXPECT_EQ(c.index, areas->GetLeaderIndex(c.cell)) << c.cell.x << "," << c.cell.y;
    EXPECT_EQ(commander, t.map->GetLeaderAt(t.Army(0), CPoint(11, 10)));
    EXPECT_EQ(vice, t.map->GetLeaderAt(t.Army(0), CPoint(12, 11)));
    // A plain unit standing in the vice-commander's cross answers to him only
    // when told to join him.
    CWarButai* member = t.Army(0)->FindButaiOfBushou(members.GetValidAt(2));
    // (13, 10) gave index 1 above, so the unit does stand in the vice-commander's area and the
    // null answer comes from the missing order, not from the cell.
    member->SetCell(13, 10);
    EXPECT_EQ(nullptr, t.map->GetCommandingLeader(member));
    member->SetOrder(kOrderJoin, vice, -1, -1);
    EXPECT_EQ(vice, t.map->GetCommandingLeader(member));
    CWarButaiPtrList under;
    EXPECT_EQ(2, t.map->CollectSubordinates(vice, under));
}
