#pragma once
// The computer side's planning objects as the battle model holds them: the
// planner (force balance and castle-battle target cells), an army's decision
// object and its turn driver. Their rules are the computer side's own; until
// they are in place they plan nothing: no placement cells, the acting order as
// it is, no orders given.

#include "battle/model/WarButaiList.h"

class CWarGundan;

class CWarPlanner {
public:
    virtual ~CWarPlanner() = default;
    virtual void Refresh() {}
    // Cells the castle's army places its units on, in order.
    const CWarPointList& GetPlacementCells() const { return m_placement; }

private:
    CWarPointList m_placement;
};

class CWarComGundanThinker {
public:
    explicit CWarComGundanThinker(CWarGundan* army) : m_army(army) {}
    virtual ~CWarComGundanThinker() = default;
    CWarGundan* GetGundan() const { return m_army; }

private:
    CWarGundan* m_army;
};

class CWarComTurn {
public:
    explicit CWarComTurn(CWarGundan* army) : m_army(army) {}
    virtual ~CWarComTurn() = default;
    CWarGundan* GetGundan() const { return m_army; }
    // Orders the acting list for the phase.
    virtual void PartitionButai(CWarButaiPtrList& acting, int flag)
    {
        (void)acting;
        (void)flag;
    }
    // Gives the army's acting units their orders.
    virtual void Run() {}

private:
    CWarGundan* m_army;
};
