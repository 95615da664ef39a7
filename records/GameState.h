#pragma once
// The one record not tied to a general, castle or daimyo: calendar, scenario,
// player slots, event flags, settings and battle statistics.

#include "platform/core/String.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CDaimyouList;

// Whether the application's completion flag n is set; the shell registers it.
// Without it no flag is set.
using CompletionFlagQuery = bool (*)(int flag);
void SetCompletionFlagQuery(CompletionFlagQuery query);

class CGameState : public CDataObject {
public:
    enum { SavedSize = 300, PlayerSlots = 8, FlagCount = 37, PlayerTextBytes = 21 };
    // The battle counters of each player slot.
    enum { FieldWins, FieldLosses, FieldDraws, SiegeWins, SiegeLosses, SiegeDraws, CounterKinds };

    CGameState();
    ~CGameState() override = default;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    int32_t GetTypeId() const override { return 8; }
    bool IsValid() const override;
    int32_t GetId() const override { return 0; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t) override {}

    // Calendar and scenario.
    int GetYear() const { return m_year + 1450; }
    int GetMonth() const { return m_month; }
    void SetDate(int year, int month)
    {
        m_year = static_cast<uint8_t>(year - 1450);
        m_month = static_cast<uint8_t>(month);
    }
    int GetSeason() const;
    int GetMonthCount() const { return m_monthsPlayed; }
    int GetStartYear() const { return m_startYear + 1450; }
    int GetStartMonth() const { return m_startMonth; }
    void SetStart(int year, int month)
    {
        m_startYear = static_cast<uint8_t>(year - 1450);
        m_startMonth = static_cast<uint8_t>(month);
    }
    int GetScenario() const { return m_scenario; }
    void SetScenario(int n) { m_scenario = static_cast<uint8_t>(n); }
    void AdvanceMonth();
    CDaimyouHandle GetTurnDaimyou() const;
    // The clans still to take their turn this month, in order.
    void GetTurnOrder(CDaimyouList& out) const;
    void SetTurnOrder(const CDaimyouList& order);

    // Event flags 0-36.
    int TestFlag(int n) const;
    void SetFlag(int n);
    void ClearFlag(int n);

    // Settings.
    unsigned GetSwitchWord() const { return m_switches; }
    void SetSwitchWord(unsigned w) { m_switches = static_cast<uint16_t>(w); }
    int IsSoundEffectsOn() const { return m_switches & 0x0001; }
    int IsMusicOn() const { return (m_switches & 0x0002) != 0; }
    static int IsSoundEffectAvailable();
    static int IsMusicAvailable();
    void SoundEffectsOn();
    void MusicOn();
    void SoundEffectsOff();
    void MusicOff();
    int GetAmbientSetting() const;
    void SetAmbientSetting(int value);
    int IsAmbientOn() const { return GetAmbientSetting() == 0; }
    int GetMessageSpeed() const;
    void SetMessageSpeed(int value);
    unsigned GetMessageTime() const;
    int IsAdvancedLevel() const { return (m_switches & 0x0040) != 0; }
    int IsBeginnerLevel() const { return !IsAdvancedLevel(); }
    void SetAdvancedLevel() { m_switches |= 0x0040; }
    void SetBeginnerLevel() { m_switches &= ~0x0040; }
    int GetPlayerBattleMode() const;
    void SetPlayerBattleMode(int mode);
    int GetOtherBattleMode() const;
    void SetOtherBattleMode(int mode);
    int IsOtherBattleModeBelow3() const { return GetOtherBattleMode() < 3; }

    // Player slots.
    int CountPlayers() const;
    int FindPlayerSlot(CDaimyouHandle d) const;
    int IsPlayerSlotDaimyou(CDaimyouHandle d) const { return FindPlayerSlot(d) >= 0; }
    void AddPlayerDaimyou(CDaimyouHandle d);
    void RemovePlayerDaimyou(CDaimyouHandle d);
    int NoPlayerLeft() const;
    CDaimyouHandle GetPlayerSlot(int slot) const;

