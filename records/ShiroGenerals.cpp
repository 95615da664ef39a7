// The castle's general chains: who serves in it, who is on his way, who stays
// as a ronin; the list queries on them and the moves of a general in or out.

#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"

namespace {
// More members than any castle can hold: a damaged chain cannot hang the walk.
const int kPlacementWalkLimit = 868;

// The province FallbackKey measures from. The sort key receives only the castle and a number, so
// NearestOf passes the province through here and must set it before each sort.
int g_fallbackFrom;
int32_t FallbackKey(CShiroHandle c, int32_t)
{
    // The remainder is at most 4, so it only decides between castles at equal distance. Distance 1
    // with id 9 gives 5 + 4 = 9 and still comes before distance 2 with id 10, which gives 10 + 0 =
    // 10.
    return GetCountryDistance(CCountryHandle(g_fallbackFrom), c->GetCountry()) * 5 + c->GetId() % 5;
}

// Either chain takes a general in alike: a daimyo ends the delegation, and
// his confusion and mark 11 go.
void PrepareArrival(CShiro& castle, CBushouHandle g)
{
    if (g->IsDaimyou() && castle.IsDelegated())
        castle.EndDelegation();
    g->ClearConfusion();
    g->ClearFlag11();
}
} // namespace

// The lord is not stored anywhere: he is whoever stands first in the general chain, which
// AddGeneral keeps in order with PrecedesInCastle. Adding or removing a general can therefore
// change the lord.
CBushouHandle CShiro::GetLord() const
{
    CBushouHandle first = m_generals.GetFirst();
    return m_generals.GetCount() > 0 ? first : NullBushouHandle;
}

int CShiro::HasIndependentLord() const
{
    CBushouHandle lord = GetLord();
    return IsValidBushou(lord) && lord->GetStatus() == BUSHOU_INDEPENDENT;
}

int CShiro::GetRonin(CBushouList& list, int onlyIdle) const
{
    if (!onlyIdle)
        return m_ronin.CopyTo(list);
    CBushouList ronin;
    m_ronin.CopyTo(ronin);
    for (POSITION pos = ronin.GetHeadPosition(); pos;) {
        CBushouHandle g = ronin.GetNext(pos);
        if (IsValidBushou(g) && !g->HasActed())
            list.AddTail(g);
    }
    return static_cast<int>(list.GetCount());
}

int CShiro::CountRonin(int onlyIdle) const
{
    if (!onlyIdle)
        return m_ronin.GetCount();
    // In its idle mode GetRonin appends to the list it is given and returns the whole length, so
    // the count is right only with a list that starts empty.
    CBushouList idle;
    return GetRonin(idle, 1);
}

int CShiro::HasAnyRonin(int onlyIdle) const
{
    return onlyIdle ? CountRonin(1) > 0 : m_ronin.GetCount() > 0;
}

// Gathers from three places: the garrison, the generals on their way here who are in a clan, and
// the members of this castle's units.
int CShiro::CollectAllGenerals(CBushouList& list) const
{
    m_generals.CopyTo(list);
    CBushouList arrived;
    m_arrived.CopyTo(arrived);
    for (POSITION pos = arrived.GetHeadPosition(); pos;) {
        CBushouHandle g = arrived.GetNext(pos);
        if (IsValidBushou(g) && g->IsInClan())
            list.AddTail(g);
    }
    CUnitList units;
    m_units.CopyTo(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u))
            continue;
        CBushouList members;
        u->GetMembers(members);
        for (POSITION mp = members.GetHeadPosition(); mp;) {
            CBushouHandle g = members.GetNext(mp);
            // A unit's member counts here only if his own castle is this one.
            if (g->GetCastle().IsPointer(this))
                list.AddTail(g);
        }
    }
    return static_cast<int>(list.GetCount());
}

int CShiro::GetIdleGenerals(CBushouList& list) const
{
    list.RemoveAll();
    CBushouList all;
    m_generals.CopyTo(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (IsValidBushou(g) && !g->HasActed())
            list.AddTail(g);
    }
    return static_cast<int>(list.GetCount());
}

