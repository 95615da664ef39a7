#pragma once
// The eight items of the court menu: the clan's standing is checked, the
// player picks the envoy of his command castle (and the house a petition
// names) in the kind's dialog, and the court command runs as this command's
// child.
//
//   kind  command                  targets
//   1     court rank (order 31)    -
//   2     edict (32)               -
//   3     subjugation (33)         IsSubjugationCandidate
//   4     traitor (34)             IsTraitorCandidate
//   5     pardon (35)              -
//   6     recommendation (36)      IsRecommendCandidate
//   7     tribute (37)             - (the castle's gold)
//   8     slander (38)             IsSlanderCandidate
//
// The dialogs and the court commands are supplied by the code that builds
// them; a kind whose dialog or command nobody registered ends the command
// with nothing changed.

#include "diplomacy/ChouteiCommand.h"
#include "diplomacy/PlayerEnvoyCommand.h"

enum { kCourtKinds = 8 };

// What the player chose in a court dialog.
struct CCourtChoice {
    CBushouHandle executor;
    CDaimyouHandle target;  // kinds 3, 4, 6 and 8
    int amount = 0;         // kind 7
};
// Runs the kind's dialog modally; answers 1 when the player confirmed.
using CourtDialogRunner = int (*)(int kind, const CBushouList& executors, const CDaimyouList& targets, int gold,
                                  CCourtChoice& choice);
CourtDialogRunner RegisterCourtDialog(CourtDialogRunner runner);
// Builds the kind's court command for the player: it shows why it cannot start.
using CourtCommandFactory = CChouteiCommand* (*)(CProcess* parent, CBushouHandle general);
CourtCommandFactory RegisterCourtCommand(int kind, CourtCommandFactory factory);

// Houses a petition of the petitioning daimyo may name (CDaimyouList::CollectIf filters).
int IsSubjugationCandidate(CDaimyouHandle candidate, int32_t petitionerId);
int IsTraitorCandidate(CDaimyouHandle candidate, int32_t petitionerId);
int IsRecommendCandidate(CDaimyouHandle candidate, int32_t petitionerId);
int IsSlanderCandidate(CDaimyouHandle candidate, int32_t petitionerId);
bool CanRecommendByRank(CDaimyouHandle candidate, CDaimyouHandle petitioner);

class CPlayerCourtCommand : public CPlayerEnvoyCommand<CChouteiCommand, kCourtKinds> {
public:
    static constexpr int StepChecks = 1001;

    // castle may be null (no command castle chosen): the start check refuses it.
    CPlayerCourtCommand(CProcess* parent, CShiroHandle castle, int kind);

    void Step() override;

    CDaimyouHandle GetCommandDaimyou() const;
    const CDaimyouList& GetTargets() const { return m_targets; }

protected:
    bool RefusesWithNotices() const override { return true; }

private:
    void CheckStanding();
    // False, with the notice shown, when the kind cannot be asked for now.
    bool CheckKind();
    void RunDialog();
    void Notice(uint32_t id);
    // False, with the notice shown, when no house may be named.
    bool BuildTargets(int (*filter)(CDaimyouHandle, int32_t), uint32_t emptyMessage, bool alwaysEmptyMessage);

    CDaimyouList m_targets;
};

// The menu's court items make a CPlayerCourtCommand.
void RegisterPlayerCourtCommand();
