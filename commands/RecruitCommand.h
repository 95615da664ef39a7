#pragma once
// Winning over the ronin who stay at a castle: a general of the castle who
// has not acted approaches one ronin, and two chance rolls decide. The
// player does it from the menu for his command castle; the computer tries
// every ronin of the castle with every idle general.

#include "commands/ShiroCommand.h"
#include "world/HandleLists.h"

class CRecruitCommand : public CShiroCommand {
public:
    CRecruitCommand(CProcess* parent, CShiroHandle castle);
    ~CRecruitCommand() override;

    // "沒有浪人。" first, then the castle checks.
    bool CheckSubject() override;
    // The computer's step: nothing is shown.
    void Step() override;

    // In percent. 0 for a ronin whose linked clan is the recruiter's (it
    // dismissed him or he left it): he never comes back to it.
    static int GetFirstChance(CBushouHandle ronin, CBushouHandle recruiter);
    // The second roll's chance; gated: 0 when the first chance is none. It
    // may be negative; a recruiter without a clan has none.
    static int GetChance(CBushouHandle ronin, CBushouHandle recruiter, bool gated);
    // The game's generator: the first roll, and only after it succeeded the second.
    static bool TryRecruit(CBushouHandle ronin, CBushouHandle recruiter);
    // He joins the recruiter's clan in the recruiter's castle.
    static void Recruit(CBushouHandle ronin, CBushouHandle recruiter);
    static int32_t GetAbilitySumKey(CBushouHandle general, int32_t unused);
    static int32_t GetChanceKey(CBushouHandle general, int32_t roninId);
};

// The recruitment dialog without its window.
class CRecruitChoice {
public:
    explicit CRecruitChoice(CShiroHandle castle);

    CShiroHandle GetShiro() const { return m_castle; }
    // The castle's in-castle generals who have not acted, best politics first.
    const CBushouList& GetRecruiters() const { return m_recruiters; }
    // The castle's ronin who have not acted.
    const CBushouList& GetRonin() const { return m_ronin; }
    CBushouHandle GetRecruiter() const { return m_recruiter; }
    CBushouHandle GetTarget() const { return m_target; }
    // Only candidates are taken; false otherwise.
    bool SetRecruiter(CBushouHandle general);
    bool SetTarget(CBushouHandle ronin);
    // Both chosen: the preview may be shown and OK pressed.
    bool IsReady() const;
    // The second roll's chance; 0 for a ronin this clan let go.
    int GetPreview() const;

private:
    CShiroHandle m_castle;
    CBushouList m_recruiters;
    CBushouList m_ronin;
    CBushouHandle m_recruiter;
    CBushouHandle m_target;
};

// The program's dialog; answers true for OK. Until it is registered nobody
// is asked and nobody is approached.
using RecruitDialogRunner = bool (*)(CRecruitChoice& choice);
RecruitDialogRunner RegisterRecruitDialog(RecruitDialogRunner runner);

class CPlayerRecruitCommand : public CRecruitCommand {
public:
    CPlayerRecruitCommand(CProcess* parent, CShiroHandle castle);
    ~CPlayerRecruitCommand() override;

    bool CanStart() override;
    void Step() override;
    void OnEnd() override;
};
