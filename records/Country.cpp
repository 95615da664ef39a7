/*
 * Keeps a province's own record (name, neighbours, goods in circulation, their increase, event
 * flags) and answers questions about it. Castles and owner are not stored here: castle ids are
 * worked out from m_id, and the owner is whoever owns the main castle. Heavy snow lives in two
 * places, an event flag on the record and a flag on each map cell of the province, and both are
 * changed together. The attribute functions serve a table of numbered columns, as raw values or as
 * display text. Loading and saving move the stored fields through fixed byte offsets under a
 * checksum.
 */
#include "records/Country.h"

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPoints.h"
#include "map/MapTables.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/DisplayStrings.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>

CCountry::CCountry() : m_id(0), m_circulation{0, 0, 0}, m_increase{0, 0, 0}, m_eventFlags(0)
{
    std::memset(m_name, 0, sizeof m_name);
    std::memset(m_neighbours, 0, sizeof m_neighbours);
}

bool CCountry::IsValid() const
{
    // A province without a name counts as invalid, so an empty record fails here even though the
    // object exists.
    return this != &NullCountry && CDataObject::IsValid() && m_name[0] != 0;
}

void CCountry::SetName(const char* name)
{
    // Clearing first and copying one byte less than the field keeps the name terminated. A null
    // name leaves it empty, which makes the province invalid.
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

CCountryHandle CCountry::GetNeighbour(int slot) const
{
    // A stored neighbour of 64 or more means no province; a bad slot number gets the same null
    // handle.
    if (slot < 0 || slot >= NeighbourSlots || m_neighbours[slot] >= 64)
        return NullCountryHandle;
    const CCountryHandle n(static_cast<int>(m_neighbours[slot]));
    return IsValidCountry(n) ? n : NullCountryHandle;
}

int CCountry::IsNeighbour(CCountryHandle other) const
{
    for (int k = 0; k < NeighbourSlots; ++k) {
        const CCountryHandle n = GetNeighbour(k);
        // `other` is dereferenced without a check, so the caller must pass a handle to an existing
        // province.
        if (IsValidCountry(n) && n->GetId() == other->GetId())
            return 1;
    }
    return 0;
}

// Every slot is looked at: an empty one is skipped, not a stop.
int CCountry::GetNeighbours(CCountryList& list) const
{
    if (!list.IsEmpty())
        list.RemoveAll();
    for (int k = 0; k < NeighbourSlots; ++k) {
        const CCountryHandle n = GetNeighbour(k);
        if (IsValidCountry(n))
            list.AddTail(n);
    }
    return list.GetCount();
}

int CCountry::GetDistanceTo(CCountryHandle other) const
{
    return GetCountryDistance(CCountryHandle(const_cast<CCountry*>(this)), other);
}

CShiroHandle CCountry::GetMainCastle() const
{
    // Each province owns five consecutive castle ids, the first being the main castle: province 7
    // has 35 to 39, with 35 the main one.
    return CShiroHandle(m_id * 5);
}

CDaimyouHandle CCountry::GetOwner() const
{
    const CShiroHandle main = GetMainCastle();
    return IsValidShiro(main) ? main->GetOwner() : NullDaimyouHandle;
}

int CCountry::GetCastles(CShiroList& list, CDaimyouHandle daimyou) const
{
    list.RemoveAll();
    for (int i = 0; i < 5; ++i) {
        CShiroHandle castle(m_id * 5 + i);
        if (!IsValidShiro(castle))
            continue;
        // An invalid `daimyou` switches the owner filter off; CountCastles relies on this to get
        // every valid castle.
        if (IsValidDaimyou(daimyou) && !castle->GetOwner().IsEqual(daimyou))
            continue;
        list.AddTail(castle);
    }
    return static_cast<int>(list.GetCount());
}

int CCountry::CountCastles() const
{
    CShiroList castles;
    return GetCastles(castles, NullDaimyouHandle);
}

int CCountry::CountCastlesOf(CDaimyouHandle daimyou) const
{
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        const CShiroHandle castle(m_id * 5 + i);
        n += IsValidShiro(castle) && castle->GetOwner().IsEqual(daimyou);
    }
    return n;
}

int CCountry::CountCastlesNotOf(CDaimyouHandle daimyou) const
{
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        const CShiroHandle castle(m_id * 5 + i);
        n += IsValidShiro(castle) && !castle->GetOwner().IsEqual(daimyou);
    }
    return n;
}

