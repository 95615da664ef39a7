#pragma once
// A battle run to its end with no input: the deployment of both armies, then
// day after day the queued battle states, each one's rule effect applied in
// the order they come. The battle flow wraps the same states with the view's
// animations; here nothing waits. A phase of the player's commands has no one
// to give them, so the run stops there.

#include <cstdint>

class CWarBattleView;
class CWarManager;
class CWarState;
class CWarStateMachine;

class CWarHeadlessRunner {
public:
    // Told of every state once its effect has been applied.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnState(const CWarState& state) = 0;
    };

    explicit CWarHeadlessRunner(CWarManager& manager, CWarStateMachine* sm = nullptr);

    void SetObserver(Observer* observer) { m_observer = observer; }
    // Starts the manager (weather, patterns) with the view, which may be null.
    void Start(int climate, CWarBattleView* view);
    // Each army places its units in its deployment phases; the first day is queued.
    void Deploy();
    // The deployment as the battle flow's placement state runs it, one phase
    // at a time. Begin makes army 0 active with its first phase's units.
    static void BeginDeployment(CWarManager& manager);
    // The active army's controller places the phase's units (an empty phase
    // just passes); once both armies have placed, the computer sides look at
    // the field again and the first day is queued. False then.
    static bool DeployPhase(CWarManager& manager);
    // Applies the next queued state; false when none is queued or it is the
    // player's command phase.
    bool Step();
    // Steps until the battle is over, no state is left or the limit of states
    // is reached; answers the outcome.
    int32_t Run(long maxStates);
    long GetStateCount() const { return m_states; }

private:
    CWarManager& m_manager;
    CWarStateMachine* m_sm;
    Observer* m_observer = nullptr;
    long m_states = 0;
};
