// Regions of the map as cell lists, and the point lists' filters and sorts.
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "runtime/Random.h"
#include "tests/map/MapFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mapfix;

namespace {
// Copies the list in order, so that contents and order can be compared at once. GetNext returns
// the current point and moves pos on, which becomes null after the last.
std::vector<CMapPoint> Points(const CMapPointList& list)
{
    std::vector<CMapPoint> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(list.GetNext(pos));
    return v;
}

// Empties the list first and returns it, so a test can reuse one list without points left from
// before.
CMapPointList& Fill(CMapPointList& list, std::initializer_list<CMapPoint> points)
{
    list.RemoveAll();
    for (const CMapPoint& p : points)
        list.AddTail(p);
    return list;
}

int32_t ColumnKey(const CMapPoint& p, int32_t) { return p.x; }
// The same key for every point, so any change of order must come from the sort itself.
int32_t SameKey(const CMapPoint&, int32_t) { return 7; }
// Looks only at the row and accepts a point off the map; leaving those out is the list's own work.
int KeepEvenRows(const CMapPoint& p, int32_t) { return p.y % 2 == 0; }
// Gives cell 0,0 the key 1 and any other cell 0: one cell that must move and the rest tied.
int32_t RowKey(CMapCellHandle cell) { return CMapCellHandle(CMapPoint(0, 0)).IsEqual(cell) ? 1 : 0; }
} // namespace

// A block takes up to r steps each way along both axes, so inside the map it has (2r + 1) * (2r +
// 1) cells, 25 for r = 2. At the borders the cells off the map are dropped: the corner 0,0 keeps 4
// of 9.
TEST(CellLists, BlocksAroundAPointAtCornersEdgesAndInside)
{
    WorldBuilder b;
    struct Case {
        CMapPoint at;
        int r, count;
    } cases[] = {
        {{50, 50}, 1, 9}, {{50, 50}, 2, 25}, {{0, 0}, 1, 4}, {{199, 169}, 1, 4}, {{100, 0}, 1, 6},
        {{0, 85}, 1, 8},  {{50, 50}, 0, 1},
    };
    for (const Case& c : cases) {
        CMapCellList cells;
        CMapPointList points;
        EXPECT_EQ(c.count, cells.CollectAround(nullptr, 0, c.at, c.r, &points)) << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.count, points.GetCount());
        for (const CMapPoint& p : Points(points))
            EXPECT_LE(p.Distance(c.at), 2 * c.r);
    }
    // Inside: the first cell is one step back along both axes, then b runs
    // inside a.
    CMapCellList cells;
    CMapPointList points;
    // A null filter takes every cell; the points go into a second list in the same order.
    cells.CollectAround(nullptr, 0, CMapPoint(50, 50), 1, &points);
    std::vector<CMapPoint> expect;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            CMapPoint p(50, 50);
            p.Step(i, j);
            expect.push_back(p);
        }
    EXPECT_EQ(expect, Points(points));
    EXPECT_TRUE(cells.GetCellAt(0).IsEqual(CMapCellHandle(expect[0])));
    // An index below zero or past the end answers the null handle.
    EXPECT_TRUE(cells.GetCellAt(-1).IsEqual(NullMapCellHandle));
    EXPECT_TRUE(cells.GetCellAt(9).IsEqual(NullMapCellHandle));
    int index = -1;
    EXPECT_TRUE(cells.FindCell(CMapCellHandle(expect[4])) != nullptr);
    // The search begins at position 2 and the index counts from there: the cell is number 4 in the
    // list, so 4 - 2 = 2.
    cells.FindCell(CMapCellHandle(expect[4]), cells.FindIndex(2), &index);
    EXPECT_EQ(2, index) << "counted from the start";
    EXPECT_TRUE(cells.FindCell(NullMapCellHandle) == nullptr);
}

