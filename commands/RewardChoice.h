#pragma once
// The reward dialog without its window: the clan head and one chosen general
// side by side, treasures and court ranks moved between them. Every move is
// applied to the records at once and can be undone until the general's
// changes are committed; a commit tells the running command, which shows his
// reaction while the dialog stays open.

#include "world/HandleLists.h"

class CProcess;

enum { kRewardTreasureMode = 0, kRewardKaniMode = 1 };

// The eight figures the panels compare with their baselines, and loyalty.
struct CRewardFigures {
    enum { Politics, Battle, Command, Intelligence, Infantry, Cavalry, Spear, Navy, Loyalty, Count };
    int value[Count] = {};
    static CRewardFigures Of(CBushouHandle general, bool withLoyalty);
};

// Which buttons may be pressed.
struct CRewardButtons {
    bool give = false, strip = false, mode = false, ok = false;
};

class CRewardChoice {
public:
    // notify: the process told of every commit (none: nobody).
    CRewardChoice(CDaimyouHandle daimyou, CProcess* notify);

    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    CBushouHandle GetHead() const { return m_head; }
    CBushouHandle GetChosen() const { return m_chosen; }
    int GetMode() const { return m_mode; }
    int GetWorkingRighteousness() const { return m_working; }
    // The daimyo's generals less the head, least loyal first; the general
    // list writes the player's last sort back.
    const CBushouList& GetOffered() const { return m_offered; }
    void SetOfferedOrder(const CBushouList& rows);

    // The lists of the two panels.
    void GetHeadTreasures(CItemList& list) const;
    void GetGrantableKani(CKaniList& list) const;
    void GetChosenTreasures(CItemList& list) const;
    void GetChosenKani(CKaniList& list) const;

    bool CanGrantKani() const;
    bool HasChanges() const;
    // Recomputed from the state after every act and every mode switch;
    // markedHead/markedChosen: rows marked or selected in the two lists of the mode.
    CRewardButtons GetButtons(bool markedHead, bool markedChosen) const;
    void SwitchMode();
    // The mode a newly picked general opens in.
    void ChooseMode();

    // Picking another general: answers false when there are changes, which
    // must be committed first (the dialog asks with message 10029).
    bool CanPickWithoutCommit() const { return !HasChanges(); }
    void Pick(CBushouHandle general);
    // Commits the chosen general's changes and clears the choice.
    void Commit();
    // Undoes the chosen general's uncommitted changes.
    void Cancel();

    // Treasure mode: the marked treasures; court-rank mode: the selected rank
    // (give) or his own rank (strip).
    void Give(const CItemList& treasures);
    void Grant(CKaniHandle rank);
    void Strip(const CItemList& treasures);
    void StripKani();

    int GetTreasureWorth(CItemHandle treasure) const;
    // -1 lower than its baseline, 0 equal, 1 higher.
    static int Compare(int now, int baseline) { return now < baseline ? -1 : now > baseline ? 1 : 0; }
    const CRewardFigures& GetHeadBaseline() const { return m_headFigures; }
    const CRewardFigures& GetChosenBaseline() const { return m_chosenFigures; }

private:
    void TakeHeadBaseline();
    void RestoreOwnership();
    bool IsHeadBaselineTreasure(CItemHandle treasure) const;

    CDaimyouHandle m_daimyou;
    CBushouHandle m_head;
    CBushouHandle m_chosen;
    CProcess* m_notify;
    int m_mode = kRewardTreasureMode;
    int m_working = 0;
    // What the dialog may change, as it was at the last commit or pick.
    CKaniList m_headKani;
    CItemList m_headTreasures;
    CKaniHandle m_chosenKani;
    CItemList m_chosenTreasures;
    int m_savedLoyalty = 0;
    int m_savedRighteousness = 0;
    CRewardFigures m_headFigures;
    CRewardFigures m_chosenFigures;
    CBushouList m_offered;
};
