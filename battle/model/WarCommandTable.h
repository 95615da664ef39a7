#pragma once
// The battle's command menus: the main command table (seven groups, the
// header of each first) and the attack kinds (eight one-item groups). Which
// items are enabled is decided from the selected unit each time a menu is
// opened and written into the table, so nothing stale survives an opening.

class CWarButai;
class CWarState;

enum {
    kWarCmdAttack = 4000,
    kWarCmdStratagems = 4001,
    kWarCmdKonran = 4002,
    kWarCmdChouhatsu = 4003,
    kWarCmdHouka = 4004,
    kWarCmdShikiteika = 4005,
    kWarCmdGiden = 4006,
    kWarCmdDoushiuchi = 4007,
    kWarCmdRyuugen = 4008,
    kWarCmdWakuran = 4009,
    kWarCmdMessengers = 4010,
    kWarCmdJinkei = 4011,
    kWarCmdIkkatsu = 4012,
    kWarCmdKankoku = 4013,
    kWarCmdKobu = 4014,
    kWarCmdShutsujin = 4015,
    kWarCmdNaiou = 4016,
    kWarCmdKouyuu = 4017,
    kWarCmdWorks = 4018,
    kWarCmdSaku = 4019,
    kWarCmdDote = 4020,
    kWarCmdHakai = 4021,
    kWarCmdKabegoe = 4022,
    kWarCmdArms = 4023,
    kWarCmdFoot = 4024,
    kWarCmdLongSpear = 4025,
    kWarCmdBow = 4026,
    kWarCmdPolicies = 4027,
    kWarCmdOrderAttack = 4028,
    kWarCmdOrderDefend = 4029,
    kWarCmdOrderJoin = 4030,
    kWarCmdOrderRetreat = 4031,
    kWarCmdLeave = 4032,
    kWarCmdCancel = 4033,
    kWarCmdAttackFirst = 4034,
    kWarCmdAttackLast = 4040,
    kWarCmdAttackCancel = 4041,
};

struct CWarCommandItem {
    int id;
    const char* text;
    int picture;
    int enabled;
};

struct CWarCommandGroup {
    CWarCommandItem* first;
    int count;
};

// A two-level menu over a group table: item 0 of a group is its header.
class CWarCommandMenu {
public:
    CWarCommandMenu() = default;
    CWarCommandMenu(const CWarCommandGroup* groups, int count) : m_groups(groups), m_count(count) {}
    int GetGroupCount() const { return m_count; }
    const CWarCommandGroup* GetGroup(int group) const
    {
        return m_groups && group >= 0 && group < m_count ? &m_groups[group] : nullptr;
    }
    const CWarCommandItem* GetItem(int group, int index) const
    {
        const CWarCommandGroup* g = GetGroup(group);
        return g && index >= 0 && index < g->count ? &g->first[index] : nullptr;
    }
    int GetCommandCount(int group) const
    {
        const CWarCommandGroup* g = GetGroup(group);
        return g ? g->count - 1 : 0;
    }
    bool HasCommands(int group) const { return GetCommandCount(group) > 0; }
    // The item of a command id anywhere in the menu; none when it has none.
    const CWarCommandItem* Find(int id) const;

private:
    const CWarCommandGroup* m_groups = nullptr;
    int m_count = 0;
};

// The main command menu, its flags decided for the unit (none: only the cancel).
CWarCommandMenu GetWarMainCommandMenu();
void DecideWarMainCommands(const CWarButai* unit);
// The attack kinds for the attacking unit: it must be able to act, guns and
// cannon stay dry, a bow or gun unit never joins a simultaneous attack, and
// only the offered pattern kinds (bit k for kind k, -1 for any) are enabled.
CWarCommandMenu GetWarAttackCommandMenu();
void DecideWarAttackCommands(const CWarButai* unit, int offeredKinds, int weather);
// The kinds an attack-kind choice offers when it is the state queued last; -1 otherwise.
int GetWarOfferedPatternKinds(const CWarState* lastQueued);
// The pattern kind an attack-kind command stands for; -1 for the cancel and other ids.
int GetWarAttackCommandPattern(int id);
