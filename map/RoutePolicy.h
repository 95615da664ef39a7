#pragma once
// The pricing rules of the route search. One search engine (map/RouteFinder.h)
// expands cells in order of cost across their crossable edges; a policy prices
// each step, says which units and castles are obstacles for whom, and decides
// when the goal is reached.

#include "map/MapPoint.h"
#include "world/Handles.h"

#include <climits>
#include <cstdint>

#include "map/MapCell.h"

class CMapPointList;

// What the search knows of one cell.
struct SRouteCell {
    uint16_t cost;
    uint16_t marks;
};

class CRoutePolicy {
public:
    // Costs 0-2499 are real; the rest are markers.
    enum : uint16_t { OutOfReach = 2500, Unvisited = 2501, Closed = 2502, MaxCost = 2499 };
    enum : uint16_t { MarkOccupied = 0x01, MarkTarget = 0x02, MarkBlocked = 0x04, MarkStop = 0x08, MarkNoStop = 0x10 };
    enum { StepInsert = 1, StepGoal = 2 };
    static const int Impossible = INT_MAX;

    // The table belongs to the finder and outlives the policy.
    CRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target,
                 int allowance);
    virtual ~CRoutePolicy() = default;
    CRoutePolicy(const CRoutePolicy&) = delete;
    CRoutePolicy& operator=(const CRoutePolicy&) = delete;

    // The first visit of `to` (the search never asks twice).
    virtual void Step(int from, int to, int& flags);
    // The cell whose touch ends the search, or -1.
    virtual int GetGoal() const { return -1; }
    // Fills the list with the policy's answer; answers its count.
    virtual int Collect(CMapPointList& list);
    virtual int EnterCost(int from, int to) const;
    virtual int UsesObstacles() const { return 0; }
    virtual int IgnoresUnit(CUnitHandle) const { return 1; }
    virtual int CastleBlocks(CShiroHandle) const { return 0; }
    virtual int UnitBlocks(CUnitHandle) const { return 0; }
    virtual int CastleStops(CShiroHandle) const { return 0; }
    virtual int UnitStops(CUnitHandle) const { return 0; }
    virtual int IsForbidden(const CMapCell& cell) const;

    const CMapPoint& GetStart() const { return m_start; }
    const CMapPoint& GetTarget() const { return m_target; }
    int GetAllowance() const { return m_allowance; }
    SRouteCell& At(int index) { return m_cells[index]; }
    const SRouteCell& At(int index) const { return m_cells[index]; }
    static int IsStopCell(const SRouteCell& c) { return (c.marks & (MarkStop | MarkNoStop)) == MarkStop; }

protected:
    void ReachStep(int from, int to, int& flags);
    void PathStep(int from, int to, int& flags);
    int ReachEnterCost(int to) const;
    int PathEnterCost(int to) const;
    int CollectPath(CMapPointList& list);
    const CMapCell& Cell(int index) const { return m_map[index]; }

    SRouteCell* m_cells;
    const CMapCell* m_map;
    CMapPoint m_start;
    CMapPoint m_target;
    int m_targetIndex;
    int m_allowance;
};

// Judges units and castles for one daimyo: his own and his allies' let him pass.
class CDaimyouReachPolicy : public CRoutePolicy {
public:
    CDaimyouReachPolicy(SRouteCell* table, const CMapCell* map, CDaimyouHandle daimyou, const CMapPoint& start,
                        const CMapPoint& target, int allowance);
    void Step(int from, int to, int& flags) override { ReachStep(from, to, flags); }
    int Collect(CMapPointList& list) override;
    int EnterCost(int, int to) const override { return ReachEnterCost(to); }
    int UsesObstacles() const override { return 1; }
    int IgnoresUnit(CUnitHandle) const override { return 0; }
    int CastleBlocks(CShiroHandle castle) const override;
    int UnitBlocks(CUnitHandle unit) const override;

protected:
    CDaimyouHandle m_daimyou;
};

class CGundanReachPolicy : public CDaimyouReachPolicy {
public:
    using CDaimyouReachPolicy::CDaimyouReachPolicy;
    int IgnoresUnit(CUnitHandle unit) const override;
    int CastleStops(CShiroHandle) const override { return 1; }
    int UnitStops(CUnitHandle unit) const override;
};

class CNaiseiReachPolicy : public CDaimyouReachPolicy {
public:
    using CDaimyouReachPolicy::CDaimyouReachPolicy;
    int IgnoresUnit(CUnitHandle unit) const override;
};

class CDaimyouPathPolicy : public CRoutePolicy {
public:
    CDaimyouPathPolicy(SRouteCell* table, const CMapCell* map, CDaimyouHandle daimyou, const CMapPoint& start,
                       const CMapPoint& target);
    void Step(int from, int to, int& flags) override { PathStep(from, to, flags); }
    int GetGoal() const override { return m_targetIndex; }
    int Collect(CMapPointList& list) override { return CollectPath(list); }
    int EnterCost(int, int to) const override { return PathEnterCost(to); }
    int UsesObstacles() const override { return 1; }
    int IgnoresUnit(CUnitHandle) const override { return 0; }
    int CastleBlocks(CShiroHandle castle) const override;
    int UnitBlocks(CUnitHandle unit) const override;

protected:
    CDaimyouHandle m_daimyou;
};

class CGundanPathPolicy : public CDaimyouPathPolicy {
public:
    using CDaimyouPathPolicy::CDaimyouPathPolicy;
    int IgnoresUnit(CUnitHandle unit) const override;
    int CastleStops(CShiroHandle) const override { return 1; }
    int UnitStops(CUnitHandle unit) const override;
};

class CNaiseiPathPolicy : public CDaimyouPathPolicy {
public:
    using CDaimyouPathPolicy::CDaimyouPathPolicy;
    int IgnoresUnit(CUnitHandle unit) const override;
};

// The route of a road or an embankment: roads are cheap, unbuildable land dear.
class CRoadRoutePolicy : public CDaimyouPathPolicy {
public:
    CRoadRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target);
    int EnterCost(int from, int to) const override;
    int UsesObstacles() const override { return 0; }
    int IsForbidden(const CMapCell& cell) const override;
};

// Along river cells only.
class CRiverRoutePolicy : public CDaimyouPathPolicy {
public:
    CRiverRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target);
    int EnterCost(int from, int to) const override;
    int UsesObstacles() const override { return 0; }
    int IsForbidden(const CMapCell& cell) const override;
};
