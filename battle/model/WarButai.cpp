// The battle unit's data-view columns, answered through the chain's own
// operations so that any link can be shown.
#include "battle/model/WarButai.h"

#include "records/Daimyou.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstring>

namespace {
// The values of align. GetButaiFieldAlign answers 0, the same as Left, for a column out of range.
enum { Left = 0, Right = 1, Centre = 2 };

struct ButaiColumn {
    const char* name;
    int width;
    int align;
};

// An entry's position is its column number, and GetAttrValue and GetAttrText switch on those
// numbers, so moving an entry means changing their cases too. The name is also a lookup key:
// GeneralAttribute compares it byte for byte with the general's attribute names.
const ButaiColumn kColumns[kWarButaiColumns] = {
    {"武將名", 16, Left}, {"所屬大名", 10, Centre}, {"任務", 6, Centre},   {"行動", 2, Centre},
    {"兵數", 4, Right},   {"兵種", 6, Centre},     {"方針", 6, Centre},   {"狀態", 6, Centre},
    {"戰鬥", 3, Centre},  {"指揮", 3, Right},      {"智謀", 3, Right},    {"政治", 3, Right},
    {"步兵", 2, Centre},  {"騎兵", 2, Centre},     {"槍兵", 2, Centre},   {"水軍", 2, Centre},
    {"大砲", 2, Centre},  {"鐵甲船", 2, Centre},   {"連發", 2, Centre},   {"突騎", 2, Centre},
    {"騎鐵", 2, Centre},  {"火箭", 2, Centre},     {"建設", 2, Centre},   {"忍者", 2, Centre},
    {"鋒矢", 2, Centre},  {"魚鱗", 2, Centre},     {"雁行", 2, Centre},   {"方圓", 2, Centre},
    {"鶴翼", 2, Centre},  {"偃月", 2, Centre},     {"長蛇", 2, Centre},   {"衡軛", 2, Centre},
};

// The largest int32_t, so a column without a number of its own compares above any real value.
const int32_t kTextColumn = 2147483647;

bool InRange(int column) { return column >= 0 && column < kWarButaiColumns; }

// The general's attribute that carries the column's name; -1 when none does.
int GeneralAttribute(int column)
{
    // Filled on the first call and kept, so the string comparisons run once. The first of the 115
    // attributes with the same name wins, and a column without a match keeps -1.
    static int table[kWarButaiColumns];
    static bool built = false;
    if (!built) {
        for (int c = 0; c < kWarButaiColumns; ++c) {
            table[c] = -1;
            for (int a = 0; a < 115 && table[c] < 0; ++a)
                if (std::strcmp(GetBushouAttrName(a), kColumns[c].name) == 0)
                    table[c] = a;
        }
        built = true;
    }
    return InRange(column) ? table[column] : -1;
}

// Troop kind 0..8 as its sort rank and its name.
const int kKindRank[9] = {9, 8, 7, 6, 4, 5, 1, 2, 3};
const char* const kKindNames[9] = {"步兵", "長槍", "弓兵", "騎兵", "騎鐵", "槍兵", "關船", "安宅船", "鐵甲船"};

// The first test that holds decides, so a commander who also passes a later test still ranks 5.
// The result doubles as the index into kRoleNames, where 1, a unit without a role, gives an empty
// text.
int RoleRank(const CWarButai& unit)
{
    if (unit.IsShushou())
        return 5;
    if (unit.IsFukushou())
        return 4;
    if (unit.IsGunshi())
        return 3;
    if (unit.IsKnownSupplyUnit())
        return 2;
    return 1;
}

const char* const kRoleNames[6] = {"", "", "軍糧", "軍師", "副將", "主將"};

// Policies 9..12 by their names.
int PolicyIndex(int type) { return type >= 9 && type <= 12 ? type - 9 : -1; }
const char* const kPolicyNames[4] = {"攻擊", "防禦", "撤退", "參戰"};

const char* Mark(bool on) { return on ? "○" : "╳"; }
} // namespace

int IsValidWarButai(CWarButaiHandle h)
{
    // A null handle has to be turned away before h is dereferenced below.
    if (h.IsPointer(nullptr))
        return 0;
    return h->IsValid() ? 1 : 0;
}

const char* GetButaiFieldName(int column) { return InRange(column) ? kColumns[column].name : "未設定"; }
int GetButaiFieldWidth(int column) { return InRange(column) ? kColumns[column].width : 0; }
int GetButaiFieldAlign(int column) { return InRange(column) ? kColumns[column].align : 0; }

int32_t CWarButai::GetAttrValue(int column) const
{
    const CBushouHandle g = GetBushou();
    if (!InRange(column))
        return -1;
    // Columns 2 to 6 come from the unit itself, so they are answered before the general is
    // checked.
    switch (column) {
    case 2: return RoleRank(*this);
    case 3: return HasActed() ? 0 : 1;
    case 4: return GetTroops();
    case 5: return GetKind() >= 0 && GetKind() <= 8 ? kKindRank[GetKind()] : -1;
    case 6: {
        const int p = PolicyIndex(GetOrderType());
        // Turns the order around so that attack sorts highest: type 9 gives p = 0 and key 4, type
        // 12 gives p = 3 and key 1.
        return p < 0 ? -1 : 4 - p;
    }
    default: break;
    }
    if (!IsValidBushou(g))
        return -1;
    if (column == 0 || column == 7)
        return kTextColumn;
    if (column == 1) {
        const CDaimyouHandle d = g->GetDaimyou();
        return IsValidDaimyou(d) ? d->GetId() : kTextColumn;
    }
    const int a = GeneralAttribute(column);
    return a < 0 ? -1 : g->GetAttrValue(a);
}

const char* CWarButai::GetAttrText(int column) const
{
    const CBushouHandle g = GetBushou();
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (!InRange(column))
        return text;
    switch (column) {
    case 2: return kRoleNames[RoleRank(*this)];
    case 3: return HasActed() ? "完" : "未";
    case 4: text.Format("%d", GetTroops()); return text;
    // The kind is checked against 0..8 before it indexes the table; any other kind shows the
    // emptied buffer.
    case 5: return GetKind() >= 0 && GetKind() <= 8 ? kKindNames[GetKind()] : static_cast<const char*>(text);
    case 6: {
        const int p = PolicyIndex(GetOrderType());
        return p < 0 ? static_cast<const char*>(text) : kPolicyNames[p];
    }
    default: break;
    }
    if (!IsValidBushou(g))
        return text;
    switch (column) {
    case 0: return g->GetFullName();
    case 1: {
        const CDaimyouHandle d = g->GetDaimyou();
        return IsValidDaimyou(d) ? d->GetClanName() : static_cast<const char*>(text);
    }
    case 7: return g->GetStatusName();
    // These three columns show a mark here, while GetAttrValue sorts them by the general's
    // attribute of the same name.
    case 16: return Mark(g->HasCannon());
    case 17: return Mark(g->HasIronclad());
    case 23: return Mark(g->HasNinja());
    default: break;
    }
    const int a = GeneralAttribute(column);
    return a < 0 ? static_cast<const char*>(text) : g->GetAttrText(a);
}
