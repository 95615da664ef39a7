// The battle's fixed tables, formation masks, unit lists and grid helpers.
#include "battle/model/WarAreaMask.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarDefs.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Checks the battle's lookup tables, formation masks and unit list against fixed numbers.
// Directions, terrain effects, formation matchups and aptitudes are read through free functions,
// and the castle's defence reaches the terrain effects by way of a loaded map. Masks turn a
// pattern of offsets by their facing and add the leader's cell to get the map cells, and their
// strong and weak sets must agree with the matchup table.
TEST(WarDefs, DirectionsOffsetsAndTheirInverse)
{
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(d, GetDirectionOfOffset(GetDirectionOffset(d)));
        EXPECT_EQ(GetDirectionOffset(d).x, RelationToSign(d));
        EXPECT_EQ(GetDirectionOffset(d).y, OrderToSign(d));
    }
    // 4 means no direction: a diagonal and a zero offset both give it.
    EXPECT_EQ(4, GetDirectionOfOffset(CPoint(1, 1)));
    EXPECT_EQ(4, GetDirectionOfOffset(CPoint(0, 0)));
    EXPECT_EQ(3, GetDirectionOfOffset(CPoint(-1, 0)));
    CPoint cell(5, 5);
    int d = 1;
    // Both arguments change: the cell moves one step east by direction 1, then the direction
    // becomes 3, which is west.
    StepAndTurn(cell, d);
    EXPECT_EQ(CPoint(6, 5), cell);
    EXPECT_EQ(3, d);
    EXPECT_STREQ("南", GetDirectionName(2));
    EXPECT_STREQ("護城河", GetTerrainName(4));
    EXPECT_STREQ("鶴翼‧雁行", GetJinkeiStrongText(7));
}

TEST(WarDefs, TowerAndKeepEffectsFollowTheCastlesDefence)
{
    WorldBuilder b;
    CShiroHandle castle = b.AddCastle(0, "城", 10, 10);
    struct Case {
        int defence, a15, b15, a16, b16;
    } cases[] = {{100, 17, 20, 19, 24}, {300, 19, 23, 21, 27}, {0, 14, 17, 16, 19}};
    // The defence is set before each load, and the effects are read while that map is current.
    // Going from 300 down to 0 shows that nothing accumulates: effect A of terrain 15 drops from
    // 19 to 14.
    for (const Case& c : cases) {
        castle->SetDefenseRaw(c.defence);
        CWarMap* map = LoadWarMap(PlainRecord(), 1, castle);
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(c.a15, GetTerrainEffectA(15)) << "defence " << c.defence;
        EXPECT_EQ(c.b15, GetTerrainEffectB(15)) << "defence " << c.defence;
        EXPECT_EQ(c.a16, GetTerrainEffectA(16)) << "defence " << c.defence;
        EXPECT_EQ(c.b16, GetTerrainEffectB(16)) << "defence " << c.defence;
    }
    CWarMap::Destroy();
    EXPECT_EQ(12, GetTerrainEffectA(0));
    EXPECT_EQ(19, GetTerrainEffectB(9));
    // The order of the arguments matters: 1 against 7 gives 2, weak, while 7 against 1 gives 1,
    // strong.
    EXPECT_EQ(2, GetJinkeiCompatibility(1, 7));
    EXPECT_EQ(1, GetJinkeiCompatibility(7, 1));
    EXPECT_EQ(0, GetJinkeiCompatibility(9, 0));
    EXPECT_EQ(13, GetAptitudeFactor(5));
    EXPECT_EQ(1, GetAptitudeFactor(6));
    EXPECT_EQ(1, GetAptitudeFactor(-1));
}

