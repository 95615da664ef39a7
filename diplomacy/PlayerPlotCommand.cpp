/*
 * Runs one item of the plot menu as a sequence of steps: check the kind, collect the target
 * castles, run the dialog, then hand over to the plot command as a child. The castle filters
 * decide what the dialog may offer. The dialog runner and the plot factories sit in file-wide
 * tables that have to be filled before a command reaches its dialog step. Paths that launch no
 * plot pass through the ending step and go back to the parent.
 */
#include "diplomacy/PlayerPlotCommand.h"

#include "commands/PlayerTurnProcess.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <utility>

namespace {

PlotDialogRunner g_dialog = nullptr;
PlotCommandFactory g_plots[kPlotKinds] = {};

// Enemy castles held by a clan: not own or allied, not empty nor held by an
// independent lord.
bool IsHostileClanCastle(CShiroHandle castle, int32_t daimyouId)
{
    if (!IsValidShiro(castle) || castle->IsUnowned())
        return false;
    // An id outside 0 to 63 becomes the null daimyo, so the -1 that CollectTargets passes for a
    // missing house never turns into a handle.
    const CDaimyouHandle plotting = daimyouId >= 0 && daimyouId < 64 ? CDaimyouHandle(static_cast<int>(daimyouId))
                                                                     : NullDaimyouHandle;
    return !castle->IsOwnedByAllyOf(plotting);
}

}  // namespace

PlotDialogRunner RegisterPlotDialog(PlotDialogRunner runner)
{
    // The previous runner is handed back, so a caller can put it back later.
    return std::exchange(g_dialog, runner);
}

PlotCommandFactory RegisterPlotCommand(int kind, PlotCommandFactory factory)
{
    return ExchangeKindEntry(g_plots, kind, factory);
}

int IsPlotTargetShiro(CShiroHandle castle, int32_t daimyouId)
{
    if (!IsHostileClanCastle(castle, daimyouId))
        return 0;
    CBushouList generals;
    castle->GetGenerals(generals);
    if (generals.IsEmpty())
        return 0;
    // A clan head alone in his castle cannot be worked on.
    if (generals.GetCount() == 1) {
        // Only a lone general is tested: a clan head by himself rules the castle out, while a head
        // with one retainer gives a count of 2 and the castle stays on the list.
        const CBushouHandle lord = castle->GetLord();
        if (IsValidBushou(lord) && lord->IsDaimyou())
            return 0;
    }
    return 1;
}

int IsAssassinationTargetShiro(CShiroHandle castle, int32_t daimyouId)
{
    if (!IsHostileClanCastle(castle, daimyouId))
        return 0;
    CBushouList generals;
    castle->GetGenerals(generals);
    return generals.IsEmpty() ? 0 : 1;
}

int IsRuseTargetShiro(CShiroHandle castle, int32_t daimyouId)
{
    // Defence must exceed 1: a castle at 1 is left out, one at 2 is offered.
    return IsHostileClanCastle(castle, daimyouId) && castle->GetDefense() > 1 ? 1 : 0;
}

CPlayerPlotCommand::CPlayerPlotCommand(CProcess* parent, CShiroHandle castle, int kind)
    : CPlayerEnvoyCommand(parent, castle, kind, IsValidShiro(castle) ? castle->GetLord() : NullBushouHandle)
{
}

CPlayerPlotCommand::~CPlayerPlotCommand() = default;

void CPlayerPlotCommand::CollectTargets()
{
    using Filter = int (*)(CShiroHandle, int32_t);
    const Filter filter = m_kind == 5 ? IsAssassinationTargetShiro : m_kind == 6 ? IsRuseTargetShiro : IsPlotTargetShiro;
    // The acting general's house comes first; the castle's owner stands in when there is no valid
    // general. That fallback dereferences m_castle, so the start check must have passed before
    // this runs.
    const CDaimyouHandle plotting = IsValidBushou(GetBushou()) ? GetDaimyou() : m_castle->GetOwner();
    const int32_t id = IsValidDaimyou(plotting) ? plotting->GetId() : -1;
    if (m_targets.CollectIf(filter, id) > 0)
        return;
    // With no target the player gets one of two notices, depending on whether another clan is left
    // at all. Setting the step here replaces the dialog step that Step() chose beforehand.
    ShowGameNotice(GetMessageText(FewerThanTwoClans() ? 3165 : 8001, 0), 58);
    m_step = StepEnding;
}

void CPlayerPlotCommand::RunDialog()
{
    CPlotChoice choice;
    // Each early return from here on leaves the ending step that Step() has already set, so a
    // cancelled dialog or an unregistered runner closes the command without a plot.
    if (!g_dialog || g_dialog(m_kind, m_executors, m_targets, choice) != 1)
        return;
    // Without a general to carry it out there is no plot; the castle lord
    // is not drafted in his place.
    if (!IsOfferedGeneral(m_executors, choice.executor))
        return;
    SetBushou(choice.executor);
    if (IsValidShiro(choice.targetShiro)) {
        SetTargetShiro(choice.targetShiro);
        // The ruse is aimed at the castle alone, so a general left in the choice is not taken
        // over.
        if (m_kind != 6)
            SetTargetBushou(choice.targetBushou);
    }
    // The index stays inside the table because the start step sends unknown kinds straight to the
    // ending.
    const PlotCommandFactory make = g_plots[m_kind - 1];
    if (!make)
        return;
    CBouryakuCommand* plot = make(this, GetBushou(), GetTargetBushou(), GetTargetShiro());
    if (!plot)
        return;
    plot->SetShowsFailure(true);
    SwitchTo(plot, true);
    // Once the child is done, this command resumes at the return step and goes to its parent,
    // skipping the ending step.
    m_step = StepReturn;
}

void CPlayerPlotCommand::Step()
{
    switch (m_step) {
    case StepStart:
        m_step = IsKnownKind() ? StepTargets : StepEnding;
        break;
    case StepTargets:
        // The next step is set before the call, since CollectTargets may overwrite it with the
        // ending. The dialog case below relies on the same order.
        m_step = StepDialog;
        CollectTargets();
        break;
    case StepDialog:
        m_step = StepEnding;
        RunDialog();
        break;
    default:
        StepToParent();
        break;
    }
}

void RegisterPlayerPlotCommand()
{
    RegisterPlayerCommand(PlayerCommand::Plot, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerPlotCommand(parent, args.castle, args.kind);
    });
}
