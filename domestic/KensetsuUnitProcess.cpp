/*
 * Gives a construction unit its work for the turn through a chain of states: reach, destination,
 * choice of work, a line where the work needs one, then the command that does it. The base process
 * draws cell and work at random; the player's subclass replaces those steps with clicks, the
 * command window and a line picker. Step acts on m_state while OnNotify stores clicks and aborts,
 * so a click takes effect at the next step. The new order goes into the unit before the work is
 * issued, so the old one is saved first and restored when the choice falls through.
 */
#include "domestic/KensetsuUnitProcess.h"

#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "domestic/NaiseiLineCommand.h"
#include "domestic/NaiseiWorkCommand.h"
#include "map/MapCell.h"
#include "map/RouteFinder.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {

enum : int32_t {
    kKensetsuDecide = 2,
    kKensetsuAbort = 3,
    kKensetsuLeftUp = 0x8001,
    kKensetsuRightUp = 0x8002,
};

// IsValid is asked first so that no cell handle is made for a point such as (-1, -1), which stands
// for "no cell" here.
bool IsKensetsuMapCell(const CMapPoint& p) { return p.IsValid() && IsValidMapCell(CMapCellHandle(p)) != 0; }

bool IsKensetsuCastleCell(const CMapPoint& p) { return IsKensetsuMapCell(p) && CMapCellHandle(p)->IsCastle(); }

// A cell the line's work cannot begin on.
bool IsLineSkipCell(const CMapPoint& p)
{
    if (!IsKensetsuMapCell(p))
        return true;
    CMapCellHandle cell(p);
    return cell->IsWater() || cell->IsCastle() || cell->IsImpassable();
}

NaiseiCommandDialogRunner g_commandDialog = nullptr;

// The works the computer draws from, in the order of its draw.
const int kComputerWorks[5] = {ORDER_PAVE_ROAD, ORDER_DEMOLISH, ORDER_BUILD_CASTLE, ORDER_REPAIR,
                               ORDER_FLOOD_CONTROL};

CMapPoint KensetsuPointAt(const CMapPointList& list, int index)
{
    POSITION pos = list.FindIndex(index);
    return pos ? list.GetAt(pos) : CMapPoint(-1, -1);
}

}  // namespace

// --- the saved order ---------------------------------------------------------

void CNaiseiSavedOrder::Save(CNaiseiUnitHandle unit)
{
    // Clearing first leaves an empty order for an invalid unit instead of the one from an earlier
    // Save.
    Clear();
    if (!IsValidNaiseiUnit(unit))
        return;
    CBushouHandle lead = unit->GetCommander();
    if (IsValidBushou(lead) && lead->HasOrderTarget()) {
        castle = lead->GetOrderTargetCastle();
        daimyou = lead->GetOrderTargetDaimyou();
        cell = lead->GetOrderTargetPoint();
    }
    counter = unit->GetOrderCounter();
    order = unit->GetOrderCode();
    // The line ends are read for these two works alone. Restore tests the same codes, so the two
    // conditions must change together.
    if (order == ORDER_PAVE_ROAD || order == ORDER_FLOOD_CONTROL) {
        start = unit->GetStartCell();
        end = unit->GetEndCell();
    }
}

void CNaiseiSavedOrder::Restore(CNaiseiUnitHandle unit) const
{
    if (!IsValidNaiseiUnit(unit))
        return;
    // One target is written, the first that holds in the order castle, daimyo, cell. When none
    // does, a null castle takes the place of the cell that BeginWork set.
    if (IsValidShiro(castle))
        unit->SetMembersCastleTarget(castle);
    else if (IsValidDaimyou(daimyou))
        unit->SetMembersDaimyouTarget(daimyou);
    else if (cell.IsValid())
        unit->SetMembersCellTarget(cell.x, cell.y);
    else
        unit->SetMembersCastleTarget(NullShiroHandle);
    unit->SetMembersOrder(order);
    unit->SetOrderCounter(counter);
    if (order == ORDER_PAVE_ROAD || order == ORDER_FLOOD_CONTROL) {
        unit->SetStartCell(start.x, start.y);
        unit->SetEndCell(end.x, end.y);
    }
}

