// The fall of a house: absorbed into the clan that demanded its surrender, or
// destroyed when it lost its last main castle. It leaves the turn order, the
// orders aimed at it are withdrawn, every tie to it is cut, its people and
// castles are settled, and the record is freed for a new house.

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Order codes 18-58: plots, diplomacy, court, move, return and the command groups.
bool IsDiplomaticOrder(int code) { return code >= 18 && code <= 58; }

void EndWivesMarriages(CBushouHandle g)
{
    CHimeList wives;
    g->GetWives(wives);
    for (POSITION pos = wives.GetHeadPosition(); pos;)
        wives.GetNext(pos)->EndMarriage(0, 0);
}

// The head of another living house of the uprising bloodline; the last one
// found in id order, or the null general.
CBushouHandle OtherUprisingHead(const CDaimyou& falling)
{
    CBushouHandle found = NullBushouHandle;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && !d.IsPointer(&falling)
            && d->GetGeneral()->GetBloodline() == CDaimyou::UprisingBloodline)
            found = d->GetGeneral();
    }
    return found;
}
} // namespace

int CDaimyou::IsOrderAgainst(CBushouHandle general, int32_t clanId)
{
    CDaimyouHandle clan(clanId);
    return IsValidBushou(general) && general->GetOrderTargetKind() == 3
           && (general->GetOrderTargetDaimyou().IsEqual(clan) || general->GetDaimyou().IsEqual(clan));
}

int CDaimyou::SetUprisingLord(CGundanUnitHandle corps, CBushouHandle general)
{
    if (!IsValidGundanUnit(corps) || !corps->IsUprising())
        return 0;
    corps->GetCommander()->SetServedLord(general);
    return 1;
}

void CDaimyou::WithdrawOrders(int lastUprisingHouse)
{
    CDaimyouHandle self(this);
    CBushouList generals;
    generals.CollectIf(IsOrderAgainst, m_id);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g) || !IsDiplomaticOrder(g->GetOrder()))
            continue;
        if (g->GetOrderTargetDaimyou().IsEqual(self)) {
            if (g->IsPlayerGeneral())
                ShowFaceMessage(1040, g, GetMessageTextWithText(g->GetOrderName(), 1040, 2, g, self));
            g->SetCastleTarget(GetHeadquarters());
        } else if (g->GetOrder() != 34 && g->GetOrder() != 20) {
            const CMapPoint at = g->GetOrderTargetPosition();
            g->SetMapCellTarget(at.x, at.y);
        }
        g->StartReturnToCastle();
    }

    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle unit = units.GetNext(pos);
        if (!IsValidUnit(unit))
            continue;
        CBushouHandle commander = unit->GetCommander();
        if (unit->GetTargetDaimyou().IsEqual(self)) {
            if (unit->IsPlayerUnit()) {
                CenterOnUnit(unit);
                ShowFaceMessage(1040, commander,
                                GetMessageTextWithText(commander->GetOrderName(), 1040, 2, commander, self));
            }
            unit->SetMembersOrder(0);
        }
        if (lastUprisingHouse && IsValidBushou(commander) && commander->IsUprising()) {
            if (unit->GetPosition().IsValid()) {
                CenterOnUnit(unit);
                ShowFaceMessage(1064, commander, GetMessageText(1064, 2, commander, self));
            }
            // The unit may end with its last member: it is not touched again.
            DisbandUprising(unit);
        }
    }
}

