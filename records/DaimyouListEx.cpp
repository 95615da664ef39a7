/*
 * Builds lists of clans by place, by alliance or by hostility. The searches by place gather the
 * castles of the provinces within reach and then reduce them to their owners; those by castle and
 * map point first find the province and hand over to the province search. The other searches go
 * through one routine that filters the clans, or a given list, and can sort the result. Filter and
 * key share one 32-bit argument, so the hostility search packs its bounds and the clan id into it.
 */
#include "records/DaimyouListEx.h"

#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/World.h"

namespace {

int IsNotSelfOrAllyOf(CDaimyouHandle candidate, int32_t referenceId)
{
    return !candidate->IsSelfOrAlly(CDaimyouHandle(static_cast<int>(referenceId)));
}

// Bits 31-24 the highest, 23-16 the lowest hostility, 15-0 the daimyo id;
// packed unsigned, so no band shifts into the sign.
int32_t PackHostility(CDaimyouHandle daimyou, int lowest, int highest)
{
    if (!IsValidDaimyou(daimyou))
        return -1;
    // Lowest 20, highest 80 and clan 5 give the band 0x5014 and the result 0x50140005. Each bound
    // keeps only 8 bits, so bounds must lie within 0-255: 300 would become 44.
    const uint32_t band = (static_cast<uint32_t>(highest) & 255u) << 8 | (static_cast<uint32_t>(lowest) & 255u);
    return static_cast<int32_t>(band << 16 | static_cast<uint32_t>(daimyou->GetId()));
}

// Reads only the clan id and ignores the band, which lets the filter and the sort key take the
// same packed argument.
int HostilityOf(CDaimyouHandle candidate, int32_t packed)
{
    return candidate->GetHostility(CDaimyouHandle(static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFFu)));
}

int IsInHostilityBand(CDaimyouHandle candidate, int32_t packed)
{
    const uint32_t word = static_cast<uint32_t>(packed);
    const int lowest = static_cast<int>(word >> 16 & 255u);
    const int highest = static_cast<int>(word >> 24 & 255u);
    const int h = HostilityOf(candidate, packed);
    // Both ends belong to the band; with lowest above highest nothing passes.
    return lowest <= h && h <= highest;
}

int32_t HostilityKey(CDaimyouHandle candidate, int32_t packed) { return HostilityOf(candidate, packed); }

// The castles of every owner in the province, appended once each.
void AppendCastlesOf(CCountryHandle province, CShiroList& castles)
{
    CShiroList of;
    province->GetCastles(of, NullDaimyouHandle);
    castles.AppendUnique(of);
}

}  // namespace

// Adds to what the list already holds, so the searches empty it before they gather castles. The
// lookup keeps an owner of several castles from being entered again.
int CDaimyouListEx::CollectOwners(const CShiroList& castles)
{
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CDaimyouHandle owner = castles.GetNext(pos)->GetOwner();
        if (IsValidDaimyou(owner) && !FindPosition(owner, nullptr, nullptr))
            AddTail(owner);
    }
    return static_cast<int>(GetCount());
}

// Runs over all provinces on the outside and the clan's own on the inside, so the result follows
// the order of the provinces, not their distance. A clan without provinces gets an empty list.
int CDaimyouListEx::SelectNearDaimyou(CDaimyouHandle daimyou, int hops)
{
    RemoveAll();
    if (!IsValidDaimyou(daimyou) || hops < 0)
        return 0;
    CCountryList own;
    daimyou->GetCountries(own, 0);
    CCountryList all;
    all.CollectAll();
    CShiroList castles;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CCountryHandle p = all.GetNext(pos);
        bool isNear = false;
        // One own province within reach is enough; stopping there also means each province's
        // castles are gathered once.
        for (POSITION q = own.GetHeadPosition(); q && !isNear;)
            isNear = own.GetNext(q)->GetDistanceTo(p) <= hops;
        if (isNear)
            AppendCastlesOf(p, castles);
    }
    return CollectOwners(castles);
}

