#pragma once
// The input modes of the player's phase: the resting command mode, the
// destination of a selected unit, the final facing, the attack after a move,
// the modes while a command menu is open, and the pickers of a command's
// target unit, direction or sortie cell. What they decide goes to the battle
// manager, the units and the battle states; the view only shows.

#include "battle/flow/WarMouseHandler.h"
#include "battle/model/WarButaiList.h"

#include <vector>

class CWarState;

// Selects the unit and, in the player's phase, replaces the stack with its
// destination mode; false (the old selection kept) when it may not act now
// or has already acted.
bool SelectWarButaiAndMove(CWarMouseHandlerStack& stack, CWarButai* unit);
// The selected unit faces the pointer and the resting mode comes back.
bool FinishWarDirection(CWarMouseHandlerStack& stack);
// An attack on the unit under the pointer with what reaches it (mask of
// attack-point bits): one usable kind attacks at once, several ask which.
bool AttackWarAtPointer(CWarMouseHandlerStack& stack, int mask);

class CWarCommandMainMouseHandler : public CWarMouseHandler {
public:
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnLButtonUp(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override;
    void OnChar(CWarMouseHandlerStack& stack) override;

    // OK to the end-of-phase question ends the player's phase.
    static void AskEndCommands(CWarMouseHandlerStack& stack);

private:
    void ClickButai(CWarMouseHandlerStack& stack, CPoint cell);
    void DragToLeader(CWarMouseHandlerStack& stack, CPoint cell);

    CPoint m_press = CPoint(-1, -1);
};

// While a command menu of the selected unit is open: 0 the main menu, 1 the attack kinds.
class CWarCommandMouseHandler : public CWarMouseHandler {
public:
    explicit CWarCommandMouseHandler(int mode) : m_mode(mode) {}
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    int GetMode() const { return m_mode; }

private:
    int m_mode;
};

// The selected unit turns toward the pointer; a click keeps that facing.
class CWarDirectionMouseHandler : public CWarMouseHandler {
public:
    CWarDirectionMouseHandler() = default;
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    void OnMouseMove(CWarMouseHandlerStack& stack) override;

protected:
    CWarDirectionMouseHandler(int first, int second) : m_first(first), m_second(second) {}

private:
    int m_first = 6022;
    int m_second = 6023;
};

// After a move (or the attack command): a click on an enemy in reach
// attacks it, a click elsewhere ends the unit's action facing the pointer,
// and a cancel takes the move back. Input waits while the unit walks.
class CWarAttackPointMouseHandler : public CWarDirectionMouseHandler {
public:
    explicit CWarAttackPointMouseHandler(CWarButai* unit);
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    void OnMouseMove(CWarMouseHandlerStack& stack) override;
    void OnIdle(CWarMouseHandlerStack& stack) override;
    CWarButai* GetButai() const { return m_unit; }

private:
    bool IsWalking() const;
    CWarButai* m_unit;
};

// The selected unit's destination: a cell in its reach walks it there; the
// unit itself turns it; another commandable acting unit is selected instead;
// anything else keeps its facing. Each activation puts a move taken back
// (the unit and its formation) where they started.
class CWarMovePointMouseHandler : public CWarMouseHandler {
public:
    explicit CWarMovePointMouseHandler(CWarButai* unit);
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    void OnIdle(CWarMouseHandlerStack& stack) override;
    CWarButai* GetButai() const { return m_unit; }
    CPoint GetStartCell() const { return m_start; }

private:
    struct Member {
        CWarButai* unit;
        CPoint cell;
        int facing;
    };
    void PutBack(CWarMouseHandlerStack& stack);

    CWarButai* m_unit;
    CPoint m_start;
    int m_facing;
    std::vector<Member> m_members;
};

// The cell on which a reserve unit enters the field; no cancel.
class CWarShutsujinMouseHandler : public CWarMouseHandler {
public:
    explicit CWarShutsujinMouseHandler(CWarButai* reserve) : m_reserve(reserve) {}
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;

private:
    CWarButai* m_reserve;
};

// The target unit of a command among the candidates. The state (and the
// handler to install on success) belong to the picker until it hands them on.
class CWarSelectButaiMouseHandler : public CWarMouseHandler {
public:
    CWarSelectButaiMouseHandler(const CWarButaiPtrList& candidates, CWarMouseHandler* success, CWarState* state);
    ~CWarSelectButaiMouseHandler() override;
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnIdle(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    const CWarButaiPtrList& GetCandidates() const { return m_candidates; }

private:
    CWarButaiPtrList m_candidates;
    CWarMouseHandler* m_success;
    CWarState* m_state;
};

// The direction of a command among the allowed sides (bit d for facing d).
class CWarSelectDirMouseHandler : public CWarMouseHandler {
public:
    CWarSelectDirMouseHandler(int mask, CWarMouseHandler* success, CWarState* state, int first, int second);
    ~CWarSelectDirMouseHandler() override;
    int OnCancel(CWarMouseHandlerStack& stack) override;
    void OnActivate(CWarMouseHandlerStack& stack) override;
    void OnDeactivate(CWarMouseHandlerStack& stack) override;
    void OnLButtonDown(CWarMouseHandlerStack& stack) override;
    void OnRButtonDown(CWarMouseHandlerStack& stack) override { OnCancel(stack); }
    void OnMouseMove(CWarMouseHandlerStack& stack) override;
    int GetMask() const { return m_mask; }

private:
    int m_mask;
    CWarMouseHandler* m_success;
    CWarState* m_state;
    int m_first;
    int m_second;
};