TEST(WarDefs, FormationMasksTurnWithTheirFacing)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(), 2);
    ASSERT_NE(nullptr, map);
    TestButai* leader = battle.Add(0, CPoint(10, 10));
    // Kind 6 facing east: members 3 and 1 two and one cells east, 2 and 4 west.
    std::unique_ptr<CWarAreaMask> snake(CreateWarAreaMask(6));
    snake->SetFacing(1);
    const struct {
        CPoint pattern;
        CPoint turned;
    } snakeCases[] = {{CPoint(0, -2), CPoint(2, 0)}, {CPoint(0, -1), CPoint(1, 0)}, {CPoint(0, 1), CPoint(-1, 0)},
                      {CPoint(0, 2), CPoint(-2, 0)}};
    // Patterns face north, so facing 1 turns (x, y) into (-y, x): (0, -2) becomes (2, 0).
    for (const auto& c : snakeCases)
        EXPECT_EQ(c.turned, CWarAreaMask::Turn(c.pattern, 1));
    CWarPointList cells;
    EXPECT_EQ(5, snake->CollectCells(cells, leader));
    EXPECT_TRUE(cells.Contains(CPoint(12, 10)));
    EXPECT_TRUE(cells.Contains(CPoint(8, 10)));
    // Kind 7: the leader is the front tip; near the map's edge cells fall off.
    std::unique_ptr<CWarAreaMask> arrow(CreateWarAreaMask(7));
    EXPECT_EQ(CPoint(2, 1), arrow->GetCentre());
    // The rectangle is relative to the leader, so the centre (2, 1) puts its left at -2 and its
    // top at -1.
    EXPECT_EQ(CRect(-2, -1, 2, 3), arrow->GetRect());
    EXPECT_EQ(0, arrow->GetCell(0, 0));
    EXPECT_EQ(3, arrow->GetCell(-2, 2));
    // On the west edge, member 3 would stand at (-2, 24), off the map, and is left out.
    leader->MoveCell(CPoint(0, 22));
    CWarPointList edge;
    EXPECT_EQ(3, arrow->CollectCells(edge, leader)) << "the leader, member 2 and member 4 stay on the map";
    // Facing 2 mirrors every offset through the leader.
    arrow->SetFacing(2);
    EXPECT_EQ(CPoint(2, -2), CWarAreaMask::Turn(CPoint(-2, 2), 2));
    // Indexed by kind; entry 0 is only a filler.
    const int movement[9] = {0, 3, 4, 6, 3, 3, 5, 4, 3};
    for (int kind = 1; kind <= 8; ++kind) {
        std::unique_ptr<CWarAreaMask> m(CreateWarAreaMask(kind));
        EXPECT_EQ(kind, m->GetKind());
        EXPECT_EQ(movement[kind], m->GetMovement());
        for (int other = 1; other <= 8; ++other) {
            // Bit n of a set stands for kind n, so 1 against 7 sets bit 7 in kind 1's weak set.
            const int matchup = GetJinkeiCompatibility(kind, other);
            EXPECT_EQ(matchup == 1, ((m->GetStrongSet() >> other) & 1u) != 0) << kind << " against " << other;
            EXPECT_EQ(matchup == 2, ((m->GetWeakSet() >> other) & 1u) != 0) << kind << " against " << other;
        }
    }
    EXPECT_EQ(nullptr, CreateWarAreaMask(0));
}

TEST(WarDefs, UnitListIndexesOutsideTheListGiveNoUnit)
{
    // Declared before the list, so the units outlive it.
    TestButai a(nullptr, CPoint(1, 1)), b(nullptr, CPoint(2, 2));
    CWarButaiList list;
    list.AddTail(&a);
    list.AddTail(&b);
    // With two units only 0 and 1 are valid; -1 does not wrap round to the tail.
    EXPECT_EQ(nullptr, list.GetAtIndex(-1).GetPointer());
    EXPECT_EQ(nullptr, list.GetAtIndex(2).GetPointer());
    EXPECT_EQ(&b, list.GetAtIndex(1).GetPointer());
    EXPECT_TRUE(list.Contains(&a));
    list.RemoveHandle(&a);
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_EQ(1, list.GetCount());
}
