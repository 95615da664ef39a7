#pragma once
// What the selection hub (shell/SelectionHub.h) keeps and its windows follow.

// Hub kinds: record kinds for single records, 15 + n for lists, 25 for the rectangle.
enum : int {
    kHubBushou = 0, kHubHime = 1, kHubDaimyou = 2, kHubShiro = 3, kHubCountry = 4, kHubKani = 5, kHubItem = 6,
    kHubYakushoku = 7, kHubGameState = 8, kHubMapCell = 9, kHubNaiseiUnit = 11, kHubGundanUnit = 12,
    kHubBushouList = 15, kHubHimeList = 16, kHubDaimyouList = 17, kHubShiroList = 18, kHubCountryList = 19,
    kHubKaniList = 20, kHubItemList = 21, kHubYakushokuList = 22, kHubUnitList = 23, kHubMapRect = 25,
    kHubNone = -2,
};
