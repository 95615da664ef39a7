// The treasure's kinds, texts and attribute table.

#include "records/Item.h"

#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// An empty effect means there is no line to show; the kind may still grant something, as kind 3
// does through GrantsRenpatsu.
struct KindRow {
    const char* name;
    const char* effect;
};

// The row number is the kind, so the order is fixed: row 11 is what ExtendsLife tests for, row 31
// what ShortensLife tests for. A row put in the middle would shift the texts of every later kind.
const KindRow kKinds[35] = {
    {"茶具", "最大義氣上升"}, {"刀槍", ""}, {"飛鏢", ""}, {"火槍", ""}, {"短槍", ""},
    {"裝備", ""}, {"馬", "一定能從戰場撤退"}, {"鷹", ""}, {"劍術書", ""}, {"槍術書", ""},
    {"兵書", "可以使用全部陣形"}, {"醫書", "延長壽命"}, {"忍術書", ""}, {"水軍書", ""}, {"知識書", ""},
    {"農政書", ""}, {"商業書", ""}, {"建築書", ""}, {"舶來書", "對基督教有好感"}, {"文學書", ""},
    {"佛教書", ""}, {"軍事故事", ""}, {"地圖", "軍團移動力上升"}, {"繪畫", ""}, {"算盤", ""},
    {"將棋盤", "可以使用全部陣形"}, {"圍棋盤", "可以使用全部陣形"}, {"羅盤", ""}, {"南蠻鐘錶", ""}, {"十字架", "對基督教有好感"},
    {"望遠鏡", ""}, {"煙草", "縮短壽命"}, {"樂器", ""}, {"紙牌遊戲", ""}, {"香木", "威信上升"},
};

struct AttrRow {
    const char* name;
    unsigned code; // low byte: width; second byte: 1 number, 2 text
};

// The row number is the column number used in the switches below. 0x210 reads as width 0x10 = 16
// and type 2. The empty last row lies outside kColumns, so InRange keeps the getters off it.
const AttrRow kRows[27] = {
    {"家寶名", 0x00E}, {"擁有武將", 0x210}, {"種類", 0x208}, {"等級", 0x206}, {"效果", 0x102},
    {"適性效果", 0x102}, {"ＣＧ序號", 0x106}, {"政治", 0x102}, {"戰鬥", 0x102}, {"指揮", 0x102},
    {"智謀", 0x102}, {"步兵", 0x102}, {"騎兵", 0x102}, {"槍兵", 0x102}, {"水軍", 0x102},
    {"南蠻", 0x202}, {"破壞", 0x202}, {"價格", 0x106}, {"DW數據", 0x202}, {"能力", 0x204},
    {"兵種", 0x204}, {"職業", 0x204}, {"特技", 0x204}, {"特殊效果", 0x216}, {"壽命", 0x102},
    {"移動力", 0x202}, {"", 0},
};

const int kColumns = 26;
// The numeric answer for columns that have only text; -1 stands for a number that is absent.
const int32_t kNoValue = 0x7fffffff;

bool InRange(int c) { return c >= 0 && c < kColumns; }

// The owner shown in the list: nobody, a name, or unknown when he is not in play.
int OwnerShown(CBushouHandle owner)
{
    if (!IsValidBushou(owner))
        return 0;
    // Only 2 lets a caller go on to the owner's id or name; 1 becomes -1 as a number and 不明 as
    // text.
    return owner->IsDead() || owner->IsUnborn() ? 1 : 2;
}

// Both callers handle columns 0-6 and 17-24 themselves and stop those out of range, so the -1
// default is not reached from them. A new yes/no column needs a case here, since GetAttrText would
// turn -1 into mark 1.
int FlagColumn(const CItem& item, int c)
{
    switch (c) {
    case 7: return item.RaisesPolitics() ? 1 : 0;
    case 8: return item.RaisesCombat() ? 1 : 0;
    case 9: return item.RaisesCommand() ? 1 : 0;
    case 10: return item.RaisesIntelligence() ? 1 : 0;
    case 11: return item.RaisesInfantry() ? 1 : 0;
    case 12: return item.RaisesCavalry() ? 1 : 0;
    case 13: return item.RaisesSpear() ? 1 : 0;
    case 14: return item.RaisesNavy() ? 1 : 0;
    case 15: return item.IsWestern();
    case 16: return item.IsDestroyed();
    case 25: return item.RaisesMovement() ? 1 : 0;
    default: return -1;
    }
}
} // namespace

const char* CItem::GetKindName() const { return m_kind < 35 ? kKinds[m_kind].name : ""; }
const char* CItem::GetEffectText() const { return m_kind < 35 ? kKinds[m_kind].effect : ""; }

int CItem::GetPrice() const
{
    // The price falls as the grade number rises: grade 3 gives 10 * 10 * 100 + 600 = 10600, grade
    // 13 just 600. Stopping at zero matters because the square would climb again past 13: grade 15
    // would come to 1000.
    const int g = 13 - m_grade > 0 ? 13 - m_grade : 0;
    return g * g * 100 + 600;
}

