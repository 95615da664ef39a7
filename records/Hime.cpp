/*
 * Keeps a princess's state, her links to father, husband and clan, and her fixed-size saved form.
 * Father and husband are held as bare ids, 0xFFFF for none, and become handles on each use, so
 * callers test them before following them; the clan is held as a handle. Loading takes two passes:
 * LoadRecord reads the plain fields, and LoadLinks afterwards restores the ids and clan and gives
 * the husband his wife.
 */
#include "records/Hime.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

CHime::CHime() : m_id(0)
{
    Clear();
}

// Leaves m_id and m_daimyou alone, so a caller that wants the clan gone must clear it too, as
// Reset does.
void CHime::Clear()
{
    m_father = 0xFFFF;
    m_husband = 0xFFFF;
    m_face = 0xFFFF;
    m_status = 9;
    m_givenName = 0;
    m_birthYear = 0;
    m_appearanceYear = 0;
    m_lifespan = 0;
    m_flags = 0;
}

bool CHime::IsValid() const
{
    if (this == &NullHime || !CDataObject::IsValid())
        return FALSE;
    if (m_status == 8)
        return TRUE;
    return (m_status == 9 || m_status == 10 || m_status == 14) && !IsLateId();
}

const char* CHime::GetSurname() const
{
    if (IsValidBushou(GetHusband()))
        return GetHusband()->GetSurname();
    if (IsValidBushou(GetFather()))
        return GetFather()->GetSurname();
    if (IsValidDaimyou(m_daimyou) && IsValidBushou(m_daimyou->GetGeneral()))
        return m_daimyou->GetGeneral()->GetSurname();
    return "";
}

const char* CHime::GetFullName() const
{
    // The answer lives in the shared buffer, so copy it before anything else builds text there.
    CString& text = GetAttrTextBuffer();
    text = GetSurname();
    text += GetGivenName();
    return text;
}

CBushouHandle CHime::GetFather() const { return CBushouHandle(static_cast<int>(m_father)); }
CBushouHandle CHime::GetHusband() const { return CBushouHandle(static_cast<int>(m_husband)); }

int CHime::IsMarried() const { return IsValidBushou(GetHusband()); }

int CHime::IsMarriedTo(CBushouHandle general) const
{
    return IsValid() && IsValidBushou(general) && general->GetId() == m_husband;
}

int CHime::IsDaughterOf(CBushouHandle general) const
{
    return IsValid() && IsValidBushou(general) && general->GetId() == m_father;
}

int CHime::IsWifeOfId(CHimeHandle hime, int generalId)
{
    if (!IsValidHime(hime))
        return 0;
    CBushouHandle husband = hime->GetHusband();
    // The husband must be valid, so passing 0xFFFF does not match a princess who has none.
    return IsValidBushou(husband) && husband->GetId() == generalId;
}

void CHime::SetDead()
{
    // From here a princess with an id of 16 or more fails IsValid, and the calls below run with
    // her in that state.
    m_status = 14;
    CBushouHandle husband = GetHusband();
    if (IsValidBushou(husband) && !husband->IsInClan())
        husband->SetLinkedDaimyou(NullDaimyouHandle);
    SetHusband(NullBushouHandle);
    SetFather(NullBushouHandle);
    // The clan is copied and her link cleared before the rebuild, so that RebuildMarriages runs
    // when she no longer names it.
    CDaimyouHandle clan = m_daimyou;
    m_daimyou = NullDaimyouHandle;
    if (IsValidDaimyou(clan))
        clan->RebuildMarriages();
}

void CHime::SetFather(CBushouHandle father)
{
    m_father = static_cast<uint16_t>(IsValidBushou(father) ? father->GetId() : 0xFFFF);
}

const char* CHime::GetStatusName() const
{
    // LoadRecord takes the status byte unchecked, so a value above 14 can get here and must not
    // index the names.
    return m_status <= 14 ? CBushou::GetStatusNameByIndex(m_status) : "";
}

int CHime::GetAge() const
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return 0;
    const int years = state->GetYear() - GetBirthYear();
    // A stored birth year of 90 means 1540, so in 1560 she is 21; before 1540 she still counts as
    // 1.
    return (years > 0 ? years : 0) + 1;
}

CShiroHandle CHime::GetResidence() const
{
    CBushouHandle husband = GetHusband();
    // A husband outside any clan is passed over, and her father's castle is tried next.
    if (IsValidBushou(husband) && husband->IsInClan())
        return husband->GetCastle();
    CBushouHandle father = GetFather();
    if (IsValidBushou(father) && father->IsInClan())
        return father->GetCastle();
    if (IsValidDaimyou(m_daimyou))
        return m_daimyou->GetHeadquarters();
    return NullShiroHandle;
}

void CHime::Create(const uint8_t templ[6], CBushouHandle father, CDaimyouHandle clan)
{
    Clear();
    // The low byte comes first: 0x2C, 0x01 gives face 300.
    m_face = static_cast<uint16_t>(templ[0] | templ[1] << 8);
    m_birthYear = templ[2];
    m_appearanceYear = templ[3];
    m_lifespan = templ[4];
    m_givenName = templ[5];
    SetFather(father);
    m_daimyou = clan;
    m_status = 8;
}

void CHime::Init(const uint8_t templ[6], CBushouHandle father, CDaimyouHandle clan)
{
    Create(templ, father, clan);
    m_status = 9;
}

void CHime::Reset()
{
    Clear();
    m_daimyou = NullDaimyouHandle;
    // Must follow Clear, which leaves the status at 9.
    m_status = 14;
}

int CHime::LoadRecord(const uint8_t* record)
{
    // A bad checksum is only reported in the result; the fields are read all the same.
    const bool sound = RecordChecksumMatches(record, SavedSize, 0);
    Clear();
    m_status = record[9];
    m_birthYear = record[10];
    m_appearanceYear = record[11];
    m_face = static_cast<uint16_t>(ReadU16(record, 6));
    m_givenName = record[8];
    m_lifespan = record[12];
    m_flags = record[13];
    return sound;
}

int CHime::LoadLinks(const uint8_t* record)
{
    m_father = static_cast<uint16_t>(ReadU16(record, 2));
    m_husband = static_cast<uint16_t>(ReadU16(record, 4));
    CBushouHandle husband(static_cast<int>(m_husband));
    if (IsValidBushou(husband))
        husband->SetWife(CHimeHandle(this));
    const unsigned clan = record[14];
    // Ids 0-63 become a handle; anything higher, such as the 255 SaveRecord writes for no clan,
    // means none.
    m_daimyou = clan < 64 ? CDaimyouHandle(static_cast<int>(clan)) : NullDaimyouHandle;
    return 1;
}

int CHime::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteU16(record, 2, m_father);
    WriteU16(record, 4, m_husband);
    WriteU16(record, 6, m_face);
    record[8] = m_givenName;
    record[9] = m_status;
    record[10] = m_birthYear;
    record[11] = m_appearanceYear;
    record[12] = m_lifespan;
    record[13] = m_flags;
    record[14] = static_cast<uint8_t>(IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : 255);
    // Goes in last, because the checksum is taken over the finished record, with its unused bytes
    // zeroed.
    WriteU16(record, 0, RecordChecksum(record, SavedSize, 0));
    return 1;
}
