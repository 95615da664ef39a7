/*
 * Runs a computer house's turn by answering the daimyo walk's questions: which corps and castles
 * take part, in what order, and which child process handles each. The house-level steps come from
 * a table of factories filled by registration, and DaimyouStep walks it with sub-states 2001 to
 * 2007, starting one child per pass and returning the sub-state to resume at. PrepareCastles
 * settles the enemy and rebuilds the castle summaries before the inherited preparation runs.
 * Registration has to come before the first computer turn, because an empty slot is passed over
 * without any notice.
 */
#include "computer/ComDaimyouProcess.h"

#include "commands/RewardPunishCommand.h"
#include "computer/ComCastleSteps.h"
#include "computer/ComDaimyouSteps.h"
#include "computer/ComPlayerWalk.h"
#include "computer/ComShiroProcess.h"
#include "computer/GundanAutoCommand.h"
#include "map/MapPoints.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "shell/TurnProcess.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <climits>
#include <new>

namespace {
ComDaimyouStepFactory g_daimyouSteps[static_cast<int>(ComDaimyouStep::Count)] = {};

// These sub-states map one to one onto ComDaimyouStep: 2001 is slot 0, MoveLord, and 2007 is slot
// 6, Choutei. Adding a step means moving the last number as well, or the loop in DaimyouStep stops
// short of it.
enum { kFirstDaimyouStep = 2001, kLastDaimyouStep = 2007 };

int32_t ComTurnCorpsSoldiersKey(CGundanUnitHandle corps, int32_t) { return corps->GetSoldiers(); }
int32_t ComTurnCastleGeneralsKey(CShiroHandle castle, int32_t) { return castle->CountGenerals(); }

// A candidate whose head is gone has no headquarters: it sorts after every
// candidate with one.
int32_t ComTurnCourtDistanceKey(CDaimyouHandle d, int32_t)
{
    CShiroHandle hq = d->GetHeadquarters();
    if (!IsValidShiro(hq) || !hq->GetPosition().IsValid())
        return INT_MAX;
    return GetCourtMapPoint().Distance(hq->GetPosition());
}

// True as soon as one castle of the other house lies in a province at distance 0 or 1 from one of
// ours. Castles without a valid province are left out of the test.
bool HoldsCastleNear(CDaimyouHandle other, const CCountryList& own)
{
    CShiroList castles;
    other->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CCountryHandle there = castles.GetNext(pos)->GetCountry();
        if (!IsValidCountry(there))
            continue;
        for (POSITION at = own.GetHeadPosition(); at;) {
            CCountryHandle here = own.GetNext(at);
            if (IsValidCountry(here) && here->GetDistanceTo(there) <= 1)
                return true;
        }
    }
    return false;
}
}  // namespace

// Hands back the factory it replaces, so a caller can put it back later. Registering a null
// factory empties the slot, and the turn then skips that step.
ComDaimyouStepFactory RegisterComDaimyouStep(ComDaimyouStep step, ComDaimyouStepFactory factory)
{
    ComDaimyouStepFactory& slot = g_daimyouSteps[static_cast<int>(step)];
    ComDaimyouStepFactory previous = slot;
    slot = factory;
    return previous;
}

CComDaimyouProcess::CComDaimyouProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouWalkProcess(parent, daimyou)
{
}

CComDaimyouProcess::~CComDaimyouProcess() = default;

void CComDaimyouProcess::CollectUnits(CGundanUnitList& corps)
{
    corps.RemoveAll();
    const CDaimyouHandle daimyou = GetDaimyou();
    if (!IsValidDaimyou(daimyou))
        return;
    CShiroList castles;
    daimyou->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle castle = castles.GetNext(pos);
        CUnitList units;
        castle->GetUnits(units);
        for (POSITION at = units.GetHeadPosition(); at;) {
            CUnitHandle u = units.GetNext(at);
            if (IsValidUnit(u) && u->IsGundanUnit() && !u->HasActed())
                corps.AddTail(ToGundanUnitHandle(u));
        }
    }
}

void CComDaimyouProcess::OrderUnits(CGundanUnitList& corps)
{
    // The corps list's sort takes 1 for largest first: 0 puts the weakest first.
    corps.Sort(ComTurnCorpsSoldiersKey, 0, 0);
}

// The acted test is repeated because the list was built earlier in the turn, and a corps may have
// been used since then.
CProcess* CComDaimyouProcess::CreateUnitProcess(CGundanUnitHandle corps)
{
    if (!IsValidGundanUnit(corps) || ToUnitHandle(corps)->HasActed())
        return nullptr;
    return new (std::nothrow) CGundanAutoCommand(this, corps);
}