// --- the construction-unit process ---------------------------------------------

CKensetsuUnitProcess::CKensetsuUnitProcess(CProcess* parent, CNaiseiUnitHandle unit)
    : CCommand(parent, 0), m_state(StateReach), m_work(ORDER_NONE), m_unit(unit), m_chosen(-1, -1), m_reach(50),
      m_begun(false), m_markers(false), m_text()
{
}

CKensetsuUnitProcess::~CKensetsuUnitProcess() = default;

bool CKensetsuUnitProcess::CanStart() { return IsValidNaiseiUnit(m_unit) && !m_unit->HasActed(); }

// Each call runs one state, whose handler names the next. The computer goes reach, show, choose,
// begin, issue, return; the player's process waits for a cell between show and choose. A state
// outside the switch becomes StateReturn, so the parent gets control one step later.
void CKensetsuUnitProcess::Step()
{
    switch (m_state) {
    case StateReach: ComputeReach(); break;
    case StateShow: ShowDestinations(); break;
    case StateWaitCell: WaitForCell(); break;
    case StateChoose: ChooseWork(); break;
    case StateBegin: BeginWork(); break;
    case StateIssue: IssueWork(); break;
    case StateAbort: Abort(); break;
    case StateReturn: SwitchTo(GetParent(), false); break;
    default: m_state = StateReturn; break;
    }
}

void CKensetsuUnitProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    // Once BeginWork has set m_begun, the order is in the unit and an abort is swallowed here.
    // Before that it leads to StateAbort from any state but StateReturn, where the process is
    // already on its way out.
    if (code == kKensetsuAbort || code == kKensetsuRightUp) {
        if (!m_begun && m_state != StateReturn)
            m_state = StateAbort;
        return;
    }
    if (code == kKensetsuLeftUp) {
        if (m_state != StateWaitCell)
            return;
        // The click carries the cell packed into one value. It need not lie in the marked reach: a
        // valid map cell that is not impassable is enough. A second click before the next step
        // replaces the first.
        const CMapPoint p(static_cast<uint32_t>(a));
        if (IsKensetsuMapCell(p) && !CMapCellHandle(p)->IsImpassable())
            m_chosen = p;
        return;
    }
    CCommand::OnNotify(code, a, b);
}

void CKensetsuUnitProcess::ComputeReach()
{
    m_reach.RemoveAll();
    CRouteFinder finder(GetWorld());
    finder.FindReachOfNaiseiUnit(m_reach, m_unit);
    m_state = StateShow;
}

void CKensetsuUnitProcess::ShowDestinations()
{
    // The computer goes to a cell of its reach; a unit that reaches nothing works where it stands.
    const int count = static_cast<int>(m_reach.GetCount());
    // With 12 cells in reach the draw is an index from 0 to 11. The test also keeps RandomBelow
    // from being called with 0.
    if (count > 0)
        m_chosen = KensetsuPointAt(m_reach, RandomBelow(count));
    else
        m_chosen = IsValidNaiseiUnit(m_unit) ? m_unit->GetPosition() : CMapPoint(-1, -1);
    m_state = StateChoose;
}

// ShowDestinations sets StateChoose itself for the computer, so this state has nothing to wait for
// and passes straight on.
void CKensetsuUnitProcess::WaitForCell() { m_state = StateChoose; }

void CKensetsuUnitProcess::ChooseWork()
{
    SaveOrder();
    CloseMarkers();
    // The bound is the length of kComputerWorks and has to change with it.
    m_work = kComputerWorks[RandomBelow(5)];
    m_state = StateBegin;
}

void CKensetsuUnitProcess::CloseMarkers()
{
    // MarkShown sets this flag, and of the two processes the player's calls it, so for the
    // computer nothing in the UI is touched. A second call, as from Abort after ChooseWork, does
    // nothing.
    if (!m_markers)
        return;
    m_markers = false;
    CloseTargetPrompt();
    GetUiSink().ClearMarkers();
}

