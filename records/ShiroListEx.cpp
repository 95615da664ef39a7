/*
 * Picks and sorts castles by distance, province, travel time, hostility, alliance or strength
 * against a corps. Each filter and sort key sees only a castle and one 32-bit argument, so the
 * Pack methods squeeze a query into that argument and the helpers at the top take the same bits
 * out again; the two sides must change together. The selections run mainly through SelectFrom,
 * which filters either a source list or the world's 320 castle ids and then sorts the result. A
 * direction of -1 asks for no sort in the methods that select.
 */
#include "records/ShiroListEx.h"

#include "map/GundanUnitVO.h"
#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

// Shifts on an unsigned value fill with zeros. Without this cast, a high half of 32768 or more
// would come back negative.
uint32_t Word(int32_t arg) { return static_cast<uint32_t>(arg); }

// The point of a packed cell index; off the map for anything else.
CMapPoint PointOf(int32_t arg)
{
    CMapPoint p;
    p.FromIndex(static_cast<int>(Word(arg) & 0xFFFFu));
    return p;
}

int DistanceOf(CShiroHandle castle, int32_t arg) { return PointOf(arg).Distance(castle->GetPosition()); }

// The low half holds the cell index and the high half the range: 3 << 16 | 500 means within 3
// steps of cell 500. The range is inclusive.
int IsWithinDistance(CShiroHandle castle, int32_t arg)
{
    return PointOf(arg).IsValid() && DistanceOf(castle, arg) <= static_cast<int>(Word(arg) >> 16);
}

// Reads the low half alone, so it serves any argument with a cell index there, whether made by
// PackDistance, by PackTravelTime or with a high half of 0.
int32_t PointDistanceKey(CShiroHandle castle, int32_t arg) { return DistanceOf(castle, arg); }

// The low half is a province id, and the distance is asked from the castle's province to that one.
int HopsOf(CShiroHandle castle, int32_t arg)
{
    CCountryHandle province(static_cast<int>(Word(arg) & 0xFFFFu));
    return castle->GetCountry()->GetDistanceTo(province);
}

int IsWithinHops(CShiroHandle castle, int32_t arg) { return HopsOf(castle, arg) <= static_cast<int>(Word(arg) >> 16); }

int32_t HopsKey(CShiroHandle castle, int32_t arg) { return HopsOf(castle, arg); }

// The top byte is the allowance for a turn and the next one the most turns. The point is checked
// first, so no route is sought from a cell off the map.
int IsWithinTravelTime(CShiroHandle castle, int32_t arg)
{
    const CMapPoint point = PointOf(arg);
    const int allowance = static_cast<int>(Word(arg) >> 24);
    const int maxTurns = static_cast<int>(Word(arg) >> 16 & 255u);
    return point.IsValid() && CRouteFinder::GetTravelTime(point, castle->GetPosition(), allowance) <= maxTurns;
}

CDaimyouHandle DaimyouOf(int32_t arg) { return CDaimyouHandle(static_cast<int>(Word(arg) & 0xFFFFu)); }

// A castle without a valid owner counts as not allied and is therefore selected.
int IsNotHeldBySelfOrAlly(CShiroHandle castle, int32_t arg)
{
    CDaimyouHandle owner = castle->GetOwner();
    return !IsValidDaimyou(owner) || !owner->IsSelfOrAlly(DaimyouOf(arg));
}

// The owner's hostility towards the packed daimyou, in that direction. Castles without a valid
// owner give 0, so they pass any band that starts at 0.
int HostilityOf(CShiroHandle castle, int32_t arg)
{
    CDaimyouHandle owner = castle->GetOwner();
    return IsValidDaimyou(owner) ? owner->GetHostility(DaimyouOf(arg)) : 0;
}

// Both ends belong to the band. The low end sits in bits 16 to 23 and the high end in the top
// byte, as PackHostility lays them out.
int IsInHostilityBand(CShiroHandle castle, int32_t arg)
{
    const int h = HostilityOf(castle, arg);
    return static_cast<int>(Word(arg) >> 16 & 255u) <= h && h <= static_cast<int>(Word(arg) >> 24);
}

int32_t HostilityKey(CShiroHandle castle, int32_t arg) { return HostilityOf(castle, arg); }