// A diamond holds the cells within r crossings, 2r * (r + 1) + 1 of them inside the map: 5 for r =
// 1 and 25 for r = 3. The even and odd rows must give the same count in spite of the shift.
TEST(CellLists, DiamondsAndRectangles)
{
    WorldBuilder b;
    struct Case {
        CMapPoint at;
        int r, count;
    } cases[] = {
        {{50, 50}, 1, 5}, {{50, 51}, 1, 5}, {{50, 50}, 3, 25}, {{50, 51}, 3, 25}, {{50, 50}, 0, 1},
        {{0, 0}, 1, 2},   {{199, 169}, 3, 8},
    };
    for (const Case& c : cases) {
        CMapCellList cells;
        CMapPointList points;
        EXPECT_EQ(c.count, cells.CollectDiamond(nullptr, 0, c.at.x, c.at.y, c.r, &points))
            << c.at.x << "," << c.at.y << " r " << c.r;
        // Lies before every valid cell, so the first point passes the order check.
        CMapPoint last(-1, -1);
        for (const CMapPoint& p : Points(points)) {
            EXPECT_LE(p.Distance(c.at), c.r);
            EXPECT_TRUE(p.x > last.x || (p.x == last.x && p.y > last.y)) << "by column, then row";
            last = p;
        }
    }
    // Only the rivers, as the paddy rule asks.
    Paint(CMapPoint(51, 50), River);
    // This river and the one at 51,50 are two crossings from the centre; the one at 60,50 is out
    // of reach and must not be counted.
    Paint(CMapPoint(50, 52), River);
    Paint(CMapPoint(60, 50), River);
    CMapCellList rivers;
    // Only the terrain class 12 is asked for; 255 leaves kind and road out of the question.
    EXPECT_EQ(2, rivers.CollectDiamond(MatchCell, MakeCellMatch(12, 255, 255, false), 50, 50, 3));

    CMapCellList rect;
    EXPECT_EQ(1, rect.CollectRect(nullptr, 0, 10, 10, 0, 0));
    // The extents are added to the start and include both ends, so 0,0 above is one cell. Here
    // only columns 198 and 199 and rows 168 and 169 exist, which adds 4, and the result is the
    // length of the whole list.
    EXPECT_EQ(1 + 4, rect.CollectRect(nullptr, 0, 198, 168, 5, 2)) << "appends; off-map cells are left out";
}

// 255 switches a criterion off. With "any", one hit is enough, so no criteria at all match
// nothing; with "all", no criterion can fail, so they match everything.
TEST(CellLists, MatchCriteria)
{
    WorldBuilder b;
    // Class 3, kind 4 and road class 0. Asking for 2 and 4 therefore matches with "any", through
    // the kind, and fails with "all", through the terrain.
    CMapCellHandle cell = Paint(CMapPoint(5, 5), Plain, 4, 0);
    struct Case {
        int terrain, kind, road;
        bool all;
        int match;
    } cases[] = {
        {3, 255, 255, false, 1}, {3, 255, 255, true, 1},  {2, 255, 255, false, 0}, {255, 255, 255, false, 0},
        {255, 255, 255, true, 1}, {2, 4, 255, false, 1},  {2, 4, 255, true, 0},    {3, 4, 0, true, 1},
        {3, 5, 0, true, 0},       {255, 255, 0, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, MatchCell(cell, MakeCellMatch(c.terrain, c.kind, c.road, c.all)))
            << c.terrain << "/" << c.kind << "/" << c.road << (c.all ? " all" : " any");
}

// The second argument of SortByKey picks the direction: 0 puts small keys first, 1 large ones.
// Ties must keep their order both ways.
TEST(CellLists, SortIsStableAndShuffleFollowsTheSeed)
{
    WorldBuilder b;
    CMapCellList cells;
    cells.CollectRect(nullptr, 0, 0, 0, 0, 3);
    CMapCellHandle first = cells.GetCellAt(0), second = cells.GetCellAt(1);
    ASSERT_EQ(1, cells.SortByKey(RowKey, 0));
    EXPECT_TRUE(cells.GetCellAt(0).IsEqual(second)) << "smaller keys first";
    // Cell 0,0 has the only key 1 and goes last, while the others move up unchanged.
    EXPECT_TRUE(cells.GetCellAt(3).IsEqual(first));
    ASSERT_EQ(1, cells.SortByKey(RowKey, 1));
    EXPECT_TRUE(cells.GetCellAt(0).IsEqual(first));
    EXPECT_TRUE(cells.GetCellAt(1).IsEqual(second)) << "equal keys keep their order";

    CMapCellList a, c;
    a.CollectRect(nullptr, 0, 0, 0, 3, 3);
    c.CollectRect(nullptr, 0, 0, 0, 3, 3);
    {
        // Each shuffle gets its own scope with the same seed, so both draw the same numbers from
        // the start.
        CRandomSeedScope seed(99);
        a.Shuffle(20);
    }
    {
        CRandomSeedScope seed(99);
        c.Shuffle(20);
    }
    ASSERT_EQ(16, a.GetCount());
    bool moved = false;
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(a.GetCellAt(i).IsEqual(c.GetCellAt(i)));
        // The rectangle was collected by column and then row, so cell i began at i / 4, i % 4. One
        // difference shows that the shuffle did something, since two lists left untouched would
        // also be equal.
        moved |= !a.GetCellAt(i).IsEqual(CMapCellHandle(CMapPoint(i / 4, i % 4)));
    }
    EXPECT_TRUE(moved);
}

