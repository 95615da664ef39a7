#pragma once
// The mouse on the main map: which cell a press and a release hit, what they
// post to the running process chain, and the texts of the three status panes.
// The view never acts on a click itself; the waiting process decides.

#include "map/MapPoint.h"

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

    const CMapPoint& GetLeftDownCell() const { return m_leftDown; }
    const CMapPoint& GetRightDownCell() const { return m_rightDown; }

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