// Weighs distance by kind of castle and adds 30 for each province hop. At distance 10 and one hop,
// a main castle gives 10 + 5 + 30 = 45 and another castle 10 + 10 + 30 = 50. The castle named in
// the high half has its factor lowered by one, to 42 or 47 here.
int32_t ApproachKey(CShiroHandle castle, int32_t arg)
{
    const CMapPoint point = PointOf(arg);
    const int d = point.Distance(castle->GetPosition());
    int f = castle->IsMainCastle() ? 2 : 4;
    if (castle->GetId() == static_cast<int>(Word(arg) >> 16))
        --f;
    // Stays at 1 when the cell belongs to no valid province, so the hop part is then the same for
    // every castle and distance decides.
    int hops = 1;
    CWorld* world = GetCurrentWorld();
    CMapCellHandle cell;
    if (world)
        world->GetMapCell(point, cell);
    CCountryHandle province = cell->GetCountry();
    if (IsValidCountry(province))
        hops = castle->GetCountry()->GetDistanceTo(province);
    return d + d * f / 4 + 30 * hops;
}

// The low value is cut to 16 bits so that it cannot spill into the high half; a high value keeps
// only its low 16 bits after the shift.
int32_t Pack(uint32_t high, uint32_t low) { return static_cast<int32_t>(high << 16 | (low & 0xFFFFu)); }

CGundanUnitHandle CorpsOf(int32_t arg) { return CGundanUnitHandle(static_cast<int>(Word(arg) & 0xFFFFu)); }

// The high half goes on as the allGenerals flag: 0 counts idle generals only, anything else all
// generals of the castle.
int DefenceAgainstCorps(CShiroHandle castle, int32_t arg)
{
    return castle->GetDefendingSoldiers(static_cast<int>(Word(arg) >> 16));
}

// False when either the corps or the owner is invalid, so castles without an owner count as
// possible targets.
int IsOwnOrAlliedOfCorps(CShiroHandle castle, int32_t arg)
{
    CGundanUnitHandle corps = CorpsOf(arg);
    CDaimyouHandle owner = castle->GetOwner();
    return IsValidGundanUnit(corps) && IsValidDaimyou(owner) && owner->IsSelfOrAlly(ToUnitHandle(corps)->GetDaimyou());
}

// The comparison is strict, so a castle that defends with exactly the strength of the corps is not
// weaker.
int IsWeakerThanCorps(CShiroHandle castle, int32_t arg)
{
    return !IsOwnOrAlliedOfCorps(castle, arg) && DefenceAgainstCorps(castle, arg) < GetGundanUnitStrength(CorpsOf(arg));
}

// Own and allied castles sort as 0. IsWeakerThanCorps lets none of them in, but a list that is
// being appended to may already hold some.
int32_t CorpsStrengthKey(CShiroHandle castle, int32_t arg)
{
    return IsOwnOrAlliedOfCorps(castle, arg) ? 0 : DefenceAgainstCorps(castle, arg);
}

CMapPoint CorpsCell(CGundanUnitHandle corps) { return ToUnitHandle(corps)->GetPosition(); }
CDaimyouHandle CorpsDaimyou(CGundanUnitHandle corps) { return ToUnitHandle(corps)->GetDaimyou(); }

}  // namespace

// -1 marks a query that cannot be packed, and callers test for it before they touch their list.
// Otherwise 3 steps from cell 500 become 3 * 65536 + 500 = 197108.
int32_t CShiroListEx::PackDistance(const CMapPoint& point, int maxSteps)
{
    if (!point.IsValid() || maxSteps <= 0)
        return -1;
    return Pack(static_cast<uint32_t>(maxSteps), static_cast<uint32_t>(point.GetIndex()));
}

// Unlike the range in PackDistance, a maximum of 0 hops is accepted here.
int32_t CShiroListEx::PackProvinces(CShiroHandle castle, int maxHops)
{
    if (!IsValidShiro(castle) || maxHops < 0)
        return -1;
    return Pack(static_cast<uint32_t>(maxHops), static_cast<uint32_t>(castle->GetCountry()->GetId()));
}

// Turns and allowance get one byte each, so both must lie within 0 to 255. An allowance of 6 and 3
// turns give a high half of 6 * 256 + 3 = 1539.
int32_t CShiroListEx::PackTravelTime(const CMapPoint& point, int maxTurns, int allowancePerTurn)
{
    if (!point.IsValid() || maxTurns <= 0)
        return -1;
    const uint32_t high = (static_cast<uint32_t>(allowancePerTurn) & 255u) << 8 | (static_cast<uint32_t>(maxTurns) & 255u);
    return Pack(high, static_cast<uint32_t>(point.GetIndex()));
}

