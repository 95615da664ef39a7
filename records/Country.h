#pragma once
// A province. Its castles are castle records 5n to 5n + 4; 5n is its main castle.

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CShiroList;

class CCountry : public CDataObject {
public:
    enum { SavedSize = 28, NameBytes = 9 };

    CCountry();
    ~CCountry() override = default;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    int32_t GetTypeId() const override { return 4; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int) const override { return -1; }
    const char* GetAttrText(int) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    CShiroHandle GetMainCastle() const;
    int GetCastles(CShiroList& list, CDaimyouHandle daimyou) const;
    int CountCastles() const;
    // Soldiers of two houses in the province: their castles here and their
    // corps standing on its cells.
    void GetMilitaryPresence(CDaimyouHandle a, CDaimyouHandle b, int& outA, int& outB) const;
    int GetNeighbour(int slot) const { return m_neighbours[slot]; }
    void SetNeighbour(int slot, int id) { m_neighbours[slot] = static_cast<uint8_t>(id); }

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t*) { return 1; }
    int SaveRecord(uint8_t* record);

private:
    char m_name[NameBytes];
    uint8_t m_neighbours[6];
    uint16_t m_id;
    uint16_t m_circulation[3];
    uint8_t m_increase[3];
    uint8_t m_eventFlags;
};
