/*
 * Filters and sorts lists of corps by distance, house, hostility, strength, orders and whether
 * they have acted. The test and sort functions get only a corps and one 32-bit key, so the key
 * makers pack a query's arguments into that key and the functions at the top unpack them; both
 * sides must keep the same layout. Variants taking a castle or a corps reduce it to its cell or
 * house and forward to the basic query. Route-tested reach and a house's corps without a source
 * are gathered by loops of their own. Serialize stores corps as unit ids and looks them up again
 * in the current world.
 */
#include "records/GundanUnitListEx.h"

#include "map/MapPoint.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "platform/core/Archive.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <climits>

namespace {
// Saturates instead of wrapping, so 70000 becomes 65535 and not 4464, and a negative value becomes
// 0.
uint32_t Clamp16(int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }
// The low half is masked so that a larger value cannot spill into the high half. High 4 and low
// 300 give 4 * 65536 + 300 = 262444.
int32_t Pack(uint32_t high, uint32_t low) { return static_cast<int32_t>((high << 16) | (low & 0xFFFFu)); }
// The cast to unsigned comes before the shift: a high half of 32768 or more makes the key
// negative, and shifting it signed would carry the sign down. A range key with an upper bound of
// 50000 is such a key.
uint32_t High(int32_t key) { return static_cast<uint32_t>(key) >> 16; }
uint32_t Low(int32_t key) { return static_cast<uint32_t>(key) & 0xFFFFu; }

// 1 ascending in the list's callers' numbering; the base sorts descending on 1.
int Descending(int order) { return order == 1 ? 0 : 1; }

CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }

// --- cell keys
int IsWithinKeyDistance(CGundanUnitHandle corps, int32_t key)
{
    CMapPoint at;
    at.FromIndex(static_cast<int>(Low(key)));
    // A key of -1 means there is no valid point or radius and matches nothing. Otherwise the
    // radius in the high half is inclusive: with radius 4, a corps at distance 4 still passes.
    return key != -1 && U(corps)->GetPosition().Distance(at) <= static_cast<int>(High(key));
}
// Reads only the cell in the low half, so the same key serves the radius test and the sort
// whatever the radius is.
int32_t GetKeyDistance(CGundanUnitHandle corps, int32_t key)
{
    CMapPoint at;
    at.FromIndex(static_cast<int>(Low(key)));
    return U(corps)->GetPosition().Distance(at);
}

// --- daimyo keys
CDaimyouHandle KeyDaimyou(int32_t key) { return CDaimyouHandle(static_cast<int>(Low(key))); }
int IsOfKeyDaimyou(CGundanUnitHandle corps, int32_t key) { return U(corps)->GetDaimyou().IsEqual(KeyDaimyou(key)); }
int IsNotFriendlyToKeyDaimyou(CGundanUnitHandle corps, int32_t key)
{
    return !U(corps)->IsFriendlyDaimyou(KeyDaimyou(key));
}
// Ignores the high half, which lets a key carrying a threshold double as the sort key.
int32_t GetHostilityKey(CGundanUnitHandle corps, int32_t key) { return corps->GetHostility(KeyDaimyou(key)); }
// The threshold in the high half is inclusive. With 50, a corps of hostility 50 passes and one of
// 49 does not; a threshold of 0 takes in hostility 0 as well.
int IsHostileAtLeast(CGundanUnitHandle corps, int32_t key)
{
    return GetHostilityKey(corps, key) >= static_cast<int>(High(key));
}

