/*
 * Holds the frame that the castle's troop steps share. CanStart tests the castle and has the
 * derived class fill m_candidates; PickAndCreate then works out the spare soldiers, asks the
 * derived class for a target and a force size, gathers the force and lets it create the order. The
 * spare figure is kept in m_available, which the derived methods read, so it must be set before
 * they are asked.
 */
#include "computer/ComShiroStep.h"

#include "computer/ComOrders.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <climits>

// INT_MAX means that no pick has been made yet, so GetAvailableTroops sets no limit before the
// first PickAndCreate.
CComShiroStep::CComShiroStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_attempts(attempts), m_available(INT_MAX)
{
}

CComShiroStep::~CComShiroStep() { m_candidates.RemoveAll(); }

bool CComShiroStep::CanStart()
{
    if (!CCommand::CanStart())
        return false;
    if (!IsCastleTurn(6, 0))
        return false;
    CShiroHandle castle = GetShiro();
    if (castle->CountGenerals() < 2 || castle->ComputeStrength(1) < 1000 || castle->GetRations() < 1000)
        return false;
    // The summary the sequence rebuilt when it began.
    if (castle->TestCorpsNearWide(0))
        return false;
    // The candidates are built last, after the cheaper tests on the castle, and an empty list
    // drops the step.
    return BuildCandidates(m_candidates) > 0 && !m_candidates.IsEmpty();
}

void CComShiroStep::Step()
{
    // IsEnabled is asked only in the starting state. A disabled step goes straight to state 1
    // without using an attempt.
    if (m_ownState == 1000 && !IsEnabled()) {
        m_ownState = 1;
        return;
    }
    StepAttempts(*this, m_ownState, m_attempts);
}

CCommand* CComShiroStep::PickAndCreate()
{
    if (m_candidates.IsEmpty())
        return nullptr;
    CShiroHandle castle = GetShiro();
    const int spare = castle->GetSoldiers() - 1000;
    const int idle = castle->ComputeStrength(1);
    // The smaller of the idle strength and the soldiers above 1000, never below 0. With 2600
    // soldiers and a strength of 1800 it is 1600; with 1400 soldiers it is 400, too few for an
    // order.
    m_available = idle < (spare > 0 ? spare : 0) ? idle : (spare > 0 ? spare : 0);
    if (m_available < 500)
        return nullptr;
    CComForce force;
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;) {
        CShiroHandle c = m_candidates.GetNext(pos);
        // The first accepted candidate wins, so the order in which BuildCandidates sorted the list
        // is the order of preference.
        if (AcceptTarget(c)) {
            force.target = c;
            break;
        }
    }
    if (!IsValidShiro(force.target))
        return nullptr;
    const int size = GetForceSize(force.target);
    if (size < 500 || !AssembleForce(force, size))
        return nullptr;
    CCommand* order = CreateOrder(force);
    // Removed only when an order came out of it, so the next attempt does not send a second corps
    // to the same castle.
    if (order)
        m_candidates.RemoveHandle(force.target);
    return order;
}

// force.target must be set before the call, because the rations depend on the way to it. Too few
// rations or no idle general gives false, and the castle itself is not changed here.
bool CComShiroStep::AssembleForce(CComForce& force, int soldiers)
{
    CShiroHandle castle = GetShiro();
    const int rations = GetExpeditionRationsBetween(castle, force.target, soldiers);
    if (rations > castle->GetRations())
        return false;
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    // Walking the idle generals can count one past the end: never more than there are.
    int k = CShiro::CountGeneralsNeeded(idle, soldiers);
    if (k > static_cast<int>(idle.GetCount()))
        k = static_cast<int>(idle.GetCount());
    force.generals.RemoveAll();
    for (int i = 0; i < k; ++i)
        force.generals.AddTail(idle.RemoveHead());
    force.soldiers = soldiers;
    force.rations = rations;
    return !force.generals.IsEmpty();
}

CCommand* CComShiroStep::KeepIfChecked(CCommand* order, const CMapPoint& toward)
{
    return KeepComOrderIfChecked(order, GetShiro(), toward);
}
