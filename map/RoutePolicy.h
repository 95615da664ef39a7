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
    // How a search steps: not at all, within an allowance, or towards a target.
    enum Rule { RuleNone, RuleReach, RulePath };
    // Policies that price cells alike share a pricing (and the prices the
    // finder keeps for it); a policy that prices otherwise needs its own.
    enum Pricing { PriceRoot, PriceMove, PricePath, PriceRoad, PriceRiver, PricingCount };

    // The table belongs to the finder and outlives the policy.
    CRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target,
                 int allowance, Rule rule = RuleNone, Pricing pricing = PriceRoot);
    virtual ~CRoutePolicy() = default;
    CRoutePolicy(const CRoutePolicy&) = delete;
    CRoutePolicy& operator=(const CRoutePolicy&) = delete;

    // What entering the cell costs before this search's marks; Impossible
    // where nothing passes. It follows from the cell's terrain, construction,
    // road and flags alone.
    virtual int PriceOf(const CMapCell& cell) const;
    // The least PriceOf answers for any cell; at least 1 lets a search
    // towards a target leave aside land that cannot lead there cheaper.
    virtual int LeastPrice() const { return CMapCell::GetLeastMoveCost(); }
    Pricing GetPricing() const { return m_pricing; }
    // The enter cost of `to` at its price: a reach cannot enter a blocked
    // cell; a path pays for blocked and stop cells.
    int EnterCostAt(int to, int price) const
    {
        const SRouteCell& c = m_cells[to];
        if (m_rule == RuleReach)
            return (c.marks & MarkBlocked) ? Impossible : price;
        if (m_rule == RulePath && price != Impossible)
            return price + ((c.marks & MarkBlocked) ? 32 : 0) + (IsStopCell(c) ? 16 : 0);
        return price;
    }
    int EnterCost(int, int to) const { return EnterCostAt(to, PriceOf(Cell(to))); }
    // The first visit of `to` from `from` at its enter cost (the search never
    // asks twice: with every enter cost a property of the cell entered and the
    // open list taken strictly by cost, a cell's first cost is its lowest).
    void Step(int from, int to, int enter, int& flags)
    {
        if (m_rule == RuleReach)
            ReachStep(from, to, enter, flags);
        else if (m_rule == RulePath)
            PathStep(from, to, enter, flags);
    }
    // The cell whose touch ends the search, or -1.
    int GetGoal() const { return m_rule == RulePath ? m_targetIndex : -1; }
    // Fills the list with the policy's answer (a path's route; nothing for
    // the others); answers its count.
    int Collect(CMapPointList& list);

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
    Rule GetRule() const { return m_rule; }
    SRouteCell& At(int index) { return m_cells[index]; }
    const SRouteCell& At(int index) const { return m_cells[index]; }
    static int IsStopCell(const SRouteCell& c) { return (c.marks & (MarkStop | MarkNoStop)) == MarkStop; }

protected:
    void ReachStep(int from, int to, int enter, int& flags)
    {
        SRouteCell& b = m_cells[to];
        if (enter == Impossible) {
            b.cost = Closed;
        } else if (IsStopCell(b)) {
            // Entering it ends the move, however much movement was left.
            b.cost = static_cast<uint16_t>(m_allowance);
        } else if (m_cells[from].cost + enter > m_allowance) {
            b.cost = OutOfReach;
        } else {
            b.cost = static_cast<uint16_t>(m_cells[from].cost + enter);
            flags |= StepInsert;
        }
    }
    void PathStep(int from, int to, int enter, int& flags)
    {
        if (to == m_targetIndex)
            flags |= StepGoal;
        SRouteCell& b = m_cells[to];
        if (enter == Impossible) {
            b.cost = Closed;
        } else if (m_cells[from].cost + enter < OutOfReach) {
            b.cost = static_cast<uint16_t>(m_cells[from].cost + enter);
            flags |= StepInsert;
        } else {
            b.cost = OutOfReach;
        }
    }
    int CollectPath(CMapPointList& list);
    const CMapCell& Cell(int index) const { return m_map[index]; }

    SRouteCell* m_cells;
    const CMapCell* m_map;
    CMapPoint m_start;
    CMapPoint m_target;
    int m_targetIndex;
    int m_allowance;
    Rule m_rule;
    Pricing m_pricing;
};

// Whether a house stands in one daimyo's way. A search marks every castle and
// unit of the map, most of them of a few houses, and nothing changes hands
// while it runs: a house's answer is kept for the policy's one search.
class CHouseHostility {
public:
    explicit CHouseHostility(CDaimyouHandle daimyou);
    // The house of a valid unit or castle.
    int IsHostile(CDaimyouHandle house) const;

private:
    int Judge(CDaimyouHandle house) const;
    struct SAnswer {
        const CDaimyou* house;
        int hostile;
    };
    // By the house's id, the last slot for any other; the record must match.
    enum { AnswerSlots = 65 };
    CDaimyouHandle m_daimyou;
    mutable SAnswer m_answers[AnswerSlots];
};

// Judges units and castles for one daimyo: his own and his allies' let him pass.
class CDaimyouReachPolicy : public CRoutePolicy {
public:
    CDaimyouReachPolicy(SRouteCell* table, const CMapCell* map, CDaimyouHandle daimyou, const CMapPoint& start,
                        const CMapPoint& target, int allowance);
    int PriceOf(const CMapCell& cell) const override;
    int UsesObstacles() const override { return 1; }
    int IgnoresUnit(CUnitHandle) const override { return 0; }
    int CastleBlocks(CShiroHandle castle) const override;
    int UnitBlocks(CUnitHandle unit) const override;

protected:
    CHouseHostility m_houses;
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
                       const CMapPoint& target, Pricing pricing = PricePath);
    int PriceOf(const CMapCell& cell) const override;
    int UsesObstacles() const override { return 1; }
    int IgnoresUnit(CUnitHandle) const override { return 0; }
    int CastleBlocks(CShiroHandle castle) const override;
    int UnitBlocks(CUnitHandle unit) const override;

protected:
    CHouseHostility m_houses;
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
    int PriceOf(const CMapCell& cell) const override;
    int LeastPrice() const override { return 2; }
    int UsesObstacles() const override { return 0; }
    int IsForbidden(const CMapCell& cell) const override;
};

// Along river cells only.
class CRiverRoutePolicy : public CDaimyouPathPolicy {
public:
    CRiverRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target);
    int PriceOf(const CMapCell& cell) const override;
    int LeastPrice() const override { return 1; }
    int UsesObstacles() const override { return 0; }
    int IsForbidden(const CMapCell& cell) const override;
};
