/*
 * Runs a daimyo's walk as a state machine: each Step does one stretch of work and leaves in
 * m_state where the next one resumes. Corps and castles are gathered through virtual operations
 * into member lists, which last across steps while a child process is run for one entry after
 * another. The game may change in between, so each handle is tested again as it leaves its list.
 */
#include "shell/DaimyouWalkProcess.h"

#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"

namespace {
CastleNeedsDevelopmentTest g_needsDevelopment = nullptr;

enum {
    kStart = 1000,
    kCollectUnits = 1001,
    kUnits = 1002,
    kCastles = 1003,
    kCastlesToo = 1004,
    kDaimyouSteps = 1005,
    kCastleVisits = 1006,
    kFinalSteps = 1007,
    kDone = 1008,
};
}  // namespace

// Returns the former test so that a caller can put it back; null makes every castle answer no.
CastleNeedsDevelopmentTest RegisterCastleNeedsDevelopment(CastleNeedsDevelopmentTest test)
{
    CastleNeedsDevelopmentTest previous = g_needsDevelopment;
    g_needsDevelopment = test;
    return previous;
}

bool ComCastleNeedsDevelopment(CShiroHandle castle) { return g_needsDevelopment && g_needsDevelopment(castle); }

CDaimyouWalkProcess::CDaimyouWalkProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouTurnProcess(parent, daimyou), m_state(kStart), m_subState(1000)
{
}

CDaimyouWalkProcess::~CDaimyouWalkProcess() = default;

int32_t CDaimyouWalkProcess::KeyGundanSoldiers(CGundanUnitHandle corps, int32_t) { return corps->GetSoldiers(); }

int32_t CDaimyouWalkProcess::KeyShiroGenerals(CShiroHandle castle, int32_t) { return castle->CountGenerals(); }

void CDaimyouWalkProcess::PrepareCastles(CShiroListEx& castles)
{
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle castle = castles.GetNext(pos);
        if (!IsValidShiro(castle))
            continue;
        CNaiseiUnitHandle work = castle->GetNaiseiUnit();
        if (!IsValidNaiseiUnit(work))
            continue;
        if (!castle->HasGenerals() && castle->HasMerchant() && ComCastleNeedsDevelopment(castle)) {
            // The castle is finished here, as the disbanded unit's members must not be read below.
            castle->DisbandNaiseiUnit(work, 1);
            continue;
        }
        // One pass over a copy: a move that leaves the unit as it was must
        // not keep the walk going for ever.
        CBushouList members;
        ToUnitHandle(work)->GetMembers(members);
        // Counting down to 2 leaves the last member in the unit: of four, the first three are
        // moved, and a unit of one or none is untouched.
        for (int n = static_cast<int>(members.GetCount()); n >= 2; --n)
            castle->MoveGeneralIn(members.RemoveHead(), 1);
    }
}

void CDaimyouWalkProcess::Step()
{
    const CDaimyouHandle daimyou = GetDaimyou();
    switch (m_state) {
    case kStart:
        OnWalkStart();
        // the corps are collected in the same step
        [[fallthrough]];
    case kCollectUnits:
        CollectUnits(m_corps);
        if (m_corps.IsEmpty()) {
            // Without corps neither OnUnitsStart nor OrderUnits is called.
            m_state = kCastlesToo;
            break;
        }
        OnUnitsStart();
        OrderUnits(m_corps);
        [[fallthrough]];
    case kUnits:
        // The next state is set in advance and put back to kUnits only when a child starts, so the
        // following Step goes on with the remaining corps. Corps that get no child are passed over
        // within the same step.
        m_state = kCastles;
        while (!m_corps.IsEmpty()) {
            CGundanUnitHandle corps = m_corps.RemoveHead();
            if (!IsValidGundanUnit(corps) || !ToUnitHandle(corps)->GetDaimyou().IsEqual(daimyou))
                continue;
            if (CProcess* child = CreateUnitProcess(corps)) {
                SwitchTo(child, true);
                m_state = kUnits;
                break;
            }
        }
        break;
    case kCastles:
    case kCastlesToo:
        CollectCastles(m_castles);
        if (m_castles.IsEmpty()) {
            // Without castles the walk ends here, skipping the daimyo steps and the final steps
            // too.
            m_state = kDone;
            break;
        }
        PrepareCastles(m_castles);
        m_state = kDaimyouSteps;
        [[fallthrough]];
    case kDaimyouSteps: {
        // A result of 0 or more is kept for the next Step, which re-enters here without collecting
        // the castles again.
        const int next = DaimyouStep(m_subState);
        if (next >= 0) {
            m_subState = next;
            break;
        }
        OrderCastles(m_castles);
        // FinalStep shares m_subState, so it has to be reset for that sequence to begin at 1000 as
        // well.
        m_subState = 1000;
        m_state = kCastleVisits;
        break;
    }
    case kCastleVisits:
        m_state = kFinalSteps;
        while (!m_castles.IsEmpty()) {
            CShiroHandle castle = m_castles.RemoveHead();
            // A castle may have been lost during an earlier visit, so its owner is compared again.
            if (!IsValidShiro(castle) || !castle->GetOwner().IsEqual(daimyou))
                continue;
            if (CProcess* child = CreateCastleProcess(castle)) {
                SwitchTo(child, true);
                m_state = kCastleVisits;
                break;
            }
        }
        break;
    case kFinalSteps: {
        const int next = FinalStep(m_subState);
        if (next >= 0) {
            m_subState = next;
            break;
        }
        // Set before returning, so that a further Step would only return to the parent again.
        m_state = kDone;
        ReturnToParent();
        break;
    }
    case kDone:
    case 0:
    case 1:
    case 2:
        ReturnToParent();
        break;
    default:
        m_state = kStart;
        break;
    }
}
