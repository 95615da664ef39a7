#pragma once
// The battle states as the battle model queues them. Taking a state and
// running its steps is the battle flow's; what a state changes in the battle
// is its rule effect, here, so a battle runs the same rules with or without the view.

class CWarGundan;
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

    // The battle flow's steps, run by the state machine one per idle pass:
    // Enter when the state becomes current, Update on every later pass until
    // the next queued state is begun, Exit just before it is deleted. Enter or
    // Update answering 0 ends the battle. By default the rule effect is
    // applied once, on the first Update, and the battle ends once it is over.
    virtual int Enter(CWarStateMachine& sm);
    virtual int Update(CWarStateMachine& sm);
    virtual int Exit(CWarStateMachine& sm);
    // A battle command (ids 4000-4041) and a view's notification; ignored by default.
    virtual void Command(CWarStateMachine& sm, int id);
    virtual void Notify(CWarStateMachine& sm, int code, int a, int b);
    // The rule effect has been applied.
    int IsApplied() const { return m_applied; }

protected:
    // Applies the rule effect unless it was applied before; answers 0 once the battle is over.
    int ApplyOnce(CWarStateMachine& sm);

private:
    int m_applied = 0;
};

// The player's command phase: what happens comes from the player's commands.
class CWarCommandState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateCommand; }
    // The phase's army, the active one when the state is entered.
    int Enter(CWarStateMachine& sm) override;
    // Ends the battle once it is over; carries out a requested end of the
    // turn. Without a battle view nobody can give commands, so the phase
    // passes as if the player had ended the turn.
    int Update(CWarStateMachine& sm) override;
    // A command of the player's menu for the selected unit (ids 4000-4033).
    void Command(CWarStateMachine& sm, int id) override;

    // The player's command input closes and the phase passes to the next unit.
    static int QueueAfterCommand();
    // Back to the resting command mode with nothing selected.
    static void ReturnToMain();
    // All the acting units of the state's own army have acted: the player is
    // asked whether to end the phase.
    bool AskEndTurn(CWarManager& manager);

private:
    CWarGundan* m_army = nullptr;
};

// A phase without the player's commands: the next unit that may act is given
// its turn in a state of its own; with none left the next phase begins.
class CWarAfterCommandState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateAfterCommand; }
    void Apply(CWarManager& manager, CWarStateMachine* sm) override;
    // A requested end of the turn is carried out first.
    int Update(CWarStateMachine& sm) override;
};

// The start of a battle day: the command areas, the day with the weather and
// both armies' daily processing, the end test, the map's daily processing,
// then the first phase.
class CWarEveryTurnState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateEveryTurn; }
    void Apply(CWarManager& manager, CWarStateMachine* sm) override;
    // The day starts as soon as the state is entered.
    int Enter(CWarStateMachine& sm) override;
    int Update(CWarStateMachine& sm) override;
};
