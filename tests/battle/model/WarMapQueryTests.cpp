// The battle map's target queries over its searches: ties, the border, and
// approaching a cell.
#include "battle/model/WarButaiList.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

namespace {
struct PlainField {
    WarBattle battle;
    CWarMap* map;
    TestButai* unit;
    PlainField() : map(LoadWarMap(PlainRecord(), 0)), unit(battle.Add(0, CPoint(3, 3)))
    {
        battle.manager->SetSelectedButai(unit);
    }
};

// A unit whose reach map covers the cells within `radius` columns and rows of
// where it stood at its last update, by the bits given.
class ReachButai : public TestButai {
public:
    ReachButai(CWarGundan* army, CPoint cell, int radius, int bits = 1)
        : TestButai(army, cell), m_radius(radius), m_bits(bits)
    {
    }
    int UpdateAttackPoints() override
    {
        ++updates;
        m_seenAt = GetCell();
        return 1;
    }
    int GetAttackPointBits(CPoint cell, int mask) const override
    {
        const bool covered = m_seenAt != CPoint(-1, -1) && std::abs(cell.x - m_seenAt.x) <= m_radius
                             && std::abs(cell.y - m_seenAt.y) <= m_radius;
        return covered ? m_bits & ~mask : 0;
    }
    int updates = 0;

private:
    int m_radius;
    int m_bits;
    CPoint m_seenAt = CPoint(-1, -1);
};

ReachButai* AddReach(WarBattle& battle, int army, CPoint cell, int radius, int bits = 1)
{
    CWarGundan* g = battle.manager->GetGundan(army);
    ReachButai* unit = new ReachButai(g, cell, radius, bits);
    g->GetFieldList().AddTail(unit);
    return unit;
}

void Fill(CWarPointList& list, std::initializer_list<CPoint> cells)
{
    for (CPoint c : cells)
        list.AddTail(c);
}
} // namespace

TEST(WarMapQuery, EqualCellsGoToTheFirstForTheNearestAndToTheLastForTheBest)
{
    PlainField f;
    ASSERT_NE(nullptr, f.map);
    CWarPointList west;
    CWarPointList east;
    CWarPointList outside;
    Fill(west, {CPoint(0, 3), CPoint(6, 3)});
    Fill(east, {CPoint(6, 3), CPoint(0, 3)});
    Fill(outside, {CPoint(9, 9)});
    EXPECT_EQ(CPoint(0, 3), f.map->FindNearestOfList(f.unit, west));
    EXPECT_EQ(CPoint(6, 3), f.map->FindNearestOfList(f.unit, east));
    // Both lie as far from the unit and from the target north of it.
    EXPECT_EQ(CPoint(6, 3), f.map->FindBestOfList(f.unit, CPoint(3, 0), west));
    EXPECT_EQ(CPoint(0, 3), f.map->FindBestOfList(f.unit, CPoint(3, 0), east));
    EXPECT_EQ(CPoint(-1, -1), f.map->FindBestOfList(f.unit, CPoint(3, 0), CWarPointList()));
    EXPECT_EQ(CPoint(-1, -1), f.map->FindNearestOfList(f.unit, outside));
    // The four border cells three steps away: the first row is scanned first.
    EXPECT_EQ(CPoint(3, 0), f.map->FindNearestBorderCell(f.unit));
}

TEST(WarMapQuery, ApproachingMovesOnlyWhenACellIsCheaperThanWhereTheUnitStands)
{
    PlainField f;
    ASSERT_NE(nullptr, f.map);
    EXPECT_EQ(CPoint(-1, -1), f.map->FindCellToward(f.unit, CPoint(3, 3))) << "already there";
    const CPoint toward = f.map->FindCellToward(f.unit, CPoint(0, 3));
    ASSERT_TRUE(f.map->IsValidCell(toward));
    EXPECT_LT(std::abs(toward.x - 0) + std::abs(toward.y - 3), 3) << "closer than the start";
    // A unit standing on the goal's only approach leaves nothing better for the other.
    TestButai* blocker = f.battle.Add(1, toward);
    (void)blocker;
    const CPoint around = f.map->FindCellToward(f.unit, CPoint(0, 3));
    EXPECT_NE(toward, around) << "an occupied cell is never chosen";
    EXPECT_EQ(nullptr, f.map->FindNearestEnemy(nullptr));
    EXPECT_EQ(blocker, f.map->FindNearestEnemy(f.unit));
}

