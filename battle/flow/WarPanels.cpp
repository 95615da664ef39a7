/*
 * Turns the state of the running battle into the strings, picture numbers and pixel positions that
 * the battle windows display, and carries out the battle menu's commands. The display functions
 * read the manager, map, unit or army and fill a structure owned by the caller; a false return
 * means there was nothing to show. The small map geometry keeps three sizes and has to be given
 * them through Set before it scales anything. The watch and delegate commands share one pattern:
 * check that command input is open, drop the mouse handlers and queue the after-command state on
 * the manager.
 */
#include "battle/flow/WarPanels.h"

#include "battle/flow/WarViewScene.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstdio>

namespace {

const uint32_t kWatchQuestionMessage = 6062;
const unsigned kWatchBoxType = 0x801;
const int kWatchCancelAnswer = 2;

std::string PanelNumber(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Asks Exists before Get, so the panel functions can be called outside a battle and see a null
// manager.
CWarManager* PanelManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

// A null army and an army without a commander both give the default handle, so callers need one
// IsValidBushou test for either case.
CBushouHandle CommanderGeneralOf(const CWarGundan* army)
{
    const CWarButai* chief = army ? army->GetShushou() : nullptr;
    return chief ? chief->GetBushou() : CBushouHandle();
}

}  // namespace

std::string WarBarDateText(int month, int dayCount)
{
    char text[32];
    // Numbers are padded to two places, and day 0 is shown as day 1: month 4 with dayCount 0 gives
    // " 4月 1日".
    std::snprintf(text, sizeof text, "%2d月%2d日", month, dayCount == 0 ? 1 : dayCount);
    return text;
}

int WarBarWeatherPicture(int weather)
{
    switch (weather) {
    case 1: return 2985;
    case 2: return 2983;
    case 3: return 2986;
    default: return 2984;
    }
}

int WarBarWindPicture(int wind, int rotation)
{
    // This test has to come before the mask below, which would fold 4 onto direction 0 and show a
    // wind on a calm day.
    if (wind < 0 || wind > 3)
        return 2956;
    static const int kByDirection[4] = {2955, 2954, 2957, 2958};
    // The mask wraps the turned direction into 0 to 3: wind 3 with rotation 2 gives 5, which
    // becomes index 1 and picture 2954.
    return kByDirection[(wind + rotation) & 3];
}

bool WarBarGundanName(const CWarGundan* army, std::string& name)
{
    const CBushouHandle g = CommanderGeneralOf(army);
    if (!IsValidBushou(g))
        return false;
    // Independent and Ikko generals are named by their kind before the house is looked at, so they
    // need no valid daimyo. The name is written only on the paths that return true.
    if (g->IsIndependent()) {
        name = "獨立勢力";
        return true;
    }
    if (g->IsIkkoRebel()) {
        name = "一向起義";
        return true;
    }
    const CDaimyouHandle house = g->GetDaimyou();
    if (!IsValidDaimyou(house))
        return false;
    name = house->GetClanName();
    return true;
}

bool WarBarCellTexts(CPoint cell, CWarCellTexts& out)
{
    CWarMap* map = CWarMap::Get();
    // The cell is checked before anything is written, so out keeps its old texts on false.
    if (!PanelManager() || !map || !map->IsValidCell(cell))
        return false;
    const int k = map->GetTerrain(cell.x, cell.y);
    out.terrain = GetTerrainName(k);
    out.effectLabel = "地形效果";
    char text[64];
    std::snprintf(text, sizeof text, "%2d/%d", GetTerrainEffectA(k) & 0xFF, GetTerrainEffectB(k) & 0xFF);
    out.effect = text;
    out.heightLabel = "高度";
    out.height = PanelNumber(map->GetHeightChecked(cell.x, cell.y));
    // The gate loop below appends to works, so a structure reused from the previous cell must be
    // emptied first.
    out.works.clear();
    if (const CWarStructure* work = map->GetStructureList().FindAt(cell)) {
        // A structure's durability is shown only while the terrain is kind 18 or 19; on other
        // terrain a structure that is found adds no text.
        if (k == 18 || k == 19) {
            std::snprintf(text, sizeof text, "%s %d ", GetTerrainName(k), static_cast<int>(work->GetDurability()));
            out.works = text;
        }
    }
    // Gates are looked up by cell and direction, so one cell can contribute up to four entries,
    // appended after the structure's text.
    for (int d = 0; d < 4; ++d)
        if (const CWarGate* gate = map->GetGateList().FindAt(cell, d)) {
            std::snprintf(text, sizeof text, "門(%s) %d ", GetDirectionName(d), static_cast<int>(gate->GetDurability()));
            out.works += text;
        }
    return true;
}

// The sizes are stored even when the result is false. m_ready then guards the three scaling
// methods, which divide by the field or control size.
bool CWarSmallMapGeometry::Set(SIZE control, SIZE field, SIZE marker)
{
    m_control = control;
    m_field = field;
    m_marker = marker;
    m_ready = control.cx > 0 && control.cy > 0 && field.cx > 0 && field.cy > 0;
    return m_ready;
}

// Isometric projection: the difference of the cell coordinates gives x and their sum gives y. With
// a 240x120 control, a 4800x1280 field and a 4x4 marker, cell (10,4) gives x = 120 + 288*240/4800
// = 134, less 2 for half the marker, so 132. The margin b is 120*128/1280 = 12, and y =
// 400*132/1280 - 6 = 35.
POINT CWarSmallMapGeometry::MarkerPosition(CPoint cell) const
{
    const int wc = m_control.cx, hc = m_control.cy, mw = m_marker.cx, mh = m_marker.cy;
    // The point lies one marker size beyond the lower right corner, so no part of the marker
    // shows. It skips the clamping below, which would pull it back to the edge.
    if (!m_ready || cell.x < 0 || cell.y < 0)
        return POINT{wc + mw, hc + mh};
    const int wm = m_field.cx, hm = m_field.cy;
    int px = wc / 2 + (cell.x * 48 - cell.y * 48) * wc / wm;
    const int b = hc * 128 / hm;
    int py = (cell.x * 24 + cell.y * 24 + 64) * (hc + b) / hm - b / 2;
    px -= mw / 2;
    // Clamping keeps the whole marker inside the control for units near the edge of the field.
    px = px < 0 ? 0 : px > wc - mw ? wc - mw : px;
    py = py < 0 ? 0 : py > hc - mh ? hc - mh : py;
    return POINT{px, py};
}

// Uses the same margin b as MarkerPosition so that the view frame and the markers line up. With a
// control height of 120 and a field height of 1280, field row 64 lands on 6 - 6 = 0 and row 1216
// on 125 - 6 = 119. The result is not clamped, so a view reaching into the margin gives
// coordinates outside the control.
RECT CWarSmallMapGeometry::ScaleViewRect(const RECT& r) const
{
    if (!m_ready)
        return RECT{0, 0, 0, 0};
    const int wc = m_control.cx, hc = m_control.cy, wm = m_field.cx, hm = m_field.cy;
    const int b = hc * 128 / hm;
    return RECT{static_cast<LONG>(r.left * wc / wm), static_cast<LONG>(r.top * (hc + b) / hm - b / 2),
                static_cast<LONG>(r.right * wc / wm), static_cast<LONG>(r.bottom * (hc + b) / hm - b / 2)};
}

// Goes the opposite way to ScaleViewRect, leaving 64 pixels of margin at the top and bottom. With
// the same heights of 120 and 1280, a click at y 60 gives 60*1152/120 + 64 = 640, the middle of
// the field.
POINT CWarSmallMapGeometry::ClickToField(POINT p) const
{
    if (!m_ready)
        return POINT{0, 0};
    return POINT{static_cast<LONG>(p.x * m_field.cx / m_control.cx),
                 static_cast<LONG>(p.y * (m_field.cy - 128) / m_control.cy + 64)};
}

int WarSmallMapMarkerPicture(const CWarButai* unit, bool ownArmy)
{
    // A null unit counts as an ordinary one and gets the plain marker of its side.
    const bool leader = unit && (unit->IsShushou() || unit->IsFukushou() || unit->IsGunshi());
    if (ownArmy)
        return leader ? 3017 : 3018;
    return leader ? 3020 : 3021;
}

// Some texts are written only when their flag says so: policy only in policyMode 1, and the three
// formation texts only with showFormation. A reader must test the flag first, because a reused
// structure can still hold the previous unit's text.
bool WarButaiInfoTextsOf(const CWarButai* unit, CWarButaiInfoTexts& out)
{
    if (!unit)
        return false;
    const CBushouHandle g = unit->GetBushou();
    out.face = unit->GetFaceImageIndex();
    out.name = unit->GetFullName();
    out.house = IsValidBushou(g) ? g->GetDaimyou() : CDaimyouHandle();
    out.clan = IsValidDaimyou(out.house) ? out.house->GetClanName() : "";
    // The first match wins, so a supply unit that also holds a command post shows the post.
    out.role = unit->IsShushou()            ? "主將"
               : unit->IsFukushou()         ? "副將"
               : unit->IsGunshi()           ? "軍師"
               : unit->IsKnownSupplyUnit()  ? "軍糧"
                                            : "";
    int battle = IsValidBushou(g) ? g->GetBattle() : 0;
    // The battle value is capped at 110 for display, so 115 reads 110; a unit without a valid
    // general shows 0.
    battle = battle > 110 ? 110 : battle;
    out.battle = PanelNumber(battle);
    out.command = PanelNumber(unit->GetCommand());
    out.intelligence = PanelNumber(unit->GetIntelligence());
    out.politics = PanelNumber(unit->GetPolitics());
    CWorld* world = GetCurrentWorld();
    // Without a current world the pool cannot be asked, and a valid general can still be opened.
    out.canOpenBushou = IsValidBushou(g) && !(world && world->GetBushouPool(g) == CWorld::PoolCaptain);
    out.troops = PanelNumber(unit->GetTroops());
    out.kind = GetTroopKindName(unit->GetKind());
    const CWarGundan* army = unit->GetGundan();
    out.morale = PanelNumber(army ? army->GetMorale() : 0);
    out.acted = unit->HasActed() ? "完" : "未";
    const CWarButaiStatus* status = unit->GetStatus();
    out.status = GetButaiStateName(status ? status->GetState() : 0);

    const CWarButai* leader = unit->GetJinkeiButai();
    out.hasHayauma = leader != nullptr;
    out.hayauma = leader ? PanelNumber(leader->GetHayaumaCount()) : "";

    const int p = unit->GetOrderType();
    const bool inFormation = unit->GetJinkei() != nullptr;
    out.showJoin = false;
    out.joinName.clear();
    // Order types 9 to 12 are the policies and map to names 0 to 3, so order 10 asks for name 1.
    // Type 12 also names the unit to join. A unit in formation gets mode 2 whichever of the four
    // it has.
    if (p < 9 || p > 12) {
        out.policyMode = 0;
    } else if (inFormation) {
        out.policyMode = 2;
    } else {
        out.policyMode = 1;
        out.policy = GetWarPolicyName(p - 9);
        if (p == 12) {
            out.showJoin = true;
            const CWarButai* target = unit->GetOrderTarget();
            out.joinName = target ? target->GetFullName() : "";
        }
    }

    const CWarMap* map = CWarMap::Get();
    const CWarJinkeiButai* formation = dynamic_cast<const CWarJinkeiButai*>(leader);
    // The cast gives null for a null leader, so testing formation first also protects the
    // leader->GetJinkei() call. Formations are shown only on maps without a valid castle and of
    // size code 1 or 2.
    out.showFormation = formation && leader->GetJinkei() && map && !IsValidShiro(map->GetCastleHandle()) &&
                        (map->GetSizeCode() == 1 || map->GetSizeCode() == 2);
    if (out.showFormation) {
        const int k = formation->GetJinkeiKind();
        out.formation = GetJinkeiName(k);
        out.strong = GetJinkeiStrongText(k);
        out.weak = GetJinkeiWeakText(k);
    }
    return true;
}

bool WarGundanInfoTextsOf(const CWarGundan* army, CWarGundanInfoTexts& out)
{
    if (!army)
        return false;
    const CWarButai* chief = army->GetShushou();
    out.hasCommander = chief != nullptr;
    // Without a commander the house, clan, commander and face fields are not touched, so
    // hasCommander has to be tested before they are used.
    if (chief) {
        const CBushouHandle g = chief->GetBushou();
        out.house = IsValidBushou(g) ? g->GetDaimyou() : CDaimyouHandle();
        // Here a valid house comes before the independent and Ikko names, the reverse of the order
        // in WarBarGundanName.
        if (IsValidDaimyou(out.house))
            out.clan = out.house->GetClanName();
        else if (IsValidBushou(g) && g->IsIndependent())
            out.clan = "獨立勢力";
        else if (IsValidBushou(g) && g->IsIkkoRebel())
            out.clan = "一向起義";
        else
            out.clan.clear();
        out.commander = chief->GetFullName();
        out.face = chief->GetFaceImageIndex();
    }
    out.units = PanelNumber(army->CountList(0));
    // GetStrength takes a bit mask of lists, so 5 adds up lists 0 and 2, while CountList above
    // takes a single list number and counts list 0 alone.
    out.troops = PanelNumber(army->GetStrength(5));
    out.morale = PanelNumber(army->GetMorale());
    const CWarButai* first = army->GetFirstShushou();
    const CBushouHandle firstGeneral = first ? first->GetBushou() : CBushouHandle();
    // An army whose first commander is an uprising general hides its supplies behind a question
    // mark.
    out.supplies = IsValidBushou(firstGeneral) && firstGeneral->IsUprising() ? "？" : PanelNumber(army->GetSupplies());
    return true;
}

bool CollectWarButaiListUnits(CWarButaiPtrList& out)
{
    CWarManager* manager = PanelManager();
    CWarGundan* active = manager ? manager->GetActiveGundan() : nullptr;
    if (!active)
        return false;
    CWarGundan* other = manager->GetOtherGundan(active);
    for (CWarGundan* army : {active, other}) {
        if (!army)
            continue;
        // The lists are appended to out, which is not emptied here; the caller passes an empty
        // list to get just these units.
        out.AddTail(&army->GetFieldList());
        out.AddTail(&army->GetReserveList());
    }
    return true;
}

bool CenterOnPickedButai(CWarViewScene* view, const CWarButaiPtrList& picked)
{
    CWarMap* map = CWarMap::Get();
    if (picked.IsEmpty() || !PanelManager() || !view || !map)
        return false;
    const CWarButai* first = picked.GetHead();
    // A null head becomes cell (-1,-1), so the map's cell test turns it away together with units
    // standing off the map.
    const CPoint cell = first ? first->GetCell() : CPoint(-1, -1);
    if (!map->IsValidCell(cell))
        return false;
    CWarBattleViewBatch batch(view);
    view->CenterOnCell(cell);
    return true;
}

bool WarWatchPhase(CWarBattleView& view)
{
    CWarManager* manager = PanelManager();
    if (!manager || !manager->IsCommandInputOpen())
        return false;
    CWarGundan* active = manager->GetActiveGundan();
    const CBushouHandle commander = CommanderGeneralOf(active);
    // Without a commander there is nobody to put the question, and the phase is closed without
    // asking.
    if (active && active->GetShushou()) {
        const char* text = GetMessageText(kWatchQuestionMessage, 1, commander);
        if (GetUiSink().ShowMessage(text, kWatchBoxType) == kWatchCancelAnswer)
            return false;
    }
    // Once input is closed, a repeated command fails the check at the top and cannot queue a
    // second state.
    manager->SetCommandInputOpen(0);
    view.ReplaceHandlersLater(nullptr);
    manager->QueueState(new CWarAfterCommandState);
    return true;
}

bool WarDelegatePhase(CWarBattleView& view)
{
    CWarManager* manager = PanelManager();
    if (!manager || !manager->IsCommandInputOpen())
        return false;
    CWarButaiPtrList& acting = manager->GetActingList();
    if (acting.IsEmpty())
        return false;
    // GetNext moves pos on before the unit is used, and null entries are skipped.
    for (POSITION pos = acting.GetHeadPosition(); pos;)
        if (CWarButai* unit = acting.GetNext(pos))
            unit->UseComputerController();
    view.ReplaceHandlersLater(nullptr);
    manager->QueueState(new CWarAfterCommandState);
    view.ReplaceHandlersLater(nullptr);
    CWarGundan* active = manager->GetActiveGundan();
    // The turn runs after the units have been switched to the computer controller, since those are
    // the units it is meant to move.
    if (CWarComTurn* turn = active ? active->GetComTurn() : nullptr)
        turn->Run();
    return true;
}

void WarEndDelegation()
{
    if (CWarManager* manager = PanelManager())
        manager->RequestEndDelegation();
}
