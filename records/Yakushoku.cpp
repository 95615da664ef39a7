/*
 * Gives a post its table columns and its 28-byte save record, handling the holder itself and
 * passing the rest to the shared title code. Loading takes two steps on the same record:
 * LoadRecord empties the holder, then LinkRecord sets it from the saved id. Changes of holder go
 * through SetDaimyou.
 */
#include "records/Yakushoku.h"

#include "records/Daimyou.h"
#include "world/Validity.h"

namespace {
const CRankedTitle::Column kColumns[4] = {{"職位名", 10}, {"大名", 10}, {"等級", 8}, {"dw數據", 2}};
} // namespace

const char* CYakushoku::GetAttrName(int column) { return ColumnName(kColumns, column); }
int CYakushoku::GetAttrWidth(int column) { return ColumnWidth(kColumns, column); }

void CYakushoku::SetDaimyou(CDaimyouHandle daimyou)
{
    // Runs before the assignment, while m_daimyou still names the old holder.
    CDaimyou::NotePrestigeChange(m_daimyou);
    m_daimyou = IsValidDaimyou(daimyou) ? daimyou : NullDaimyouHandle;
    CDaimyou::NotePrestigeChange(m_daimyou);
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
    SetDaimyou(NullDaimyouHandle);
    return LoadTitle(record, SavedSize, LevelAt);
}

int CYakushoku::LinkRecord(const uint8_t* record)
{
    // An empty post is saved as 255, which fails the test below 64 and so stays empty.
    const unsigned id = record[16];
    SetDaimyou(id < 64 ? CDaimyouHandle(static_cast<int>(id)) : NullDaimyouHandle);
    return 1;
}

int CYakushoku::SaveRecord(uint8_t* record)
{
    BeginSaveTitle(record, SavedSize, LevelAt);
    record[16] = static_cast<uint8_t>(IsValidDaimyou(m_daimyou) ? m_daimyou->GetId() : 255);
    FinishSaveTitle(record, SavedSize);
    return 1;
}
