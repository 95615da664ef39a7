/*
 * Runs one item of the court menu for the player, from the checks to the finished court command.
 * Step moves from the standing check to the check of the kind, which also gathers the houses a
 * petition may name, and then to the dialog; any refusal on the way shows a notice and leads back
 * to the parent. The dialog and the court commands come from registered functions, so this code
 * depends on both being present before it writes anything. The castle supplies the acting clan,
 * the envoys and the gold.
 */
#include "diplomacy/PlayerCourtCommand.h"

#include "commands/PlayerTurnProcess.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>
#include <utility>

namespace {

CourtDialogRunner g_courtDialog = nullptr;
CourtCommandFactory g_courtCommands[kCourtKinds] = {};

CDaimyouHandle CourtDaimyouOf(int32_t id)
{
    // An id outside 0 to 63 gives an empty handle. The filters then accept nobody, which is how
    // the -1 passed by BuildTargets for a missing clan works.
    return id >= 0 && id < 64 ? CDaimyouHandle(static_cast<int>(id)) : CDaimyouHandle();
}

// The kinds whose standing is checked first, and their names in the notices.
const char* StandingName(int kind)
{
    switch (kind) {
    case 1: return "官位";
    case 2: return "詔令";
    case 3: return "討伐";
    case 4: return "亂臣";
    case 6: return "推薦";
    // Kinds 5, 7 and 8 have no name and so skip the standing check. For the pardon this is
    // essential, as it is open to rebels only.
    default: return nullptr;
    }
}

}  // namespace

CourtDialogRunner RegisterCourtDialog(CourtDialogRunner runner)
{
    return std::exchange(g_courtDialog, runner);
}

CourtCommandFactory RegisterCourtCommand(int kind, CourtCommandFactory factory)
{
    return ExchangeKindEntry(g_courtCommands, kind, factory);
}

// Neither the petitioner nor his allies may be named, nor a house that already bears one of the
// court's marks.
int IsSubjugationCandidate(CDaimyouHandle d, int32_t petitionerId)
{
    const CDaimyouHandle p = CourtDaimyouOf(petitionerId);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(p) || p->IsSelfOrAlly(d))
        return 0;
    return !d->IsRebel() && !d->IsRecommended() && !d->IsSubjugationTarget() && !d->HasEdict() ? 1 : 0;
}

int IsTraitorCandidate(CDaimyouHandle d, int32_t petitionerId) { return IsSubjugationCandidate(d, petitionerId); }

bool CanRecommendByRank(CDaimyouHandle d, CDaimyouHandle p)
{
    if (!IsValidDaimyou(d) || !IsValidDaimyou(p) || !p->IsAllied(d) || d->IsRecommended())
        return false;
    const CBushouHandle theirs = d->GetGeneral(), mine = p->GetGeneral();
    const int theirGrade = IsValidBushou(theirs) ? theirs->GetKaniGrade() : 0;
    const int myGrade = IsValidBushou(mine) ? mine->GetKaniGrade() : 0;
    // Grade 0 is also used for a house without a valid head. Such a target always passes;
    // otherwise the petitioner needs a grade of his own: against 4, a grade of 5 passes, while 3
    // and 0 fail.
    return theirGrade == 0 || (myGrade != 0 && myGrade >= theirGrade);
}

int IsRecommendCandidate(CDaimyouHandle d, int32_t petitionerId)
{
    const CDaimyouHandle p = CourtDaimyouOf(petitionerId);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(p) || !p->IsAllied(d))
        return 0;
    return !d->IsSubjugationTarget() && !d->IsRebel() && !d->IsRecommended() && CanRecommendByRank(d, p) ? 1 : 0;
}

int IsSlanderCandidate(CDaimyouHandle d, int32_t petitionerId)
{
    const CDaimyouHandle p = CourtDaimyouOf(petitionerId);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(p) || p->IsSelfOrAlly(d))
        return 0;
    // A house whose court value is 0 has nothing for slander to take.
    return d->GetCourtValue() != 0 ? 1 : 0;
}

CPlayerCourtCommand::CPlayerCourtCommand(CProcess* parent, CShiroHandle castle, int kind)
    : CPlayerEnvoyCommand(parent, castle, kind, CBushouHandle())
{
}

// The clan follows from the castle, not from the envoy, because the constructor passes an empty
// general and one is set only after the dialog.
CDaimyouHandle CPlayerCourtCommand::GetCommandDaimyou() const
{
    return IsValidShiro(m_castle) ? m_castle->GetOwner() : CDaimyouHandle();
}

void CPlayerCourtCommand::Notice(uint32_t id) { ShowGameNotice(GetMessageText(id, 0), 58); }

void CPlayerCourtCommand::CheckStanding()
{
    const char* name = StandingName(m_kind);
    const CDaimyouHandle d = GetCommandDaimyou();
    if (!name || !IsValidDaimyou(d))
        return;
    // Being a rebel is reported first if both apply.
    const uint32_t id = d->IsRebel() ? 5117 : d->IsSubjugationTarget() ? 5118 : 0;
    if (!id)
        return;
    ShowGameNotice(GetMessageTextWithText(name, id, 0), 58);
    // Overrides the StepChecks that Step has just set, so neither CheckKind nor the dialog runs.
    m_step = StepEnding;
}

