// The princess's attribute table. Its rows repeat the general's, so a princess
// can stand in the same lists; most rows have fixed answers.

#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// One column of the table: its heading, and its width and type packed into a single number.
struct AttrRow {
    const char* name;
    unsigned code; // low byte: width; second byte: 1 number, 2 text
};

// The row's position is the column number that the functions below test for, so inserting or
// moving a row shifts the meaning of all their cases. Code 0x20A, for instance, is a text column
// 10 wide.
const AttrRow kRows[84] = {
    {"名字", 0x010}, {"姓", 0x208}, {"名", 0x208}, {"臉譜序號", 0x106}, {"所屬大名", 0x20A},
    {"所屬大名", 0x210}, {"居城", 0x20C}, {"狀態", 0x206}, {"一門", 0x202}, {"年齡", 0x103},
    {"仕官", 0x103}, {"功勳", 0x103}, {"忠誠度", 0x103}, {"政治", 0x103}, {"戰鬥", 0x103},
    {"智謀", 0x103}, {"指揮", 0x103}, {"步兵", 0x202}, {"騎兵", 0x202}, {"槍兵", 0x202},
    {"水軍", 0x202}, {"行動完畢", 0x206}, {"性別", 0x204}, {"職業", 0x204}, {"官位", 0x20C},
    {"義氣", 0x103}, {"相性", 0x103}, {"血緣", 0x104}, {"算法", 0x103}, {"口氣", 0x208},
    {"壽命", 0x102}, {"內應", 0x202}, {"內應武將", 0x210}, {"女", 0x202}, {"男", 0x202},
    {"大名ID", 0x102}, {"所屬城", 0x106}, {"喜好步兵", 0x202}, {"喜好騎兵", 0x202}, {"喜好槍兵", 0x202},
    {"忍者嗎", 0x202}, {"茶人嗎", 0x202}, {"劍客嗎", 0x202}, {"僧侶嗎", 0x202}, {"家寶忍者", 0x202},
    {"家寶茶人", 0x202}, {"家寶劍客", 0x202}, {"家寶僧侶", 0x202}, {"特技忍者", 0x202}, {"特技茶人", 0x202},
    {"特技劍客", 0x202}, {"特技僧侶", 0x202}, {"連發", 0x202}, {"突騎", 0x202}, {"騎鐵", 0x202},
    {"火箭", 0x202}, {"策反", 0x202}, {"鶴翼", 0x202}, {"魚鱗", 0x202}, {"雁行", 0x202},
    {"偃月", 0x202}, {"衡軛", 0x202}, {"長蛇", 0x202}, {"鋒矢", 0x202}, {"方圓", 0x202},
    {"威信相性", 0x208}, {"保守革新", 0x208}, {"理解耶穌教", 0x208}, {"農業經驗", 0x103}, {"商業經驗", 0x103},
    {"建設經驗", 0x103}, {"軍務經驗", 0x103}, {"內政計數", 0x103}, {"單位化", 0x202}, {"軍團單位", 0x202},
    {"內政單位", 0x202}, {"有名", 0x202}, {"結婚", 0x202}, {"出生年", 0x104}, {"壽命", 0x102},
    {"父", 0x210}, {"夫", 0x210}, {"DW數據", 0x202}, {"", 0},
};

// One less than the rows in the table: the blank closing row, 83, stays out of range.
const int kColumns = 83;
// The value of the three name columns, which have no number behind them.
const int32_t kNoValue = 0x7fffffff;

bool InRange(int c) { return c >= 0 && c < kColumns; }

// Rows with a fixed value shown as a mark (1 "○", 0 "╳").
int FixedMark(int c)
{
    // Answers -1 for a column without a fixed mark. Since 0 is a real answer, callers must test
    // for >= 0 and not for non-zero.
    if (c == 8 || c == 33)
        return 1;
    if ((c >= 17 && c <= 21) || c == 31 || c == 34 || (c >= 37 && c <= 64) || (c >= 73 && c <= 75))
        return 0;
    return -1;
}

// Rows with a fixed number shown as itself.
int FixedNumber(int c)
{
    // Keeps the same convention as FixedMark, and its columns must not overlap with those there,
    // because both callers ask FixedMark first and would not get this far.
    if ((c >= 10 && c <= 16) || (c >= 25 && c <= 28) || c == 30 || (c >= 68 && c <= 72) || c == 76)
        return 0;
    if (c == 29)
        return 7;
    if (c == 65)
        return 1;
    if (c == 66 || c == 67)
        return 2;
    return -1;
}