// A corps threatens the house when it is not friendly and either its home castle aims at a castle
// friendly to the house, or its own order does so against a friendly castle, corps or unit. A
// corps without a valid home castle is no threat, whatever its order.
int IsThreatToKeyDaimyou(CGundanUnitHandle corps, int32_t key)
{
    const CDaimyouHandle house = KeyDaimyou(key);
    CUnitHandle u = U(corps);
    if (!IsValidDaimyou(house) || u->IsFriendlyDaimyou(house))
        return 0;
    CShiroHandle home = u->GetShiro();
    if (!IsValidShiro(home))
        return 0;
    // The castle a corps comes from marches on the castle it aims at.
    if (house->IsFriendlyCastle(home->GetTargetCastleRaw()))
        return 1;
    // From here on the corps' own target counts, and only under order code 1; under other codes a
    // target is not taken as a threat.
    if (u->GetOrderCode() != 1)
        return 0;
    CShiroHandle target = u->GetTargetCastle();
    // A valid castle target settles the answer alone. The corps and unit targets are looked at
    // only when there is none.
    if (IsValidShiro(target))
        return house->IsFriendlyCastle(target);
    CGundanUnitHandle corpsTarget = u->GetTargetGundan();
    // A valid corps target goes before the general unit target; both are then judged as units by
    // the same friendliness test.
    CUnitHandle other = IsValidGundanUnit(corpsTarget) ? ToUnitHandle(corpsTarget) : u->GetTargetUnit();
    return IsValidUnit(other) && other->IsFriendlyDaimyou(house);
}

// --- soldiers
int32_t GetSoldiersKey(CGundanUnitHandle corps, int32_t) { return corps->GetMembersSoldiers(); }
// Both bounds are inclusive, the lower one in the low half and the upper one in the high half. A
// lower bound above the upper one matches nothing.
int IsSoldiersInRange(CGundanUnitHandle corps, int32_t key)
{
    const int s = corps->GetMembersSoldiers();
    return s >= static_cast<int>(Low(key)) && s <= static_cast<int>(High(key));
}

// The key holds a unit id because a handle does not go into the key. The corps is looked up again
// on each call; without a world the handle stays as constructed, so callers check it.
CGundanUnitHandle KeyGundanUnit(int32_t key)
{
    CWorld* world = GetCurrentWorld();
    CGundanUnitHandle corps;
    if (world)
        world->GetGundanUnit(key, corps);
    return corps;
}
// Sorts by the soldiers a corps can bring against the key corps, not by its full strength. Corps
// friendly to the key corps count as 0.
int32_t GetEngagedSoldiersKey(CGundanUnitHandle corps, int32_t key)
{
    CGundanUnitHandle k = KeyGundanUnit(key);
    if (IsValidGundanUnit(k) && U(corps)->IsFriendlyUnit(U(k)))
        return 0;
    return corps->GetEngagedSoldiers(k);
}
int IsWeakerThanKeyGundanUnit(CGundanUnitHandle corps, int32_t key)
{
    CGundanUnitHandle k = KeyGundanUnit(key);
    if (!IsValidGundanUnit(k) || U(corps)->IsFriendlyUnit(U(k)))
        return 0;
    // The two sides are measured differently: only the soldiers that meet the key corps' front,
    // against all of the key corps' soldiers. A large corps can therefore count as weaker when few
    // of its men are engaged. Equal numbers do not count as weaker.
    return corps->GetEngagedSoldiers(k) < k->GetMembersSoldiers();
}

