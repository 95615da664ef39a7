// The unit's attribute table: the unit list builds its columns, sort keys and
// cells from it.

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanSoldiers.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// One column of the table. A code of 0x0210 splits into width 0x10 = 16 and type 2, text; 0x0105
// gives width 5 and type 1, a number. The row's index is the column number used by the switches in
// GetAttrValue and GetAttrText, so moving a row means changing both.
struct AttrRow {
    const char* name;
    unsigned code; // low byte: width; second byte: 1 number, 2 text
};

// The 28th row ends the table; it is filled in at start-up.
AttrRow kRows[28] = {
    {"名稱", 0x0010},     {"指揮武將", 0x0210}, {"方向", 0x0202},     {"軍團", 0x0202},
    {"內政", 0x0202},     {"工作", 0x0205},     {"目標", 0x0217},     {"剩餘工作時間", 0x0105},
    {"士兵", 0x0105},     {"種類", 0x0204},     {"武將", 0x0103},     {"所屬大名", 0x020a},
    {"所屬城", 0x020c},   {"目標座標", 0x0208}, {"座標", 0x0208},     {"在國", 0x0208},
    {"金錢", 0x0105},     {"軍糧", 0x0105},     {"軍馬", 0x0105},     {"洋槍", 0x0105},
    {"軍糧月數", 0x0206}, {"移動力", 0x0105},   {"DW數據", 0x0202},   {"運輸兵", 0x0105},
    {"行動", 0x0202},     {"士兵", 0x0105},     {"武將", 0x0103},     {"", 0},
};

const int kColumns = 27;
// Stands for a column that has a text but no figure, such as the map points; -1 is the answer for
// a bad column, an invalid record or a corps column asked of another unit.
const int32_t kNoValue = 0x7fffffff;
const char* const kMoveGrades[6] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "Ｓ"};

bool InRange(int c) { return c >= 0 && c < kColumns; }

// Rows 16-20 and 23-26 belong to corps only (16 only its text).
bool IsCorpsOnly(int c) { return (c >= 17 && c <= 20) || (c >= 23 && c <= 26); }

// Null for a unit that is no corps, which the callers use as their test; the cast relies on
// IsGundanUnit being asked first.
const CGundanUnit* AsCorps(const CUnit& u)
{
    return u.IsGundanUnit() ? reinterpret_cast<const CGundanUnit*>(&u) : nullptr;
}

int SizeFigure(const CUnit& u)
{
    return GetGundanUnitSizeClass(CGundanUnitHandle(const_cast<CGundanUnit*>(AsCorps(u))));
}
} // namespace

int GetUnitAttrWidth(int c) { return InRange(c) ? static_cast<int>(kRows[c].code & 0xFF) : 0; }
const char* GetUnitAttrName(int c) { return InRange(c) ? kRows[c].name : "未設定"; }
int GetUnitAttrType(int c) { return InRange(c) ? static_cast<int>((kRows[c].code >> 8) & 0xFF) : 0; }
void SetUnitAttrSentinel() { kRows[kColumns] = {"", 0}; }

