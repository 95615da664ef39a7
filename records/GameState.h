#pragma once
// The one record not tied to a general, castle or daimyo: calendar, scenario,
// player slots, event flags, settings and battle statistics.

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CGameState : public CDataObject {
public:
    enum { SavedSize = 300, PlayerSlots = 8 };

    CGameState();
    ~CGameState() override = default;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    int32_t GetTypeId() const override { return 8; }
    bool IsValid() const override { return this != &NullGameState && CDataObject::IsValid(); }
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = id; }

    int GetYear() const { return m_year + 1450; }
    int GetMonth() const { return m_month; }
    void SetDate(int year, int month)
    {
        m_year = static_cast<uint8_t>(year - 1450);
        m_month = static_cast<uint8_t>(month);
    }
    int GetSeason() const;
    int TestFlag(int n) const;
    void SetFlag(int n);
    unsigned GetMessageWait() const;
    unsigned GetSeedWord() const { return m_seedWord; }
    void SetSeedWord(unsigned w) { m_seedWord = static_cast<uint16_t>(w); }
    unsigned GetSwitchWord() const { return m_switches; }
    void SetSwitchWord(unsigned w) { m_switches = static_cast<uint16_t>(w); }
    int GetScenario() const { return m_scenario; }
    // The turn order as daimyo ids, 255 past the end; the document fills it before saving.
    const uint8_t* GetTurnOrder() const { return m_turnOrder; }
    void SetTurnOrder(const uint8_t* ids, int count);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    CDaimyouHandle m_players[PlayerSlots];
    uint32_t m_battles[6][PlayerSlots];
    uint32_t m_switchIns;
    uint32_t m_flags0;
    uint32_t m_flags1;
    uint16_t m_seedWord;
    uint16_t m_monthsPlayed;
    uint16_t m_switches;
    uint8_t m_startYear;
    uint8_t m_startMonth;
    uint8_t m_year;
    uint8_t m_month;
    uint8_t m_scenario;
    uint8_t m_turnOrder[64];
    int m_id;
};

// Repeatable draws over the date and two values: the same question gets the
// same answer within a month, also after reloading.
int SeededRandomBelow(int n, int a, int b);
int SeededPercentChance(int p, int a, int b);

// The year of the game state (1450 onwards), when the world has one.
int CurrentGameYear(int& year);
