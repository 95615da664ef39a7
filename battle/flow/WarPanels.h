#pragma once
// What the battle view's bar, small map and information windows show, and
// what the battle menu's commands decide, without any window: the windows
// (battle/flow/win) only put these texts and pictures on their controls.

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "world/Handles.h"

#include <string>

class CWarBattleView;
class CWarButai;
class CWarButaiPtrList;
class CWarGundan;
class CWarViewScene;

// ---- the information bar

// "%2d月%2d日": the game's month and the battle's day, day 1 before the first day begins.
std::string WarBarDateText(int month, int dayCount);
// The weather picture of today's weather.
int WarBarWeatherPicture(int weather);
// The wind picture: the wind's direction turned with the view; 4 (no wind) has its own.
int WarBarWindPicture(int wind, int rotation);
// The army's name as the bar shows it; false when the commander's house has
// no name to give (and the bar keeps what it showed). No commander: false.
bool WarBarGundanName(const CWarGundan* army, std::string& name);

// The six texts about the cell under the pointer.
struct CWarCellTexts {
    std::string terrain, effectLabel, effect, heightLabel, height, works;
};
// False without a battle or for a cell off the map (the bar keeps its texts).
bool WarBarCellTexts(CPoint cell, CWarCellTexts& out);

// ---- the small map

// Control pixels and battlefield pixels: the isometric battlefield scaled
// into the control, 128 pixels of its height treated as margin.
class CWarSmallMapGeometry {
public:
    // False, and nothing scales, while either size is not positive.
    bool Set(SIZE control, SIZE field, SIZE marker = SIZE{4, 4});
    bool IsReady() const { return m_ready; }
    // Where the marker of a unit on the (already turned) cell goes; a unit off
    // the map (a negative cell) lands outside the control.
    POINT MarkerPosition(CPoint turnedCell) const;
    // The view rectangle (battlefield pixels) in control pixels.
    RECT ScaleViewRect(const RECT& field) const;
    // A click in the control, in battlefield pixels.
    POINT ClickToField(POINT control) const;

private:
    SIZE m_control = SIZE{240, 120};
    SIZE m_field = SIZE{0, 0};
    SIZE m_marker = SIZE{4, 4};
    bool m_ready = false;
};
// The marker picture of a unit: the leaders' own, the others' own, by side.
int WarSmallMapMarkerPicture(const CWarButai* unit, bool ownArmy);

// ---- the unit information window

struct CWarButaiInfoTexts {
    std::string name, clan, role;
    std::string battle, command, intelligence, politics;
    std::string troops, kind, morale, acted, status;
    CDaimyouHandle house;  // the null daimyo for a general of none
    int face = -1;
    bool canOpenBushou = false;
    bool hasHayauma = false;
    std::string hayauma;
    // 0 hide the policy fields, 1 show them, 2 leave them as they are
    // (a unit in formation with a policy).
    int policyMode = 0;
    std::string policy;
    bool showJoin = false;
    std::string joinName;
    bool showFormation = false;
    std::string formation, strong, weak;
};
// False for no unit: the window leaves everything as it is.
bool WarButaiInfoTextsOf(const CWarButai* unit, CWarButaiInfoTexts& out);

// ---- the army information window

struct CWarGundanInfoTexts {
    bool hasCommander = false;
    CDaimyouHandle house;  // valid: show its crest
    std::string clan, commander;
    int face = -1;
    std::string troops, units, morale, supplies;
};
// False for no army.
bool WarGundanInfoTextsOf(const CWarGundan* army, CWarGundanInfoTexts& out);

// ---- the battle menu's commands

// Every unit of the battle for the unit list: the active army's field and
// reserve units, then the other army's; false without an active army.
bool CollectWarButaiListUnits(CWarButaiPtrList& out);
// The list's pick: the view centres on the first picked unit when it stands on the map.
bool CenterOnPickedButai(CWarViewScene* view, const CWarButaiPtrList& picked);
// "靜觀": asks the commander-in-chief's confirmation (message 6062, OK and
// Cancel) and closes the player's input for the phase; false when the input
// was not open or the player cancelled.
bool WarWatchPhase(CWarBattleView& view);
// "委任": the units still to act go to the computer, which acts for them at once.
bool WarDelegatePhase(CWarBattleView& view);
// "解除": the player takes his units back at the end of the turn.
void WarEndDelegation();
