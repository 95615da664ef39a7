// A castle changing hands: who stays with it and serves the new owner, who
// falls back to another castle of the old house, who becomes a ronin.

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/RouteFinder.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// A roll of the defection chance towards the new lord; a daimyo never defects.
int Defects(CBushouHandle g, CBushouHandle newLord)
{
    // An invalid general counts as staying loyal. Each call rolls afresh, so a caller that needs
    // the answer twice has to keep it, as SettleUnit does with the leader's roll.
    if (!IsValidBushou(g) || g->IsDaimyou())
        return 0;
    return PercentChance(g->GetDefectionChance(newLord));
}
} // namespace

// ChangeOwner calls this after the people have been settled, CancelOrdersAgainst before they are
// moved. It walks all generals and then all castle records, since orders can be aimed here from
// any house.
void CShiro::ReleaseOrdersAimedHere()
{
    CShiroHandle self = Self();
    CBushouList generals;
    generals.CollectAll();
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!g->HasOrderTarget() || !g->GetOrderTargetCastle().IsEqual(self))
            continue;
        CShiroHandle home = g->GetCastle();
        // A general on his own castle's arrived list is sent back there. The cell of this castle
        // is stored as his target first, and the return then starts with that cell in place.
        if (IsValidShiro(home) && home->HasArrivedGeneral(g)) {
            g->SetMapCellTarget(m_position.x, m_position.y);
            g->StartReturnToCastle();
        } else {
            // Anyone else just loses his target and makes no journey.
            g->SetCastleTarget(NullShiroHandle);
        }
    }
    // A castle that was aiming at this one gets itself as target, not a null handle. For this
    // castle's own record the assignment changes nothing.
    for (int id = 0; id < 320; ++id) {
        CShiroHandle c(id);
        if (IsValidShiro(c) && c->m_targetCastle.IsEqual(self))
            c->m_targetCastle = c;
    }
}

// Plans are kept in two places, as marks on the domain cells and as the castle's plan order, so
// both are reset together.
void CShiro::ResetDomain()
{
    CMapCellList cells;
    CollectDomainCells(cells);
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        cells.GetNext(pos)->SetPlanMark(255);
    ResetPlanOrder();
}

// An uprising that marched on this castle ends when the castle changes hands.
void CShiro::EndUprisingsAgainst()
{
    CShiroHandle self = Self();
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    CGundanUnitList corps;
    // The corps are collected into a local list, so disbanding one inside the loop does not
    // disturb the walk.
    world->CollectGundanUnits(corps);
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CUnitHandle unit = ToUnitHandle(corps.GetNext(pos));
        CBushouHandle leader = unit->GetCommander();
        if (!IsValidBushou(leader) || !leader->IsUprising() || !leader->HasOrderTarget()
            || !leader->GetOrderTargetCastle().IsEqual(self))
            continue;
        // The view is centred and both messages are shown while the unit and its leader are still
        // in place; the disbanding has to come last.
        CenterOnUnit(unit);
        ShowFaceMessage(1061, leader, GetMessageText(1061, 2, leader, self));
        ShowPlainMessage(1062, GetMessageText(1062, 1, self));
        DisbandUprising(unit);
    }
}

// Somebody leaving the lost castle for the fallback castle F: into its
// independent force, or on his way there.
void CShiro::SendToFallback(CBushouHandle g, CShiroHandle fallback, CDaimyouHandle house)
{
    // Without a valid fallback nothing happens and the general stays where he is, so callers test
    // the fallback first when he must not remain.
    if (!IsValidShiro(fallback))
        return;
    if (fallback->HasIndependentLord())
        fallback->TakeIntoIndependentForce(g, house);
    else
        fallback->ReceiveArrivingGeneral(g);
}

// The unit moves to the fallback castle as a whole.
void CShiro::HandUnitTo(CUnitHandle unit, CShiroHandle fallback)
{
    // The unit leaves this castle's list before it enters the other one, and its members' castle
    // is changed in between, so it is not listed in two castles at once.
    RemoveUnit(unit);
    unit->AssignMembersCastle(fallback);
    fallback->AddUnit(unit);
}

