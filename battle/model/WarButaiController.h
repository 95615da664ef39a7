#pragma once
// Who decides for one battle unit: the player or the computer. What each does
// when the unit's turn comes is the unit controllers' own rules; until they are
// in place a controller queues nothing (the unit finishes its action).

class CWarButai;
class CWarStateMachine;

class CWarButaiController {
public:
    virtual ~CWarButaiController() = default;
    virtual bool IsUserController() const = 0;
    // 1 when a battle state was queued for the unit.
    virtual int Act(CWarStateMachine* sm, CWarButai* head)
    {
        (void)sm;
        (void)head;
        return 0;
    }
    virtual int AutoAct(CWarStateMachine* sm, CWarButai* head)
    {
        (void)sm;
        (void)head;
        return 0;
    }
};

class CWarUserButaiController : public CWarButaiController {
public:
    bool IsUserController() const override { return true; }
};

class CWarComButaiController : public CWarButaiController {
public:
    bool IsUserController() const override { return false; }
};
