/*
 * Answers the command panel's and the information bar's questions from constant tables and plain
 * values, without touching a window. A button press goes to CCommandPanelRows::OnButton, which
 * looks it up in the category table, opens or closes the second row or hands back a command id,
 * and reports whether the row count changed. The header, status-icon and tile functions build a
 * fresh list from their arguments and keep no state. The two location texts read the game records,
 * the cell text by way of the current world.
 */
#include "shell/CommandPanel.h"

#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

const MainCommandEntry kArmy[] = {{32800, "軍團", 171, 7102}};
const MainCommandEntry kDevelop[] = {{32811, "開發", 185, 7103}};
const MainCommandEntry kBuild[] = {{32812, "建設", 190, 7104}};
const MainCommandEntry kPlot[] = {
    {32830, "謀略", 160, 7105}, {32831, "內應", 200, 7106}, {32832, "策反", 198, 7107},
    {32833, "謠言", 202, 7108}, {32834, "變心", 175, 7109}, {32835, "暗殺", 154, 7110},
    {32836, "施計", 195, 7111},
};
const MainCommandEntry kDiplomacy[] = {
    {32840, "外交", 170, 7112}, {32841, "同盟", 166, 7113}, {32842, "婚姻", 192, 7114},
    {32843, "收編", 217, 7115}, {32844, "勸告", 188, 7116}, {32845, "餽贈", 197, 7117},
    {32846, "毀約", 215, 7118}, {32847, "求援", 169, 7119},
};
const MainCommandEntry kCourt[] = {
    {32850, "朝廷", 161, 7120}, {32851, "官位", 187, 7121}, {32852, "詔令", 158, 7122},
    {32853, "討伐", 219, 7123}, {32854, "亂臣", 162, 7124}, {32855, "赦免", 211, 7125},
    {32856, "推薦", 210, 7126}, {32857, "進貢", 189, 7127}, {32858, "讒言", 225, 7128},
};
// The ids do not follow the positions here, and 32865 sits in kCastle, so a command has to be
// looked up by category and position, not computed from its neighbour's id.
const MainCommandEntry kMove[] = {{32866, "移動", 177, 7129}, {32863, "派遣", 173, 7130}, {32864, "召集", 207, 7131}};
const MainCommandEntry kCastle[] = {
    {32860, "城", 206, 7132}, {32861, "錄用", 220, 7133}, {32862, "交易", 156, 7134}, {32865, "委任", 179, 7135},
};
const MainCommandEntry kDaimyou[] = {
    {32870, "大名", 164, 10077}, {32871, "隱居", 180, 10078}, {32872, "聯姻", 168, 10079},
    {32873, "養子", 223, 10080}, {32874, "賞罰", 212, 10081}, {32875, "放逐", 221, 10082},
};

// Taking the array by reference lets N be deduced, so the count follows the table when a command
// is added or removed.
template <int N>
constexpr MainCommandCategory Category(const MainCommandEntry (&entries)[N])
{
    return {entries, N};
}
// The order here is the category number callers pass: 0 is kArmy, 8 is kDaimyou. Moving a line
// renumbers the categories, and leaving one out would still compile, with a null entry pointer and
// a count of 0 at the end.
const MainCommandCategory kCategories[CMainCommandTable::CategoryCount] = {
    Category(kArmy),  Category(kDevelop), Category(kBuild), Category(kPlot),    Category(kDiplomacy),
    Category(kCourt), Category(kMove),    Category(kCastle), Category(kDaimyou),
};

