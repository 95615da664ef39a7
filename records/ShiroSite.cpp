// Castles appearing on and leaving the map: a branch castle's site is planned,
// founded or abandoned; a demolished castle sends its people elsewhere and
// drops every order aimed at it.

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Cells of the 3 x 3 block around the point that a new castle can take.
int CollectFreeBlock(const CMapPoint& point, CMapCellList& cells)
{
    // The result list is emptied first, and the count is returned as well. A cell belonging to any
    // castle, this one included, is not free: with one impassable cell and one owned cell, a full
    // block of nine yields seven.
    cells.RemoveAll();
    CMapCellList block;
    block.CollectAround(nullptr, 0, point, 1);
    for (POSITION pos = block.GetHeadPosition(); pos;) {
        CMapCellHandle cell = block.GetNext(pos);
        if (IsValidMapCell(cell) && !cell->IsImpassable() && !IsValidShiro(cell->GetCastle()))
            cells.AddTail(cell);
    }
    return static_cast<int>(cells.GetCount());
}

// A point without a valid map cell counts as having no castle.
int CastleStandsOn(const CMapPoint& point)
{
    CMapCellHandle cell(point);
    return IsValidMapCell(cell) && cell->IsCastle();
}
} // namespace

// Units are handled first, then single generals, and the general release comes last, because it
// wipes the targets that the earlier steps compare with this castle.
void CShiro::CancelOrdersAgainst()
{
    CShiroHandle self = Self();
    CWorld* world = GetCurrentWorld();
    if (world) {
        CUnitList units;
        world->CopyUnitList(units);
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            CUnitHandle u = units.GetNext(pos);
            if (!IsValidUnit(u))
                continue;
            CBushouHandle c = u->GetCommander();
            if (!IsValidBushou(c) || !c->GetOrderTargetCastle().IsEqual(self))
                continue;
            // The message names the order, so it has to be shown before the members' order is
            // cleared.
            if (c->IsPlayerGeneral())
                ShowFaceMessage(1069, c, GetMessageTextWithText(c->GetOrderName(), 1069, 2, self, c));
            u->SetMembersOrder(0);
            if (c->IsUprising()) {
                ShowFaceMessage(1061, c, GetMessageText(1061, 2, c, self));
                ShowPlainMessage(1062, GetMessageText(1062, 1, self));
                DisbandUprising(u);
            }
        }
    }
    const CShiroHandle fallback = FindFallbackCastle();
    CBushouList generals;
    generals.CollectAll();
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!g->IsInClan())
            continue;
        const int order = g->GetOrder();
        // This case is recognised by the general's own castle, not by his target: without a unit
        // he is redirected to the fallback, or starts a return from this castle's cell if there is
        // none.
        if (order == 39 && !IsValidUnit(g->GetUnit()) && g->GetCastle().IsEqual(self)) {
            if (IsValidShiro(fallback)) {
                g->SetCastleTarget(fallback);
            } else {
                g->SetMapCellTarget(m_position.x, m_position.y);
                g->StartReturnToCastle();
            }
        } else if ((order == 23 || order == 26) && g->GetOrderTargetCastle().IsEqual(self)) {
            if (g->IsPlayerGeneral())
                ShowFaceMessage(1047, g, GetMessageTextWithText(g->GetOrderName(), 1047, 1, g));
            g->SetMapCellTarget(m_position.x, m_position.y);
            g->StartReturnToCastle();
        }
    }
    ReleaseOrdersAimedHere();
}

