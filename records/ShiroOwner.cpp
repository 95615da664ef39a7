// A castle changing hands: who stays with it and serves the new owner, who
// falls back to another castle of the old house, who becomes a ronin; and the
// moves that send a general to a castle as an arrival.

#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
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
int g_fallbackFrom;
int32_t FallbackKey(CShiroHandle c, int32_t)
{
    return GetCountryDistance(CCountryHandle(g_fallbackFrom), c->GetCountry()) * 5 + c->GetId() % 5;
}

int Defects(CBushouHandle g, CBushouHandle newLord)
{
    if (!IsValidBushou(g) || g->IsDaimyou())
        return 0;
    return PercentChance(g->GetDefectionChance(newLord));
}
} // namespace

// The planned area around the point belongs to the map's planning marks, which
// keep no record of their own here; the castle record is what holds the site.
void CShiro::ClearSite(const CMapPoint& point)
{
    // The planned area of the 3 x 3 block: only free land of this castle's own
    // province; water, mountains and cells of a standing castle keep their mark.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            CMapCellHandle cell(CMapPoint(point.x + dx, point.y + dy));
            if (IsValidMapCell(cell))
                cell->ClearPlannedArea(CShiroHandle(this));
        }
    }
    ReleaseSite();
    Reset();
}

void CShiro::ReleaseOrdersAimedHere()
{
    CShiroHandle self(this);
    CBushouList generals;
    generals.CollectAll();
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!g->GetOrderTargetCastle().IsEqual(self))
            continue;
        CShiroHandle home = g->GetCastle();
        if (IsValidShiro(home) && home->HasArrivedGeneral(g)) {
            g->SetMapCellTarget(m_position.x, m_position.y);
            g->StartReturnToCastle();
        } else {
            g->SetCastleTarget(NullShiroHandle);
        }
    }
    for (int id = 0; id < 320; ++id) {
        CShiroHandle c(id);
        if (IsValidShiro(c) && c->m_targetCastle.IsEqual(self))
            c->m_targetCastle = c;
    }
}

CShiroHandle CShiro::FindFallbackCastle() const
{
    if (!IsValidDaimyou(m_owner))
        return NullShiroHandle;
    CShiroList castles;
    m_owner->GetCastles(castles);
    castles.RemoveHandle(CShiroHandle(const_cast<CShiro*>(this)));
    if (castles.GetCount() < 1)
        return NullShiroHandle;
    g_fallbackFrom = m_id / 5;
    castles.Sort(FallbackKey, 0, 0);
    return castles.At(0);
}

void CShiro::ReceiveArrivingGeneral(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle self(this);
    if (g->GetMapPosition() == m_position && IsValidUnit(g->GetUnit())) {
        MoveGeneralIn(g, 0);
        return;
    }
    CShiroHandle origin = g->GetCastle();
    if (IsValidShiro(origin)) {
        if (IsValidUnit(g->GetUnit())) {
            const CMapPoint at = g->GetUnit()->GetPosition();
            RemoveGeneralFromPlaces(g);
            g->SetOrder(0);
            AddArrivedGeneral(g);
            g->SetMapCellTarget(at.x, at.y);
            g->SetCastle(self);
            g->StartReturnToCastle();
            if (g->GetOrderCounter() == 0)
                MoveGeneralIn(g, 0);
            return;
        }
        if (origin->HasGeneral(g)) {
            if (origin.IsEqual(self))
                return;
            RemoveGeneralFromPlaces(g);
            AddArrivedGeneral(g);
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
    RemoveGeneralFromPlaces(g);
    AddArrivedGeneral(g);
    g->SetCastle(self);
}

void CShiro::DispatchGeneral(CBushouHandle g, CShiroHandle to, CBushouHandle lord, CDaimyouHandle house)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle from = g->GetCastle();
    if (IsValidShiro(from) && !from.IsPointer(this) && from->HasGeneral(g)) {
        const CMapPoint at = from->GetPosition();
        g->SetMapCellTarget(at.x, at.y);
        g->SetOrderCounter(HasGameDocument() ? 2 * at.Distance(m_position) : 0);
    }
    g->ChangeAffiliation(CAffiliation(to, lord, house, NullUnitHandle), 0);
}

void CShiro::TakeIntoIndependentForce(CBushouHandle g, CDaimyouHandle house)
{
    if (!IsValidBushou(g))
        return;
    RemoveGeneralFromPlaces(g);
    g->SetCastle(CShiroHandle(this));
    g->BecomeIndependent(house);
}

// An uprising that marched on this castle ends when the castle changes hands.
void CShiro::EndUprisingsAgainst()
{
    CShiroHandle self(this);
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    CGundanUnitList corps;
    world->CollectGundanUnits(corps);
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CUnitHandle unit = ToUnitHandle(corps.GetNext(pos));
        CBushouHandle leader = unit->GetCommander();
        if (!IsValidBushou(leader) || !leader->IsUprising() || !leader->HasOrderTarget()
            || !leader->GetOrderTargetCastle().IsEqual(self))
            continue;
        CenterOnUnit(unit);
        ShowFaceMessage(1061, leader, GetMessageText(1061, 2, leader, self));
        ShowPlainMessage(1062, GetMessageText(1062, 1, self));
        DisbandUprising(unit);
    }
}

