/*
 * Carries out the transfer of generals between castles of one clan, both for the player and for
 * orders kept from earlier turns. The dialog's choice object gathers castles and marked generals,
 * and applying it writes the target castle and the move order onto each general. The player
 * command then takes the applied generals one by one and pushes a move command for each, reading
 * the target back from the general. The order phases reach the same move command through the
 * registered builder, so both paths share its condition check and execution.
 */
#include "commands/MoveBushouCommand.h"

#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "map/RouteFinder.h"
#include "platform/core/String.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/Validity.h"

namespace {

MoveBushouDialogRunner g_dialog = nullptr;

enum { kStart = 1000, kDialog = 1001, kPushing = 1002 };

}  // namespace

CMoveBushouCommand::CMoveBushouCommand(CProcess* parent, CBushouHandle general, CShiroHandle target)
    : CBushouCommand(parent, ORDER_MOVE, general), m_target(target)
{
}

CMoveBushouCommand::~CMoveBushouCommand() = default;

void CMoveBushouCommand::OnActivate()
{
    CBushouCommand::OnActivate();
    if (IsValidBushou(GetBushou()))
        GetBushou()->SetCastleTarget(m_target);
}

bool CMoveBushouCommand::CheckCondition()
{
    // Must come first: the general is dereferenced below without a test of his handle here.
    if (!CBushouCommand::CheckCondition())
        return false;
    CBushouHandle general = GetBushou();
    if (IsInvalidShiro(m_target)) {
        SetFailureText("對象城無效。");
        return false;
    }
    const CDaimyouHandle house = general->GetDaimyou();
    // Ownership is judged when the command is checked, not when the order was given, so a castle
    // that changed hands in between is refused here.
    if (!IsValidDaimyou(house) || house->IsForeignCastle(m_target)) {
        SetFailureText("不是本國的城。");
        return false;
    }
    return true;
}

void CMoveBushouCommand::Execute()
{
    // Relies on CheckCondition having passed, as the target is used here without another test.
    m_target->MoveGeneralIn(GetBushou(), 0);
    SwitchTo(GetParent(), false);
}

bool IsMoveBushouDisabled(CBushouHandle general)
{
    // Validity is tested first because the other calls dereference the handle. A general who was
    // just given a move order counts as disabled, so he cannot be marked a second time.
    return !IsValidBushou(general) || !general->IsInClan() || general->HasActed() || general->GetOrder() != 0
           || general->HasUnit();
}

CMoveBushouChoice::CMoveBushouChoice(int mode, CShiroHandle commandCastle) : m_mode(mode == kMoveSummon ? 1 : 0)
{
    // The command's castle fills one end of the journey and the other stays unset until a pick.
    // Dispatch starts from it, summon leads to it.
    if (m_mode == kMoveDispatch)
        m_source = commandCastle;
    else
        m_dest = commandCastle;
}

void CMoveBushouChoice::SetPickTarget(int target)
{
    // Ignored when summoning, so there the pick target keeps its default and a pick can only
    // change the destination.
    if (m_mode == kMoveDispatch)
        m_pickTarget = target == kMovePickSource ? kMovePickSource : kMovePickDest;
}

void CMoveBushouChoice::GetOfferedCastles(CShiroList& castles) const
{
    castles.RemoveAll();
    const CShiroHandle anchor = m_mode == kMoveDispatch ? m_source : m_dest;
    if (IsValidShiro(anchor) && IsValidDaimyou(anchor->GetOwner()))
        anchor->GetOwner()->GetCastles(castles);
}

void CMoveBushouChoice::Pick(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return;
    if (m_pickTarget == kMovePickSource) {
        // Picking the castle at the other end clears that end instead of swapping. With source A
        // and destination B, picking B as source leaves source B and no destination.
        if (castle.IsEqual(m_dest))
            m_dest = NullShiroHandle;
        m_source = castle;
    } else {
        if (castle.IsEqual(m_source))
            m_source = NullShiroHandle;
        m_dest = castle;
    }
    // Runs after both ends are settled, because the listed generals depend on them.
    DropUnlisted();
}

