/*
 * Records for one army which leaders' areas cover each cell, as role bits, and picks the single
 * leader who commands a cell. AddArea merges areas into the grid, GetLeaderIndex settles overlaps,
 * GetLeader turns the index into a unit, and GetLeaderFor adds a rule about orders for one map
 * size. The answers depend on the unit standing on the cell at the moment as well as on the grid.
 */
#include "battle/model/WarMeireiMap.h"

#include "battle/model/WarAreaMask.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGundan.h"

namespace {
const int kNone = 0x7FFFFFFF;
}

void CWarMeireiMap::AddArea(const CWarAreaMask* mask, const CWarButai* leader)
{
    if (!mask || !leader || leader->IsConfused() || leader->IsProvoked())
        return;
    const int bits = GetRoleBits(leader);
    const CPoint at = leader->GetCell();
    const CRect r = mask->GetRect();
    // Both edges of the rectangle are included. Membership is tested on the unturned offset, while
    // the turned one gives the cell to mark.
    for (int dy = r.top; dy <= r.bottom; ++dy) {
        for (int dx = r.left; dx <= r.right; ++dx) {
            const CPoint t = CWarAreaMask::Turn(CPoint(dx, dy), mask->GetFacing());
            const CPoint s(at.x + t.x, at.y + t.y);
            if (IsInGrid(s) && mask->IsMember(dx, dy))
                Or(s.x, s.y, static_cast<uint8_t>(bits));
        }
    }
}

int CWarMeireiMap::GetRoleBits(const CWarButai* unit) const
{
    if (!m_army || !unit)
        return 0;
    if (unit->IsShushou())
        return 1;
    for (int i = 0; i < 3; ++i) {
        const CWarFukushouButai* slot = m_army->GetFukushouSlot(i);
        if (slot && m_army->FindButai(slot) == m_army->FindButai(unit))
            return GetRoleBit(i);
    }
    return 0;
}

int CWarMeireiMap::LeaderIndexOf(const CWarButai* unit) const
{
    if (unit->IsShushou())
        return 0;
    const int i = m_army->GetFukushouIndex(unit);
    return i >= 0 && i <= 2 ? i + 1 : kNone;
}

int CWarMeireiMap::GetLeaderIndex(CPoint cell) const
{
    if (!m_army || !IsInGrid(cell))
        return kNone;
    const int b = Get(cell.x, cell.y);
    if (b == 0)
        return kNone;
    const CWarManager* manager = CurrentWarManager();
    const CWarButai* unit = manager ? manager->GetButaiAt(cell) : nullptr;
    if (unit && unit->GetOwnGundan() == m_army) {
        // A joined unit stays with the leader it joined if that area covers the cell. Where the
        // areas of the shushou and slot 1 overlap, a unit joined to slot 1 gets 2, while an empty
        // cell gets 0.
        if (const CWarButai* join = unit->GetJoinTarget()) {
            if (join->IsShushou() && (b & 1))
                return 0;
            const int i = m_army->GetFukushouIndex(join);
            if (i >= 0 && i <= 2 && (b & GetRoleBit(i)))
                return i + 1;
        }
    }
    // A leader inside its own area answers to itself before the fixed order below is tried.
    if (unit && (GetRoleBits(unit) & b))
        return LeaderIndexOf(unit);
    if (b & 1)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (b & GetRoleBit(i))
            return i + 1;
    return kNone;
}

CWarButai* CWarMeireiMap::GetLeader(CPoint cell) const
{
    if (!m_army || cell == CPoint(-1, -1))
        return nullptr;
    const int i = GetLeaderIndex(cell);
    if (i == 0)
        return m_army->GetFirstShushou();
    if (i >= 1 && i <= 3) {
        const CWarFukushouButai* slot = m_army->GetFukushouSlot(i - 1);
        return slot ? m_army->FindButai(slot) : nullptr;
    }
    return nullptr;
}

CWarButai* CWarMeireiMap::GetLeaderFor(CPoint cell) const
{
    CWarButai* leader = GetLeader(cell);
    const CWarMap* map = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    if (!leader || !map || map->GetSizeCode() != 2 || !manager)
        return leader;
    const CWarButai* unit = manager->GetButaiAt(cell);
    if (!unit || unit->CanLeadJinkei())
        return leader;
    // At size code 2, standing in the area is not enough for a unit that cannot lead a formation:
    // it has this leader only while its order is to join that same leader.
    const CWarButai* target = unit->GetOrderTarget();
    return unit->GetOrderType() == kOrderJoin && target && target->IsSameButai(leader) ? leader : nullptr;
}
