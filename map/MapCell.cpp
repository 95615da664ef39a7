/*
 * Answers questions about a map cell from its ten raw bytes: who owns it, what it costs to enter,
 * what it yields, and which picture and name show it. Most bytes are codes looked up in the map
 * tables on each call, so nothing derived is stored in the cell. The castle-site byte is read
 * together with the country byte, and the functions that place, plan and complete a castle's area
 * write the codes that the two castle lookups decode. The cells share one flag on unknown terrain,
 * which bears on the least move cost.
 */
#include "map/MapCell.h"

#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/MapTables.h"
#include "records/Country.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

#include <climits>

// The data bytes are filled by loading; a fresh cell is open sea, belonging to
// nothing, so that reading one before a load is harmless.
CMapCell::CMapCell()
    : m_data{0, 0, 0, 255, 255, 255, 255, 255}
{
}

void CMapCell::LoadRecords(CMapCell* cells, const uint8_t* records, int count)
{
#if VK_SAVEFILE_SSE2
    // The SSE2 forms are built for that instruction set, so the processor is asked first; the
    // plain loop below gives the same bytes.
    if (savefile::HasSse2()) {
        LoadRecordsSse2(cells, records, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        cells[i].LoadRecord(records + SavedSize * i);
}

void CMapCell::SaveRecords(const CMapCell* cells, uint8_t* records, int count)
{
#if VK_SAVEFILE_SSE2
    if (savefile::HasSse2()) {
        SaveRecordsSse2(cells, records, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        cells[i].SaveRecord(records + SavedSize * i);
}

#if VK_SAVEFILE_SSE2
// The plain loop, where a cell's ten bytes take two moves instead of three,
// eight cells a step.
void CMapCell::LoadRecordsSse2(CMapCell* cells, const uint8_t* records, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8, cells += 8, records += 8 * SavedSize)
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            cells[k].LoadRecord(records + SavedSize * k);
    for (; i < count; ++i, ++cells, records += SavedSize)
        cells->LoadRecord(records);
}

// One move of sixteen bytes a cell, from its data on: the six past its record
// are the next record's first, written again with the next cell, and the
// sixteen read stay inside this cell and the next. The last cell is copied
// alone, so nothing past the last record is written.
void CMapCell::SaveRecordsSse2(const CMapCell* cells, uint8_t* records, int count)
{
    int i = 0;
#pragma GCC unroll 8
    // Ascending order matters: cell 0 writes output bytes 0-15, then cell 1 writes 10-25 and
    // overwrites the six spilled ones. Records lie ten bytes apart, so the store must be
    // unaligned.
    for (; i + 1 < count; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(records + SavedSize * i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cells[i].m_data)));
    if (i < count)
        cells[i].SaveRecord(records + SavedSize * i);
}
#endif

CCountryHandle CMapCell::GetCountry() const
{
    return m_data.country < 64 ? CCountryHandle(static_cast<int>(m_data.country)) : NullCountryHandle;
}

int CMapCell::GetKensetsuKind() const
{
    return GetKensetsuKindOf(m_data.construction);
}

int CMapCell::GetRoadKind() const
{
    return GetRoadPieceRow(m_data.road) ? 0 : 255;
}

int CMapCell::IsCity() const
{
    const int terrainClass = GetTerrainClass();
    return terrainClass >= 8 && terrainClass <= 10;
}

int CMapCell::IsImpassable() const
{
    return IsMountain() || IsTemple() || IsPalace() || (m_data.flags & FlagBlocked);
}

int CMapCell::IsUnitPlacementBlocked() const
{
    const int terrainClass = GetTerrainClass();
    return IsImpassable() || IsWater() || IsCastle() || IsHorsePasture() || (terrainClass >= 7 && terrainClass <= 11);
}

int CMapCell::IsCastle() const
{
    const int kind = GetKensetsuKind();
    return kind == 15 || kind == 16;
}

int CMapCell::IsGoldMine() const
{
    const int kind = GetKensetsuKind();
    return kind >= 8 && kind <= 10;
}

// A branch castle's codes leave room for eight places, but a province has only
// places 1-4; a code past them names no castle rather than one of the next
// province.
CShiroHandle CMapCell::GetCastle() const
{
    // Codes 0-63 and 64-127 name place 0 of a province without the country byte: 3 and 67 both
    // give castle 15. Codes 128-131 and 136-139 name places 1-4 and need it: 130 in province 3
    // gives 15 + 3 = 18.
    const int site = m_data.castleSite;
    if (site < 64)
        return CShiroHandle(5 * site);
    if (site < 128)
        return CShiroHandle(5 * (site - 64));
    int place = 0;
    if (site >= 128 && site <= 131)
        place = site - 127;
    else if (site >= 136 && site <= 139)
        place = site - 135;
    if (place == 0)
        return NullShiroHandle;
    const CCountryHandle province = GetCountry();
    if (!IsValidCountry(province))
        return NullShiroHandle;
    return CShiroHandle(province->GetId() * 5 + place);
}

CShiroHandle CMapCell::GetPlannedCastle() const
{
    const int site = m_data.castleSite;
    // For example, 145 in province 3 gives 15 + 145 - 143, castle 17.
    if (site < 144 || site > 147)
        return NullShiroHandle;
    const CCountryHandle province = GetCountry();
    if (!IsValidCountry(province))
        return NullShiroHandle;
    return CShiroHandle(province->GetId() * 5 + site - 143);
}

// A castle cell is repaired for its own castle. Beside one, the unit works for
// its own castle when that castle's cell lies across an open edge, else for the
// castle whose area this is when that castle is one step away; either only when
// the unit's house holds it.
CShiroHandle CMapCell::GetRepairCastle(const CMapPoint& at, CNaiseiUnitHandle unit) const
{
    // Decided before the unit is looked at, so a castle cell answers even for a null unit.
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
    const CShiroHandle area = GetCastle();
    if (IsValidShiro(area) && area->GetPosition().Distance(at) == 1 && area->GetOwner().IsEqual(house))
        return area;
    return NullShiroHandle;
}

void CMapCell::UpdateCastleObject()
{
    if (GetKensetsuKind() != 15)
        return;
    CShiroHandle castle = GetCastle();
    if (!IsValidShiro(castle)) {
        m_data.construction = 255;
        return;
    }
    // Event castles come first, whatever their defence. Otherwise defence 75 gives 16 and 120
    // gives 17. These are object codes, a separate numbering from the kinds, so 16 here does not
    // stand for the branch castle's kind.
    if (castle->IsEventCastleA())
        m_data.construction = 18;
    else if (castle->IsEventCastleB())
        m_data.construction = 130;
    else if (castle->IsEventCastleC())
        m_data.construction = 131;
    else if (castle->GetDefense() >= 120)
        m_data.construction = 17;
    else if (castle->GetDefense() >= 60)
        m_data.construction = 16;
    else
        m_data.construction = 15;
}

void CMapCell::PlaceBranchCastle(CShiroHandle castle)
{
    // Needs a branch castle of this cell's province: id 17 gives 129, which GetCastle reads back
    // as place 2. An id divisible by five would give 127, read as castle 315.
    m_data.castleSite = static_cast<uint8_t>(127 + castle->GetId() % 5);
    m_data.construction = 19;
}

void CMapCell::CompletePlannedArea(CShiroHandle castle)
{
    // Eight less turns a planned code into a standing one for the same place: in province 3, 145
    // matches castle 17 and becomes 137, which GetCastle decodes and GetPlannedCastle does not.
    if (m_data.castleSite >= 144 && m_data.castleSite <= 151 && m_data.country * 5 + m_data.castleSite - 143 == castle->GetId())
        m_data.castleSite = static_cast<uint8_t>(m_data.castleSite - 8);
}

void CMapCell::MarkPlannedArea(CShiroHandle castle)
{
    if (IsWater() || IsMountain() || IsTemple())
        return;
    const int id = castle->GetId();
    // Ground that has a castle or a plan keeps it, so the first plan to reach a cell wins.
    if (IsValidShiro(GetCastle()) || m_data.country != id / 5 || (m_data.castleSite >= 144 && m_data.castleSite <= 151))
        return;
    if (id % 5 != 0)
        m_data.castleSite = static_cast<uint8_t>(143 + id % 5);
}

void CMapCell::ClearPlannedArea(CShiroHandle castle)
{
    if (IsWater() || IsMountain())
        return;
    if (IsValidShiro(GetCastle()) || m_data.country != castle->GetId() / 5)
        return;
    m_data.castleSite = 255;
}

void CMapCell::RemoveCastleMark()
{
    m_data.castleSite = 255;
    m_data.plan = 255;
}

int CMapCell::GetMoveCost() const
{
    const int snow = (m_data.flags & FlagHeavySnow) ? 2 : 0;
    // A road is tested before the tables, so it opens even ground of cost 255, at 2 or in heavy
    // snow 4. The blocked flag has no part in the cost.
    if (HasRoad())
        return 2 + snow;
    const STerrainClassRow* terrain = GetTerrainClassRow(GetTerrainClass());
    const SKensetsuKindRow* kind = GetKensetsuKindRow(GetKensetsuKind());
    const int b = terrain ? terrain->moveCost : 0;
    const int c = kind ? kind->moveCost : 0;
    const int larger = b >= c ? b : c;
    // A table cost of 255 bars entry. The answer is the largest int, so a caller must test for it
    // before adding to it, or the sum overflows.
    if (larger == 255)
        return INT_MAX;
    // Snow counts only when the cost came from a row: terrain 3 with construction 5 costs 5, or 7
    // in snow, while a cell with neither row costs 0 even then.
    const bool fromRow = b >= c ? terrain != nullptr : kind != nullptr;
    return larger + (fromRow ? snow : 0);
}

namespace {
// Set when a cell is given a terrain code with no row. A later good code does not clear it, since
// other cells may still hold a bad one; NoteMapOfKnownTerrain does.
bool g_terrainWithoutRow = false;
} // namespace

void CMapCell::SetTerrainFeature(int t)
{
    m_data.terrain = static_cast<uint8_t>(t);
    if (!GetTerrainFeatureRow(m_data.terrain))
        g_terrainWithoutRow = true;
}

void CMapCell::NoteMapOfKnownTerrain() { g_terrainWithoutRow = false; }

int CMapCell::GetLeastMoveCost()
{
    static const int least = [] {
        // A road's two; otherwise the larger of the terrain's and the
        // construction's, never below the terrain's, and snow only adds.
        int cost = 2;
        for (int t = 0; t < 256; ++t) {
            const STerrainFeatureRow* feature = GetTerrainFeatureRow(t);
            if (!feature)
                continue;
            const STerrainClassRow* terrain = GetTerrainClassRow(feature->terrainClass);
            const int b = terrain ? terrain->moveCost : 0;
            cost = b < cost ? b : cost;
        }
        return cost;
    }();
    // A search may miss the cheapest route if its bound is above some step's true cost. A cell
    // with an unknown terrain code may cost 0, so one such code takes the bound to 0.
    return g_terrainWithoutRow ? 0 : least;
}

int CMapCell::GetGoldYield() const
{
    // A construction's yield replaces the terrain's and is not added to it: kind 8 on class 9
    // gives 200, not 400. Kinds without a case fall through to the terrain.
    switch (GetKensetsuKind()) {
    case 4: return 20;
    case 5: return 40;
    case 6: return 60;
    case 8: return 200;
    case 9: return 400;
    case 10: return 600;
    default: break;
    }
    switch (GetTerrainClass()) {
    case 8:
    case 10: return 100;
    case 9:
    case 11: return 200;
    default: return 0;
    }
}

int CMapCell::GetRiceYield() const
{
    // The same precedence with other kinds, so kind 4 on a plain yields 20 gold and still the
    // plain's 48 rice.
    switch (GetKensetsuKind()) {
    case 0: return 360;
    case 1: return 240;
    case 2: return 480;
    case 3: return 720;
    default: break;
    }
    switch (GetTerrainClass()) {
    case 3: return 48;
    case 2: return 24;
    default: return 0;
    }
}

int CMapCell::GetRoadPicture() const
{
    const SRoadPieceRow* row = GetRoadPieceRow(m_data.road);
    return row ? row->picture : -1;
}

int CMapCell::GetRoadPicture(int& rows, int& columns) const
{
    const SRoadPieceRow* row = GetRoadPieceRow(m_data.road);
    // Without a row, `rows` and `columns` keep the caller's values, so test for 0 before using
    // them.
    if (!row)
        return 0;
    rows = row->rows;
    columns = row->columns;
    return row->picture;
}

int CMapCell::GetKensetsuPicture() const
{
    const SKensetsuObjectRow* row = GetKensetsuObjectRow(m_data.construction);
    return row ? row->picture : -1;
}

int CMapCell::GetKensetsuPicture(int& rows, int& columns) const
{
    int picture = 0;
    return GetKensetsuObjectInfo(m_data.construction, picture, rows, columns) ? picture : 0;
}

int CMapCell::GetBorderPicture() const
{
    // The top four flag bits line up with the four border bits and mask them: code 11 with hidden
    // 1 leaves 10, picture 849. With all its bits hidden a border has no picture.
    const int hidden = (m_data.flags & FlagHiddenBorderMask) >> 12;
    const int code = GetBorderCode() & ~hidden;
    return code >= 1 && code <= 15 ? code + 839 : -1;
}

int CMapCell::GetSnowBorderPicture() const
{
    const int code = GetBorderCode();
    return code >= 1 && code <= 15 ? code + 886 : -1;
}

const char* CMapCell::GetTerrainName() const
{
    if (IsLake() || IsMountain())
        return GetTerrainFeatureName(m_data.terrain);
    return GetTerrainClassName(GetTerrainClass());
}

const char* CMapCell::GetRoadName() const
{
    return HasRoad() ? GetRoadClassName(0) : "";
}

const char* CMapCell::GetKensetsuName() const
{
    const int kind = GetKensetsuKind();
    if (kind == 18 || kind == 19)
        return GetKensetsuObjectName(m_data.construction);
    return GetKensetsuKindName(kind);
}

const char* CMapCell::GetName() const
{
    const char* name = GetKensetsuName();
    // The first non-empty name wins: construction, road, then terrain. The text is read at once,
    // so the name functions must answer with an empty text, not null.
    if (!*name)
        name = GetRoadName();
    if (!*name)
        name = GetTerrainName();
    return name;
}

int IsCellValueZero(CMapCellHandle cell, int)
{
    // True for a cell with a road, whose road kind is 0.
    return cell->HasRoad();
}

void AddMapCellNeighbours(const CMapPoint& point, CMapCellList& cells, CMapPointList* points)
{
    for (int d = 0; d < 4; ++d) {
        CMapPoint next = point;
        next.StepInDirection(d);
        // Skipped for both lists alike, so they stay in step if they started level; neither is
        // emptied first.
        if (!next.IsValid())
            continue;
        cells.AddTail(CMapCellHandle(next));
        if (points)
            points->AddTail(next);
    }
}
