#pragma once
// A clan head gives one of the clan's princesses in marriage to one of the
// clan's own generals. Only the player does it, from the daimyo menu.

#include "commands/PlayerDaimyouCommand.h"
#include "world/HandleLists.h"

// For CHimeList::CollectIf: an unmarried princess of the clan (its id times
// 65536 in the argument), twelve or older, promised to no negotiation.
int IsMarriageablePrincess(CHimeHandle princess, int32_t daimyouIdShifted);

class CMarriageCommand : public CDaimyouCommand {
public:
    CMarriageCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CMarriageCommand() override;

    void Step() override = 0;
    // The daimyo checks, then code 10000 (no bride), else 10001 (no groom).
    bool CheckSubject() override;
    void FormatFailure(int code, CString& text) override;

    // A general of the clan who may take a wife at all: not the head, none
    // of the head's kin, unmarried, male.
    static bool IsGroomCandidate(CDaimyouHandle clan, CBushouHandle general);
    // The pair may marry: a groom candidate who is no kin of the bride
    // (her father, brothers, grandfather ...), and a bride of the clan.
    static bool CanMarry(CDaimyouHandle clan, CBushouHandle groom, CHimeHandle bride);
};

// The marriage dialog without its window: the brides and grooms the clan
// may pair, and the pair chosen so far.
class CMarriageChoice {
public:
    explicit CMarriageChoice(CDaimyouHandle clan);

    CDaimyouHandle GetDaimyou() const { return m_clan; }
    // Every princess who may marry one of the grooms, in id order.
    const CHimeList& GetBrides() const { return m_brides; }
    // Every groom who may marry one of the brides, in the clan's order.
    const CBushouList& GetGrooms() const { return m_grooms; }
    // What the lists offer now: the grooms who may marry the chosen bride,
    // the brides whom the chosen groom may marry (all without one).
    void GetGroomOffer(CBushouList& out) const;
    void GetBrideOffer(CHimeList& out) const;
    CBushouHandle GetGroom() const { return m_groom; }
    CHimeHandle GetBride() const { return m_bride; }
    // Only an offered party is taken; false otherwise.
    bool SetGroom(CBushouHandle groom);
    bool SetBride(CHimeHandle bride);
    bool IsReady() const;

private:
    CDaimyouHandle m_clan;
    CHimeList m_brides;
    CBushouList m_grooms;
    CBushouHandle m_groom;
    CHimeHandle m_bride;
};

// The program's dialog; true for OK. Until one is registered nobody is
// asked and nobody marries.
using MarriageDialogRunner = bool (*)(CMarriageChoice& choice);
MarriageDialogRunner RegisterMarriageDialog(MarriageDialogRunner runner);

class CPlayerMarriageCommand : public CPlayerDaimyouCommand<CMarriageCommand> {
public:
    CPlayerMarriageCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerMarriageCommand() override;

    // The dialog, the marriage and its two messages, then back.
    void Step() override;
    int GetSuccessChance() override { return 1; }
};
