#pragma once
// The movement questions of the strategic map: which cells a unit reaches this
// month, the route it takes towards a target (cut where its movement ends),
// where it stands when the target itself cannot be entered, the route of a road
// or a river work, and rough travel costs and times.

#include "map/MapPoint.h"
#include "map/RoutePolicy.h"
#include "world/Handles.h"

#include <memory>
#include <vector>

class CMapCell;
class CMapPointList;
class CWorld;

// The open list of a search: cells by cost, lowest first. Costs are small
// integers, so it is a bucket per cost; within a cost a cell goes first or last
// as the sorted list it stands for would place it. A search enters each cell
// once, so a cell is in the list at most once and its link lives in a table by
// cell.
class CRouteOpenList {
public:
    CRouteOpenList();
    void Clear();
    bool IsEmpty() const { return m_count == 0; }
    // The cell must not be in the list.
    void Insert(int cell, int cost);
    int TakeHead();

private:
    // A cell's link is written when the cell goes in, so the table starts unset.
    std::unique_ptr<int[]> m_next;
    int m_head[CRoutePolicy::OutOfReach];
    int m_tail[CRoutePolicy::OutOfReach];
    // The costs of the first and the last element.
    int m_low;
    int m_high;
    int m_count;
};

class CRouteFinder {
public:
    explicit CRouteFinder(CWorld* world = nullptr);
    ~CRouteFinder();
    CRouteFinder(const CRouteFinder&) = delete;
    CRouteFinder& operator=(const CRouteFinder&) = delete;

    // 2 x the distance; 0 when either point is no cell.
    static int GetDistanceCost(const CMapPoint& a, const CMapPoint& b);
    // Months at the allowance per month; 2147483647 for an allowance below 1.
    static int GetTravelTime(const CMapPoint& a, const CMapPoint& b, int allowance);

    // Reach sets, appended to the list (a unit's empties it when the unit is
    // not valid). A range below 1 means the corps' own movement.
    int FindReachOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, int range);
    int FindReachOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit);
    int FindReachOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start, int allowance);

    // This month's part of the route to the target, from the unit's cell.
    int FindPathOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, const CMapPoint& target);
    int FindPathOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit, const CMapPoint& target);
    int FindPathOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start,
                          const CMapPoint& target, int allowance);
    // The route a road or embankment follows.
    int FindReach(CMapPointList& list, const CMapPoint& start, const CMapPoint& target);
    int FindRiverRoute(CMapPointList& list, const CMapPoint& start, const CMapPoint& target);
    // Whether a corps may step from one cell to the other (water only to water or a port).
    int CanCrossWater(const CMapPoint& from, const CMapPoint& to) const;

    // What the last search left on a cell (Unvisited when it never got there).
    // A reach marks only the units and castles it could meet, and its target's.
    int GetCost(const CMapPoint& p) const;
    int GetMarks(const CMapPoint& p) const;

private:
    enum Mover { MoverCorps, MoverNaisei, MoverDaimyou };
    const CMapCell* Map() const;
    CRoutePolicy* MakeReach(Mover mover, CDaimyouHandle d, const CMapPoint& start, const CMapPoint& target,
                            int allowance);
    CRoutePolicy* MakePath(Mover mover, CDaimyouHandle d, const CMapPoint& start, const CMapPoint& target);
    // Runs a search with the policy, which the finder keeps until the next one.
    int Search(CRoutePolicy* policy);
    // The search of the policy the finder holds, in order of cost alone.
    int SearchByCost();
    // A path policy's route, filling the list; the finder keeps the policy.
    int FollowPath(CMapPointList& list, CRoutePolicy* policy);
    // The same route as a search by cost and its walk back give, found in
    // order of cost plus a bound on what is left to the target. With a spread
    // of 0 or more only the units and castles within that many cells of the
    // way straight to the target are marked, and a search that would go
    // farther answers TowardsFartherOut. TowardsUnproved where the bound
    // cannot prove the route, and the search by cost must answer.
    enum Towards { TowardsFound, TowardsFartherOut, TowardsUnproved };
    Towards SearchTowards(CMapPointList& list, int spread);
    void Reset();
    void Mark(int cell, uint16_t marks);
    void MarkAround(const CMapCell* map, int cell, uint16_t marks);
    // Every unit and castle of the policy's; a radius of 0 or more takes only
    // those that far from the start or on the target, a spread of 0 or more
    // those whose way from the start to the target is that many cells longer
    // than the straight one at most.
    void MarkObstacles(const CMapCell* map, int radius = -1, int spread = -1);
    // The reach set of the last search, in cell-index order.
    void GetReachSet(std::vector<int>& cells) const;
    int AppendReach(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start, int allowance);
    int RouteForMonth(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start,
                      const CMapPoint& target, int allowance);
    int PlainRoute(CMapPointList& list, CRoutePolicy* policy);

    // A cell's price under one pricing, with the cell's codes and flags it
    // was taken from: it is asked again only when they changed.
    struct SPrice {
        uint32_t codes;
        uint16_t flags;
        uint16_t price;
    };
    int PriceAt(std::vector<SPrice>& prices, const CMapCell& cell, int index) const;
    // The prices of one pricing, shared by every finder: an entry is taken
    // again whenever its cell's codes or flags differ from those it was taken
    // from, so a finder made for each search starts with the last one's prices.
    static std::vector<SPrice>& SharedPrices(int pricing);

    CWorld* m_world;
    std::unique_ptr<CRoutePolicy> m_policy;
    std::vector<SRouteCell> m_table;
    // Cells whose record left its start value since the last reset.
    std::vector<int> m_touched;
    CRouteOpenList m_open;
};
