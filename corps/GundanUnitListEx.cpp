/*
 * Fills a list with the corps that matter to one castle, chosen by distance, by hostility or by
 * threat. The first two selections empty the list, filter the source and then sort what is left
 * with a key function, which gets the castle as a plain id and turns it back into a handle. The
 * threat selection can add to what is already there and does not sort. Invalid corps are dropped
 * before a key is computed, because the key functions do not check for them.
 */
#include "corps/GundanUnitListEx.h"

#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
CShiroHandle CastleOf(int32_t id) { return CShiroHandle(static_cast<int>(id)); }

int32_t DistanceKey(CGundanUnitHandle u, int32_t castle)
{
    return ToUnitHandle(u)->GetPosition().Distance(CastleOf(castle)->GetPosition());
}

// An uprising of peasants fights for the clan of the lord its leader served.
CDaimyouHandle ClanOfCorps(CGundanUnitHandle corps)
{
    CUnitHandle u = ToUnitHandle(corps);
    CBushouHandle commander = u->GetCommander();
    if (IsValidBushou(commander) && commander->IsPeasantRebel()) {
        CBushouHandle served = commander->GetServedLord();
        return IsValidBushou(served) ? served->GetDaimyou() : NullDaimyouHandle;
    }
    return u->GetDaimyou();
}

// A corps whose clan cannot be found counts as hostility 0, so it still passes SelectByHostility
// when the value asked for is 0 or less.
int32_t HostilityKey(CGundanUnitHandle u, int32_t castle)
{
    CDaimyouHandle clan = ClanOfCorps(u);
    return IsValidDaimyou(clan) ? clan->GetHostility(CastleOf(castle)->GetOwner()) : 0;
}

int HasOwner(CShiroHandle castle) { return IsValidShiro(castle) && IsValidDaimyou(castle->GetOwner()); }
} // namespace

int CGundanUnitListEx::SelectNearShiro(CShiroHandle castle, int distance, int direction,
                                       const CGundanUnitList* source)
{
    // The list is emptied before the source is read, so the source has to be a different list.
    RemoveAll();
    if (!IsValidShiro(castle))
        return 0;
    CGundanUnitList all;
    if (!source) {
        all.CollectAll();
        source = &all;
    }
    const int reach = distance < 1 ? 1 : distance;
    const CMapPoint at = castle->GetPosition();
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        CGundanUnitHandle u = source->GetNext(pos);
        if (IsValidGundanUnit(u) && ToUnitHandle(u)->GetPosition().Distance(at) <= reach)
            AddTail(u);
    }
    // With fewer than two corps there is nothing to order; direction -1 keeps the order of the
    // source.
    if (direction != -1 && GetCount() > 1)
        SortByKey(DistanceKey, castle->GetId(), direction);
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SelectByHostility(CShiroHandle castle, int value, int direction,
                                         const CGundanUnitList* source)
{
    RemoveAll();
    if (!HasOwner(castle) || !source)
        return 0;
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        CGundanUnitHandle u = source->GetNext(pos);
        if (IsValidGundanUnit(u) && HostilityKey(u, castle->GetId()) >= value)
            AddTail(u);
    }
    if (direction != -1 && GetCount() > 1)
        SortByKey(HostilityKey, castle->GetId(), direction);
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SelectByThreat(CShiroHandle castle, const CGundanUnitList* source, int keep)
{
    if (keep != 1)
        RemoveAll();
    // Without an owner no threat can be judged, but entries kept from before still count in the
    // answer.
    if (!HasOwner(castle) || !source)
        return static_cast<int>(GetCount());
    const CDaimyouHandle owner = castle->GetOwner();
    // Walks a copy: with keep 1 the source may be this very list, and the corps appended below
    // would otherwise lengthen the walk.
    const CGundanUnitList from(*source);
    for (POSITION pos = from.GetHeadPosition(); pos;) {
        CGundanUnitHandle corps = from.GetNext(pos);
        if (!IsValidGundanUnit(corps))
            continue;
        CUnitHandle u = ToUnitHandle(corps);
        CShiroHandle home = u->GetShiro();
        if (u->IsFriendlyDaimyou(owner) || !IsValidShiro(home))
            continue;
        // The aim of the home castle is enough by itself. The corps' own target is looked at only
        // when that aim is no threat and the order code is 1, and a target unit only when there is
        // no valid target castle.
        CShiroHandle aim = home->GetTargetCastleRaw();
        int threat = IsValidShiro(aim) && aim->IsOwnedByAllyOf(owner);
        if (!threat && u->GetOrderCode() == 1) {
            CShiroHandle target = u->GetTargetCastle();
            if (IsValidShiro(target)) {
                threat = target->IsOwnedByAllyOf(owner);
            } else {
                CUnitHandle other = u->GetTargetUnit();
                threat = IsValidUnit(other) && other->IsFriendlyDaimyou(owner);
            }
        }
        if (threat)
            AddTail(corps);
    }
    return static_cast<int>(GetCount());
}