void CMoveBushouChoice::GetListedGenerals(CBushouList& list) const
{
    list.RemoveAll();
    if (m_mode == kMoveDispatch) {
        if (IsValidShiro(m_source))
            m_source->CollectAllGenerals(list);
        return;
    }
    if (!IsValidShiro(m_dest) || !IsValidDaimyou(m_dest->GetOwner()))
        return;
    m_dest->GetOwner()->GetGenerals(list);
    // Summoning lists the whole clan except those already at the destination: of 12 generals with
    // 5 there, 7 are listed.
    CBushouList own;
    m_dest->CollectAllGenerals(own);
    list.Subtract(own);
}

bool CMoveBushouChoice::SetMarked(CBushouHandle general, bool marked)
{
    // Unmarking succeeds even for a general who was not marked; marking one twice also succeeds
    // but stores him once.
    if (!marked) {
        m_marked.RemoveHandle(general);
        return true;
    }
    if (IsMoveBushouDisabled(general))
        return false;
    CBushouList listed;
    GetListedGenerals(listed);
    if (!listed.FindPosition(general, nullptr, nullptr))
        return false;
    if (!m_marked.FindPosition(general, nullptr, nullptr))
        m_marked.AddTail(general);
    return true;
}

bool CMoveBushouChoice::IsMarked(CBushouHandle general) const
{
    return m_marked.FindPosition(general, nullptr, nullptr) != nullptr;
}

void CMoveBushouChoice::DropUnlisted()
{
    // A castle change refills the list: marks on rows that left it go.
    CBushouList listed;
    GetListedGenerals(listed);
    // Survivors are gathered in a second list so that the marked list is not changed while it is
    // being walked.
    CBushouList kept;
    for (POSITION pos = m_marked.GetHeadPosition(); pos;) {
        CBushouHandle g = m_marked.GetNext(pos);
        if (listed.FindPosition(g, nullptr, nullptr))
            kept.AddTail(g);
    }
    m_marked.RemoveAll();
    m_marked.Union(kept);
}

bool CMoveBushouChoice::CanApply() const
{
    // Summoning needs no source, since its generals may come from several castles.
    if (m_mode == kMoveDispatch && !IsValidShiro(m_source))
        return false;
    return IsValidShiro(m_dest) && m_marked.GetCount() > 0;
}

bool CMoveBushouChoice::Apply()
{
    if (!CanApply())
        return false;
    for (POSITION pos = m_marked.GetHeadPosition(); pos;) {
        CBushouHandle g = m_marked.GetNext(pos);
        g->SetCastleTarget(m_dest);
        g->SetOrder(ORDER_MOVE);
    }
    // The applied list grows over several calls while the marks start afresh, so one dialog can
    // send groups to different destinations. Each general carries his own target.
    m_applied.Union(m_marked);
    m_marked.RemoveAll();
    return true;
}

int CMoveBushouChoice::GetTravelMonths() const
{
    if (m_mode != kMoveDispatch || !IsValidShiro(m_source) || !IsValidShiro(m_dest))
        return -1;
    const int cost = CRouteFinder::GetDistanceCost(m_source->GetPosition(), m_dest->GetPosition());
    const int pace = GetOrderPace(ORDER_MOVE);
    // Rounds up to whole months: a cost of 25 at pace 10 gives 34 / 10 = 3, a cost of 20 gives 29
    // / 10 = 2.
    return (cost + pace - 1) / pace;
}

void CMoveBushouChoice::FormatTravelTime(CString& text) const
{
    const int months = GetTravelMonths();
    if (months < 0)
        text = " ";
    else
        FormatMonthsText(text, months);
}

void CMoveBushouChoice::DescribeCastle(CShiroHandle castle, CString& name, CString& generals, CString& units)
{
    if (!IsValidShiro(castle)) {
        name = generals = units = " ";
        return;
    }
    name = castle->GetFullName();
    // Shown apart from the units: 9 generals with 3 units read as 6 and 3.
    generals.Format("%d", castle->CountGenerals() - castle->CountUnits());
    units.Format("%d", castle->CountUnits());
}

