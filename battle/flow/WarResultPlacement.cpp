// The one rule that settles a general after the battle, the merit each
// general earns, and the clicks and notices the aftermath's waits listen to.
#include "battle/flow/WarResultProcess.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/SoundManager.h"
#include "runtime/TickCount.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdint>

namespace {
const UINT kLeftButtonDown = 0x0201;
const UINT kRightButtonDown = 0x0204;
const int32_t kAnimationEndNotice = 0x8005;
const int kTakeOverClickSound = 15;

// A general still in play: dead records keep their names and pass the
// validity test.
bool IsPlaceable(CBushouHandle g) { return IsValidBushou(g) && !g->IsDead(); }

bool NoPlayerRemains()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->NoPlayerLeft();
}
} // namespace

void CWarResultProcess::PlaceBushou(CBushouHandle g, CShiroHandle castle, int)
{
    if (!IsPlaceable(g))
        return;
    const CUnitHandle unit = g->GetUnit();
    SettleBushou(g, castle);
    // An other corps whose leader was placed goes on under its new commander
    // (of his house or of the commander's own): nobody when none is left.
    for (int i : {1, 3}) {
        if (!m_leader[i].IsEqual(g) || g->GetUnit().IsEqual(unit))
            continue;
        const CBushouHandle next = IsValidUnit(unit) ? unit->GetCommander() : CBushouHandle();
        m_leader[i] = IsPlaceable(next) && !next.IsEqual(g) ? next : CBushouHandle();
    }
}

void CWarResultProcess::SettleBushou(CBushouHandle g, CShiroHandle castle)
{
    const CDaimyouHandle winner = IsValidBushou(m_winnerShushou) ? m_winnerShushou->GetDaimyou() : CDaimyouHandle();
    const int side = GetSideOfBushou(g);
    CShiroHandle c = castle;
    if (!IsValidShiro(c)) {
        const CShiroHandle bySide[4] = {m_firstShiro, m_gundanShiro[0], m_secondShiro, m_gundanShiro[1]};
        c = bySide[side];
        if (!IsValidShiro(c) && IsOnWinningSide(g) && (g->IsInClan() || g->IsIndependent()))
            c = g->GetCastle();
    }
    if (side == 1 || side == 3) {
        const CUnitHandle unit = g->GetUnit();
        const bool leader = g->IsUnitLeader() != 0;
        // Nowhere of his side's to go: his own castle, else he is a ronin.
        if (!IsValidShiro(c))
            c = g->GetCastle();
        if (IsValidShiro(c))
            c->MoveGeneralIn(g, 0);
        else
            g->BecomeRonin(CBushouHandle(), winner);
        if (leader) {
            // The corps he led is now led by its next commander, if any is left.
            const CBushouHandle next =
                IsValidUnit(unit) && !unit->GetCommander().IsEqual(g) ? unit->GetCommander() : CBushouHandle();
            if (IsOfLeaderDaimyou1(g))
                m_leader[1] = IsPlaceable(next) ? next : CBushouHandle();
            else if (IsOfLeaderDaimyou3(g))
                m_leader[3] = IsPlaceable(next) ? next : CBushouHandle();
        }
        return;
    }
    if (g->IsUprising()) {
        const CUnitHandle unit = g->GetUnit();
        if (!IsValidUnit(unit))
            return;
        CBushouList members;
        unit->GetMembers(members);
        for (POSITION pos = members.GetTailPosition(); pos;) {
            const CBushouHandle m = members.GetPrev(pos);
            if (!IsPlaceable(m))
                continue;
            unit->RemoveMember(m);
            // The uprising's own people go back to the spare pool; anyone
            // else who marched with it leaves play as a general does.
            if (m->IsUprisingPoolMember())
                m->Clear();
            else
                m->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
        }
        return;
    }
    if (IsValidShiro(c)) {
        if (IsSiege() && IsOfLeaderDaimyou2(g) && !IsOnLosingSide(g) && c.IsEqual(m_battleShiro)) {
            m_battleShiro->MoveGeneralIn(g, 1);
        } else if (g->IsInClan()) {
            if (g->IsDaimyou() && IsOfLeaderDaimyou2(g) && IsLastCastleTaken()) {
                SendDaimyouAway(g, c, winner);
            } else if (IsValidBushou(c->GetLord()) && c->GetLord()->IsIndependent()) {
                c->MoveGeneralIn(g, 0);
                g->BecomeIndependent(winner);
            } else {
                c->ReceiveArrivingGeneral(g);
            }
        } else {
            c->ReceiveArrivingGeneral(g);
        }
        return;
    }
    if (g->IsDaimyou())
        SendDaimyouAway(g, CShiroHandle(), winner);
    else
        g->BecomeRonin(CBushouHandle(), winner);
}

