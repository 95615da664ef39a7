#pragma once
// Commands carried out by one general (plots, negotiations, court petitions,
// moving a general, the return to his castle). The base keeps his bookkeeping:
// the order code written when the command is pushed, the order counter that
// measures his journey, the acted flag at the end and the journey home when
// an order is abandoned.
//
// The journey: multi-turn work lives in the general's record, not in the
// command. Every run adds the pace of his order to his counter (the first
// run, with the counter at 0, takes him out of his castle); the command is
// ready once the counter reaches the travel cost to the target, twice the
// cell distance. Until then the command ends unexecuted and the next order
// phase rebuilds it from the stored order.

#include "commands/Command.h"

class CBushouCommand : public CCommand {
public:
    CBushouCommand(CProcess* parent, int type, CBushouHandle general);
    ~CBushouCommand() override;

    // Stores the command type as his order (not for type 0).
    void OnActivate() override;
    // The check; a command that fails it before he set out leaves him with
    // no order (see the .cpp).
    bool CanStart() override;
    // He has acted this turn, whether the command executed or not.
    void OnEnd() override;
    // "武將未設定", "指令執行完畢。"
    bool CheckSubject() override;
    // "混亂中"
    bool CheckCondition() override;
    void OnBegin() override;
    bool IsReady() override;
    // Sends him home (order 40); 1 when he was valid.
    int Cancel() override;

    CBushouHandle GetBushou() const { return m_bushou; }
    // The player's commands choose their executor after construction.
    void SetBushou(CBushouHandle general) { m_bushou = general; }
    // His house; null for a retired, minor, unborn, dead or masterless general.
    CDaimyouHandle GetDaimyou() const;
    CShiroHandle GetShiro() const;

private:
    CBushouHandle m_bushou;
};

// Not yet acted this turn (a general-list filter).
int IsIdleBushou(CBushouHandle general, int32_t unused = 0);
// The travel cost of a general's journey between two cells: twice the cell
// distance, 0 when either is no cell.
int GetTravelCost(const CMapPoint& from, const CMapPoint& to);
