#pragma once
// The battle map's movement searches: a uniform-cost expansion over the square
// map with four neighbours a cell, whose step costs and limits come from a
// condition object: the movement reach of a unit, the reach of a formation
// leader, whole-map distance fields and point-to-point goals.

#include "platform/core/Geometry.h"
#include "runtime/CosmeticRandom.h"

#include <cstdint>
#include <vector>

class CWarButai;
class CWarButaiList;
class CWarLand;
class CWarMap;
class CWarPointList;
class CWarRouteSearch;

const int32_t kWarUnreached = 0x7FFFFFFF;

// A byte a cell over the battle map, row-major.
class CWarByteGrid {
public:
    CWarByteGrid(int width, int height);
    virtual ~CWarByteGrid() = default;
    CWarByteGrid(const CWarByteGrid&) = delete;
    CWarByteGrid& operator=(const CWarByteGrid&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsInGrid(CPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }
    // Callers pass cells inside the grid.
    uint8_t Get(int x, int y) const { return m_bytes[static_cast<size_t>(x + y * m_width)]; }
    void Set(int x, int y, uint8_t v) { m_bytes[static_cast<size_t>(x + y * m_width)] = v; }
    void Or(int x, int y, uint8_t bits) { m_bytes[static_cast<size_t>(x + y * m_width)] |= bits; }
    void Fill(uint8_t v);

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_bytes;
};

// Who stands where, for one search: 1 next to an enemy (its zone of control),
// 2 a unit of the searching unit's army, 4 an enemy unit.
class CWarZoneMap : public CWarByteGrid {
public:
    enum { Free = 0, EnemyZone = 1, Friend = 2, Enemy = 4 };
    CWarZoneMap(int width, int height) : CWarByteGrid(width, height) {}
    void Build(const CWarMap& map, const CWarButai* unit);
};

// What a step costs and whether it may be taken. The base is the distance rule.
class CWarRouteCondition {
public:
    virtual ~CWarRouteCondition() = default;
    virtual bool IsDone(CWarRouteSearch& search);
    // The combined edge between the two cells (0 open, 1 wall, 2 closed gate,
    // 3 open gate): its cost, or -1 when it cannot be crossed.
    virtual int GetEdgeCost(CWarRouteSearch& search, int edge);
    virtual int GetCellCost(CWarRouteSearch& search, CPoint p);
    virtual int GetCellCost2(CWarRouteSearch& search, CPoint p);
    virtual bool Accept(CWarRouteSearch& search, uint32_t newCost, uint32_t oldCost);
    virtual void Record(CWarRouteSearch& search, int x, int y, uint32_t newCost, uint32_t oldCost);
    virtual void AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p);
    virtual void AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p);
    virtual int32_t GetTerrainCost(CWarRouteSearch& search, const CWarLand& land);
    virtual void Finish(CWarRouteSearch& search);
};

class CWarRouteDistanceCondition : public CWarRouteCondition {};

class CWarRouteGoalCondition : public CWarRouteCondition {
public:
    CWarRouteGoalCondition(int x, int y) : m_goal(x, y) {}
    bool IsDone(CWarRouteSearch& search) override;
    int GetCellCost2(CWarRouteSearch& search, CPoint p) override;
    void Record(CWarRouteSearch& search, int x, int y, uint32_t newCost, uint32_t oldCost) override;
    void AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p) override;
    void AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p) override;

private:
    CPoint m_goal;
    bool m_reached = false;
};

class CWarRouteMoveCondition : public CWarRouteCondition {
public:
    explicit CWarRouteMoveCondition(int32_t allowance) : m_allowance(allowance) {}
    int GetEdgeCost(CWarRouteSearch& search, int edge) override;
    int GetCellCost(CWarRouteSearch& search, CPoint p) override;
    bool Accept(CWarRouteSearch& search, uint32_t newCost, uint32_t oldCost) override;
    void AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p) override;
    void AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p) override;

protected:
    int32_t m_allowance;
};

class CWarRouteJinkeiCondition : public CWarRouteMoveCondition {
public:
    explicit CWarRouteJinkeiCondition(int32_t allowance) : CWarRouteMoveCondition(allowance) {}
    int32_t GetTerrainCost(CWarRouteSearch& search, const CWarLand& land) override;
    void Finish(CWarRouteSearch& search) override;
};

class CWarRouteSearch {
public:
    CWarRouteSearch(int width, int height);
    virtual ~CWarRouteSearch();
    CWarRouteSearch(const CWarRouteSearch&) = delete;
    CWarRouteSearch& operator=(const CWarRouteSearch&) = delete;

