#include "records/Yakushoku.h"

#include "records/Daimyou.h"
#include "world/Validity.h"

void CYakushoku::SetDaimyou(CDaimyouHandle daimyou)
{
    m_daimyou = IsValidDaimyou(daimyou) ? daimyou : NullDaimyouHandle;
}

int32_t CYakushoku::GetAttrValue(int column) const
{
    if (column == 1)
        return IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : -1;
    return TitleAttrValue(column, 2);
}

const char* CYakushoku::GetAttrText(int column) const
{
    // The clan name is made in the shared text buffer.
    if (column == 1)
        return IsValidDaimyou(m_daimyou) ? m_daimyou->GetClanName() : "";
    return TitleAttrText(column, 2);
}

int CYakushoku::LoadRecord(const uint8_t* record)
{
    m_daimyou = NullDaimyouHandle;
    return LoadTitle(record, SavedSize, LevelAt);
}

int CYakushoku::LoadLinks(const uint8_t* record)
{
    SetDaimyou(CDaimyouHandle(static_cast<int>(record[16])));
    return 1;
}

int CYakushoku::SaveRecord(uint8_t* record)
{
    BeginSaveTitle(record, SavedSize, LevelAt);
    record[16] = static_cast<uint8_t>(IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : 255);
    FinishSaveTitle(record, SavedSize);
    return 1;
}
