/*
 * Numbers the enclosures with two queues. Compute takes a start cell from m_gates and Flood
 * spreads from it over open edges through m_flood; at each intact gate Flood puts the cell beyond
 * it into m_gates as a later start. Areas are thus numbered in the order their gates are reached.
 */
#include "battle/model/WarKuruwa.h"

#include "battle/model/WarBase.h"
#include "battle/model/WarMap.h"

#include <algorithm>

void CWarSetFieldKuruwa::Reset()
{
    Fill(None);
    m_flood.RemoveAll();
    m_gates.RemoveAll();
}

int CWarSetFieldKuruwa::Compute(CWarMap& map)
{
    Reset();
    m_current = 0;
    int saved = None;
    CWarArea& areas = map.GetAreas();
    areas.AddArea(kWarOutsideArea);
    m_gates.AddTail(map.GetCastleCentre());
    std::vector<uint8_t> visited(static_cast<size_t>(GetWidth() * GetHeight()), 0);
    while (!m_gates.IsEmpty()) {
        const CPoint c = m_gates.RemoveHead();
        if (!map.IsValidCell(c) || Get(c.x, c.y) != None)
            continue;
        if (map.IsCastleGround(c)) {
            Set(c.x, c.y, static_cast<uint8_t>(m_current));
            areas.AddArea(m_current);
        } else {
            // A start outside the castle uses up no number: the current one is put aside during
            // the flood and restored afterwards.
            saved = m_current;
            m_current = None;
        }
        m_flood.RemoveAll();
        m_flood.AddTail(c);
        std::fill(visited.begin(), visited.end(), 0);
        Flood(map, visited);
        if (saved == None) {
            ++m_current;
        } else {
            m_current = saved;
            saved = None;
        }
    }
    return 0;
}

void CWarSetFieldKuruwa::Flood(CWarMap& map, std::vector<uint8_t>& visited)
{
    CWarArea& areas = map.GetAreas();
    while (!m_flood.IsEmpty()) {
        const CPoint p = m_flood.RemoveHead();
        if (!map.IsValidCell(p))
            continue;
        // A flood from outside the castle numbers nothing, so only this keeps
        // it from expanding the same cells for ever.
        uint8_t& seen = visited[static_cast<size_t>(p.y * GetWidth() + p.x)];
        if (seen)
            continue;
        seen = 1;
        for (int i = 0; i < 4; ++i) {
            const CPoint q(p.x + RelationToSign(i), p.y + OrderToSign(i));
            if (!map.IsValidCell(q))
                continue;
            // Sides i and i + 2 face each other, so side 3 meets side 1 of the neighbour. Either
            // cell can block the shared edge.
            const int back = (i + 2) % 4;
            if (!map.IsEdgeBlocked(q, back) && !map.IsEdgeBlocked(p, i)) {
                if (map.IsCastleGround(q) && Get(q.x, q.y) == None) {
                    Set(q.x, q.y, static_cast<uint8_t>(m_current));
                    m_flood.AddTail(q);
                }
                continue;
            }
            const CWarGate* gate = map.GetGateList().FindAt(p, i);
            if (!gate || !gate->IsIntact())
                continue;
            m_gates.AddTail(q);
            const int b = Get(q.x, q.y);
            // The link waits until both sides are numbered. Enclosure 0 reaches a gate first and
            // only queues the far cell; enclosure 1 later starts there, finds 0 behind the gate
            // and records the link for both.
            if (b == None || b == m_current)
                continue;
            CWarKuruwa* here = areas.FindArea(m_current);
            CWarKuruwa* there = areas.FindArea(b);
            if (here && there) {
                here->AddGateSide(map, there, p, i);
                there->AddGateSide(map, here, q, back);
            }
        }
    }
}
