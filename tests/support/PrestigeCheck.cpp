/*
 * Checks the prestige and ally values that clans carry in their saved records against a prestige
 * added up from its terms, reporting the clans that disagree as text.
 */
#include "tests/support/PrestigeCheck.h"

#include "records/Daimyou.h"
#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

#include <cstdint>

int FreshPrestige(const CDaimyou& clan)
{
    int sum = clan.GetMeritScore() + clan.GetPostScore() + clan.GetCourtRankScore() + clan.GetCapitalScore()
              + clan.GetEdictScore() + clan.GetRecommendationScore() + clan.PeekAllyPrestige();
    if (IsValidBushou(clan.GetGeneral()))
        sum += clan.GetGeneral()->GetPrestigeBonus();
    // The rebel test comes first, so a rebel who is also a subjugation target is only halved: a
    // sum of 101 gives 50, while a target alone gets 75.
    if (clan.IsRebel())
        return sum / 2;
    if (clan.IsSubjugationTarget())
        return sum * 3 / 4;
    return sum;
}

std::string CheckPrestigeCaches()
{
    std::string out;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        // The caches as the saved record carries them: 0 for not filled.
        uint8_t record[CDaimyou::SavedSize] = {};
        d->SaveRecord(record);
        // Both words store the value plus one, so 41 reads as 40 and an unfilled 0 as -1.
        const int cached = static_cast<int>(ReadU16(record, 101)) - 1;
        const int ally = static_cast<int>(ReadU16(record, 103)) - 1;
        const int fresh = FreshPrestige(*d.Get());
        if (cached != fresh || ally < 0)
            out += "clan " + std::to_string(id) + ": cached " + std::to_string(cached) + ", fresh "
                   + std::to_string(fresh) + ", ally term " + std::to_string(ally) + "\n";
    }
    return out;
}
