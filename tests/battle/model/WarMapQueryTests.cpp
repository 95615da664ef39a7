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