void CKensetsuUnitProcess::SaveOrder() { m_saved.Save(m_unit); }

void CKensetsuUnitProcess::RestoreOrder() { m_saved.Restore(m_unit); }

void CKensetsuUnitProcess::Abort()
{
    CloseMarkers();
    // The 0 tells the forming command that no work was given. It may follow a 1 from an earlier
    // BeginWork, when the player left the line picker and then cancelled the choice too.
    SetResultByType(kNaiseiUnitFormTypeId, 0);
    m_state = StateReturn;
}

void CKensetsuUnitProcess::BeginWork()
{
    if (!IsValidNaiseiUnit(m_unit)) {
        m_state = StateAbort;
        return;
    }
    m_begun = true;
    SetResultByType(kNaiseiUnitFormTypeId, 1);
    // The order must be saved before the next two calls replace it, because IssueWork may still
    // put it back.
    SaveOrder();
    // This has to come before StartLine: a line picker's CanStart compares the unit's order code
    // with its own work.
    m_unit->SetMembersOrder(m_work);
    m_unit->SetMembersCellTarget(m_chosen.x, m_chosen.y);
    // 0 means that no line is decided yet. StartLine or the picker turns it into 1, and IssueWork
    // reads it for the two line works.
    SetResult(0);
    // The state is set before StartLine, because the player's StartLine hands control to a picker
    // and this process must go on with IssueWork afterwards.
    m_state = StateIssue;
    if (m_work == ORDER_PAVE_ROAD || m_work == ORDER_FLOOD_CONTROL)
        StartLine();
}

void CKensetsuUnitProcess::StartLine()
{
    // The computer's line ends on another cell of its reach.
    if (!IsValidNaiseiUnit(m_unit))
        return;
    // The draw covers the whole reach, so the end may fall on m_chosen itself and give a line of
    // one cell. An empty reach gives the same.
    const int count = static_cast<int>(m_reach.GetCount());
    const CMapPoint end = count > 0 ? KensetsuPointAt(m_reach, RandomBelow(count)) : m_chosen;
    m_unit->SetStartCell(m_chosen.x, m_chosen.y);
    m_unit->SetEndCell(end.x, end.y);
    // This takes the place of the picker's answer, so that IssueWork goes on with the line.
    SetResult(1);
}

void CKensetsuUnitProcess::IssueWork()
{
    // No line was decided, because the picker was aborted or could not be created. The old order
    // goes back, m_begun is cleared so that an abort counts again, and the work is chosen anew for
    // the same cell.
    if ((m_work == ORDER_PAVE_ROAD || m_work == ORDER_FLOOD_CONTROL) && GetResult() == 0) {
        RestoreOrder();
        m_begun = false;
        m_state = StateChoose;
        return;
    }
    if (!IsValidNaiseiUnit(m_unit)) {
        m_state = StateReturn;
        return;
    }
    // A work that no longer matches the unit's order code is dropped. ORDER_BUILD_CASTLE is exempt
    // and goes on whatever code the unit holds.
    if (m_work != ORDER_BUILD_CASTLE && m_unit->GetOrderCode() != m_work)
        m_work = ORDER_NONE;
    // Set before the switch, so that this process returns to its parent when it next runs, whether
    // a command was started, could not be allocated or does not exist for the work.
    m_state = StateReturn;
    CCommand* command = nullptr;
    switch (m_work) {
    case ORDER_NONE:
        SwitchTo(GetParent(), false);
        return;
    case ORDER_FLOOD_CONTROL:
        command = new (std::nothrow) CNaiseiFloodCommand(this, m_unit);
        break;
    case ORDER_BUILD_CASTLE:
        if (IsKensetsuCastleCell(m_chosen)) {
            // Nothing is built on a castle: the order given for it goes back,
            // and the issuer hears that no work was given.
            RestoreOrder();
            SetResultByType(kNaiseiUnitFormTypeId, 0);
            m_unit = CNaiseiUnitHandle();
            return;
        }
        command = new (std::nothrow) CNaiseiCastleBuildCommand(this, m_unit);
        break;
    case ORDER_REPAIR: {
        // A castle cell gives its own castle, another map cell is asked through GetRepairCastle,
        // and a point off the map gives a null handle.
        CShiroHandle castle = IsKensetsuCastleCell(m_chosen) ? CMapCellHandle(m_chosen)->GetCastle()
                              : IsKensetsuMapCell(m_chosen)
                                  ? CMapCellHandle(m_chosen)->GetRepairCastle(m_chosen, m_unit)
                                  : CShiroHandle();
        m_unit->SetMembersCastleTarget(castle);
        auto* repair = new (std::nothrow) CNaiseiRepairCommand(this, m_unit);
        if (repair)
            repair->SetTarget(m_chosen);
        command = repair;
        break;
    }
    case ORDER_PAVE_ROAD:
        command = new (std::nothrow) CNaiseiRoadCommand(this, m_unit);
        break;
    case ORDER_DEMOLISH:
        command = new (std::nothrow) CNaiseiDemolishCommand(this, m_unit);
        break;
    case ORDER_MOVE:
        command = new (std::nothrow) CNaiseiMoveCommand(this, m_unit);
        break;
    default:
        break;
    }
    if (command)
        SwitchTo(command, true);
}