// Filter's last argument appends when 1 and replaces when 0, and the result is the length of the
// list afterwards. Order arguments follow SortByKey.
TEST(PointLists, FiltersAndSorts)
{
    CMapPointList source, list;
    // Three points pass the filter: rows 0, 2 and 6. The point -1,4 has an even row too, but it is
    // off the map.
    Fill(source, {{3, 0}, {1, 2}, {-1, 4}, {2, 6}, {1, 1}});
    EXPECT_EQ(3, list.Filter(source, KeepEvenRows, 0, 0)) << "the invalid point is left out";
    EXPECT_EQ(6, list.Filter(source, KeepEvenRows, 0, 1)) << "append";
    CMapPointList empty;
    EXPECT_EQ(0, list.Filter(empty, KeepEvenRows, 0, 1)) << "an empty source answers 0 even when appending";
    EXPECT_EQ(6, list.GetCount());

    // Replaces the six points from before and sorts by column, largest first.
    EXPECT_EQ(3, list.FilterAndSort(source, KeepEvenRows, ColumnKey, 0, 1, 0));
    EXPECT_EQ((std::vector<CMapPoint>{{3, 0}, {2, 6}, {1, 2}}), Points(list));
    // Without a filter the call answers 0 and leaves the list alone; the next call still finds the
    // three points in it.
    EXPECT_EQ(0, list.FilterAndSort(source, nullptr, ColumnKey, 0, 1, 0));
    // The source must be read before the target is emptied, or nothing would be left to filter.
    EXPECT_EQ(3, list.FilterAndSort(list, KeepEvenRows, ColumnKey, 0, 0, 0)) << "this list as its own source";
    EXPECT_EQ((std::vector<CMapPoint>{{1, 2}, {2, 6}, {3, 0}}), Points(list));

    Fill(list, {{5, 5}, {6, 6}, {7, 7}});
    const std::vector<CMapPoint> before = Points(list);
    EXPECT_EQ(1, list.SortByKey(SameKey, 0, 1));
    EXPECT_EQ(before, Points(list));
    EXPECT_EQ(1, list.SortByKey(SameKey, 0, 0));
    EXPECT_EQ(before, Points(list));
    // Only 0 and 1 are orders; anything else is refused and the list stays as it was.
    EXPECT_EQ(0, list.SortByKey(ColumnKey, 0, 2));
    EXPECT_EQ(before, Points(list));
    EXPECT_EQ(0, list.SortByKey(nullptr, 0, 0));

    Fill(list, {{10, 10}, {10, 12}, {11, 10}, {10, 11}, {30, 30}});
    CMapPointList withinReach;
    // Within one crossing of 10,10 lie the point itself and 10,11. The points 10,12 and 11,10 are
    // two crossings away.
    EXPECT_EQ(2, withinReach.CollectWithinDistance(list, CMapPoint(10, 10), 1, 0));
    EXPECT_EQ(5, withinReach.CollectWithinDistance(list, CMapPoint(10, 10), 0, 0)) << "distance 0 passes every point";
    EXPECT_EQ(5, withinReach.CollectWithinDistance(list, CMapPoint(-1, -1), 3, 0)) << "so does an invalid centre";
    ASSERT_EQ(1, list.SortByDistance(CMapPoint(30, 30), 0));
    EXPECT_EQ(CMapPoint(30, 30), list.GetHead());
    // Distance in the high word, cell index in the low one: 3 * 170 + 4 = 514 under 5. The largest
    // index, 33999, fits into 16 bits and cannot disturb the distance.
    EXPECT_EQ(static_cast<int32_t>((5 << 16) | (3 * 170 + 4)), PackDistanceParam(CMapPoint(3, 4), 5));

    CMapPointList other;
    Fill(other, {{30, 30}, {99, 99}, {10, 10}});
    CMapPointList both;
    EXPECT_EQ(2, both.Intersect(list, other));
    EXPECT_EQ((std::vector<CMapPoint>{{30, 30}, {10, 10}}), Points(both)) << "in source order";
    Fill(both, {{10, 10}, {30, 30}});
    // The form with one argument narrows the list itself and takes over the other list's order, so
    // the two points change places.
    EXPECT_EQ(2, both.Intersect(other));
    EXPECT_EQ((std::vector<CMapPoint>{{30, 30}, {10, 10}}), Points(both)) << "in the other list's order";
    EXPECT_EQ(1, both.RemovePoint(CMapPoint(10, 10)));
    EXPECT_EQ(0, both.RemovePoint(CMapPoint(10, 10)));
    EXPECT_FALSE(both.Contains(CMapPoint(10, 10)));
    // The cast chooses the overload that takes a pointer. A null source empties the list, which
    // still held 30,30.
    both.CopyFrom(static_cast<const CMapPointList*>(nullptr));
    EXPECT_TRUE(both.IsEmpty());
}

// A new list has no references, so the first AddRef answers 1. It must come from new, because the
// Release that reaches 0 deletes it and the pointer may not be used afterwards.
TEST(PointLists, ReleasingTheLastReferenceDeletesTheList)
{
    CMapPointList* shared = new CMapPointList(50);
    EXPECT_EQ(1, shared->AddRef());
    EXPECT_EQ(2, shared->AddRef());
    EXPECT_EQ(1, shared->Release());
    EXPECT_EQ(0, shared->Release()); // the sanitiser reports a leak otherwise
}
