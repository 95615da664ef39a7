#include "records/Country.h"

#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/Bushou.h"
#include "world/World.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

CCountry::CCountry() : m_id(0), m_circulation{0, 0, 0}, m_increase{0, 0, 0}, m_eventFlags(0)
{
    std::memset(m_name, 0, sizeof m_name);
    std::memset(m_neighbours, 0, sizeof m_neighbours);
}

bool CCountry::IsValid() const
{
    return this != &NullCountry && CDataObject::IsValid() && m_name[0] != 0;
}

const char* CCountry::GetAttrText(int) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    return text;
}

void CCountry::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

CShiroHandle CCountry::GetMainCastle() const
{
    return CShiroHandle(m_id * 5);
}

int CCountry::GetCastles(CShiroList& list, CDaimyouHandle daimyou) const
{
    list.RemoveAll();
    for (int i = 0; i < 5; ++i) {
        CShiroHandle castle(m_id * 5 + i);
        if (!IsValidShiro(castle))
            continue;
        if (IsValidDaimyou(daimyou) && !castle->GetOwner().IsEqual(daimyou))
            continue;
        list.AddTail(castle);
    }
    return static_cast<int>(list.GetCount());
}

int CCountry::CountCastles() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        if (IsValidShiro(CShiroHandle(m_id * 5 + i)))
            ++n;
    return n;
}

int CCountry::LoadRecord(const uint8_t* record)
{
    const unsigned computed = RecordChecksum(record, SavedSize, 16);
    ReadText(record, 0, m_name, NameBytes);
    for (int i = 0; i < 3; ++i)
        m_circulation[i] = static_cast<uint16_t>(ReadU16(record, 10 + 2 * i));
    std::memcpy(m_neighbours, record + 18, 6);
    for (int i = 0; i < 3; ++i)
        m_increase[i] = record[24 + i];
    m_eventFlags = record[27];
    return computed == ReadU16(record, 16);
}

int CCountry::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    for (int i = 0; i < 3; ++i)
        WriteU16(record, 10 + 2 * i, m_circulation[i]);
    std::memcpy(record + 18, m_neighbours, 6);
    for (int i = 0; i < 3; ++i)
        record[24 + i] = m_increase[i];
    record[27] = m_eventFlags;
    WriteU16(record, 16, RecordChecksum(record, SavedSize, 16));
    return 1;
}

namespace {
int UnitSoldiers(CUnitHandle unit)
{
    CBushouList members;
    unit->GetMembers(members);
    int n = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        n += members.GetNext(pos)->GetSoldiers();
    return n;
}
} // namespace

void CCountry::GetMilitaryPresence(CDaimyouHandle a, CDaimyouHandle b, int& outA, int& outB) const
{
    outA = outB = 0;
    for (int i = 0; i < 5; ++i) {
        CShiroHandle castle(m_id * 5 + i);
        if (!IsValidShiro(castle))
            continue;
        CDaimyouHandle owner = castle->GetOwner();
        if (IsValidDaimyou(a) && owner.IsEqual(a))
            outA += castle->GetSoldiers();
        else if (IsValidDaimyou(b) && owner.IsEqual(b))
            outB += castle->GetSoldiers();
    }
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    CGundanUnitList corps;
    world->CollectGundanUnits(corps);
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        CUnitHandle unit = ToUnitHandle(corps.GetNext(pos));
        CMapCellHandle cell;
        world->GetMapCell(unit->GetPosition(), cell);
        if (cell.IsEqual(CMapCellHandle()) || cell->GetCountryId() != m_id)
            continue;
        CDaimyouHandle owner = unit->GetDaimyou();
        if (IsValidDaimyou(a) && owner.IsEqual(a))
            outA += UnitSoldiers(unit);
        else if (IsValidDaimyou(b) && owner.IsEqual(b))
            outB += UnitSoldiers(unit);
    }
}