// --- the player's process ------------------------------------------------------

CPlayerKensetsuUnitProcess::CPlayerKensetsuUnitProcess(CProcess* parent, CNaiseiUnitHandle unit)
    : CKensetsuUnitProcess(parent, unit)
{
}

CPlayerKensetsuUnitProcess::~CPlayerKensetsuUnitProcess() = default;

void CPlayerKensetsuUnitProcess::ShowDestinations()
{
    // WaitForCell takes a valid cell for a click, so the cell must start out invalid.
    SetChosenCell(CMapPoint(-1, -1));
    CMapPointList castles(50);
    CNaiseiUnitHandle unit = GetUnit();
    CDaimyouHandle daimyou = IsValidNaiseiUnit(unit) ? unit->GetDaimyou() : CDaimyouHandle();
    if (IsValidDaimyou(daimyou)) {
        CShiroList list;
        daimyou->GetCastles(list);
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CShiroHandle s = list.GetNext(pos);
            if (IsValidShiro(s))
                castles.AddTail(s->GetPosition());
        }
    }
    // Without a prompt nobody can point at a cell.
    if (!ShowTargetPrompt(595, 113, false, GetMessageText(3048, 0))) {
        // Leaving before ShowMarkers and MarkShown means that Abort has no markers to clear.
        SetProcessState(StateAbort);
        return;
    }
    // The reach fills the first layer and the castles the third. castles is a local list, so the
    // pointer to it is good for this call and no longer.
    const CMapPointList* const layers[4] = {&GetReach(), nullptr, &castles, nullptr};
    GetUiSink().ShowMarkers(layers, 1);
    MarkShown();
    SetProcessState(StateWaitCell);
}

void CPlayerKensetsuUnitProcess::WaitForCell()
{
    // Asked again at each step until OnNotify has stored a cell. An abort leaves this state
    // through OnNotify instead.
    if (GetChosenCell().IsValid())
        SetProcessState(StateChoose);
}

void CPlayerKensetsuUnitProcess::ChooseWork()
{
    // Saved before the window opens, because the window is handed the unit and a cancel has to
    // bring back the order as it stood.
    SaveOrder();
    CloseMarkers();
    int work = ORDER_NONE;
    if (g_commandDialog && g_commandDialog(GetUnit(), GetChosenCell(), this, work) == 1) {
        SetWork(work);
        SetProcessState(StateBegin);
        return;
    }
    SetProcessState(StateAbort);
    RestoreOrder();
}

// Hands control to the picker that fits the work, with this process as its parent. The result
// stays 0, as BeginWork set it, until the picker answers 1, so a failed allocation reads as a line
// not picked.
void CPlayerKensetsuUnitProcess::StartLine()
{
    const CMapPoint at = GetChosenCell();
    CMainViewProcess* picker = nullptr;
    if (GetWork() == ORDER_PAVE_ROAD)
        picker = new (std::nothrow) CNaiseiRouteSelectProcess(this, GetUnit(), at.x, at.y);
    else
        picker = new (std::nothrow) CNaiseiFloodRouteSelectProcess(this, GetUnit(), at.x, at.y);
    if (picker)
        SwitchTo(picker, true);
}

