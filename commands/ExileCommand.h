#pragma once
// The clan dismisses any number of its generals at once. Close kin of the
// head may rise against the clan with the castle they hold; the others
// become ronin who remember the clan that dismissed them. Only the player
// exiles, from the daimyo menu.

#include "commands/PlayerDaimyouCommand.h"
#include "world/HandleLists.h"

class CExileCommand : public CDaimyouCommand {
public:
    CExileCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CExileCommand() override;

    void Step() override = 0;
    // The daimyo checks, then "屬下沒有武將。" when the head is alone.
    bool CheckSubject() override;

    // In percent: standing times 5 plus half the affinity distance; 0 below
    // standing 5, for whom no roll is made.
    static int GetRisingChance(CBushouHandle general, CBushouHandle head);
    // 0 for an empty list; otherwise every member rises or leaves (1).
    int Exile(const CBushouList& exiles);
};

// The exile dialog without its window.
class CExileChoice {
public:
    explicit CExileChoice(CDaimyouHandle clan);

    // The clan's generals but its head: the head's kin first, each group by
    // merit, the most first.
    const CBushouList& GetOffer() const { return m_offer; }
    const CBushouList& GetChosen() const { return m_chosen; }
    // The chosen ones in the given order; any who is not offered is left out.
    void SetChosen(const CBushouList& chosen);
    bool IsReady() const { return !m_chosen.IsEmpty(); }

private:
    CBushouList m_offer;
    CBushouList m_chosen;
};

using ExileDialogRunner = bool (*)(CExileChoice& choice);
ExileDialogRunner RegisterExileDialog(ExileDialogRunner runner);

class CPlayerExileCommand : public CPlayerDaimyouDialogCommand<CExileCommand> {
public:
    CPlayerExileCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerExileCommand() override;

    int GetSuccessChance() override { return 1; }

protected:
    bool AskPlayer() override;
    // The confirmation and the exile; No opens the dialog again.
    int CarryOut() override;

private:
    CBushouList m_exiles;
};
