#pragma once
// The clan head retires in favour of an heir the player picks among the
// house's successors. Only the player does it, from the daimyo menu.

#include "commands/PlayerDaimyouCommand.h"
#include "world/HandleLists.h"

class CRetireCommand : public CDaimyouCommand {
public:
    // The heir candidates are collected once, here.
    CRetireCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CRetireCommand() override;

    void Step() override = 0;
    // The daimyo checks, then code 10073 without a candidate.
    bool CheckSubject() override;
    void FormatFailure(int code, CString& text) override;

    const CBushouList& GetHeirCandidates() const { return m_candidates; }
    // The succession; false (nothing changed) for anyone but a candidate.
    bool Retire(CBushouHandle heir);

private:
    CBushouList m_candidates;
};

// The heir dialog without its window.
class CHeirChoice {
public:
    explicit CHeirChoice(const CBushouList& candidates);

    const CBushouList& GetCandidates() const { return m_candidates; }
    CBushouHandle GetHeir() const { return m_heir; }
    bool SetHeir(CBushouHandle heir);
    bool IsReady() const;

private:
    CBushouList m_candidates;
    CBushouHandle m_heir;
};

using HeirDialogRunner = bool (*)(CHeirChoice& choice);
HeirDialogRunner RegisterHeirDialog(HeirDialogRunner runner);

class CPlayerRetireCommand : public CPlayerDaimyouDialogCommand<CRetireCommand> {
public:
    CPlayerRetireCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerRetireCommand() override;

    void OnEnd() override;

protected:
    bool AskPlayer() override;
    // The two messages and the succession.
    int CarryOut() override;

private:
    CBushouHandle m_heir;
};
