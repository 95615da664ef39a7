#pragma once
// What the main command panel and the main information bar decide without a
// window: the nine command categories and their buttons, which rows the panel
// shows and what a button press does, where the header's pictures go, the
// order of the castle's status icons and how the bar's background is tiled.

#include "runtime/GameDlgLayout.h"
#include "platform/core/String.h"
#include "world/Handles.h"

#include <vector>

struct MainCommandEntry {
    int commandId;
    const char* label;
    int icon;
    int helpMessage;
};

struct MainCommandCategory {
    const MainCommandEntry* entries;
    int count;
};

// Entry 0 of a category is the category itself, the later ones its
// sub-commands.
class CMainCommandTable {
public:
    enum { CategoryCount = 9 };
    CMainCommandTable();
    // None outside the table.
    const MainCommandEntry* GetEntry(int category, int position) const;
    int GetSubCount(int category) const;
    bool HasSubCommands(int category) const { return GetSubCount(category) > 0; }
    int GetLargestSubCount() const { return m_largest; }

private:
    int m_largest;
};

enum CommandPanelId : int {
    kCommandPanelTemplate = 207,
    kCommandPanelBackground = 587,
    kCommandPanelMove = 2431,
    kCommandPanelProvince = 2432,
    kCommandPanelCastle = 2433,
    kCommandPanelDaimyouInfo = 2434,
    kCommandPanelBushouInfo = 2435,
    kCommandPanelCountryInfo = 2436,
    kCommandPanelShiroInfo = 2437,
    kCommandPanelHeader = 2441,
    kCommandPanelFace = 2450,
    kCommandPanelLordName = 2451,
    kCommandPanelInCastle = 2452,
    kCommandPanelOutside = 2453,
    kCommandPanelGold = 2454,
    kCommandPanelDefense = 2459,
    kCommandPanelFirstIcon = 2460,
    kCommandPanelFlag = 2464,
    kCommandPanelFirstCategory = 2411,
    kCommandPanelFirstSub = 2421,
    kCommandPanelButtons = 10,
};
const GameDlgControlPlace* GetCommandPanelLayout();

// The panel's three heights.
enum class PanelRows { None, One, Full };
// The window height of each: full less one button row, or less two and 16.
int CommandPanelHeight(PanelRows rows, int fullHeight, int buttonHeight);

// The rows of the panel: shown only for a castle of the clan whose turn it
// is; a category with sub-commands opens them in the second row.
class CCommandPanelRows {
public:
    struct Press {
        int postId = 0;  // the command to post; 0 none
        bool resized = false;
    };
    // Shows or hides the category row; either closes the sub-commands.
    void ShowRows(bool shown);
    Press OnButton(int category, int position);
    PanelRows GetRows() const;
    int GetOpenCategory() const { return m_open; }
    bool IsCategoryOpen() const { return m_open >= 0 && m_open <= 9; }
    bool AreRowsShown() const { return m_shown; }
    const CMainCommandTable& GetTable() const { return m_table; }

private:
    CMainCommandTable m_table;
    bool m_shown = false;
    int m_open = -1;
};

// ---- the panel's header
enum class HeaderPart { Crest, ClanName, Prestige, Friendship, Alliance, Marriage, Picture, Text };
struct HeaderPlace {
    HeaderPart part;
    int picture;  // for Alliance, Marriage and Picture
    int x, y, width, height;
};
struct HeaderFacts {
    bool allied = false;
    bool married = false;
};
// Mode 0 and 1: a clan's castle (1 another clan's, with the friendship);
// 2 an independent lord; 3 an empty castle; anything else nothing.
std::vector<HeaderPlace> CommandPanelHeaderPlaces(int mode, const HeaderFacts& facts);
int CommandPanelHeaderBackground(int mode);

// ---- status icons, in the order they fill the slots
struct StatusIconFacts {
    int idleRonin = 0;
    bool merchant = false;
    bool typhoon = false;
    bool delegated = false;
    CString policy;
    CString target;  // empty: no valid target
};
struct StatusIcon {
    int picture;
    CString text;
};
std::vector<StatusIcon> CollectStatusIcons(const StatusIconFacts& facts);

// ---- the main information bar
enum InfoBarId : int {
    kInfoBarTemplate = 171,
    kInfoBarYear = 2320,
    kInfoBarMonth = 2321,
    kInfoBarCrestItem = 2322,
    kInfoBarLocation = 2323,
    kInfoBarLeftPicture = 554,
    kInfoBarTilePicture = 555,
    kInfoBarRightPicture = 556,
    kInfoBarDefaultCrest = 568,
};
struct InfoBarButton {
    int id;
    int picture;
};
extern const InfoBarButton kInfoBarButtons[10];
const GameDlgControlPlace* GetInfoBarLayout();
// The left edges of the tiles between the two end pictures; none when the
// tile has no width.
std::vector<int> InfoBarTiles(int clientWidth, int leftWidth, int tileWidth, int rightWidth);

class CMapPoint;
// The location line: the clan and its head, or what lies at a map cell.
CString InfoBarDaimyouText(CDaimyouHandle daimyou);
CString InfoBarCellText(const CMapPoint& point);
