/*
 * Sorts menu ids into commands, derives the enabled and checked state from that, and builds the
 * messages for going to the headquarters and for waiting. Item states depend only on the id and
 * the state passed in. The one thing stored here is the table of window classes, filled by
 * registration and read when a command opens a window.
 */
#include "map/MainMapMenu.h"

#include "map/MainMapArea.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Validity.h"

namespace {

struct IdRange {
    unsigned first, last;
};
// The player commands the turn process dispatches.
constexpr IdRange kPostedIds[] = {
    {32800, 32800}, {32811, 32812}, {32830, 32836}, {32840, 32847}, {32850, 32858},
    {32860, 32865}, {32870, 32875}, {32921, 32929},
};

// Indexed by MainMapWindow; Count gives the length and is not a window itself.
const CRuntimeClass* g_windows[static_cast<int>(MainMapWindow::Count)] = {};

}  // namespace

MainMapCommand ClassifyMainMapCommand(unsigned id)
{
    // Both ends of a range belong to it, so 32830 and 32836 are posted. The ranges are tested
    // before the single ids, so an id listed in both places would count as posted.
    for (const IdRange& r : kPostedIds)
        if (id >= r.first && id <= r.last)
            return MainMapCommand::Posted;
    switch (id) {
    case ID_MAP_LOAD: return MainMapCommand::Load;
    case ID_MAP_SAVE: return MainMapCommand::Save;
    case ID_MAP_WAIT: return MainMapCommand::Wait;
    case ID_MAP_HEADQUARTERS: return MainMapCommand::Headquarters;
    case ID_MAP_INFLUENCE: return MainMapCommand::Influence;
    case ID_MAP_BORDER: return MainMapCommand::Border;
    case ID_MAP_SMALL_MAP: return MainMapCommand::SmallMap;
    case ID_MAP_MIDDLE_MAP: return MainMapCommand::MiddleMap;
    case ID_MAP_IDLE_GENERALS: return MainMapCommand::IdleGenerals;
    default: return MainMapCommand::None;
    }
}

MainMapItemState GetMainMapItemState(unsigned id, const MainMapMenuState& state)
{
    MainMapItemState item;
    switch (ClassifyMainMapCommand(id)) {
    case MainMapCommand::None:
    case MainMapCommand::SmallMap:
        // ruled stays false, so the caller must ignore enabled and leave the item as it is.
        return item;
    case MainMapCommand::Load:
        item.ruled = true;
        item.enabled = state.playerTurn && state.savedGameExists;
        return item;
    case MainMapCommand::Influence:
    case MainMapCommand::Border:
        item.ruled = true;
        item.enabled = true;
        // Both overlays share this case, and the id decides which flag sets the check mark.
        item.check = (id == ID_MAP_INFLUENCE ? state.influence : state.border) ? 1 : 0;
        return item;
    default:
        // While a command shows its marks on the map, no other command starts.
        item.ruled = true;
        item.enabled = !state.markersShown && state.playerTurn;
        return item;
    }
}

bool IsPlayerTurn(CDaimyouHandle turn) { return IsValidDaimyou(turn) && turn->IsPlayer(); }

bool MakeHeadquartersPost(CDaimyouHandle turn, MapPost& post)
{
    // On failure the post is left untouched, so the caller must look at the result before sending
    // it.
    if (!IsValidDaimyou(turn))
        return false;
    const CShiroHandle castle = turn->GetHeadquarters();
    if (!IsValidShiro(castle))
        return false;
    post.code = kMapGoToCell;
    post.a = static_cast<int32_t>(PackMapCell(castle->GetPosition()));
    post.b = 0;
    return true;
}

MapPost MakeWaitPost()
{
    MapPost post;
    post.code = kMapRightPress;
    post.a = 1;
    post.b = 0;
    return post;
}

const CRuntimeClass* RegisterMainMapWindow(MainMapWindow which, const CRuntimeClass* windowClass)
{
    const int i = static_cast<int>(which);
    // Null can mean a bad index as well as an empty slot.
    if (i < 0 || i >= static_cast<int>(MainMapWindow::Count))
        return nullptr;
    const CRuntimeClass* was = g_windows[i];
    g_windows[i] = windowClass;
    return was;
}

const CRuntimeClass* GetMainMapWindow(MainMapWindow which)
{
    const int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(MainMapWindow::Count) ? g_windows[i] : nullptr;
}
