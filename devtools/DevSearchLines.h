#pragma once
// The object search: one descriptive line per general, princess, castle,
// treasure, court rank, post and daimyo, the lines that match the text, and
// the map cell a found record stands for. It changes no record.
#include "map/MapPoint.h"
#include "platform/core/String.h"

#include <vector>

struct DevSearchHit {
    CString line;
    int kind = -1;  // the record's kind id (0 general, 1 princess, 2 daimyo, 3 castle, 5 rank, 6 treasure, 7 post)
    int id = -1;
};

// The line of one record; empty for a kind or id without a valid record.
CString DevSearchLine(int kind, int id);
// Appends the matching lines of every valid record, generals first, then
// princesses, castles, treasures, court ranks, posts and daimyo, each in id
// order. Answers how many were appended.
int RunDevSearch(const char* text, int mode, std::vector<DevSearchHit>& hits);
// Where the record stands on the main map; (-1, -1) when nowhere.
CMapPoint DevSearchTarget(int kind, int id);
