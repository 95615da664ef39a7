/*
 * Holds the constant tables that describe each kind of record list: how an attribute's caption,
 * width and alignment are read, and which attributes make up each tab. Set wraps an array of
 * attribute ids into a captioned column set, Table groups the sets of one kind, and kKinds joins
 * them with that kind's attribute functions. GetRecordListKind hands out one entry, whose function
 * pointers ColumnPixelWidth can then use to size a column.
 */
#include "dialogs/RecordColumns.h"

#include "battle/model/WarButai.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"

#include <cstring>

namespace {

// Names are the key column (type 0), numbers sit right, texts in the middle.
template <int (*Type)(int)>
int AlignmentByType(int attribute)
{
    // Type is a template argument, so each kind gets a plain function that fits the alignment
    // pointer of AttrColumns. A type other than 1 or 2 goes to the left.
    switch (Type(attribute)) {
    case 1: return static_cast<int>(ColumnAlign::Right);
    case 2: return static_cast<int>(ColumnAlign::Centre);
    default: return static_cast<int>(ColumnAlign::Left);
    }
}

template <size_t N>
constexpr ColumnSet Set(const uint8_t (&ids)[N], const char* caption)
{
    // The set points at ids and does not copy them, so the array must live as long as the set. The
    // count comes from the array's own size, so a new id needs no other change.
    return {static_cast<int>(N), ids, caption};
}

template <size_t N>
ColumnSetTable Table(const ColumnSet (&sets)[N])
{
    return {static_cast<int>(N), sets, 0};
}

// The ids are read by the kind's own attribute functions, so the same number in the sets of two
// kinds names two unrelated attributes.
const uint8_t kBushouState[] = {9, 4, 8, 6, 12, 7, 11, 21, 65};
const uint8_t kBushouAbility[] = {13, 14, 16, 15, 17, 18, 19, 20};
const uint8_t kBushouSkill[] = {94, 95, 96, 98, 99, 52, 55, 53, 54};
const uint8_t kBushouFormation[] = {57, 58, 59, 60, 61, 62, 63, 64};
const uint8_t kBushouOrigin[] = {22, 10, 79, 80, 40, 41, 42, 43, 24};
const ColumnSet kBushouSets[] = {
    Set(kBushouState, "狀態"), Set(kBushouAbility, "能力"), Set(kBushouSkill, "特技"),
    Set(kBushouFormation, "陣形"), Set(kBushouOrigin, "出身"),
};

const uint8_t kShiroState[] = {2, 3, 29, 30, 4, 5, 7, 8, 31, 39};
const uint8_t kShiroMilitary[] = {6, 36, 13, 32, 40, 23, 35, 9, 33, 10, 34};
const uint8_t kShiroEconomy[] = {21, 15, 16, 17, 18, 19, 20};
const ColumnSet kShiroSets[] = {
    Set(kShiroState, "狀態"), Set(kShiroMilitary, "軍事"), Set(kShiroEconomy, "經濟"),
};

const uint8_t kUnitState[] = {11, 1, 26, 12, 24};
const uint8_t kUnitWork[] = {5, 6, 7};
const uint8_t kUnitMilitary[] = {5, 6, 25, 17, 16, 23, 18, 19};
const ColumnSet kUnitSets[] = {
    Set(kUnitState, "狀態"), Set(kUnitWork, "開發"), Set(kUnitMilitary, "軍事"),
};

const uint8_t kYakushokuInfo[] = {1};
const ColumnSet kYakushokuSets[] = {Set(kYakushokuInfo, "職位情報")};

const uint8_t kDaimyouState[] = {2, 6, 24, 38, 17, 18, 39, 34};
const uint8_t kDaimyouForce[] = {25, 29, 19, 20, 21, 23, 22};
const uint8_t kDaimyouDiplomacy[] = {15, 12, 13, 14, 11, 37};
const ColumnSet kDaimyouSets[] = {
    Set(kDaimyouState, "狀態"), Set(kDaimyouForce, "勢力"), Set(kDaimyouDiplomacy, "外交"),
};

const uint8_t kCountryState[] = {1, 2, 6, 4, 5, 8, 7, 19, 9};
const uint8_t kCountryPrices[] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
const ColumnSet kCountrySets[] = {Set(kCountryState, "狀態"), Set(kCountryPrices, "市價")};

const uint8_t kHimeInfo[] = {7, 80, 81};
const ColumnSet kHimeSets[] = {Set(kHimeInfo, "公主情報")};

const uint8_t kItemInfo[] = {2, 3, 17, 1, 19, 4, 20, 21, 22, 23};
const ColumnSet kItemSets[] = {Set(kItemInfo, "家寶一覽")};

const uint8_t kKaniInfo[] = {1, 2};
const ColumnSet kKaniSets[] = {Set(kKaniInfo, "官位情報")};

const uint8_t kWarButaiInfo[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const uint8_t kWarButaiSkill[] = {18, 19, 20, 21, 22, 23};
const uint8_t kWarButaiFormation[] = {24, 25, 26, 27, 28, 29, 30, 31};
const ColumnSet kWarButaiSets[] = {
    Set(kWarButaiInfo, "情報"), Set(kWarButaiSkill, "技能"), Set(kWarButaiFormation, "陣形"),
};
// Kept out of kBushouSets, so it is not one of the regular tabs.
const uint8_t kBushouCorps[] = {7, 12, 14, 16, 102, 90, 105, 106, 107, 108};

// Indexed by the value of ListKind, so the rows must stand in the enum's order, and a new kind
// needs its row at the same position. Yakushoku, Kani and WarButai bring their own alignment
// function; the others derive it from the attribute's type.
const RecordListKind kKinds[] = {
    {{GetBushouAttrName, GetBushouAttrWidth, AlignmentByType<GetBushouAttrType>}, Table(kBushouSets)},
    {{CShiro::GetColumnName, CShiro::GetColumnWidth, AlignmentByType<CShiro::GetColumnType>}, Table(kShiroSets)},
    {{GetUnitAttrName, GetUnitAttrWidth, AlignmentByType<GetUnitAttrType>}, Table(kUnitSets)},
    {{CYakushoku::GetAttrName, CYakushoku::GetAttrWidth, CYakushoku::GetAttrAlignment}, Table(kYakushokuSets)},
    {{GetDaimyouAttrName, GetDaimyouAttrWidth, AlignmentByType<GetDaimyouAttrType>}, Table(kDaimyouSets)},
    {{GetCountryAttrName, GetCountryAttrWidth, AlignmentByType<GetCountryAttrType>}, Table(kCountrySets)},
    {{GetHimeAttrName, GetHimeAttrWidth, AlignmentByType<GetHimeAttrType>}, Table(kHimeSets)},
    {{GetItemAttrName, GetItemAttrWidth, AlignmentByType<GetItemAttrType>}, Table(kItemSets)},
    {{CKani::GetAttrName, CKani::GetAttrWidth, CKani::GetAttrAlignment}, Table(kKaniSets)},
    {{GetButaiFieldName, GetButaiFieldWidth, GetButaiFieldAlign}, Table(kWarButaiSets)},
};

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be local to this source.
const ColumnSet kBushouCorpsColumnSet = Set(kBushouCorps, "部隊");

int ColumnPixelWidth(const AttrColumns& columns, int attribute)
{
    // Width 8 with a 4-byte caption gives 9 against 6, so 72 pixels; width 4 with an 8-byte
    // caption gives 5 against 10, so 80 pixels.
    const int byWidth = columns.width(attribute) + 1;
    const int byCaption = static_cast<int>(std::strlen(columns.caption(attribute))) + 2;
    return (byWidth > byCaption ? byWidth : byCaption) * 8;
}

// The kind must be one of the enumerators, since it is used directly as the index. The reference
// is to a static table and may be kept.
const RecordListKind& GetRecordListKind(ListKind kind) { return kKinds[static_cast<int>(kind)]; }
