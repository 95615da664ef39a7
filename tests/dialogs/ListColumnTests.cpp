// What the record lists show: every kind's columns and sets, the sort order
// of two rows, the set a refill shows, row states and choices, where a modal
// list reopens and how its controls are laid out.
#include "dialogs/ListDlgRules.h"
#include "dialogs/RecordColumns.h"
#include "runtime/DataObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the first count ids with single blanks, so one string comparison checks ids, order and
// number together. Ids 7, 80 and 81 give "7 80 81"; an empty set gives an empty string.
std::string Ids(const ColumnSet& set)
{
    std::string s;
    for (int i = 0; i < set.count; ++i)
        s += (i ? " " : "") + std::to_string(set.ids[i]);
    return s;
}

// The name is looked up by the enum's numeric value, so the array must stay in the order of
// ListKind and grow with it. There is no range check: k has to be one of the nine kinds.
const char* KindName(ListKind k)
{
    static const char* const names[] = {"general", "castle", "unit", "post", "daimyo", "province", "princess",
                                        "treasure", "court rank"};
    return names[static_cast<int>(k)];
}

TEST(RecordColumns, CaptionsAlignmentsAndPixelWidthsOfEveryListedAttribute)
{
    // The enumerators are cast to int here so that the table can hold them and compare directly
    // with what alignment() returns.
    const int L = int(ColumnAlign::Left), R = int(ColumnAlign::Right), C = int(ColumnAlign::Centre);
    using K = ListKind;
    // An attribute id has a meaning only together with its kind: 7 is a state for generals but
    // money for castles. Ids have gaps. Attribute 0 is the name column of each kind and the only
    // left-aligned one.
    const struct {
        ListKind kind;
        int id;
        const char* caption;
        int alignment;
        int pixels;
    } columns[] = {
        {K::Bushou, 0, "武將名", L, 104}, {K::Bushou, 4, "所屬大名", C, 88}, {K::Bushou, 6, "居城", C, 104},
        {K::Bushou, 7, "狀態", C, 72}, {K::Bushou, 8, "一門", C, 48}, {K::Bushou, 9, "年齡", R, 48},
        {K::Bushou, 10, "仕官", R, 48}, {K::Bushou, 11, "功勳", R, 48}, {K::Bushou, 12, "忠誠度", R, 64},
        {K::Bushou, 13, "政治", R, 48}, {K::Bushou, 14, "戰鬥", R, 48}, {K::Bushou, 15, "智謀", R, 48},
        {K::Bushou, 16, "指揮", R, 48}, {K::Bushou, 17, "步兵", C, 48}, {K::Bushou, 18, "騎兵", C, 48},
        {K::Bushou, 19, "槍兵", C, 48}, {K::Bushou, 20, "水軍", C, 48}, {K::Bushou, 21, "行動", C, 48},
        {K::Bushou, 22, "性別", C, 48}, {K::Bushou, 24, "官位", C, 104}, {K::Bushou, 40, "忍者", C, 48},
        {K::Bushou, 41, "茶人", C, 48}, {K::Bushou, 42, "劍客", C, 48}, {K::Bushou, 43, "僧侶", C, 48},
        {K::Bushou, 52, "連發", C, 48}, {K::Bushou, 53, "突騎", C, 48}, {K::Bushou, 54, "騎鐵", C, 48},
        {K::Bushou, 55, "火箭", C, 48}, {K::Bushou, 57, "鶴翼", C, 48}, {K::Bushou, 58, "魚鱗", C, 48},
        {K::Bushou, 59, "雁行", C, 48}, {K::Bushou, 60, "偃月", C, 48}, {K::Bushou, 61, "衡軛", C, 48},
        {K::Bushou, 62, "長蛇", C, 48}, {K::Bushou, 63, "鋒矢", C, 48}, {K::Bushou, 64, "方圓", C, 48},
        {K::Bushou, 65, "威信主義", C, 80}, {K::Bushou, 79, "親父母武將", C, 136},
        {K::Bushou, 80, "養父母武將", C, 136}, {K::Bushou, 90, "兵種", C, 48}, {K::Bushou, 94, "農業", C, 48},
        {K::Bushou, 95, "商業", C, 48}, {K::Bushou, 96, "建設", C, 48}, {K::Bushou, 98, "錄用", C, 48},
        {K::Bushou, 99, "外交", C, 48}, {K::Bushou, 102, "士兵數", R, 64}, {K::Bushou, 105, "適性", C, 48},
        {K::Bushou, 106, "大砲", C, 48}, {K::Bushou, 107, "鐵甲船", C, 64}, {K::Bushou, 108, "主將", C, 48},

        {K::Shiro, 0, "城名", L, 104}, {K::Shiro, 2, "統治大名", C, 88}, {K::Shiro, 3, "城主", C, 136},
        {K::Shiro, 4, "武將數", R, 64}, {K::Shiro, 5, "未行動", R, 64}, {K::Shiro, 6, "防禦度", R, 64},
        {K::Shiro, 7, "金錢", R, 56}, {K::Shiro, 8, "軍糧", R, 56}, {K::Shiro, 9, "軍馬", R, 56},
        {K::Shiro, 10, "洋槍", R, 56}, {K::Shiro, 13, "士兵", R, 56}, {K::Shiro, 15, "金錢收支", R, 80},
        {K::Shiro, 16, "收入金錢", R, 80}, {K::Shiro, 17, "支出金錢", R, 80}, {K::Shiro, 18, "軍糧收支", R, 80},
        {K::Shiro, 19, "收入軍糧", R, 80}, {K::Shiro, 20, "支出軍糧", R, 80}, {K::Shiro, 21, "商人", C, 48},
        {K::Shiro, 23, "傷兵", R, 48}, {K::Shiro, 29, "所屬國", C, 72}, {K::Shiro, 30, "本城", C, 48},
        {K::Shiro, 31, "委任內容", C, 80}, {K::Shiro, 32, "士兵收入", R, 80}, {K::Shiro, 33, "軍馬收入", R, 80},
        {K::Shiro, 34, "洋槍收入", R, 80}, {K::Shiro, 35, "恢復兵", R, 64}, {K::Shiro, 36, "瞭望台數", R, 80},
        {K::Shiro, 39, "浪人", C, 48}, {K::Shiro, 40, "士兵上限", R, 80},

        {K::Unit, 0, "名稱", L, 136}, {K::Unit, 1, "指揮武將", C, 136}, {K::Unit, 5, "工作", C, 48},
        {K::Unit, 6, "目標", C, 192}, {K::Unit, 7, "剩餘工作時間", R, 112}, {K::Unit, 11, "所屬大名", C, 88},
        {K::Unit, 12, "所屬城", C, 104}, {K::Unit, 16, "金錢", R, 48}, {K::Unit, 17, "軍糧", R, 48},
        {K::Unit, 18, "軍馬", R, 48}, {K::Unit, 19, "洋槍", R, 48}, {K::Unit, 23, "運輸兵", R, 64},
        {K::Unit, 24, "行動", C, 48}, {K::Unit, 25, "士兵", R, 48}, {K::Unit, 26, "武將", R, 48},

        {K::Yakushoku, 0, "職位名", L, 88}, {K::Yakushoku, 1, "大名", C, 88},

        {K::Daimyou, 0, "大名家名", L, 88}, {K::Daimyou, 2, "大名武將名", C, 136}, {K::Daimyou, 6, "本營", C, 104},
        {K::Daimyou, 11, "援軍來自", C, 80}, {K::Daimyou, 12, "友好", R, 48}, {K::Daimyou, 13, "同盟", C, 48},
        {K::Daimyou, 14, "婚姻", C, 48}, {K::Daimyou, 15, "朝廷", R, 48}, {K::Daimyou, 17, "城數", R, 48},
        {K::Daimyou, 18, "武將", R, 48}, {K::Daimyou, 19, "士兵", R, 56}, {K::Daimyou, 20, "軍馬", R, 56},
        {K::Daimyou, 21, "洋槍", R, 56}, {K::Daimyou, 22, "鐵甲船", R, 64}, {K::Daimyou, 23, "大砲", R, 56},
        {K::Daimyou, 24, "威信", R, 48}, {K::Daimyou, 25, "金錢", R, 56}, {K::Daimyou, 29, "軍糧", R, 56},
        {K::Daimyou, 34, "職位", C, 104}, {K::Daimyou, 37, "援軍目標", C, 80}, {K::Daimyou, 38, "國數", R, 48},
        {K::Daimyou, 39, "大名官位", C, 104},

        {K::Country, 0, "國名", L, 72}, {K::Country, 1, "所屬", C, 136}, {K::Country, 2, "本城", C, 104},
        {K::Country, 4, "特產", C, 72}, {K::Country, 5, "特產收入", C, 120}, {K::Country, 6, "支城數", R, 64},
        {K::Country, 7, "大雪", C, 48}, {K::Country, 8, "起義", C, 48}, {K::Country, 9, "收穫情況", C, 80},
        {K::Country, 10, "軍糧流通", R, 80}, {K::Country, 11, "軍糧增加", R, 80}, {K::Country, 12, "軍糧市價", R, 80},
        {K::Country, 13, "軍馬流通", R, 80}, {K::Country, 14, "軍馬增加", R, 80}, {K::Country, 15, "軍馬市價", R, 80},
        {K::Country, 16, "洋槍流通", R, 80}, {K::Country, 17, "洋槍增加", R, 80}, {K::Country, 18, "洋槍市價", R, 80},
        {K::Country, 19, "大雪發生機率", R, 112},

        {K::Hime, 0, "名字", L, 136}, {K::Hime, 7, "狀態", C, 56}, {K::Hime, 80, "父", C, 136},
        {K::Hime, 81, "夫", C, 136},

        {K::Item, 0, "家寶名", L, 120}, {K::Item, 1, "擁有武將", C, 136}, {K::Item, 2, "種類", C, 72},
        {K::Item, 3, "等級", C, 56}, {K::Item, 4, "效果", R, 48}, {K::Item, 17, "價格", R, 56},
        {K::Item, 19, "能力", C, 48}, {K::Item, 20, "兵種", C, 48}, {K::Item, 21, "職業", C, 48},
        {K::Item, 22, "特技", C, 48}, {K::Item, 23, "特殊效果", C, 184},

        {K::Kani, 0, "官位名", L, 104}, {K::Kani, 1, "官階", C, 72}, {K::Kani, 2, "任命武將", C, 136},
    };
    for (const auto& c : columns) {
        // The caption and alignment are asked for by attribute id, and the width is worked out
        // from the same columns object. The checks are EXPECTs, so one wrong column is reported
        // and the rest are still compared.
        const AttrColumns& a = GetRecordListKind(c.kind).columns;
        EXPECT_STREQ(a.caption(c.id), c.caption) << KindName(c.kind) << " attribute " << c.id;
        EXPECT_EQ(a.alignment(c.id), c.alignment) << KindName(c.kind) << " attribute " << c.id;
        EXPECT_EQ(ColumnPixelWidth(a, c.id), c.pixels) << KindName(c.kind) << " attribute " << c.id;
    }
}