// These overloads turn an invalid handle into -1, so a missing clan, castle or general cannot be
// mistaken for id 0.
int IdOf(CDaimyouHandle d) { return IsValidDaimyou(d) ? d->GetId() : -1; }
int IdOf(CShiroHandle s) { return IsValidShiro(s) ? s->GetId() : -1; }
int IdOf(CBushouHandle g) { return IsValidBushou(g) ? g->GetId() : -1; }
} // namespace

// For column 24, code 0x20C gives width 12 here and type 2 in GetHimeAttrType; a column out of
// range gives 0 in both.
int GetHimeAttrWidth(int c) { return InRange(c) ? static_cast<int>(kRows[c].code & 0xFF) : 0; }
const char* GetHimeAttrName(int c) { return InRange(c) ? kRows[c].name : "未設定"; }
int GetHimeAttrType(int c) { return InRange(c) ? static_cast<int>((kRows[c].code >> 8) & 0xFF) : 0; }
int CHime::GetAttrWidth(int c) { return GetHimeAttrWidth(c); }
const char* CHime::GetAttrName(int c) { return GetHimeAttrName(c); }

int32_t CHime::GetAttrValue(int c) const
{
    // The fixed columns are answered before the switch, which therefore only lists the rest. A
    // column in none of the three, such as 24 or 32, falls to the default and gives -1, as an
    // out-of-range one does.
    if (!InRange(c))
        return -1;
    if (FixedMark(c) >= 0)
        return FixedMark(c);
    if (FixedNumber(c) >= 0)
        return FixedNumber(c);
    switch (c) {
    case 0: case 1: case 2: return kNoValue;
    case 3: return m_face;
    // The three clan columns share one value, the clan's id, although column 5 shows a different
    // text from the other two.
    case 4: case 5: case 35: return IdOf(m_daimyou);
    case 6: case 36: return IdOf(GetResidence());
    case 7: return m_status;
    case 9: return GetAge();
    case 22: return 1;
    case 23: return 0;
    case 77: return IsMarried() ? 1 : 0;
    case 78: return GetBirthYear();
    case 79: return m_lifespan;
    case 80: return IdOf(GetFather());
    case 81: return IdOf(GetHusband());
    case 82: return GetDataWord();
    default: return -1;
    }
}

const char* CHime::GetAttrText(int c) const
{
    CString& text = GetAttrTextBuffer();
    // Emptied first, so that each path returning text without filling it gives an empty string and
    // not what an earlier caller left there.
    text.Empty();
    if (!InRange(c))
        return text;
    // The mark is both the value and the index into YesNoMark: column 33 gives 1 and shows the
    // circle, column 34 gives 0 and shows the cross.
    if (FixedMark(c) >= 0)
        return YesNoMark[FixedMark(c)];
    if (FixedNumber(c) >= 0) {
        text.Format("%d", FixedNumber(c));
        return text;
    }
    switch (c) {
    case 0: return GetFullName();
    case 1: return GetSurname();
    case 2: return GetGivenName();
    // These columns print exactly what GetAttrValue answers, so the shown number and the value
    // cannot drift apart.
    case 3: case 9: case 78: case 79: text.Format("%d", GetAttrValue(c)); return text;
    // The cast gives both arms of the conditional the same pointer type; without a valid clan the
    // emptied buffer is returned.
    case 4: case 35: return IsValidDaimyou(m_daimyou) ? m_daimyou->GetClanName() : static_cast<LPCSTR>(text);
    case 5: return IsValidDaimyou(m_daimyou) ? m_daimyou->GetHeadSurname() : static_cast<LPCSTR>(text);
    case 6: case 36: {
        CShiroHandle s = GetResidence();
        return IsValidShiro(s) ? s->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 7: return GetStatusName();
    case 22: return SexText[1];
    case 77: return YesNoMark[IsMarried() ? 1 : 0];
    case 80: {
        CBushouHandle f = GetFather();
        return IsValidBushou(f) ? f->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 81: {
        CBushouHandle h = GetHusband();
        return IsValidBushou(h) ? h->GetFullName() : static_cast<LPCSTR>(text);
    }
    // Shown in hexadecimal, while GetAttrValue gives the same word as a plain number.
    case 82: text.Format("%x", static_cast<unsigned>(GetDataWord())); return text;
    default: return text;
    }
}
