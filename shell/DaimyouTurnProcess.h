#pragma once
// The main-view process that acts for one daimyo: the player's and the
// computer's turns, the order phases and the daimyo walks derive from it. It
// refuses to start for a daimyo who has left play; the daimyo may also leave
// play while it runs, so subclasses test validity before they act.

#include "shell/MainViewProcess.h"

class CDaimyouTurnProcess : public CMainViewProcess {
public:
    CDaimyouTurnProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CDaimyouTurnProcess() override;

    bool CanStart() override;
    void OnEnd() override {}

    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    // The clan head; the null general when the daimyo is gone.
    CBushouHandle GetDaimyouBushou() const;
    // The clan head's castle; the null castle when the daimyo is gone.
    CShiroHandle GetMainShiro() const;

private:
    CDaimyouHandle m_daimyou;
};
