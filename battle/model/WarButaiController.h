#pragma once
// Who decides for one battle unit when its turn comes without the player's
// hand: the computer's controller by the unit's order, the player's by the
// policy the player gave. Both run the steps of CWarButaiAI; a decision either
// queues one battle state or ends in the unit's FinishAction.

#include "battle/model/WarButaiAI.h"

class CWarButai;
class CWarStateMachine;

class CWarButaiController : public CWarButaiAI {
public:
    virtual bool IsUserController() const = 0;
    // The unit's decision; always 1.
    virtual int Act(CWarStateMachine* sm, CWarButai* head) = 0;
    // What follows a queued move once it has ended; always 1.
    virtual int AutoAct(CWarStateMachine* sm, CWarButai* head) = 0;
};

class CWarUserButaiController : public CWarButaiController {
public:
    bool IsUserController() const override { return true; }
    int Act(CWarStateMachine* sm, CWarButai* head) override;
    int AutoAct(CWarStateMachine* sm, CWarButai* head) override;
};

class CWarComButaiController : public CWarButaiController {
public:
    bool IsUserController() const override { return false; }
    int Act(CWarStateMachine* sm, CWarButai* head) override;
    int AutoAct(CWarStateMachine* sm, CWarButai* head) override;

private:
    // Order 4 without a usable target cell: the fight where the unit stands.
    int FightLocally(CWarButai* unit);
    // An order step that did nothing: a stratagem, else the action ends.
    int Fallback(CWarButai* unit);
};
