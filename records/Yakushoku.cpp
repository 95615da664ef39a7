#include "records/Yakushoku.h"

#include "records/Daimyou.h"
#include "records/Kani.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

CYakushoku::CYakushoku() : m_level(0), m_id(0)
{
    std::memset(m_name, 0, sizeof m_name);
}

bool CYakushoku::IsValid() const
{
    return this != &NullYakushoku && CDataObject::IsValid() && m_level < 24;
}

void CYakushoku::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

void CYakushoku::SetDaimyou(CDaimyouHandle daimyou)
{
    m_daimyou = IsValidDaimyou(daimyou) ? daimyou : NullDaimyouHandle;
}

int32_t CYakushoku::GetAttrValue(int column) const
{
    switch (column) {
    case 0:
        return 0x7FFFFFFF;
    case 1:
        return IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : -1;
    case 2:
        return m_level;
    case 3:
        return GetDataWord();
    default:
        return -1;
    }
}

const char* CYakushoku::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    switch (column) {
    case 0:
        return m_name;
    case 1:
        return IsValidDaimyou(m_daimyou) ? m_daimyou->GetClanName() : "";
    case 2:
        return GetKaniLevelName(m_level);
    case 3:
        text.Format("%x", static_cast<unsigned>(GetDataWord()));
        return text;
    default:
        return text;
    }
}

int CYakushoku::LoadRecord(const uint8_t* record)
{
    const unsigned computed = RecordChecksum(record, SavedSize, 14);
    ReadText(record, 0, m_name, NameBytes);
    m_level = record[17];
    m_daimyou = NullDaimyouHandle;
    return computed == ReadU16(record, 14);
}

int CYakushoku::LoadLinks(const uint8_t* record)
{
    SetDaimyou(CDaimyouHandle(static_cast<int>(record[16])));
    return 1;
}

int CYakushoku::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    record[16] = static_cast<uint8_t>(IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : 255);
    record[17] = m_level;
    WriteU16(record, 14, RecordChecksum(record, SavedSize, 14));
    return 1;
}