// Both ends must fit in a byte. A band of 30 to 70 gives a high half of 70 * 256 + 30 = 17950.
int32_t CShiroListEx::PackHostility(CDaimyouHandle daimyou, int low, int high)
{
    if (!IsValidDaimyou(daimyou))
        return -1;
    const uint32_t band = (static_cast<uint32_t>(high) & 255u) << 8 | (static_cast<uint32_t>(low) & 255u);
    return Pack(band, static_cast<uint32_t>(daimyou->GetId()));
}

// 320 is one past the last castle id, so without a valid castle no id matches in ApproachKey and
// none gets the lower factor.
int32_t CShiroListEx::PackApproach(const CMapPoint& point, CShiroHandle castle)
{
    const uint32_t id = IsValidShiro(castle) ? static_cast<uint32_t>(castle->GetId()) : 320u;
    return Pack(id, static_cast<uint32_t>(point.GetIndex()));
}

// An invalid corps is packed as 0xFFFE. The low half then differs from 0xFFFF, so this value
// cannot be mistaken for the -1 of a failed packing, whatever the mode.
int32_t CShiroListEx::PackCorpsStrength(CGundanUnitHandle corps, int mode)
{
    const uint32_t id = IsValidGundanUnit(corps) ? static_cast<uint32_t>(ToUnitHandle(corps)->GetId()) : 0xFFFEu;
    return Pack(static_cast<uint32_t>(mode), id);
}

// Filters first, then sorts the whole list, including castles that were there before an append.
// The return value is likewise the full length of the list, not the number added. A null key
// leaves the order as found.
int CShiroListEx::SelectFrom(Filter filter, Key key, int32_t arg, int direction, const CShiroList* source,
                             int append)
{
    if (!source) {
        if (!append)
            RemoveAll();
        for (int id = 0; id < 320; ++id) {
            CShiroHandle castle(id);
            // Ids do not repeat within one walk, so the search for a duplicate is needed only when
            // appending to castles already held.
            if (IsValidShiro(castle) && filter(castle, arg) && (!append || !FindPosition(castle, nullptr, nullptr)))
                AddTail(castle);
        }
    } else {
        CShiroList candidates;
        // The copy is taken before RemoveAll, so a list may be given as its own source and
        // narrowed in place.
        candidates.Copy(*source);
        if (!append)
            RemoveAll();
        AppendIf(candidates, filter, arg);
    }
    if (key && GetCount() > 1)
        Sort(key, arg, direction);
    return static_cast<int>(GetCount());
}

// A search that cannot be packed (no cell, no range) leaves the list as it was.
int CShiroListEx::SelectNearPoint(const CMapPoint& point, int maxSteps, int direction, const CShiroList* source)
{
    const int32_t packed = PackDistance(point, maxSteps);
    if (packed == -1)
        return 0;
    // Dropping the key for a direction of -1 leaves the castles in the order of the source, or of
    // their ids when the whole world is walked.
    return SelectFrom(IsWithinDistance, direction == -1 ? nullptr : PointDistanceKey, packed, direction, source, 0);
}

int CShiroListEx::SelectNearGundanUnit(CGundanUnitHandle corps, int maxSteps, int direction, const CShiroList* source)
{
    return IsValidGundanUnit(corps) ? SelectNearPoint(CorpsCell(corps), maxSteps, direction, source) : 0;
}

int CShiroListEx::SelectNearShiro(CShiroHandle castle, int maxSteps, int direction, const CShiroList* source)
{
    return IsValidShiro(castle) ? SelectNearPoint(castle->GetPosition(), maxSteps, direction, source) : 0;
}

// The range is packed as 0 because the key ignores it. PackDistance would refuse a range of 0 and
// return -1.
int CShiroListEx::SortByDistance(const CMapPoint& point, int direction)
{
    return Sort(PointDistanceKey, Pack(0, static_cast<uint32_t>(point.GetIndex())), direction);
}

int CShiroListEx::SortByDistanceFromGundanUnit(CGundanUnitHandle corps, int direction)
{
    return IsValidGundanUnit(corps) ? SortByDistance(CorpsCell(corps), direction) : 0;
}

