#pragma once
// The battle states a unit's decision queues: a move, an attack, a stratagem,
// works, a fast-horse order. The battle flow runs their steps with the view;
// their rule effect is here, so a battle without the view applies the same.
// Every one ends the acting unit's action, and in a phase without the
// player's commands hands on to the next unit.

#include "battle/model/WarState.h"
#include "platform/core/Geometry.h"

class CWarAttackPattern;
class CWarButai;

enum {
    kWarStateMoving = 10,
    kWarStateAttack,
    kWarStateKonran,
    kWarStateChouhatsu,
    kWarStateShikiteika,
    kWarStateSaku,
    kWarStateDote,
    kWarStateHakai,
    kWarStateKabegoe,
    kWarStateShutsujin,
    kWarStateKobu,
    kWarStateNaiou,
    kWarStateKouyuu,
    kWarStateIkkatsu,
};

// A state acted out by one unit: the manager's selected unit when made.
class CWarButaiActionState : public CWarState {
public:
    CWarButaiActionState();
    CWarButai* GetButai() const { return m_unit; }
    void SetButai(CWarButai* unit) { m_unit = unit; }
    void Apply(CWarManager& manager, CWarStateMachine* sm) override;
    // Whether carrying out the command ends the unit's action for the phase; 1 when made.
    void SetEndAction(int flag) { m_endAction = flag; }
    int GetEndAction() const { return m_endAction; }
    // After a command of the player's own, his main command handler comes back;
    // the selection is cleared either way.
    int Exit(CWarStateMachine& sm) override;

protected:
    virtual void Effect(CWarManager& manager, CWarStateMachine* sm) = 0;
    // The move asks the unit's controller what follows instead.
    virtual bool FinishesButai() const { return true; }

private:
    CWarButai* m_unit;
    int m_endAction = 1;
    // The unit acted under its controller, or in the computer's phase: no
    // input of the player's comes back after it.
    bool m_automatic = false;
};

class CWarButaiMovingState : public CWarButaiActionState {
public:
    int GetStateKind() const override { return kWarStateMoving; }
    void SetTarget(CPoint cell) { m_target = cell; }
    CPoint GetTarget() const { return m_target; }
    // With a view the walk starts when the state is entered, input ignored
    // while it lasts; the rest of the move waits until the unit's drawn
    // object has arrived. Without one the whole move is made at once.
    int Enter(CWarStateMachine& sm) override;
    int Update(CWarStateMachine& sm) override;
    // After a move of the player's own, the attack from the new cell is offered.
    int Exit(CWarStateMachine& sm) override;

protected:
    void Effect(CWarManager& manager, CWarStateMachine* sm) override;
    bool FinishesButai() const override { return false; }

private:
    CPoint m_target = CPoint(-1, -1);
    bool m_walkStarted = false;
};

class CWarAttackState : public CWarButaiActionState {
public:
    int GetStateKind() const override { return kWarStateAttack; }
    void Set(CWarAttackPattern* pattern, CWarButai* attacker, CPoint target);
    CPoint GetTarget() const { return m_target; }

protected:
    void Effect(CWarManager& manager, CWarStateMachine* sm) override;

private:
    CWarAttackPattern* m_pattern = nullptr;
    CPoint m_target = CPoint(-1, -1);
};

// A state aimed at one unit.
class CWarTargetState : public CWarButaiActionState {
public:
    void SelectButai(CWarButai* target) { m_target = target; }
    CWarButai* GetTarget() const { return m_target; }

private:
    CWarButai* m_target = nullptr;
};

// A state aimed across one side of the unit's cell.
class CWarDirectionState : public CWarButaiActionState {
public:
    void SelectDirection(int d) { m_direction = d; }
    int GetDirection() const { return m_direction; }

private:
    int m_direction = 4;
};

#define VK_WAR_ACTION_STATE(Name, Base, Kind)                                    \
    class Name : public Base {                                                   \
    public:                                                                      \
        int GetStateKind() const override { return Kind; }                       \
                                                                                 \
    protected:                                                                   \
        void Effect(CWarManager& manager, CWarStateMachine* sm) override;        \
    };
VK_WAR_ACTION_STATE(CWarKonranState, CWarTargetState, kWarStateKonran)
VK_WAR_ACTION_STATE(CWarChouhatsuState, CWarTargetState, kWarStateChouhatsu)
VK_WAR_ACTION_STATE(CWarHayaumaNaiouState, CWarTargetState, kWarStateNaiou)
VK_WAR_ACTION_STATE(CWarHayaumaIkkatsuState, CWarTargetState, kWarStateIkkatsu)
VK_WAR_ACTION_STATE(CWarShikiteikaState, CWarButaiActionState, kWarStateShikiteika)
VK_WAR_ACTION_STATE(CWarKousakuSakuState, CWarButaiActionState, kWarStateSaku)
VK_WAR_ACTION_STATE(CWarKousakuDoteState, CWarButaiActionState, kWarStateDote)
VK_WAR_ACTION_STATE(CWarHayaumaKobuState, CWarButaiActionState, kWarStateKobu)
VK_WAR_ACTION_STATE(CWarHayaumaKouyuuState, CWarButaiActionState, kWarStateKouyuu)
VK_WAR_ACTION_STATE(CWarKousakuHakaiState, CWarDirectionState, kWarStateHakai)
VK_WAR_ACTION_STATE(CWarKousakuKabegoeState, CWarDirectionState, kWarStateKabegoe)
#undef VK_WAR_ACTION_STATE

// Sends a reserve unit into the battle on a cell.
class CWarHayaumaShutsujinState : public CWarButaiActionState {
public:
    int GetStateKind() const override { return kWarStateShutsujin; }
    void Set(CWarButai* reserve, CPoint cell)
    {
        m_reserve = reserve;
        m_cell = cell;
    }

protected:
    void Effect(CWarManager& manager, CWarStateMachine* sm) override;

private:
    CWarButai* m_reserve = nullptr;
    CPoint m_cell = CPoint(-1, -1);
};