    // Battle statistics of a player clan; each works only for a valid,
    // player-controlled clan in a slot, and the counts stop at their largest.
    void CountBattle(int kind, CDaimyouHandle d);
    void ResetBattles(int kind, CDaimyouHandle d);
    uint32_t GetBattles(int kind, CDaimyouHandle d) const;
    void CountFieldWin(CDaimyouHandle d) { CountBattle(FieldWins, d); }
    void CountFieldLoss(CDaimyouHandle d) { CountBattle(FieldLosses, d); }
    void CountFieldDraw(CDaimyouHandle d) { CountBattle(FieldDraws, d); }
    void CountSiegeWin(CDaimyouHandle d) { CountBattle(SiegeWins, d); }
    void CountSiegeLoss(CDaimyouHandle d) { CountBattle(SiegeLosses, d); }
    void CountSiegeDraw(CDaimyouHandle d) { CountBattle(SiegeDraws, d); }
    void ResetFieldWins(CDaimyouHandle d) { ResetBattles(FieldWins, d); }
    void ResetFieldLosses(CDaimyouHandle d) { ResetBattles(FieldLosses, d); }
    void ResetFieldDraws(CDaimyouHandle d) { ResetBattles(FieldDraws, d); }
    void ResetSiegeWins(CDaimyouHandle d) { ResetBattles(SiegeWins, d); }
    void ResetSiegeLosses(CDaimyouHandle d) { ResetBattles(SiegeLosses, d); }
    void ResetSiegeDraws(CDaimyouHandle d) { ResetBattles(SiegeDraws, d); }
    uint32_t GetFieldWins(CDaimyouHandle d) const { return GetBattles(FieldWins, d); }
    uint32_t GetFieldLosses(CDaimyouHandle d) const { return GetBattles(FieldLosses, d); }
    uint32_t GetFieldDraws(CDaimyouHandle d) const { return GetBattles(FieldDraws, d); }
    uint32_t GetSiegeWins(CDaimyouHandle d) const { return GetBattles(SiegeWins, d); }
    uint32_t GetSiegeLosses(CDaimyouHandle d) const { return GetBattles(SiegeLosses, d); }
    uint32_t GetSiegeDraws(CDaimyouHandle d) const { return GetBattles(SiegeDraws, d); }
    void CountPlayerSwitch();
    uint32_t GetPlayerSwitchCount() const { return m_switchIns; }

    // The player text of saved-game headers.
    const char* GetPlayerText() const { return m_playerText; }
    void SetPlayerText(const char* text) { m_playerText = text ? text : ""; }
    int IsPlayerTextUsable() const;

    unsigned GetSeedWord() const { return m_seedWord; }
    void SetSeedWord(unsigned w) { m_seedWord = static_cast<uint16_t>(w); }
    static int IsScenario0Offered();

    // Whether a file record can be taken: a month of 1-12, a scenario of 0-3
    // and a calendar that is not empty. The readers below trust what passed.
    static bool CheckRecord(const uint8_t* record);
    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    CString m_playerText;
    CDaimyouHandle m_players[PlayerSlots];
    uint32_t m_battles[CounterKinds][PlayerSlots];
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
    // The turn order: daimyo ids, 255 past the end.
    uint8_t m_turnOrder[64];
};

// Repeatable draws over the date and two values: the same question gets the
// same answer within a month, also after reloading.
int FixedRandomBelow(int n, int a, int b);
int FixedChance(int p, int a, int b);
// Earlier names of the two draws.
inline int SeededRandomBelow(int n, int a, int b) { return FixedRandomBelow(n, a, b); }
inline int SeededPercentChance(int p, int a, int b) { return FixedChance(p, a, b); }

// The year of the game state (1450 onwards), when the world has one.
int CurrentGameYear(int& year);