// --- orders
int32_t TargetIdOf(CBushouHandle commander, int kind)
{
    COrderTarget t;
    commander->GetOrderTarget(t);
    switch (kind) {
    case 0: return IsValidBushou(t.general) ? t.general->GetId() : -1;
    case 1: return IsValidHime(t.hime) ? t.hime->GetId() : -1;
    case 2: return IsValidShiro(t.shiro) ? t.shiro->GetId() : -1;
    case 3: return IsValidDaimyou(t.daimyou) ? t.daimyou->GetId() : -1;
    case 4: return IsValidUnit(t.unit) ? t.unit->GetId() : -1;
    case 5: return IsValidGundanUnit(t.gundan) ? U(t.gundan)->GetId() : -1;
    case 6: return IsValidNaiseiUnit(t.naisei) ? ToUnitHandle(t.naisei)->GetId() : -1;
    case 7: {
        const CMapPoint p = commander->GetOrderTargetPoint();
        return p.IsValid() ? p.GetIndex() : -1;
    }
    default: return -1;
    }
}
// Matches code, kind and target id together. The low byte is the code, the next byte the kind, the
// high half the id: 0x00070201 asks for code 1, kind 2 (a castle), id 7. Order code 0 never
// matches, even when the key asks for it.
int HasKeyOrder(CGundanUnitHandle corps, int32_t key)
{
    const int code = static_cast<int>(Low(key) & 0xFF);
    const int kind = static_cast<int>((Low(key) >> 8) & 0xFF);
    CUnitHandle u = U(corps);
    if (u->GetOrderCode() == 0 || u->GetOrderCode() != code)
        return 0;
    // The target is kept with the commander, so a corps without a valid one cannot match.
    CBushouHandle commander = u->GetCommander();
    if (!IsValidBushou(commander) || u->GetOrderTargetKind() != kind)
        return 0;
    return TargetIdOf(commander, kind) == static_cast<int32_t>(High(key));
}

int HasActedMatches(CGundanUnitHandle corps, int32_t notActed)
{
    return notActed == 1 ? !U(corps)->HasActed() : U(corps)->HasActed() != 0;
}

// An invalid castle or corps turns into the point (-1, -1), so the distance queries can handle it
// through their check for an invalid point.
CMapPoint CellOf(CShiroHandle castle) { return IsValidShiro(castle) ? castle->GetPosition() : CMapPoint(-1, -1); }
CMapPoint CellOf(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) ? U(corps)->GetPosition() : CMapPoint(-1, -1);
}
// The null handle passes a missing castle on to the house queries, whose own validity check then
// decides what becomes of the list.
CDaimyouHandle OwnerOf(CShiroHandle castle) { return IsValidShiro(castle) ? castle->GetOwner() : NullDaimyouHandle; }
CDaimyouHandle HouseOf(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) ? corps->GetDaimyou() : NullDaimyouHandle;
}
}  // namespace

// Cell index in the low half, radius in the high half. A radius of 0 or less is refused with -1,
// so callers must pass at least 1.
int32_t CGundanUnitListEx::MakeKey(const CMapPoint& point, int n)
{
    if (!point.IsValid() || n <= 0)
        return -1;
    return Pack(Clamp16(n), static_cast<uint32_t>(point.GetIndex()));
}

// House id in the low half, and in the high half a number such as the hostility threshold. House
// 12 with threshold 50 gives 50 * 65536 + 12 = 3276812.
int32_t CGundanUnitListEx::MakeDaimyouKey(CDaimyouHandle daimyou, int n)
{
    if (!IsValidDaimyou(daimyou))
        return -1;
    return Pack(Clamp16(n), static_cast<uint32_t>(daimyou->GetId()));
}

int32_t CGundanUnitListEx::MakeRangeKey(int lo, int hi)
{
    // Bounds outside 0-50000 are pulled to the nearer end, so both fit into 16 bits.
    auto bound = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 50000 ? 50000 : v)); };
    return Pack(bound(hi), bound(lo));
}

int32_t CGundanUnitListEx::GetGundanUnitIdKey(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) ? U(corps)->GetId() : 0xFFFE;
}

int32_t CGundanUnitListEx::MakeOrderKey(int code, int kind, int id)
{
    // An unknown code or kind gives a key with code 0 and kind 255, which HasKeyOrder rejects for
    // every corps, so the selection finds nothing.
    if (code < 0 || code > 58 || kind < 0 || kind > 7)
        return Pack(Clamp16(id), 0xFF00u);
    return Pack(Clamp16(id), (static_cast<uint32_t>(kind) << 8) | static_cast<uint32_t>(code));
}