void CWarResultProcess::SendDaimyouAway(CBushouHandle g, CShiroHandle castle, CDaimyouHandle winner)
{
    const CShiroHandle own = g->GetCastle();
    const CDaimyouHandle house = g->GetDaimyou();
    // Out of the taken castle, into a castle his house still holds.
    CShiroHandle to;
    if (IsValidShiro(castle) && !castle.IsEqual(m_battleShiro) && castle->GetOwner().IsEqual(house))
        to = castle;
    if (!IsValidShiro(to) && IsValidDaimyou(house)) {
        CShiroList held;
        house->GetCastles(held);
        CShiroList others;
        for (POSITION pos = held.GetHeadPosition(); pos;) {
            const CShiroHandle k = held.GetNext(pos);
            if (IsValidShiro(k) && !k.IsEqual(m_battleShiro))
                others.AddTail(k);
        }
        // The taken castle's fallback first, when it is still his house's.
        if (IsValidShiro(m_secondShiro) && !m_secondShiro.IsEqual(m_battleShiro) && m_secondShiro->GetOwner().IsEqual(house))
            to = m_secondShiro;
        else if (!others.IsEmpty())
            to = others.GetHead();
    }
    if (IsValidShiro(own))
        own->RemoveGeneralFromPlaces(g);
    if (IsValidShiro(to))
        to->MoveGeneralIn(g, 0);
    else if (!IsValidDaimyou(house) || !house->GetGeneral().IsEqual(g))
        g->BecomeRonin(CBushouHandle(), winner);
    else if (IsValidShiro(own))
        // The head of a house with no castle left stays where the records
        // can end his house.
        own->MoveGeneralIn(g, 0);
}

void CWarResultProcess::AwardMerit(int group, CBushouHandle g)
{
    if (!IsPlaceable(g) || g->IsDaimyou() || g->IsRebelLeader() || !IsOnWinningSide(g))
        return;
    int base = m_mapSize;
    if (IsSiege()) {
        if (IsOfLeaderDaimyou0(g))
            base = IsValidShiro(m_battleShiro) && m_battleShiro->IsMainCastle() ? 3 : 2;
        if (IsOfLeaderDaimyou2(g))
            base = 1;
    }
    const int merit = group == kResultRetreated ? 2 * base : (base + 1) * (base + 1) + (base + 1) / 2;
    g->AddMerit(merit);
}

void CWarResultProcess::AwardAllMerit()
{
    for (int side = 0; side < SideCount; ++side)
        for (int group = 0; group < GroupCount; ++group) {
            const CBushouList generals = m_bushouList[group][side];
            for (POSITION pos = generals.GetHeadPosition(); pos;)
                AwardMerit(group, generals.GetNext(pos));
        }
}

LRESULT CWarResultProcess::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_state == 1) {
        if (message == kLeftButtonDown)
            m_waitForEffect = 0;
        if (message == kRightButtonDown && NoPlayerRemains()) {
            ++m_rightClicks;
            if (m_rightClicks >= 2)
                PlaySoundEffect(kTakeOverClickSound, 0);
        }
    }
    return CMainViewProcess::OnWindowMessage(message, wParam, lParam);
}

void CWarResultProcess::BeginWait(int token, int32_t corpsData)
{
    m_waiting = token;
    m_waitToken = token;
    m_waitCorps = corpsData;
    m_waitSince = GetTickCountMs();
}

bool CWarResultProcess::WaitOver()
{
    if (!m_waiting)
        return true;
    // A notice that never comes does not hold the campaign for ever.
    if (GetTickCountMs() - m_waitSince < static_cast<uint32_t>(kWaitTimeoutMs))
        return false;
    EndWait();
    return true;
}

void CWarResultProcess::EndWait()
{
    if (m_state == 21 && IsValidGundanUnit(m_movingGundan)) {
        const CUnitHandle unit = ToUnitHandle(m_movingGundan);
        unit->SetMapPosition(m_secondPoint.x, m_secondPoint.y);
        GetUiSink().RefreshMapUnit(unit->GetId());
        m_movingGundan = CGundanUnitHandle();
    }
    m_waiting = 0;
    m_waitToken = 0;
    m_waitCorps = 0;
}

void CWarResultProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (code != kAnimationEndNotice || !m_waiting) {
        CMainViewProcess::OnNotify(code, a, b);
        return;
    }
    // A notice that names an animation counts only for the one this wait
    // started: the castle's by its id, a corps' walk by the corps. The
    // main view's own notice at an animation's end names none (0, 0).
    const bool unnamed = a == 0 && b == 0;
    if (m_state == 1 && (unnamed || a == m_waitToken))
        EndWait();
    else if (m_state == 21 && (unnamed || b == m_waitCorps))
        EndWait();
}
