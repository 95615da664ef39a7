/*
 * Keeps up to two command-area maps, one for each army of a field battle, and answers which leader
 * commands a cell or a unit. ShowMeireiArea creates a map on demand and has the army add its
 * areas; lookups then find the map by its army, so they name no leader until that has happened.
 * Subordinate lists come from asking, for each unit in the field, who commands the cell it stands
 * on.
 */
#include "battle/model/WarButai.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarMeireiMap.h"

namespace {
bool IsSameUnit(const CWarButai* a, const CWarButai* b) { return a && b && (a == b || a->IsSameButai(b) || b->IsSameButai(a)); }
} // namespace

void CWarMap::ShowMeireiArea(int i, CWarGundan* army)
{
    if (i < 0 || i > 1 || !army || IsCurrentWarSiege())
        return;
    // The map is reused while the army stays the same; a different army gets a new one.
    if (!m_meirei[i] || m_meirei[i]->GetGundan() != army)
        m_meirei[i].reset(new CWarMeireiMap(m_width, m_height, army));
    // Areas are merged into the map, so the old ones must be wiped before the army adds its
    // present ones.
    m_meirei[i]->Clear();
    army->AddMeireiAreas(m_meirei[i].get());
}

void CWarMap::ShowAllMeireiAreas()
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return;
    ShowMeireiArea(0, manager->GetFirstGundan());
    ShowMeireiArea(1, manager->GetSecondGundan());
}

void CWarMap::ClearMeireiArea(int i)
{
    if (i >= 0 && i <= 1 && m_meirei[i])
        m_meirei[i]->Clear();
}

void CWarMap::ClearAllMeireiAreas()
{
    ClearMeireiArea(0);
    ClearMeireiArea(1);
}

int CWarMap::IsInMeireiArea(int x, int y, int i) const
{
    return i >= 0 && i <= 1 && m_meirei[i] && IsInside(x, y) && m_meirei[i]->Get(x, y) != 0;
}

CWarMeireiMap* CWarMap::GetMeireiMap(const CWarGundan* army) const
{
    for (const std::unique_ptr<CWarMeireiMap>& m : m_meirei)
        if (army && m && m->GetGundan() == army)
            return m.get();
    return nullptr;
}

int CWarMap::GetMeireiValue(const CWarGundan* army, CPoint p) const
{
    const CWarMeireiMap* m = GetMeireiMap(army);
    return m ? m->GetLeaderIndex(p) : 0x7FFFFFFF;
}

CWarButai* CWarMap::GetLeaderAt(const CWarGundan* army, CPoint p) const
{
    const CWarMeireiMap* m = GetMeireiMap(army);
    // GetLeaderFor may withhold the leader because of the orders of the unit on the cell;
    // GetLeaderAtRaw skips that test.
    return m && !(p == CPoint(-1, -1)) ? m->GetLeaderFor(p) : nullptr;
}

CWarButai* CWarMap::GetLeaderAtRaw(const CWarGundan* army, CPoint p) const
{
    const CWarMeireiMap* m = GetMeireiMap(army);
    return m && !(p == CPoint(-1, -1)) ? m->GetLeader(p) : nullptr;
}

CWarButai* CWarMap::GetCommandingLeader(const CWarButai* unit) const
{
    return unit ? GetLeaderAt(unit->GetOwnGundan(), unit->GetCell()) : nullptr;
}

int CWarMap::CollectSubordinates(const CWarButai* leader, CWarButaiPtrList& out) const
{
    CWarGundan* army = leader ? leader->GetOwnGundan() : nullptr;
    if (!army)
        return 0;
    int n = 0;
    const CWarButaiPtrList& field = army->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;) {
        CWarButai* unit = field.GetNext(pos);
        // The leader is listed too when the lookup at its own cell names it.
        if (IsSameUnit(GetCommandingLeader(unit), leader)) {
            out.AddTail(unit);
            ++n;
        }
    }
    return n;
}

int CWarMap::CountFreeSubordinates(const CWarButai* leader, CWarButaiPtrList& out, bool strict) const
{
    CWarButaiPtrList all;
    CollectSubordinates(leader, all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CWarButai* unit = all.GetNext(pos);
        if (!unit->IsConfused() && !unit->IsProvoked() && !(strict && unit->HasActed()))
            out.AddTail(unit);
    }
    // This is the length of out, so out must come in empty for the result to be the number of free
    // units.
    return static_cast<int>(out.GetCount());
}