int CGundanUnitListEx::SelectNearPoint(const CMapPoint& point, int n, int order, const CGundanUnitList* source)
{
    if (!point.IsValid()) {
        RemoveAll();
        return 0;
    }
    // A radius below 1 is raised to 1, since MakeKey would answer -1 and no corps would match.
    // Order -1 passes no sort function and so asks for no sorting.
    const int32_t key = MakeKey(point, n < 1 ? 1 : n);
    return Select(IsWithinKeyDistance, order == -1 ? nullptr : GetKeyDistance, key, Descending(order), source, 0);
}

int CGundanUnitListEx::SelectNearGundanUnit(CGundanUnitHandle corps, int n, int order, const CGundanUnitList* source)
{
    return SelectNearPoint(CellOf(corps), n, order, source);
}

int CGundanUnitListEx::SelectNearShiro(CShiroHandle castle, int n, int order, const CGundanUnitList* source)
{
    return SelectNearPoint(CellOf(castle), n, order, source);
}

int CGundanUnitListEx::SortByDistance(const CMapPoint& point, int order)
{
    // The radius plays no part in sorting; INT_MAX merely satisfies MakeKey and is clamped to
    // 65535. An invalid point leaves the list as it was. Unlike in the selections, order -1 sorts
    // descending here, as does anything but 1.
    const int32_t key = MakeKey(point, INT_MAX);
    if (key == -1)
        return static_cast<int>(GetCount());
    SortByKey(GetKeyDistance, key, Descending(order));
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SortByDistanceToGundanUnit(CGundanUnitHandle corps, int order)
{
    return SortByDistance(CellOf(corps), order);
}

int CGundanUnitListEx::SortByDistanceToShiro(CShiroHandle castle, int order)
{
    return SortByDistance(CellOf(castle), order);
}

int CGundanUnitListEx::SelectInReach(CDaimyouHandle daimyou, const CMapPoint& point, int movement, int routeTest,
                                     int order, const CGundanUnitList* source, const CMapPointList* reachable)
{
    // Half the movement points plus one serves as the radius in cells: 9 points give 9 / 2 + 1 =
    // 5. Without the route test this distance alone decides.
    const int r = movement / 2 + 1;
    if (!routeTest)
        return SelectNearPoint(point, r, order, source);
    CGundanUnitListEx candidates;
    // The candidates are collected before this list is emptied, so it may itself be the source. A
    // given source is taken whole and in its own order; only without one do the radius and the
    // order apply.
    if (source)
        candidates.CopyFrom(source);
    else
        candidates.SelectNearPoint(point, r, order, nullptr);
    RemoveAll();
    if (candidates.IsEmpty())
        return 0;
    // Declared outside the block below because reachable points to it until the loop ends. The
    // route search runs only when there are candidates and the caller brought no cells of its own.
    CMapPointList computed;
    if (!reachable) {
        CRouteFinder finder(GetCurrentWorld());
        finder.FindReachOfDaimyou(computed, daimyou, point, movement);
        reachable = &computed;
    }
    int appended = 0;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CGundanUnitHandle corps = candidates.GetNext(pos);
        if (reachable->Contains(U(corps)->GetPosition())) {
            AddTail(corps);
            ++appended;
        }
    }
    return appended;
}

int CGundanUnitListEx::SelectInReachOfGundanUnit(CGundanUnitHandle corps, int order, const CGundanUnitList* source,
                                                 const CMapPointList* reachable)
{
    if (!IsValidGundanUnit(corps)) {
        RemoveAll();
        return 0;
    }
    // The corps' own house, cell and speed set the reach, and the route test is on.
    return SelectInReach(corps->GetDaimyou(), CellOf(corps), corps->GetSpeed(), 1, order, source, reachable);
}

