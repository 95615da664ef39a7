#pragma once
// The campaign menu of the main map: which of its ids the view carries out
// itself, which it passes to the running process chain, and when each is
// enabled or checked. The command panel sends the same ids, and the group ids
// that have no menu item of their own.

#include "map/MainMapInput.h"
#include "world/Handles.h"

struct CRuntimeClass;

enum : unsigned {
    ID_MAP_LOAD = 32901,
    ID_MAP_SAVE = 32902,
    ID_MAP_WAIT = 32905,
    ID_MAP_INFLUENCE = 32941,
    ID_MAP_BORDER = 32943,
    ID_MAP_IDLE_GENERALS = 32944,
    ID_MAP_HEADQUARTERS = 32945,
    ID_MAP_SMALL_MAP = 32946,
    ID_MAP_MIDDLE_MAP = 32947,
};

enum class MainMapCommand {
    None,          // not the view's: the document or the frame handles it
    Posted,        // handed to the running process chain
    Load,          // the document loads; the view only enables it
    Save,          // the document saves; the view only enables it
    Wait,          // "靜觀(&X)": the same message as a plain right press
    Headquarters,  // centre on the turn clan's headquarters
    Influence,
    Border,
    SmallMap,
    MiddleMap,
    IdleGenerals,  // the generals who can still act
};

MainMapCommand ClassifyMainMapCommand(unsigned id);

// What the enable rules look at.
struct MainMapMenuState {
    bool playerTurn = false;  // the turn clan is valid and held by a player
    bool markersShown = false;
    bool savedGameExists = false;
    bool influence = false;
    bool border = false;
};

struct MainMapItemState {
    bool ruled = false;  // the view has a rule for the item (else it stays as others leave it)
    bool enabled = false;
    int check = -1;      // 0 or 1; -1 leaves the mark alone
};

MainMapItemState GetMainMapItemState(unsigned id, const MainMapMenuState& state);
// The rules' view of the turn clan.
bool IsPlayerTurn(CDaimyouHandle turn);

// Message 0 with the cell of the turn clan's headquarters; false without a
// valid headquarters.
bool MakeHeadquartersPost(CDaimyouHandle turn, MapPost& post);
// Message 4 with 1 and 0.
MapPost MakeWaitPost();

// Windows the menu opens that belong to other parts. Each registers its class
// when it comes; until then the command opens nothing.
enum class MainMapWindow { MiddleMap, IdleGenerals, Count };
// Answers the class registered before.
const CRuntimeClass* RegisterMainMapWindow(MainMapWindow which, const CRuntimeClass* windowClass);
// None when nothing is registered.
const CRuntimeClass* GetMainMapWindow(MainMapWindow which);