int CCountry::CountIndependentCastles() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        const CShiroHandle castle(m_id * 5 + i);
        n += IsValidShiro(castle) && castle->HasIndependentLord();
    }
    return n;
}

int CCountry::AddCirculation(int i, int v)
{
    // The sum is made in int and then held to 0..65535, so it cannot wrap in the 16-bit field:
    // 65000 plus 1000 stores 65535. The low limit matters as `v` may be negative. `i` is not
    // checked and must be 0 to 2.
    const int sum = m_circulation[i] + v;
    m_circulation[i] = static_cast<uint16_t>(sum > 65535 ? 65535 : (sum < 0 ? 0 : sum));
    return m_circulation[i];
}

int CCountry::SubCirculation(int i, int v)
{
    const int left = m_circulation[i] - v;
    m_circulation[i] = static_cast<uint16_t>(left < 0 ? 0 : (left > 65535 ? 65535 : left));
    return m_circulation[i];
}

int CCountry::AddIncrease(int i, int v)
{
    // Works as AddCirculation does, but the field is one byte, so the limit is 255: 250 plus 10
    // stores 255.
    const int sum = m_increase[i] + v;
    m_increase[i] = static_cast<uint8_t>(sum > 255 ? 255 : (sum < 0 ? 0 : sum));
    return m_increase[i];
}

int CCountry::SubIncrease(int i, int v)
{
    const int left = m_increase[i] - v;
    m_increase[i] = static_cast<uint8_t>(left < 0 ? 0 : (left > 255 ? 255 : left));
    return m_increase[i];
}

RECT CCountry::GetExtent() const
{
    return GetCountryTables().GetExtent(m_id);
}

// Only this province's cells inside its rectangle; an empty rectangle marks none.
void CCountry::MarkHeavySnow(bool on)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    const RECT r = GetExtent();
    // Right and bottom are inclusive. The rectangle can also cover cells of other provinces, hence
    // the province test on each cell.
    for (int x = r.left; x <= r.right; ++x) {
        for (int y = r.top; y <= r.bottom; ++y) {
            CMapCellHandle cell;
            world->GetMapCell(CMapPoint(x, y), cell);
            if (!IsValidMapCell(cell) || cell->GetCountryId() != m_id)
                continue;
            if (on)
                cell->SetFlag100();
            else
                cell->ClearFlag100();
        }
    }
}

void CCountry::SetHeavySnow()
{
    m_eventFlags |= EventHeavySnow;
    MarkHeavySnow(true);
}

void CCountry::ClearHeavySnow()
{
    m_eventFlags &= ~EventHeavySnow;
    MarkHeavySnow(false);
}

namespace {
// {province, level}, ended by {255, 255}.
const uint8_t kSnowTable[SnowTableEntries + 1][2] = {
    {36, 9}, {37, 9}, {38, 9}, {33, 8}, {34, 8}, {35, 8}, {56, 7}, {57, 7}, {63, 7},
    {39, 6}, {40, 6}, {41, 6}, {60, 5}, {61, 5}, {62, 5}, {58, 4}, {59, 4}, {32, 4},
    {42, 3}, {23, 3}, {21, 2}, {22, 2}, {19, 1}, {20, 1}, {255, 255},
};

int IsOfProvince(CMapCellHandle cell, int32_t province)
{
    // Water cells are left out even when they carry the province's number, so only land is
    // collected.
    return cell->GetCountryId() == province && !cell->IsWater();
}

int IsCorpsInProvince(CGundanUnitHandle corps, int32_t province)
{
    // A corps belongs to the province of the cell its unit stands on, whoever owns that province.
    const CMapCellHandle cell(ToUnitHandle(corps)->GetPosition());
    return IsValidMapCell(cell) && cell->GetCountryId() == province;
}
} // namespace

int GetSnowTableProvince(int i) { return kSnowTable[i][0]; }
int GetSnowTableLevel(int i) { return kSnowTable[i][1]; }

int GetHeavySnowChance(int level, int month)
{
    // Level 0 or less gives no chance, which also takes in the -1 that GetSnowLevel returns for an
    // unlisted province. Level 9 gives 9 in month 11, 18 in month 12, 27 in month 1 and 36 in
    // month 2.
    if (level <= 0 || (month >= 3 && month <= 10))
        return 0;
    switch (month) {
    case 1: return level * 3;
    case 2: return level * 4;
    case 11: return level;
    case 12: return level * 2;
    default: return 0;
    }
}

