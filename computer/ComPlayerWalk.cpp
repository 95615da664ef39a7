/*
 * Supplies the lists, the sorting and the child processes for a walk over a player's delegated
 * castles and their corps. The base class drives the walk; the overrides here decide who takes
 * part, in what order and with which process. Castle processes come from a table of factories
 * shared by all walks, which has to be filled through RegisterDelegatedCastlePolicy beforehand.
 */
#include "computer/ComPlayerWalk.h"

#include "computer/GundanAutoCommand.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Validity.h"

#include <new>

namespace {
// One slot for each policy from 0 to 3; an empty slot means that castles with this policy get no
// process.
DelegatedCastleFactory g_policies[4] = {};

int32_t PlayerWalkCorpsSoldiersKey(CGundanUnitHandle corps, int32_t) { return corps->GetSoldiers(); }
int32_t PlayerWalkCastleGeneralsKey(CShiroHandle castle, int32_t) { return castle->CountGenerals(); }
}  // namespace

// Answers the factory that was in the slot, so a caller can put it back later. Null can mean an
// empty slot or a policy out of range, and in the second case nothing is stored. Passing null
// empties the slot.
DelegatedCastleFactory RegisterDelegatedCastlePolicy(int policy, DelegatedCastleFactory factory)
{
    if (policy < 0 || policy > 3)
        return nullptr;
    DelegatedCastleFactory previous = g_policies[policy];
    g_policies[policy] = factory;
    return previous;
}

CComPlayerWalkProcess::CComPlayerWalkProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouWalkProcess(parent, daimyou)
{
}

CComPlayerWalkProcess::~CComPlayerWalkProcess() = default;

void CComPlayerWalkProcess::CollectUnits(CGundanUnitList& corps)
{
    // Emptied before the daimyou is checked, so an invalid one leaves no corps of an earlier call
    // in the list.
    corps.RemoveAll();
    if (!IsValidDaimyou(GetDaimyou()))
        return;
    CShiroList castles;
    GetDaimyou()->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CUnitList units;
        castles.GetNext(pos)->GetUnits(units);
        for (POSITION at = units.GetHeadPosition(); at;) {
            CUnitHandle u = units.GetNext(at);
            // Units that are not corps are dropped here, which is what makes the conversion to a
            // corps handle fit.
            if (IsValidUnit(u) && u->IsGundanUnit() && u->IsCastleDelegated() && !u->HasActed())
                corps.AddTail(ToGundanUnitHandle(u));
        }
    }
}

void CComPlayerWalkProcess::OrderUnits(CGundanUnitList& corps)
{
    // Strongest first: the corps list's sort takes 1 for largest first.
    corps.Sort(PlayerWalkCorpsSoldiersKey, 0, 1);
}

CProcess* CComPlayerWalkProcess::CreateUnitProcess(CGundanUnitHandle corps)
{
    // HasActed is asked again although CollectUnits filtered on it, since a corps may have acted
    // after the list was made.
    if (!IsValidGundanUnit(corps) || ToUnitHandle(corps)->HasActed())
        return nullptr;
    return new (std::nothrow) CGundanAutoCommand(this, corps);
}

void CComPlayerWalkProcess::CollectCastles(CShiroListEx& castles)
{
    castles.RemoveAll();
    if (!IsValidDaimyou(GetDaimyou()))
        return;
    CShiroList all;
    GetDaimyou()->GetCastles(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CShiroHandle c = all.GetNext(pos);
        if (c->IsDelegated())
            castles.AddTail(c);
    }
}

void CComPlayerWalkProcess::OrderCastles(CShiroListEx& castles)
{
    // Most generals first.
    castles.Sort(PlayerWalkCastleGeneralsKey, 0, 1);
}

// The policy is range-checked before it indexes the table. Null comes back for a policy out of
// range, for an empty slot, or when the factory itself answers null.
CProcess* CComPlayerWalkProcess::CreateCastleProcess(CShiroHandle castle)
{
    const int policy = castle->GetDelegationPolicy();
    if (policy < 0 || policy > 3 || !g_policies[policy])
        return nullptr;
    return g_policies[policy](this, castle);
}
