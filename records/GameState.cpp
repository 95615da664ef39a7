#include "records/GameState.h"

#include "records/Daimyou.h"
#include "runtime/Random.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

CGameState::CGameState()
    : m_switchIns(0), m_flags0(0), m_flags1(0), m_seedWord(0), m_monthsPlayed(0), m_switches(0),
      m_startYear(0), m_startMonth(1), m_year(0), m_month(1), m_scenario(0), m_id(0)
{
    std::memset(m_battles, 0, sizeof m_battles);
    std::memset(m_turnOrder, 255, sizeof m_turnOrder);
}

int CGameState::GetSeason() const
{
    if (m_month >= 3 && m_month <= 5)
        return 0;
    if (m_month >= 6 && m_month <= 8)
        return 1;
    if (m_month >= 9 && m_month <= 11)
        return 2;
    return 3;
}

int CGameState::TestFlag(int n) const
{
    if (n >= 0 && n < 32)
        return (m_flags0 >> n) & 1;
    if (n >= 32 && n <= 36)
        return (m_flags1 >> (n - 32)) & 1;
    return 0;
}

void CGameState::SetFlag(int n)
{
    if (n >= 0 && n < 32)
        m_flags0 |= 1u << n;
    else if (n >= 32 && n <= 36)
        m_flags1 |= 1u << (n - 32);
}

unsigned CGameState::GetMessageWait() const
{
    static const unsigned kWait[4] = {1500, 4000, 8000, 4000};
    return kWait[(m_switches >> 4) & 3];
}

void CGameState::SetTurnOrder(const uint8_t* ids, int count)
{
    std::memset(m_turnOrder, 255, sizeof m_turnOrder);
    for (int i = 0; i < count && i < 64; ++i)
        m_turnOrder[i] = ids[i];
}

int32_t CGameState::GetAttrValue(int column) const
{
    switch (column) {
    case 0: return GetYear();
    case 1: return m_month;
    case 2: return m_monthsPlayed;
    case 3: return m_startYear + 1450;
    case 4: return m_startMonth;
    case 5: return m_scenario;
    default: return -1;
    }
}

const char* CGameState::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (column >= 0 && column <= 5)
        text.Format("%d", GetAttrValue(column));
    return text;
}

int CGameState::LoadRecord(const uint8_t* record)
{
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < PlayerSlots; ++i)
            m_battles[k][i] = ReadU32(record, 32 * k + 4 * i);
    m_flags0 = ReadU32(record, 192);
    m_flags1 = ReadU32(record, 196);
    m_switchIns = ReadU32(record, 200);
    m_seedWord = static_cast<uint16_t>(ReadU16(record, 206));
    m_monthsPlayed = static_cast<uint16_t>(ReadU16(record, 208));
    m_switches = static_cast<uint16_t>(ReadU16(record, 210));
    std::memcpy(m_turnOrder, record + 220, 64);
    m_startYear = record[284];
    m_startMonth = record[285];
    m_year = record[286];
    m_month = record[287];
    m_scenario = record[288];
    return 1; // the game state carries no checksum
}

int CGameState::LoadLinks(const uint8_t* record)
{
    for (int i = 0; i < PlayerSlots; ++i) {
        const unsigned id = record[212 + i];
        CDaimyouHandle d = id < 64 ? CDaimyouHandle(static_cast<int>(id)) : NullDaimyouHandle;
        m_players[i] = IsValidDaimyou(d) ? d : NullDaimyouHandle;
    }
    return 1;
}

int CGameState::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < PlayerSlots; ++i)
            WriteU32(record, 32 * k + 4 * i, m_battles[k][i]);
    WriteU32(record, 192, m_flags0);
    WriteU32(record, 196, m_flags1);
    WriteU32(record, 200, m_switchIns);
    WriteU16(record, 204, GetRandomSeed() & 0xFFFF);
    WriteU16(record, 206, m_seedWord);
    WriteU16(record, 208, m_monthsPlayed);
    WriteU16(record, 210, m_switches);
    for (int i = 0; i < PlayerSlots; ++i)
        record[212 + i] =
            static_cast<uint8_t>(IsValidDaimyou(m_players[i]) ? m_players[i]->GetId() : 255);
    std::memcpy(record + 220, m_turnOrder, 64);
    record[284] = m_startYear;
    record[285] = m_startMonth;
    record[286] = m_year;
    record[287] = m_month;
    record[288] = m_scenario;
    return 1;
}

int SeededRandomBelow(int n, int a, int b)
{
    CGameStateHandle state(0);
    if (n < 2 || !IsValidGameState(state))
        return 0;
    const uint32_t year = static_cast<uint32_t>(state->GetYear());
    const uint32_t month = static_cast<uint32_t>(state->GetMonth());
    uint32_t x = (state->GetSeedWord() + 1u) * year * month
                 * (year * static_cast<uint32_t>(a) + month * static_cast<uint32_t>(b));
    x = x * 1103515245u + 12345u;
    return static_cast<int>(((x >> 16) & 0x7FFF) % static_cast<uint32_t>(n));
}

int SeededPercentChance(int p, int a, int b)
{
    // The seed value wraps in 32 bits, as the generator's own arithmetic does:
    // ids of missing records are 2147483647.
    const uint32_t seed = static_cast<uint32_t>(b) + static_cast<uint32_t>(p) * static_cast<uint32_t>(a);
    return p != 0 && SeededRandomBelow(100, static_cast<int>(seed), b) < p;
}

int CurrentGameYear(int& year)
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return 0;
    year = state->GetYear();
    return 1;
}
