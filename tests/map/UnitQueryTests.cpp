// Which units stand on a cell, by kind and over a list of points.
#include "map/MapPointList.h"
#include "map/UnitQueries.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

// Adds two work units to the cell (60, 70), where the standard world's odaCorps already stands,
// and then asks the queries about that cell, about its empty neighbour and about lists of points.
TEST(UnitQueries, UnitsAtACellByKind)
{
    WorldBuilder b;
    b.BuildStandard();
    CBushouHandle worker = b.AddGeneral(30, "村井", "貞勝", 4, b.odaMain);
    CBushouHandle other = b.AddGeneral(31, "丹羽", "氏勝", 5, b.odaMain);
    b.odaMain->RemoveGeneral(worker);
    b.odaMain->RemoveGeneral(other);
    CNaiseiUnitHandle works = b.AddWorkUnit(b.odaMain, {worker}, 60, 70);
    CNaiseiUnitHandle second = b.AddWorkUnit(b.odaMain, {other}, 60, 70);
    const CMapPoint at(60, 70);

    EXPECT_TRUE(FindUnitAt(60, 70).IsEqual(ToUnitHandle(b.odaCorps))) << "corps head the world's list";
    CUnitList units;
    EXPECT_EQ(3, CollectUnitsAt(at, units));
    // The list still holds the three handles from the call before, so the answer is the list's new
    // length, 3 + 3, and not the number just found.
    EXPECT_EQ(6, CollectWorldUnitsAt(at, units)) << "appends";
    CGundanUnitList corps;
    EXPECT_EQ(1, CollectGundanUnitsAt(at, corps));
    CNaiseiUnitList naisei;
    EXPECT_EQ(2, CollectNaiseiUnitsAt(at, naisei));
    EXPECT_TRUE(naisei.GetHead().IsEqual(second)) << "from the tail of the world's list";
    EXPECT_TRUE(naisei.GetTail().IsEqual(works));
    EXPECT_TRUE(FindUnitAt(61, 70).IsEqual(NullUnitHandle));

    // Over points: the shorter of the two lists is walked; the answer is the same.
    CMapPointList few, many;
    few.AddTail(at);
    // Fifteen points, y from 60 to 74; only y = 70 meets the units, so the count stays 3.
    for (int y = 60; y < 75; ++y)
        many.AddTail(CMapPoint(60, y));
    CUnitList a, c;
    EXPECT_EQ(3, CollectUnitsAtPoints(few, a));
    EXPECT_EQ(3, CollectUnitsAtPoints(many, c));
}
