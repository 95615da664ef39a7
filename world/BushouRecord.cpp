// The general's 108-byte saved record. Every field is read and written at its
// offset; the bytes that carry nothing are written as zero.
#include "world/Bushou.h"

#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Daimyou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>
#include <new>

namespace {
const int kChecksumAt = 84;

unsigned IdOrNone(CBushouHandle g) { return IsValidBushou(g) ? static_cast<unsigned>(g->GetId()) : 0xFFFF; }
} // namespace

unsigned CBushou::ComputeSaveChecksum(uint8_t* record)
{
    return RecordChecksum(record, SavedSize, kChecksumAt);
}

int CBushou::LoadRecord(const uint8_t* record)
{
    const bool sound = RecordChecksum(record, SavedSize, kChecksumAt) == ReadU16(record, kChecksumAt);
    Clear();
    ReadText(record, 0, m_surname, NameBytes);
    ReadText(record, 10, m_givenName, NameBytes);
    m_id = static_cast<uint16_t>(ReadU16(record, 20));
    m_algorithm = static_cast<uint16_t>(ReadU16(record, 26));
    m_orderCounter = static_cast<uint16_t>(ReadU16(record, 28));
    m_merit = static_cast<uint16_t>(ReadU16(record, 30));
    m_flagA = static_cast<uint16_t>(ReadU16(record, 32));
    m_flagB = static_cast<uint16_t>(ReadU16(record, 34));
    m_flagC = static_cast<uint16_t>(ReadU16(record, 36));
    m_aptitude = static_cast<uint16_t>(ReadU16(record, 38));
    m_flagE = static_cast<uint16_t>(ReadU16(record, 40));
    m_flagF = static_cast<uint16_t>(ReadU16(record, 42));
    m_soldiers = static_cast<uint16_t>(ReadU16(record, 44));
    m_orderTargetId = static_cast<uint16_t>(ReadU16(record, 46));
    for (int i = 0; i < 5; ++i)
        m_orderParam[i] = static_cast<uint16_t>(ReadU16(record, 48 + 2 * i));
    m_troopType = record[58];
    m_orderCode = record[59];
    if (m_orderCode >= 59)
        m_orderCode = 0;
    m_orderTargetKind = record[60];
    m_birthYear = record[61];
    m_appearanceYear = record[62];
    m_affinity = record[63];
    m_serviceYear = record[64];
    m_agricultureExp = record[65];
    m_commerceExp = record[66];
    m_constructionExp = record[67];
    m_militaryExp = record[68];
    m_politics = record[72];
    m_battle = record[73];
    m_intelligence = record[74];
    m_command = record[75];
    m_bloodline = record[76];
    m_righteousnessBase = record[77];
    m_righteousness = record[78];

    // A commander's record carries his unit; the first such record makes it.
    const unsigned unitId = ReadU16(record, 88);
    CWorld* world = GetCurrentWorld();
    if (unitId != 0xFFFF && (m_flagF & SavedUnitLeader) && world) {
        CUnitHandle existing;
        world->GetUnit(static_cast<int>(unitId), existing);
        if (!IsValidUnit(existing)) {
            CUnit* unit = nullptr;
            if (m_flagF & SavedIdleNaisei) {
                CNaiseiUnit* n = new (std::nothrow) CNaiseiUnit;
                if (n)
                    n->ClearWork();
                unit = n;
            } else if (m_flagF & SavedWorkingNaisei) {
                CNaiseiUnit* n = new (std::nothrow) CNaiseiUnit;
                if (n)
                    n->SetWorkFlag();
                unit = n;
            } else {
                unit = new (std::nothrow) CGundanUnit;
            }
            if (unit) {
                unit->SetId(static_cast<int>(unitId));
                world->AddUnit(CUnitHandle(unit));
            }
        }
    }
    BuildFullName();
    return sound ? 1 : 0;
}

int CBushou::LoadLinks(const uint8_t* record)
{
    m_fatherId = static_cast<uint16_t>(ReadU16(record, 22));
    m_adoptiveFatherId = static_cast<uint16_t>(ReadU16(record, 24));
    m_castle = CShiroHandle(static_cast<int>(ReadU16(record, 86)));
    m_servedLord = CBushouHandle(static_cast<int>(ReadU16(record, 90)));
    const unsigned daimyou = record[82];
    m_linkedDaimyou = daimyou == 255 ? NullDaimyouHandle : CDaimyouHandle(static_cast<int>(daimyou));
    m_unit = CUnitHandle(static_cast<int>(ReadU16(record, 88)));
    if (IsValidUnit(m_unit) && (m_flagF & SavedUnitLeader)) {
        m_unit->SetNextInCastle(CUnitHandle(static_cast<int>(ReadU16(record, 92))));
        m_unit->SetMapPosition(record[79], record[80]);
        m_unit->SetDirection(record[81]);
    }
    SetNextInCastle(CBushouHandle(static_cast<int>(ReadU16(record, 94))));
    CItemHandle first(static_cast<int>(ReadU16(record, 96)));
    if (IsValidItem(first))
        m_treasures.AddFirst(first);
    return 1;
}

