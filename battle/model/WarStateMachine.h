#pragma once
// What the battle model asks of the battle flow's state machine: showing the
// battle's messages. Without a state machine (a battle settled without the
// view) the messages are dropped.

class CWarButai;

class CWarStateMachine {
public:
    virtual ~CWarStateMachine() = default;
    // A battle message with its display kind (58 for the battle's own).
    virtual void ShowText(const char* text, int kind)
    {
        (void)text;
        (void)kind;
    }
    // The machine itself holds a state it has not entered yet.
    virtual bool HasPendingState() const { return false; }
    // A battle message about the unit's general.
    virtual void ShowMessage(CWarButai* unit, const char* text, int kind)
    {
        (void)unit;
        (void)text;
        (void)kind;
    }
};
