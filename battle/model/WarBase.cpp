/*
 * Keeps the state of a siege: who holds the towers, whether the keep is reached, and which areas
 * are open from outside. Build finds the towers and the keep on the map, and CheckCapture then
 * judges a unit by the cell it stands on. Areas form a graph joined by gate sides; a broken gate
 * is marked open, and a walk from the outside area opens what can now be reached. Areas and gate
 * sides must be in place before a gate is reported broken.
 */
#include "battle/model/WarBase.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CWarYagura, CObject)
IMPLEMENT_DYNAMIC(CWarBaseManager, CObject)

namespace {
// An attacker is a unit whose enemy defends the castle.
bool IsAttacker(const CWarButai* unit)
{
    const CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    return enemy && enemy->HasCastle();
}
} // namespace

bool CWarYagura::Capture(const CWarButai* unit)
{
    // A unit that is not attacking a castle counts for the holding side. The answer is true only
    // on a change of hands, so a unit staying on its own side's tower causes no redraw.
    const int32_t held = IsAttacker(unit) ? 0 : 1;
    const bool changed = held != m_held;
    m_held = held;
    return changed;
}

CWarBaseManager::~CWarBaseManager()
{
    for (auto& entry : m_towers)
        delete entry.second;
}

void CWarBaseManager::Build(const CWarMap& map)
{
    const int side = map.GetSide();
    // The first keep in scan order is the keep, as the map's own search finds it.
    m_mainCastle = CPoint(-1, -1);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const CWarLand* land = map.GetLandAt(x, y);
            const int terrain = land ? land->GetTerrain() : 0;
            const CPoint cell(x, y);
            // A repeated Build keeps the towers already entered, with their holder.
            if (terrain == 15 && !Find(cell))
                m_towers[KeyOf(cell)] = new CWarYagura;
            else if (terrain == 16 && m_mainCastle == CPoint(-1, -1))
                m_mainCastle = cell;
        }
    }
}

CWarYagura* CWarBaseManager::Find(CPoint cell) const
{
    const auto it = m_towers.find(KeyOf(cell));
    return it == m_towers.end() ? nullptr : it->second;
}

// A cell without a tower answers 0 here and in IsTowerTaken alike, so 0 alone does not show that
// the other side has it.
int CWarBaseManager::IsTowerHeld(CPoint cell) const
{
    const CWarYagura* tower = Find(cell);
    return tower && tower->IsHeld();
}

int CWarBaseManager::IsTowerTaken(CPoint cell) const
{
    const CWarYagura* tower = Find(cell);
    return tower && tower->IsTaken();
}

// The caller starts position at 1. With three towers it goes 1, 2, 3 and turns 0 along with the
// third cell, so a loop must use the cell before it tests for the end.
CPoint CWarBaseManager::GetNextTowerCell(int& position) const
{
    if (position < 1 || position > GetTowerCount()) {
        position = 0;
        return CPoint(-1, -1);
    }
    auto it = m_towers.begin();
    std::advance(it, position - 1);
    position = position < GetTowerCount() ? position + 1 : 0;
    return CellOf(it->first);
}

// Answers 2 when an attacker stands on the keep, 1 when a tower changed hands, else 0. Without a
// keep on the map, towers cannot change hands here either.
int CWarBaseManager::CheckCapture(CWarMap& map, const CWarButai* unit)
{
    if (m_mainCastle == CPoint(-1, -1) || !unit)
        return 0;
    const CPoint cell = unit->GetCell();
    if (cell == m_mainCastle && IsAttacker(unit))
        return 2;
    CWarYagura* tower = Find(cell);
    if (!tower || !tower->Capture(unit))
        return 0;
    if (CWarViewManager* view = map.GetViewManager())
        view->UpdateTowerCell(cell.x, cell.y);
    return 1;
}