// The earlier runner is returned so that a caller can put it back later.
NaiseiCommandDialogRunner RegisterNaiseiCommandDialog(NaiseiCommandDialogRunner runner)
{
    NaiseiCommandDialogRunner old = g_commandDialog;
    g_commandDialog = runner;
    return old;
}

// --- the line pickers ------------------------------------------------------------

CNaiseiRouteSelectProcess::CNaiseiRouteSelectProcess(CProcess* parent, CNaiseiUnitHandle unit, int x, int y)
    : CMainViewProcess(parent), m_state(StateBegin), m_unit(unit), m_origin(x, y), m_pending(-1, -1), m_end(-1, -1),
      m_line(50), m_blocked(50), m_markersShown(0), m_promptAgain(0), m_promptOpen(false)
{
}

CNaiseiRouteSelectProcess::~CNaiseiRouteSelectProcess() = default;

int CNaiseiRouteSelectProcess::GetWorkCode() const { return ORDER_PAVE_ROAD; }

bool CNaiseiRouteSelectProcess::CanStart()
{
    // BeginWork wrote the order code. GetWorkCode is virtual, so the flood picker is held to its
    // own order.
    return IsValidNaiseiUnit(m_unit) && m_unit->GetOrderCode() == GetWorkCode();
}

// StateLine and StateWait take turns: a new end sends the picker back to StateLine, which rebuilds
// and redraws the line. The first pass has no end yet, so the line then holds the start cell at
// most.
void CNaiseiRouteSelectProcess::Step()
{
    switch (m_state) {
    case StateBegin:
        m_start = m_origin;
        m_pending = m_end = CMapPoint(-1, -1);
        m_line.RemoveAll();
        m_blocked.RemoveAll();
        m_markersShown = 0;
        m_state = StateLine;
        GetUiSink().ShowRangeMarkers(nullptr, nullptr, 0);
        ShowPrompt();
        // Without a prompt there is nobody to pick the line.
        if (!m_promptOpen)
            m_state = StateAborted;
        break;
    case StateLine:
        UpdateLine();
        m_markersShown = 1;
        m_state = StateWait;
        break;
    case StateWait:
        // A click on the current end does not compute the line again. The pending cell is used up
        // either way.
        if (m_pending.IsValid() && m_pending != m_end) {
            m_end = m_pending;
            m_state = StateLine;
        }
        m_pending = CMapPoint(-1, -1);
        if (m_promptAgain == 1) {
            m_promptAgain = 0;
            ShowPrompt();
        }
        break;
    case StateDecided:
        // ClearLine removes the markers but leaves m_line filled, and the road's Commit still
        // walks it. The result 1 is sent after Commit, when the ends are in the unit.
        ClosePrompt();
        ClearLine();
        Commit();
        SetResultByType(kKensetsuUnitTypeId, 1);
        m_state = StateReturn;
        break;
    case StateAborted:
        ClosePrompt();
        ClearLine();
        SetResultByType(kKensetsuUnitTypeId, 0);
        m_state = StateReturn;
        break;
    default:
        SwitchTo(GetParent(), false);
        break;
    }
}

void CNaiseiRouteSelectProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    // Once the outcome is fixed, later clicks and decisions go to the base class and can no longer
    // change the line.
    if (m_state == StateDecided || m_state == StateAborted || m_state == StateReturn) {
        CMainViewProcess::OnNotify(code, a, b);
        return;
    }
    switch (code) {
    case kKensetsuLeftUp: {
        const CMapPoint p(static_cast<uint32_t>(a));
        if (IsKensetsuMapCell(p) && !CMapCellHandle(p)->IsImpassable())
            m_pending = p;
        break;
    }
    case kKensetsuDecide:
        // An empty line is refused. Deciding without having clicked an end gives a line of one
        // cell: with the start at (5, 5), the end becomes (5, 5) too.
        if (m_line.IsEmpty()) {
            Refuse();
        } else {
            if (!m_end.IsValid())
                m_end = m_start;
            m_state = StateDecided;
        }
        break;
    case kKensetsuAbort:
    case kKensetsuRightUp:
        m_state = StateAborted;
        break;
    default:
        CMainViewProcess::OnNotify(code, a, b);
        break;
    }
}