int CShiroListEx::SortByDistanceFromShiro(CShiroHandle castle, int direction)
{
    return IsValidShiro(castle) ? SortByDistance(castle->GetPosition(), direction) : 0;
}

// Picks castles by how many provinces lie between theirs and the given castle's. A given source
// goes through SelectFrom; a walk over the world is done here.
int CShiroListEx::SelectNearCountry(CShiroHandle castle, int maxHops, int direction, const CShiroList* source)
{
    const int32_t packed = PackProvinces(castle, maxHops);
    if (packed == -1)
        return 0;
    if (source)
        return SelectFrom(IsWithinHops, direction == -1 ? nullptr : HopsKey, packed, direction, source, 0);
    // Every castle of the world, as SelectFrom walks them: castles of one
    // province stand together, so its distance is asked once for the run.
    RemoveAll();
    const CCountryHandle key(static_cast<int>(Word(packed) & 0xFFFFu));
    const int most = static_cast<int>(Word(packed) >> 16);
    const CCountry* lastProvince = nullptr;
    int lastHops = 0;
    for (int id = 0; id < 320; ++id) {
        CShiroHandle c(id);
        if (!IsValidShiro(c))
            continue;
        const CCountryHandle province = c->GetCountry();
        // The null test forces a lookup for the first castle. After that only a change of province
        // asks again; an id order that mixed provinces would still give right results, only with
        // more lookups.
        if (!lastProvince || province.Get() != lastProvince) {
            lastProvince = province.Get();
            lastHops = province->GetDistanceTo(key);
        }
        if (lastHops <= most)
            AddTail(c);
    }
    if (direction != -1 && GetCount() > 1)
        Sort(HopsKey, packed, direction);
    return static_cast<int>(GetCount());
}

// Two stages: a cheap cut by distance, then, with checkRoute, a check against the cells the
// daimyou can really reach. Invalid input leaves the list as it was, while a valid search that
// finds nothing empties it.
int CShiroListEx::SelectReachable(CDaimyouHandle daimyou, const CMapPoint& point, int allowance, int checkRoute,
                                  int direction, const CShiroList* source, const CMapPointList* reachable)
{
    if (!IsValidDaimyou(daimyou) || !point.IsValid())
        return 0;
    // 2 is the route search's cost of one plain cell.
    const int maxSteps = allowance / 2 + 1;
    if (!checkRoute)
        return SelectNearPoint(point, maxSteps, direction, source);
    // Selecting into a separate list keeps this one intact until the source has been read, so the
    // source may be this list itself.
    CShiroListEx inRange;
    inRange.SelectNearPoint(point, maxSteps, direction, source);
    RemoveAll();
    if (inRange.IsEmpty())
        return 0;
    // Declared outside the block below because reachable may point at it until the last loop ends.
    CMapPointList found(50);
    // A caller that already has the reachable cells passes them in and saves the route search.
    // They must belong to the same daimyou, start and allowance.
    if (!reachable) {
        CRouteFinder finder(GetCurrentWorld());
        finder.FindReachOfDaimyou(found, daimyou, point, allowance);
        reachable = &found;
    }
    // Keeps the order of inRange, which is already sorted, so no second sort is needed.
    for (POSITION pos = inRange.GetHeadPosition(); pos;) {
        CShiroHandle castle = inRange.GetNext(pos);
        if (reachable->Contains(castle->GetPosition()))
            AddTail(castle);
    }
    return static_cast<int>(GetCount());
}

int CShiroListEx::SelectReachableByGundanUnit(CGundanUnitHandle corps, int direction, const CShiroList* source,
                                              const CMapPointList* reachable)
{
    if (!IsValidGundanUnit(corps))
        return 0;
    return SelectReachable(CorpsDaimyou(corps), CorpsCell(corps), corps->GetMovement(), 1, direction, source,
                           reachable);
}

// Measures from the general's castle, not from where the general stands, and with checkRoute 0
// distance alone decides.
int CShiroListEx::SelectReachableByBushou(CBushouHandle general, int allowance, int direction,
                                          const CShiroList* source, const CMapPointList* reachable)
{
    if (!IsValidBushou(general) || !IsValidShiro(general->GetCastle()))
        return 0;
    return SelectReachable(general->GetDaimyou(), general->GetCastle()->GetPosition(), allowance, 0, direction, source,
                           reachable);
}

