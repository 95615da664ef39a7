/*
 * Runs one turn of a work unit as a state machine: Step acts on m_step, and the function it calls
 * sets the state for the next call. Start fixes the budget, MoveStep picks a cell and goes one leg
 * toward it, and WorkStep spends the budget there, returning to the move state after a finished
 * cell. Target, budget and the unit's order counter carry the work between steps. Derived classes
 * decide through the hooks which cells qualify and what each costs. OnExecuted closes a turn
 * before control returns to the parent, but is skipped when PrepareWork fails or no cell is found.
 */
#include "domestic/NaiseiUnitCommand.h"

#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "map/RouteFinder.h"
#include "messages/MessageManager.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstring>

namespace {

// OnNotify reacts to this code alone, so other notifications cannot end a walk early.
const uint32_t kMapWalkEnded = 0x8005;

// Gives 0 for an invalid general and caps the rest at 110, which bounds the chances worked out
// from it: a value of 130 counts as 110.
int CommandValue(CBushouHandle g)
{
    const int c = IsValidBushou(g) ? g->GetCommand() : 0;
    return c > 110 ? 110 : c;
}

} // namespace

CNaiseiUnitCommand::CNaiseiUnitCommand(CProcess* parent, int type, CShiroHandle castle, CNaiseiUnitHandle unit)
    : CCommand(parent, type), m_unit(unit), m_castle(castle), m_sharedTarget(0), m_moving(0), m_reach(50), m_dropped(50),
      m_budget(0), m_candidates(50), m_firstExecute(0), m_cellCost(0), m_bonusKind(0), m_cellsBegun(0),
      m_roll(RollNormal), m_step(StateStart)
{
    std::memset(m_text, 0, sizeof m_text);
    if (IsValidNaiseiUnit(m_unit)) {
        CShiroHandle own = m_unit->GetShiro();
        // The unit's own castle wins over the one passed in; the argument stays in use only when
        // the unit has no valid castle.
        if (IsValidShiro(own))
            m_castle = own;
        // Picks up the target kept with the unit, so a leg that ended short last turn goes on
        // toward the same cell if SelectTarget still accepts it.
        m_target = m_unit->GetTargetPoint();
        m_unit->GetMembers(m_members);
    }
}

CNaiseiUnitCommand::~CNaiseiUnitCommand() = default;

void CNaiseiUnitCommand::FormatFailure(int code, CString& text)
{
    // Text lookup may give null, which becomes an empty string here.
    const char* message = GetMessageTextRecords(static_cast<uint32_t>(code), 0, nullptr);
    text = message ? message : "";
}

void CNaiseiUnitCommand::Step()
{
    switch (m_step) {
    case StateStart:
        Start();
        break;
    case StateMove:
        MoveStep();
        break;
    case StateMoving:
        // While the walk runs the state stays put. Once it ends, a unit on its target starts work,
        // and one whose leg stopped short ends its turn and keeps the target for later.
        if (IsWaiting())
            Wait();
        else
            m_step = IsReady() ? StateWork : StateTurnOver;
        break;
    case StateWork:
        Execute();
        break;
    case StateTurnOver:
        // OnExecuted must run before the state moves on, since it stores the progress and marks
        // the members as having acted.
        OnExecuted();
        m_step = StateReturn;
        break;
    case StateNoWork:
        m_step = StateReturn;
        break;
    case StateReturn:
    default:
        SwitchTo(GetParent(), false);
        break;
    }
}