int CShiro::CountIdleGenerals() const
{
    CBushouList idle;
    return GetIdleGenerals(idle);
}

void CShiro::SplitGeneralsByActed(CBushouList& idle, CBushouList& acted) const
{
    idle.RemoveAll();
    acted.RemoveAll();
    CBushouList all;
    m_generals.CopyTo(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        (g->HasActed() ? acted : idle).AddTail(g);
    }
}

// Wider than CollectAllGenerals, since it adds up the counts without looking at the single
// general. With 3 in the garrison, 1 on his way who is in no clan, and a unit of 4 with one man of
// another castle, this gives 8 and the collected list has 6.
int CShiro::CountGenerals() const
{
    int n = m_generals.GetCount() + m_arrived.GetCount();
    CUnitList units;
    m_units.CopyTo(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (IsValidUnit(u))
            n += u->GetMemberCount();
    }
    return n;
}

int CShiro::CountUnits() const
{
    if (m_units.GetCount() == 0)
        return 0;
    CUnitList units;
    return m_units.CopyTo(units);
}

// Puts a general into the garrison at his rank. It does not set his castle on success, so the
// caller does that; a general who may not serve here has his castle cleared instead.
void CShiro::AddGeneral(CBushouHandle g)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    // This comes before the membership test, so a general turned away below has lost his confusion
    // and mark 11 as well.
    PrepareArrival(*this, g);
    if (!(g->IsInClan() || g->IsIndependent()) || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    // Must come before the link is cleared: for a general already in the chain, clearing it would
    // cut off everyone behind him.
    if (HasGeneral(g))
        return;
    // A stale link would drag another chain's tail into this one.
    g->SetNextInCastle(NullBushouHandle);
    int position = 0;
    CBushouHandle m = m_generals.GetFirst();
    for (; IsValidBushou(m) && position < kPlacementWalkLimit; m = m->GetNextInCastle(), ++position) {
        // He goes in front of the first member he precedes, and behind those he does not. If he
        // precedes B but not A in the chain A, B, C, he is inserted at position 1. If he precedes
        // nobody, or the chain is empty, he is appended.
        if (g->PrecedesInCastle(m)) {
            if (position == 0)
                m_generals.LinkFirst(g);
            else
                m_generals.InsertAt(position, g);
            return;
        }
    }
    m_generals.Append(g);
}

// Unlike AddGeneral this takes no independent general, and the chain is kept in order of arrival
// rather than rank.
void CShiro::AddArrivedGeneral(CBushouHandle g)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    PrepareArrival(*this, g);
    // Only orders 1 to 17 are dropped; a higher order stays with him on the way.
    if (g->GetOrder() >= 1 && g->GetOrder() <= 17)
        g->SetOrder(0);
    if (!g->IsInClan() || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    if (HasArrivedGeneral(g))
        return;
    g->SetNextInCastle(NullBushouHandle);
    m_arrived.Append(g);
}

void CShiro::AddRonin(CBushouHandle g)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    g->ClearConfusion();
    g->ClearFlag11();
    // Only a ronin may enter this chain; anyone else loses his castle, as in the other two chains.
    if (!g->IsRonin() || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    if (HasRonin(g))
        return;
    g->SetNextInCastle(NullBushouHandle);
    m_ronin.Append(g);
}

namespace {
// A general not in the chain still loses a stale link.
void RemoveOrUnlink(CBushouChain& chain, CBushouHandle g)
{
    if (chain.IndexOf(g) >= 0)
        chain.Remove(g);
    else
        chain.ClearNext(g);
}
} // namespace

void CShiro::RemoveGeneral(CBushouHandle g) { RemoveOrUnlink(m_generals, g); }
void CShiro::RemoveArrivedGeneral(CBushouHandle g) { RemoveOrUnlink(m_arrived, g); }
void CShiro::RemoveRonin(CBushouHandle g) { RemoveOrUnlink(m_ronin, g); }

