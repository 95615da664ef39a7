/*
 * Keeps the menu's labels, the test box texts and types and the timing messages as fixed tables,
 * and runs the route-search timing itself. CountDevTimingCastles and RunDevRouteTiming gather
 * castles through the same CollectDevMainCastles, so both judge by one rule whether a run is
 * possible. RunDevRouteTiming then fills a DevRouteTiming, whose three numbers are the arguments
 * DevTimingReport turns into text.
 */
#include "devtools/DevMenuItems.h"

#include <cstdio>

namespace {

// The position in the table is the item number DevMenuLabel takes. Some literals are split, as in
// "\xA6" "C", because a hex escape runs on through the hex digits after it and would swallow the
// C.
const char* const kDevMenuLabels[kDevMenuItems] = {
    "\xAAZ\xB1N\xC7\xE6\xC7\xB5\xC7\xC4",  // 0
    "\xA4j\xA6W\xC7\xE6\xC7\xB5\xC7\xC4",  // 1
    "\xAE" "a\xC4_\xC7\xE6\xC7\xB5\xC7\xC4",  // 2
    "\xBC\xC6\xAD\xC8\xA4J\xA4O",  // 3
    "\xAAZ\xB1N\xA6" "C\xB6\xC7",  // 4
    "\xB3]\xA9w\xC0\xF4\xB9\xD2",  // 5
    "\xC7\xB7\xC7\xBF\xC7\xC4\xC7\xD1\xC7}\xC6\xE3\xC7\xE7\xC7\xC5\xB4\xFA\xA9w",  // 6
    "\xAB\xB0\xC7\xA4\xC7\xC3\xC7}\xC7\xBB",  // 7
    "\xAAZ\xB1N\xC7\xA4\xC7\xC3\xC7}\xC7\xBB",  // 8
    "\xA4\xA4\xA6" "a\xB9\xCF",  // 9
    "\xAAZ\xB1N\xB1\xA1\xB3\xF8",  // 10
    "\xAAZ\xB1N\xB2\xBE\xB0\xCA",  // 11
    "\xAAZ\xB1N\xA5l\xB6\xB0",  // 12
    "\xBE\xD4\xB0\xAB\xA4p\xA6" "a\xB9\xCF",  // 13
    "\xC8\xC3\xB6R\xC7\xAF\xC7\xDA\xC7\xEF\xC7\xC5",  // 14
    "\xC1p\xAB\xC3",  // 15
    "\xB5n\xA5\xCE",  // 16
    "\xA4j\xA6W\xC7\xA2\xC7}\xC7\xEF\xC7\xC5\xC7\xA2",  // 17
    "\xC7\xC6\xC7\xE8\xC6\xE3\xC7\xB3\xC7\xE3\xC7\xEF",  // 18
    "\xAAZ\xB1N\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4",  // 19
    "\xBD\xE0\xBB@",  // 20
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4",  // 21
    "\xAB\xB0\xA9R\xA6W",  // 22
    "\xAB\xB0\xA9" "e\xA5\xF4",  // 23
    "\xC7\xBB\xC7~\xC7\xE7\xC7yDIB\xC7R\xC5\xDC\xB4\xAB",  // 24
    "\xC7\xC3\xC7\xCC\xC7\xBF\xC7\xAC\xC7|\xC7\xC7\xC7\xDD",  // 25
};

const char* const kDevMenuBoxTexts[kDevMenuBoxes] = {
    "\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC6\xE8\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\n\xB3\xAC\xC6\xFE\xC7r\xC7\xD8\xC7\xBB\xC7\xEF\xC7G\xC6\xF7\xC7N\xC7@\xA1" "C",
    "\xC6\xE8\n\xC7s\n\xC7s",
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\nOKCANCEL\xC7\xD8\xC7\xBB\xC7\xEF\xC7N\xC7@\xA1" "C",
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\nRETRYCANCEL\xC7\xD8\xC7\xBB\xC7\xEF\xC7N\xC7@\xA1" "C",
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\nYESNO\xC7\xD8\xC7\xBB\xC7\xEF\xC7N\xC7@\xA1" "C",
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\nYESNOCANCEL\xC7\xD8\xC7\xBB\xC7\xEF\xC7N\xC7@\xA1" "C",
    "\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7\xBC\xC7~\xC7|\xC7\xE9\xC7\xAC\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\xC7N\xC7@\xA1" "C\nABORTRETRYIGNORE\xC7\xD8\xC7\xBB\xC7\xEF\xC7N\xC7@\xA1" "C",
};
const int kDevMenuBoxTypes[kDevMenuBoxes] = {0, 5, 1, 3, 2, 4, 5};

}  // namespace