TEST(RecordColumns, ColumnSetsInTabOrder)
{
    using K = ListKind;
    // The set number is the index into the kind's table, and ids are listed in display order.
    // Within a kind the rows must run from 0 without gaps or repeats, because they are counted
    // below. None of the strings contains attribute 0, the name column.
    const struct {
        ListKind kind;
        int set;
        const char* caption;
        const char* ids;
    } sets[] = {
        {K::Bushou, 0, "狀態", "9 4 8 6 12 7 11 21 65"},
        {K::Bushou, 1, "能力", "13 14 16 15 17 18 19 20"},
        {K::Bushou, 2, "特技", "94 95 96 98 99 52 55 53 54"},
        {K::Bushou, 3, "陣形", "57 58 59 60 61 62 63 64"},
        {K::Bushou, 4, "出身", "22 10 79 80 40 41 42 43 24"},
        {K::Shiro, 0, "狀態", "2 3 29 30 4 5 7 8 31 39"},
        {K::Shiro, 1, "軍事", "6 36 13 32 40 23 35 9 33 10 34"},
        {K::Shiro, 2, "經濟", "21 15 16 17 18 19 20"},
        {K::Unit, 0, "狀態", "11 1 26 12 24"},
        {K::Unit, 1, "開發", "5 6 7"},
        {K::Unit, 2, "軍事", "5 6 25 17 16 23 18 19"},
        {K::Yakushoku, 0, "職位情報", "1"},
        {K::Daimyou, 0, "狀態", "2 6 24 38 17 18 39 34"},
        {K::Daimyou, 1, "勢力", "25 29 19 20 21 23 22"},
        {K::Daimyou, 2, "外交", "15 12 13 14 11 37"},
        {K::Country, 0, "狀態", "1 2 6 4 5 8 7 19 9"},
        {K::Country, 1, "市價", "10 11 12 13 14 15 16 17 18"},
        {K::Hime, 0, "公主情報", "7 80 81"},
        {K::Item, 0, "家寶一覽", "2 3 17 1 19 4 20 21 22 23"},
        {K::Kani, 0, "官位情報", "1 2"},
    };
    // One tally per kind, indexed by the enum's value; for generals it ends at 5.
    int counted[9] = {};
    for (const auto& s : sets) {
        const ColumnSetTable& t = GetRecordListKind(s.kind).sets;
        EXPECT_EQ(t.firstAttribute, 0) << KindName(s.kind);
        // This must be an ASSERT, since s.set indexes t.sets on the next lines. A table that is
        // too short ends the whole test here instead of being read past its end.
        ASSERT_LT(s.set, t.count) << KindName(s.kind);
        EXPECT_STREQ(t.sets[s.set].caption, s.caption) << KindName(s.kind) << " set " << s.set;
        EXPECT_EQ(Ids(t.sets[s.set]), s.ids) << KindName(s.kind) << " set " << s.set;
        ++counted[static_cast<int>(s.kind)];
    }
    // The loop above only proves that the listed sets exist. Comparing the totals also catches a
    // set added to a table without a row here, and a kind with no row at all would have to have a
    // count of 0.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(GetRecordListKind(static_cast<ListKind>(k)).sets.count, counted[k])
            << KindName(static_cast<ListKind>(k)) << ": no set beyond those above";
    // The corps set is checked on its own because it is not among the five sets counted for
    // generals.
    EXPECT_STREQ(kBushouCorpsColumnSet.caption, "部隊");
    EXPECT_EQ(Ids(kBushouCorpsColumnSet), "7 12 14 16 102 90 105 106 107 108");
}

