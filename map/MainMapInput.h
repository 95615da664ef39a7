#pragma once
// The mouse on the main map: which cell a press and a release hit, what they
// post to the running process chain, and the texts of the three status panes.
// The view never acts on a click itself; the waiting process decides.

#include "map/MapPoint.h"
#include "world/Handles.h"

#include <cstdint>
#include <string>

// Process messages of the main map.
enum : int32_t {
    kMapLeftClick = 32769,   // packed cell, 0
    kMapRightClick = 32770,  // packed cell, 0
    kMapRightPress = 4,      // 1, 0
    kMapGoToCell = 0,        // packed cell, 0
    kMapAnimationEnded = 32773,
};

struct MapPost {
    int32_t code = 0;
    int32_t a = 0;
    int32_t b = 0;
};

class CMainMapClicks {
public:
    struct Buttons {
        bool left = false;
        bool right = false;
        bool middle = false;
        bool shift = false;
        bool ctrl = false;
    };

    void LeftDown(const CMapPoint& cell) { m_leftDown = cell; }
    // A release on the cell of the press posts a left click.
    bool LeftUp(const CMapPoint& cell, MapPost& post) const;
    // A plain press of the right button alone posts message 4.
    bool RightDown(const CMapPoint& cell, const Buttons& held, MapPost& post);
    bool RightUp(const CMapPoint& cell, MapPost& post) const;
    // Ctrl without Shift on a right double-click asks for more player clans.
    static bool ChoosesPlayers(const Buttons& held) { return held.ctrl && !held.shift; }

private:
    CMapPoint m_leftDown = CMapPoint(0, 0);
    CMapPoint m_rightDown = CMapPoint(0, 0);
};

// "(%4d,%4d)-(%3d,%3d),%3d,0x%04X": the mouse's client point, the cell, its
// movement cost capped at 255 and the low byte of its flags; -1 and 0 off the map.
std::string FormatMapDebugPane(int mouseX, int mouseY, const CMapPoint& cell);
// The terrain name and the display name of the cell; none (the pane keeps
// its text) for a cell off the map or without a record.
const char* GetMapTerrainPaneText(const CMapPoint& cell);
const char* GetMapNamePaneText(const CMapPoint& cell);

// The main information bar as the main map feeds it.
class CMainInfoBarTarget {
public:
    // -1 and -1 without a game state.
    virtual void SetDate(int year, int month) = 0;
    // -1 without a clan whose turn it is.
    virtual void SetCrest(int picture) = 0;
    // Not forced: the bar redraws only what changed.
    virtual void SetDaimyouLabel(CDaimyouHandle daimyo, bool force) = 0;
    virtual void SetPlaceLabel(const CMapPoint& cell, bool force) = 0;

protected:
    ~CMainInfoBarTarget() = default;
};

enum : int { kInfoBarDate = 1, kInfoBarCrest = 2, kInfoBarDaimyou = 4, kInfoBarPlace = 8, kInfoBarAll = 0xF };

// The parts of the bar the bits name: the date, the crest and the label of
// the clan whose turn it is, and the place under the mouse, which follows
// only a player's turn.
void FeedMainInfoBar(CMainInfoBarTarget& bar, int bits, CDaimyouHandle turn, const CMapPoint& hover);
