#pragma once
// The process that runs one battle in the battle view (or, without a window,
// with no view at all): it starts the battle manager with the battlefield's
// climate and queues the deployment; on each idle pass it begins the state a
// battle state queued or updates the current one. When a state reports the
// battle over it announces the outcome, awards the battle experience, plays
// the outcome sound and hands the result to the aftermath, which replaces it
// under its parent.

#include "world/GameProcess.h"

#include <memory>

class CWarManager;
class CWarStateMachine;

class CWarController : public CGameProcess {
public:
    enum { TypeId = 35769 };
    enum { Constructed = 1000, Running = 4, Ending = 2 };

    explicit CWarController(CProcess* parent);
    // The manager stops pointing at the machine before it goes.
    ~CWarController() override;

    int32_t GetTypeId() const override { return TypeId; }
    bool CanStart() override;
    void Step() override;
    LRESULT OnCommand(UINT id) override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    // True while the battle in its view waits for the player's clicks: his
    // deployment by hand, or his phase's resting mode with nothing queued.
    bool IsWaitingForInput() const override;

    int GetState() const { return m_state; }
    CWarStateMachine* GetStateMachine() const { return m_machine.get(); }

    // The climate of the battlefield: 1 on a flooded cell of army 1's corps,
    // else 2 under heavy snow, else 0.
    static int GetClimate(CWarManager& manager);
    // The outcome messages; nothing for a battle without a fitting case.
    void AnnounceOutcome();
    // The outcome's sound effect: 45 undecided, 7 the player's army won,
    // between computer armies 8 or 42 by the winner, else 9.
    static int GetOutcomeSound(CWarManager& manager);

private:
    // One step of the battle: the queued state is begun, else the current one updated.
    void Tick();
    void End();

    int32_t m_state = Constructed;
    std::unique_ptr<CWarStateMachine> m_machine;
};
