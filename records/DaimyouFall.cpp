// The fall of a house that lost its last main castle: its ties are cut, its
// castles go to the conqueror or to nobody, its head becomes a ronin, and the
// record is freed for a new house.

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"

void CDaimyou::Dissolve(unsigned flags, CBushouHandle conqueror)
{
    CDaimyouHandle self(this);
    CBushouHandle head = m_head;
    CDaimyouHandle victor = IsValidBushou(conqueror) ? conqueror->GetDaimyou() : NullDaimyouHandle;
    if (IsValidBushou(head) && (flags & 0x1))
        ShowPlainMessage(1023, GetMessageText(1023, 1, self));
    if (IsValidDaimyou(victor)) {
        victor->AddCannons(m_cannons);
        victor->AddIronShips(m_ironShips);
    }
    m_cannons = 0;
    m_ironShips = 0;

    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && !d.IsPointer(this) && d->GetEnemy().IsPointer(this))
            d->SetEnemy(NullDaimyouHandle);
    }
    ClearTies();

    CBushouList linked;
    linked.CollectAll();
    for (POSITION pos = linked.GetHeadPosition(); pos;) {
        CBushouHandle g = linked.GetNext(pos);
        if (!g->GetLinkedDaimyou().IsPointer(this))
            continue;
        if (g->IsNotYetActive() || g->IsRetired()) {
            CHimeList wives;
            g->GetWives(wives);
            for (POSITION wp = wives.GetHeadPosition(); wp;)
                wives.GetNext(wp)->EndMarriage(0, 0);
        }
        g->SetLinkedDaimyou(NullDaimyouHandle);
        g->ClearCollaborator();
        if (g->IsRetired())
            g->SetStatus(BUSHOU_DEAD);
    }

    CYakushokuList posts;
    GetPosts(posts);
    for (POSITION pos = posts.GetHeadPosition(); pos;)
        posts.GetNext(pos)->SetDaimyou(NullDaimyouHandle);

    CShiroHandle hq = GetHeadquarters();
    if (IsValidShiro(hq) && IsValidBushou(head))
        hq->RemoveGeneralFromPlaces(head);

    CShiroList castles;
    GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CBushouHandle lord = c->GetLord();
        if (IsValidBushou(lord) && PercentChance(lord->GetDefectionChance(conqueror)))
            c->ChangeOwner(conqueror, victor, 0, NullShiroHandle);
        else
            c->ChangeOwner(NullBushouHandle, NullDaimyouHandle, 0, NullShiroHandle);
    }
    if (!(flags & 0xC) && IsValidShiro(hq) && IsValidBushou(head)) {
        const int wasIndependent = head->IsIndependent();
        head->SetStatus(1);
        if (wasIndependent && hq->IsBranchCastle())
            head->BecomeIndependent(victor);
        else
            head->BecomeRonin(NullBushouHandle, victor);
    }

    for (int id = 0; id < 64; ++id) {
        CHimeHandle p(id);
        if (!IsValidHime(p) || !p->GetDaimyou().IsPointer(this))
            continue;
        CBushouHandle husband = p->GetHusband();
        if (p->IsLateId() && (!IsValidBushou(husband) || husband->IsDead()))
            p->SetDead();
        else
            p->SetDaimyou(NullDaimyouHandle);
    }
    ClearPlayerFlag();
    Clear();
}