int CCountry::GetSnowLevel() const
{
    // The search stops only at the 255 row, so that row must stay last in the table.
    for (int i = 0; kSnowTable[i][0] != 255; ++i)
        if (kSnowTable[i][0] == m_id)
            return kSnowTable[i][1];
    return -1;
}

int CCountry::GetHeavySnowRate() const
{
    const int level = GetSnowLevel();
    const int months[4] = {11, 12, 1, 2};
    int sum = 0;
    for (int m : months)
        sum += GetHeavySnowChance(level, m);
    // The mean over the four snow months, rounded down: level 9 gives 9 + 18 + 27 + 36 = 90, so
    // 22. An unlisted province gives 0.
    return sum / 4;
}

int CCountry::CollectLandCells(CMapCellList& cells, CMapPointList* points) const
{
    const RECT r = GetExtent();
    const int before = cells.GetCount();
    cells.CollectRect(IsOfProvince, m_id, r.left, r.top, r.right - r.left, r.bottom - r.top, points);
    // Returns the growth of the list, so cells it held before the call are not counted.
    return cells.GetCount() - before;
}

int CCountry::CollectCorps(CGundanUnitList& corps) const
{
    return corps.CollectIf(IsCorpsInProvince, m_id);
}

namespace {
// `code` packs two numbers: the low byte is the column's width, the next byte its type. 0x210 is
// width 16, type 2.
struct SColumn {
    const char* name;
    int code;
};

// A row's index is its column number, which the switches in GetAttrValue and GetAttrText also use:
// moving or inserting a row means renumbering both. The empty row at the end lies outside the
// range the getters accept.
const SColumn kColumns[CCountry::AttrCount + 1] = {
    {"國名", 0x008},     {"所屬", 0x210},     {"本城", 0x20C},     {"DW數據", 0x202},   {"特產", 0x208},
    {"特產收入", 0x20E}, {"支城數", 0x102},   {"大雪", 0x202},     {"起義", 0x202},     {"收穫情況", 0x204},
    {"軍糧流通", 0x108}, {"軍糧增加", 0x106}, {"軍糧市價", 0x106}, {"軍馬流通", 0x106}, {"軍馬增加", 0x106},
    {"軍馬市價", 0x106}, {"洋槍流通", 0x106}, {"洋槍增加", 0x106}, {"洋槍市價", 0x106}, {"大雪發生機率", 0x103},
    {"", 0},
};

// The first state that holds wins, so a poor harvest hides a famine. The result indexes the four
// harvest texts in GetAttrText, whose order must match.
int HarvestState(const CCountry& c)
{
    if (c.IsPoorHarvest())
        return 1;
    if (c.IsGoodHarvest())
        return 2;
    if (c.IsFamine())
        return 3;
    return 0;
}

const char* FormatPrice(CString& text, int price)
{
    // Prices are held in tenths: 125 becomes "12.5". The returned pointer is into `text` and lasts
    // only while that string is unchanged.
    text.Format("%d.%1d", price / 10, price % 10);
    return text;
}
} // namespace

int GetCountryAttrWidth(int column)
{
    return column >= 0 && column < CCountry::AttrCount ? kColumns[column].code & 0xFF : 0;
}

const char* GetCountryAttrName(int column)
{
    return column >= 0 && column < CCountry::AttrCount ? kColumns[column].name : "未設定";
}

int GetCountryAttrType(int column)
{
    return column >= 0 && column < CCountry::AttrCount ? (kColumns[column].code >> 8) & 0xFF : 0;
}

int32_t CCountry::GetAttrValue(int column) const
{
    switch (column) {
    // The name has no number of its own; its text comes from GetAttrText.
    case 0: return 2147483647;
    case 1: {
        const CDaimyouHandle owner = GetOwner();
        return IsValidDaimyou(owner) ? owner->GetId() : -1;
    }
    case 2: {
        const CShiroHandle main = GetMainCastle();
        return IsValidShiro(main) ? main->GetId() : -1;
    }
    case 3: return GetDataWord();
    case 4:
    // Both specialty columns give the same number, the kind of the province's construction object
    // row, or -1 without a row.
    case 5: {
        const SKensetsuObjectRow* row = GetKensetsuObjectRow(m_id + 34);
        return row ? row->kind : -1;
    }
    case 6: {
        // One less for the main castle; the limit at 0 covers a province with no valid castle.
        const int branches = CountCastles() - 1;
        return branches < 0 ? 0 : branches;
    }
    case 7: return HasHeavySnow();
    case 8: return HasUprising();
    case 9: return HarvestState(*this);
    case 10: return m_circulation[0];
    case 11: return m_increase[0];
    case 12: return GetRationPrice();
    case 13: return m_circulation[1];
    case 14: return m_increase[1];
    case 15: return GetHorsePrice();
    case 16: return m_circulation[2];
    case 17: return m_increase[2];
    case 18: return GetGunPrice();
    case 19: return GetHeavySnowRate();
    default: return -1;
    }
}

