#pragma once
// The root of the document's process chain: the opening, the title, the
// start-up choice and the endless loop of months, each a child process the
// flow pushes and waits for. The flow does no work itself.
#include "runtime/Process.h"

// What the flow asks of the document.
class CFlowContext {
public:
    virtual ~CFlowContext() = default;
    // The turn order still names a daimyo: a saved game continues a month.
    virtual bool HasTurnDaimyou() = 0;
    virtual bool IsGameOver() = 0;
    virtual bool IsAutoSaveMode() = 0;
    // The music of a game that starts: track 4, repeating.
    virtual void StartGameMusic() = 0;
};

// The children of the flow. Each part of the program that supplies one
// registers its factory; a step nobody registered makes no process, and the
// flow goes on at once.
enum class FlowStep { Movie, Logo, Startup, MonthChange, Events, Turns, Ending, Count };

struct CFlowStepArgs {
    const char* movie = nullptr;  // Movie: the file name
    int mode = 0;                 // Movie: 0 skippable, 1 not; Logo: 0 logo, 1 title
    int freshStart = 0;           // Turns: the first month of a game that has just started
};

using FlowStepFactory = CProcess* (*)(CProcess* parent, const CFlowStepArgs& args);
// Answers the factory it replaces; none unregisters.
FlowStepFactory RegisterFlowStep(FlowStep step, FlowStepFactory factory);
// A new child of the step, or none when nobody supplies it.
CProcess* MakeFlowStep(FlowStep step, CProcess* parent, const CFlowStepArgs& args);

// The saved-game task, supplied by the saved games: operations 0-9 load that
// slot, 20-23 start that scenario, 36 is the extra save at the end of a game.
enum : int { kSaveTaskScenario = 20, kSaveTaskExtraSave = 36 };
using SavedGameTaskFactory = CProcess* (*)(CProcess* parent, int operation);
SavedGameTaskFactory RegisterSavedGameTask(SavedGameTaskFactory factory);
// None while nobody supplies it.
CProcess* MakeSavedGameTask(CProcess* parent, int operation);
// The saved games' own task (records/SaveLoadTask.h) becomes the flow's.
void RegisterSaveLoadTask();
// Every step that needs no window: the saved-game task, the month change, the
// month's turns and the events (defined with the game's parts,
// shell/GameParts.cpp, which know the events). The window build adds its screens.
void RegisterGameFlowSteps();

enum : int32_t {
    kFlowTypeId = 0x8000,
    kFlowOpening = 1000,
    kFlowReplayOpening = 1001,
    kFlowStartupChoice = 1002,
    kFlowTitle = 1003,
    kFlowMonth = 1004,
    kFlowEndTest = 1005,
    kFlowEvents = 1006,
    kFlowTurns = 1007,
    kFlowTurnsWithoutEvents = 1008,
    kFlowEnding = 1009,
    kFlowLogo = 1010,
};

class CGameFlowProcess : public CProcess {
public:
    CGameFlowProcess(CGameDoc* doc, CFlowContext* context);

    int32_t GetTypeId() const override { return kFlowTypeId; }
    void Step() override;

    int32_t GetState() const { return m_state; }
    CFlowContext* GetContext() const { return m_context; }

private:
    void Push(FlowStep step, const CFlowStepArgs& args);

    CFlowContext* m_context;
    int32_t m_state = kFlowOpening;
    int m_freshStart = 0;
};

// Makes the flow jump: from the root down, the first flow takes the target
// as its jump request, and this process returns. Started at the top of the
// chain, so that every process below the root ends first.
class CFlowJumpProcess : public CProcess {
public:
    CFlowJumpProcess(CGameDoc* doc, int32_t target);
    void Step() override;

private:
    int32_t m_target;
};