// Everything that depends on the record happens before the final Reset: orders, people, ronin, the
// owner's list, the map and the interface. Owner and position are copied at the start so that
// later steps do not depend on the fields.
void CShiro::Demolish()
{
    AssertNotNull();
    if (this == &NullShiro)
        return;
    CancelOrdersAgainst();
    CShiroHandle self = Self();
    const CDaimyouHandle owner = m_owner;
    const CMapPoint at = m_position;
    const CShiroHandle fallback = FindFallbackCastle();
    // Without a castle of the owner to go to, the people of the castle become
    // ronin and stay in the nearest castle that is left.
    CShiroHandle refuge = fallback;
    // The fallback serves the owner's generals, the refuge the ronin and those not yet active;
    // they differ only when the owner has no other castle to offer. The refuge can still be
    // invalid, so it is tested before use.
    if (!IsValidShiro(refuge)) {
        CShiroList castles;
        castles.CollectAll();
        refuge = NearestOf(castles);
    }

    CBushouList generals;
    CollectAllGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        if (!IsValidShiro(fallback)) {
            g->BecomeRonin(NullBushouHandle, owner);
            continue;
        }
        // A general in a unit does not move alone, his whole unit does. It is taken out of the
        // castle it is listed in before the fallback adds it; a development unit is received by
        // the fallback instead.
        CUnitHandle u = g->GetUnit();
        if (IsValidUnit(u)) {
            CShiroHandle home = u->GetShiro();
            if (u->IsDevelopmentUnit()) {
                fallback->ReceiveUnit(u);
            } else if (IsValidShiro(home)) {
                home->RemoveUnit(u);
                fallback->AddUnit(u);
                u->AssignCastle(fallback);
            }
        } else {
            fallback->ReceiveArrivingGeneral(g);
        }
    }
    CBushouList ronin;
    // The list is copied after the loop over the generals, so that anyone who has just become a
    // ronin in this castle is moved along too.
    m_ronin.CopyTo(ronin);
    for (POSITION pos = ronin.GetHeadPosition(); pos;) {
        CBushouHandle r = ronin.GetNext(pos);
        // He leaves this castle's list before he enters another. Without a refuge his castle is
        // set to null, so that he does not keep pointing at a record about to be reset.
        RemoveRonin(r);
        if (IsValidShiro(refuge)) {
            r->SetCastle(refuge);
            refuge->MoveGeneralIn(r, 0);
        } else {
            r->SetCastle(NullShiroHandle);
        }
    }
    if (IsValidDaimyou(owner) && owner->HasCastle(self))
        owner->RemoveCastle(self);
    // Generals not yet active are found through their castle handle among all generals, and are
    // pointed at the refuge.
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (g->IsNotYetActive() && g->GetCastle().IsEqual(self))
            g->SetCastle(refuge);
    }
    // The domain is collected while the record still describes it. The castle's own cell is added
    // explicitly, so its mark goes as well.
    CMapCellList cells;
    CollectDomainCells(cells);
    cells.AddTail(CMapCellHandle(at));
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CMapCellHandle cell = cells.GetNext(pos);
        if (IsValidMapCell(cell))
            cell->RemoveCastleMark();
    }
    if (IsValidDaimyou(m_owner) && m_owner->HasCastle(self))
        m_owner->RemoveCastle(self);
    // The interface has to drop the castle while its id and record are still in place.
    if (HasGameDocument())
        GetUiSink().ForgetCastle(m_id);
    CMapCellHandle own(at);
    if (IsValidMapCell(own))
        own->SetKensetsu(255);
    Reset();
}

// Reset comes first, as it would otherwise wipe the position set next. If a castle already stands
// on the point no cells are marked, but the site is still reserved.
void CShiro::PlaceSite(const CMapPoint& point)
{
    AssertNotNull();
    if (this == &NullShiro)
        return;
    Reset();
    SetPosition(point.x, point.y);
    if (!CastleStandsOn(point)) {
        CMapCellList cells;
        CollectFreeBlock(point, cells);
        for (POSITION pos = cells.GetHeadPosition(); pos;)
            cells.GetNext(pos)->MarkPlannedArea(Self());
    }
    ReserveSite();
}

void CShiro::Found(const CShiroFounding& request)
{
    AssertNotNull();
    if (this == &NullShiro)
        return;
    SetName(request.name);
    SetOwner(request.owner);
    SetPosition(request.x, request.y);
    SetTitle(request.title);
    SetMaxDefense(request.maxDefense);
    // When a castle already stands on the cell, the call ends with the record's fields filled in;
    // the map and the owner's castle list are left as they are.
    if (CastleStandsOn(m_position))
        return;
    // The free cells are gathered anew instead of being remembered from the planning, so a cell
    // that has since gone to another castle is left out.
    CMapCellList cells;
    CollectFreeBlock(m_position, cells);
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        cells.GetNext(pos)->CompletePlannedArea(Self());
    CMapCellHandle centre(m_position);
    if (IsValidMapCell(centre))
        centre->PlaceBranchCastle(Self());
    if (IsValidDaimyou(request.owner))
        request.owner->AddCastle(Self());
    CountLandNeighbours();
}

// The planned area around the point is the map's planning marks; the castle
// record is what holds the site.
void CShiro::ClearSite(const CMapPoint& point)
{
    // Only free land of this castle's own province in the 3 x 3 block; water,
    // mountains and cells of a standing castle keep their mark.
    CMapCellList block;
    block.CollectAround(nullptr, 0, point, 1);
    for (POSITION pos = block.GetHeadPosition(); pos;) {
        CMapCellHandle cell = block.GetNext(pos);
        if (IsValidMapCell(cell))
            cell->ClearPlannedArea(Self());
    }
    // The reverse of PlaceSite, which resets the record and then reserves: here the site is
    // released before the record is emptied.
    ReleaseSite();
    Reset();
}