int CDaimyouListEx::SelectNearCountry(CCountryHandle province, int hops)
{
    RemoveAll();
    if (!IsValidCountry(province) || hops < 0)
        return 0;
    CShiroList castles;
    if (hops == 0) {
        AppendCastlesOf(province, castles);
    } else if (hops == 1) {
        CCountryList neighbours;
        province->GetNeighbours(neighbours);
        for (POSITION pos = neighbours.GetHeadPosition(); pos;)
            AppendCastlesOf(neighbours.GetNext(pos), castles);
    } else {
        CCountryList all;
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;) {
            CCountryHandle p = all.GetNext(pos);
            if (province->GetDistanceTo(p) <= hops)
                AppendCastlesOf(p, castles);
        }
    }
    return CollectOwners(castles);
}

// A valid castle whose province is not valid still empties the list, because SelectNearCountry
// clears it before its own test.
int CDaimyouListEx::SelectNearShiro(CShiroHandle castle, int hops)
{
    if (!IsValidShiro(castle))
        return 0;
    return SelectNearCountry(castle->GetCountry(), hops);
}

// Needs a current world to turn the point into a map cell. As with a castle, a cell without a
// valid province leaves the list empty, not unchanged.
int CDaimyouListEx::SelectNearPoint(const CMapPoint& point, int hops)
{
    CWorld* world = GetCurrentWorld();
    if (!point.IsValid() || !world)
        return 0;
    CMapCellHandle cell;
    world->GetMapCell(point, cell);
    return SelectNearCountry(cell->GetCountry(), hops);
}

// The clan itself is left out along with its allies.
int CDaimyouListEx::SelectNotAllied(CDaimyouHandle daimyou, const CDaimyouList* source)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    return SelectFrom(IsNotSelfOrAllyOf, nullptr, daimyou->GetId(), -1, source, 0);
}

int CDaimyouListEx::SelectAllies(CDaimyouHandle daimyou, const CDaimyouList* source)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    return SelectFrom(IsAllyOf, nullptr, daimyou->GetId(), -1, source, 0);
}

int CDaimyouListEx::SelectByHostility(CDaimyouHandle daimyou, int lowest, int highest, int direction,
                                      const CDaimyouList* source)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    // Direction -1 passes no key, so the clans stay in the order in which they were collected or
    // stood in the source.
    return SelectFrom(IsInHostilityBand, direction == -1 ? nullptr : HostilityKey,
                      PackHostility(daimyou, lowest, highest), direction, source, 0);
}

// The common path of the filtered searches. Without a source it goes through all clans, otherwise
// through the given list; append decides whether the present contents stay.
int CDaimyouListEx::SelectFrom(Filter filter, Key key, int32_t arg, int direction, const CDaimyouList* source,
                               int append)
{
    if (!source) {
        if (!append) {
            CollectIf(filter, arg);
        } else {
            for (int id = 0; id < 64; ++id) {
                CDaimyouHandle d(id);
                // The filter runs only on valid clans, which matters because IsNotSelfOrAllyOf and
                // the hostility filter use the candidate without a test. Clans already in the list
                // are skipped.
                if (IsValidDaimyou(d) && filter(d, arg) && !FindPosition(d, nullptr, nullptr))
                    AddTail(d);
            }
        }
    } else {
        // The copy must be made before RemoveAll: when the source is this very list, clearing
        // first would leave nothing to filter.
        CDaimyouList copy;
        copy.Copy(*source);
        if (!append)
            RemoveAll();
        AppendIf(copy, filter, arg);
    }
    // The sort takes in the whole list, so after an append the earlier clans are reordered too.
    // The key gets the same argument as the filter.
    if (key && GetCount() > 1)
        Sort(key, arg, direction);
    return static_cast<int>(GetCount());
}

// This key and the three below ignore their second parameter, so they can be given to SelectFrom
// with whatever argument its filter needs. The clan must be valid, as it is used without a test.
int32_t CDaimyouListEx::KeyCastleStrength(CDaimyouHandle daimyou, int32_t)
{
    return daimyou->SumCommandableSoldiers();
}

int32_t CDaimyouListEx::KeyDefenseStrength(CDaimyouHandle daimyou, int32_t)
{
    return daimyou->SumDefendingSoldiers();
}

int32_t CDaimyouListEx::KeyGarrisonStrength(CDaimyouHandle daimyou, int32_t)
{
    return daimyou->SumGarrisonCapacity();
}

int32_t CDaimyouListEx::KeyFieldStrength(CDaimyouHandle daimyou, int32_t)
{
    return daimyou->SumCorpsSoldiers();
}
