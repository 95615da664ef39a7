/*
 * Runs a castle's work as a small state machine: Step begins it once, then feeds each answer of
 * StepSub back as the next sub-state, until a negative one hands control to the parent.
 */
#include "dialogs/ShiroProcess.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"

// m_owner is declared before m_castle and so is initialised first, which is why it reads the
// parameter.
CShiroProcess::CShiroProcess(CProcess* parent, CShiroHandle castle)
    : CMainViewProcess(parent),
      m_owner(IsValidShiro(castle) ? castle->GetOwner() : NullDaimyouHandle),
      m_castle(castle),
      m_state(1000),
      m_subState(1000)
{
}

CShiroProcess::~CShiroProcess() = default;

bool CShiroProcess::CanStart() { return IsValidShiro(m_castle) && IsValidDaimyou(m_owner); }

void CShiroProcess::OnBegin() { m_castle->CountLandNeighbours(); }

void CShiroProcess::Step()
{
    switch (m_state) {
    case 1000:
        OnBegin();
        m_state = 1001;
        [[fallthrough]];
    case 1001: {
        const int next = StepSub(m_subState);
        if (next < 0) {
            m_state = 0;
            m_subState = 1000;
            SwitchTo(GetParent(), false);
        } else {
            m_subState = next;
        }
        break;
    }
    case 0:
    case 1:
    case 2:
        SwitchTo(GetParent(), false);
        break;
    default:
        m_state = 1000;
        break;
    }
}