void CNaiseiUnitCommand::Start()
{
    m_firstExecute = 1;
    // A work that cannot be prepared leaves through StateNoWork, so OnExecuted is not called and
    // the members are not marked.
    if (!PrepareWork()) {
        m_step = StateNoWork;
        return;
    }
    if (!IsValidNaiseiUnit(m_unit) || m_members.GetCount() == 0) {
        m_step = StateTurnOver;
        return;
    }
    m_budget = m_unit->GetWorkPower(0);
    CBushouHandle commander = m_unit->GetCommander();
    // A daimyou in command never rolls, so his budget is exactly the unit's work power.
    if (IsValidBushou(commander) && !commander->IsDaimyou()) {
        const int n = static_cast<int>(m_members.GetCount());
        const int c = CommandValue(commander);
        // With a command value of 90 and 5 members, great is 90 / 20 = 4 and poor is (150 - 90) /
        // 15 = 4. The poor roll is tried only after the great one fails.
        const int great = c / (n + 15);
        // A unit never holds 20 members; the guard keeps a broken one from dividing by zero.
        const int poor = n < 20 ? (150 - c) / (20 - n) : 0;
        if (PercentChance(great)) {
            m_roll = RollGreat;
            // A power of 100 becomes 140 on a great roll and 33 on a poor one. The roll changes
            // only this turn's budget, not the unit's power.
            m_budget = m_budget * 7 / 5;
        } else if (PercentChance(poor)) {
            m_roll = RollPoor;
            m_budget = m_budget / 3;
        }
    }
    m_step = m_unit->IsAtWorkSite() ? StateWork : StateMove;
}

bool CNaiseiUnitCommand::PrepareTarget()
{
    if (!IsValidNaiseiUnit(m_unit) || !m_unit->GetPosition().IsValid()) {
        m_step = StateReturn;
        return false;
    }
    // Candidates are gathered once and reused for later cells; the list is collected again only
    // while it is empty.
    if (m_candidates.GetCount() == 0)
        CollectCandidates();
    if (!SelectTarget()) {
        m_step = StateReturn;
        return false;
    }
    return true;
}

bool CNaiseiUnitCommand::SelectTarget()
{
    // The current target is kept while it is still workable, allowed and not dropped, which lets a
    // journey or a cell begun earlier continue without a new search.
    if (m_target.IsValid() && !m_dropped.Contains(m_target) && IsCellWorkable(m_target.x, m_target.y)
        && IsCellAllowed(m_target.x, m_target.y, 255))
        return true;
    CMapPointList cells(50);
    // No candidate passes the filters, so the hook is told and the run ends. The map is centred
    // first, and only for a unit the player directs himself.
    if (m_candidates.GetCount() == 0 || CollectWorkableCells(cells) == 0) {
        if (IsUnitShownToPlayer()) {
            const CMapPoint p = m_unit->GetPosition();
            GetUiSink().CenterMapOn(p.x, p.y);
        }
        OnNoWork();
        m_step = StateReturn;
        return false;
    }
    // Sorting decides the choice, because the loop below takes the first cell that no other unit
    // holds.
    SortCandidates(cells);
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CMapPoint p = cells.GetNext(pos);
        if (!IsCellTakenByOtherUnit(p.x, p.y)) {
            m_target = p;
            m_sharedTarget = 0;
            return true;
        }
    }
    // With every cell held by others, an idle unit still heads for the best one. The shared mark
    // makes MoveStep treat that trip as one to be walked.
    if (IsValidNaiseiUnit(m_unit) && m_unit->IsIdleNaiseiUnit()) {
        m_target = cells.GetHead();
        m_sharedTarget = 1;
        return true;
    }
    return false;
}

int CNaiseiUnitCommand::CollectWorkableCells(CMapPointList& cells)
{
    const bool development = IsValidNaiseiUnit(m_unit) && m_unit->GetNaiseiWork();
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;) {
        const CMapPoint p = m_candidates.GetNext(pos);
        if (m_dropped.Contains(p) || !IsCellWorkable(p.x, p.y) || !IsCellAllowed(p.x, p.y, 255))
            continue;
        // Development units lose taken cells already here, so they never reach the shared-target
        // fallback; if all cells are taken, the list is empty and counts as no work.
        if (development && IsCellTakenByOtherUnit(p.x, p.y))
            continue;
        cells.AddTail(p);
    }
    return static_cast<int>(cells.GetCount());
}

