#pragma once
// The seven items of the diplomacy menu: the player picks, in the kind's
// dialog, the envoy from his command castle and the house (for absorption
// the castle) he goes to; the diplomacy command then runs as this command's
// child.
//
//   kind  command                    targets
//   1     alliance (order 24)        IsAllianceCandidate
//   2     marriage tie (25)          IsMarriageCandidate, less pending ties; brides
//   3     absorption (26)            IsAbsorbTargetShiro
//   4     demand for surrender (27)  FilterDaimyouOtherWithHead
//   5     gift (28)                  IsGiftCandidate; treasures
//   6     breaking an alliance (29)  FilterDaimyouAlliedWith
//   7     help request (30)          IsHelpCandidate
//
// The dialogs are supplied by the window code; a kind whose dialog or
// command nobody registered ends with nothing changed.

#include "diplomacy/GaikouCommand.h"
#include "diplomacy/PlayerEnvoyCommand.h"

enum { kDiplomacyKinds = 7 };

// What the player chose in a diplomacy dialog.
struct CDiplomacyChoice {
    CBushouHandle executor;
    CDaimyouHandle targetDaimyou;
    CShiroHandle targetShiro;  // absorption
    CHimeHandle bride;         // marriage tie
    CItemHandle treasure;      // gift
};
// The lists a dialog offers.
struct CDiplomacyOffer {
    const CBushouList& executors;
    const CDaimyouList& daimyou;
    const CShiroList& castles;
    const CHimeList& brides;
    const CItemList& treasures;
};
// Runs the kind's dialog modally; answers 1 when the player confirmed.
using DiplomacyDialogRunner = int (*)(int kind, const CDiplomacyOffer& offer, CDiplomacyChoice& choice);
DiplomacyDialogRunner RegisterDiplomacyDialog(DiplomacyDialogRunner runner);
// Builds the kind's diplomacy command; every kind has its own from the start.
using DiplomacyCommandFactory = CGaikouCommand* (*)(CProcess* parent, CBushouHandle envoy, CDaimyouHandle target,
                                                    CShiroHandle castle);
DiplomacyCommandFactory RegisterDiplomacyCommand(int kind, DiplomacyCommandFactory factory);

// Daimyo-list filters, with the sending house's id as the argument.
int IsAllianceCandidate(CDaimyouHandle d, int32_t senderId);
int IsMarriageCandidate(CDaimyouHandle d, int32_t senderId);
int IsGiftCandidate(CDaimyouHandle d, int32_t senderId);
int IsHelpCandidate(CDaimyouHandle d, int32_t senderId);
int FilterDaimyouOtherWithHead(CDaimyouHandle d, int32_t senderId);
int FilterDaimyouAlliedWith(CDaimyouHandle d, int32_t senderId);
// A castle held by an independent lord, whoever its owner.
int IsAbsorbTargetShiro(CShiroHandle castle, int32_t unused);

class CPlayerDiplomacyCommand : public CPlayerEnvoyCommand<CGaikouCommand, kDiplomacyKinds> {
public:
    static constexpr int StepDialog = 1001;

    CPlayerDiplomacyCommand(CProcess* parent, CShiroHandle castle, int kind);
    ~CPlayerDiplomacyCommand() override;

    void Step() override;

    // Also makes the head of the castle's owner the acting general.
    void SetCommandCastle(CShiroHandle castle);
    const CDaimyouList& GetTargetDaimyouList() const { return m_daimyou; }
    const CShiroList& GetTargetCastles() const { return m_castles; }
    const CHimeList& GetBrides() const { return m_brides; }
    const CItemList& GetTreasures() const { return m_treasures; }

    // The target's wifeless male head, else the first suitable general of
    // the target house; null when the house has none.
    static CBushouHandle FindGroom(CHimeHandle bride, CDaimyouHandle target);
    static bool IsSuitableGroom(CBushouHandle general, CHimeHandle bride);

private:
    // The kind's lists; false (with its notice shown) when one is empty.
    bool Prepare();
    bool PrepareMarriage(CDaimyouHandle sender);
    void RunDialog();

    CDaimyouList m_daimyou;
    CShiroList m_castles;
    CItemList m_treasures;
    CHimeList m_brides;
};

// The menu's diplomacy items make a CPlayerDiplomacyCommand.
void RegisterPlayerDiplomacyCommand();
