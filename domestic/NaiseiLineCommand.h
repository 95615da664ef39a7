#pragma once
// The works of a construction unit along a line of cells: embankments on a
// stretch of river, and a road with its bridges along a route. Each turn the
// unit works the nearest cell left and the finished ends of the line are cut
// off, so the stored line shrinks toward what is left.
#include "domestic/NaiseiUnitCommand.h"

class CNaiseiFloodCommand : public CNaiseiUnitCommand {
public:
    CNaiseiFloodCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiFloodCommand() override;

    void SetTarget(int x, int y) { CNaiseiUnitCommand::SetTarget(CMapPoint(x, y)); }
    // The target is a river cell.
    bool CheckSubject() override;
    bool CheckCondition() override { return CheckSubject(); }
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

    const CMapPoint& GetTrimmedStart() const { return m_trimmedStart; }
    const CMapPoint& GetTrimmedEnd() const { return m_trimmedEnd; }

private:
    CMapPoint m_trimmedStart = CMapPoint(-1, -1);
    CMapPoint m_trimmedEnd = CMapPoint(-1, -1);
};

class CNaiseiRoadCommand : public CNaiseiUnitCommand {
public:
    CNaiseiRoadCommand(CProcess* parent, CNaiseiUnitHandle unit);
    ~CNaiseiRoadCommand() override;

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

    const CMapPoint& GetTrimmedStart() const { return m_trimmedStart; }
    const CMapPoint& GetTrimmedEnd() const { return m_trimmedEnd; }

private:
    CMapPoint m_start;
    CMapPoint m_end;
    CMapPoint m_trimmedStart = CMapPoint(-1, -1);
    CMapPoint m_trimmedEnd = CMapPoint(-1, -1);
};

bool IsFloodCellWorkable(CNaiseiUnitHandle unit, int x, int y);
bool IsRoadCellWorkable(CNaiseiUnitHandle unit, int x, int y);

// The order phases' builders of orders 13 and 16.
void RegisterNaiseiLineOrders();