// The figure of a column, also used for the plain number texts that GetAttrText falls back on.
// Columns that show a record, such as 1, 11, 12 and 15, give its id, or -1 when the record is not
// valid.
int32_t CUnit::GetAttrValue(int c) const
{
    if (!InRange(c))
        return -1;
    const CGundanUnit* corps = AsCorps(*this);
    if (IsCorpsOnly(c) && !corps)
        return -1;
    CBushouHandle commander = GetCommander();
    switch (c) {
    case 0: case 6: case 13: case 14: return kNoValue;
    case 1: return IsValidBushou(commander) ? commander->GetId() : -1;
    case 2: return m_direction;
    case 3: return IsGundanUnit() ? 1 : 0;
    case 4: return IsNaiseiUnit() ? 1 : 0;
    case 5: return GetOrderCode();
    case 7: return GetRemainingWorkMonths();
    // Column 8 is open to all units, so one that is no corps counts as 0 here instead of -1.
    case 8: return corps ? corps->GetSoldiers() : 0;
    case 9: return GetKindCode();
    case 10: return GetMemberCount();
    case 11: {
        CDaimyouHandle d = GetDaimyou();
        return IsValidDaimyou(d) ? d->GetId() : -1;
    }
    case 12: {
        CShiroHandle s = GetShiro();
        return IsValidShiro(s) ? s->GetId() : -1;
    }
    case 15: {
        CCountryHandle p = GetCountry();
        return IsValidCountry(p) ? p->GetId() : -1;
    }
    case 16: return GetGold();
    case 17: return GetRations();
    case 18: return GetHorses();
    case 19: return GetGuns();
    case 20: return GetRationMonths();
    case 21: return GetMoveGrade();
    case 22: return GetDataWord();
    case 23: return GetPorters();
    case 24: return HasActed() ? 1 : 0;
    case 25: return GetGundanUnitSoldiers(CGundanUnitHandle(const_cast<CGundanUnit*>(corps)));
    case 26: return SizeFigure(*this);
    default: return -1;
    }
}

// Fetches or builds the text of a column. The buffer is emptied on every call and is often the
// result itself, so a caller should use or copy the text before asking for the next one. Where
// there is nothing to show, the empty buffer is returned.
const char* CUnit::GetAttrText(int c) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (!InRange(c))
        return text;
    const CGundanUnit* corps = AsCorps(*this);
    if ((IsCorpsOnly(c) || c == 16 || c == 8) && !corps)
        return text;
    CBushouHandle commander = GetCommander();
    const int player = IsPlayerUnit();
    const int ikko = IsValidBushou(commander) && commander->IsIkkoRebel();
    switch (c) {
    case 0: case 1: return GetCommanderName();
    case 2: return GetDirectionName();
    case 3: return YesNoMark[IsGundanUnit() ? 1 : 0];
    case 4: return YesNoMark[IsNaiseiUnit() ? 1 : 0];
    // Order, target and remaining time are shown for the player's units only; for others the text
    // stays empty.
    case 5: return player ? commander->GetOrderName() : static_cast<LPCSTR>(text);
    case 6: return player ? commander->GetAttrText(92) : static_cast<LPCSTR>(text);
    case 7: {
        const int months = GetRemainingWorkMonths();
        if (player && months >= 0)
            FormatMonthsText(text, months);
        return text;
    }
    case 9: return GetKindName();
    case 11: {
        CDaimyouHandle d = GetDaimyou();
        return IsValidDaimyou(d) ? d->GetClanName() : static_cast<LPCSTR>(text);
    }
    case 12: {
        CShiroHandle s = GetShiro();
        return IsValidShiro(s) ? s->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 13: {
        const CMapPoint t = GetTarget();
        text.Format("%d, %d", t.x, t.y);
        return text;
    }
    case 14: text.Format("%d, %d", m_position.x, m_position.y); return text;
    case 15: {
        CCountryHandle p = GetCountry();
        return IsValidCountry(p) ? p->GetName() : static_cast<LPCSTR>(text);
    }
    case 17:
        // The rations of a unit led by an Ikko rebel are hidden behind a question mark; otherwise
        // the number is written below the switch.
        if (ikko)
            return "？";
        break;
    case 20:
        if (ikko)
            return "？";
        FormatMonthsText(text, GetRationMonths());
        return text;
    // The grade is the index itself, so it has to stay within 0 to 5.
    case 21: return kMoveGrades[GetMoveGrade()];
    case 22: text.Format("%x", static_cast<unsigned>(GetDataWord())); return text;
    case 24: return HasActed() ? "完" : "未";
    default: break;
    }
    // Reached by columns without a text of their own, such as 10, 18 and 19, and by 17 when it is
    // not hidden.
    text.Format("%d", GetAttrValue(c));
    return text;
}