// A record with one value and one text for every attribute; its text goes
// through the shared buffer as every record's does.
class CFakeRecord : public CDataObject {
public:
    // Only the pointer to the text is kept, so the string must outlive the record; the literals
    // used below do.
    CFakeRecord(int32_t value, const char* text, bool valid = true) : m_value(value), m_text(text), m_valid(valid) {}
    int32_t GetTypeId() const override { return 0; }
    bool IsValid() const override { return m_valid; }
    int32_t GetId() const override { return 0; }
    int32_t GetAttrValue(int) const override { return m_value; }
    const char* GetAttrText(int) const override
    {
        // This has to be a reference. A local CString would be destroyed on return and leave the
        // caller with a dangling pointer. Because the buffer is shared, the next record's text
        // overwrites this one, so code comparing two rows must copy the first text before fetching
        // the second; otherwise "b" against "a" could look equal.
        CString& text = GetAttrTextBuffer();
        text = m_text;
        return text;
    }
    void SetId(int32_t) override {}

private:
    int32_t m_value;
    const char* m_text;
    bool m_valid;
};

TEST(RowComparison, SignFollowsValuesOrTextsAndTheDirection)
{
    // This value means that the attribute has no number, which sends the comparison to the texts.
    // It can therefore not serve as an ordinary number in these cases.
    const int32_t kText = 0x7fffffff;
    // Subtracting in the fourth case would give 4000000000, which wraps to -294967296 in 32 bits
    // and reverses the order. The lowest int is written as -2147483647 - 1 because 2147483648 does
    // not fit an int. Of the text cases, "a" against 12 with "z" must give 1, where comparing the
    // numbers would give -1. Byte 0xA4 is 164 unsigned and sorts above "z" (122), but as a signed
    // char it would be -92 and sort below.
    const struct {
        int32_t a;
        const char* textA;
        int32_t b;
        const char* textB;
        // A negative answer puts row a first. The first click sorts downwards, so 5 against 3
        // gives -1. Results are compared exactly, so they must be -1, 0 or 1 and not just have the
        // right sign.
        int descending;  // the answer of the first click
    } cases[] = {
        {5, "", 3, "", -1},
        {3, "", 5, "", 1},
        {7, "x", 7, "a", 0},  // equal values: the texts do not matter
        // Far apart: a subtraction would overflow and flip the sign.
        {2000000000, "", -2000000000, "", -1},
        {-2147483647 - 1, "", 100, "", 1},
        // Either value without a number compares the texts, bytes unsigned.
        {kText, "b", kText, "a", -1},
        {kText, "a", 12, "z", 1},
        {kText, "\xA4\x40", kText, "z", -1},
        {kText, "same", kText, "same", 0},
    };
    for (const auto& c : cases) {
        CFakeRecord a(c.a, c.textA), b(c.b, c.textB);
        const std::string what = std::to_string(c.a) + " '" + c.textA + "' vs " + std::to_string(c.b) + " '" +
                                 c.textB + "'";
        // The attribute number 3 has no influence here, because the fake record answers alike for
        // each attribute. The second argument is true for ascending order.
        EXPECT_EQ(CompareRecordRows(&a, &b, RowSortParameter(3, false)), c.descending) << what;
        // Ascending order is the exact negation, and equal rows stay 0 both ways.
        EXPECT_EQ(CompareRecordRows(&a, &b, RowSortParameter(3, true)), -c.descending) << what << ", ascending";
    }
    // An invalid record is 0 (and no text) whatever it holds.
    CFakeRecord gone(50, "zzz", false), small(-1, ""), noNumber(kText, "a");
    // Ascending, 0 is greater than -1, so the invalid record comes after the small one.
    EXPECT_EQ(CompareRecordRows(&gone, &small, RowSortParameter(0, true)), 1);
    // The other row has no number, so texts decide: the empty text sorts before "a". Had the
    // stored "zzz" been used, the answer would be 1.
    EXPECT_EQ(CompareRecordRows(&gone, &noNumber, RowSortParameter(0, true)), -1);
    // A null row counts as 0 just like an invalid record, so the comparison must test the pointer
    // before using it.
    EXPECT_EQ(CompareRecordRows(nullptr, &small, RowSortParameter(0, true)), 1);
    // The attribute id sits in the low 16 bits and the ascending flag in bit 16, so 108 ascending
    // becomes 65536 + 108 = 65644. An id of 65536 or more would run into the flag.
    EXPECT_EQ(RowSortParameter(108, true), (1 << 16) | 108);
}

