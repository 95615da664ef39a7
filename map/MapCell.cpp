#include "map/MapCell.h"

#include "records/Shiro.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

// Terrain classes: 0 sea, 1 mountains, 2 hills, 3 plain, 4 marsh, 5 beach,
// 6 temple, 7 imperial palace, 8-10 the three cities, 11 port, 12 river.
namespace {
int ClassOfFeature(int feature)
{
    if (feature <= 16)
        return 0;
    if (feature <= 137)
        return 1;
    if (feature <= 143)
        return feature - 136;
    if (feature == 144)
        return 0;
    if (feature <= 148)
        return feature - 137;
    if (feature <= 162)
        return 12;
    return 255;
}

int KindOfObject(int object)
{
    if (object <= 14)
        return object;
    if (object <= 18)
        return 15;
    if (object == 19)
        return 16;
    if (object <= 33)
        return 17;
    if (object <= 97)
        return 18;
    if (object <= 128)
        return 19;
    if (object == 129)
        return 20;
    if (object <= 131)
        return 15;
    if (object <= 134)
        return object - 111;
    return 255;
}
} // namespace

// The data bytes are filled by loading; a fresh cell is open sea, belonging to
// nothing, so that reading one before a load is harmless.
CMapCell::CMapCell()
    : m_flags(0), m_edges(0), m_terrain(0), m_country(255), m_castleSite(255), m_construction(255),
      m_road(255), m_plan(255)
{
}

int CMapCell::GetTerrainClass() const
{
    return ClassOfFeature(m_terrain);
}

CCountryHandle CMapCell::GetCountry() const
{
    return m_country < 64 ? CCountryHandle(static_cast<int>(m_country)) : NullCountryHandle;
}

int CMapCell::GetKensetsuKind() const
{
    return m_construction == 255 ? 255 : KindOfObject(m_construction);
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

CShiroHandle CMapCell::GetCastle() const
{
    if (!IsCastle())
        return NullShiroHandle;
    if (m_castleSite < 64)
        return CShiroHandle(5 * m_castleSite);
    if (m_castleSite >= 128 && m_castleSite <= 135 && m_country < 64)
        return CShiroHandle(m_country * 5 + m_castleSite - 127);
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
