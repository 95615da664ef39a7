#pragma once
// Moving generals between a daimyo's own castles: the general command of
// order 39 (he leaves, travels as many turns as the distance needs and is
// taken into the target castle), the player's dispatch and summon command,
// and the choices of its dialog without the window.

#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "commands/ShiroCommand.h"
#include "world/HandleLists.h"

class CString;

class CMoveBushouCommand : public CBushouCommand {
public:
    CMoveBushouCommand(CProcess* parent, CBushouHandle general, CShiroHandle target);
    ~CMoveBushouCommand() override;

    // Order 39, then the target castle as his order target.
    void OnActivate() override;
    // "混亂中", "城正被包圍中。" (he cannot leave a besieged castle),
    // "對象城無效。", "不是本國的城。"
    bool CheckCondition() override;
    // The target castle takes him in and he has acted.
    void Execute() override;

    CShiroHandle GetTarget() const { return m_target; }

private:
    CShiroHandle m_target;
};

// A general the move dialog lists but cannot mark: not valid, no clan
// member, already acted, with an order (one already moving included) or in
// a unit.
bool IsMoveBushouDisabled(CBushouHandle general);

enum { kMoveDispatch = 0, kMoveSummon = 1 };
enum { kMovePickSource = 0, kMovePickDest = 1 };

// The move dialog's state and decisions; the window only shows them.
class CMoveBushouChoice {
public:
    CMoveBushouChoice(int mode, CShiroHandle commandCastle);

    int GetMode() const { return m_mode; }
    CShiroHandle GetSource() const { return m_source; }
    CShiroHandle GetDest() const { return m_dest; }
    int GetPickTarget() const { return m_pickTarget; }
    // The mode buttons: which castle a map pick sets (dispatch only).
    void SetPickTarget(int target);
    // The castles the middle map offers: the clan's.
    void GetOfferedCastles(CShiroList& castles) const;
    // A pick on the middle map; source and destination are never the same castle.
    void Pick(CShiroHandle castle);

    // The generals the list shows, in its order.
    void GetListedGenerals(CBushouList& list) const;
    // Marks and unmarks a row; a disabled general cannot be marked.
    bool SetMarked(CBushouHandle general, bool marked);
    bool IsMarked(CBushouHandle general) const;
    const CBushouList& GetMarked() const { return m_marked; }

    bool CanApply() const;
    // The marked generals get order 39 to the destination and join the
    // applied list; false when nothing could be applied.
    bool Apply();
    const CBushouList& GetApplied() const { return m_applied; }

    // Whole months of the journey (dispatch), -1 without both castles.
    int GetTravelMonths() const;
    // The travel time as the dialog shows it; a single blank without one.
    void FormatTravelTime(CString& text) const;
    // The castle statics: name, generals less units, units; a blank without a castle.
    static void DescribeCastle(CShiroHandle castle, CString& name, CString& generals, CString& units);

private:
    void DropUnlisted();

    int m_mode;
    int m_pickTarget = kMovePickDest;
    CShiroHandle m_source;
    CShiroHandle m_dest;
    CBushouList m_marked;
    CBushouList m_applied;
};

// The dialog of the program over the choice; answers when it closed. Until
// it is registered nobody is asked and nobody moves.
using MoveBushouDialogRunner = void (*)(CMoveBushouChoice& choice);
MoveBushouDialogRunner RegisterMoveBushouDialog(MoveBushouDialogRunner runner);

class CPlayerMoveBushouCommand : public CShiroCommand {
public:
    CPlayerMoveBushouCommand(CProcess* parent, CShiroHandle castle, int mode);
    ~CPlayerMoveBushouCommand() override;

    bool CanStart() override;
    void Step() override;
    // The castle check, "只有一座支配城，無法移動／召集。",
    // "沒有可以移動／召集的武將。"
    bool CheckSubject() override;
    int GetMode() const { return m_mode; }

private:
    int32_t m_state;
    CShiroHandle m_castle;
    CBushouList m_generals;
    int m_mode;
};

// The general-order builder of order 39, for the order phases.
CCommand* BuildMoveBushouOrder(const COrderRequest& request);
void RegisterMoveBushouOrder();
void RegisterPlayerMoveBushouCommand();