// Any unit on the cell other than m_unit counts, with no regard to its side or kind. The unit's
// own presence must be skipped, or it would block the cell it works on.
bool CNaiseiUnitCommand::IsCellTakenByOtherUnit(int x, int y) const
{
    CUnitList units;
    GetUnitsAt(CMapPoint(x, y), units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (static_cast<void*>(u.Get()) != static_cast<void*>(m_unit.Get()))
            return true;
    }
    return false;
}

bool CNaiseiUnitCommand::IsUnitShownToPlayer() const
{
    return IsValidNaiseiUnit(m_unit) && m_unit->IsPlayerUnit() && !m_unit->IsCastleDelegated();
}

// Goes one leg toward the target. It also serves as OnBegin, so it checks the unit and the target
// itself through PrepareTarget before using them.
void CNaiseiUnitCommand::MoveStep()
{
    if (!PrepareTarget())
        return;
    m_unit->SetMembersCellTarget(m_target.x, m_target.y);
    const CMapPoint here = m_unit->GetPosition();
    if (here.Equals(m_target.x, m_target.y)) {
        m_step = StateWork;
        return;
    }
    CUiSink& sink = GetUiSink();
    CRouteFinder finder;
    // Only when both ends are out of view may the unit be placed directly on the target, without a
    // route or an animation.
    if (!sink.IsMapCellVisible(m_target.x, m_target.y) && !sink.IsMapCellVisible(here.x, here.y)) {
        const bool walksInView = (m_unit->IsIdleNaiseiUnit() && IsUnitShownToPlayer()) || m_sharedTarget == 1;
        bool jump = !walksInView;
        if (walksInView) {
            if (m_reach.GetCount() == 0)
                finder.FindReachOfNaiseiUnit(m_reach, m_unit);
            // An idle player unit, or one bound for a shared cell, jumps only to a cell within its
            // reach; farther targets go through the path search and may take several turns.
            jump = m_reach.Contains(m_target) != 0;
        }
        if (jump) {
            m_unit->SetMapPosition(m_target.x, m_target.y);
            m_moving = 0;
            m_step = StateMoving;
            return;
        }
    }
    CMapPointList route(50);
    // Without a route the turn ends here, and the unit stays where it is.
    if (finder.FindPathOfNaiseiUnit(route, m_unit, m_target) == 0) {
        m_step = StateTurnOver;
        return;
    }
    // A leg may pass a castle but never end on one: no unit stands on a
    // castle's cell.
    while (!route.IsEmpty() && !(route.GetTail() == m_target) && CMapCellHandle(route.GetTail())->IsCastle())
        route.RemoveTail();
    m_step = StateMoving;
    // Trimming castle cells may leave nothing to walk, for instance when the leg held only a
    // castle cell that is not the target; GetTail below needs a cell.
    if (route.GetCount() == 0) {
        m_step = StateTurnOver;
        return;
    }
    m_legEnd = route.GetTail();
    // If the sink animates the walk, the position changes only when OnNotify arrives; otherwise it
    // is set at once, and the next Step finds nothing to wait for.
    m_moving = sink.AnimateMapUnit(m_unit->GetId(), route) ? 1 : 0;
    if (m_moving == 0)
        m_unit->SetMapPosition(m_legEnd.x, m_legEnd.y);
}

void CNaiseiUnitCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    // A notification outside the moving state, or before any leg was set, must not shift the unit.
    if (static_cast<uint32_t>(code) != kMapWalkEnded || m_step != StateMoving || !m_legEnd.IsValid())
        return;
    if (IsValidNaiseiUnit(m_unit)) {
        m_unit->SetMapPosition(m_legEnd.x, m_legEnd.y);
        GetUiSink().RefreshMapUnit(m_unit->GetId());
    }
    // Cleared even if the unit has become invalid during the walk, since Step would otherwise wait
    // without end.
    m_moving = 0;
}

bool CNaiseiUnitCommand::IsReady()
{
    return IsValidNaiseiUnit(m_unit) && m_unit->GetPosition().Equals(m_target.x, m_target.y);
}

