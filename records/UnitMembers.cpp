// Joining and leaving a unit, the choice of its commander and the re-forming
// of units. The order and goods a unit carries live in its commander, so every
// change of commander moves them: they are taken out of the old commander
// before they are added to the new one, and exist once throughout.

#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
int IsWorkOrder(int code) { return code >= 7 && code <= 17; }

void EmptyGoods(CBushouHandle g)
{
    g->SetGold(0);
    g->SetProvisions(0);
    g->SetHorses(0);
    g->SetGuns(0);
    g->SetPorters(0);
}

// He keeps his goods and goes straight into his castle.
void MoveIntoOwnCastle(CBushouHandle g)
{
    CShiroHandle c = g->GetCastle();
    if (IsValidShiro(c))
        c->MoveGeneralIn(g, 1);
}

void SetGoods(CUnit& unit, const CUnitMemberSet& set)
{
    unit.SetGold(set.gold);
    unit.SetRations(set.rations);
    unit.SetHorses(set.horses);
    unit.SetGuns(set.guns);
    unit.SetPorters(set.porters);
}
} // namespace

// Takes order and goods out of g: the order is only copied, but the goods are set to zero at the
// end. Each call therefore needs a RestoreOrderState after it, or the goods are lost. An invalid g
// leaves the state as the caller made it.
void CUnit::SaveOrderState(CUnitOrderState& state, CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    state.gold = g->GetGold();
    state.rations = g->GetProvisions();
    state.horses = g->GetHorses();
    state.guns = g->GetGuns();
    state.order = g->GetOrder();
    state.porters = g->GetPorters();
    state.targetKind = g->GetOrderTargetKind();
    state.targetId = g->GetOrderTargetId();
    state.targetCell = g->GetOrderTargetPoint();
    state.counter = g->GetOrderCounter();
    if (state.order == 16 || state.order == 13) {
        state.start = g->GetRoadStart();
        state.end = g->GetRoadEnd();
    }
    EmptyGoods(g);
}

// Gives a saved state to g. Goods are added rather than set, so what g already carries stays with
// him, while the order is replaced. The target goes through the SetMembers calls to the unit's
// members, not to g alone.
void CUnit::RestoreOrderState(const CUnitOrderState& state, CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    g->AddGold(state.gold);
    g->AddProvisions(state.rations);
    g->AddHorses(state.horses);
    g->AddGuns(state.guns);
    g->AddPorters(state.porters);
    g->SetOrder(state.order);
    const int id = static_cast<int>(state.targetId);
    // The kind tells how to read the id. Kinds not listed, such as 0 and 1, set no target, and
    // kind 7 uses the saved cell instead.
    switch (state.targetKind) {
    case 3: SetMembersDaimyouTarget(CDaimyouHandle(id)); break;
    case 2: SetMembersCastleTarget(CShiroHandle(id)); break;
    case 5: SetMembersGundanTarget(CGundanUnitHandle(id)); break;
    case 6: SetMembersNaiseiTarget(CNaiseiUnitHandle(id)); break;
    case 4: SetMembersUnitTarget(CUnitHandle(id)); break;
    case 7:
        if (state.targetCell.IsValid())
            SetMembersCellTarget(state.targetCell.x, state.targetCell.y);
        break;
    default: break;
    }
    // Into g himself: during a succession he is not yet the commander.
    if (state.order == 16 || state.order == 13) {
        g->SetRoadStart(state.start.x, state.start.y);
        g->SetRoadEnd(state.end.x, state.end.y);
    }
    g->SetOrderCounter(state.counter);
}

// Takes the general out of his old place, links him at the end of the chain and gives him the
// commander's target. Leaving comes first because castle and unit chains run through the same link
// in his record. For a general already in the unit the linking is skipped.
void CUnit::AddMember(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    InvalidatePicture();
    CShiroHandle k = GetShiro();
    CShiroHandle c = g->GetCastle();
    if (IsMember(g)) {
        // Already ours: only out of his castle's chains, never out of this unit.
        if (IsValidShiro(c)) {
            if (c->HasGeneral(g))
                c->RemoveGeneral(g);
            else if (c->HasRonin(g))
                c->RemoveRonin(g);
            else if (c->HasArrivedGeneral(g))
                c->RemoveArrivedGeneral(g);
        }
    } else if (IsValidShiro(c)) {
        c->RemoveGeneralFromPlaces(g);
    } else {
        // His one chain link cannot serve two chains.
        CUnitHandle former = g->GetUnit();
        if (IsValidUnit(former) && former->IsMember(g))
            former->RemoveMember(g);
    }
    if (!IsMember(g)) {
        g->SetNextInCastle(NullBushouHandle);
        m_members.Append(g);
        g->SetUnit(Self());
    }
    // One confused member confuses the whole unit; RemoveMemberImpl lifts it again once the last
    // confused one has left.
    if (g->IsConfused())
        MarkMembersConfused();
    CBushouHandle commander = GetCommander();
    if (!IsValidBushou(commander))
        return;
    if (IsValidShiro(c) && IsValidShiro(k) && !c.IsEqual(k))
        g->SetCastle(k);
    const int kind = commander->GetOrderTargetKind();
    // Only kinds 0 to 7 are copied; any other becomes 255 with id 0xFFFF.
    if (kind >= 0 && kind <= 7)
        g->SetOrderTargetRaw(kind, commander->GetOrderTargetId());
    else
        g->SetOrderTargetRaw(255, 0xFFFF);
}

