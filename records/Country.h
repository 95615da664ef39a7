#pragma once
// A province. Its castles are castle records 5n to 5n + 4; 5n is its main castle.

#include "map/MapPoint.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CCountryList;
class CGundanUnitList;
class CMapCellList;
class CMapPointList;
class CShiroList;
class CStringList;

class CCountry : public CDataObject {
public:
    enum { SavedSize = 28, NameBytes = 9, NeighbourSlots = 6, AttrCount = 20 };
    // Seasonal event flags.
    enum : uint8_t { EventUprising = 0x01, EventHeavySnow = 0x02, EventPoorHarvest = 0x04,
                     EventGoodHarvest = 0x08, EventFamine = 0x10 };

    CCountry();
    ~CCountry() override = default;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    int32_t GetTypeId() const override { return 4; }
    int32_t GetKind() const { return 4; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    const char* GetName() const { return m_name; }
    void SetName(const char* name);

    // Neighbours: a slot of 64 or more is empty.
    CCountryHandle GetNeighbour(int slot) const;
    int GetNeighbourId(int slot) const { return slot >= 0 && slot < NeighbourSlots ? m_neighbours[slot] : 255; }
    void SetNeighbour(int slot, int id) { m_neighbours[slot] = static_cast<uint8_t>(id); }
    int IsNeighbour(CCountryHandle other) const;
    int GetNeighbours(CCountryList& list) const;
    // Neighbour steps to the other province; 255 when it cannot be reached.
    int GetDistanceTo(CCountryHandle other) const;

    // Castles.
    CShiroHandle GetMainCastle() const;
    CDaimyouHandle GetOwner() const;
    int CountCastles() const;
    int CountCastlesOf(CDaimyouHandle daimyou) const;
    int CountCastlesNotOf(CDaimyouHandle daimyou) const;
    int CountIndependentCastles() const;
    // Those of the clan when it is valid, else all.
    int GetCastles(CShiroList& list, CDaimyouHandle daimyou) const;

    // Circulation of rations (in hundreds), horses and guns, and its monthly step.
    int GetRationCirculation() const { return m_circulation[0]; }
    int GetHorseCirculation() const { return m_circulation[1]; }
    int GetGunCirculation() const { return m_circulation[2]; }
    int AddRationCirculation(int v) { return AddCirculation(0, v); }
    int AddHorseCirculation(int v) { return AddCirculation(1, v); }
    int AddGunCirculation(int v) { return AddCirculation(2, v); }
    int SubRationCirculation(int v) { return SubCirculation(0, v); }
    int SubHorseCirculation(int v) { return SubCirculation(1, v); }
    int SubGunCirculation(int v) { return SubCirculation(2, v); }
    int GetRationIncrease() const { return m_increase[0]; }
    int GetHorseIncrease() const { return m_increase[1]; }
    int GetGunIncrease() const { return m_increase[2]; }
    int AddRationIncrease(int v) { return AddIncrease(0, v); }
    int AddHorseIncrease(int v) { return AddIncrease(1, v); }
    int AddGunIncrease(int v) { return AddIncrease(2, v); }
    int SubRationIncrease(int v) { return SubIncrease(0, v); }
    int SubHorseIncrease(int v) { return SubIncrease(1, v); }
    int SubGunIncrease(int v) { return SubIncrease(2, v); }
    // Market prices in tenths.
    int GetRationPrice() const { return 12500 / (m_circulation[0] + 150); }
    int GetHorsePrice() const { return 1469000 / (m_circulation[1] + 10000); }
    int GetGunPrice() const { return 2842000 / (m_circulation[2] + 10000); }

    // Seasonal events; each test answers the flag's bit or 0.
    int HasUprising() const { return m_eventFlags & EventUprising; }
    int HasHeavySnow() const { return m_eventFlags & EventHeavySnow; }
    int IsPoorHarvest() const { return m_eventFlags & EventPoorHarvest; }
    int IsGoodHarvest() const { return m_eventFlags & EventGoodHarvest; }
    int IsFamine() const { return m_eventFlags & EventFamine; }
    void SetPoorHarvest() { m_eventFlags |= EventPoorHarvest; }
    void ClearPoorHarvest() { m_eventFlags &= ~EventPoorHarvest; }
    void SetGoodHarvest() { m_eventFlags |= EventGoodHarvest; }
    void ClearGoodHarvest() { m_eventFlags &= ~EventGoodHarvest; }
    void SetFamine() { m_eventFlags |= EventFamine; }
    void ClearFamine() { m_eventFlags &= ~EventFamine; }
    // Also mark or unmark the province's cells.
    void SetHeavySnow();
    void ClearHeavySnow();
    // -1 for a province that never sees heavy snow.
    int GetSnowLevel() const;
    // Percent, averaged over the four winter months.
    int GetHeavySnowRate() const;

    // The rectangle of cells the province covers (inclusive bounds).
    RECT GetExtent() const;
    int CollectLandCells(CMapCellList& cells, CMapPointList* points) const;
    int CollectCorps(CGundanUnitList& corps) const;

    // Castle sites and strength.
    int GetCastleNameCandidates(const CMapPoint& at, CStringList& names) const;
    static void RemoveUsedCastleNames(CStringList& names);
    CMapPoint FindCastleSite() const;
    // Strength of two clans here: their castles and corps. A null clan stands
    // for the independent lords' castles.
    void CompareStrength(CDaimyouHandle a, CDaimyouHandle b, int& scoreA, int& scoreB) const;

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t*) { return 1; }
    int LinkRecord(const uint8_t*) { return 1; }
    int SaveRecord(uint8_t* record);
    static unsigned ComputeSaveChecksum(uint8_t* record);

private:
    int AddCirculation(int i, int v);
    int SubCirculation(int i, int v);
    int AddIncrease(int i, int v);
    int SubIncrease(int i, int v);
    void MarkHeavySnow(bool on);

    char m_name[NameBytes];
    uint8_t m_neighbours[NeighbourSlots];
    uint16_t m_id;
    uint16_t m_circulation[3];
    uint8_t m_increase[3];
    uint8_t m_eventFlags;
};

// The heavy-snow table: 24 provinces with their snow level; the caller keeps
// the index in 0-23.
enum { SnowTableEntries = 24 };
int GetSnowTableProvince(int i);
int GetSnowTableLevel(int i);
// Percent chance of heavy snow in a month for a level.
int GetHeavySnowChance(int level, int month);

// The column table of the province lists.
int GetCountryAttrWidth(int column);
const char* GetCountryAttrName(int column);
int GetCountryAttrType(int column);

// A site's score for a new castle: its 3 x 3 block without itself. The value
// is the sort callback's and is not used.
int32_t ScoreCastleSite(const CMapPoint& at, int32_t value);
