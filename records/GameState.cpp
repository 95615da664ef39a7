#include "records/GameState.h"

#include "records/Daimyou.h"
#include "records/SaveFormat.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

namespace {
CompletionFlagQuery g_completionFlags = nullptr;

const uint32_t kAmbientMask = 0x000C;
const uint32_t kMessageSpeedMask = 0x0030;
const uint32_t kPlayerBattleMask = 0x0F00;
const uint32_t kOtherBattleMask = 0xF000;

bool IsBig5Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
} // namespace

void SetCompletionFlagQuery(CompletionFlagQuery query)
{
    g_completionFlags = query;
}

CGameState::CGameState()
    : m_switchIns(0), m_flags0(0), m_flags1(0), m_seedWord(0), m_monthsPlayed(0), m_switches(0),
      m_startYear(0), m_startMonth(1), m_year(0), m_month(1), m_scenario(0)
{
    std::memset(m_battles, 0, sizeof m_battles);
    std::memset(m_turnOrder, 255, sizeof m_turnOrder);
}

bool CGameState::IsValid() const
{
    if (this == &NullGameState || !CDataObject::IsValid())
        return false;
    return m_startYear || m_startMonth || m_year || m_month || m_scenario;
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

void CGameState::AdvanceMonth()
{
    ++m_monthsPlayed;
    if (++m_month > 12) {
        m_month = 1;
        ++m_year;
    }
}

void CGameState::GetTurnOrder(CDaimyouList& out) const
{
    out.RemoveAll();
    for (uint8_t id : m_turnOrder)
        if (id < 64)
            out.AddTail(CDaimyouHandle(static_cast<int>(id)));
}

void CGameState::SetTurnOrder(const CDaimyouList& order)
{
    std::memset(m_turnOrder, 255, sizeof m_turnOrder);
    int n = 0;
    for (POSITION pos = order.GetHeadPosition(); pos && n < 64;) {
        CDaimyouHandle d = order.GetNext(pos);
        if (IsValidDaimyou(d))
            m_turnOrder[n++] = static_cast<uint8_t>(d->GetId());
    }
}

CDaimyouHandle CGameState::GetTurnDaimyou() const
{
    // The head of GetTurnOrder without building the list: asked at every step.
    for (uint8_t id : m_turnOrder)
        if (id < 64)
            return CDaimyouHandle(static_cast<int>(id));
    return NullDaimyouHandle;
}

int CGameState::TestFlag(int n) const
{
    if (n >= 0 && n < 32)
        return (m_flags0 >> n) & 1;
    if (n >= 32 && n < FlagCount)
        return (m_flags1 >> (n - 32)) & 1;
    return 0;
}

void CGameState::SetFlag(int n)
{
    if (n >= 0 && n < 32)
        m_flags0 |= 1u << n;
    else if (n >= 32 && n < FlagCount)
        m_flags1 |= 1u << (n - 32);
}

void CGameState::ClearFlag(int n)
{
    if (n >= 0 && n < 32)
        m_flags0 &= ~(1u << n);
    else if (n >= 32 && n < FlagCount)
        m_flags1 &= ~(1u << (n - 32));
}

int CGameState::IsSoundEffectAvailable()
{
    return ::IsSoundEffectAvailable();
}

int CGameState::IsMusicAvailable()
{
    return ::IsMusicAvailable();
}

void CGameState::SoundEffectsOn()
{
    if (IsSoundEffectAvailable())
        m_switches |= 0x0001;
    EnableSoundEffects(true);
}

void CGameState::MusicOn()
{
    if (IsMusicAvailable())
        m_switches |= 0x0002;
    EnableMusic(true);
}

void CGameState::SoundEffectsOff()
{
    m_switches &= ~0x0001;
    EnableSoundEffects(false);
}

void CGameState::MusicOff()
{
    m_switches &= ~0x0002;
    EnableMusic(false);
}

int CGameState::GetAmbientSetting() const { return GetBitField16(m_switches, kAmbientMask); }
void CGameState::SetAmbientSetting(int value) { SetBitField16(&m_switches, kAmbientMask, value); }
int CGameState::GetMessageSpeed() const { return GetBitField16(m_switches, kMessageSpeedMask); }
void CGameState::SetMessageSpeed(int value) { SetBitField16(&m_switches, kMessageSpeedMask, value); }
int CGameState::GetPlayerBattleMode() const { return GetBitField16(m_switches, kPlayerBattleMask); }
void CGameState::SetPlayerBattleMode(int mode) { SetBitField16(&m_switches, kPlayerBattleMask, mode); }
int CGameState::GetOtherBattleMode() const { return GetBitField16(m_switches, kOtherBattleMask); }
void CGameState::SetOtherBattleMode(int mode) { SetBitField16(&m_switches, kOtherBattleMask, mode); }

unsigned CGameState::GetMessageTime() const
{
    static const unsigned kTime[4] = {1500, 4000, 8000, 4000};
    return kTime[GetMessageSpeed() & 3];
}

int CGameState::CountPlayers() const
{
    int n = 0;
    for (const CDaimyouHandle& d : m_players)
        n += d.IsEqual(NullDaimyouHandle) ? 0 : 1;
    return n;
}

int CGameState::FindPlayerSlot(CDaimyouHandle d) const
{
    if (d.IsEqual(NullDaimyouHandle))
        return -1;
    for (int i = 0; i < PlayerSlots; ++i)
        if (m_players[i].IsEqual(d))
            return i;
    return -1;
}

CDaimyouHandle CGameState::GetPlayerSlot(int slot) const
{
    return slot >= 0 && slot < PlayerSlots ? m_players[slot] : NullDaimyouHandle;
}

void CGameState::AddPlayerDaimyou(CDaimyouHandle d)
{
    if (d.IsEqual(NullDaimyouHandle) || FindPlayerSlot(d) >= 0)
        return;
    for (CDaimyouHandle& slot : m_players)
        if (slot.IsEqual(NullDaimyouHandle)) {
            slot = d;
            return;
        }
}

void CGameState::RemovePlayerDaimyou(CDaimyouHandle d)
{
    const int slot = FindPlayerSlot(d);
    if (slot < 0)
        return;
    for (int kind = 0; kind < CounterKinds; ++kind)
        ResetBattles(kind, d);
    m_players[slot] = NullDaimyouHandle;
}

int CGameState::NoPlayerLeft() const
{
    for (const CDaimyouHandle& d : m_players)
        if (IsValidDaimyou(d) && d->IsPlayer())
            return 0;
    return 1;
}

namespace {
// The slot whose statistics a battle of the clan counts in, or -1.
int StatisticsSlot(const CGameState& state, CDaimyouHandle d)
{
    if (!IsValidDaimyou(d) || !d->IsPlayer())
        return -1;
    return state.FindPlayerSlot(d);
}
} // namespace

void CGameState::CountBattle(int kind, CDaimyouHandle d)
{
    const int slot = StatisticsSlot(*this, d);
    if (slot >= 0 && kind >= 0 && kind < CounterKinds && m_battles[kind][slot] != UINT32_MAX)
        ++m_battles[kind][slot];
}

void CGameState::ResetBattles(int kind, CDaimyouHandle d)
{
    const int slot = StatisticsSlot(*this, d);
    if (slot >= 0 && kind >= 0 && kind < CounterKinds)
        m_battles[kind][slot] = 0;
}

uint32_t CGameState::GetBattles(int kind, CDaimyouHandle d) const
{
    const int slot = StatisticsSlot(*this, d);
    return slot >= 0 && kind >= 0 && kind < CounterKinds ? m_battles[kind][slot] : 0;
}

void CGameState::CountPlayerSwitch()
{
    if (m_switchIns != UINT32_MAX)
        ++m_switchIns;
}

// The name part before the first blank (single-byte or full-width) must fit
// the 20 bytes a general's name may take.
int CGameState::IsPlayerTextUsable() const
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<const char*>(m_playerText));
    if (!*p)
        return 0;
    size_t n = 0;
    while (p[n] && p[n] != ' ') {
        if (IsBig5Lead(p[n]) && p[n + 1]) {
            if (p[n] == 0xA1 && p[n + 1] == 0x40)
                break;
            n += 2;
        } else {
            ++n;
        }
    }
    return n <= 20;
}

