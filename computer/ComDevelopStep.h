#pragma once
// The last castle step: the castle's development work with the plan drawn
// by the computer. Once a year per castle, or when the old plan has nothing
// workable left, fields, towns, villages, markets, foundries and special
// products are spread over the block by the castle's development balance.
// Forming the unit, walking and working are the development command's.

#include "domestic/NaiseiDevelopCommand.h"

#include <vector>

class CComDevelopStep : public CNaiseiDevelopCommand {
public:
    CComDevelopStep(CProcess* parent, CShiroHandle castle);
    ~CComDevelopStep() override;

    bool CanStart() override;
    int MakePlan() override;
    bool HasWorkablePlan() { return HasPlannedWork(); }

    int ChooseCrew(CBushouList& crew) const;
    void SortCrew(CBushouList& crew) const;
    bool BuildPlan(std::vector<CMapPoint>& candidates);
    // Plans up to maxCells cells of one kind; returns how many.
    int PlanWork(std::vector<CMapPoint>& candidates, int& running, int maxCells, int percent, int code);
    int GetPlanCounter() const { return m_planCounter; }

private:
    int m_planCounter;
};