// The entry with id -1 ends the list. Both button rows step by 40 from x 24, so button n of a row
// stands at 24 + 40 * n: 2413, with n = 2, is at 104.
const GameDlgControlPlace kPanelLayout[] = {
    {kCommandPanelHeader, 0, 0, 360, 32},
    {1, 384, 8, 16, 16},
    {kCommandPanelFlag, 112, 40, 24, 24},
    {kCommandPanelProvince, 144, 40, 88, 24},
    {kCommandPanelCastle, 240, 40, 120, 24},
    {kCommandPanelMove, 368, 40, 48, 24},
    {kCommandPanelFace, 8, 44, 96, 120},
    {kCommandPanelLordName, 152, 72, 128, 16},
    {kCommandPanelInCastle, 320, 72, 24, 16},
    {kCommandPanelOutside, 376, 72, 24, 16},
    {2454, 152, 96, 40, 16},
    {2455, 152, 120, 40, 16},
    {2456, 248, 96, 40, 16},
    {2457, 248, 120, 40, 16},
    {2458, 360, 96, 40, 16},
    {2459, 360, 120, 40, 16},
    {kCommandPanelCountryInfo, 112, 144, 32, 24},
    {kCommandPanelShiroInfo, 152, 144, 32, 24},
    {kCommandPanelDaimyouInfo, 192, 144, 32, 24},
    {kCommandPanelBushouInfo, 232, 144, 32, 24},
    {2460, 280, 144, 24, 24},
    {2461, 312, 144, 24, 24},
    {2462, 344, 144, 24, 24},
    {2463, 376, 144, 24, 24},
    {2411, 24, 184, 40, 40}, {2412, 64, 184, 40, 40}, {2413, 104, 184, 40, 40}, {2414, 144, 184, 40, 40},
    {2415, 184, 184, 40, 40}, {2416, 224, 184, 40, 40}, {2417, 264, 184, 40, 40}, {2418, 304, 184, 40, 40},
    {2419, 344, 184, 40, 40}, {2420, 384, 184, 40, 40},
    {2421, 24, 224, 40, 40}, {2422, 64, 224, 40, 40}, {2423, 104, 224, 40, 40}, {2424, 144, 224, 40, 40},
    {2425, 184, 224, 40, 40}, {2426, 224, 224, 40, 40}, {2427, 264, 224, 40, 40}, {2428, 304, 224, 40, 40},
    {2429, 344, 224, 40, 40}, {2430, 384, 224, 40, 40},
    {-1, 0, 0, 0, 0},
};

const GameDlgControlPlace kBarLayout[] = {
    {kInfoBarYear, 12, 12, 32, 16}, {kInfoBarMonth, 68, 12, 16, 16}, {kInfoBarCrestItem, 116, 8, 24, 24},
    {kInfoBarLocation, 148, 12, 216, 16},
    {32902, 376, 8, 48, 24}, {32901, 428, 8, 48, 24}, {32921, 484, 8, 24, 24}, {32922, 512, 8, 24, 24},
    {32923, 540, 8, 24, 24}, {32947, 572, 8, 24, 24}, {32946, 600, 8, 24, 24}, {32944, 628, 8, 24, 24},
    {32945, 660, 8, 24, 24}, {32905, 692, 8, 48, 24},
    {-1, 0, 0, 0, 0},
};

}  // namespace

// The order differs from kBarLayout, where 32947 comes before 32946, so the two tables must be
// matched by id and not by index.
const InfoBarButton kInfoBarButtons[10] = {
    {32902, 353}, {32901, 308}, {32921, 234}, {32922, 364}, {32923, 153},
    {32946, 372}, {32947, 325}, {32944, 152}, {32945, 249}, {32905, 360},
};

CMainCommandTable::CMainCommandTable() : m_largest(0)
{
    // Entry 0 is not counted as a sub-command. With the present tables kCourt is the largest: nine
    // entries give 8, which fits the ten buttons of the second row.
    for (const MainCommandCategory& c : kCategories)
        if (c.count > 1 && c.count - 1 > m_largest)
            m_largest = c.count - 1;
}

const MainCommandEntry* CMainCommandTable::GetEntry(int category, int position) const
{
    if (category < 0 || category >= CategoryCount)
        return nullptr;
    const MainCommandCategory& c = kCategories[category];
    // A position past the category's end gives null too, so a button without a command needs no
    // special case in OnButton.
    return position >= 0 && position < c.count ? &c.entries[position] : nullptr;
}

