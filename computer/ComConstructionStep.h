#pragma once
// The ninth castle step: the castle's construction units. It considers
// forming one new unit from the castle's idle generals, then looks at each
// construction unit of the castle in turn: it calls it home, lets it go on,
// or gives it new work (flood control, repair, a road or a new castle) and
// issues the domestic work's own command for it.

#include "commands/ShiroAICommand.h"
#include "map/MapPoint.h"
#include "world/HandleLists.h"

#include <vector>

class CComConstructionStep : public CShiroAICommand {
public:
    enum { kFlood, kRepair, kRoad, kDemolish, kCastle, kOther, kCounters };

    // type 0 allows every work, 13 to 16 only that one; a crew cap of 0 or
    // below sets no cap.
    CComConstructionStep(CProcess* parent, CShiroHandle castle, int type, int crewCap);
    ~CComConstructionStep() override;

    bool CanStart() override;
    void Step() override;
    // Chooses what the current unit (none: a new unit) does; true with a work chosen.
    bool Decide();
    // The chosen work's command for the current unit, forming the unit first
    // when there is none; none without a crew.
    CCommand* CreateWorkCommand();
    void ResetUnit();

    void SetCurrentUnit(CNaiseiUnitHandle unit) { m_unit = unit; }
    CNaiseiUnitHandle GetCurrentUnit() const { return m_unit; }
    int GetChosenWork() const { return m_work; }
    int GetCount(int counter) const { return m_counters[counter]; }
    const std::vector<CNaiseiUnitHandle>& GetListedUnits() const { return m_units; }
    const CBushouList& GetAvailable() const { return m_available; }
    CMapPoint GetFloodStart() const { return m_floodStart; }
    CMapPoint GetFloodEnd() const { return m_floodEnd; }
    CMapPoint GetRoadEnd() const { return m_roadEnd; }
    CMapPoint GetCastleSite() const { return m_site; }

    static int CounterOfOrder(int order);

private:
    bool IsListed(CNaiseiUnitHandle unit) const;
    void Recall(CNaiseiUnitHandle unit);
    void CheckWork();
    bool PickFlood();
    bool ExtendFloodLine(const CMapPoint& start);
    bool PickRepair();
    bool PickRoad();
    bool PickCastleSite();
    const CShiroList& ProvinceCastles();
    int CrewSize(int work, int available) const;
    bool FormUnit();

    int32_t m_type;
    int32_t m_crewCap;
    int32_t m_work;
    CBushouList m_crew;
    CBushouList m_available;
    CShiroList m_provinceCastles;
    bool m_provinceFilled;
    CMapPoint m_floodStart, m_floodEnd, m_site, m_roadStart, m_roadEnd;
    CCountryHandle m_province;
    CNaiseiUnitHandle m_unit;
    std::vector<CNaiseiUnitHandle> m_units;
    size_t m_cursor;
    int32_t m_subState;
    int32_t m_counters[kCounters];
};

// The construction step takes its slot in the castle sequence.
void RegisterComConstructionStep();