// The index of the new commander among the members without the leaving one.
int CUnit::ChooseSuccessor(CBushouHandle leaving) const
{
    int ids[64];
    int count = 0;
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos && count < 64;) {
        CBushouHandle m = members.GetNext(pos);
        if (!m.IsEqual(leaving))
            ids[count++] = m->GetId();
    }
    if (count < 2 || !leaving->IsPlayerGeneral())
        return 0;
    // Any answer outside the candidates (nothing chosen, no window) takes the first.
    const int pick = GetUiSink().ChooseCommander(ids, count);
    return pick >= 0 && pick < count ? pick : 0;
}

// Takes g out of the unit and, if he commands it, settles the succession first: the successor
// receives order and goods while g is still linked, and only then is g removed. With quiet set,
// the second member follows without a question. Losing the last member deletes the unit.
void CUnit::RemoveMemberImpl(CBushouHandle g, int quiet)
{
    InvalidatePicture();
    CShiroHandle k = GetShiro();
    CBushouHandle s = NullBushouHandle;
    // A commander in uprising is passed over here, so he keeps his goods as he leaves.
    if (IsValidBushou(g) && !g->IsUprising() && GetCommander().IsEqual(g)) {
        CUnitOrderState state;
        SaveOrderState(state, g);
        // A sole member is his own successor: the state saved from him is put straight back, so he
        // leaves with his goods.
        s = m_members.GetCount() < 2 ? g : m_members.GetAt(1);
        if (!quiet && m_members.GetCount() >= 2) {
            const int pick = ChooseSuccessor(g);
            int n = 0;
            CBushouList members;
            m_members.CopyTo(members);
            for (POSITION pos = members.GetHeadPosition(); pos;) {
                CBushouHandle m = members.GetNext(pos);
                if (m.IsEqual(g))
                    continue;
                if (n++ == pick) {
                    s = m;
                    break;
                }
            }
        }
        if (IsValidBushou(s)) {
            RestoreOrderState(state, s);
            m_members.Remove(s);
            m_members.LinkFirst(s);
        }
    }
    if (IsMember(g)) {
        // The last one out drops a work order, codes 7 to 17, and the unit leaves its castle's
        // chains before it is deleted below.
        if (m_members.GetCount() == 1) {
            if (IsWorkOrder(g->GetOrder()))
                g->SetOrder(0);
            LeaveCastleChains(k);
        }
        const int wasConfused = g->IsConfused();
        m_members.Remove(g);
        if (g->GetUnit().IsPointer(this))
            g->SetUnit(NullUnitHandle);
        if (wasConfused) {
            int any = 0;
            ForEachMember([&](CBushouHandle m) { any |= m->IsConfused(); });
            if (!any)
                ClearMembersConfusion();
        }
        // The return matters: nothing after this may touch the deleted unit, and no successor is
        // waiting, since s is then g or null.
        if (m_members.GetCount() == 0) {
            Delete(0);
            return;
        }
    }
    // s already stands first and holds the state. SetCommander takes it out of him and puts it
    // back, which doubles nothing because saving empties the goods, and sets the target anew for
    // the members that remain.
    if (IsValidBushou(s) && !s.IsEqual(g))
        SetCommander(s);
}

// Puts g first in the chain, joining him to the unit if needed; the others keep their order, so A,
// B, C with C chosen becomes C, A, B.
void CUnit::SetCommander(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    if (!IsMember(g))
        AddMember(g);
    CUnitOrderState state;
    // Must come before the chain changes, as GetCommander would afterwards name g and the old
    // commander would keep the goods.
    SaveOrderState(state, GetCommander());
    m_members.Remove(g);
    m_members.LinkFirst(g);
    g->SetUnit(Self());
    RestoreOrderState(state, g);
    InvalidatePicture();
}