// A category with a single entry, such as kArmy, gives 0 and therefore acts at once when pressed;
// kCastle with four entries gives 3.
int CMainCommandTable::GetSubCount(int category) const
{
    return category >= 0 && category < CategoryCount ? kCategories[category].count - 1 : 0;
}

const GameDlgControlPlace* GetCommandPanelLayout() { return kPanelLayout; }

// With a full height of 280 and buttons of 40, Full gives 280, One 240 and None 280 - 80 - 16 =
// 184.
int CommandPanelHeight(PanelRows rows, int fullHeight, int buttonHeight)
{
    switch (rows) {
    case PanelRows::Full:
        return fullHeight;
    case PanelRows::One:
        return fullHeight - buttonHeight;
    case PanelRows::None:
        break;
    }
    return fullHeight - 2 * buttonHeight - 16;
}

// GetRows gives One or None afterwards, not Full. Unlike OnButton this reports no size change, so
// a caller who needs one must compare GetRows before and after.
void CCommandPanelRows::ShowRows(bool shown)
{
    m_shown = shown;
    m_open = -1;
}

PanelRows CCommandPanelRows::GetRows() const
{
    // Tested first because OnButton does not look at m_shown: a category opened while the rows are
    // hidden must not make the panel taller.
    if (!m_shown)
        return PanelRows::None;
    return IsCategoryOpen() ? PanelRows::Full : PanelRows::One;
}

// Position 0 is the category button, later positions its sub-commands. From a closed row, pressing
// category 3 opens it and reports a resize; position 2 then closes it, reports a resize and posts
// 32832. Going straight from open category 3 to 4 keeps the panel at Full, so no resize is
// reported.
CCommandPanelRows::Press CCommandPanelRows::OnButton(int category, int position)
{
    Press press;
    const PanelRows before = GetRows();
    if (position == 0) {
        if (IsCategoryOpen() && category == m_open) {
            m_open = -1;
            press.resized = GetRows() != before;
            return press;
        }
        // A category without sub-commands falls through and posts its own entry, as kArmy does
        // with 32800.
        if (m_table.HasSubCommands(category)) {
            m_open = category;
            press.resized = GetRows() != before;
            return press;
        }
    }
    // Closing comes before the lookup, so a button that has no entry still closes the second row
    // and leaves postId at 0.
    m_open = -1;
    press.resized = GetRows() != before;
    if (const MainCommandEntry* entry = m_table.GetEntry(category, position))
        press.postId = entry->commandId;
    return press;
}

// Crests and pictures carry a zero width and height, only a position; the text parts carry a full
// box.
std::vector<HeaderPlace> CommandPanelHeaderPlaces(int mode, const HeaderFacts& facts)
{
    std::vector<HeaderPlace> places;
    if (mode == 0 || mode == 1) {
        places.push_back({HeaderPart::Crest, -1, 8, 4, 0, 0});
        places.push_back({HeaderPart::ClanName, -1, 40, 8, 80, 16});
        places.push_back({HeaderPart::Prestige, -1, 172, 8, 32, 16});
        if (mode == 1)
            places.push_back({HeaderPart::Friendship, -1, 256, 8, 24, 16});
        // The marriage picture moves up when there is no alliance: it stands at 292 alone and at
        // 320 beside the alliance picture.
        int x = 292;
        if (facts.allied) {
            places.push_back({HeaderPart::Alliance, 432, x, 4, 0, 0});
            x = 320;
        }
        if (facts.married)
            places.push_back({HeaderPart::Marriage, 433, x, 4, 0, 0});
    } else if (mode == 2) {
        places.push_back({HeaderPart::Picture, 1114, 8, 4, 0, 0});
        places.push_back({HeaderPart::Text, -1, 40, 8, 80, 16});
    } else if (mode == 3) {
        places.push_back({HeaderPart::Picture, 1115, 8, 4, 0, 0});
    }
    return places;
}