// Rows as the choosing rules see them: state and selection per row.
class CRows : public CChoiceRows {
public:
    // Both vectors describe the same rows and must have equal length. The row count comes from the
    // states alone, and neither vector is checked when indexed.
    CRows(std::vector<int> states, std::vector<bool> selected) : m_states(states), m_selected(selected) {}
    int GetRowCount() const override { return static_cast<int>(m_states.size()); }
    int GetRowState(int row) const override { return m_states[row]; }
    void SetRowState(int row, int state) override { m_states[row] = state; }
    bool IsRowSelected(int row) const override { return m_selected[row]; }
    void SelectRow(int row, bool on) override { m_selected[row] = on; }

private:
    std::vector<int> m_states;
    std::vector<bool> m_selected;
};

TEST(ListRows, NewRowStatesChosenRowsAndTheSetARefillShows)
{
    // Refusal is decided before the maximum, so a refused row is locked even when five may be
    // chosen. Otherwise a tick box appears only from a maximum of 2 upwards; 0 and 1 show no
    // image.
    const struct {
        bool refused;
        int max;
        int state;
    } rows[] = {{false, 0, kRowNoImage}, {false, 1, kRowNoImage}, {false, 2, kRowUnchecked},
                {true, 0, kRowLocked},   {true, 1, kRowLocked},    {true, 5, kRowLocked}};
    for (const auto& r : rows)
        EXPECT_EQ(InitialRowState(r.refused, r.max), r.state) << "refused " << r.refused << ", maximum " << r.max;

    // Multiple choice takes the ticked rows, selected or not; single choice
    // the selected rows unless locked.
    CRows list({kRowChecked, kRowUnchecked, kRowLocked, kRowChecked, kRowNoImage},
               {false, true, true, false, true});
    // Rows 0 and 3 are ticked though neither is selected, and the selected rows 1, 2 and 4 are
    // left out. The result is in ascending row order.
    EXPECT_EQ(ChosenRows(list, true), (std::vector<int>{0, 3}));
    // Rows 1, 2 and 4 are selected, but 2 is locked and drops out. The ticks on 0 and 3 count for
    // nothing in single choice.
    EXPECT_EQ(ChosenRows(list, false), (std::vector<int>{1, 4}));
    // When the only selected row is locked, the result is empty, so callers must be ready for no
    // chosen row.
    CRows lockedOnly({kRowLocked}, {true});
    EXPECT_TRUE(ChosenRows(lockedOnly, false).empty());

    // The first applicable source wins: the current set, then the requested one, then the custom
    // set if there is one, then set 0. The value -1 stands for none. The last row shows that a
    // current set of 255 is kept as it is and not taken for "none".
    const struct {
        int current, requested;
        bool custom;
        int shown;
    } sets[] = {
        {2, 0, true, 2}, {-1, 1, true, 1}, {-1, -1, true, kCustomColumnSet}, {-1, -1, false, 0}, {255, 0, false, 255},
    };
    for (const auto& s : sets)
        EXPECT_EQ(SetShownAfterFill(s.current, s.requested, s.custom), s.shown)
            << "current " << s.current << ", requested " << s.requested << ", custom " << s.custom;
}

