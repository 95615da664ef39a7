#include "records/Kani.h"

#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

namespace {
const char* const kLevelNames[24] = {
    "", "正八位下", "正八位上", "從七位下", "從七位上", "正七位下", "正七位上", "從六位下",
    "從六位上", "正六位下", "正六位上", "從五位下", "從五位上", "正五位下", "正五位上", "從四位下",
    "正四位下", "正四位上", "從三位", "正三位", "從二位", "正二位", "從一位", "正一位",
};
} // namespace

const char* GetKaniLevelName(int level)
{
    return level >= 0 && level < 24 ? kLevelNames[level] : "";
}

CKani::CKani() : m_id(0), m_level(0)
{
    std::memset(m_name, 0, sizeof m_name);
}

bool CKani::IsValid() const
{
    return this != &NullKani && CDataObject::IsValid() && m_level < 24;
}

void CKani::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

int CKani::IsLevelAbove(CKaniHandle other) const
{
    return !IsValidKani(other) || other->GetLevel() < m_level;
}

void CKani::SetHolder(CBushouHandle general)
{
    if (IsValidBushou(m_holder) && m_holder->GetKani().IsPointer(this))
        m_holder->SetKaniHandle(NullKaniHandle);
    m_holder = general;
    if (IsValidBushou(general))
        general->SetKaniHandle(CKaniHandle(this));
}

int32_t CKani::GetAttrValue(int column) const
{
    switch (column) {
    case 0:
        return 0x7FFFFFFF;
    case 1:
        return m_level;
    case 2:
        return IsValidBushou(m_holder) ? m_holder->GetId() : -1;
    case 3:
        return GetDataWord();
    default:
        return -1;
    }
}

const char* CKani::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    switch (column) {
    case 0:
        return m_name;
    case 1:
        return GetKaniLevelName(m_level);
    case 2:
        return IsValidBushou(m_holder) ? m_holder->GetFullName() : "";
    case 3:
        text.Format("%x", static_cast<unsigned>(GetDataWord()));
        return text;
    default:
        return text;
    }
}

int CKani::LoadRecord(const uint8_t* record)
{
    const unsigned computed = RecordChecksum(record, SavedSize, 14);
    ReadText(record, 0, m_name, NameBytes);
    m_level = record[19];
    m_holder = NullBushouHandle;
    return computed == ReadU16(record, 14);
}

int CKani::LoadLinks(const uint8_t* record)
{
    CBushouHandle holder(static_cast<int>(ReadU16(record, 16)));
    m_holder = NullBushouHandle;
    if (IsValidBushou(holder))
        SetHolder(holder);
    return 1;
}

int CKani::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    WriteU16(record, 16, IsValidBushou(m_holder) ? static_cast<unsigned>(m_holder->GetId()) : 0xFFFF);
    record[19] = m_level;
    WriteU16(record, 14, RecordChecksum(record, SavedSize, 14));
    return 1;
}
