#pragma once
// What the developer tool menu lists and says: its 26 labels (developer
// texts in Japanese, Big5 with the kana of the extension, kept as bytes since
// the compiler's Big5 has no kana), the seven test message boxes and the
// route-search timing report.
#include "platform/core/String.h"

#include <cstdint>

enum : int { kDevMenuItems = 26, kDevMenuBoxes = 7 };

// nullptr outside 0-25.
const char* DevMenuLabel(int item);
// The test message boxes in the order they open (0-6): text and box type.
const char* DevMenuBoxText(int order);
int DevMenuBoxType(int order);

extern const char kDevNarrationTest[];  // item 18's popup: "ナレーションのテスト"
extern const char kDevPortraitTest[];   // item 19's: "武將メッセージのテスト\n…………"
extern const char kDevTimingQuestion[];  // "計測を開始しますか？"
extern const char kDevTimingFailed[];    // "測定に失敗しました！"

// The timing report for the routes searched, their distance total and the
// elapsed milliseconds (a tick-counter difference, so taken modulo 2^32).
CString DevTimingReport(int routes, int distanceTotal, uint32_t elapsedMs);
// The elapsed milliseconds between two tick readings, across a wrap of the counter.
inline uint32_t DevElapsedTicks(uint32_t start, uint32_t end) { return end - start; }

class CWorld;

// The route-search timing test over every valid main castle in id order:
// routes between consecutive ones for no daimyo with allowance 60. Answers
// false, with nothing searched, when fewer than two exist.
struct DevRouteTiming {
    int routes = 0;
    int distanceTotal = 0;
    uint32_t elapsedMs = 0;
};
bool CountDevTimingCastles(int& count);
bool RunDevRouteTiming(CWorld* world, uint32_t (*ticks)(), DevRouteTiming& result);
