#pragma once
// The battle controller's holder of the current battle state and of the one
// that follows it, and the states' channel to the battle's messages. A state
// never switches the machine itself: it queues its successor with the battle
// manager, and the controller makes it pending and begins it at its next
// step. Without a controller (a battle run without the flow, in tests) the
// messages are dropped.

#include "world/Handles.h"

class CGameProcess;
class CWarBattleView;
class CWarButai;
class CWarState;

class CWarStateMachine {
public:
    CWarStateMachine() = default;
    // The process that shows the battle's messages: the battle controller.
    explicit CWarStateMachine(CGameProcess* controller) : m_controller(controller) {}
    // Deletes the current and the pending state.
    virtual ~CWarStateMachine();
    CWarStateMachine(const CWarStateMachine&) = delete;
    CWarStateMachine& operator=(const CWarStateMachine&) = delete;

    // A battle message with its display kind (58 for the battle's own).
    virtual void ShowText(const char* text, int kind);
    // The machine itself holds a state it has not entered yet.
    virtual bool HasPendingState() const { return m_hasPending != 0; }
    // A battle message about the unit's general.
    virtual void ShowMessage(CWarButai* unit, const char* text, int kind);
    void ShowMessageEx(CBushouHandle general, const char* text, int kind);
    void ShowNotice(const char* text, int kind);
    void ShowPictureMessage(int picture, const char* text, int kind);

    // The pending state becomes current: the old one's Exit, its deletion,
    // then the switch. Nothing without a pending state.
    void Apply();
    // Takes the state; an older pending state is applied first.
    void SetPending(CWarState* state);
    // Apply, then the current state's Enter (Update); 0 without a current state.
    int Begin();
    int Update();
    // Apply, then the current state receives the command or notification;
    // ignored without a current state.
    void Command(int id);
    void Notify(int code, int a, int b);

    CWarState* GetCurrent() const { return m_current; }
    // The battle view of the current battle; none when the battle has no view.
    CWarBattleView* GetView() const;

private:
    CWarState* m_current = nullptr;
    CWarState* m_pending = nullptr;
    int m_hasPending = 0;
    CGameProcess* m_controller = nullptr;
};
