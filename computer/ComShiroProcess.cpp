/*
 * Runs a computer castle's turn as a chain of steps, each made by a factory from a shared table.
 * OnBegin picks the castle's target, then StepSub looks up the current sub state, starts that step
 * as a child and answers the sub state that follows. Steps without a factory are skipped, so the
 * chain works with a partly filled table. RegisterComTroopSteps has to run before the turn for the
 * four troop steps to take part.
 */
#include "computer/ComShiroProcess.h"

#include "computer/ComInterceptStep.h"
#include "computer/ComTroopSteps.h"
#include "records/Shiro.h"
#include "world/Validity.h"

#include <new>

namespace {
// Indexed by the ComCastleStep value; Count only gives the size and must not be used as a step.
ComCastleStepFactory g_castleSteps[static_cast<int>(ComCastleStep::Count)] = {};

// The row's next value, not its place in the table or its number, decides what follows.
struct ComCastleRow {
    int subState;
    ComCastleStep step;
    int next;
};
// The transport step runs fourth although its number is 2008.
const ComCastleRow kComCastleRows[] = {
    {2001, ComCastleStep::Trade, 2002},        {2002, ComCastleStep::Intercept, 2003},
    {2003, ComCastleStep::Recruit, 2008},      {2008, ComCastleStep::Transport, 2004},
    {2004, ComCastleStep::GundanMove, 2005},   {2005, ComCastleStep::GundanAttack, 2006},
    {2006, ComCastleStep::GundanCoordinate, 2007}, {2007, ComCastleStep::Plot, 2009},
    {2009, ComCastleStep::Construction, 2010}, {2010, ComCastleStep::Develop, 2},
};
}  // namespace

// Answers the factory it replaces, so a caller can restore it. A null factory switches the step
// off.
ComCastleStepFactory RegisterComCastleStep(ComCastleStep step, ComCastleStepFactory factory)
{
    ComCastleStepFactory& slot = g_castleSteps[static_cast<int>(step)];
    ComCastleStepFactory previous = slot;
    slot = factory;
    return previous;
}

CProcess* MakeComCastleStep(ComCastleStep step, CProcess* parent, CShiroHandle castle)
{
    ComCastleStepFactory factory = g_castleSteps[static_cast<int>(step)];
    return factory ? factory(parent, castle) : nullptr;
}

// Fills four slots and leaves the others as they are; each step is made with one attempt. Calling
// it again replaces whatever was put into these four slots in between.
void RegisterComTroopSteps()
{
    RegisterComCastleStep(ComCastleStep::Intercept, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComInterceptStep(parent, castle, 1);
    });
    RegisterComCastleStep(ComCastleStep::GundanMove, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComGundanMoveStep(parent, castle, 1);
    });
    RegisterComCastleStep(ComCastleStep::GundanAttack, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComGundanAttackStep(parent, castle, 1);
    });
    RegisterComCastleStep(ComCastleStep::GundanCoordinate, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComGundanCoordinateStep(parent, castle, 1);
    });
}

CComShiroProcess::CComShiroProcess(CProcess* parent, CShiroHandle castle) : CShiroProcess(parent, castle) {}

CComShiroProcess::~CComShiroProcess() = default;

void CComShiroProcess::OnBegin()
{
    // The base runs first, and the target is chosen afterwards for a valid castle only. The attack
    // step later reads this raw target in its BuildCandidates, so the choice has to be made before
    // the steps run.
    CShiroProcess::OnBegin();
    CShiroHandle castle = GetShiro();
    if (!IsValidShiro(castle))
        return;
    // The raw target: the checked one answers only for a player's castle.
    if (!castle->IsDelegated())
        castle->SetTargetCastleRaw(castle->ChooseEnemyTarget());
}

// With only the troop steps registered, 1000 becomes 2001, Trade has no factory, and 2002 starts
// Intercept and answers 2003. From 2003 the loop passes Recruit and Transport and starts the corps
// move at 2004. The rows form one chain without a circle, which is why the loop ends.
int CComShiroProcess::StepSub(int subState)
{
    if (subState == 1000)
        subState = 2001;
    // A step that is not built is passed over in the same pass.
    for (;;) {
        const ComCastleRow* row = nullptr;
        for (const ComCastleRow& r : kComCastleRows)
            if (r.subState == subState)
                row = &r;
        // The last row leads to 2, which has no row, so the sequence finishes with -1. An unknown
        // sub state ends it the same way.
        if (!row)
            return -1;
        // A factory that answers null, for instance because memory ran out, is skipped just like
        // an empty slot.
        if (CProcess* step = MakeComCastleStep(row->step, this, GetShiro())) {
            SwitchTo(step, true);
            return row->next;
        }
        subState = row->next;
    }
}
