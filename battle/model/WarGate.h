#pragma once
// Castle gates, and the fences and earth walls units build on open ground.
// Both block movement and attacks until works attacks or fire destroy them.

#include "platform/core/Geometry.h"

#include <cstdint>
#include <vector>

class CWarButai;
class CWarMap;

// A gate side: the cell and the direction of the gate from it.
struct CWarGateSide {
    CPoint cell;
    int facing;
    bool operator==(const CWarGateSide& o) const { return cell == o.cell && facing == o.facing; }
};

// The works strength of a unit against gates and structures.
int GetWorksStrength(const CWarButai* unit);

class CWarGate {
public:
    // The castle-ground cell that carries the gate and its direction; the
    // durability follows the castle's defence.
    CWarGate(int32_t castleDefence, CPoint cell, int facing);
    virtual ~CWarGate() = default;
    CWarGate(const CWarGate&) = delete;
    CWarGate& operator=(const CWarGate&) = delete;

    int32_t GetDurability() const { return m_durability; }
    int IsClosed() const { return m_state == Closed; }
    int IsBroken() const { return m_state == Broken; }
    int IsIntact() const { return IsClosed(); }
    CPoint GetCell() const { return m_first.cell; }
    int GetDirection() const { return m_first.facing; }
    CWarGateSide GetFirstSide() const { return m_first; }
    CWarGateSide GetOuterSide() const { return m_second; }
    bool StandsAt(CPoint cell, int facing) const;

    // A works attack of the given strength by the acting unit; 1 when it broke.
    int Attack(int32_t strength);
    // Broken open from the castle side, whatever its durability.
    int BreakOpen();
    // Returns the durability left; at 0 the gate is broken and never closes again.
    int32_t Damage(int32_t amount, int silent);

    void* GetViewObject() const { return m_viewObject; }
    void SetViewObject(void* object) { m_viewObject = object; }

private:
    enum { Closed = 0, Broken = 2 };
    // Lowers the durability; the message and the breaking sound when it had some.
    void Lower(int32_t amount, int silent);

    int32_t m_durability;
    CWarGateSide m_first;
    CWarGateSide m_second;
    int32_t m_state = Closed;
    void* m_viewObject = nullptr;
};

class CWarGateList {
public:
    CWarGateList() = default;
    virtual ~CWarGateList();
    CWarGateList(const CWarGateList&) = delete;
    CWarGateList& operator=(const CWarGateList&) = delete;

    // A gate for every closed-gate edge of the map's cells, rows first.
    void Build(CWarMap& map, int size);
    CWarGate* FindAt(int x, int y, int d) const;
    CWarGate* FindAt(CPoint cell, int d) const { return FindAt(cell.x, cell.y, d); }
    // Replaces (cell, d) by the first side of the gate standing there.
    void ToFirstSide(CPoint& cell, int& d) const;
    int IsClosedAt(int x, int y, int d) const;
    int CountClosed() const;
    int GetCount() const { return static_cast<int>(m_gates.size()); }
    CWarGate* GetAt(int i) const { return m_gates[static_cast<size_t>(i)]; }
    int IsBuilt() const { return m_built; }

    // The works attack of the acting unit on the gate at (x, y, d): 0 when it
    // is broken (or there is none), non-zero while it stands.
    int AttackGate(CWarMap& map, int x, int y, int d);
    // The day's fire damage to closed gates beside burning cells; 1 when one broke.
    int FireDamage(CWarMap& map);
    // A fire set on a cell damages the gates on its four sides; 1 when one reached 0.
    int FireDamageAt(CWarMap& map, CPoint cell);

private:
    void OpenBroken(CWarMap& map, CWarGate& gate);

    std::vector<CWarGate*> m_gates;
    int32_t m_defence = 0;
    int32_t m_built = 0;
};

class CWarStructure {
public:
    enum { None = 0, Fence = 1, FenceWork = 2, EarthWall = 3, EarthWallWork = 4 };
    explicit CWarStructure(CPoint cell) : m_cell(cell) {}
    virtual ~CWarStructure() = default;
    CWarStructure(const CWarStructure&) = delete;
    CWarStructure& operator=(const CWarStructure&) = delete;

    CPoint GetCell() const { return m_cell; }
    int GetState() const { return m_state; }
    int32_t GetDurability() const { return m_durability; }
    // Advances the works by one order; the instant flag finishes them at once.
    int OrderFence(int instant);
    int OrderEarthWall(int instant);
    // A works attack; answers the state.
    int Attack(int32_t strength);
    // Answers the durability left; at 0 the structure is gone.
    int32_t Damage(int32_t amount);

    void* GetViewObject() const { return m_viewObject; }
    void SetViewObject(void* object) { m_viewObject = object; }

private:
    void Lower(int32_t amount);

    CPoint m_cell;
    int32_t m_state = None;
    int32_t m_durability = 0;
    void* m_viewObject = nullptr;
};

class CWarStructureList {
public:
    CWarStructureList() = default;
    virtual ~CWarStructureList();
    CWarStructureList(const CWarStructureList&) = delete;
    CWarStructureList& operator=(const CWarStructureList&) = delete;

    CWarStructure* FindAt(CPoint cell) const;
    int OrderFence(CPoint cell, int instant) { return Obtain(cell).OrderFence(instant); }
    int OrderEarthWall(CPoint cell, int instant) { return Obtain(cell).OrderEarthWall(instant); }
    int IsFenceAt(CPoint cell) const;
    int IsEarthWallAt(CPoint cell) const;
    // Some structure stands finished as an earth wall.
    bool HasEarthWall() const;
    // A structure in any state stands on the neighbour toward d, with nothing blocking the edge.
    int CanAttackAt(const CWarMap& map, CPoint cell, int d) const;
    // The acting unit's works attack on the structure of the cell.
    void AttackAt(CPoint cell);
    int FireDamage(CWarMap& map);
    int FireDamageAt(CWarMap& map, CPoint cell);
    int GetCount() const { return static_cast<int>(m_structures.size()); }
    CWarStructure* GetAt(int i) const { return m_structures[static_cast<size_t>(i)]; }

private:
    CWarStructure& Obtain(CPoint cell);

    std::vector<CWarStructure*> m_structures;
};