bool CNaiseiUnitCommand::CanExecute() { return m_target.IsValid() && Check(); }

void CNaiseiUnitCommand::Execute()
{
    // A unit that has already acted does no further work this turn.
    if (IsValidNaiseiUnit(m_unit) && m_unit->HasActed()) {
        m_step = StateTurnOver;
        return;
    }
    ExecuteWork();
}

// Gives up the current cell and the points still missing on it. With an invalid target,
// SelectTarget has to choose from the candidates again.
void CNaiseiUnitCommand::Retarget()
{
    m_step = StateMove;
    m_target.SetInvalid();
    if (IsValidNaiseiUnit(m_unit))
        m_unit->SetOrderCounter(0);
}

void CNaiseiUnitCommand::ExecuteWork()
{
    if (!IsValidNaiseiUnit(m_unit)) {
        m_step = StateTurnOver;
        return;
    }
    // The work applies to the cell the unit stands on, not to m_target, so that cell is checked
    // again on each pass.
    const CMapPoint here = m_unit->GetPosition();
    if (!IsCellWorkable(here.x, here.y) || !IsCellAllowed(here.x, here.y, 255)) {
        Retarget();
        return;
    }
    // Only the first pass that gets this far moves away from an occupied cell; later passes leave
    // that case to WorkStep.
    if (m_firstExecute == 1) {
        m_firstExecute = 0;
        if (IsCellTakenByOtherUnit(here.x, here.y)) {
            Retarget();
            return;
        }
    }
    WorkStep();
}

void CNaiseiUnitCommand::StoreMissing(int amount)
{
    // Amounts are held within 0 to 65535, so 70000 is stored as 65535 instead of wrapping to 4464.
    if (amount < 0)
        amount = 0;
    if (amount > 0xFFFF)
        amount = 0xFFFF;
    m_unit->SetOrderCounter(amount);
}

void CNaiseiUnitCommand::FinishWorkStep()
{
    // The cached picture is dropped before the refresh, so the map does not redraw the old one.
    m_unit->ClearPictureCache();
    GetUiSink().RefreshMapUnit(m_unit->GetId());
}

