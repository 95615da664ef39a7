#pragma once
// Handing a province to the computer: the player picks a policy and a target
// castle for the province's main castle, and the command then gives the
// player's other castles of that province the same delegation.

#include "world/HandleLists.h"

// The dialog's choices: 0 none, then the policies 2, 3, 0 and 1.
enum { kDelegateChoices = 5, kDelegateCancelled = 5 };
// The stored policy of a choice (-1 for none) and the choice of a policy.
int DelegatePolicyOfChoice(int choice);
int DelegateChoiceOfPolicy(int policy);

// Whether castle y may be the target: mode 2 an enemy castle that is not
// empty, mode 3 one not held by an independent lord either, any other mode a
// castle of the same owner. Never for a castle x without owner or that is not
// a main castle.
bool IsDelegateCandidate(CShiroHandle x, CShiroHandle y, int mode);

// The dialog without its window.
class CShiroDelegateChoice {
public:
    explicit CShiroDelegateChoice(CShiroHandle castle);

    // The castles a choice offers (none for choice 0).
    const CShiroList& GetOffer(int choice) const;
    // A click on a choice drops a target the new policy cannot have.
    void Choose(int choice);
    void SetTarget(CShiroHandle target) { m_target = target; }
    CShiroHandle GetTarget() const { return m_target; }
    int GetChoice() const { return m_choice; }
    bool CanPickTarget() const { return m_choice != 0; }
    bool CanConfirm() const { return m_choice == 0 || IsValidTarget(); }
    // OK: the choice written into the castle.
    void Apply() const;

private:
    bool IsValidTarget() const;

    CShiroHandle m_castle;
    CShiroHandle m_target;
    int m_choice = 0;
    CShiroList m_enemies, m_holders, m_own;
};

// The dialog of the program over the choice: answers 1 when the player
// confirmed (the choice is then written into the castle). Until it is
// registered the command (commands/ShiroDelegateCommand.h) asks nobody and
// changes nothing.
using DelegateDialogRunner = int (*)(CShiroHandle castle);
DelegateDialogRunner RegisterDelegateDialog(DelegateDialogRunner runner);
// The registered dialog's answer; 0 without one.
int AskDelegateDialog(CShiroHandle castle);