    void SetCost(int x, int y, int32_t cost);
    void SetCost(CPoint p, int32_t cost) { SetCost(p.x, p.y, cost); }
    int32_t GetCost(int x, int y) const;
    int32_t GetCost(CPoint p) const { return GetCost(p.x, p.y); }
    bool IsInGrid(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    void Reset(CWarMap* map);

    bool SearchReach(int x, int y, int movementKind, CWarButai* unit);
    bool SearchJinkei(int x, int y, int movementKind, CWarButai* unit, const CWarButaiList* members, int32_t allowance);
    void SearchDistance(int x, int y, int movementKind, CWarButai* unit);
    // The distance search, ended as soon as the costs of the given cells are
    // final: those cells read as SearchDistance leaves them, the rest may not.
    void SearchDistanceTo(int x, int y, int movementKind, CWarButai* unit, const std::vector<CPoint>& cells);
    // The distance search run backward: each cell's cost is the one that
    // SearchDistance from that cell, for a unit of the same army and movement
    // kind, would give at (x, y). One pass answers many units about one cell.
    void SearchDistanceInto(int x, int y, int movementKind, CWarButai* unit);
    void SearchGoal(int goalX, int goalY, int startX, int startY, int movementKind, CWarButai* unit);

    bool IsInReach(int x, int y) const { return GetCost(x, y) <= m_allowance; }
    bool IsInReach(CPoint p) const { return IsInReach(p.x, p.y); }
    // Walks down the costs from the first cell toward the last, appending each
    // cell stepped on. Ties are broken with the search's own cosmetic stream,
    // so the drawn path never changes the rules' draws.
    void TracePath(int firstX, int firstY, int lastX, int lastY, CWarPointList& path);
    bool CanStep(CPoint p, int d) const;
    void Unmark(CPoint p);
    void SetCheckPoint(CPoint p);

    bool HasButaiAt(CPoint p) const;
    bool HasEnemyAt(CPoint p) const;
    bool HasFriendAt(CPoint p) const;
    bool IsEnemyZone(CPoint p) const;

    CWarButai* GetButai() const { return m_unit; }
    CWarMap* GetMap() const { return m_map; }
    const CWarButaiList* GetMembers() const { return m_members; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetMovementKind() const { return m_movementKind; }
    bool IsCheckAll() const { return m_checkAll; }
    CPoint GetCheckPoint() const { return m_checkPoint; }
    // The unit's army defends a castle (closed gates are its own).
    bool IsCastleArmy() const;

    // Stores a recorded cost: a new cell joins the open list, a cell still open
    // has its entry lowered in place, a closed cell keeps its cost.
    void RecordCost(int x, int y, uint32_t newCost, uint32_t oldCost);

private:
    // The open cells come out least cost first and, among equal costs, in the
    // order they were first opened; a heap keyed on both keeps that order. A
    // lowered cost adds a fresh entry and leaves the old one to be skipped.
    struct OpenEntry {
        uint32_t cost;
        uint32_t order;
        int32_t index;
    };
    enum : uint8_t { Unseen = 0, Open = 1, Closed = 2 };
    // The heap's order: true when a comes out after b.
    static bool OpensAfter(const OpenEntry& a, const OpenEntry& b);
    // The shared preamble and end of the four searches.
    bool Run(int x, int y, CWarRouteCondition* condition, bool finish);
    void Expand(int startX, int startY);
    bool TryStep(CPoint a, const CWarLand& landA, int d);
    void PushOpen(int index, uint32_t cost);
    // The map height of a cell, earth walls included, as IsClimbableStep reads it.
    int StepHeight(const CWarLand& land, CPoint p) const;

    int32_t m_width;
    int32_t m_height;
    std::vector<int32_t> m_costs;
    CWarMap* m_map = nullptr;
    std::vector<OpenEntry> m_open;
    std::vector<uint8_t> m_state;
    // Cells whose final cost ends a partial distance search; none outside one.
    std::vector<uint8_t> m_watched;
    const std::vector<CPoint>* m_watch = nullptr;
    int m_watchLeft = 0;
    bool m_backward = false;
    std::vector<uint32_t> m_order;
    uint32_t m_nextOrder = 0;
    bool m_earthWalls = true;
    CWarRouteCondition* m_condition = nullptr;
    int m_movementKind = 0;
    int32_t m_allowance = 0;
    int m_reached = 0;
    CWarZoneMap* m_zone = nullptr;
    CWarButai* m_unit = nullptr;
    const CWarButaiList* m_members = nullptr;
    bool m_checkAll = true;
    CPoint m_checkPoint = CPoint(-1, -1);
    CCosmeticRandom m_pathRandom;
};

// One step between neighbouring cells is climbable: map heights (earth walls
// included) differ by less than 2. The path trace asks it; the searches apply
// the same rule through StepHeight.
bool IsClimbableStep(const CWarMap& map, CPoint a, CPoint b);
