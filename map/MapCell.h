#pragma once
// One cell of the strategic map: ten data bytes, which are also its saved form.

#include "map/MapPoint.h"
#include "map/MapTables.h"
#include "runtime/TypedObject.h"
#include "world/Handles.h"
#include "world/RecordBytes.h"

#include <cstdint>
#include <cstring>

class CMapCellList;
class CMapPointList;
class CString;

class CMapCell : public CTypedObject {
public:
    enum { SavedSize = 10 };
    // The flag word.
    enum : unsigned {
        FlagBlocked = 0x0001,
        FlagUnused = 0x0002,
        FlagRiverNear = 0x0004,
        FlagBorderMask = 0x00F0,
        FlagHeavySnow = 0x0100,
        FlagFlooded = 0x0200,
        FlagNoRoad = 0x0400,
        FlagHiddenBorderMask = 0xF000,
    };

    CMapCell();
    ~CMapCell() override = default;
    CMapCell(const CMapCell&) = delete;
    CMapCell& operator=(const CMapCell&) = delete;

    int32_t GetTypeId() const override { return 9; }
    bool IsValid() const override { return this != &NullMapCell && CTypedObject::IsValid(); }
    virtual int GetAttrValue(int) { return 0; }
    virtual const char* GetAttrText(int) { return "0"; }

    // Fields.
    unsigned GetFlags() const { return m_data.flags; }
    void SetFlags(unsigned flags) { m_data.flags = static_cast<uint16_t>(flags); }
    unsigned GetEdges() const { return m_data.edges & 0x0F; }
    void SetEdges(unsigned edges) { m_data.edges = static_cast<uint16_t>(edges); }
    int GetTerrainFeature() const { return m_data.terrain; }
    void SetTerrainFeature(int t);
    // Inline, with the tests built on it: neighbour and route loops ask them of
    // cell after cell.
    int GetTerrainClass() const
    {
        const STerrainFeatureRow* row = GetTerrainFeatureRow(m_data.terrain);
        return row ? row->terrainClass : 255;
    }
    int GetCountryId() const { return m_data.country; }
    void SetCountryId(int id) { m_data.country = static_cast<uint8_t>(id); }
    CCountryHandle GetCountry() const;
    int GetCastleSite() const { return m_data.castleSite; }
    void SetCastleSite(int code) { m_data.castleSite = static_cast<uint8_t>(code); }
    int GetKensetsu() const { return m_data.construction; }
    void SetKensetsu(int object) { m_data.construction = static_cast<uint8_t>(object); }
    int GetKensetsuKind() const;
    int GetRoadPiece() const { return m_data.road; }
    void SetRoadPiece(int piece) { m_data.road = static_cast<uint8_t>(piece); }
    // 0 with a road piece, 255 without.
    int GetRoadKind() const;
    // Values of 200 and more read as none (255).
    int GetPlanMark() const { return m_data.plan >= 200 ? 255 : m_data.plan; }
    void SetPlanMark(int kind) { m_data.plan = static_cast<uint8_t>(kind); }

    // Terrain and construction tests.
    int IsWater() const { return GetTerrainClass() == 0; }
    int IsMountain() const { return GetTerrainClass() == 1; }
    int IsHills() const { return GetTerrainClass() == 2; }
    int IsPlain() const { return GetTerrainClass() == 3; }
    int IsMarsh() const { return GetTerrainClass() == 4; }
    int IsTemple() const { return GetTerrainClass() == 6; }
    int IsPalace() const { return GetTerrainClass() == 7; }
    int IsCity() const;
    int IsPort() const { return GetTerrainClass() == 11; }
    int IsLake() const { return m_data.terrain >= 1 && m_data.terrain <= 16; }
    int IsRiver() const { return m_data.terrain >= 149 && m_data.terrain <= 162; }
    int IsImpassable() const;
    // Neither impassable, sea nor lake, with one look at the terrain table.
    int IsOpenLand() const;
    int IsUnitPlacementBlocked() const;
    int IsCastle() const;
    int IsMainCastle() const { return GetKensetsuKind() == 15; }
    int IsBranchCastle() const { return GetKensetsuKind() == 16; }
    int IsGoldMine() const;
    int IsEmbankment() const { return GetKensetsuKind() == 17; }
    int IsSpecialty() const { return GetKensetsuKind() == 18; }
    int IsHorsePasture() const { return GetKensetsuKind() == 20; }
    int HasRoad() const { return GetRoadKind() == 0; }

    // Flags.
    int HasBlockFlag() const { return m_data.flags & FlagBlocked; }
    int HasFlag4() const { return m_data.flags & FlagRiverNear; }
    int HasFlag100() const { return m_data.flags & FlagHeavySnow; }
    void SetFlag100() { m_data.flags |= FlagHeavySnow; }
    void ClearFlag100() { m_data.flags &= ~FlagHeavySnow; }
    int HasFlag200() const { return m_data.flags & FlagFlooded; }
    void SetFlag200() { m_data.flags |= FlagFlooded; }
    void ClearFlag200() { m_data.flags &= ~FlagFlooded; }
    int HasNoRoadFlag() const { return m_data.flags & FlagNoRoad; }
    int GetBorderCode() const { return (m_data.flags & FlagBorderMask) >> 4; }
    int HasBorder() const { return m_data.flags & FlagBorderMask; }

    // Edges: bit d is set when edge d (0-3) can be crossed.
    int CanCross(int d) const { return d >= 0 && d <= 3 && ((m_data.edges >> d) & 1); }

    // Display names; each is the empty text when there is nothing to name.
    const char* GetTerrainName() const;
    const char* GetRoadName() const;
    const char* GetKensetsuName() const;
    const char* GetName() const;

