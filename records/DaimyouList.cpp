// The filters and the sort key through which clan lists are collected and ordered.

#include "records/Daimyou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

// A clan counts only with a valid general at its head; daimyouId is the one clan to leave out.
int CDaimyouList::IsOtherLiving(CDaimyouHandle d, int32_t daimyouId)
{
    return IsValidDaimyou(d) && IsValidBushou(d->GetGeneral()) && d->GetId() != daimyouId;
}

// The clan named by the id is asked about each candidate. If that id is not a valid clan, nobody
// passes.
int CDaimyouList::IsAllyOf(CDaimyouHandle d, int32_t clanId)
{
    CDaimyouHandle clan(clanId);
    return IsValidDaimyou(clan) && clan->IsAllied(d);
}

int CDaimyouList::IsMarriedTo(CDaimyouHandle d, int32_t clanId)
{
    CDaimyouHandle clan(clanId);
    return IsValidDaimyou(clan) && clan->IsMarried(d);
}

// Passes the clans that help clanId, not those it helps.
int CDaimyouList::IsHelperOf(CDaimyouHandle d, int32_t clanId)
{
    CDaimyouHandle clan(clanId);
    return IsValidDaimyou(clan) && clan->IsHelpedBy(d);
}

// The low 16 bits hold the clan id, the high 16 the least friendship that passes: clan 5 with
// threshold 60 is 60 * 65536 + 5 = 3932165.
int CDaimyouList::IsFriendOf(CDaimyouHandle d, int32_t packed)
{
    CDaimyouHandle clan(static_cast<int>(packed & 0xFFFF));
    const int threshold = static_cast<int>((static_cast<uint32_t>(packed) >> 16) & 0xFFFF);
    return IsValidDaimyou(clan) && clan->GetFriendship(d) >= threshold;
}

int CDaimyouList::IsComputer(CDaimyouHandle d, int32_t) { return IsValidDaimyou(d) && !d->IsPlayer(); }

int CDaimyouList::IsPlayerClan(CDaimyouHandle d, int32_t) { return IsValidDaimyou(d) && d->IsPlayer(); }

// A filter used for its side effect: it answers 0 for every clan, so the collecting list stays
// empty while each valid clan's prestige is cached or its cache cleared.
int CDaimyouList::RefreshPrestige(CDaimyouHandle d, int32_t cache)
{
    if (IsValidDaimyou(d)) {
        if (cache)
            d->CachePrestige();
        else
            d->ClearPrestigeCache();
    }
    return 0;
}

int32_t CDaimyouList::AttrKey(CDaimyouHandle d, int32_t column) { return d->GetAttrValue(column); }
