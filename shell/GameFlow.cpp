/*
 * Drives the program from the opening through the months to the ending as a state machine, one
 * state per Step. Step takes a pending jump first, then sets the state to follow before it pushes
 * the child for the present one, so the flow finds its next state ready when it runs again.
 * Children come from a table of factories that other parts fill by registering. With no factory
 * nothing is pushed, and the next Step simply goes on from the new state.
 */
#include "shell/GameFlow.h"

#include "records/SaveLoadTask.h"
#include "shell/MonthChange.h"
#include "shell/TurnProcess.h"

namespace {

// Starts out all null, which MakeFlowStep reads as nobody supplying the step.
FlowStepFactory g_factories[static_cast<int>(FlowStep::Count)] = {};
SavedGameTaskFactory g_saveTask = nullptr;

CFlowStepArgs Movie(const char* name, int mode)
{
    CFlowStepArgs args;
    args.movie = name;
    args.mode = mode;
    return args;
}

CFlowStepArgs Mode(int mode)
{
    CFlowStepArgs args;
    args.mode = mode;
    return args;
}

}  // namespace

FlowStepFactory RegisterFlowStep(FlowStep step, FlowStepFactory factory)
{
    // The step is used as the index unchecked, so it must be a real step below Count.
    FlowStepFactory& slot = g_factories[static_cast<int>(step)];
    FlowStepFactory previous = slot;
    slot = factory;
    return previous;
}

CProcess* MakeFlowStep(FlowStep step, CProcess* parent, const CFlowStepArgs& args)
{
    FlowStepFactory factory = g_factories[static_cast<int>(step)];
    return factory ? factory(parent, args) : nullptr;
}

SavedGameTaskFactory RegisterSavedGameTask(SavedGameTaskFactory factory)
{
    SavedGameTaskFactory previous = g_saveTask;
    g_saveTask = factory;
    return previous;
}

CProcess* MakeSavedGameTask(CProcess* parent, int operation)
{
    return g_saveTask ? g_saveTask(parent, operation) : nullptr;
}

void RegisterSaveLoadTask()
{
    RegisterSavedGameTask([](CProcess* parent, int operation) -> CProcess* {
        return new CSaveLoadTask(parent, operation);
    });
}


CGameFlowProcess::CGameFlowProcess(CGameDoc* doc, CFlowContext* context) : CProcess(doc), m_context(context) {}

void CGameFlowProcess::Push(FlowStep step, const CFlowStepArgs& args)
{
    // Step has already moved m_state on, so a missing child needs no further handling here.
    if (CProcess* child = MakeFlowStep(step, this, args))
        SwitchTo(child, true);
}

void CGameFlowProcess::Step()
{
    // A jump request; any other value is only cleared.
    const int32_t jump = GetResult();
    // The accepted range runs from 1001 to 1010, so kFlowOpening (1000) cannot be reached by a
    // jump. A request of 1004 makes this very Step run the month state.
    if (jump >= kFlowReplayOpening && jump <= kFlowLogo)
        m_state = jump;
    // Cleared once read, or the next Step would take the same jump again.
    if (jump != 0)
        SetResult(0);

    switch (m_state) {
    case kFlowOpening:
    case kFlowReplayOpening:
        m_state = kFlowTitle;
        Push(FlowStep::Movie, Movie("opening.avi", 0));
        break;
    case kFlowTitle:
        m_state = kFlowStartupChoice;
        Push(FlowStep::Logo, Mode(1));
        break;
    case kFlowStartupChoice:
        m_state = kFlowMonth;
        // The mark is used up by whichever comes first. A new game reaches the end test, starts
        // the music there and hands 0 to the turns. A saved game whose turn order still names a
        // daimyo goes straight to the turns, which receive 1.
        m_freshStart = 1;
        Push(FlowStep::Startup, CFlowStepArgs());
        break;
    case kFlowMonth:
        // With no context there is no turn to continue, so the month goes through the end test.
        m_state = m_context && m_context->HasTurnDaimyou() ? kFlowTurns : kFlowEndTest;
        break;
    case kFlowEndTest:
        if (m_freshStart) {
            if (m_context)
                m_context->StartGameMusic();
            m_freshStart = 0;
        }
        // Without a context the game is never over, and the months keep turning.
        if (m_context && m_context->IsGameOver()) {
            m_state = kFlowEnding;
            // The ending is already set as the next state, so it follows whether or not a save
            // task is made.
            if (m_context->IsAutoSaveMode())
                if (CProcess* save = MakeSavedGameTask(this, kSaveTaskExtraSave))
                    SwitchTo(save, true);
        } else {
            m_state = kFlowEvents;
            Push(FlowStep::MonthChange, CFlowStepArgs());
        }
        break;
    case kFlowEvents:
        m_state = kFlowTurns;
        Push(FlowStep::Events, CFlowStepArgs());
        break;
    case kFlowTurns: {
        CFlowStepArgs args;
        args.freshStart = m_freshStart;
        m_freshStart = 0;
        m_state = kFlowMonth;
        Push(FlowStep::Turns, args);
        break;
    }
    // Only changes the state; the turns are pushed by the Step after this one.
    case kFlowTurnsWithoutEvents:
        m_state = kFlowTurns;
        break;
    case kFlowEnding:
        m_state = kFlowLogo;
        Push(FlowStep::Ending, CFlowStepArgs());
        break;
    case kFlowLogo:
        m_state = kFlowTitle;
        Push(FlowStep::Logo, Mode(0));
        break;
    // A state outside the list starts again from the opening.
    default:
        m_state = kFlowOpening;
        break;
    }
}

CFlowJumpProcess::CFlowJumpProcess(CGameDoc* doc, int32_t target) : CProcess(doc), m_target(target) {}

void CFlowJumpProcess::Step()
{
    // The flow finds the target as its result at its next Step; a target outside the range checked
    // there changes nothing.
    SetResultByType(kFlowTypeId, m_target);
    SwitchTo(GetParent(), false);
}