// Works on the general's own castle, whatever castle it is called on.
void CShiro::RemoveGeneralFromPlaces(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle castle = g->GetCastle();
    if (IsValidShiro(castle)) {
        // A general has a single next link for all three chains, so he can stand in only one of
        // them and the search stops at the first hit.
        if (castle->HasGeneral(g))
            castle->RemoveGeneral(g);
        else if (castle->HasRonin(g))
            castle->RemoveRonin(g);
        else if (castle->HasArrivedGeneral(g))
            castle->RemoveArrivedGeneral(g);
    }
    // Checked apart from the chains, because a general out with a unit still names a castle as his
    // own.
    CUnitHandle unit = g->GetUnit();
    if (IsValidUnit(unit) && unit->HasMember(g))
        unit->RemoveMember(g);
}

// Brings a general into this castle at once, from wherever he was. keepActed leaves his acted mark
// as it is; otherwise he counts as having acted.
void CShiro::MoveGeneralIn(CBushouHandle g, int keepActed)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    CUnitHandle unit = g->GetUnit();
    // Done while he still leads the unit, since he is taken out of it a few lines below.
    if (g->IsUnitLeader() && IsValidUnit(unit) && unit->GetMemberCount() > 0)
        unit->ReleaseTargetingGenerals(1);
    g->SetOrder(0);
    g->SetCastleTarget(NullShiroHandle);
    // This finds him through his present castle, so it must run before SetCastle points him here.
    RemoveGeneralFromPlaces(g);
    if (!keepActed)
        g->SetActed();
    if (g->IsRonin()) {
        AddRonin(g);
        g->SetCastle(Self());
        return;
    }
    // Someone who is neither ronin, clan member nor independent has been taken out of his old
    // places by now but enters no chain here.
    if (!g->IsInClan() && !g->IsIndependent())
        return;
    // Set before AddGeneral, which clears the castle again if it refuses him.
    g->SetCastle(Self());
    g->ReturnTroopsToCastle(Self(), keepActed);
    AddGeneral(g);
}

// Starts the journey to this castle. The position stored as his map target is where he starts
// from; the destination is given by his castle, and both are set before the return begins.
void CShiro::SetOffFrom(CBushouHandle g, const CMapPoint& from)
{
    RemoveGeneralFromPlaces(g);
    g->SetOrder(0);
    AddArrivedGeneral(g);
    g->SetMapCellTarget(from.x, from.y);
    g->SetCastle(Self());
    g->StartReturnToCastle();
    // A counter of 0 means there is no way left to go, so he joins the garrison immediately
    // instead of waiting in the arrived chain.
    if (g->GetOrderCounter() == 0)
        MoveGeneralIn(g, 0);
}

// Decides by where the general is now. With a unit on this castle's cell he moves in, and with a
// unit elsewhere he sets off from its position. From another garrison he sets off from that
// castle, and if he was heading for another castle his remaining time is recalculated. If he is
// already here or on his way here, nothing happens.
void CShiro::ReceiveArrivingGeneral(CBushouHandle g)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    CShiroHandle self = Self();
    if (g->GetMapPosition() == m_position && IsValidUnit(g->GetUnit())) {
        MoveGeneralIn(g, 0);
        return;
    }
    CShiroHandle origin = g->GetCastle();
    if (IsValidShiro(origin)) {
        if (IsValidUnit(g->GetUnit())) {
            SetOffFrom(g, g->GetUnit()->GetPosition());
            return;
        }
        if (origin->HasGeneral(g)) {
            if (origin.IsEqual(self))
                return;
            RemoveGeneralFromPlaces(g);
            AddArrivedGeneral(g);
            // A valid target position he already has is kept; only without one does the old castle
            // become his starting point.
            if (!g->GetOrderTargetPosition().IsValid()) {
                const CMapPoint at = origin->GetPosition();
                g->SetMapCellTarget(at.x, at.y);
            }
            g->SetCastle(self);
            g->StartReturnToCastle();
            if (g->GetOrderCounter() == 0) {
                MoveGeneralIn(g, 0);
                return;
            }
        } else if (origin->HasArrivedGeneral(g)) {
            if (origin.IsEqual(self))
                return;
            const CMapPoint t = g->GetOrderTargetPosition();
            const int toHere = t.IsValid() ? 2 * t.Distance(m_position) : 0;
            const int toThere = t.IsValid() ? 2 * t.Distance(origin->GetPosition()) : 0;
            // Each unit of distance costs 2 on the counter, so a change of destination adds the
            // new way and takes off the old. With 4 left, a distance of 5 to here and 3 to the old
            // castle, it becomes 4 + 10 - 6 = 8. A shorter way may fall below zero and is held at
            // 0, and without a valid position the counter stays as it was.
            const int counter = g->GetOrderCounter() + toHere - toThere;
            g->SetOrderCounter(counter > 0 ? counter : 0);
        } else if (origin->HasRonin(g)) {
            g->SetOrderCounter(0);
        } else if (g->GetOrder() != 39 && g->GetOrder() != 40) {
            const CMapPoint t = g->GetOrderTargetPosition();
            g->SetMapCellTarget(t.x, t.y);
            g->StartReturnToCastle();
        }
    }
    // A general from another garrison is already in this arrived chain when he gets here. As his
    // castle is now this one, he is taken out and appended again, and so stands in it once.
    RemoveGeneralFromPlaces(g);
    AddArrivedGeneral(g);
    g->SetCastle(self);
}