const char* CCountry::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    // Emptied first, so a province without a valid owner or main castle yields an empty string,
    // not the text of an earlier call. The result points into this buffer, so copy it if it must
    // outlast another call.
    text.Empty();
    switch (column) {
    case 0: text = m_name; break;
    case 1: {
        const CDaimyouHandle owner = GetOwner();
        if (IsValidDaimyou(owner))
            text = owner->GetClanName();
        break;
    }
    case 2: {
        const CShiroHandle main = GetMainCastle();
        if (IsValidShiro(main))
            text = main->GetFullName();
        break;
    }
    case 3: text.Format("%x", static_cast<unsigned>(GetDataWord())); break;
    case 4: text = GetKensetsuObjectName(m_id + 34); break;
    case 5:
        text.Format(GetSpecialtyGold(m_id) == 0 ? "%2d月收入軍糧" : "%2d月收入金", GetSpecialtyMonth(m_id));
        break;
    case 6: text.Format("%d", GetAttrValue(6)); break;
    case 7: text = YesNoMark[HasHeavySnow() ? 1 : 0]; break;
    case 8: text = YesNoMark[HasUprising() ? 1 : 0]; break;
    case 9: {
        static const char* const kHarvest[4] = {"", "歉收", "豐收", "飢餓"};
        text = kHarvest[HarvestState(*this)];
        break;
    }
    // Rations are stored in hundreds: a stored 250 shows as 25000, while GetAttrValue returns the
    // bare 250. Horses and guns are shown as stored.
    case 10: text.Format("%d", m_circulation[0] * 100); break;
    case 11: text.Format("%d", m_increase[0] * 100); break;
    case 12: return FormatPrice(text, GetRationPrice());
    case 13: text.Format("%d", m_circulation[1]); break;
    case 14: text.Format("%d", m_increase[1]); break;
    case 15: return FormatPrice(text, GetHorsePrice());
    case 16: text.Format("%d", m_circulation[2]); break;
    case 17: text.Format("%d", m_increase[2]); break;
    case 18: return FormatPrice(text, GetGunPrice());
    case 19: text.Format("%d%%", GetHeavySnowRate()); break;
    default: text = "0"; break;
    }
    return text;
}

unsigned CCountry::ComputeSaveChecksum(uint8_t* record)
{
    return RecordChecksum(record, SavedSize, 16);
}

int CCountry::LoadRecord(const uint8_t* record)
{
    // A mismatch does not stop the load: the fields are filled all the same and the result is
    // false, so the caller must test it before using the province. m_id is not in the record and
    // stays as it was.
    const bool sound = RecordChecksumMatches(record, SavedSize, 16);
    m_circulation[0] = m_circulation[1] = m_circulation[2] = 0;
    m_increase[0] = m_increase[1] = m_increase[2] = 0;
    m_eventFlags = 0;
    ReadText(record, 0, m_name, NameBytes);
    for (int i = 0; i < 3; ++i)
        m_circulation[i] = static_cast<uint16_t>(ReadU16(record, 10 + 2 * i));
    // The two bytes skipped between circulation, which ends at 15, and the neighbours at 18 hold
    // the checksum.
    std::memcpy(m_neighbours, record + 18, 6);
    for (int i = 0; i < 3; ++i)
        m_increase[i] = record[24 + i];
    m_eventFlags = record[27];
    return sound;
}

int CCountry::SaveRecord(uint8_t* record)
{
    // Sets every byte, unused ones included, as the caller's buffer may come uncleared:
    // WriteCampaignFile leaves its body so.
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    for (int i = 0; i < 3; ++i)
        WriteU16(record, 10 + 2 * i, m_circulation[i]);
    std::memcpy(record + 18, m_neighbours, 6);
    for (int i = 0; i < 3; ++i)
        record[24 + i] = m_increase[i];
    record[27] = m_eventFlags;
    // Has to come last, since the checksum is taken over the finished fields; a field written
    // after it would make LoadRecord report a mismatch.
    WriteU16(record, 16, ComputeSaveChecksum(record));
    return 1;
}