// Somebody leaving the lost castle for the fallback castle F.
void CShiro::SendToFallback(CBushouHandle g, CShiroHandle fallback, CDaimyouHandle house)
{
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
    RemoveUnit(unit);
    unit->AssignMembersCastle(fallback);
    fallback->AddUnit(unit);
}

// A unit of the castle being lost: it goes over with the castle, falls back
// to the old house as a whole, or breaks up member by member.
void CShiro::SettleUnit(CUnitHandle unit, CBushouHandle lord, CDaimyouHandle owner, CShiroHandle fallback,
                        int independent, int noUnitRolls)
{
    if (!IsValidUnit(unit))
        return;
    CBushouHandle leader = unit->GetCommander();
    CBushouList members;
    unit->GetMembers(members);
    const int hasFallback = IsValidShiro(fallback);
    const int fallbackIndependent = hasFallback && fallback->HasIndependentLord();
    if (independent) {
        if (!hasFallback)
            return;
        if (fallbackIndependent) {
            for (POSITION pos = members.GetHeadPosition(); pos;) {
                CBushouHandle m = members.GetNext(pos);
                unit->RemoveMember(m);
                fallback->MoveGeneralIn(m, 0);
            }
        } else {
            HandUnitTo(unit, fallback);
        }
        return;
    }
    if (!hasFallback) {
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle m = members.GetNext(pos);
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
    const int unitDefects = noUnitRolls || leader->IsDaimyou() ? 0 : Defects(leader, lord);
    if (unitDefects) {
        if ((leader->IsPlayerGeneral() || (IsValidBushou(lord) && lord->IsPlayerGeneral()))) {
            CenterOnUnit(unit);
            ShowPlainMessage(1017, GetMessageText(1017, 1, leader));
        }
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle m = members.GetNext(pos);
            if (m.IsEqual(lord) || m.IsEqual(leader) || Defects(m, lord))
                continue;
            unit->RemoveMember(m);
            SendToFallback(m, fallback, owner);
        }
        CBushouList stayed;
        unit->GetMembers(stayed);
        for (POSITION pos = stayed.GetHeadPosition(); pos;)
            stayed.GetNext(pos)->SetOrder(0);
        return;
    }
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle m = members.GetNext(pos);
        if (m.IsEqual(lord) || m.IsEqual(leader) || !(noUnitRolls ? 0 : Defects(m, lord)))
            continue;
        unit->RemoveMember(m);
        ReceiveArrivingGeneral(m);
    }
    if (fallbackIndependent) {
        CBushouList rest;
        unit->GetMembers(rest);
        for (POSITION pos = rest.GetHeadPosition(); pos;) {
            CBushouHandle m = rest.GetNext(pos);
            unit->RemoveMember(m);
            fallback->TakeIntoIndependentForce(m, owner);
        }
    } else if (IsValidUnit(unit)) {
        HandUnitTo(unit, fallback);
    }
}

