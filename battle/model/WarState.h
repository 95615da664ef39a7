#pragma once
// The battle states as the battle model queues them. Taking a state and
// running its steps is the battle flow's; what a state changes in the battle
// is its rule effect, here, so a battle runs the same rules with or without the view.

class CWarManager;
class CWarStateMachine;

enum { kWarStateCommand = 1, kWarStateAfterCommand = 2, kWarStateEveryTurn = 3 };

class CWarState {
public:
    virtual ~CWarState() = default;
    virtual int GetStateKind() const = 0;
    // The state's effect on the battle when it is entered.
    virtual void Apply(CWarManager& manager, CWarStateMachine* sm)
    {
        (void)manager;
        (void)sm;
    }
};

// The player's command phase: what happens comes from the player's commands.
class CWarCommandState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateCommand; }
};

// A phase without the player's commands: the next unit that may act is given
// its turn; with none left the next phase begins.
class CWarAfterCommandState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateAfterCommand; }
    void Apply(CWarManager& manager, CWarStateMachine* sm) override;
};

// The start of a battle day: the day, the map's daily processing, the end
// test, then the first phase.
class CWarEveryTurnState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateEveryTurn; }
    void Apply(CWarManager& manager, CWarStateMachine* sm) override;
};
