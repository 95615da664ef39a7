/*
 * Keeps the battle's two command menus in global tables and decides which entries can be chosen. A
 * menu object only points into its table, so menus from the same getter share one set of enabled
 * flags. These flags start at 0, so the matching Decide function has to run for the selected unit
 * before they are read. For the attack menu, the offered kinds are first worked out from the last
 * queued state, and a picked command id is later turned back into a pattern kind.
 */
#include "battle/model/WarCommandTable.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarCommandStates.h"

namespace {

// The order matters, because the groups below address this table by index. Item 0, the attack
// command, lies in no group, so Find on the main menu does not return it and DecideWarMainCommands
// leaves its flag at 0.
CWarCommandItem g_warMainItems[] = {
    {kWarCmdAttack, "攻擊敵部隊", 318, 0},
    {kWarCmdStratagems, "行使計謀", 317, 0},
    {kWarCmdKonran, "使敵部隊混亂", 193, 0},
    {kWarCmdChouhatsu, "挑撥敵部隊", 159, 0},
    {kWarCmdHouka, "向鄰接區塊放火", 176, 0},
    {kWarCmdShikiteika, "挫傷敵軍團的士氣", 205, 0},
    {kWarCmdGiden, "使敵陣形內的部隊混亂", 201, 0},
    {kWarCmdDoushiuchi, "使敵部隊自相殘殺", 167, 0},
    {kWarCmdRyuugen, "使敵軍團的軍師解任", 174, 0},
    {kWarCmdWakuran, "削減敵部隊的快馬數", 157, 0},
    {kWarCmdMessengers, "派快馬給部隊", 315, 0},
    {kWarCmdJinkei, "改變陣形的種類、朝向", 182, 0},
    {kWarCmdIkkatsu, "恢復混亂、挑釁狀況", 178, 0},
    {kWarCmdKankoku, "勸告守城方開城", 347, 0},
    {kWarCmdKobu, "提高本軍團的士氣", 191, 0},
    {kWarCmdShutsujin, "讓預備部隊出征", 209, 0},
    {kWarCmdNaiou, "讓約好作內應的敵武將倒戈", 348, 0},
    {kWarCmdKouyuu, "勸說敵武將投降", 196, 0},
    {kWarCmdWorks, "進行建設、破壞、越牆等", 319, 0},
    {kWarCmdSaku, "建設預防突擊的柵欄", 203, 0},
    {kWarCmdDote, "建設高度為１的土牆", 165, 0},
    {kWarCmdHakai, "破壞鄰接的柵欄、土牆", 172, 0},
    {kWarCmdKabegoe, "翻越城牆移動", 184, 0},
    {kWarCmdArms, "改變部隊的武裝", 313, 0},
    {kWarCmdFoot, "把武裝改變為步兵隊", 155, 0},
    {kWarCmdLongSpear, "把武裝改變為長槍隊", 199, 0},
    {kWarCmdBow, "把武裝改變為弓兵隊", 224, 0},
    {kWarCmdPolicies, "改變本軍部隊的方針", 316, 0},
    {kWarCmdOrderAttack, "指示攻擊敵人", 194, 0},
    {kWarCmdOrderDefend, "指示防守地點", 208, 0},
    {kWarCmdOrderJoin, "指示加入陣形", 204, 0},
    {kWarCmdOrderRetreat, "指示撤退", 214, 0},
    {kWarCmdLeave, "從戰場上撤退", 320, 0},
    {kWarCmdCancel, "中止選擇指令", 314, 0},
};

// A count includes the header: the slice at index 10 with count 8 is header 4010 plus commands
// 4011 to 4017. Inserting an item shifts the start of every later slice. The groups are const but
// the items they point to are not, which lets the flags be written through them.
const CWarCommandGroup g_warMainGroups[] = {
    {&g_warMainItems[1], 9}, {&g_warMainItems[10], 8}, {&g_warMainItems[18], 5}, {&g_warMainItems[23], 4},
    {&g_warMainItems[27], 5}, {&g_warMainItems[32], 1}, {&g_warMainItems[33], 1},
};

CWarCommandItem g_warAttackItems[] = {
    {4034, "進行普通攻擊", 222, 0},       {4035, "以騎兵突擊敵人部隊", 218, 0}, {4036, "以弓箭進行間接攻擊", 224, 0},
    {4037, "以洋槍進行間接攻擊", 216, 0}, {4038, "以多支部隊同時攻擊", 181, 0}, {4039, "以大砲進行間接攻擊", 213, 0},
    {4040, "以陣形內全部部隊攻擊", 183, 0}, {kWarCmdAttackCancel, "中止攻擊", 163, 0},
};

const CWarCommandGroup g_warAttackGroups[] = {
    {&g_warAttackItems[0], 1}, {&g_warAttackItems[1], 1}, {&g_warAttackItems[2], 1}, {&g_warAttackItems[3], 1},
    {&g_warAttackItems[4], 1}, {&g_warAttackItems[5], 1}, {&g_warAttackItems[6], 1}, {&g_warAttackItems[7], 1},
};

// Entry i belongs to attack item i and to id kWarCmdAttackFirst + i, so the three must stay in the
// same order. The cancel has no entry.
const int kWarAttackCommandPatterns[] = {kPatternTsuujou, kPatternTotsugeki, kPatternYumi,  kPatternTeppou,
                                         kPatternIssei,   kPatternTaihou,    kPatternJinkei};

// The unit's own availability test of a main command, asked as the menu asks (mode 0).
bool WarMainCommandAllowed(const CWarButai& u, int id)
{
    switch (id) {
    case kWarCmdKonran: return u.CanKonran(0);
    case kWarCmdChouhatsu: return u.CanChouhatsu(0);
    case kWarCmdHouka: return u.CanHouka(0);
    case kWarCmdShikiteika: return u.CanShikiteika(0);
    case kWarCmdGiden: return u.CanGiden(0);
    case kWarCmdDoushiuchi: return u.CanDoushiuchi(0);
    case kWarCmdRyuugen: return u.CanRyuugen(0);
    case kWarCmdWakuran: return u.CanWakuran(0);
    case kWarCmdJinkei: return u.CanChangeJinkei(0);
    case kWarCmdIkkatsu: return u.CanIkkatsu(0);
    case kWarCmdKankoku: return u.CanKankoku(0);
    case kWarCmdKobu: return u.CanKobu(0);
    case kWarCmdShutsujin: return u.CanShutsujin(0);
    case kWarCmdNaiou: return u.CanNaiou(0);
    case kWarCmdKouyuu: return u.CanKouyuu(0);
    case kWarCmdSaku: return u.CanSaku();
    case kWarCmdDote: return u.CanDote();
    case kWarCmdHakai: return u.CanHakai();
    case kWarCmdKabegoe: return u.CanKabegoe(0);
    case kWarCmdFoot: return u.CanChangeToFoot();
    case kWarCmdLongSpear: return u.CanChangeToLongSpear();
    case kWarCmdBow: return u.CanChangeToBow();
    case kWarCmdOrderAttack: return u.CanOrderAttack(0);
    case kWarCmdOrderDefend: return u.CanOrderDefend(0);
    case kWarCmdOrderJoin: return u.CanOrderJoin(0);
    case kWarCmdOrderRetreat: return u.CanOrderRetreat(0);
    case kWarCmdLeave: return u.CanWithdraw(0);
    // Header ids end up here, as would a new command without a case: it would stay disabled.
    default: return false;
    }
}

} // namespace

