/*
 * Turns mouse events on the map into messages, and cells into the texts and values of the status
 * panes and the information bar. A press stores its cell and the matching release compares against
 * it, so presses must be reported before releases. The functions fill a post or call the bar, and
 * leave sending and drawing to others.
 */
#include "map/MainMapInput.h"

#include "map/MainMapArea.h"
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdio>

namespace {
MapPost CellPost(int32_t code, const CMapPoint& cell)
{
    MapPost post;
    post.code = code;
    // The cell travels packed in a, and b stays 0: cell (3,2) becomes 2 * 65536 + 3 = 131075.
    post.a = static_cast<int32_t>(PackMapCell(cell));
    return post;
}

CMapCellHandle RecordOf(const CMapPoint& cell)
{
    if (!cell.IsValid())
        return CMapCellHandle();
    return CMapCellHandle(cell);
}
}  // namespace

bool CMainMapClicks::LeftUp(const CMapPoint& cell, MapPost& post) const
{
    if (cell != m_leftDown)
        return false;
    post = CellPost(kMapLeftClick, cell);
    return true;
}

bool CMainMapClicks::RightDown(const CMapPoint& cell, const Buttons& held, MapPost& post)
{
    // The cell is stored before the buttons are tested, so a press with Shift held posts nothing
    // itself but still lets RightUp post a click.
    m_rightDown = cell;
    if (!held.right || held.left || held.middle || held.shift || held.ctrl)
        return false;
    post = MapPost();
    post.code = kMapRightPress;
    post.a = 1;
    return true;
}

bool CMainMapClicks::RightUp(const CMapPoint& cell, MapPost& post) const
{
    if (cell != m_rightDown)
        return false;
    post = CellPost(kMapRightClick, cell);
    return true;
}

std::string FormatMapDebugPane(int mouseX, int mouseY, const CMapPoint& cell)
{
    int cost = -1;
    unsigned flags = 0;
    const CMapCellHandle record = RecordOf(cell);
    if (IsValidMapCell(record)) {
        cost = std::min(record->GetMoveCost(), 255);
        flags = record->GetFlags() & 0xFF;
    }
    char text[64];
    // snprintf cuts the text to the buffer and always terminates it.
    std::snprintf(text, sizeof text, "(%4d,%4d)-(%3d,%3d),%3d,0x%04X", mouseX, mouseY, cell.x, cell.y, cost, flags);
    return text;
}

const char* GetMapTerrainPaneText(const CMapPoint& cell)
{
    const CMapCellHandle record = RecordOf(cell);
    return IsValidMapCell(record) ? record->GetTerrainName() : nullptr;
}

const char* GetMapNamePaneText(const CMapPoint& cell)
{
    const CMapCellHandle record = RecordOf(cell);
    return IsValidMapCell(record) ? record->GetName() : nullptr;
}

void FeedMainInfoBar(CMainInfoBarTarget& bar, int bits, CDaimyouHandle turn, const CMapPoint& hover)
{
    const bool validTurn = IsValidDaimyou(turn);
    if (bits & kInfoBarDate) {
        CGameStateHandle state(0);
        if (IsValidGameState(state))
            bar.SetDate(state->GetYear(), state->GetMonth());
        else
            bar.SetDate(-1, -1);
    }
    if (bits & kInfoBarCrest)
        bar.SetCrest(validTurn ? turn->GetCrestPicture() : -1);
    if (bits & kInfoBarDaimyou)
        bar.SetDaimyouLabel(turn, false);
    // On any other turn no call is made and the bar keeps its place label, whereas the crest is
    // reset to -1.
    if ((bits & kInfoBarPlace) && validTurn && turn->IsPlayer())
        bar.SetPlaceLabel(hover, false);
}