int CGameState::IsScenario0Offered()
{
    return g_completionFlags && (g_completionFlags(1) || g_completionFlags(2));
}

int32_t CGameState::GetAttrValue(int column) const
{
    switch (column) {
    case 0: return GetYear();
    case 1: return m_month;
    case 2: return m_monthsPlayed;
    case 3: return GetStartYear();
    case 4: return m_startMonth;
    case 5: return m_scenario;
    case 6: return IsSoundEffectsOn();
    case 7: return IsSoundEffectAvailable();
    case 8: return m_switches & 0x0002;
    case 9: return IsMusicAvailable();
    default: return -1;
    }
}

const char* CGameState::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (column >= 0 && column <= 5)
        text.Format("%d", GetAttrValue(column));
    else if (column >= 6 && column <= 9)
        text = GetAttrValue(column) ? "○" : "╳";
    return text;
}

bool CGameState::CheckRecord(const uint8_t* record)
{
    const unsigned month = record[savefile::StateMonthAt];
    if (month < 1 || month > 12 || record[savefile::StateScenarioAt] > 3)
        return false;
    for (int at = savefile::StateStartYearAt; at <= savefile::StateScenarioAt; ++at)
        if (record[at])
            return true;
    return false;
}

int CGameState::LoadRecord(const uint8_t* record)
{
    for (int k = 0; k < CounterKinds; ++k)
        for (int i = 0; i < PlayerSlots; ++i)
            m_battles[k][i] = ReadU32(record, 32 * k + 4 * i);
    m_flags0 = ReadU32(record, 192);
    m_flags1 = ReadU32(record, 196);
    m_switchIns = ReadU32(record, 200);
    m_seedWord = static_cast<uint16_t>(ReadU16(record, 206));
    m_monthsPlayed = static_cast<uint16_t>(ReadU16(record, 208));
    m_switches = static_cast<uint16_t>(ReadU16(record, 210));
    m_startYear = record[savefile::StateStartYearAt];
    m_startMonth = record[savefile::StateStartMonthAt];
    m_year = record[savefile::StateYearAt];
    m_month = record[savefile::StateMonthAt];
    m_scenario = record[savefile::StateScenarioAt];
    m_playerText.Empty();
    return 1; // the game state carries no checksum
}