void CComDaimyouProcess::PrepareCastles(CShiroListEx& castles)
{
    CheckEnemy();
    // Each castle's summary, which its steps and its neighbours' read this turn.
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle castle = castles.GetNext(pos);
        if (IsValidShiro(castle))
            castle->BuildProfile();
    }
    CDaimyouWalkProcess::PrepareCastles(castles);
}

void CComDaimyouProcess::CollectCastles(CShiroListEx& castles)
{
    castles.RemoveAll();
    if (IsValidDaimyou(GetDaimyou()))
        GetDaimyou()->GetCastles(castles);
}

void CComDaimyouProcess::OrderCastles(CShiroListEx& castles)
{
    // The castle list's sort takes 1 for largest first.
    castles.Sort(ComTurnCastleGeneralsKey, 0, 1);
}

CProcess* CComDaimyouProcess::CreateCastleProcess(CShiroHandle castle)
{
    return new (std::nothrow) CComShiroProcess(this, castle);
}

// Example: called with 1000 while slots 0 and 1 are empty, it moves from 2001 to 2003, starts the
// Advise step and returns 2004. A factory that yields null is treated like an empty slot. The
// result is -1 when no step was started.
int CComDaimyouProcess::DaimyouStep(int subState)
{
    if (subState == 1000)
        subState = kFirstDaimyouStep;
    // Unregistered steps are passed over within the same pass.
    while (subState >= kFirstDaimyouStep && subState <= kLastDaimyouStep) {
        const int index = subState - kFirstDaimyouStep;
        // After the last step comes 2, which lies outside the loop's range, so the search ends
        // there instead of wrapping round.
        const int next = subState == kLastDaimyouStep ? 2 : subState + 1;
        ComDaimyouStepFactory factory = g_daimyouSteps[index];
        CProcess* step = factory ? factory(this, GetDaimyou(), 1) : nullptr;
        if (step) {
            SwitchTo(step, true);
            return next;
        }
        subState = next;
    }
    return -1;
}

// Returns 2 even if the command could not be allocated, so the turn still moves on to its end.
int CComDaimyouProcess::FinalStep(int subState)
{
    if (subState != 1000 && subState != 3001)
        return -1;
    if (CProcess* reward = new (std::nothrow) CRewardPunishCommand(this, GetDaimyou()))
        SwitchTo(reward, true);
    return 2;
}

// A valid enemy is kept as it is. When PickEnemy finds nobody, the null handle is stored and the
// next call searches again.
void CComDaimyouProcess::CheckEnemy()
{
    const CDaimyouHandle daimyou = GetDaimyou();
    if (!IsValidDaimyou(daimyou) || IsValidDaimyou(daimyou->GetEnemy()))
        return;
    daimyou->SetEnemy(PickEnemy());
}

CDaimyouHandle CComDaimyouProcess::PickEnemy() const
{
    const CDaimyouHandle daimyou = GetDaimyou();
    if (!IsValidDaimyou(daimyou))
        return NullDaimyouHandle;
    const CBushouHandle head = daimyou->GetGeneral();
    // A missing head counts as policy 0, so the fame test below, which needs policy 1,
    // dereferences head only when it is valid.
    const int policy = IsValidBushou(head) ? head->GetAim() : 0;
    CCountryList own;
    // Fills own for the neighbour test as well as counting. Under policy 1, a head with fame 3
    // stops looking at 5 provinces.
    const int provinces = daimyou->GetCountries(own, 1);
    // Regional unification stops looking once the house holds as many
    // provinces as its head's fame can carry.
    if (policy == 1 && provinces >= head->GetFamousness() + 2)
        return NullDaimyouHandle;
    CDaimyouList candidates;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle other(id);
        if (!IsValidDaimyou(other) || daimyou->IsSelfOrAlly(other))
            continue;
        if (HoldsCastleNear(other, own))
            candidates.AddTail(other);
    }
    if (candidates.IsEmpty())
        return NullDaimyouHandle;
    // Nearest the court first; ties keep id order.
    candidates.Sort(ComTurnCourtDistanceKey, 0, 0);
    // Policy 0 takes the candidate nearest the court, while the other policies take the opposite
    // end of the same list.
    return policy == 0 ? candidates.GetHead() : candidates.GetTail();
}

void RegisterComputerPlayers()
{
    RegisterTurnHook(TurnHook::ComputerTurn, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new (std::nothrow) CComDaimyouProcess(parent, daimyou);
    });
    RegisterTurnHook(TurnHook::PlayerAutoTurn, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new (std::nothrow) CComPlayerWalkProcess(parent, daimyou);
    });
    RegisterComTroopSteps();
    RegisterComDaimyouSteps();
    RegisterComCastleSteps();
}
