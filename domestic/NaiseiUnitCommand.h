#pragma once
// The base of the works a domestic-work unit does on a set of cells: one run
// per turn chooses the cell, walks one leg toward it and spends the turn's
// work points there and on further cells. What lasts between turns lives in
// the unit and its commander: the cell, the members' order and target, the
// order counter (points still missing on the cell under way) and the work
// progress. The works fill in the hooks; the base answers every hook as if
// there were nothing to do.
//
//   1000 Start          -> 1001 or 1004 (already on the site); 1 no work; 0 no unit
//   1001 MoveStep       -> 1002 (or 1004 on the target, 0 no route, 2 no cell)
//   1002 waiting for the walk; on the target -> 1004, else 0
//   1004 Execute        work on the cell; 1001 for the next cell, 0 turn over
//   0    OnExecuted     progress, report, acted marks -> 2
//   1                   -> 2
//   2                   back to the parent

#include "commands/Command.h"
#include "map/MapPointList.h"
#include "world/HandleLists.h"

class CNaiseiUnitCommand : public CCommand {
public:
    enum {
        StateStart = 1000,
        StateMove = 1001,
        StateMoving = 1002,
        StateWork = 1004,
        StateTurnOver = 0,
        StateNoWork = 1,
        StateReturn = 2,
    };
    enum { RollGreat = 0, RollNormal = 1, RollPoor = 2 };
    // Beyond this many new cells in one run something is wrong with a work.
    enum { MaxCellsPerRun = 100 };

    CNaiseiUnitCommand(CProcess* parent, int type, CShiroHandle castle, CNaiseiUnitHandle unit);
    ~CNaiseiUnitCommand() override;

    void Step() override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    void FormatFailure(int code, CString& text) override;
    void OnBegin() override { MoveStep(); }
    bool IsWaiting() override { return m_moving != 0; }
    bool IsReady() override;
    bool CanExecute() override;
    void Execute() override;
    void OnExecuted() override;

    // The work's hooks.
    virtual int GetPlanWork() { return 0; }
    virtual bool PrepareWork() { return false; }
    virtual void CollectCandidates() {}
    virtual void OnNoWork() {}
    virtual bool IsCellWorkable(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool IsCellAllowed(int x, int y, int object)
    {
        (void)x;
        (void)y;
        (void)object;
        return false;
    }
    virtual void OnCellDone() {}
    virtual void SortCandidates(CMapPointList& cells) { (void)cells; }
    virtual int StartCellWork() { return 0; }
    virtual void GetWorkCost(int& bonusKind, int& cellCost)
    {
        bonusKind = 1;
        cellCost = 0;
    }
    virtual void Report(int roll);

    CShiroHandle GetCastle() const { return m_castle; }
    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    void GetMembers(CBushouList& list) const { list.Copy(m_members); }
    void SetMembers(const CBushouList& list) { m_members.Copy(list); }
    char* GetTextBuffer() { return m_text; }
    bool IsCellTakenByOtherUnit(int x, int y) const;

    CMapPoint GetTarget() const { return m_target; }
    int GetBudget() const { return m_budget; }
    int GetRoll() const { return m_roll; }

protected:
    void SetUnit(CNaiseiUnitHandle unit) { m_unit = unit; }
    void SetTarget(const CMapPoint& p) { m_target = p; }
    CBushouList& Members() { return m_members; }
    CMapPointList& Candidates() { return m_candidates; }

    void Start();
    bool PrepareTarget();
    bool SelectTarget();
    int CollectWorkableCells(CMapPointList& cells);
    void MoveStep();
    void ExecuteWork();
    void WorkStep();
    void UpdateWorkProgress();

private:
    void Retarget();
    void FinishWorkStep();
    // The order counter is 16 bits: larger amounts stay at its top.
    void StoreMissing(int amount);
    bool IsUnitShownToPlayer() const;

    CNaiseiUnitHandle m_unit;
    CShiroHandle m_castle;
    int m_sharedTarget;
    int m_moving;
    CMapPoint m_legEnd;
    CMapPointList m_reach;
    // Cells that turned out to need no work in this run.
    CMapPointList m_dropped;
    char m_text[512];
    CMapPoint m_target;
    int m_budget;
    CBushouList m_members;
    CMapPointList m_candidates;
    int m_firstExecute;
    int m_cellCost;
    int m_bonusKind;
    int m_cellsBegun;
    int m_roll;
    int m_step;
};
