#pragma once
// A castle's development plan carried out by its development unit. The plan
// lives in the world between turns: each domain cell's plan mark holds the
// construction kind planned there, the castle's 25-byte plan order the block
// indexes in the order they are worked. The command reads both when it is
// built and writes both back when its turn of work ends.
//
// Block index: a cell a steps along the map's a-axis and b steps along its
// b-axis from the castle (each -2..2) is (b + 2) * 5 + (a + 2); 12 is the
// castle's own cell.
//
// Kinds: 0 dry field, 1-3 paddy, 4-6 town, 7 gun-foundry village, 11-13
// village, 14 market, 18 special product, 255 nothing. A family's code means
// "build it, or raise what stands there by one level".

#include "domestic/NaiseiUnitCommand.h"

#include <cstdint>

class CNaiseiDevelopCommand : public CNaiseiUnitCommand {
public:
    enum { BlockCells = 25, CastleIndex = 12, NoPlan = 255 };

    CNaiseiDevelopCommand(CProcess* parent, CShiroHandle castle);
    ~CNaiseiDevelopCommand() override;

    int32_t GetTypeId() const override { return 0x8005; }
    bool CheckSubject() override;
    void OnExecuted() override;
    int GetPlanWork() override;
    bool PrepareWork() override;
    void CollectCandidates() override;
    void OnNoWork() override;
    bool IsCellWorkable(int x, int y) override;
    bool IsCellAllowed(int x, int y, int object) override;
    void OnCellDone() override;
    void SortCandidates(CMapPointList& cells) override;
    int StartCellWork() override;
    void GetWorkCost(int& bonusKind, int& cellCost) override;
    // Nonzero when there is a plan to carry out: the computer's castles plan
    // at random, the player's keep what he planned.
    virtual int MakePlan();

    static int GetBlockIndex(const CMapPoint& centre, const CMapPoint& cell);
    static CMapPoint GetBlockCell(int x, int y, int index);
    CMapPoint GetBlockCell(int index) const;

    int GetCellPlan(int index) const;
    // A flag of 255 leaves the work order alone; any other moves the cell to
    // its end (or out of it, for kind 255).
    void SetCellPlan(int index, int kind, int orderFlag);
    void GetPlan(uint8_t plan[BlockCells], uint8_t order[BlockCells]) const;
    void SetPlan(const uint8_t plan[BlockCells], const uint8_t order[BlockCells]);
    void ClearPlan();
    int CountWorkOrder() const;
    int GetWorkOrderIndex(int index) const;
    void AppendToWorkOrder(int index);
    void RemoveFromWorkOrder(int index);
    void MoveToWorkOrderEnd(int index);
    bool HasPlannedWork();
    bool HasWorkToDo();
    int MayPlanFoundry() const { return m_mayFoundry; }
    int MayPlanMarket() const { return m_mayMarket; }
    int GetPlanCost();
    void RefreshAllowances();
    const CMapPointList& GetDomainCells() const { return m_domain; }

private:
    int IndexOf(int x, int y) const;
    bool IsOwnDomainCell(const CMapPoint& p) const;
    static int NextKindOf(const CMapPoint& p, int kind);

    CMapPointList m_domain;
    uint8_t m_plan[BlockCells];
    uint8_t m_order[BlockCells];
    int m_mayFoundry;
    int m_mayMarket;
};

// The order code a unit carries while it works a planned kind; 0 for none.
int GetDevelopOrderCode(int kind);

// The order phases' builders: a castle's development unit, working or not,
// goes on with the castle's plan.
void RegisterDevelopOrders();