TEST(WarMapQuery, TheSafeApproachKeepsOutOfTheEnemysReachMapsAsLastUpdated)
{
    PlainField f;
    ASSERT_NE(nullptr, f.map);
    CWarGundan* enemy = f.battle.manager->GetGundan(1);
    // Its map covers every cell with x <= 3 and y >= 3, the goal among them.
    ReachButai* archer = AddReach(f.battle, 1, CPoint(0, 6), 3);
    EXPECT_EQ(CPoint(0, 3), f.map->FindCellToward(f.unit, CPoint(0, 3)));
    // Never updated, the map covers nothing; on a field without enclosures the
    // approach refreshes none.
    EXPECT_EQ(CPoint(0, 3), f.map->FindSafeCellToward(f.unit, CPoint(0, 3)));
    EXPECT_EQ(0, archer->updates);
    enemy->UpdateReachMaps();
    const CPoint safe = f.map->FindSafeCellToward(f.unit, CPoint(0, 3));
    ASSERT_TRUE(f.map->IsValidCell(safe));
    EXPECT_FALSE(enemy->IsCellInReach(safe));
    EXPECT_EQ(CPoint(0, 2), safe) << "one step north of the goal, out of reach";
    // The nearest free cell by movement cost that no map covers: one step north.
    EXPECT_EQ(CPoint(3, 2), f.map->FindSafeCell(f.unit));
    EXPECT_EQ(2, archer->updates);
}

TEST(WarMapQuery, OnlyUnitsInClosedEnclosuresHaveTheirReachRefreshedAndCannonIsNoThreat)
{
    CorpsBattle t(30, 2, true);
    ASSERT_NE(nullptr, t.map);
    t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
    CPoint closed(-1, -1);
    CPoint open(-1, -1);
    for (int y = 0; y < t.map->GetSide(); ++y)
        for (int x = 0; x < t.map->GetSide(); ++x) {
            CPoint& slot = t.map->IsInClosedArea(CPoint(x, y)) ? closed : open;
            if (slot == CPoint(-1, -1) && x > 2 && y > 2)
                slot = CPoint(x, y);
        }
    ASSERT_NE(CPoint(-1, -1), closed);
    ASSERT_NE(CPoint(-1, -1), open);
    CWarGundan* army = t.Army(1);
    CWarButaiPtrList& field = army->GetFieldList();
    ReachButai* inside = new ReachButai(army, closed, 0);
    ReachButai* outside = new ReachButai(army, open, 0);
    ReachButai* cannon = new ReachButai(army, CPoint(1, 1), 1, 32);
    field.AddTail(inside);
    field.AddTail(outside);
    field.AddTail(cannon);
    army->UpdateReachMapsInAreas();
    EXPECT_EQ(1, inside->updates);
    EXPECT_EQ(0, outside->updates);
    army->UpdateReachMaps();
    EXPECT_EQ(2, inside->updates);
    EXPECT_EQ(1, outside->updates);
    EXPECT_TRUE(army->IsCellInReach(open));
    // Moved, the unit outside keeps the map of where it stood.
    outside->MoveCell(CPoint(open.x - 1, open.y - 1));
    army->UpdateReachMapsInAreas();
    EXPECT_TRUE(army->IsCellInReach(open));
    EXPECT_FALSE(army->IsCellInReach(outside->GetCell()));
    EXPECT_TRUE(army->IsCellInReach(closed));
    // A reach of cannon alone does not count.
    EXPECT_FALSE(army->IsCellInReach(CPoint(1, 1)));
    EXPECT_EQ(32, cannon->GetAttackPointBits(CPoint(1, 1), 0));
}