// Has two phases. With an order and points missing, it pays them off from the budget; otherwise it
// begins a cell, stores its points and leaves the state at work, so the next Step pays them.
void CNaiseiUnitCommand::WorkStep()
{
    const CMapPoint here = m_unit->GetPosition();
    int missing = m_unit->GetOrderCounter();
    bool begin = false;
    // On a shared cell the turn will end either way. A unit already on its site stops at once,
    // while another still begins the cell and stores its points.
    if (IsCellTakenByOtherUnit(here.x, here.y)) {
        m_step = StateTurnOver;
        if (m_unit->IsAtWorkSite()) {
            FinishWorkStep();
            return;
        }
        begin = true;
    }
    if (!begin && m_unit->GetOrderCode() != 0 && missing != 0) {
        GetWorkCost(m_bonusKind, m_cellCost);
        if (m_bonusKind != 0) {
            // The bonus power comes off before the budget is touched. With 100 missing, a bonus of
            // 30 and a budget of 50, 70 remain, 50 are paid and 20 are stored for the next turn.
            missing -= m_unit->GetWorkPower(m_bonusKind);
            if (missing <= 0) {
                OnCellDone();
                m_unit->SetOrderCounter(0);
                m_target.SetInvalid();
                m_step = StateMove;
                FinishWorkStep();
                return;
            }
        }
        if (m_budget <= 0) {
            StoreMissing(missing);
            m_step = StateTurnOver;
            FinishWorkStep();
            return;
        }
        if (missing > m_budget) {
            StoreMissing(missing - m_budget);
            m_budget = 0;
            m_step = StateTurnOver;
            FinishWorkStep();
            return;
        }
        // What is left of the budget goes on to the next cell. With a budget of 50 and 20 missing,
        // the cell is done and 30 remain for the cell MoveStep finds.
        m_budget -= missing;
        OnCellDone();
        m_unit->SetOrderCounter(0);
        m_target.SetInvalid();
        m_step = StateMove;
        FinishWorkStep();
        return;
    }
    // Stops a work whose cells never use up the budget: the 101st cell begun in one run ends the
    // turn.
    if (++m_cellsBegun > MaxCellsPerRun) {
        GetUiSink().ShowMessage("Development error: too many cells in one turn.", 0);
        m_target.SetInvalid();
        m_step = StateTurnOver;
        FinishWorkStep();
        return;
    }
    missing = StartCellWork();
    if (missing <= 0) {
        // Nothing to build here after all: drop the cell for this run instead
        // of beginning it, and paying for it, on every pass.
        m_dropped.AddTail(here);
        m_target.SetInvalid();
        m_unit->SetOrderCounter(0);
        m_step = StateMove;
        FinishWorkStep();
        return;
    }
    if (m_unit->GetOrderCode() != 0) {
        GetWorkCost(m_bonusKind, m_cellCost);
        // The cell is paid for when it begins, not when it is done. The castle must hold more than
        // the cost; gold equal to it is refused.
        if (IsValidShiro(m_castle) && m_castle->GetGold() > m_cellCost) {
            m_castle->SpendGold(m_cellCost);
            if (IsUnitShownToPlayer() && GetUiSink().IsMapCellVisible(here.x, here.y))
                PlaySoundEffect(m_bonusKind == 1 ? 21 : 22, 0);
        } else {
            if (m_unit->IsPlayerUnit()) {
                CBushouHandle commander = m_unit->GetCommander();
                CBushouHandle lord = IsValidBushou(commander) ? commander->GetLordBushou() : CBushouHandle();
                ShowBushouMessage(commander, GetMessageText(7100, 2, commander, lord), 58);
            }
            // A cell that was not paid for stores no missing points, so the next turn begins it
            // afresh and tries the payment again.
            m_budget = 0;
            missing = 0;
            m_step = StateTurnOver;
        }
    }
    StoreMissing(missing);
    FinishWorkStep();
}

void CNaiseiUnitCommand::OnExecuted()
{
    if (!IsValidNaiseiUnit(m_unit))
        return;
    // Progress comes first because Report reads it for the months left, and the acted marks come
    // last because the test below asks for a unit that has not acted.
    UpdateWorkProgress();
    if (!m_unit->HasActed() && m_unit->GetOrderCode() != 0)
        Report(m_roll);
    m_unit->MarkMembersActed();
    if (m_unit->GetOrderCode() != 0)
        m_unit->SetMembersCellTarget(m_target.x, m_target.y);
    GetUiSink().RefreshMapUnit(m_unit->GetId());
}

void CNaiseiUnitCommand::UpdateWorkProgress()
{
    // Stays 0 when there is no target, no order or no valid cell.
    m_unit->SetWorkProgress(0);
    int total = GetPlanWork();
    const CMapPoint cell = m_unit->GetTarget();
    const int code = m_unit->GetOrderCode();
    if (!cell.IsValid() || code == 0)
        return;
    CMapCellHandle handle(cell);
    if (!IsValidMapCell(handle))
        return;
    int kind = 255;
    int work = 0;
    switch (code) {
    case 7:
        // A paddy is preferred, then a dry field; 255 means neither fits and no work amount is
        // looked up.
        kind = handle->CanBuildPaddy(cell) ? 1 : (handle->CanBuildDryField(cell) ? 0 : 255);
        break;
    case 8: kind = 4; break;
    case 9: kind = 11; break;
    case 10: kind = 7; break;
    case 11: kind = 18; break;
    case 12: kind = 14; break;
    case 13: kind = 17; break;
    case 16: work = GetRoadWorkAmount(cell); break;
    default: break;
    }
    if (kind != 255) {
        const int object = handle->GetWorkResult(kind, 255);
        const int built = object == 255 ? 255 : GetKensetsuKindOf(object);
        work = built == 255 ? 0 : GetKensetsuWorkAmount(cell, built);
    }
    if (work != 0x7FFFFFFF) {
        // The cell's full amount is replaced by what is still missing on it: a plan of 300 with a
        // cell of 80 and 30 missing gives 300 - 80 + 30 = 250.
        total -= work;
        if (total < 0)
            total = 0;
    }
    m_unit->SetWorkProgress(total + m_unit->GetOrderCounter());
}