    // Pictures: graphic ids, -1 (or 0 from the frame forms) without a row.
    int GetRoadPicture() const;
    int GetRoadPicture(int& rows, int& columns) const;
    int GetKensetsuPicture() const;
    int GetKensetsuPicture(int& rows, int& columns) const;
    int GetBorderPicture() const;
    int GetSnowBorderPicture() const;

    // The cost of entering the cell; 2147483647 when it cannot be entered.
    int GetMoveCost() const;
    // The least GetMoveCost answers for any cell: a bound that searches
    // towards a target may take for every step. A cell given a terrain code
    // with no row (a load refuses them) costs nothing, and lowers it to 0.
    static int GetLeastMoveCost();
    // Every cell of the map now has a terrain with a row: a load that checked
    // their codes has just filled it.
    static void NoteMapOfKnownTerrain();
    // What the cell yields to its castle each harvest.
    int GetGoldYield() const;
    int GetRiceYield() const;

    // The castle standing on the cell or owning it as area (the null castle for
    // none and for a planned area); the castle whose area is planned here.
    CShiroHandle GetCastle() const;
    CShiroHandle GetPlannedCastle() const;
    // The castle a domestic unit's repair work on the cell at `at` (this cell's
    // own point) would mend, or the null castle.
    CShiroHandle GetRepairCastle(const CMapPoint& at, CNaiseiUnitHandle unit) const;
    // Keeps a main castle's picture in step with the castle standing on it.
    void UpdateCastleObject();
    // The castle-site changes of a branch castle being built, completed or lost.
    void PlaceBranchCastle(CShiroHandle castle);
    void CompletePlannedArea(CShiroHandle castle);
    void MarkPlannedArea(CShiroHandle castle);
    void ClearPlannedArea(CShiroHandle castle);
    void RemoveCastleMark();

    // Construction rules: 1 when the work may be done on this cell (at its own
    // point `at`), else 0 with the refusal text copied to `why` when given.
    int CanBuildPaddy(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildDryField(const CMapPoint& at, CString* why = nullptr) const;
    int CanControlFlood(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildTown(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildVillage(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildSpecialty(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildRoad(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildCastle(const CMapPoint& at, CString* why = nullptr) const;
    int CanRemove(const CMapPoint& at, CString* why = nullptr) const;
    int CanRepair(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildFoundry(const CMapPoint& at, CString* why = nullptr) const;
    int CanBuildMarket(const CMapPoint& at, CString* why = nullptr) const;
    // Unbuildable terrain; the strict form also refuses rivers.
    int IsUnbuildable() const;

    // The object a work of that kind leaves on the cell, raising the object
    // there (255: the cell's own) when the work is of its group.
    int GetWorkResult(int kind, int object = 255) const;
    // Does the work at `at`: a field becomes a paddy or a dry field as the rules
    // allow; gold mines, castles, the pasture and the cities stay. The new object.
    int ApplyWork(const CMapPoint& at, int kind);
    // Floods and battles: finer works drop a level, the rest goes; the new object.
    int DegradeKensetsu();
    // Lays or lifts the road on the cell at `at` and reshapes the neighbours;
    // the cell's new road piece.
    int BuildRoad(const CMapPoint& at);
    int RemoveRoad(const CMapPoint& at);
    // Bit d is set when the neighbour across edge d joins a road here.
    int GetRoadNeighbourMask(const CMapPoint& at) const;
    int RecomputeRoadPiece(const CMapPoint& at);

    // In the header: a load or a save runs them for every cell of the map.
    int LoadRecord(const uint8_t* record);
    int SaveRecord(uint8_t* record) const;
    // The same for `count` cells of an array and as many records in a row.
    static void LoadRecords(CMapCell* cells, const uint8_t* records, int count);
    static void SaveRecords(const CMapCell* cells, uint8_t* records, int count);

private:
#if VK_SAVEFILE_SSE2
    __attribute__((target("sse2"))) static void LoadRecordsSse2(CMapCell* cells, const uint8_t* records, int count);
    __attribute__((target("sse2"))) static void SaveRecordsSse2(const CMapCell* cells, uint8_t* records, int count);
#endif

    // The ten data bytes in their saved order and form (both builds are
    // little-endian), so that a load or a save of the whole map copies each
    // cell's bytes at once.
    struct SData {
        uint16_t flags;
        uint16_t edges;
        uint8_t terrain;
        uint8_t country;
        uint8_t castleSite;
        uint8_t construction;
        uint8_t road;
        uint8_t plan;
    };
    static_assert(sizeof(SData) == SavedSize, "a cell's data bytes are its saved record");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a cell's words are saved little-endian");
    SData m_data;
};

inline int CMapCell::IsOpenLand() const
{
    if ((m_data.flags & FlagBlocked) || IsLake())
        return 0;
    // Sea, mountain, temple and palace.
    const int terrainClass = GetTerrainClass();
    return terrainClass != 0 && terrainClass != 1 && terrainClass != 6 && terrainClass != 7;
}

inline int CMapCell::LoadRecord(const uint8_t* record)
{
    std::memcpy(&m_data, record, SavedSize);
    return 1;
}

inline int CMapCell::SaveRecord(uint8_t* record) const
{
    std::memcpy(record, &m_data, SavedSize);
    return 1;
}

// A cell test as a list callback (the value is not used).
int IsCellValueZero(CMapCellHandle cell, int value);

// The four edge neighbours of the point that lie on the map, in direction
// order; edges are not consulted.
void AddMapCellNeighbours(const CMapPoint& point, CMapCellList& cells, CMapPointList* points = nullptr);
