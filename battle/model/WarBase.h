#pragma once
// What a castle battle map knows beyond its land: the watchtowers either side
// may hold, the keep cell whose capture ends the battle, and the castle's
// enclosure areas, each open once broken gates join it to the outside.

#include "battle/model/WarGate.h"
#include "platform/core/Object.h"

#include <map>
#include <vector>

class CWarButai;
class CWarMap;
class CWarPointList;

const int kWarOutsideArea = 255;
const int kWarAnyArea = 0x7FFFFFFF;

class CWarYagura : public CObject {
    DECLARE_DYNAMIC(CWarYagura)
public:
    CWarYagura() = default;
    int IsHeld() const { return m_held; }
    int IsTaken() const { return !m_held; }
    // An attacker's unit takes it, a castle-side unit takes it back; true when the holder changed.
    bool Capture(const CWarButai* unit);

private:
    int32_t m_held = 1;
};

class CWarBaseManager : public CObject {
    DECLARE_DYNAMIC(CWarBaseManager)
public:
    CWarBaseManager() = default;
    ~CWarBaseManager() override;

    static int32_t KeyOf(CPoint cell) { return cell.x * 65536 + cell.y; }
    static CPoint CellOf(int32_t key) { return CPoint(key / 65536, key % 65536); }

    void Build(const CWarMap& map);
    int IsMainCastleCell(CPoint cell) const { return m_mainCastle == cell; }
    CPoint GetMainCastleCell() const { return m_mainCastle; }
    int IsTowerAt(CPoint cell) const { return Find(cell) != nullptr; }
    int IsTowerHeld(CPoint cell) const;
    int IsTowerTaken(CPoint cell) const;
    int GetTowerCount() const { return static_cast<int>(m_towers.size()); }
    // The towers' cells in a fixed order: by key, so by column and then row.
    // Answers the position of the first tower, 0 for none.
    int GetFirstTower() const { return m_towers.empty() ? 0 : 1; }
    // The cell at the position, advancing it (0 after the last).
    CPoint GetNextTowerCell(int& position) const;
    // 2 when an attacker stands on the keep, 1 when a tower changed hands, else 0.
    int CheckCapture(CWarMap& map, const CWarButai* unit);

private:
    CWarYagura* Find(CPoint cell) const;

    std::map<int32_t, CWarYagura*> m_towers;
    CPoint m_mainCastle = CPoint(-1, -1);
};

class CWarKuruwa;

// One gate between two areas, as seen from one of them.
struct CWarKuruwaGate {
    CWarKuruwa* other;
    CWarGateSide side;
    int open;
};

class CWarKuruwa : public CObject {
public:
    enum { Outer = 0, Inner = 1 };
    explicit CWarKuruwa(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    int IsOpen() const { return m_open; }
    void SetOpen(int open) { m_open = open; }
    // Records the gate at (cell, facing) toward the other area: with the
    // inner sides when the cell carries the gate, else with the outer sides.
    void AddGateSide(const CWarMap& map, CWarKuruwa* other, CPoint cell, int facing);
    // Appends the gate sides of one list toward an area id (kWarAnyArea: any); answers the count.
    int CollectGateSides(CWarPointList& cells, std::vector<int>* facings, int which, int otherId) const;
    bool HasOpenGate(int which, int otherId) const;
    // Marks the entries of that side open, and their mirrors in the other areas.
    bool MarkGateOpen(CPoint cell, int facing, bool mirror = true);
    // Opens the areas reached through open outer gates, each area once.
    void PropagateOpen();
    const std::vector<CWarKuruwa*>& GetOuterNeighbours() const { return m_outerNeighbours; }
    const std::vector<CWarKuruwaGate>& GetGates(int which) const { return which == Inner ? m_inner : m_outer; }

private:
    void Propagate(std::vector<CWarKuruwa*>& seen);

    std::vector<CWarKuruwaGate> m_outer;
    std::vector<CWarKuruwaGate> m_inner;
    std::vector<CWarKuruwa*> m_outerNeighbours;
    std::vector<CWarKuruwa*> m_innerNeighbours;
    int32_t m_id;
    int32_t m_open = 0;
};

class CWarArea {
public:
    CWarArea() = default;
    virtual ~CWarArea();
    CWarArea(const CWarArea&) = delete;
    CWarArea& operator=(const CWarArea&) = delete;

    // A new area, or null when one of that id exists; the outside starts open.
    CWarKuruwa* AddArea(int id);
    CWarKuruwa* FindArea(int id) const;
    void PropagateFromOutside();
    // A broken gate, from the side it broke from, opens what it joins.
    void MarkGateBroken(const CWarMap& map, CPoint cell, int facing);
    int GetCount() const { return static_cast<int>(m_areas.size()); }
    CWarKuruwa* GetAt(int i) const { return m_areas[static_cast<size_t>(i)]; }

private:
    std::vector<CWarKuruwa*> m_areas;
    std::vector<CWarKuruwa*> m_open;
};