int CBushou::ResetUnitKindBits()
{
    if ((m_flagF & SavedUnitLeader) && IsValidUnit(m_unit))
        m_unit->SetCommander(CBushouHandle(this));
    m_flagF &= static_cast<uint16_t>(~(SavedUnitLeader | SavedIdleNaisei | SavedWorkingNaisei));
    return 1;
}

int CBushou::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_surname, NameBytes);
    WriteText(record, 10, m_givenName, NameBytes);
    WriteU16(record, 86, IsValidShiro(m_castle) ? static_cast<unsigned>(m_castle->GetId()) : 0xFFFF);
    WriteU16(record, 90, IdOrNone(m_servedLord));
    record[82] = static_cast<uint8_t>(IsValidDaimyou(m_linkedDaimyou) ? m_linkedDaimyou->GetId() : 255);
    WriteU16(record, 20, m_id);
    WriteU16(record, 22, m_fatherId);
    WriteU16(record, 24, m_adoptiveFatherId);
    WriteU16(record, 26, m_algorithm);
    WriteU16(record, 28, m_orderCounter);
    WriteU16(record, 30, m_merit);
    WriteU16(record, 32, m_flagA);
    WriteU16(record, 34, m_flagB);
    WriteU16(record, 36, m_flagC);
    WriteU16(record, 38, m_aptitude);
    WriteU16(record, 40, m_flagE);
    WriteU16(record, 44, m_soldiers);
    WriteU16(record, 46, m_orderTargetId);
    for (int i = 0; i < 5; ++i)
        WriteU16(record, 48 + 2 * i, m_orderParam[i]);
    record[58] = m_troopType;
    record[59] = m_orderCode;
    record[60] = m_orderTargetKind;
    record[61] = m_birthYear;
    record[62] = m_appearanceYear;
    record[63] = m_affinity;
    record[64] = m_serviceYear;
    record[65] = m_agricultureExp;
    record[66] = m_commerceExp;
    record[67] = m_constructionExp;
    record[68] = m_militaryExp;
    record[72] = m_politics;
    record[73] = m_battle;
    record[74] = m_intelligence;
    record[75] = m_command;
    record[76] = m_bloodline;
    record[77] = m_righteousnessBase;
    record[78] = m_righteousness;
    WriteU16(record, 94, IdOrNone(m_nextInCastle));

    uint16_t flagF = static_cast<uint16_t>(m_flagF & ~(SavedUnitLeader | SavedIdleNaisei | SavedWorkingNaisei));
    if (IsValidUnit(m_unit)) {
        WriteU16(record, 88, static_cast<unsigned>(m_unit->GetId()));
        if (m_unit->IsIdleNaiseiUnit())
            flagF |= SavedIdleNaisei;
        else if (m_unit->GetNaiseiWork() != 0)
            flagF |= SavedWorkingNaisei;
        const CMapPoint at = m_unit->GetPosition();
        record[79] = static_cast<uint8_t>(at.x);
        record[80] = static_cast<uint8_t>(at.y);
        record[81] = static_cast<uint8_t>(m_unit->GetDirection());
        unsigned nextUnit = 0xFFFF;
        if (IsUnitLeader()) {
            flagF |= SavedUnitLeader;
            CUnitHandle next = m_unit->GetNextInCastle();
            if (IsValidUnit(next))
                nextUnit = static_cast<unsigned>(next->GetId());
        }
        WriteU16(record, 92, nextUnit);
    } else {
        WriteU16(record, 88, 0xFFFF);
        WriteU16(record, 92, 0xFFFF);
        record[79] = 255;
        record[80] = 255;
        record[81] = 0;
    }
    WriteU16(record, 42, flagF);
    CItemHandle first = m_treasures.GetFirst();
    WriteU16(record, 96, IsValidItem(first) ? static_cast<unsigned>(first->GetId()) : 0xFFFF);
    WriteU16(record, kChecksumAt, ComputeSaveChecksum(record));
    return 1;
}
