// The castle's attribute table: the columns of the castle lists and the
// record views, with a value to sort by and a text to show for each.

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// One column's heading and packed layout: 0x20A is width 10 and kind 2, 0x104 is width 4 and kind
// 1.
struct AttrRow {
    const char* name;
    unsigned code; // low byte: width; second byte: 0 key, 1 number, 2 text
};

// The position in this table is the column number, and the cases of GetAttrValue and GetAttrText
// use the same numbers. A row put in the middle would shift each later heading away from its
// value. The empty last row lies at index Columns, which InRange refuses. Headings are not unique:
// column 38 counts the ronin, while column 39 under the same heading only says whether there are
// any.
const AttrRow kRows[CShiro::Columns + 1] = {
    {"城名", 0x00C},     {"城名", 0x208},     {"統治大名", 0x20A}, {"城主", 0x210},     {"武將數", 0x104},
    {"未行動", 0x104},   {"防禦度", 0x103},   {"金錢", 0x106},     {"軍糧", 0x106},     {"軍馬", 0x106},
    {"洋槍", 0x106},     {"鐵甲船", 0x101},   {"大砲", 0x102},     {"士兵", 0x106},     {"支配力", 0x105},
    {"金錢收支", 0x106}, {"收入金錢", 0x106}, {"支出金錢", 0x106}, {"軍糧收支", 0x106}, {"收入軍糧", 0x106},
    {"支出軍糧", 0x106}, {"商人", 0x202},     {"空白城", 0x202},   {"傷兵", 0x105},     {"城稱呼", 0x101},
    {"米收支月", 0x105}, {"在城武將", 0x105}, {"單位數", 0x105},   {"DW數據", 0x202},   {"所屬國", 0x208},
    {"本城", 0x202},     {"委任內容", 0x208}, {"士兵收入", 0x106}, {"軍馬收入", 0x106}, {"洋槍收入", 0x106},
    {"恢復兵", 0x106},   {"瞭望台數", 0x102}, {"最大瞭望台數", 0x102}, {"浪人", 0x102}, {"浪人", 0x202},
    {"士兵上限", 0x106}, {"使用大砲", 0x104}, {"", 0},
};

const char* const kPolicies[4] = {"內政", "支援", "積極攻勢", "消極攻勢"};
// Both name columns give this one value, so comparing values cannot put castles in name order;
// that needs the text.
const int32_t kNameValue = 0x7fffffff;

bool InRange(int c) { return c >= 0 && c < CShiro::Columns; }

// The columns whose text is the value's "%ld".
bool IsLongColumn(int c) { return (c >= 15 && c <= 20) || c == 32 || c == 35; }
} // namespace

const char* CShiro::GetColumnName(int column) { return InRange(column) ? kRows[column].name : "未設定"; }
int CShiro::GetColumnWidth(int column) { return InRange(column) ? static_cast<int>(kRows[column].code & 0xFF) : 0; }
// A column out of range gives 0, which is also the kind of the key column, so the result alone
// does not tell the two apart.
int CShiro::GetColumnType(int column)
{
    return InRange(column) ? static_cast<int>((kRows[column].code >> 8) & 0xFF) : 0;
}

// -1 stands for no valid owner, no valid lord, no delegation or an unknown column.
int32_t CShiro::GetAttrValue(int column) const
{
    CIncomeBreakdown yearly;
    switch (column) {
    case 0:
    case 1: return kNameValue;
    case 2: return IsValidDaimyou(m_owner) ? m_owner->GetId() : -1;
    case 3: return IsValidBushou(GetLord()) ? GetLord()->GetId() : -1;
    case 4: return CountGenerals();
    case 5: return CountIdleGenerals();
    case 6: return m_defense;
    case 7: return m_gold;
    case 8: return m_rations;
    case 9: return m_horses;
    case 10: return m_guns;
    case 11: return GetOwnerIronShips();
    case 12: return GetOwnerCannons();
    case 13: return m_soldiers;
    case 14: return GetControl();
    case 15: return GetYearlyGoldIncome() - GetYearlyGoldExpense();
    case 16: return GetYearlyGoldIncome();
    case 17: return GetYearlyGoldExpense();
    case 18: return GetYearlyRationsIncome() - GetYearlyRationsExpense();
    case 19: return GetYearlyRationsIncome();
    case 20: return GetYearlyRationsExpense();
    // This gives the masked flag bit itself, which need not be 1; GetAttrText turns it into 0 or 1
    // before using it as an index.
    case 21: return m_flags & FlagMerchant;
    case 22: return IsEmpty() ? 1 : 0;
    case 23: return m_wounded;
    case 24: return m_title;
    case 25: return GetRationsMonths();
    case 26: return m_generals.GetCount();
    case 27: return m_units.GetCount();
    case 28: return GetDataWord();
    case 29: return m_id / 5;
    // Castle ids run in blocks of five to a province: ids 10 to 14 all give 2. FallbackKey uses
    // the remainder of the same division as the place within the province.
    case 30: return IsMainCastle() ? 1 : 0;
    case 31: return IsDelegated() ? (m_policy & 7) : -1;
    case 32: return GetYearlySoldierGrowth();
    case 33:
        ComputeIncome(yearly, 2);
        return yearly[CIncomeBreakdown::Horses];
    case 34:
        ComputeIncome(yearly, 2);
        return yearly[CIncomeBreakdown::Guns];
    case 35: return GetRecoveringSoldiers();
    case 36: return GetWatchtowers();
    case 37: return GetMaxWatchtowers();
    case 38: return m_ronin.GetCount();
    case 39: return HasAnyRonin(0) ? 1 : 0;
    case 40: return GetSoldierCap();
    case 41: return m_cannonsInUse;
    default: return -1;
    }
}

// Numbers and months are written into the buffer from GetAttrTextBuffer and the returned pointer
// leads into it, so a caller who wants to keep the text should copy it. Names, marks and policies
// come back as pointers to their own strings.
const char* CShiro::GetAttrText(int column) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    switch (column) {
    case 0: return GetFullName();
    case 1: return m_name;
    case 2: return IsValidDaimyou(m_owner) ? m_owner->GetClanName() : "";
    case 3: return IsValidBushou(GetLord()) ? GetLord()->GetFullName() : "";
    case 21:
    case 22:
    case 30:
    case 39: return YesNoMark[GetAttrValue(column) != 0 ? 1 : 0];
    case 25: FormatMonthsText(text, GetRationsMonths()); return text;
    case 29: {
        CCountryHandle country = GetCountry();
        return IsValidCountry(country) ? country->GetName() : "";
    }
    case 31: {
        const int policy = GetAttrValue(31);
        // The value is -1 without a delegation and otherwise 0 to 7, but there are only four
        // texts. Both -1 and 4 to 7 give an empty string.
        return policy >= 0 && policy < 4 ? kPolicies[policy] : "";
    }
    default: break;
    }
    // An unknown column gets the emptied buffer, not the -1 that GetAttrValue would return for it.
    if (!InRange(column))
        return text;
    if (IsLongColumn(column))
        text.Format("%ld", static_cast<long>(GetAttrValue(column)));
    else
        text.Format("%d", GetAttrValue(column));
    return text;
}