// The last two numbers are the right and bottom edges, not width and height.
std::string Str(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(ListWindow, ReopeningRectangleFitsTheScreen)
{
    const CSize screen(800, 600);
    // A rectangle that fits is moved without changing its size: 700 to 1000 is 300 wide and shifts
    // left by 200 to end at 800. Only an extent larger than the screen is cut to it, and each axis
    // is handled by itself: 950 wide becomes 0 to 800 while 100 to 200 stays.
    const struct {
        CRect in;
        const char* out;
    } fits[] = {
        {CRect(100, 50, 400, 300), "100,50,400,300"},
        {CRect(-30, -10, 270, 190), "0,0,300,200"},
        {CRect(700, 500, 1000, 700), "500,400,800,600"},
        {CRect(-50, 100, 900, 200), "0,100,800,200"},  // wider than the screen
        {CRect(10, -100, 110, 800), "10,0,110,600"},   // taller than the screen
    };
    for (const auto& f : fits)
        EXPECT_EQ(Str(FitRectToScreen(f.in, screen)), f.out) << Str(f.in);
    // The point is the centre of the list, so half the size goes to each side: 400 - 160 = 240 and
    // 300 - 80 = 220.
    EXPECT_EQ(Str(SavedListRect(CPoint(400, 300), CSize(320, 160), screen)), "240,220,560,380");
    // Centring gives 630 to 950 across and -70 to 90 down; the fit then shifts it left by 150 and
    // down by 70.
    EXPECT_EQ(Str(SavedListRect(CPoint(790, 10), CSize(320, 160), screen)), "480,0,800,160");
    // A zero size must yield an empty rectangle, which tells the caller that there is no saved
    // place to use.
    EXPECT_TRUE(SavedListRect(CPoint(400, 300), CSize(0, 0), screen).IsRectEmpty()) << "nothing saved";
    EXPECT_EQ(Str(SavedListRect(CPoint(10, 10), CSize(2000, 1500), screen)), "0,0,800,600") << "oversized";
}

TEST(ListWindow, ControlsLayOutFromTheClientRectangle)
{
    // 400 x 324 client with the title strip: 300 pixels of body.
    const ListDlgLayout chooser = LayOutListDlg(CRect(0, 0, 400, 324), true, true, true);
    // Coordinates count from the top of the body, below the title strip. The margin is 8 on each
    // side and the prompt is 16 high.
    EXPECT_EQ(Str(chooser.prompt), "8,8,392,24");
    // The buttons are placed from the bottom right corner: 400 - 8 = 392 and 300 - 8 = 292, each
    // 48 by 24. OK lies 8 to the left of Cancel, so its right edge is 344 - 8 = 336.
    EXPECT_EQ(Str(chooser.cancel), "344,268,392,292");
    EXPECT_EQ(Str(chooser.ok), "288,268,336,292");
    EXPECT_EQ(Str(chooser.selectAll), "8,268,32,292");
    EXPECT_EQ(Str(chooser.clearAll), "40,268,64,292");
    // The tabs take what remains, 8 away from the prompt above (24 + 8 = 32) and from the buttons
    // below (268 - 8 = 260).
    EXPECT_EQ(Str(chooser.tabs), "8,32,392,260");
    // An empty prompt and single choice leave everything to the tabs.
    const ListDlgLayout info = LayOutListDlg(CRect(0, 0, 400, 324), true, false, false);
    EXPECT_EQ(Str(info.tabs), "8,8,392,292");
    // A control that is not used gets an empty rectangle rather than a leftover position.
    EXPECT_TRUE(info.ok.IsRectEmpty());
    // Without the title strip a client 24 pixels shorter has the same 300-pixel body, and so the
    // same tabs.
    EXPECT_EQ(Str(LayOutListDlg(CRect(0, 0, 400, 300), false, false, false).tabs), "8,8,392,292");
}

}  // namespace