// Time decides which castles get in, but they are sorted by distance. PointDistanceKey can read
// this argument because the cell index is in the low half here too.
int CShiroListEx::SelectByTravelTime(const CMapPoint& point, int maxTurns, int allowancePerTurn, int direction,
                                     const CShiroList* source)
{
    const int32_t packed = PackTravelTime(point, maxTurns, allowancePerTurn);
    if (packed == -1)
        return 0;
    return SelectFrom(IsWithinTravelTime, direction == -1 ? nullptr : PointDistanceKey, packed, direction, source, 0);
}

// Starts from the general's own position on the map. The order pace becomes the allowance per turn
// and so has to fit in one byte.
int CShiroListEx::SelectByTravelTimeOfBushou(CBushouHandle general, int maxTurns, int direction,
                                             const CShiroList* source)
{
    if (!IsValidBushou(general))
        return 0;
    return SelectByTravelTime(general->GetMapPosition(), maxTurns, general->GetOrderPaceForOrder(), direction, source);
}

// The bare id is a complete argument, as the filter reads only the low half. No key is given, so
// the castles are not sorted.
int CShiroListEx::SelectNotAllied(CDaimyouHandle daimyou, const CShiroList* source)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    return SelectFrom(IsNotHeldBySelfOrAlly, nullptr, daimyou->GetId(), -1, source, 0);
}

// A castle without a valid owner gives 0 as well, and the list stays as it was.
int CShiroListEx::SelectNotAlliedOfShiro(CShiroHandle castle, const CShiroList* source)
{
    return IsValidShiro(castle) ? SelectNotAllied(castle->GetOwner(), source) : 0;
}

int CShiroListEx::SelectNotAlliedOfGundanUnit(CGundanUnitHandle corps, const CShiroList* source)
{
    return IsValidGundanUnit(corps) ? SelectNotAllied(CorpsDaimyou(corps), source) : 0;
}

// Without a source the candidates are the castles of the daimyou, not those of the whole world as
// in the other selections.
int CShiroListEx::SelectByHostility(CDaimyouHandle daimyou, int low, int high, int direction,
                                    const CShiroList* source)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    // Declared outside the block because source points at it until SelectFrom returns.
    CShiroList own;
    if (!source) {
        daimyou->GetCastles(own);
        source = &own;
    }
    return SelectFrom(IsInHostilityBand, direction == -1 ? nullptr : HostilityKey, PackHostility(daimyou, low, high),
                      direction, source, 0);
}

int CShiroListEx::SelectByHostilityOfShiro(CShiroHandle castle, int low, int high, int direction,
                                           const CShiroList* source)
{
    return IsValidShiro(castle) ? SelectByHostility(castle->GetOwner(), low, high, direction, source) : 0;
}

int CShiroListEx::SelectByHostilityOfGundanUnit(CGundanUnitHandle corps, int low, int high, int direction,
                                                const CShiroList* source)
{
    return IsValidGundanUnit(corps) ? SelectByHostility(CorpsDaimyou(corps), low, high, direction, source) : 0;
}

// The mode chooses which generals count in the defence, as in DefenceAgainstCorps. With append the
// castles already held stay, and a sort then covers them too.
int CShiroListEx::SelectWeakerThanGundanUnit(CGundanUnitHandle corps, int mode, int direction,
                                              const CShiroList* source, int append)
{
    return SelectFrom(IsWeakerThanCorps, direction == -1 ? nullptr : CorpsStrengthKey, PackCorpsStrength(corps, mode),
                      direction, source, append);
}

int CShiroListEx::SortByApproach(const CMapPoint& point, CShiroHandle castle, int direction)
{
    return Sort(ApproachKey, PackApproach(point, castle), direction);
}

// The corps' own castle is the one that gets the lower factor in ApproachKey, so at equal distance
// and hops it has a smaller key than another castle of its kind.
int CShiroListEx::SortByApproachOfGundanUnit(CGundanUnitHandle corps, int direction)
{
    if (!IsValidGundanUnit(corps))
        return 0;
    return SortByApproach(CorpsCell(corps), ToUnitHandle(corps)->GetShiro(), direction);
}

// Has the shape of a filter, so it can be handed to SelectFrom with any argument, which it
// ignores. It stands outside the unnamed namespace and can therefore be used from other source
// files.
int IsHeldByIndependent(CShiroHandle castle, int32_t) { return castle->HasIndependentLord(); }