MoveBushouDialogRunner RegisterMoveBushouDialog(MoveBushouDialogRunner runner)
{
    // Returned so that a caller can put the earlier runner back later.
    MoveBushouDialogRunner previous = g_dialog;
    g_dialog = runner;
    return previous;
}

CPlayerMoveBushouCommand::CPlayerMoveBushouCommand(CProcess* parent, CShiroHandle castle, int mode)
    : CShiroCommand(parent, castle), m_state(kStart), m_castle(castle), m_mode(mode == kMoveSummon ? 1 : 0)
{
}

CPlayerMoveBushouCommand::~CPlayerMoveBushouCommand() = default;

bool CPlayerMoveBushouCommand::CheckSubject()
{
    if (!CShiroCommand::CheckSubject())
        return false;
    const CDaimyouHandle owner = m_castle->GetOwner();
    if (!IsValidDaimyou(owner) || owner->CountCastles() <= 1) {
        SetFailureText(m_mode == kMoveDispatch ? "只有一座支配城，無法移動。" : "只有一座支配城，無法召集。");
        return false;
    }
    CBushouList generals;
    owner->GetGenerals(generals);
    // One free general anywhere in the clan is enough; he need not be in the command's castle.
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g) && !g->HasActed() && !g->HasUnit() && g->GetOrder() == 0)
            return true;
    }
    SetFailureText(m_mode == kMoveDispatch ? "沒有可以移動的武將。" : "沒有可以召集的武將。");
    return false;
}

bool CPlayerMoveBushouCommand::CanStart()
{
    if (CCommand::CanStart())
        return true;
    // The refusal stands either way; the notice appears only for a castle of the player.
    if (IsValidShiro(m_castle) && m_castle->IsPlayerCastle())
        ShowFailureNotice(58);
    return false;
}

void CPlayerMoveBushouCommand::Step()
{
    switch (m_state) {
    case kStart:
        m_state = kDialog;
        break;
    case kDialog: {
        CMoveBushouChoice choice(m_mode, m_castle);
        // The choice lives only in this block, so the runner must be finished with it on return.
        // Without a runner the applied list is empty and the command ends without moving anyone.
        if (g_dialog)
            g_dialog(choice);
        // Whatever closed the dialog, what was applied moves.
        m_generals.RemoveAll();
        m_generals.Union(choice.GetApplied());
        m_state = kPushing;
        break;
    }
    case kPushing:
        if (m_generals.IsEmpty()) {
            // No case handles 0, so the next step falls to the default, which sets 2, and the one
            // after returns to the parent.
            m_state = 0;
            break;
        }
        {
            CBushouHandle g = m_generals.RemoveHead();
            // The state stays at pushing, so the next general follows once this command returns.
            // An invalid handle is simply used up.
            if (IsValidBushou(g))
                SwitchTo(new CMoveBushouCommand(this, g, g->GetOrderTargetCastle()), true);
        }
        break;
    case 2:
        SwitchTo(GetParent(), false);
        break;
    default:
        m_state = 2;
        break;
    }
}

CCommand* BuildMoveBushouOrder(const COrderRequest& request)
{
    if (!IsValidBushou(request.general))
        return nullptr;
    // An explicit target is passed on even when it is no longer valid, so that the command's own
    // check can refuse it.
    CShiroHandle target = request.variant == ORDER_VARIANT_TARGETS ? request.targetCastle
                                                                    : request.general->GetOrderTargetCastle();
    return new CMoveBushouCommand(request.phase, request.general, target);
}

void RegisterMoveBushouOrder()
{
    // A range of one code, in the general factory only; move orders of units are not served by
    // this builder.
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_MOVE, ORDER_MOVE, BuildMoveBushouOrder);
}

void RegisterPlayerMoveBushouCommand()
{
    RegisterPlayerCommand(PlayerCommand::MoveBushou, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerMoveBushouCommand(parent, args.castle, args.kind);
    });
}