int CGundanUnitListEx::SelectInReachOfBushou(CBushouHandle general, int movement, int order,
                                             const CGundanUnitList* source, const CMapPointList* reachable)
{
    if (!IsValidBushou(general) || !IsValidShiro(general->GetCastle())) {
        RemoveAll();
        return 0;
    }
    // Measured from the general's castle by distance alone, as the route test is off.
    return SelectInReach(general->GetDaimyou(), general->GetCastle()->GetPosition(), movement, 0, order, source,
                         reachable);
}

int CGundanUnitListEx::SelectOfDaimyou(CDaimyouHandle daimyou, const CGundanUnitList* source)
{
    RemoveAll();
    if (!IsValidDaimyou(daimyou))
        return 0;
    if (source)
        return Select(IsOfKeyDaimyou, nullptr, MakeDaimyouKey(daimyou, 0), 0, source, 0);
    // Without a source: the corps in the unit chains of the house's castles.
    CShiroList castles;
    daimyou->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle castle = castles.GetNext(pos);
        if (!IsValidShiro(castle))
            continue;
        CUnitList units;
        castle->GetUnits(units);
        for (POSITION u = units.GetHeadPosition(); u;) {
            CUnitHandle unit = units.GetNext(u);
            // A castle's units may be of other kinds or serve another house, so both are checked
            // before the unit is taken as a corps.
            if (IsValidUnit(unit) && unit->IsGundanUnit() && unit->GetDaimyou().IsEqual(daimyou))
                AddTail(ToGundanUnitHandle(unit));
        }
    }
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SelectOfShiroOwner(CShiroHandle castle, const CGundanUnitList* source)
{
    return SelectOfDaimyou(OwnerOf(castle), source);
}

int CGundanUnitListEx::SelectNotFriendly(CDaimyouHandle daimyou, const CGundanUnitList* source)
{
    if (!IsValidDaimyou(daimyou)) {
        RemoveAll();
        return 0;
    }
    return Select(IsNotFriendlyToKeyDaimyou, nullptr, MakeDaimyouKey(daimyou, 0), 0, source, 0);
}

int CGundanUnitListEx::SelectNotFriendlyToShiro(CShiroHandle castle, const CGundanUnitList* source)
{
    return SelectNotFriendly(OwnerOf(castle), source);
}

int CGundanUnitListEx::SelectNotFriendlyToGundanUnit(CGundanUnitHandle corps, const CGundanUnitList* source)
{
    return SelectNotFriendly(HouseOf(corps), source);
}

int CGundanUnitListEx::SelectHostile(CDaimyouHandle daimyou, int threshold, int order,
                                     const CGundanUnitList* source, int append)
{
    if (!IsValidDaimyou(daimyou)) {
        // An invalid house adds nothing: when appending, the earlier entries stay and are counted;
        // otherwise the list ends up empty.
        if (!append)
            RemoveAll();
        return append ? static_cast<int>(GetCount()) : 0;
    }
    return Select(IsHostileAtLeast, order == -1 ? nullptr : GetHostilityKey, MakeDaimyouKey(daimyou, threshold),
                  Descending(order), source, append);
}

int CGundanUnitListEx::SelectByHostility(CShiroHandle castle, int threshold, int order,
                                         const CGundanUnitList* source, int append)
{
    return SelectHostile(OwnerOf(castle), threshold, order, source, append);
}

int CGundanUnitListEx::SelectHostileToGundanUnit(CGundanUnitHandle corps, int threshold, int order,
                                                 const CGundanUnitList* source, int append)
{
    return SelectHostile(HouseOf(corps), threshold, order, source, append);
}

