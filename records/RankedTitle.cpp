/*
 * Keeps a title's name and level, moves them to and from a saved record and answers its columns.
 * Setting, clearing or loading the level also calls CDaimyou::NoteEveryPrestigeChange, so a new
 * way to write the level must do the same. Saving runs in a fixed order: BeginSaveTitle wipes and
 * fills the record, the derived kind adds its holder, and FinishSaveTitle adds the checksum.
 */
#include "records/RankedTitle.h"

#include "records/Daimyou.h"

#include "world/RecordBytes.h"
#include "world/TextBuffer.h"

#include <cstring>

namespace {
const char* const kLevelNames[CRankedTitle::LevelCount] = {
    "", "正八位下", "正八位上", "從七位下", "從七位上", "正七位下", "正七位上", "從六位下",
    "從六位上", "正六位下", "正六位上", "從五位下", "從五位上", "正五位下", "正五位上", "從四位下",
    "正四位下", "正四位上", "從三位", "正三位", "從二位", "正二位", "從一位", "正一位",
};

bool IsColumn(int column) { return column >= 0 && column <= 3; }
} // namespace

const char* CRankedTitle::GetLevelNameOf(int level)
{
    return level >= 0 && level < LevelCount ? kLevelNames[level] : "";
}

CRankedTitle::CRankedTitle() : m_level(0), m_id(0)
{
    std::memset(m_name, 0, sizeof m_name);
}

void CRankedTitle::SetName(const char* name)
{
    // Zeroing all 13 bytes first supplies the terminator, which strncpy leaves out when the source
    // has 12 or more; a null name leaves the title empty.
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

void CRankedTitle::SetLevel(int level)
{
    m_level = static_cast<uint8_t>(level);
    CDaimyou::NoteEveryPrestigeChange();
}

void CRankedTitle::ClearTitle()
{
    std::memset(m_name, 0, sizeof m_name);
    m_level = 0;
    CDaimyou::NoteEveryPrestigeChange();
}

bool CRankedTitle::IsTitleValid(const CRankedTitle* nullRecord) const
{
    return this != nullRecord && CDataObject::IsValid() && m_level < LevelCount;
}

int32_t CRankedTitle::TitleAttrValue(int column, int levelColumn) const
{
    if (column == 0)
        return 0x7FFFFFFF;
    if (column == 3)
        return GetDataWord();
    if (column == levelColumn)
        return m_level;
    return -1;
}

const char* CRankedTitle::TitleAttrText(int column, int levelColumn) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (column == 0)
        return m_name;
    if (column == 3) {
        text.Format("%x", static_cast<unsigned>(GetDataWord()));
        return text;
    }
    if (column == levelColumn)
        return GetLevelNameOf(m_level);
    return text;
}

const char* CRankedTitle::ColumnName(const Column* columns, int column)
{
    return IsColumn(column) ? columns[column].name : "未設定";
}

int CRankedTitle::ColumnWidth(const Column* columns, int column)
{
    return IsColumn(column) ? columns[column].width : 0;
}

int CRankedTitle::LoadTitle(const uint8_t* record, int size, int levelAt)
{
    const bool sound = RecordChecksumMatches(record, size, ChecksumAt);
    // The name and the level are the whole title, both read whole.
    ReadText(record, 0, m_name, NameBytes);
    // The byte is taken as it is, even when the checksum failed. A level of 24 or more makes
    // IsTitleValid false and the level name empty.
    m_level = record[levelAt];
    CDaimyou::NoteEveryPrestigeChange();
    return sound;
}

void CRankedTitle::BeginSaveTitle(uint8_t* record, int size, int levelAt) const
{
    std::memset(record, 0, static_cast<size_t>(size));
    WriteText(record, 0, m_name, NameBytes);
    record[levelAt] = m_level;
}

void CRankedTitle::FinishSaveTitle(uint8_t* record, int size)
{
    // Has to be the last write: a byte changed afterwards would no longer be covered by the sum.
    WriteU16(record, ChecksumAt, RecordChecksum(record, size, ChecksumAt));
}