// Puts g in front without moving any order or goods, unlike SetCommander, and renews the unit link
// of all members. g has to be valid and in no other chain.
void CUnit::AttachCommander(CBushouHandle g)
{
    m_members.LinkFirst(g);
    ForEachMember([&](CBushouHandle m) { m->SetUnit(Self()); });
    InvalidatePicture();
}

// Fills the unit anew from a setup. An empty setup returns 0 and changes nothing; otherwise
// members, castle, place, order and goods are set in that sequence.
int CUnit::SetMembers(const CUnitSetup& r)
{
    if (r.GetCount() < 1)
        return 0;
    m_members.Clear(0);
    CBushouHandle first = r.GetHead();
    CShiroHandle k = IsValidBushou(first) ? first->GetCastle() : NullShiroHandle;
    CBushouHandle d = NullBushouHandle;
    for (POSITION pos = r.GetHeadPosition(); pos;) {
        CBushouHandle g = r.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        if (g->IsDaimyou())
            d = g;
        CUnitHandle former = g->GetUnit();
        if (IsValidUnit(former) && !former.IsPointer(this))
            former->RemoveMember(g);
        else if (IsValidShiro(k) && k->HasGeneral(g))
            k->RemoveGeneral(g);
        AddMember(g);
        g->SetUnit(Self());
    }
    // A daimyou among the generals commands, wherever he stands in the setup.
    if (IsValidBushou(d) && !GetCommander().IsEqual(d))
        SetCommander(d);
    if (IsValidShiro(k))
        k->AddUnit(Self());
    SetMapPosition(r.position.x, r.position.y);
    SetDirection(r.value);
    // The field named reserved holds the order code. Each valid target is applied in turn, the map
    // cell last; with code 0 the target is cleared through a null castle.
    if (r.reserved != 0) {
        SetMembersOrder(r.reserved);
        if (IsValidDaimyou(r.daimyou))
            SetMembersDaimyouTarget(r.daimyou);
        if (IsValidShiro(r.shiro))
            SetMembersCastleTarget(r.shiro);
        if (IsValidUnit(r.unit))
            SetMembersUnitTarget(r.unit);
        if (IsValidGundanUnit(r.gundan))
            SetMembersGundanTarget(r.gundan);
        if (IsValidNaiseiUnit(r.naisei))
            SetMembersNaiseiTarget(r.naisei);
        if (r.target.IsValid())
            SetMembersCellTarget(r.target.x, r.target.y);
    } else {
        SetMembersCastleTarget(NullShiroHandle);
    }
    // The goods go last because they are stored with the commander, who may have changed above.
    // The amounts are narrowed to 16 bits, so they have to lie within 0 to 65535.
    SetGold(static_cast<uint16_t>(r.amounts[0]));
    SetRations(static_cast<uint16_t>(r.amounts[1]));
    SetHorses(static_cast<uint16_t>(r.amounts[2]));
    SetGuns(static_cast<uint16_t>(r.amounts[3]));
    SetPorters(static_cast<uint16_t>(r.amounts[4]));
    return 1;
}

// Works on a copy, since the members' links are wiped in the loop. The callback runs only after a
// general is free of unit and chain, so it may put him into a castle's chain. The unit itself
// stays, empty.
void CUnit::ReleaseMembers(void (*then)(CBushouHandle))
{
    CBushouList members;
    m_members.CopyTo(members);
    m_members.Clear(0);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        g->SetUnit(NullUnitHandle);
        g->SetNextInCastle(NullBushouHandle);
        then(g);
    }
    InvalidatePicture();
}

void CUnit::ReleaseAll() { ReleaseMembers(EmptyGoods); }

void CUnit::ReleaseAllToCastles() { ReleaseMembers(MoveIntoOwnCastle); }

void CUnit::ReformFromList(const CUnitMemberSet& set)
{
    for (POSITION pos = set.GetHeadPosition(); pos;)
        AddMember(set.GetNext(pos));
    if (set.GetCount() < 1)
        return;
    // The head has to command before SetGoods runs: the set's amounts then replace what he holds
    // instead of being added to it.
    SetCommander(set.GetHead());
    SetGoods(*this, set);
}

// A former member who is in no new set goes back to his castle: at once when
// the unit stood on it, else travelling there.
void CUnit::SendHome(CBushouHandle g)
{
    CShiroHandle c = g->GetCastle();
    if (!IsValidShiro(c))
        return;
    CShiroHandle here;
    if (m_position.IsValid()) {
        CMapCellHandle cell(m_position);
        if (IsValidMapCell(cell))
            here = cell->GetCastle();
    }
    // Without a valid position there is no way to travel, and he moves in at once.
    if (m_position.IsValid() && !here.IsEqual(c))
        c->ReceiveArrivingGeneral(g);
    else
        c->MoveGeneralIn(g, 1);
}