int CShiro::ChangeOwner(CBushouHandle lord, CDaimyouHandle owner, unsigned flags, CShiroHandle fallback)
{
    CShiroHandle self(this);
    CShiroHandle f = IsValidShiro(fallback) ? fallback : FindFallbackCastle();
    CDaimyouHandle old = m_owner;
    if (!IsValidDaimyou(owner) && IsValidBushou(lord) && !lord->IsIndependent())
        owner = lord->GetDaimyou();
    const int independent = IsValidBushou(lord) && lord->IsIndependent();
    int lastMain = 0;
    if (IsValidDaimyou(old)) {
        CShiroList mains;
        old->GetMainCastles(mains);
        lastMain = mains.GetCount() == 1 && mains.At(0).IsPointer(this);
    }
    if (lastMain)
        f = NullShiroHandle;
    if (IsValidShiro(f))
        f->AddCannonsInUse(m_cannonsInUse);
    m_cannonsInUse = 0;

    EndUprisingsAgainst();

    CBushouList arrived;
    m_arrived.CopyTo(arrived);
    CBushouList inCastle;
    m_generals.CopyTo(inCastle);
    CBushouHandle castleLord = GetLord();
    CUnitList units;
    m_units.CopyTo(units);
    CBushouList unitMembers;
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CBushouList members;
        units.GetNext(pos)->GetMembers(members);
        unitMembers.Union(members);
    }
    const int noUnitRolls = (flags & 0x2) != 0;

    if (lastMain) {
        CBushouList leavers;
        leavers.Copy(arrived);
        leavers.Union(unitMembers);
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
                SendToFallback(g, f, owner);
            } else if (IsValidShiro(f)) {
                if (!Defects(g, lord))
                    SendToFallback(g, f, owner);
            } else if (!(noUnitRolls ? 0 : Defects(g, lord))) {
                g->BecomeRonin(NullBushouHandle, owner);
            }
        }
        for (POSITION pos = units.GetHeadPosition(); pos;)
            SettleUnit(units.GetNext(pos), lord, owner, f, independent, noUnitRolls);
        int joined = 0;
        for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
            CBushouHandle g = inCastle.GetNext(pos);
            if (g.IsEqual(lord) || g.IsEqual(castleLord) || !HasGeneral(g))
                continue;
            // Already of the independent force that takes the castle.
            if (independent && g->IsIndependent())
                continue;
            const int stays = Defects(g, lord);
            if (independent && stays) {
                if (joined >= 2) {
                    g->BecomeRonin(NullBushouHandle, owner);
                } else {
                    ++joined;
                    g->JoinIndependentForce();
                }
            } else if (!stays) {
                if (IsValidShiro(f))
                    SendToFallback(g, f, owner);
                else if (!independent)
                    g->BecomeRonin(NullBushouHandle, owner);
            }
        }
    }

    // Those still here serve the new owner.
    CBushouHandle formerDaimyou = NullBushouHandle;
    CBushouList stayers;
    CollectAllGenerals(stayers);
    for (POSITION pos = stayers.GetHeadPosition(); pos;) {
        CBushouHandle g = stayers.GetNext(pos);
        if (g.IsEqual(lord))
            continue;
        if (g->IsDaimyou()) {
            formerDaimyou = g;
            continue;
        }
        const int inChain = HasGeneral(g);
        g->ChangeAffiliation(CAffiliation(self, lord, owner, NullUnitHandle), inChain ? 2 : 1);
    }

    ReleaseOrdersAimedHere();
    if (IsValidDaimyou(old) && old->HasCastle(self))
        old->RemoveCastle(self);
    if (lastMain) {
        if (IsValidDaimyou(old))
            old->Dissolve(0x1 | ((flags & 0x4) ? 0x8 : 0) | ((flags & 0x8) ? 0x4 : 0), lord);
    } else if (IsValidBushou(formerDaimyou)) {
        RemoveGeneralFromPlaces(formerDaimyou);
    }
    if (IsValidDaimyou(owner) && !owner->HasCastle(self))
        owner->AddCastle(self);
    SetOwner(owner);
    const int notice = (IsValidDaimyou(old) && old->IsPlayer()) || IsPlayerCastle();
    if (notice && !(flags & 0x1)) {
        if (!IsValidBushou(lord) || lord->IsIndependent())
            ShowPlainMessage(1059, GetMessageText(1059, 1, self));
        else
            ShowPlainMessage(1058, GetMessageText(1058, 2, self, lord));
    }
    if (IsValidShiro(f) && IsValidBushou(formerDaimyou) && IsValidBushou(lord) && formerDaimyou->IsDaimyou()) {
        formerDaimyou->SetCastleTarget(self);
        f->ReceiveArrivingGeneral(formerDaimyou);
    }
    GetUiSink().RequestRedraw(0);
    return 1;
}