// The turn order takes each clan once and only clans in play: a stray byte
// must not give the null clan a turn, nor a clan two.
int CGameState::LoadLinks(const uint8_t* record)
{
    CDaimyouList order;
    bool seen[64] = {};
    for (int i = 0; i < savefile::StateTurnOrderSize; ++i) {
        const unsigned id = record[savefile::StateTurnOrderAt + i];
        if (id >= 64 || seen[id])
            continue;
        CDaimyouHandle d(static_cast<int>(id));
        if (!IsValidDaimyou(d))
            continue;
        seen[id] = true;
        order.AddTail(d);
    }
    SetTurnOrder(order);
    for (int i = 0; i < PlayerSlots; ++i) {
        const unsigned id = record[savefile::StatePlayersAt + i];
        m_players[i] = id < 64 ? CDaimyouHandle(static_cast<int>(id)) : NullDaimyouHandle;
    }
    EnableSoundEffects(IsSoundEffectsOn() != 0);
    EnableMusic(IsMusicOn() != 0);
    return 1;
}

int CGameState::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    for (int k = 0; k < CounterKinds; ++k)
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
        record[savefile::StatePlayersAt + i] =
            static_cast<uint8_t>(IsValidDaimyou(m_players[i]) ? m_players[i]->GetId() : 255);
    std::memset(record + savefile::StateTurnOrderAt, 255, savefile::StateTurnOrderSize);
    CDaimyouList order;
    GetTurnOrder(order);
    int n = 0;
    for (POSITION pos = order.GetHeadPosition(); pos && n < savefile::StateTurnOrderSize;) {
        CDaimyouHandle d = order.GetNext(pos);
        if (IsValidDaimyou(d) && d->GetId() >= 0 && d->GetId() < 64)
            record[savefile::StateTurnOrderAt + n++] = static_cast<uint8_t>(d->GetId());
    }
    record[savefile::StateStartYearAt] = m_startYear;
    record[savefile::StateStartMonthAt] = m_startMonth;
    record[savefile::StateYearAt] = m_year;
    record[savefile::StateMonthAt] = m_month;
    record[savefile::StateScenarioAt] = m_scenario;
    return 1;
}

int FixedRandomBelow(int n, int a, int b)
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

int FixedChance(int p, int a, int b)
{
    // The seed value wraps in 32 bits, as the generator's own arithmetic does:
    // ids of missing records are 2147483647.
    const uint32_t seed = static_cast<uint32_t>(b) + static_cast<uint32_t>(p) * static_cast<uint32_t>(a);
    return p != 0 && FixedRandomBelow(100, static_cast<int>(seed), b) < p;
}

int CurrentGameYear(int& year)
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return 0;
    year = state->GetYear();
    return 1;
}
