#pragma once
// The computer side's planning: the planner holds the force balance of the two
// armies and, in a castle battle, the cells worth holding; each army's thinker
// condenses the battle into decision flags and target lists; each army's turn
// driver orders the acting list of a phase and gives the computer's units
// their orders.

#include "battle/model/WarButaiList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWarButai;
class CWarGate;
class CWarGundan;
class CWarKuruwa;
class CWarSetFieldAttackPoint;
class CWarSituation;

class CWarPlanner {
public:
    CWarPlanner();
    virtual ~CWarPlanner();
    CWarPlanner(const CWarPlanner&) = delete;
    CWarPlanner& operator=(const CWarPlanner&) = delete;

    // The balance, the castle's target cells and both thinkers anew; true.
    virtual bool Refresh();
    // -3..3 seen from army 0, by the troops of field and reserve.
    int UpdateBalance();
    static int BalanceOf(int a, int b);
    int GetBalance(const CWarGundan* army) const;
    bool IsBalance(int v, const CWarGundan* army) const { return v == GetBalance(army) + 3; }
    bool IsBalanceAtLeast(int v, const CWarGundan* army) const { return GetBalance(army) + 3 >= v; }
    bool IsTargetCell(CPoint cell) const { return m_targets.Contains(cell); }
    bool IsOwnGate(const CWarGate* gate) const;
    // The cells from which bows reach the gate's outer cell; null for a gate without a record.
    const CWarPointList* FindGateCells(const CWarGate* gate) const;
    // The cells before the gates and the gates to take; true.
    bool BuildApproach();

    const CWarPointList& GetTargetCells() const { return m_targets; }
    // Cells the castle's army places its units on, in order.
    const CWarPointList& GetPlacementCells() const { return m_targets; }
    const CWarPointList& GetApproachCells() const { return m_approach; }
    const std::vector<CWarGate*>& GetOwnGates() const { return m_ownGates; }
    const std::vector<CWarGate*>& GetIntactGates() const { return m_intactGates; }

private:
    struct GateRecord {
        CWarGate* gate;
        CWarPointList cells;
    };
    void BuildGateRecords();
    void CollectApproaches(CWarKuruwa* area, std::vector<const CWarKuruwa*>& visited);
    CWarSetFieldAttackPoint* Grid();

    int32_t m_balance = 0;
    CWarPointList m_targets;
    CWarPointList m_bowCells;
    CWarPointList m_gunCells;
    CWarPointList m_approach;
    CWarPointList m_focus;
    std::vector<CWarGate*> m_ownGates;
    std::vector<CWarGate*> m_intactGates;
    std::unique_ptr<CWarSetFieldAttackPoint> m_grid;
    std::vector<std::unique_ptr<GateRecord>> m_gateRecords;
};

// The units sent against one gate of the enemy's castle.
struct CWarGateTarget {
    CWarGate* gate = nullptr;
    CWarButaiPtrList units;
    CWarButai* leader = nullptr;
};

class CWarComGundanThinker {
public:
    enum {
        EnemyFarStronger = 0x0001,
        ShushouWeak = 0x0002,
        GunshiWeak = 0x0008,
        ShushouOutnumbered = 0x0010,
        SuppliesShort = 0x0020,
        ShushouPlaces = 0x0040,
        FukushouPlaces = 0x0080,
        KeepEmpty = 0x0400,
        KeepInContact = 0x0800,
        Intruders = 0x1000,
        GatesContested = 0x2000,
        GateGroups = 0x4000,
        Mounted = 0x8000,
    };

    explicit CWarComGundanThinker(CWarGundan* army) : m_army(army) {}
    virtual ~CWarComGundanThinker() = default;
    CWarComGundanThinker(const CWarComGundanThinker&) = delete;
    CWarComGundanThinker& operator=(const CWarComGundanThinker&) = delete;
    CWarGundan* GetGundan() const { return m_army; }

    int Think();
    int TestFlag(int mask) const { return m_flags & mask; }
    void ClearFlag(int mask) { m_flags &= ~mask; }
    CWarButai* GetNearestEnemy() const { return m_nearest; }
    bool FindNearestEnemy();
    int UpdateJoinPlaces();
    CWarButai* TakeShushouPlace();
    CWarButai* TakeFukushouPlace(int i);
    CPoint TakeNearestFreeCell(CWarButai* unit);
    CPoint GetFreeCellForGate(const CWarButai* unit, const CWarGate* gate) const;
    CWarGate* GetNearestGate(CWarButai* unit) const;
    CWarGate* GetGateOfButai(const CWarButai* unit) const;
    bool IsGateLeader(const CWarButai* unit, const CWarGate* gate) const;
    bool IsGoingToMainCastle(const CWarButai* unit) const { return m_keepParty.Find(const_cast<CWarButai*>(unit)); }
    bool IsGoingToShushou(const CWarButai* unit) const { return m_shushouParty.Find(const_cast<CWarButai*>(unit)); }
    const CWarButaiPtrList& GetIntruders() const { return m_intruders; }
    const CWarPointList& GetFreeCells() const { return m_freeCells; }
    int GetShushouFreePlaces() const { return m_shushouPlaces; }

    // supplies < (field and reserve troops / 900) x max(1, 20 - day).
    static bool IsShortOfSupplies(int supplies, int troops, int day);

private:
    bool TestMainCastle();
    void AssignGates();

    CWarGundan* m_army;
    int32_t m_flags = 0;
    int32_t m_shushouPlaces = 0;
    int32_t m_fukushouPlaces[3] = {0, 0, 0};
    CWarButai* m_nearest = nullptr;
    std::vector<CWarGate*> m_contested;
    CWarPointList m_freeCells;
    CWarButaiPtrList m_intruders;
    std::vector<std::unique_ptr<CWarGateTarget>> m_gateTargets;
    CWarButaiPtrList m_keepParty;
    CWarButaiPtrList m_shushouParty;
};

// A test of one unit, for ordering an acting list.
class CWarButaiFilter {
public:
    virtual ~CWarButaiFilter() = default;
    virtual bool Test(const CWarButai* unit) const = 0;
};

class CWarComTurn {
public:
    explicit CWarComTurn(CWarGundan* army) : m_army(army) {}
    virtual ~CWarComTurn() = default;
    CWarComTurn(const CWarComTurn&) = delete;
    CWarComTurn& operator=(const CWarComTurn&) = delete;
    CWarGundan* GetGundan() const { return m_army; }

    bool StartPlacement();
    // The planner anew, the acting list ordered, every acting unit an order.
    virtual bool Run();
    // Orders the acting list for the phase (a non-zero flag: deployment).
    virtual bool PartitionButai(CWarButaiPtrList& acting, int flag);
    void ActAll();

    bool DecideCastleSide(CWarButai* unit, CWarPlanner& planner, CWarComGundanThinker& thinker, const CWarSituation& s);
    bool DecideOther(CWarButai* unit, CWarPlanner& planner, CWarComGundanThinker& thinker, const CWarSituation& s);
    bool DecideSiegeAttacker(CWarButai* unit, CWarComGundanThinker& thinker, const CWarSituation& s);
    bool DecideInEnclosure(CWarButai* unit);
    bool DecideLeader(CWarButai* unit, const CWarSituation& s);

private:
    CWarGundan* m_army;
};