// An empty set dissolves the unit. Otherwise it joins the castle of its first general; Reorganise
// and ExchangeMembers have taken it out of its old castle's chains beforehand.
void CUnit::ReformInto(const CUnitMemberSet& set)
{
    if (set.GetCount() < 1) {
        Delete(0);
        return;
    }
    ReformFromList(set);
    CBushouHandle first = set.GetHead();
    CShiroHandle castle = first->GetCastle();
    AssignCastle(castle);
    if (IsValidShiro(castle))
        castle->AddUnit(Self());
}

// The former members are noted first because ReleaseAll empties the chain. Those left out go home
// before ReformInto, which may delete the unit whose position SendHome reads.
void CUnit::Reorganise(const CUnitMemberSet& set)
{
    CBushouList former;
    m_members.CopyTo(former);
    LeaveCastleChains(GetShiro());
    ReleaseAll();
    for (POSITION pos = former.GetHeadPosition(); pos;) {
        CBushouHandle g = former.GetNext(pos);
        if (IsValidBushou(g) && !set.FindPosition(g, nullptr, nullptr))
            SendHome(g);
    }
    ReformInto(set);
}

// The set mine becomes the membership of this unit, theirs that of the other. Both units are
// emptied before either is filled, so generals can change sides without standing in two chains. A
// general in neither set goes home from the unit he was in.
void CUnit::ExchangeMembers(CGundanUnitHandle otherHandle, const CUnitMemberSet& mine,
                            const CUnitMemberSet& theirs)
{
    if (otherHandle.IsEqual(NullGundanUnitHandle))
        return;
    CUnit& other = *ToUnitHandle(otherHandle).Get();
    CBushouList former, otherFormer;
    m_members.CopyTo(former);
    other.m_members.CopyTo(otherFormer);
    LeaveCastleChains(GetShiro());
    other.LeaveCastleChains(other.GetShiro());
    ReleaseAll();
    other.ReleaseAll();
    auto sendHome = [&](CUnit& from, const CBushouList& list) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CBushouHandle g = list.GetNext(pos);
            if (IsValidBushou(g) && !mine.FindPosition(g, nullptr, nullptr)
                && !theirs.FindPosition(g, nullptr, nullptr))
                from.SendHome(g);
        }
    };
    sendHome(*this, former);
    sendHome(other, otherFormer);
    // The unit that keeps generals is whole again before the other dissolves:
    // the dissolving one lets go of every order aimed at a unit that is not.
    if (theirs.GetCount() < 1) {
        ReformInto(mine);
        other.ReformInto(theirs);
    } else {
        other.ReformInto(theirs);
        ReformInto(mine);
    }
}

// Clears order and target, then moves the members one by one. It walks a copy because each removal
// changes the chain, and stops once the unit is marked as deleting or dead. A unit without a valid
// castle of its own keeps its members.
void CUnit::MoveMembersToCastle(CShiroHandle castle, int keepActed)
{
    SetMembersOrder(0);
    SetMembersCastleTarget(NullShiroHandle);
    if (!IsValidShiro(GetShiro()))
        return;
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos && !m_deleting && !m_dead;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g) || !IsMember(g))
            continue;
        if (GetCommander().IsEqual(g))
            ReleaseTargetingGenerals(1);
        RemoveMemberQuietly(g);
        if (IsValidShiro(castle))
            castle->MoveGeneralIn(g, keepActed);
    }
}

// Takes a corps over to castle a and its owner. Nothing happens for a daimyou, an uprising, a unit
// that is no corps or an invalid castle.
void CUnit::DefectToCastle(CShiroHandle a)
{
    CBushouHandle commander = GetCommander();
    if (!IsValidBushou(commander) || commander->IsDaimyou() || !IsGundanUnit() || commander->IsUprising()
        || !IsValidShiro(a))
        return;
    CShiroHandle k = GetShiro();
    CDaimyouHandle s = a->GetOwner();
    CBushouHandle lord = IsValidDaimyou(s) ? s->GetGeneral() : NullBushouHandle;
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g) || g->IsUnitLeader())
            continue;
        // Each general who does not lead is tested by himself: a failed defection roll sends him
        // to the old castle k. Without a valid k the roll has no effect.
        if (!PercentChance(g->GetDefectionChance(lord)) && IsValidShiro(k))
            k->ReceiveArrivingGeneral(g);
    }
    ReleaseTargetingGenerals(0);
    // The unit leaves the old castle's chain before it joins the new one, as its single link
    // cannot serve both.
    if (IsValidShiro(k))
        k->RemoveUnit(Self());
    AssignCastle(a);
    ForEachMember([&](CBushouHandle g) { g->EnterService(CAffiliation(a, lord, s, NullUnitHandle)); });
    a->AddUnit(Self());
}