// A unit of the castle being lost: it goes over with the castle, falls back
// to the old house as a whole, or breaks up member by member. Members are
// walked from the last to the first.
void CShiro::SettleUnit(CUnitHandle unit, CBushouHandle lord, CDaimyouHandle owner, CShiroHandle fallback,
                        int independent, int noUnitRolls)
{
    // The caller walks a copied list, so a unit on it may no longer exist when its turn comes.
    if (!IsValidUnit(unit))
        return;
    CBushouHandle leader = unit->GetCommander();
    CBushouList members;
    unit->GetMembers(members);
    // These facts are read before anybody is removed, because taking members out can end the unit.
    const int hasFallback = IsValidShiro(fallback);
    const int fallbackIndependent = hasFallback && fallback->HasIndependentLord();
    const int development = unit->IsDevelopmentUnit();
    // When an independent force takes the castle there are no defection rolls for units: the whole
    // unit goes to the fallback. There it is disbanded if that castle has an independent lord,
    // received if it is a development unit, and otherwise handed over intact. With no fallback it
    // stays untouched.
    if (independent) {
        if (fallbackIndependent)
            fallback->DisbandUnit(unit, 0);
        else if (development && hasFallback)
            fallback->ReceiveUnit(unit);
        else if (hasFallback)
            HandUnitTo(unit, fallback);
        return;
    }
    // With nowhere to fall back to, the unit breaks up and each member except the new lord decides
    // for himself: a defector arrives in this castle, the others become ronin. With noUnitRolls
    // set nobody defects, so all of them become ronin.
    if (!hasFallback) {
        for (POSITION pos = members.GetTailPosition(); pos;) {
            CBushouHandle m = members.GetPrev(pos);
            if (m.IsEqual(lord))
                continue;
            unit->RemoveMember(m);
            if (noUnitRolls ? 0 : Defects(m, lord))
                ReceiveArrivingGeneral(m);
            else
                m->BecomeRonin(NullBushouHandle, owner);
        }
        return;
    }
    // The leader's single roll decides which way the unit goes. An invalid leader or noUnitRolls
    // counts as a refusal and leads to the fallback part below.
    const int unitDefects = noUnitRolls || !IsValidBushou(leader) ? 0 : Defects(leader, lord);
    if (unitDefects) {
        if (leader->IsPlayerGeneral() || (IsValidBushou(lord) && lord->IsPlayerGeneral())) {
            CString kind = unit->GetKindName();
            if (!unit->IsGundanUnit())
                kind += "單位";
            CenterOnUnit(unit);
            ShowPlainMessage(1017, GetMessageTextWithText(kind, 1017, 1, leader));
        }
        // The leader goes over, but his members are not bound by that: each rolls for himself, and
        // those who refuse leave the unit for the fallback.
        for (POSITION pos = members.GetTailPosition(); pos;) {
            CBushouHandle m = members.GetPrev(pos);
            if (m.IsEqual(lord) || m.IsEqual(leader) || Defects(m, lord))
                continue;
            unit->RemoveMember(m);
            SendToFallback(m, fallback, owner);
        }
        // The unit is asked for again through the leader, since the removals above may have ended
        // it. A development unit is disbanded into this castle; another kind keeps its remaining
        // members, but loses its orders and the generals targeting it are released.
        CUnitHandle own = leader->GetUnit();
        if (!IsValidUnit(own))
            return;
        if (own->IsDevelopmentUnit()) {
            DisbandUnit(own, 0);
        } else {
            own->SetMembersOrder(0);
            own->ReleaseTargetingGenerals(0);
        }
        return;
    }
    // The leader refused, yet single members may still defect and arrive in this castle. The
    // leader is skipped because his roll has already been made.
    for (POSITION pos = members.GetTailPosition(); pos;) {
        CBushouHandle m = members.GetPrev(pos);
        if (m.IsEqual(lord) || m.IsEqual(leader) || !(noUnitRolls ? 0 : Defects(m, lord)))
            continue;
        unit->RemoveMember(m);
        ReceiveArrivingGeneral(m);
    }
    // If the defectors left nothing of the unit, there is nobody to hand over.
    if (!IsValidUnit(unit))
        return;
    CBushouList rest;
    unit->GetMembers(rest);
    // The member list is read again without the defectors. An independent fallback and a
    // development unit take people one by one; another unit moves whole.
    if (fallbackIndependent) {
        for (POSITION pos = rest.GetTailPosition(); pos;)
            fallback->TakeIntoIndependentForce(rest.GetPrev(pos), owner);
    } else if (development) {
        for (POSITION pos = rest.GetTailPosition(); pos;)
            fallback->ReceiveArrivingGeneral(rest.GetPrev(pos));
    } else {
        HandUnitTo(unit, fallback);
    }
}

int CShiro::ChangeOwner(CBushouHandle lord, CDaimyouHandle owner, unsigned flags, CShiroHandle fallback)
{
    CShiroOwnerChange request;
    request.lord = lord;
    request.owner = owner;
    request.flags = flags;
    request.fallback = fallback;
    return ChangeOwner(request);
}

