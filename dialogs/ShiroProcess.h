#pragma once
// The base of work done castle by castle (the computer's per-castle sequence,
// the delegated castles' policies). It binds a castle and its owner at
// creation, recounts the castle's open sides when it starts and then runs the
// subclass's numbered sub-steps, one per idle pass, until one answers a
// negative value.

#include "shell/MainViewProcess.h"

class CShiroProcess : public CMainViewProcess {
public:
    CShiroProcess(CProcess* parent, CShiroHandle castle);
    ~CShiroProcess() override;

    // The castle and the owner it had at creation are both valid.
    bool CanStart() override;
    void Step() override;

    virtual void OnBegin();
    // The next sub-state; negative ends the process.
    virtual int StepSub(int subState)
    {
        (void)subState;
        return -1;
    }

    CShiroHandle GetShiro() const { return m_castle; }
    CDaimyouHandle GetOwner() const { return m_owner; }
    int32_t GetState() const { return m_state; }

private:
    CDaimyouHandle m_owner;
    CShiroHandle m_castle;
    int32_t m_state;
    int m_subState;
};
