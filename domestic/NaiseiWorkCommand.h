#pragma once
// The works a domestic-work unit does on one target cell (castle building,
// repair, demolition, moving): each turn a command rebuilt from the
// commander's stored order walks the unit one path toward the target (next to
// it when the target is a castle) and, once there, does one work step.
#include "commands/Command.h"
#include "map/MapPoint.h"
#include "world/Handles.h"

class CNaiseiWorkCommand : public CCommand {
public:
    CNaiseiWorkCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiWorkCommand() override;

    void SetUnit(CNaiseiUnitHandle unit);
    void SetTarget(const CMapPoint& target) { m_target = target; }
    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    const CMapPoint& GetTarget() const { return m_target; }

    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    int GetSuccessChance() override { return 0; }
    // "內政單位未設定。", "指令執行完畢。"
    bool CheckSubject() override;
    void OnBegin() override;
    bool IsWaiting() override { return m_moving; }
    bool IsReady() override;
    void OnNotReady() override;
    bool CanExecute() override { return Check(); }
    void Execute() override;
    void OnExecuted() override { OnNotReady(); }
    int Cancel() override;
    // The work done at the target; nothing in the base.
    virtual void DoWork() {}

    bool IsOtherUnitAt(int x, int y) const;
    // The cell from which the unit works on a castle: where it already
    // stands next to it, else the first free passable land cell round it.
    CMapPoint FindApproachPoint(const CMapPoint& point) const;
    bool IsFreeOfForeignCorps(CShiroHandle castle) const;

protected:
    char* GetRefusalBuffer() { return m_refusal; }
    // Walks this turn's path to the destination (none when already there).
    void WalkTo(const CMapPoint& destination);
    void ClearUnit();

private:
    char m_refusal[512];
    // Whether the walk of this turn still runs in the view; a flag, so that
    // nothing can point at an animation that is gone.
    bool m_moving = false;
    CMapPoint m_pathEnd = CMapPoint(-1, -1);
    CNaiseiUnitHandle m_unit;
    CMapPoint m_target = CMapPoint(-1, -1);
};

// Map distance, except that two neighbours count 1 only across an edge that
// can be crossed from the first; 0x7fffffff for an invalid point or a closed edge.
int GetEdgeDistance(const CMapPoint& from, const CMapPoint& to);

// Order 39 of a unit without a development work, and the way home of one
// without an order: to a castle of its own clan it dissolves into it; on any
// other cell it stops there without an order.
class CNaiseiMoveCommand : public CNaiseiWorkCommand {
public:
    CNaiseiMoveCommand(CProcess* parent, CNaiseiUnitHandle unit);
    CNaiseiMoveCommand(CProcess* parent, CNaiseiUnitHandle unit, CShiroHandle castle);
    ~CNaiseiMoveCommand() override;

    void OnActivate() override;
    // "對象座標無效", silent for another owner's castle, codes 3051, 3056, 3052.
    bool CheckSubject() override;
    // Codes 3051, 3052 and 3056 read as their own messages.
    void FormatFailure(int code, CString& text) override;
    void OnBegin() override;
    bool IsReady() override;
    void Execute() override;
    void DoWork() override;
};

// Order 15: a unit raises the defence of a castle of its clan one step a
// turn, from a cell beside it, until the castle's maximum; then every repair
// of that castle ends.
class CNaiseiRepairCommand : public CNaiseiWorkCommand {
public:
    CNaiseiRepairCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiRepairCommand() override;

    void OnActivate() override;
    bool CheckSubject() override { return CheckRepair(false); }
    // The check of a target the player picks: also refused next to a foreign corps.
    bool CheckTarget() { return CheckRepair(true); }
    bool IsReady() override;
    bool CanExecute() override { return CheckCondition(); }
    void DoWork() override;

    // The castle the target names: the castle on it, or the clan's castle
    // beside it; none for an invalid target.
    CShiroHandle GetWorkCastle() const;
    // The defence one step adds: (power + 19) / 20, at least 1.
    static int GetRepairIncrement(CNaiseiUnitHandle unit);
    // max(maximum defence - defence, 0) x (power + 19) / 20.
    static int GetRepairEstimate(CNaiseiUnitHandle unit, CShiroHandle castle);
    static void UpdateRepairEstimates(CShiroHandle castle);
    static void EndRepairOrders(CShiroHandle castle);

private:
    bool CheckRepair(bool picking);
};

struct CShiroFounding;

// Order 14: a unit builds a new branch castle on its target cell. The first
// step pays 2000 gold and reserves a free branch-castle record of the
// province for the site; each step takes the unit's construction work off the
// 2000 points; at 0 the castle is named and founded with its area, soldiers
// and gold, and the unit dissolves into it.
class CNaiseiCastleBuildCommand : public CNaiseiWorkCommand {
public:
    enum { kWork = 2000, kCost = 2000, kMaxDefense = 80, kBranchCastleKind = 16 };

    CNaiseiCastleBuildCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiCastleBuildCommand() override;

    void OnActivate() override;
    // "目標座標不正確", the cell's castle rule, "這個國不能再築城了。"
    bool CheckSubject() override;
    bool CanExecute() override { return CheckCondition(); }
    void DoWork() override;

    void AdvanceWork(CNaiseiUnitHandle unit);
    void Complete();
    // Fills the founding with the unit's clan, cell, the name and title; the
    // player may choose them.
    void ChooseCastleName(CShiroFounding& founding, CString& name, int& title);

private:
    bool StartWork(const CMapPoint& site);
};

// Order 17: a unit tears down what stands on its target: an own branch
// castle is abolished for 2000 gold, any other construction loses ten levels,
// a road on an empty cell goes. Main castles stay.
class CNaiseiDemolishCommand : public CNaiseiWorkCommand {
public:
    enum { kAbolishCost = 2000 };

    CNaiseiDemolishCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiDemolishCommand() override;

    // "目標座標不正確", message 3089, the cell's removal rule, "無法工作。",
    // "不能廢除最後的一座城。"; silent for an unbuildable cell or another clan's area.
    bool CheckSubject() override;
    bool IsReady() override;
    void DoWork() override;
    void EndDemolitionOrders();

private:
    // Abolishes the branch castle; false when the step is blocked.
    bool AbolishCastle(CShiroHandle castle);
};

// The work of a site back at its full amount (its construction destroyed).
void ResetCastleConstruction(CNaiseiUnitHandle unit);
// Free for a new castle's area: passable and in no castle's area.
int IsFreeForCastleArea(CMapCellHandle cell, int32_t value);
// A castle name of at most `bytes` bytes that never ends in half a Big5 character.
CString CutCastleName(const char* name, int bytes);

// The order phases' builders: order 39 and the way home, orders 14, 15 and 17.
void RegisterNaiseiWorkOrders();
