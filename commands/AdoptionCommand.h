#pragma once
// The clan head adopts a child of one of his vassals: the child takes the
// head's surname and the head becomes his adoptive father. A mediocre child
// offends the head's kin. Only the player adopts, from the daimyo menu.

#include "commands/PlayerDaimyouCommand.h"
#include "world/HandleLists.h"

// For CBushouList::CollectIf, the argument a clan id times 65536: a minor or
// unborn child whose year of birth has come, whose natural father serves the
// clan and is not its head, adopted by nobody. The dialog offers these.
int IsAdoptableBushou(CBushouHandle general, int32_t daimyouIdShifted);
// A minor of a vassal of the clan (the argument its id), adopted by the head
// or by nobody. The check counts these.
int IsHouseMinor(CBushouHandle general, int32_t daimyouId);
int IsNotAdopted(CBushouHandle general, int32_t unused);

class CAdoptionCommand : public CDaimyouCommand {
public:
    CAdoptionCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CAdoptionCommand() override;

    void Step() override = 0;
    // The daimyo checks, "不能再增加養子了。" with five adopted minors,
    // "沒有可以收為養子的待命武將。" without an unadopted one.
    bool CheckSubject() override;

    void Adopt(CBushouHandle child);
    // Each of the four abilities below 80 and their sum below 150.
    static bool IsMediocre(CBushouHandle child);
    // The head's kin lose righteousness over a mediocre child; one of them
    // speaks for the offended when the clan is a player's.
    void ApplyKinResentment(CBushouHandle child);
};

// The adoption dialog without its window.
class CAdoptionChoice {
public:
    explicit CAdoptionChoice(CDaimyouHandle clan);

    // The adoptable children, oldest first.
    const CBushouList& GetCandidates() const { return m_candidates; }
    CBushouHandle GetAdoptee() const { return m_adoptee; }
    bool SetAdoptee(CBushouHandle child);
    bool IsReady() const;

private:
    CDaimyouHandle m_clan;
    CBushouList m_candidates;
    CBushouHandle m_adoptee;
};

using AdoptionDialogRunner = bool (*)(CAdoptionChoice& choice);
AdoptionDialogRunner RegisterAdoptionDialog(AdoptionDialogRunner runner);

class CPlayerAdoptionCommand : public CPlayerDaimyouDialogCommand<CAdoptionCommand> {
public:
    CPlayerAdoptionCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerAdoptionCommand() override;

    int GetSuccessChance() override { return 1; }

protected:
    bool AskPlayer() override;
    // The adoption and its messages.
    int CarryOut() override;

private:
    CBushouHandle m_adoptee;
};
