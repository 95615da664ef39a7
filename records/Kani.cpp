#include "records/Kani.h"

#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

int CKani::IsLevelAbove(CKaniHandle other) const
{
    return !IsValidKani(other) || other->GetLevel() < GetLevel();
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
    if (column == 2)
        return IsValidBushou(m_holder) ? m_holder->GetId() : -1;
    return TitleAttrValue(column, 1);
}

const char* CKani::GetAttrText(int column) const
{
    if (column == 2)
        return IsValidBushou(m_holder) ? m_holder->GetFullName() : "";
    return TitleAttrText(column, 1);
}

int CKani::LoadRecord(const uint8_t* record)
{
    m_holder = NullBushouHandle;
    return LoadTitle(record, SavedSize, LevelAt);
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
    BeginSaveTitle(record, SavedSize, LevelAt);
    WriteU16(record, 16, IsValidBushou(m_holder) ? static_cast<unsigned>(m_holder->GetId()) : 0xFFFF);
    FinishSaveTitle(record, SavedSize);
    return 1;
}