const char kDevNarrationTest[] = "\xC7\xC6\xC7\xE8\xC6\xE3\xC7\xB3\xC7\xE3\xC7\xEF\xC7U\xC7\xC2\xC7\xB5\xC7\xC4";
const char kDevPortraitTest[] =
    "\xAAZ\xB1N\xC7\xDD\xC7\xBF\xC7\xB7\xC6\xE3\xC7\xB4\xC7U\xC7\xC2\xC7\xB5\xC7\xC4\n\xA1K\xA1K\xA1K\xA1K";
const char kDevTimingQuestion[] = "\xADp\xB4\xFA\xC7y\xB6}\xA9l\xC6\xFD\xC7" "e\xC7@\xC6\xF1\xA1H";
const char kDevTimingFailed[] = "\xB4\xFA\xA9w\xC7R\xA5\xA2\xB1\xD1\xC6\xFD\xC7" "e\xC6\xFD\xC7" "F\xA1I";

// An index outside the table gives a null pointer here but an empty string or 0 in the two lookups
// below, so a caller has to test a label before using it.
const char* DevMenuLabel(int item) { return item >= 0 && item < kDevMenuItems ? kDevMenuLabels[item] : nullptr; }
const char* DevMenuBoxText(int order) { return order >= 0 && order < kDevMenuBoxes ? kDevMenuBoxTexts[order] : ""; }
int DevMenuBoxType(int order) { return order >= 0 && order < kDevMenuBoxes ? kDevMenuBoxTypes[order] : 0; }

// The averages are whole-number divisions that drop the remainder. With 3 routes, a distance of
// 100 and 4567 ms, the total time reads 4.567, the average distance 33 and the average time 1522
// ms, printed as 1.522.
CString DevTimingReport(int routes, int distanceTotal, uint32_t elapsedMs)
{
    // Zero routes would divide by zero below, so they get the failure text instead.
    if (routes <= 0)
        return kDevTimingFailed;
    const uint32_t perRoute = elapsedMs / static_cast<uint32_t>(routes);
    char text[160];
    std::snprintf(text, sizeof text, "測定結果 : 回數 %d, 總距離 %d, 時間 %u.%03u\n平均距離 %d, 平均時間 %u.%03u", routes,
                  distanceTotal, elapsedMs / 1000, elapsedMs % 1000, distanceTotal / routes, perRoute / 1000,
                  perRoute % 1000);
    return text;
}

#include "map/MapPoint.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Shiro.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

namespace {

// Refills the list with the castles whose id divides by 5 (0, 5, 10 and so on); whatever it held
// before is dropped.
int CollectDevMainCastles(CShiroList& castles)
{
    CShiroList all;
    all.CollectAll();
    castles.RemoveAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CShiroHandle c = all.GetNext(pos);
        if (c->GetId() % 5 == 0)
            castles.AddTail(c);
    }
    return static_cast<int>(castles.GetCount());
}

}  // namespace

// The count is set even when the answer is false.
bool CountDevTimingCastles(int& count)
{
    CShiroList castles;
    count = CollectDevMainCastles(castles);
    return count >= 2;
}

// Chains the castles, each search starting where the last one ended, so 4 castles give 3 routes.
bool RunDevRouteTiming(CWorld* world, uint32_t (*ticks)(), DevRouteTiming& result)
{
    result = DevRouteTiming();
    CShiroList castles;
    if (CollectDevMainCastles(castles) < 2)
        return false;
    CRouteFinder finder(world);
    CMapPointList found(50);
    CShiroHandle current = castles.RemoveHead();
    // Read after the castles are gathered and the finder is built, so that setup is not timed.
    const uint32_t start = ticks();
    while (!castles.IsEmpty()) {
        const CShiroHandle previous = current;
        current = castles.RemoveHead();
        const CMapPoint from = previous->GetPosition(), to = current->GetPosition();
        result.distanceTotal += from.Distance(to);
        // The outcome is not looked at: a route counts whether or not a path is found, and the
        // distance comes from the two positions, not from the path.
        finder.FindPathOfDaimyou(found, CDaimyouHandle(), from, to, 60);
        ++result.routes;
    }
    result.elapsedMs = DevElapsedTicks(start, ticks());
    return true;
}
