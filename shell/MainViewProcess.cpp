/*
 * Answers what stands on a map cell and lets the player pick one unit when several stand there.
 * The unit queries all pass through CollectAt, which filters the world's unit list by position and
 * record kind, and the ChooseAt methods feed its result to ChooseUnit. Castles are found through
 * the map cell instead. The choice and the target prompt are handed on to the UI sink, so no
 * window is touched here directly.
 */
#include "shell/MainViewProcess.h"

#include "map/MapCell.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/ShellCasts.h"
#include "world/Validity.h"
#include "world/World.h"

#include <vector>

namespace {
// Which units a cell query keeps: any (-1) or those of one record kind.
int CollectAt(const CMapPoint& point, CUnitList& units, int kind)
{
    // Emptied before anything is checked, so the list agrees with the 0 answered when there is no
    // world or the point is off the map.
    units.RemoveAll();
    // Being outside the class, this asks for the current world, while the castle queries use the
    // process's own GetWorld.
    CWorld* world = GetCurrentWorld();
    if (!world || !point.IsValid())
        return 0;
    // The world's own list, read in place: only what stands there is taken,
    // in the world's order.
    const CUnitList& all = world->GetUnitList();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CUnitHandle unit = all.GetNext(pos);
        // A kind below 0 skips the type test and keeps every unit on the cell.
        if (unit->GetPosition() == point && (kind < 0 || unit->GetTypeId() == kind))
            units.AddTail(unit);
    }
    return static_cast<int>(units.GetCount());
}
}  // namespace

CMainViewProcess::CMainViewProcess(CGameDoc* doc) : CGameProcess(doc) {}

CMainViewProcess::CMainViewProcess(CProcess* parent) : CGameProcess(parent) {}

CMainViewProcess::~CMainViewProcess() = default;

CVesk5MainView* CMainViewProcess::GetMainView() const
{
    // The class name is needed: without it the call would mean this same method and never end.
    CGameView* view = CProcess::GetMainView();
    return view ? GetShellCasts().ToMainView(view) : nullptr;
}

CShiroHandle CMainViewProcess::GetCastleAt(const CMapPoint& point) const
{
    CWorld* world = GetWorld();
    if (!world)
        return NullShiroHandle;
    CMapCellHandle cell;
    world->GetMapCell(point, cell);
    // The cell is tested for validity before it is asked about a castle, so a point without a
    // valid cell answers the null castle.
    if (!IsValidMapCell(cell) || !cell->IsCastle())
        return NullShiroHandle;
    return cell->GetCastle();
}

bool CMainViewProcess::IsCastleCellAt(const CMapPoint& point) const
{
    CWorld* world = GetWorld();
    if (!world)
        return false;
    CMapCellHandle cell;
    world->GetMapCell(point, cell);
    return IsValidMapCell(cell) && cell->IsCastle();
}

int CMainViewProcess::GetUnitsAt(const CMapPoint& point, CUnitList& units) const
{
    return CollectAt(point, units, -1);
}

int CMainViewProcess::GetGundanUnitsAt(const CMapPoint& point, CUnitList& units) const
{
    // 12 is compared with the unit's type id, as 11 is in the next query.
    return CollectAt(point, units, 12);
}

int CMainViewProcess::GetNaiseiUnitsAt(const CMapPoint& point, CUnitList& units) const
{
    return CollectAt(point, units, 11);
}

bool CMainViewProcess::HasUnitAt(const CMapPoint& point) const
{
    // The list is thrown away after counting. Each such question walks the world's whole unit
    // list, which matters when many cells are asked about in a loop.
    CUnitList units;
    return GetUnitsAt(point, units) > 0;
}

bool CMainViewProcess::HasGundanUnitAt(const CMapPoint& point) const
{
    CUnitList units;
    return GetGundanUnitsAt(point, units) > 0;
}

bool CMainViewProcess::HasNaiseiUnitAt(const CMapPoint& point) const
{
    CUnitList units;
    return GetNaiseiUnitsAt(point, units) > 0;
}

CUnitHandle CMainViewProcess::ChooseUnit(const CUnitList& units)
{
    // A single unit is returned without asking the player.
    if (units.GetCount() == 1)
        return units.GetHead();
    if (units.IsEmpty())
        return NullUnitHandle;
    // The two arrays run in step: ids is what the UI sink gets, offered is what the answer picks
    // from.
    std::vector<CUnitHandle> offered;
    std::vector<int> ids;
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle unit = units.GetNext(pos);
        offered.push_back(unit);
        ids.push_back(unit->GetId());
    }
    // The answer is a position in ids, not an id. If units 40, 7 and 93 are offered, an answer of
    // 1 means unit 7.
    const int chosen = GetUiSink().ChooseUnit("請選擇單位。", ids.data(), static_cast<int>(ids.size()));
    // A negative answer is a cancel, and one past the end is treated the same way.
    if (chosen < 0 || chosen >= static_cast<int>(offered.size()))
        return NullUnitHandle;
    return offered[static_cast<size_t>(chosen)];
}

CUnitHandle CMainViewProcess::ChooseUnitAt(const CMapPoint& point)
{
    CUnitList units;
    // The empty cell is settled here, so the player is never asked about nothing.
    return GetUnitsAt(point, units) > 0 ? ChooseUnit(units) : NullUnitHandle;
}

CGundanUnitHandle CMainViewProcess::ChooseGundanUnitAt(const CMapPoint& point)
{
    CUnitList units;
    // The list holds only units of kind 12, which is what makes the conversion fit. After a cancel
    // the null unit goes through the same conversion.
    return GetGundanUnitsAt(point, units) > 0 ? ToGundanUnitHandle(ChooseUnit(units)) : NullGundanUnitHandle;
}

CNaiseiUnitHandle CMainViewProcess::ChooseNaiseiUnitAt(const CMapPoint& point)
{
    CUnitList units;
    return GetNaiseiUnitsAt(point, units) > 0 ? ToNaiseiUnitHandle(ChooseUnit(units)) : NullNaiseiUnitHandle;
}

bool CMainViewProcess::ShowTargetPrompt(int backgroundPicture, int titlePicture, bool offerDecide, const char* text)
{
    // The sink's answer goes back unchanged, so the caller learns whether the prompt opened.
    return GetUiSink().ShowTargetPrompt(backgroundPicture, titlePicture, offerDecide, text);
}

int CMainViewProcess::CloseTargetPrompt() { return GetUiSink().CloseTargetPrompt(); }

void CMainViewProcess::EnableTargetPromptButton(int which, bool enable)
{
    GetUiSink().EnableTargetPromptButton(which, enable);
}