// The order matters: people are settled while m_owner still names the old house, then orders and
// plans are dropped, then the castle moves from one house's list to the other's. Returns 0 for the
// null castle, otherwise 1.
int CShiro::ChangeOwner(const CShiroOwnerChange& request)
{
    AssertNotNull();
    if (this == &NullShiro)
        return 0;
    CShiroHandle self = Self();
    const CBushouHandle lord = request.lord;
    const unsigned flags = request.flags;
    CShiroHandle f = IsValidShiro(request.fallback) ? request.fallback : FindFallbackCastle();
    CDaimyouHandle old = m_owner;
    CDaimyouHandle owner = request.owner;
    // A missing owner is taken from the new lord. An independent lord supplies none, so the owner
    // can stay invalid, which leads to the independent garrison further down.
    if (!IsValidDaimyou(owner) && IsValidBushou(lord) && !lord->IsIndependent())
        owner = lord->GetDaimyou();
    const int independent = IsValidBushou(lord) && lord->IsIndependent();
    int lastMain = 0;
    // True when this is the old house's one main castle; with two main castles losing one of them
    // does not count.
    if (IsValidDaimyou(old)) {
        CShiroList mains;
        old->GetMainCastles(mains);
        lastMain = mains.GetCount() == 1 && mains.At(0).IsPointer(this);
    }
    // This overrides even a fallback named in the request, because the old house is dissolved
    // below.
    if (lastMain)
        f = NullShiroHandle;
    // The cannons in use go to the fallback; without one they are lost, as the count is zeroed
    // either way.
    if (IsValidShiro(f))
        f->AddCannonsInUse(m_cannonsInUse);
    m_cannonsInUse = 0;

    EndUprisingsAgainst();

    // Settling people changes the castle's own lists, so the loops below walk copies taken now.
    CBushouList arrived;
    m_arrived.CopyTo(arrived);
    CBushouList inCastle;
    m_generals.CopyTo(inCastle);
    CBushouHandle castleLord = GetLord();
    CUnitList units;
    m_units.CopyTo(units);
    const int noDefection = (flags & CShiroOwnerChange::NoDefection) != 0;

    if (lastMain) {
        // Nobody rolls for defection in this branch. All leavers are gathered before the first
        // becomes a ronin, so units are read while still complete.
        CBushouList leavers;
        leavers.Copy(arrived);
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            CBushouList members;
            units.GetNext(pos)->GetMembers(members);
            leavers.Union(members);
        }
        for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
            CBushouHandle g = inCastle.GetNext(pos);
            if (!g.IsEqual(lord) && !g->IsDaimyou())
                leavers.AddTail(g);
        }
        for (POSITION pos = leavers.GetHeadPosition(); pos;)
            leavers.GetNext(pos)->BecomeRonin(NullBushouHandle, owner);
    } else {
        // Arrived generals first, then the units, then those in the castle.
        for (POSITION pos = arrived.GetHeadPosition(); pos;) {
            CBushouHandle g = arrived.GetNext(pos);
            if (g.IsEqual(lord))
                continue;
            if (independent) {
                if (IsValidShiro(f) && f->HasIndependentLord())
                    f->MoveGeneralIn(g, 0);
                else if (IsValidShiro(f))
                    f->ReceiveArrivingGeneral(g);
            } else if (IsValidShiro(f)) {
                // A defector needs no step here: he remains in the castle and is given his new
                // allegiance with the stayers.
                if (!Defects(g, lord))
                    SendToFallback(g, f, owner);
            } else if (!(noDefection ? 0 : Defects(g, lord))) {
                g->BecomeRonin(NullBushouHandle, owner);
            }
        }
        for (POSITION pos = units.GetHeadPosition(); pos;)
            SettleUnit(units.GetNext(pos), lord, owner, f, independent, noDefection);
        int joined = 0;
        for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
            CBushouHandle g = inCastle.GetNext(pos);
            // Settling an earlier person or unit may already have taken him out of the castle,
            // hence the HasGeneral test.
            if (g.IsEqual(lord) || g.IsEqual(castleLord) || !HasGeneral(g))
                continue;
            // Already of the independent force that takes the castle.
            if (independent && g->IsIndependent())
                continue;
            const int stays = Defects(g, lord);
            if (independent && stays) {
                // An independent force accepts two defectors at most. If four generals roll to
                // stay, the first two in list order join it and the other two become ronin.
                if (joined >= 2) {
                    g->BecomeRonin(NullBushouHandle, owner);
                } else {
                    ++joined;
                    g->JoinIndependentForce();
                }
            } else if (!stays) {
                // A loyal general facing an independent taker goes to the fallback; if there is
                // none, neither later branch applies and he stays in the castle.
                if (independent && IsValidShiro(f)) {
                    if (f->HasIndependentLord())
                        f->MoveGeneralIn(g, 0);
                    else
                        f->ReceiveArrivingGeneral(g);
                } else if (IsValidShiro(f)) {
                    SendToFallback(g, f, owner);
                } else if (!independent) {
                    g->BecomeRonin(NullBushouHandle, owner);
                }
            }
        }
    }

    // Those still here serve the new owner; who served in another castle sets
    // off from it.
    CBushouHandle formerDaimyou = NullBushouHandle;
    CBushouList stayers;
    CollectAllGenerals(stayers);
    for (POSITION pos = stayers.GetHeadPosition(); pos;) {
        CBushouHandle g = stayers.GetNext(pos);
        if (g.IsEqual(lord))
            continue;
        // The old daimyo does not change allegiance. He is remembered, taken out of the castle
        // below and sent on to the fallback.
        if (g->IsDaimyou()) {
            formerDaimyou = g;
            continue;
        }
        CShiroHandle home = g->GetCastle();
        // His home is compared before ChangeAffiliation makes this castle his own. He starts from
        // the home's cell, with the route cost from there to here as his counter.
        if (IsValidShiro(home) && !home.IsEqual(self) && home->HasGeneral(g)) {
            const CMapPoint at = home->GetPosition();
            g->SetMapCellTarget(at.x, at.y);
            g->SetOrderCounter(CRouteFinder::GetDistanceCost(at, m_position));
        }
        // Asked before the call, since the change of affiliation can take him out of the castle's
        // lists.
        const int inChain = HasGeneral(g);
        g->ChangeAffiliation(CAffiliation(self, lord, owner, NullUnitHandle), inChain ? 2 : 1);
    }

    ReleaseOrdersAimedHere();
    ResetDomain();
    if (IsValidDaimyou(old) && old->HasCastle(self))
        old->RemoveCastle(self);
    if (lastMain) {
        // Bit 0x1 is passed in every case, while request bits 0x4 and 0x8 swap places: flags 0x4
        // give 0x9, flags 0x8 give 0x5.
        if (IsValidDaimyou(old))
            old->Dissolve(0x1 | ((flags & 0x4) ? 0x8 : 0) | ((flags & 0x8) ? 0x4 : 0), lord);
    } else if (IsValidBushou(formerDaimyou)) {
        RemoveGeneralFromPlaces(formerDaimyou);
    }
    // If old and new owner are the same house, the removal above makes this add the castle back.
    if (IsValidDaimyou(owner) && !owner->HasCastle(self))
        owner->AddCastle(self);
    SetOwner(owner);
    EndDelegation();
    // Those left in a castle that no clan holds are its independent force (the
    // monthly walk would make them so); serving nobody, the change of
    // affiliation has left them in none of its chains.
    if (!IsValidDaimyou(owner)) {
        // The earlier list of stayers is used because a new collection would miss people who are
        // in no list. The three list tests keep anyone from being entered twice.
        for (POSITION pos = stayers.GetHeadPosition(); pos;) {
            CBushouHandle g = stayers.GetNext(pos);
            if (!g.IsEqual(lord) && !g.IsEqual(formerDaimyou) && g->GetCastle().IsEqual(self)
                && !IsValidUnit(g->GetUnit()) && !HasGeneral(g) && !HasArrivedGeneral(g) && !HasRonin(g)
                && (g->IsInClan() || g->IsIndependent()))
                AddGeneral(g);
        }
        MakeGarrisonIndependent();
    }
    // The old owner comes from the saved handle, as m_owner already names the new one; a player on
    // either side is told.
    const int notice = (IsValidDaimyou(old) && old->IsPlayer()) || IsPlayerCastle();
    if (notice && !(flags & CShiroOwnerChange::NoNotice)) {
        if (!IsValidBushou(lord) || lord->IsIndependent())
            ShowPlainMessage(1059, GetMessageText(1059, 1, self));
        else
            ShowPlainMessage(1058, GetMessageText(1058, 2, self, lord));
    }
    // With nobody taking the castle too: he has left its places and would
    // otherwise stay in none.
    if (IsValidShiro(f) && IsValidBushou(formerDaimyou) && formerDaimyou->IsDaimyou()) {
        // This must follow ReleaseOrdersAimedHere, which would clear a target naming this castle.
        // A dissolved house does not get here, since its fallback was set to null.
        formerDaimyou->SetCastleTarget(self);
        f->ReceiveArrivingGeneral(formerDaimyou);
    }
    if (HasGameDocument())
        GetUiSink().SelectCastle(m_id);
    GetUiSink().RequestRedraw(0);
    return 1;
}
