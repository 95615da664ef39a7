#pragma once
// One cell of the strategic map: ten data bytes, which are also its saved form.

#include "map/MapPoint.h"
#include "runtime/TypedObject.h"
#include "world/Handles.h"

#include <cstdint>

class CMapCell : public CTypedObject {
public:
    enum { SavedSize = 10 };

    CMapCell();
    ~CMapCell() override = default;
    CMapCell(const CMapCell&) = delete;
    CMapCell& operator=(const CMapCell&) = delete;

    int32_t GetTypeId() const override { return 9; }
    bool IsValid() const override { return this != &NullMapCell && CTypedObject::IsValid(); }
    virtual int GetAttrValue(int) { return 0; }
    virtual const char* GetAttrText(int) { return "0"; }

    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = static_cast<uint16_t>(flags); }
    unsigned GetEdges() const { return m_edges; }
    void SetEdges(unsigned edges) { m_edges = static_cast<uint16_t>(edges); }
    int GetTerrainFeature() const { return m_terrain; }
    void SetTerrainFeature(int t) { m_terrain = static_cast<uint8_t>(t); }
    int GetTerrainClass() const;
    int GetCountryId() const { return m_country; }
    void SetCountryId(int id) { m_country = static_cast<uint8_t>(id); }
    CCountryHandle GetCountry() const;
    int GetCastleSite() const { return m_castleSite; }
    void SetCastleSite(int code) { m_castleSite = static_cast<uint8_t>(code); }
    int GetKensetsu() const { return m_construction; }
    void SetKensetsu(int object) { m_construction = static_cast<uint8_t>(object); }
    int GetKensetsuKind() const;
    int GetRoadPiece() const { return m_road; }

    int IsWater() const;
    int IsLake() const { return m_terrain >= 1 && m_terrain <= 16; }
    int CanCross(int d) const { return d >= 0 && d <= 3 && ((m_edges >> d) & 1); }
    int IsCastle() const;
    int IsMainCastle() const { return GetKensetsuKind() == 15; }
    int IsBranchCastle() const { return GetKensetsuKind() == 16; }
    CShiroHandle GetCastle() const;
    // The castle a domestic unit's repair work on the cell at `at` (this cell's
    // own point) would mend, or the null castle.
    CShiroHandle GetRepairCastle(const CMapPoint& at, CNaiseiUnitHandle unit) const;
    int IsImpassable() const;
    int IsUnitPlacementBlocked() const;
    // Keeps a main castle's picture in step with the castle standing on it.
    void UpdateCastleObject();

    // Display names; each is the empty text when there is nothing to name.
    const char* GetTerrainName() const;
    const char* GetRoadName() const;
    const char* GetKensetsuName() const;
    const char* GetName() const;

    int LoadRecord(const uint8_t* record);
    int SaveRecord(uint8_t* record) const;

private:
    // The castle standing on the cell or owning it as area; -1 without one.
    int GetSiteCastleId() const;

    uint16_t m_flags;
    uint16_t m_edges;
    uint8_t m_terrain;
    uint8_t m_country;
    uint8_t m_castleSite;
    uint8_t m_construction;
    uint8_t m_road;
    uint8_t m_plan;
};