void CNaiseiUnitCommand::Report(int roll)
{
    if (!IsUnitShownToPlayer())
        return;
    CBushouHandle commander = m_unit->GetCommander();
    if (!IsValidBushou(commander))
        return;
    CBushouHandle lord = commander->GetLordBushou();
    if (!IsValidBushou(lord))
        return;
    if (roll == RollGreat) {
        ShowBushouMessage(commander, GetMessageText(7097, 2, commander, lord), 58);
        return;
    }
    if (roll == RollPoor) {
        ShowBushouMessage(commander, GetMessageText(7098, 2, commander, lord), 58);
        return;
    }
    // The remarks below judge the unit's strength and funds, and a daimyou in command makes none
    // of them.
    if (commander->IsDaimyou())
        return;
    const int power = m_unit->GetWorkPower(0);
    CBushouList members;
    m_unit->GetMembers(members);
    const int n = static_cast<int>(members.GetCount());
    const int c = CommandValue(commander);
    if (n > 0) {
        struct Pair {
            CBushouHandle general;
            int32_t share;
        } pairs[10] = {};
        int i = 0;
        for (POSITION pos = members.GetHeadPosition(); pos && i < 10; ++i) {
            CBushouHandle g = members.GetNext(pos);
            int share = 0;
            if (IsValidBushou(g)) {
                // Politics 80 in a unit of 5 gives 80 * 85 / 100 + 1 = 69; an affinity distance of
                // 40 then cuts it to 69 * 80 / 100 + 1 = 56. Larger units and greater distance
                // lower each share.
                share = g->GetPolitics() * (110 - 5 * n) / 100 + 1;
                const int d = commander->GetAffinityDistance(g) / 2;
                share = share * (100 - d) / 100 + 1;
                share = share < 1 ? 1 : (share > 111 ? 111 : share);
            }
            pairs[i].general = g;
            pairs[i].share = share;
        }
        // Sorts the shares upward. Empty slots hold 0 and are kept from moving forward, so the
        // weakest member ends up in slot 0.
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 10; ++b)
                if (pairs[b].share != 0 && pairs[a].share > pairs[b].share) {
                    const Pair t = pairs[a];
                    pairs[a] = pairs[b];
                    pairs[b] = t;
                }
        CBushouHandle weakest = pairs[0].general;
        if (IsValidBushou(weakest) && !weakest.IsEqual(commander)
            && PercentChance(weakest->GetAffinityDistance(commander) / 2)) {
            // Leaves the weakest member out and adds up the rest. If that sum beats the unit's
            // present power, the commander names him as a burden.
            pairs[0].share = 0;
            int sum = 0;
            for (const Pair& p : pairs)
                sum += p.share;
            if (sum > power) {
                ShowBushouMessage(commander, GetMessageText(7096, 3, commander, lord, weakest), 58);
                return;
            }
        }
    }
    // A unit too weak to work at all has no months left to tell.
    if (power > 0) {
        // Rounds up to whole months: with power 50, a progress of 100 gives 99 / 50 + 1 = 2 and
        // 101 gives 3.
        const int left = m_unit->GetWorkProgress() - 1;
        const int months = (left > 0 ? left : 0) / power + 1;
        if (months <= 3 && PercentChance(c / (n + 20))) {
            ShowBushouMessage(commander, GetMessageText(7099, 2, commander, lord), 58);
            return;
        }
    }
    if (IsValidShiro(m_castle) && m_castle->GetGold() < 500 && n < 20 && PercentChance((150 - c) / (20 - n)))
        ShowBushouMessage(commander, GetMessageText(7100, 2, commander, lord), 58);
}