const CWarCommandItem* CWarCommandMenu::Find(int id) const
{
    // Returns a pointer into the shared table, so its enabled flag changes with the next Decide
    // call. A default-constructed menu has count 0 and finds nothing.
    for (int g = 0; g < m_count; ++g)
        for (int i = 0; i < m_groups[g].count; ++i)
            if (m_groups[g].first[i].id == id)
                return &m_groups[g].first[i];
    return nullptr;
}

CWarCommandMenu GetWarMainCommandMenu() { return CWarCommandMenu(g_warMainGroups, 7); }

CWarCommandMenu GetWarAttackCommandMenu() { return CWarCommandMenu(g_warAttackGroups, 8); }

void DecideWarMainCommands(const CWarButai* unit)
{
    // Only the first five groups have commands below their header; the last two are single items
    // and are set after the loop.
    for (int g = 0; g < 5; ++g) {
        const CWarCommandGroup& group = g_warMainGroups[g];
        int any = 0;
        for (int i = 1; i < group.count; ++i) {
            CWarCommandItem& item = group.first[i];
            item.enabled = unit && WarMainCommandAllowed(*unit, item.id) ? 1 : 0;
            any |= item.enabled;
        }
        // A header is enabled when at least one of its commands is, so a group without a usable
        // command cannot be opened from an enabled header.
        group.first[0].enabled = any;
    }
    g_warMainGroups[5].first[0].enabled = unit && WarMainCommandAllowed(*unit, kWarCmdLeave) ? 1 : 0;
    g_warMainGroups[6].first[0].enabled = 1;
}

int GetWarAttackCommandPattern(int id)
{
    // The range check keeps the index within the seven patterns: 4036 gives index 2, kPatternYumi,
    // while the cancel's 4041 gives -1.
    return id >= kWarCmdAttackFirst && id <= kWarCmdAttackLast ? kWarAttackCommandPatterns[id - kWarCmdAttackFirst]
                                                               : -1;
}

int GetWarOfferedPatternKinds(const CWarState* lastQueued)
{
    // The kind check has to come before the cast, which is unchecked. The -1 has all bits set, so
    // the mask test in DecideWarAttackCommands then passes for every kind.
    if (!lastQueued || lastQueued->GetStateKind() != kWarStateAttackPattern)
        return -1;
    const CWarAttackPatternState* choice = static_cast<const CWarAttackPatternState*>(lastQueued);
    int kinds = 0;
    for (int k = 0; k < kPatternKinds; ++k)
        if (choice->HasPattern(k))
            kinds |= 1 << k;
    return kinds;
}

void DecideWarAttackCommands(const CWarButai* unit, int offeredKinds, int weather)
{
    const bool canAct = unit && (unit->CanAct() || unit->CanActOutOfRange(0));
    const bool wet = weather == 2 || weather == 3;
    for (int i = 0; i < 7; ++i) {
        CWarCommandItem& item = g_warAttackItems[i];
        const int kind = kWarAttackCommandPatterns[i];
        // With offeredKinds 0, no bit matches and all seven attack kinds are off. The tests that
        // follow can only switch an item off again.
        bool on = canAct && (offeredKinds & (1 << kind)) != 0;
        if ((kind == kPatternTeppou || kind == kPatternTaihou) && wet)
            on = false;
        if (kind == kPatternIssei && unit && (unit->GetKind() == 2 || unit->GetKind() == 5))
            on = false;
        item.enabled = on ? 1 : 0;
    }
    // The cancel stays available even without a unit, so the menu can be left.
    g_warAttackItems[7].enabled = 1;
}