void CShiro::PlaceGeneralFor(CBushouHandle g, CShiroHandle to, CBushouHandle lord, CDaimyouHandle house)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle from = g->GetCastle();
    // Only a man in another castle's garrison needs travel time. This must be worked out before
    // ChangeAffiliation, while his old castle can still be read.
    if (IsValidShiro(from) && !from.IsPointer(this) && from->HasGeneral(g)) {
        const CMapPoint at = from->GetPosition();
        g->SetMapCellTarget(at.x, at.y);
        // A distance of 7 to this castle gives a counter of 14; with no game document there is no
        // travel time.
        g->SetOrderCounter(HasGameDocument() ? 2 * at.Distance(m_position) : 0);
    }
    g->ChangeAffiliation(CAffiliation(to, lord, house, NullUnitHandle), 0);
}

void CShiro::TakeIntoIndependentForce(CBushouHandle g, CDaimyouHandle house)
{
    AssertNotNull();
    if (this == &NullShiro || !IsValidBushou(g))
        return;
    RemoveGeneralFromPlaces(g);
    g->SetCastle(Self());
    g->BecomeIndependent(house);
}

void CShiro::MakeGarrisonIndependent()
{
    CBushouList list;
    GetGenerals(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle h = list.GetNext(pos);
        // A general who is already independent keeps his merit; only those who change here start
        // again from 0.
        if (!h->IsIndependent()) {
            h->SetStatus(BUSHOU_INDEPENDENT);
            h->SetMerit(0);
        }
    }
    // Nobody is on his way to a castle that no clan holds: he is there.
    GetArrivedGenerals(list);
    // MoveGeneralIn takes each man out of the arrived chain, so the loop runs over the list and
    // not over the chain itself.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        MoveGeneralIn(list.GetNext(pos), 0);
    if (!HasGenerals())
        return;
    // The second pass reaches those the first could not see, the men just moved in and the members
    // of units. Their merit is left alone.
    CollectAllGenerals(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle h = list.GetNext(pos);
        if (!h->IsIndependent())
            h->SetStatus(BUSHOU_INDEPENDENT);
    }
}

// Without a valid owner there are no castles to choose from, and the result is null, as it is when
// this is the owner's only castle.
CShiroHandle CShiro::FindFallbackCastle() const
{
    if (!IsValidDaimyou(m_owner))
        return NullShiroHandle;
    CShiroList castles;
    m_owner->GetCastles(castles);
    return NearestOf(castles);
}

// The nearest province first, and within a province its main castle first.
CShiroHandle CShiro::NearestOf(CShiroList& castles) const
{
    // Changes the caller's list: this castle is taken out, so that it cannot be its own refuge,
    // and the rest is left sorted.
    castles.RemoveHandle(Self());
    if (castles.GetCount() < 1)
        return NullShiroHandle;
    g_fallbackFrom = m_id / 5;
    castles.Sort(FallbackKey, 0, 0);
    return castles.At(0);
}