const char* GetItemAbilityName(CItemHandle item)
{
    if (!IsValidItem(item))
        return "";
    // The first test that holds names the ability, so a treasure yields one name at most.
    if (item->RaisesPolitics())
        return GetBushouAttrName(13);
    if (item->RaisesCombat())
        return GetBushouAttrName(14);
    if (item->RaisesIntelligence())
        return GetBushouAttrName(15);
    if (item->RaisesCommand())
        return GetBushouAttrName(16);
    return "";
}

const char* GetItemTroopTypeName(CItemHandle item)
{
    if (!IsValidItem(item))
        return "";
    if (item->RaisesInfantry())
        return GetTroopTypeName(0);
    if (item->RaisesCavalry())
        return GetTroopTypeName(1);
    if (item->RaisesSpear())
        return GetTroopTypeName(2);
    if (item->RaisesNavy())
        return GetTroopTypeName(3);
    return "";
}

const char* GetItemProfessionName(CItemHandle item)
{
    if (!IsValidItem(item))
        return "";
    if (item->IsTeaTreasure())
        return GetProfessionName(2);
    if (item->IsNinjaTreasure())
        return GetProfessionName(1);
    if (item->IsSwordsmanTreasure())
        return GetProfessionName(3);
    if (item->IsMonkTreasure())
        return GetProfessionName(4);
    return "";
}

const char* GetItemSkillName(CItemHandle item)
{
    if (!IsValidItem(item))
        return "";
    // These tests look at the kind alone and no kind passes two of them, so their order doesn't
    // affect the answer; kind 24 gives 商業 by way of GrantsCommerce.
    if (item->GrantsAgriculture())
        return "農業";
    if (item->GrantsCommerce())
        return "商業";
    if (item->GrantsConstruction())
        return "建設";
    if (item->GrantsDiplomacy())
        return "外交";
    if (item->GrantsRecruit())
        return "錄用";
    if (item->GrantsRenpatsu())
        return "連發";
    if (item->GrantsTotsuki())
        return "突騎";
    if (item->GrantsKitetsu())
        return "騎鐵";
    if (item->GrantsKasen())
        return "火箭";
    return "";
}

const char* GetItemEffectText(CItemHandle item) { return IsValidItem(item) ? item->GetEffectText() : ""; }

int GetItemAttrWidth(int c) { return InRange(c) ? static_cast<int>(kRows[c].code & 0xFF) : 0; }
const char* GetItemAttrName(int c) { return InRange(c) ? kRows[c].name : "未設定"; }
int GetItemAttrType(int c) { return InRange(c) ? static_cast<int>((kRows[c].code >> 8) & 0xFF) : 0; }

int32_t CItem::GetAttrValue(int c) const
{
    switch (c) {
    case 0: case 19: case 20: case 21: case 22: case 23: return kNoValue;
    case 1: return OwnerShown(m_owner) == 2 ? m_owner->GetId() : -1;
    case 2: return m_kind;
    case 3: return m_grade;
    case 4: case 5:
        // The ability amount comes first: 3 and 2 give 3, 0 and 2 give 2, and two zeros give -1.
        return m_abilityAmount ? m_abilityAmount : (m_aptitudeAmount ? m_aptitudeAmount : -1);
    case 6: return m_picture;
    case 17: return GetPrice();
    case 18: return GetDataWord();
    case 24: return GetLifespanEffect();
    default: return InRange(c) ? FlagColumn(*this, c) : -1;
    }
}

const char* CItem::GetAttrText(int c) const
{
    CString& text = GetAttrTextBuffer();
    // Emptied first so that a case with nothing to format returns an empty string. Formatted text
    // lives in this buffer: use or copy the pointer before asking for another text.
    text.Empty();
    CItemHandle self(const_cast<CItem*>(this));
    switch (c) {
    case 0: return m_name;
    case 1: {
        const int shown = OwnerShown(m_owner);
        // The cast gives the arms one pointer type. The owner is read in the last arm only, where
        // OwnerShown has found him valid.
        return shown == 0 ? static_cast<LPCSTR>(text) : (shown == 1 ? "不明" : m_owner->GetFullName());
    }
    case 2: return GetKindName();
    case 3: text.Format("等級%d", m_grade); return text;
    case 4: case 5:
        // Tests the same amounts as GetAttrValue, so its -1 shows as blank here.
        if (m_abilityAmount || m_aptitudeAmount)
            text.Format("%d", GetAttrValue(c));
        return text;
    case 6: case 17: case 24: text.Format("%d", GetAttrValue(c)); return text;
    case 18: text.Format("%x", static_cast<unsigned>(GetDataWord())); return text;
    case 19: return GetItemAbilityName(self);
    case 20: return GetItemTroopTypeName(self);
    case 21: return GetItemProfessionName(self);
    case 22: return GetItemSkillName(self);
    case 23: return GetItemEffectText(self);
    default:
        if (!InRange(c))
            return text;
        return YesNoMark[FlagColumn(*this, c) ? 1 : 0];
    }
}
