/*
 * Answers questions about fixed places and yearly yields from constant tables. Places are found by
 * linear search, while yields and uprising points are also read by index. Input outside a table
 * gets a neutral answer: no match, level 255, (-1, -1) or 0.
 */
#include "map/MapPoints.h"

#include "map/MapPointList.h"

#include <cstdint>

namespace {
// A byte is enough for each coordinate on a 200 x 170 map. Lookups compare as int, so column 268
// is not mistaken for 12.
struct SFloodPoint {
    uint8_t x, y, level;
};

const SFloodPoint kFloodPoints[] = {
    {12, 93, 0},   {14, 89, 0},   {14, 134, 0},  {15, 64, 1},   {21, 42, 0},   {26, 90, 0},   {36, 94, 0},
    {37, 137, 1},  {39, 61, 0},   {40, 29, 0},   {49, 20, 0},   {51, 67, 0},   {55, 69, 0},   {57, 108, 1},
    {60, 29, 0},   {62, 75, 0},   {63, 107, 1},  {69, 88, 1},   {72, 86, 0},   {85, 86, 2},   {87, 106, 1},
    {88, 75, 1},   {90, 28, 1},   {91, 76, 0},   {96, 27, 0},   {97, 131, 0},  {100, 135, 0}, {104, 37, 1},
    {107, 130, 0}, {109, 109, 1}, {117, 68, 0},  {125, 110, 1}, {126, 127, 2}, {127, 103, 2}, {129, 114, 0},
    {130, 119, 1}, {131, 128, 1}, {131, 139, 2}, {137, 34, 0},  {140, 128, 0}, {141, 32, 1},  {143, 34, 0},
    {143, 124, 0}, {154, 65, 1},  {158, 104, 0}, {165, 110, 2}, {167, 92, 0},  {169, 28, 0},  {177, 82, 0},
    {185, 68, 0},
};
static_assert(sizeof kFloodPoints / sizeof kFloodPoints[0] == 50, "fifty flood points");

// A row's position is the index that callers receive and pass back, so reordering rows changes
// what an index means. No point occurs twice, so index and point convert both ways.
const uint8_t kUprisingPoints[UprisingPointCount][2] = {
    {62, 78},  {62, 112}, {65, 102}, {67, 36},  {67, 81}, {68, 115}, {69, 89},  {69, 108}, {71, 80},  {72, 97},
    {77, 70},  {79, 64},  {79, 73},  {82, 54},  {85, 61}, {86, 84},  {88, 68},  {89, 28},  {89, 81},  {90, 39},
    {90, 109}, {91, 116}, {94, 30},  {96, 26},  {99, 31}, {103, 34}, {104, 23}, {104, 30},
};

// {gold, rice, month}; exactly one of gold and rice is set.
struct SSpecialtyYield {
    uint16_t gold, rice;
    uint8_t month;
};

// G sets the gold and leaves the rice at 0, R does the reverse: G(400, 3) is 400 gold in month 3.
#define G(n, m) {n, 0, m}
#define R(n, m) {0, n, m}
// The province number is the row index, so the order matters, and the bound in YieldOf must match
// the size.
const SSpecialtyYield kYields[64] = {
    R(460, 12), R(460, 12), G(400, 3),  G(420, 4),  G(420, 4),  R(280, 11), R(300, 1),  G(400, 3),
    G(400, 3),  G(280, 10), R(340, 7),  G(340, 9),  G(300, 2),  R(400, 7),  R(340, 7),  R(300, 1),
    G(340, 9),  R(480, 5),  R(340, 7),  G(360, 5),  G(360, 5),  G(420, 4),  R(320, 3),  G(440, 8),
    R(440, 11), G(440, 8),  R(360, 2),  R(300, 1),  R(360, 2),  R(480, 5),  R(300, 8),  R(300, 8),
    R(320, 3),  R(280, 11), R(320, 3),  R(280, 6),  G(480, 12), G(480, 12), G(480, 12), G(460, 2),
    R(380, 10), R(380, 10), R(420, 9),  G(300, 2),  R(300, 8),  G(340, 9),  G(280, 10), R(280, 4),
    R(480, 5),  R(440, 11), G(280, 10), R(300, 12), G(440, 8),  R(320, 5),  G(300, 2),  R(280, 4),
    G(460, 2),  G(460, 2),  G(320, 1),  G(320, 1),  G(280, 11), G(280, 11), G(380, 6),  G(380, 6),
};
#undef G
#undef R

const SFloodPoint* FindFloodPoint(int x, int y)
{
    for (const SFloodPoint& p : kFloodPoints)
        if (p.x == x && p.y == y)
            return &p;
    return nullptr;
}

const SSpecialtyYield* YieldOf(int province)
{
    return province >= 0 && province < 64 ? &kYields[province] : nullptr;
}
} // namespace

int IsFloodPoint(int x, int y)
{
    return FindFloodPoint(x, y) != nullptr;
}

// The answer 255 is no level in the table, but CollectFloodPoints takes it as a wildcard: passed
// on unchecked, it selects every point.
int GetFloodLevel(int x, int y)
{
    const SFloodPoint* p = FindFloodPoint(x, y);
    return p ? p->level : 255;
}

// The list is not emptied first, so the result includes points it already held. Level 2 adds five
// points in table order, and level 3 adds none.
int CollectFloodPoints(CMapPointList& list, int level)
{
    for (const SFloodPoint& p : kFloodPoints)
        if (level == 255 || p.level == level)
            list.AddTail(CMapPoint(p.x, p.y));
    return list.GetCount();
}

CMapPoint GetUprisingPoint(int index)
{
    if (index < 0 || index >= UprisingPointCount)
        return CMapPoint();
    return CMapPoint(kUprisingPoints[index][0], kUprisingPoints[index][1]);
}

int GetUprisingPointIndex(const CMapPoint& point)
{
    for (int i = 0; i < UprisingPointCount; ++i)
        if (point.Equals(kUprisingPoints[i][0], kUprisingPoints[i][1]))
            return i;
    return -1;
}

CMapPoint GetCourtMapPoint()
{
    return CMapPoint(75, 71);
}

int GetSpecialtyGold(int province)
{
    const SSpecialtyYield* y = YieldOf(province);
    return y ? y->gold : 0;
}

int GetSpecialtyRice(int province)
{
    const SSpecialtyYield* y = YieldOf(province);
    return y ? y->rice : 0;
}

// No row uses month 0, so the answer for an unknown province equals no month in the table.
int GetSpecialtyMonth(int province)
{
    const SSpecialtyYield* y = YieldOf(province);
    return y ? y->month : 0;
}