void CNaiseiRouteSelectProcess::Refuse()
{
    const CMapPoint here = IsValidNaiseiUnit(m_unit) ? m_unit->GetPosition() : CMapPoint(-1, -1);
    const int message = IsKensetsuCastleCell(here) && m_focus.IsValid() && m_focus.Distance(here) == 1
                            ? 3089
                            : GetRefusalMessage();
    // The notice is modal; the prompt is shown again afterwards.
    ClosePrompt();
    ShowNotice(GetMessageText(static_cast<uint32_t>(message), 0), 58);
    // m_state is left alone, so the player can click another end. StateWait reads this flag and
    // opens the prompt again.
    m_promptAgain = 1;
}

void CNaiseiRouteSelectProcess::MoveBlockedCells(CMapPointList& line, CMapPointList& blocked,
                                                 bool (*workable)(CNaiseiUnitHandle unit, int x, int y)) const
{
    // GetNext has moved pos on before the entry at here is removed, so the walk survives the
    // removal. A line A, B, C with B unworkable becomes A, C, and B joins the end of blocked.
    for (POSITION pos = line.GetHeadPosition(); pos;) {
        POSITION here = pos;
        const CMapPoint p = line.GetNext(pos);
        if (!workable(m_unit, p.x, p.y)) {
            blocked.AddTail(p);
            line.RemoveAt(here);
        }
    }
}

void CNaiseiRouteSelectProcess::FindLine(CMapPointList& line, CMapPointList& blocked)
{
    if (m_start.IsValid() && m_end.IsValid()) {
        CRouteFinder finder(GetWorld());
        finder.FindReach(line, m_start, m_end);
        MoveBlockedCells(line, blocked, IsRoadCellWorkable);
    }
    // The start is placed by hand so that it shows with or without a route: at the head of the
    // line when it can be worked, else at the head of blocked. The head tests avoid a second
    // entry.
    if (IsRoadCellWorkable(m_unit, m_start.x, m_start.y)) {
        if (line.IsEmpty() || line.GetHead() != m_start)
            line.AddHead(m_start);
    } else if (blocked.IsEmpty() || blocked.GetHead() != m_start) {
        blocked.AddHead(m_start);
    }
}

void CNaiseiRouteSelectProcess::UpdateLine()
{
    m_line.RemoveAll();
    m_blocked.RemoveAll();
    FindLine(m_line, m_blocked);
    FinishLine();
}

void CNaiseiRouteSelectProcess::FinishLine()
{
    m_focus = CMapPoint(-1, -1);
    if (!m_line.IsEmpty()) {
        // The walk ends at the first cell, past those to skip, that holds no gundan unit. If all
        // the others hold one, the first of them becomes the focus; if there are none, it stays
        // (-1, -1). With water, then A holding a gundan unit, then B empty, the water is skipped,
        // A becomes occupied, and B becomes free and the focus.
        CMapPoint occupied(-1, -1), free(-1, -1), plain(-1, -1);
        for (POSITION pos = m_line.GetHeadPosition(); pos;) {
            const CMapPoint p = m_line.GetNext(pos);
            if (IsLineSkipCell(p))
                continue;
            if (!plain.IsValid())
                plain = p;
            CNaiseiUnitList works;
            CollectNaiseiUnitsAt(p, works);
            bool others = false;
            for (POSITION w = works.GetHeadPosition(); w;)
                others = others || !works.GetNext(w).IsEqual(m_unit);
            if (others && !occupied.IsValid())
                occupied = p;
            // Another naisei unit alone does not rule the cell out: without a gundan unit it is
            // still taken as free.
            CGundanUnitList corps;
            if (CollectGundanUnitsAt(p, corps) > 0) {
                if (!occupied.IsValid())
                    occupied = p;
                continue;
            }
            free = p;
            break;
        }
        m_focus = free.IsValid() ? free : occupied.IsValid() ? occupied : plain;
    }
    GetUiSink().ShowRangeMarkers(&m_line, &m_blocked, 0);
}

