// The clan and castle queries the month's turns call, declared where the
// clan and castle records keep them. When the records' own files define
// them, this file goes.
#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/HandleLists.h"
#include "world/World.h"

void CDaimyou::RefreshAllPrestige()
{
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d))
            d->ClearPrestigeCache();
    }
    // A second pass, so that every valid clan's cache is cleared before the first GetPrestige
    // runs.
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d))
            d->m_prestige = d->GetPrestige();
    }
}

int CDaimyou::GetCountries(CCountryList& list, int distinct) const
{
    list.RemoveAll();
    CShiroList castles;
    m_castles.CopyTo(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CCountryHandle p = c->GetCountry();
        if (!IsValidCountry(p))
            continue;
        // With `distinct`, a province counts once however many castles the clan holds there;
        // without it, only a main castle brings its province in.
        if (distinct ? list.FindPosition(p, nullptr, nullptr) == nullptr : c->IsMainCastle())
            list.AddTail(p);
    }
    return static_cast<int>(list.GetCount());
}

// Runs from 0 to 200: friendship 30 gives 70, and 170 when `d` is also the enemy. The clan itself
// or an invalid one gives 0.
int CDaimyou::GetHostility(CDaimyouHandle d) const
{
    if (!IsValidDaimyou(d) || d.Get() == this)
        return 0;
    int h = 100 - GetFriendship(d);
    if (m_enemy.IsEqual(d))
        h += 100;
    return h < 0 ? 0 : h > 200 ? 200 : h;
}

// Generals in the castle, arrived ones and the members of its valid units; ronin are not counted.
int CShiro::CountGenerals() const
{
    int n = m_generals.GetCount() + m_arrived.GetCount();
    CUnitList units;
    m_units.CopyTo(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (IsValidUnit(u))
            n += u->GetMemberCount();
    }
    return n;
}

CNaiseiUnitHandle CShiro::GetNaiseiUnit() const
{
    CWorld* world = GetCurrentWorld();
    return world ? world->FindNaiseiUnitOfShiro(CShiroHandle(const_cast<CShiro*>(this))) : NullNaiseiUnitHandle;
}

int CShiro::CountLandNeighbours()
{
    // 255 marks a castle without a valid position, as a real count is at most 4. Without a current
    // world the loop is skipped and 0 is stored.
    if (!m_position.IsValid()) {
        m_landNeighbours = 255;
        return m_landNeighbours;
    }
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    int n = 0;
    CWorld* world = GetCurrentWorld();
    for (int i = 0; i < 4 && world; ++i) {
        CMapCellHandle cell;
        world->GetMapCell(CMapPoint(m_position.x + dx[i], m_position.y + dy[i]), cell);
        if (IsValidMapCell(cell) && !cell->IsImpassable() && !cell->IsWater() && !cell->IsLake())
            ++n;
    }
    m_landNeighbours = static_cast<uint8_t>(n);
    return n;
}

int CShiro::GetGarrisonCapacity() const
{
    if (IsEmpty())
        return 0;
    // Each general in the castle and each watchtower is a position for 500 soldiers: three
    // generals and one tower hold 2000, so 2600 soldiers give 2000 and 1800 give 1800.
    const int positions = m_generals.GetCount() + GetWatchtowers();
    if (m_soldiers < 1 || positions < 1)
        return 0;
    return m_soldiers < 500 * positions ? m_soldiers : 500 * positions;
}