void CDaimyou::Dissolve(unsigned flags, CBushouHandle conqueror)
{
    // A castle change of owner inside the fall must not start it again.
    if (m_falling)
        return;
    m_falling = true;
    CDaimyouHandle self(this);
    const CBushouHandle head = m_head;
    const CDaimyouHandle victor = IsValidBushou(conqueror) ? conqueror->GetDaimyou() : NullDaimyouHandle;
    const CBushouHandle victorHead = IsValidDaimyou(victor) ? victor->GetGeneral() : NullBushouHandle;
    const bool document = HasGameDocument() != 0;

    int lastUprisingHouse = 0;
    if (IsValidBushou(head) && head->GetBloodline() == UprisingBloodline) {
        const CBushouHandle other = OtherUprisingHead(*this);
        if (IsValidBushou(other)) {
            CGundanUnitList corps;
            if (CWorld* world = GetCurrentWorld())
                world->CollectGundanUnits(corps);
            for (POSITION pos = corps.GetHeadPosition(); pos;)
                SetUprisingLord(corps.GetNext(pos), other);
        } else {
            lastUprisingHouse = 1;
        }
    }

    CGameStateHandle state(0);
    if (document && IsValidGameState(state)) {
        CDaimyouList order;
        state->GetTurnOrder(order);
        order.RemoveHandle(self);
        state->SetTurnOrder(order);
    }
    if (IsValidBushou(head) && (flags & FallNotice))
        ShowPlainMessage(1023, GetMessageText(1023, 1, self));

    if (IsValidDaimyou(victor)) {
        victor->AddCannons(m_cannons);
        victor->AddIronShips(m_ironShips);
    }
    m_cannons = 0;
    m_ironShips = 0;

    WithdrawOrders(lastUprisingHouse);

    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d) || d.IsPointer(this))
            continue;
        if (d->GetEnemy().IsEqual(self))
            d->SetEnemy(NullDaimyouHandle);
        d->ClearMarriage(self);
        d->BreakAlliance(self);
        RemoveHelper(d);
        d->RemoveHelper(self);
    }

    CBushouList linked;
    linked.CollectAll();
    for (POSITION pos = linked.GetHeadPosition(); pos;) {
        CBushouHandle g = linked.GetNext(pos);
        if (!g->GetLinkedDaimyou().IsEqual(self))
            continue;
        if (g->IsNotYetActive())
            EndWivesMarriages(g);
        g->SetLinkedDaimyou(NullDaimyouHandle);
        g->ClearCollaborator();
        if (g->IsRetired()) {
            EndWivesMarriages(g);
            g->SetStatus(BUSHOU_DEAD);
        }
    }

    CYakushokuList posts;
    CollectPosts(posts);
    for (POSITION pos = posts.GetHeadPosition(); pos;)
        posts.GetNext(pos)->ClearDaimyou();

    const CShiroHandle hq = GetHeadquarters();
    if (IsValidShiro(hq) && IsValidBushou(head))
        hq->RemoveGeneralFromPlaces(head);

    // Castles leave the chain while it is walked: walk a copy.
    CShiroList castles;
    GetCastles(castles);
    // Absorption needs a clan to absorb into; without one the house is destroyed.
    if ((flags & FallAbsorb) && IsValidDaimyou(victor)) {
        CDaimyouList none;
        none.CollectIf(CDaimyouList::RefreshPrestige, 1);

        CBushouList generals;
        GetGenerals(generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            if (g->IsDaimyou())
                continue;
            const CShiroHandle castle = g->GetCastle();
            const CUnitHandle unit = g->GetUnit();
            g->ChangeAffiliation(CAffiliation(castle, victorHead, victor, unit), 0);
            if (!IsValidShiro(castle))
                continue;
            if (castle->HasArrivedGeneral(g) && g->GetOrder() != 40)
                g->StartReturnToCastle();
            if (g->IsUnitLeader() && castle->HasUnit(unit)) {
                if (unit->IsNaiseiUnit())
                    castle->DisbandUnit(unit, 0);
                else
                    unit->SetMembersOrder(0);
            }
        }
        if (IsValidShiro(hq)) {
            head->ChangeAffiliation(CAffiliation(hq, victorHead, victor, NullUnitHandle), 0);
            if (!hq->HasGeneral(head))
                hq->AddGeneral(head);
        }
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle c = castles.GetNext(pos);
            RemoveCastle(c);
            victor->AddCastle(c);
            c->ReleaseOrdersAimedHere();
            // The new house plans and delegates its castles afresh.
            c->ResetDomain();
            c->EndDelegation();
        }
    } else {
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle c = castles.GetNext(pos);
            const CBushouHandle lord = c->GetLord();
            // The roll is drawn for a castle without a lord too.
            if (PercentChance(IsValidBushou(lord) ? lord->GetDefectionChance(conqueror) : 0))
                c->ChangeOwner(conqueror, victor, 0, NullShiroHandle);
            else
                c->ChangeOwner(NullBushouHandle, NullDaimyouHandle, 0, NullShiroHandle);
        }
        if (!(flags & (FallHeadSettledA | FallHeadSettledB)) && IsValidShiro(hq) && IsValidBushou(head)) {
            head->SetStatus(1);
            if (head->IsIndependent() && hq->IsBranchCastle())
                head->BecomeIndependent(victor);
            else
                head->BecomeRonin(NullBushouHandle, victor);
        }
    }

    for (int id = 0; id < 64; ++id) {
        CHimeHandle p(id);
        if (!p->GetDaimyou().IsEqual(self))
            continue;
        // A daughter born into a late slot, a minor or marked dead, is one
        // the validity test does not see: she loses the house all the same,
        // or her link would come back to life with the next clan of this
        // slot, which a saved game (it keeps only links to clans in play)
        // would not.
        if (!IsValidHime(p)) {
            p->SetDaimyou(NullDaimyouHandle);
            continue;
        }
        const CBushouHandle husband = p->GetHusband();
        if (p->IsLateId() && (!IsValidBushou(husband) || husband->IsDead()))
            p->SetDead();
        else
            p->SetDaimyou(NullDaimyouHandle);
    }

    if (IsPlayer()) {
        ClearPlayer();
        if (IsValidGameState(state) && state->NoPlayerLeft())
            GetUiSink().LastPlayerGone();
    }
    if (document) {
        GetUiSink().ForgetDaimyou(m_id);
        GetUiSink().RequestRedraw(0);
    }
    Clear();
    m_falling = false;
}