void CNaiseiRouteSelectProcess::ClearLine()
{
    if (!m_markersShown)
        return;
    GetUiSink().ClearRangeMarkers();
    m_markersShown = 0;
}

void CNaiseiRouteSelectProcess::ShowPrompt()
{
    // Closing first keeps each opened prompt paired with one CloseTargetPrompt.
    ClosePrompt();
    m_promptOpen = ShowTargetPrompt(595, 111, true, GetMessageText(3042, 0));
}

void CNaiseiRouteSelectProcess::ClosePrompt()
{
    if (!m_promptOpen)
        return;
    m_promptOpen = false;
    CloseTargetPrompt();
}

void CNaiseiRouteSelectProcess::Commit()
{
    if (!IsValidNaiseiUnit(m_unit))
        return;
    // The start moves to the first cell of the line where work can begin. With a castle at the
    // head and open land next, the land becomes the start. If no cell qualifies, the origin stays.
    for (POSITION pos = m_line.GetHeadPosition(); pos;) {
        const CMapPoint p = m_line.GetNext(pos);
        if (!IsLineSkipCell(p)) {
            m_start = p;
            break;
        }
    }
    m_unit->SetStartCell(m_start.x, m_start.y);
    m_unit->SetEndCell(m_end.x, m_end.y);
}

CNaiseiFloodRouteSelectProcess::CNaiseiFloodRouteSelectProcess(CProcess* parent, CNaiseiUnitHandle unit, int x,
                                                               int y)
    : CNaiseiRouteSelectProcess(parent, unit, x, y)
{
}

CNaiseiFloodRouteSelectProcess::~CNaiseiFloodRouteSelectProcess() = default;

int CNaiseiFloodRouteSelectProcess::GetWorkCode() const { return ORDER_FLOOD_CONTROL; }

void CNaiseiFloodRouteSelectProcess::ShowPrompt()
{
    ClosePrompt();
    m_promptOpen = ShowTargetPrompt(595, 57, true, GetMessageText(3113, 0));
}

void CNaiseiFloodRouteSelectProcess::FindLine(CMapPointList& line, CMapPointList& blocked)
{
    if (m_start.IsValid() && m_end.IsValid()) {
        CRouteFinder finder(GetWorld());
        finder.FindRiverRoute(line, m_start, m_end);
        MoveBlockedCells(line, blocked, IsFloodCellWorkable);
    }
    // The whole list is searched, not just its head as for a road, and a missing start goes to the
    // tail.
    if (IsFloodCellWorkable(m_unit, m_start.x, m_start.y)) {
        if (!line.Contains(m_start))
            line.AddTail(m_start);
    } else if (!blocked.Contains(m_start)) {
        blocked.AddTail(m_start);
    }
}

void CNaiseiFloodRouteSelectProcess::Commit()
{
    if (!IsValidNaiseiUnit(m_unit))
        return;
    // The ends go into the plan cells. The start is the origin as it stands, with no step past
    // water or castles as in the road's Commit.
    m_unit->SetPlanStartCell(m_start.x, m_start.y);
    m_unit->SetPlanEndCell(m_end.x, m_end.y);
}

// --- registration ----------------------------------------------------------------

void RegisterPlayerKensetsuUnitCommand()
{
    RegisterPlayerCommand(PlayerCommand::ConstructionUnit,
                          [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
                              // The conversion of the handle below relies on this test, and the
                              // null return means that no process is made.
                              if (!IsValidUnit(args.unit) || !args.unit->IsConstructionUnit())
                                  return nullptr;
                              return new (std::nothrow) CPlayerKensetsuUnitProcess(parent,
                                                                                   ToNaiseiUnitHandle(args.unit));
                          });
}