void CWarKuruwa::AddGateSide(const CWarMap& map, CWarKuruwa* other, CPoint cell, int facing)
{
    const CWarGate* gate = map.GetGateList().FindAt(cell, facing);
    if (!gate)
        return;
    // The area containing the gate's own cell files it as an inner side, the area across as an
    // outer one. A neighbour joined by several gates is still listed once.
    const bool inner = gate->GetCell() == cell;
    std::vector<CWarKuruwaGate>& sides = inner ? m_inner : m_outer;
    std::vector<CWarKuruwa*>& neighbours = inner ? m_innerNeighbours : m_outerNeighbours;
    sides.push_back(CWarKuruwaGate{other, CWarGateSide{cell, facing}, 0});
    if (std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
        neighbours.push_back(other);
}

// The answer counts cells already in the list too. A gate with no area beyond it matches only
// kWarAnyArea.
int CWarKuruwa::CollectGateSides(CWarPointList& cells, std::vector<int>* facings, int which, int otherId) const
{
    for (const CWarKuruwaGate& g : GetGates(which)) {
        if (otherId != kWarAnyArea && (!g.other || g.other->GetId() != otherId))
            continue;
        cells.AddTail(g.side.cell);
        if (facings)
            facings->push_back(g.side.facing);
    }
    return cells.GetCount();
}

bool CWarKuruwa::HasOpenGate(int which, int otherId) const
{
    for (const CWarKuruwaGate& g : GetGates(which))
        if (g.open && (otherId == kWarAnyArea || (g.other && g.other->GetId() == otherId)))
            return true;
    return false;
}

bool CWarKuruwa::MarkGateOpen(CPoint cell, int facing, bool mirror)
{
    bool matched = false;
    for (std::vector<CWarKuruwaGate>* list : {&m_outer, &m_inner}) {
        for (CWarKuruwaGate& g : *list) {
            if (!(g.side == CWarGateSide{cell, facing}))
                continue;
            g.open = 1;
            matched = true;
            if (mirror && g.other) {
                CPoint across = cell;
                int back = facing;
                StepAndTurn(across, back);
                // Mirroring is off for the area across; otherwise the two would call each other
                // without end.
                g.other->MarkGateOpen(across, back, false);
            }
        }
        if (matched)
            break;
    }
    return matched;
}

void CWarKuruwa::PropagateOpen()
{
    // The starting area counts as seen, and the one list is shared through the whole recursion, so
    // loops of areas end.
    std::vector<CWarKuruwa*> seen{this};
    Propagate(seen);
}

// An open gate joins two areas whichever of them carries it, so the walk
// looks at both lists of gate sides.
void CWarKuruwa::Propagate(std::vector<CWarKuruwa*>& seen)
{
    for (const std::vector<CWarKuruwa*>* neighbours : {&m_outerNeighbours, &m_innerNeighbours}) {
        for (CWarKuruwa* b : *neighbours) {
            if (b == this || std::find(seen.begin(), seen.end(), b) != seen.end())
                continue;
            if (!HasOpenGate(Outer, b->GetId()) && !HasOpenGate(Inner, b->GetId()))
                continue;
            b->SetOpen(1);
            seen.push_back(b);
            b->Propagate(seen);
        }
    }
}

CWarArea::~CWarArea()
{
    for (CWarKuruwa* area : m_areas)
        delete area;
}

CWarKuruwa* CWarArea::AddArea(int id)
{
    if (FindArea(id))
        return nullptr;
    CWarKuruwa* area = new CWarKuruwa(id);
    m_areas.push_back(area);
    if (id == kWarOutsideArea) {
        area->SetOpen(1);
        m_open.push_back(area);
    }
    return area;
}

CWarKuruwa* CWarArea::FindArea(int id) const
{
    for (CWarKuruwa* area : m_areas)
        if (area->GetId() == id)
            return area;
    return nullptr;
}

void CWarArea::PropagateFromOutside()
{
    if (CWarKuruwa* outside = FindArea(kWarOutsideArea))
        outside->PropagateOpen();
}

// The walk starts from outside each time. If the gate between areas B and C breaks while B is
// closed, neither opens yet; once B's gate to the outside breaks, both do.
void CWarArea::MarkGateBroken(const CWarMap& map, CPoint cell, int facing)
{
    CWarKuruwa* area = FindArea(map.GetEnclosures().GetNumber(cell));
    if (area && area->MarkGateOpen(cell, facing))
        PropagateFromOutside();
}