bool CPlayerCourtCommand::BuildTargets(int (*filter)(CDaimyouHandle, int32_t), uint32_t emptyMessage,
                                       bool alwaysEmptyMessage)
{
    const CDaimyouHandle d = GetCommandDaimyou();
    if (m_targets.CollectIf(filter, IsValidDaimyou(d) ? d->GetId() : -1) > 0)
        return true;
    // With fewer than two clans the general message replaces the kind's own, since the lack of
    // targets then has nothing to do with the kind.
    Notice(alwaysEmptyMessage || FewerThanTwoClans() ? 3164 : emptyMessage);
    return false;
}

bool CPlayerCourtCommand::CheckKind()
{
    const CDaimyouHandle d = GetCommandDaimyou();
    switch (m_kind) {
    case 2:
        if (IsValidDaimyou(d) && d->HasEdict()) {
            Notice(8033);
            return false;
        }
        break;
    case 3:
    case 4: {
        const bool traitor = m_kind == 4;
        // Looks for a house that already carries this mark. While one does, no further petition of
        // the same kind is taken, whoever is asking.
        const CDaimyouHandle marked = FindMarkedDaimyou(traitor ? 1 : 0);
        if (IsValidDaimyou(marked)) {
            ShowGameNotice(GetMessageTextWithText(traitor ? "亂臣" : "討伐", traitor ? 5124 : 5123, 1, marked), 58);
            return false;
        }
        return BuildTargets(traitor ? IsTraitorCandidate : IsSubjugationCandidate, 8034, false);
    }
    case 5:
        // A pardon makes sense only for a rebel, so the test runs the other way round from
        // CheckStanding.
        if (IsValidDaimyou(d) && !d->IsRebel()) {
            Notice(8037);
            return false;
        }
        break;
    case 6:
        return BuildTargets(IsRecommendCandidate, 8038, false);
    case 7:
        // With no gold there is nothing to give: the tribute is not offered.
        if (m_castle->GetGold() <= 0) {
            Notice(8039);
            return false;
        }
        // Court value 200 is the ceiling for tribute: at 199 it is still offered, at 200 it is
        // not.
        if (IsValidDaimyou(d) && d->GetCourtValue() >= 200) {
            Notice(5127);
            return false;
        }
        break;
    case 8:
        return BuildTargets(IsSlanderCandidate, 3164, true);
    default:
        break;
    }
    return true;
}

// Each early return leaves the StepEnding set by Step in place, so a cancelled dialog ends the
// command at the next step.
void CPlayerCourtCommand::RunDialog()
{
    // Kinds start at 1 and the table at 0. Step has already refused unknown kinds, which keeps
    // this index in range.
    const CourtCommandFactory make = g_courtCommands[m_kind - 1];
    CCourtChoice choice;
    if (!make || !g_courtDialog ||
        g_courtDialog(m_kind, m_executors, m_targets, m_castle->GetGold(), choice) != 1)
        return;
    // Without an envoy nothing is written and no command is made.
    if (!IsOfferedGeneral(m_executors, choice.executor))
        return;
    SetBushou(choice.executor);
    if (m_kind == 3 || m_kind == 4 || m_kind == 6 || m_kind == 8) {
        // The house goes into the envoy's order before the command is built. The other kinds name
        // no house, and choice.target is ignored for them.
        if (IsValidDaimyou(choice.target))
            choice.executor->SetOrderParamDaimyou(choice.target);
    }
    CChouteiCommand* command = make(this, choice.executor);
    if (!command)
        return;
    // The court command's constructor cleared the scene records: the view
    // goes back to this castle when a declaration is proclaimed.
    SetSceneShiro(m_castle);
    if (m_kind == 7 && choice.amount > 0) {
        // He carries no more than the castle holds.
        const int amount = std::min(choice.amount, m_castle->GetGold());
        // Done only once the command exists, so a factory that returns null costs no gold. If 500
        // is chosen and the castle holds 300, the envoy carries 300 and the castle loses the same
        // 300.
        choice.executor->StartTribute(amount);
        m_castle->SpendGold(amount);
    }
    SwitchTo(command, true);
    // Once the child is done, the next Step falls to the default case and goes back to the parent.
    m_step = StepReturn;
}

void CPlayerCourtCommand::Step()
{
    switch (m_step) {
    case StepStart:
        m_step = IsKnownKind() ? StepChecks : StepEnding;
        if (m_step == StepChecks)
            CheckStanding();
        break;
    case StepChecks:
        // Ending is set as the outcome beforehand; only a successful RunDialog replaces it.
        m_step = StepEnding;
        if (CheckKind())
            RunDialog();
        break;
    default:
        StepToParent();
        break;
    }
}

void RegisterPlayerCourtCommand()
{
    RegisterPlayerCommand(PlayerCommand::Court, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerCourtCommand(parent, args.castle, args.kind);
    });
}