int CGundanUnitListEx::SortByHostility(CDaimyouHandle daimyou, int order)
{
    if (IsValidDaimyou(daimyou))
        SortByKey(GetHostilityKey, MakeDaimyouKey(daimyou, 0), Descending(order));
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SortByHostilityToShiro(CShiroHandle castle, int order)
{
    return SortByHostility(OwnerOf(castle), order);
}

int CGundanUnitListEx::SortByHostilityToGundanUnit(CGundanUnitHandle corps, int order)
{
    return SortByHostility(HouseOf(corps), order);
}

int CGundanUnitListEx::SelectThreats(CDaimyouHandle daimyou, const CGundanUnitList* source, int append)
{
    if (!IsValidDaimyou(daimyou)) {
        if (append != 1)
            RemoveAll();
        return static_cast<int>(GetCount());
    }
    // Only an append of exactly 1 keeps the earlier entries. The result is the length of the whole
    // list, including what was there before.
    Select(IsThreatToKeyDaimyou, nullptr, MakeDaimyouKey(daimyou, 0), 0, source, append == 1);
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SelectByThreat(CShiroHandle castle, const CGundanUnitList* source, int append)
{
    return SelectThreats(OwnerOf(castle), source, append);
}

int CGundanUnitListEx::SelectThreatsToGundanUnit(CGundanUnitHandle corps, const CGundanUnitList* source, int append)
{
    return SelectThreats(HouseOf(corps), source, append);
}

int CGundanUnitListEx::SelectBySoldiers(int lo, int hi, int order, const CGundanUnitList* source, int append)
{
    return Select(IsSoldiersInRange, order == -1 ? nullptr : GetSoldiersKey, MakeRangeKey(lo, hi),
                  Descending(order), source, append);
}

int CGundanUnitListEx::SortBySoldiers(int order)
{
    SortByKey(GetSoldiersKey, 0, Descending(order));
    return static_cast<int>(GetCount());
}

int CGundanUnitListEx::SelectWeakerThan(CGundanUnitHandle corps, int order, const CGundanUnitList* source, int append)
{
    if (!IsValidGundanUnit(corps)) {
        if (!append)
            RemoveAll();
        return static_cast<int>(GetCount());
    }
    // The corps travels as its id, so it must be found in the current world for anything to match.
    return Select(IsWeakerThanKeyGundanUnit, order == -1 ? nullptr : GetEngagedSoldiersKey,
                  GetGundanUnitIdKey(corps), Descending(order), source, append);
}

int CGundanUnitListEx::SelectByOrder(int code, int kind, int id, const CGundanUnitList* source, int append)
{
    return Select(HasKeyOrder, nullptr, MakeOrderKey(code, kind, id), 0, source, append);
}

int CGundanUnitListEx::SelectByActed(int notActed, const CGundanUnitList* source, int append)
{
    return Select(HasActedMatches, nullptr, notActed == 1 ? 1 : 0, 0, source, append);
}

int CGundanUnitListEx::CopyFrom(const CGundanUnitList* other)
{
    // Copying a list onto itself must stop here, or RemoveAll would empty the source before it is
    // read.
    if (other == this)
        return static_cast<int>(GetCount());
    RemoveAll();
    if (!other || other->IsEmpty())
        return 0;
    return AppendIfFrom(*other, nullptr, 0);
}

void CGundanUnitListEx::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos;) {
            CGundanUnitHandle corps = GetNext(pos);
            // An invalid corps is written as 0xFFFF rather than left out, because the count
            // written before has to match the number of ids.
            ar << static_cast<WORD>(IsValidGundanUnit(corps) ? U(corps)->GetId() : 0xFFFF);
        }
        return;
    }
    RemoveAll();
    const DWORD count = ar.ReadCount();
    // Unit ids are 16 bits, so no honest list is longer than that.
    if (count > 0xFFFF)
        return;
    CWorld* world = GetCurrentWorld();
    for (DWORD i = 0; i < count; ++i) {
        WORD id = 0;
        // The id is read even without a world or for 0xFFFF, so that the archive moves past the
        // whole list. Ids that yield no valid corps are dropped, and the list may come back
        // shorter than it was saved. The world must hold its corps before this runs.
        ar >> id;
        CGundanUnitHandle corps;
        if (world && id != 0xFFFF)
            world->GetGundanUnit(id, corps);
        if (IsValidGundanUnit(corps))
            AddTail(corps);
    }
}
