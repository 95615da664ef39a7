#include "map/MapCell.h"

#include "map/MapTables.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

// The data bytes are filled by loading; a fresh cell is open sea, belonging to
// nothing, so that reading one before a load is harmless.
CMapCell::CMapCell()
    : m_flags(0), m_edges(0), m_terrain(0), m_country(255), m_castleSite(255), m_construction(255),
      m_road(255), m_plan(255)
{
}

int CMapCell::GetTerrainClass() const
{
    const STerrainFeatureRow* row = GetTerrainFeatureRow(m_terrain);
    return row ? row->terrainClass : 255;
}

CCountryHandle CMapCell::GetCountry() const
{
    return m_country < 64 ? CCountryHandle(static_cast<int>(m_country)) : NullCountryHandle;
}

int CMapCell::GetKensetsuKind() const
{
    return GetKensetsuKindOf(m_construction);
}

int CMapCell::IsWater() const
{
    return m_terrain <= 16 || m_terrain == 144;
}

int CMapCell::IsCastle() const
{
    const int kind = GetKensetsuKind();
    return kind == 15 || kind == 16;
}

int CMapCell::GetSiteCastleId() const
{
    const int site = m_castleSite;
    if (site < 128)
        return 5 * (site & 63);
    if (site <= 143 && m_country < 64)
        return m_country * 5 + (site <= 135 ? site - 127 : site - 135);
    return -1;
}

CShiroHandle CMapCell::GetCastle() const
{
    if (!IsCastle())
        return NullShiroHandle;
    // Only the standing codes name the castle on this very cell.
    const int site = m_castleSite;
    if (site >= 64 && !(site >= 128 && site <= 135))
        return NullShiroHandle;
    const int id = GetSiteCastleId();
    return id < 0 ? NullShiroHandle : CShiroHandle(id);
}

// A castle cell is repaired for its own castle. Beside one, the unit works for
// its own castle when that castle's cell lies across an open edge, else for the
// castle whose area this is when that castle is one step away; either only when
// the unit's house holds it.
CShiroHandle CMapCell::GetRepairCastle(const CMapPoint& at, CNaiseiUnitHandle unit) const
{
    if (IsCastle())
        return GetCastle();
    if (!IsValidNaiseiUnit(unit))
        return NullShiroHandle;
    const CDaimyouHandle house = unit->GetDaimyou();
    if (!IsValidDaimyou(house))
        return NullShiroHandle;
    const CShiroHandle own = unit->GetShiro();
    if (IsValidShiro(own) && own->GetOwner().IsEqual(house)) {
        for (int d = 0; d < 4; ++d) {
            if (!CanCross(d))
                continue;
            CMapPoint next = at;
            next.StepInDirection(d);
            CMapCellHandle cell(next);
            if (IsValidMapCell(cell) && cell->IsCastle() && cell->GetCastle().IsEqual(own))
                return own;
        }
    }
    const int id = GetSiteCastleId();
    if (id < 0)
        return NullShiroHandle;
    const CShiroHandle area(id);
    if (IsValidShiro(area) && area->GetPosition().Distance(at) == 1 && area->GetOwner().IsEqual(house))
        return area;
    return NullShiroHandle;
}

int CMapCell::IsImpassable() const
{
    const int terrainClass = GetTerrainClass();
    return terrainClass == 1 || terrainClass == 6 || terrainClass == 7 || (m_flags & 0x0001);
}

int CMapCell::IsUnitPlacementBlocked() const
{
    const int terrainClass = GetTerrainClass();
    return IsImpassable() || IsWater() || IsCastle() || GetKensetsuKind() == 20
           || (terrainClass >= 7 && terrainClass <= 11);
}

int CMapCell::LoadRecord(const uint8_t* record)
{
    m_flags = static_cast<uint16_t>(ReadU16(record, 0));
    m_edges = static_cast<uint16_t>(ReadU16(record, 2));
    m_terrain = record[4];
    m_country = record[5];
    m_castleSite = record[6];
    m_construction = record[7];
    m_road = record[8];
    m_plan = record[9];
    return 1;
}

int CMapCell::SaveRecord(uint8_t* record) const
{
    WriteU16(record, 0, m_flags);
    WriteU16(record, 2, m_edges);
    record[4] = m_terrain;
    record[5] = m_country;
    record[6] = m_castleSite;
    record[7] = m_construction;
    record[8] = m_road;
    record[9] = m_plan;
    return 1;
}

void CMapCell::UpdateCastleObject()
{
    if (GetKensetsuKind() != 15)
        return;
    CShiroHandle castle = GetCastle();
    if (!IsValidShiro(castle)) {
        m_construction = 255;
        return;
    }
    if (castle->IsEventCastleA())
        m_construction = 18;
    else if (castle->IsEventCastleB())
        m_construction = 130;
    else if (castle->IsEventCastleC())
        m_construction = 131;
    else if (castle->GetDefense() >= 120)
        m_construction = 17;
    else if (castle->GetDefense() >= 60)
        m_construction = 16;
    else
        m_construction = 15;
}

const char* CMapCell::GetTerrainName() const
{
    if (IsLake() || GetTerrainClass() == 1)
        return GetTerrainFeatureName(m_terrain);
    return GetTerrainClassName(GetTerrainClass());
}

const char* CMapCell::GetRoadName() const
{
    return GetRoadPieceRow(m_road) ? GetRoadClassName(0) : "";
}

const char* CMapCell::GetKensetsuName() const
{
    const int kind = GetKensetsuKind();
    if (kind == 18 || kind == 19)
        return GetKensetsuObjectName(m_construction);
    return GetKensetsuKindName(kind);
}

const char* CMapCell::GetName() const
{
    const char* name = GetKensetsuName();
    if (!*name)
        name = GetRoadName();
    if (!*name)
        name = GetTerrainName();
    return name;
}