// A mode without header parts still gets a background, 578.
int CommandPanelHeaderBackground(int mode)
{
    switch (mode) {
    case 0:
        return 580;
    case 1:
        return 579;
    case 2:
    case 3:
        return 577;
    default:
        return 578;
    }
}

// The order of the tests is the order of the icons, and a fact that does not hold leaves no gap.
// At most four icons result, as many as the layout has places from 2460 on.
std::vector<StatusIcon> CollectStatusIcons(const StatusIconFacts& facts)
{
    std::vector<StatusIcon> icons;
    if (facts.idleRonin > 0) {
        CString text;
        text.Format("城中有%d個浪人。", facts.idleRonin);
        icons.push_back({431, text});
    }
    if (facts.merchant)
        icons.push_back({440, CString("商人來了。")});
    if (facts.typhoon)
        icons.push_back({443, CString("遭到颱風侵襲。")});
    if (facts.delegated) {
        CString text;
        // The casts pass plain character pointers, since a variadic call does not convert a
        // CString argument by itself.
        text.Format("%s委任 : %s", static_cast<const char*>(facts.policy),
                    facts.target.IsEmpty() ? "？？" : static_cast<const char*>(facts.target));
        icons.push_back({402, text});
    }
    return icons;
}

const GameDlgControlPlace* GetInfoBarLayout() { return kBarLayout; }

std::vector<int> InfoBarTiles(int clientWidth, int leftWidth, int tileWidth, int rightWidth)
{
    std::vector<int> tiles;
    // A missing picture has no width; stepping by it would never end.
    if (tileWidth <= 0)
        return tiles;
    // A client width of 800 with end pictures of 100 and tiles of 200 gives 100, 300 and 500. The
    // last tile may reach past the right picture's left edge, as only its start is tested.
    for (int x = leftWidth < 0 ? 0 : leftWidth; x < clientWidth - rightWidth; x += tileWidth)
        tiles.push_back(x);
    return tiles;
}

// An invalid daimyo gives an empty text. Without a valid head the clan name stands alone, with no
// trailing space.
CString InfoBarDaimyouText(CDaimyouHandle daimyou)
{
    CString text;
    if (!IsValidDaimyou(daimyou))
        return text;
    text = daimyou->GetClanName();
    const CBushouHandle head = daimyou->GetGeneral();
    if (IsValidBushou(head)) {
        text += " ";
        text += head->GetFullName();
    }
    return text;
}

CString InfoBarCellText(const CMapPoint& point)
{
    CString text;
    CWorld* world = GetCurrentWorld();
    if (!point.IsValid() || !world)
        return text;
    CMapCellHandle cell;
    world->GetMapCell(point, cell);
    if (!IsValidMapCell(cell))
        return text;
    // A castle cell is described by its castle alone; the province and cell name below serve the
    // other cells.
    if (cell->IsCastle()) {
        const CShiroHandle castle = cell->GetCastle();
        if (!IsValidShiro(castle))
            return text;
        // The owner is asked for only after the empty and independent cases are ruled out. If it
        // is not valid even then, the castle's name stands alone.
        if (castle->IsEmpty()) {
            text.Format("未統治 %s", castle->GetFullName());
        } else if (castle->HasIndependentLord()) {
            text.Format("獨立勢力 %s", castle->GetFullName());
        } else {
            const CDaimyouHandle owner = castle->GetOwner();
            if (IsValidDaimyou(owner)) {
                text = owner->GetClanName();
                text += " ";
            }
            text += castle->GetFullName();
        }
        return text;
    }
    const CCountryHandle province = cell->GetCountry();
    if (IsValidCountry(province)) {
        text = province->GetName();
        text += " ";
    }
    text += cell->GetName();
    return text;
}
