// A clan's stance toward the other clans: friendship bytes, the designated
// enemy and three bit sets (help pledges, marriage ties, alliances).

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <cstring>

namespace {
bool TestBit(const uint8_t* set, int n) { return n >= 0 && n < 64 && ((set[n / 8] >> (n % 8)) & 1); }
void SetBit(uint8_t* set, int n) { set[n / 8] = static_cast<uint8_t>(set[n / 8] | (1 << (n % 8))); }
void ClearBit(uint8_t* set, int n) { set[n / 8] = static_cast<uint8_t>(set[n / 8] & ~(1 << (n % 8))); }

// The clan is one whose entry of this record can be read or written.
bool IsOtherClan(const CDaimyou& self, CDaimyouHandle d)
{
    return IsValidDaimyou(d) && !d.IsPointer(&self) && d->GetId() >= 0 && d->GetId() < CDaimyou::Clans;
}

// Every valid clan but the own one whose bit is set, in id order.
int CollectBits(const CDaimyou& self, const uint8_t* set, CDaimyouList& list)
{
    list.RemoveAll();
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (id != self.GetId() && IsValidDaimyou(d) && TestBit(set, id))
            list.AddTail(d);
    }
    return static_cast<int>(list.GetCount());
}

CDaimyouHandle TurnDaimyou()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetTurnDaimyou() : NullDaimyouHandle;
}
} // namespace

int CDaimyou::GetFriendship(CDaimyouHandle d) const
{
    return IsOtherClan(*this, d) ? m_friendship[d->GetId()] : 0;
}

void CDaimyou::SetFriendship(CDaimyouHandle d, int value)
{
    if (!IsValidDaimyou(d) || IsSame(d))
        return;
    m_friendship[d->GetId()] = static_cast<uint8_t>(value >= 0 && value <= 100 ? value : 0);
}

int CDaimyou::AddFriendship(CDaimyouHandle d, int value)
{
    const int v = GetFriendship(d) + value;
    SetFriendship(d, v > 100 ? 100 : v);
    return GetFriendship(d);
}

int CDaimyou::ReduceFriendship(CDaimyouHandle d, int value)
{
    const int v = GetFriendship(d) - value;
    SetFriendship(d, v < 0 ? 0 : v);
    return GetFriendship(d);
}

int CDaimyou::IsAllied(CDaimyouHandle d) const
{
    return IsOtherClan(*this, d) && TestBit(m_alliance, d->GetId());
}

int CDaimyou::IsMarried(CDaimyouHandle d) const
{
    return IsOtherClan(*this, d) && TestBit(m_marriage, d->GetId());
}

// The other side is set only when it does not hold this clan yet, which ends
// the recursion after one step.
void CDaimyou::SetAlliance(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d) || IsSame(d))
        return;
    SetBit(m_alliance, d->GetId());
    ClearCaches();
    if (!TestBit(d->m_alliance, m_id))
        d->SetAlliance(CDaimyouHandle(this));
}

void CDaimyou::BreakAlliance(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d))
        return;
    ClearBit(m_alliance, d->GetId());
    ClearCaches();
    if (TestBit(d->m_alliance, m_id))
        d->BreakAlliance(CDaimyouHandle(this));
}

void CDaimyou::SetMarriage(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d) || IsSame(d))
        return;
    SetBit(m_marriage, d->GetId());
    ClearCaches();
    if (!TestBit(d->m_marriage, m_id))
        d->SetMarriage(CDaimyouHandle(this));
}

void CDaimyou::ClearMarriage(CDaimyouHandle d)
{
    if (!IsValidDaimyou(d))
        return;
    ClearBit(m_marriage, d->GetId());
    ClearCaches();
    if (TestBit(d->m_marriage, m_id))
        d->ClearMarriage(CDaimyouHandle(this));
}

void CDaimyou::RebuildMarriages()
{
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (id != m_id && IsValidDaimyou(d))
            ClearMarriage(d);
    }
    CDaimyouHandle self(this);
    for (int id = 0; id < 64; ++id) {
        CHimeHandle h(id);
        if (!IsValidHime(h) || !h->IsPrincess())
            continue;
        CBushouHandle husband = h->GetHusband();
        if (!IsValidBushou(husband))
            continue;
        CDaimyouHandle q = h->GetDaimyou();
        CDaimyouHandle p = husband->GetDaimyou();
        if (IsValidDaimyou(q) && IsValidDaimyou(p) && !q.IsEqual(p) && (q.IsEqual(self) || p.IsEqual(self)))
            q->SetMarriage(p);
    }
}

void CDaimyou::AddHelper(CDaimyouHandle d)
{
    if (IsValidDaimyou(d) && !IsSame(d))
        SetBit(m_help, d->GetId());
}

void CDaimyou::RemoveHelper(CDaimyouHandle d)
{
    if (IsValidDaimyou(d))
        ClearBit(m_help, d->GetId());
}

int CDaimyou::IsHelpedBy(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && !IsSame(d) && TestBit(m_help, d->GetId());
}

int CDaimyou::IsHelping(CDaimyouHandle d) const
{
    return IsValidDaimyou(d) && !IsSame(d) && d->IsHelpedBy(CDaimyouHandle(const_cast<CDaimyou*>(this)));
}

int CDaimyou::GetHelpers(CDaimyouList& list) const { return CollectBits(*this, m_help, list); }
int CDaimyou::GetMarriedClans(CDaimyouList& list) const { return CollectBits(*this, m_marriage, list); }
int CDaimyou::GetAllies(CDaimyouList& list) const { return CollectBits(*this, m_alliance, list); }

int CDaimyou::GetHostility(CDaimyouHandle d) const
{
    if (!IsValidDaimyou(d) || d.IsPointer(this))
        return 0;
    const int v = 100 - GetFriendship(d) + (d.IsEqual(m_enemy) ? 100 : 0);
    return v < 0 ? 0 : (v > 200 ? 200 : v);
}

void CDaimyou::InitFriendship(CDaimyouHandle old)
{
    CDaimyouHandle self(this);
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d) || d.IsPointer(this))
            continue;
        const int v = d.IsEqual(old) ? 0 : 2 * (50 - m_head->GetAffinityDistance(d->GetGeneral()));
        SetFriendship(d, v);
        d->SetFriendship(self, v);
    }
}

void CDaimyou::ClearTies()
{
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (id == m_id || d.IsEqual(NullDaimyouHandle))
            continue;
        ClearBit(d->m_alliance, m_id);
        ClearBit(d->m_marriage, m_id);
        d->ClearCaches();
    }
    std::memset(m_alliance, 0, sizeof m_alliance);
    std::memset(m_marriage, 0, sizeof m_marriage);
    ClearCaches();
}

int CDaimyou::IsHelpingTurnDaimyou() const { return IsHelping(TurnDaimyou()); }
int CDaimyou::IsHelpedByTurnDaimyou() const { return IsHelpedBy(TurnDaimyou()); }
