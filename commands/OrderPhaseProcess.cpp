/*
 * Walks a daimyo's castles and turns the stored orders of units and generals into commands. The
 * Prepare functions fill a request from the stored order and choose its variant, and the
 * registered builders make the command from it. The post-turn process pushes one command per step
 * and resumes when it returns. The pre-turn process inherits the castle walk and the lists, but
 * only checks each command, lets a failing one cancel, and deletes it.
 */
#include "commands/OrderPhaseProcess.h"

#include "commands/Command.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"

namespace {

enum { kStart = 1000, kNextCastle = 1001, kUnits = 1002, kGenerals = 1003 };

void TakeTargets(const COrderTarget& t, COrderRequest& r)
{
    r.targetGeneral = t.general;
    r.targetDaimyou = t.daimyou;
    r.targetCastle = t.shiro;
    r.targetCorps = t.gundan;
    r.targetNaisei = t.naisei;
}

// The unit's side of a request: the unit as either kind, its order and targets.
int StartUnitRequest(CUnitHandle unit, CShiroHandle castle, COrderRequest& r)
{
    r.unit = unit;
    r.castle = castle;
    r.general = unit->GetCommander();
    // The kind is tested before converting, so at most the matching handle is filled and builders
    // can tell the kinds apart.
    r.corps = unit->IsGundanUnit() ? ToGundanUnitHandle(unit) : NullGundanUnitHandle;
    r.naisei = unit->IsNaiseiUnit() ? ToNaiseiUnitHandle(unit) : NullNaiseiUnitHandle;
    r.code = unit->GetOrderCode();
    COrderTarget targets;
    unit->GetOrderTarget(targets);
    TakeTargets(targets, r);
    return r.code;
}

bool Variant(COrderRequest& r, int variant, CShiroHandle atCastle = CShiroHandle())
{
    r.variant = variant;
    r.atCastle = atCastle;
    // Constant, so that callers can return it directly or join it to a condition with &&.
    return true;
}

bool IsIdleWorkUnit(CUnitHandle unit) { return unit->IsNaiseiUnit() && unit->IsIdleNaiseiUnit(); }

}  // namespace

bool PrepareBushouOrder(CBushouHandle general, COrderRequest& r)
{
    r.general = general;
    r.code = general->GetOrder();
    if (r.code != ORDER_NONE) {
        COrderTarget targets;
        general->GetOrderTarget(targets);
        TakeTargets(targets, r);
    }
    const int code = r.code;
    // No order still counts as a request, with code 0 and empty targets; whether a command results
    // is left to the builders.
    if (code == ORDER_NONE || code == ORDER_RETURN || IsChouteiOrder(code))
        return Variant(r, ORDER_VARIANT_STORED);
    if (IsBouryakuOrder(code) || IsGaikouOrder(code) || code == ORDER_MOVE)
        return Variant(r, ORDER_VARIANT_TARGETS);
    // Reached by codes 1-17 and the group names from 41 up, which have no general command.
    return false;
}

bool PreparePostTurnUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& r)
{
    const int code = StartUnitRequest(unit, castle, r);
    if (code == ORDER_NONE) {
        // The idle test must precede the plain work unit test below, or idle work units would be
        // sent to develop instead of going home.
        if (unit->IsGundanUnit() || IsIdleWorkUnit(unit))
            return Variant(r, ORDER_VARIANT_HOME, unit->GetShiro());
        if (unit->IsNaiseiUnit())
            return Variant(r, ORDER_VARIANT_DEVELOP, castle);
        return false;
    }
    if (IsGundanOrder(code) || IsNaiseiWorkOrder(code))
        return Variant(r, ORDER_VARIANT_STORED);
    if (IsNaiseiDevelopOrder(code))
        return Variant(r, ORDER_VARIANT_DEVELOP, castle);
    // A work unit that is not idle gets no command for a move order here, while the pre-turn
    // version accepts every work unit.
    if (code == ORDER_MOVE && (unit->IsGundanUnit() || IsIdleWorkUnit(unit)))
        return Variant(r, ORDER_VARIANT_STORED);
    return false;
}

bool PreparePreTurnUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& r)
{
    const int code = StartUnitRequest(unit, castle, r);
    switch (code) {
    case ORDER_ATTACK:
        // The castle variant first; an attack whose targets are both gone
        // is not checked here at all.
        if (IsValidShiro(r.targetCastle)) {
            // Cleared so that the builder sees the castle as the only target.
            r.targetCorps = NullGundanUnitHandle;
            return Variant(r, ORDER_VARIANT_TARGETS);
        }
        return IsValidGundanUnit(r.targetCorps) && Variant(r, ORDER_VARIANT_TARGETS);
    case ORDER_ORGANIZE:
    case ORDER_TRANSPORT:
    case ORDER_PURSUE:
    case ORDER_DESTROY:
        return Variant(r, ORDER_VARIANT_TARGETS);
    case ORDER_MOVE:
        return (unit->IsGundanUnit() || unit->IsNaiseiUnit()) && Variant(r, ORDER_VARIANT_STORED);
    default:
        break;
    }
    if (IsNaiseiDevelopOrder(code))
        return Variant(r, ORDER_VARIANT_DEVELOP, castle);
    if (IsNaiseiWorkOrder(code))
        return Variant(r, ORDER_VARIANT_STORED);
    // Units without an order end here too, as do split orders: the pre-turn phase has nothing to
    // check for them, whereas post-turn sends the former home or to develop.
    return false;
}

CPostTurnOrderProcess::CPostTurnOrderProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouTurnProcess(parent, daimyou), m_state(kStart)
{
}

CPostTurnOrderProcess::~CPostTurnOrderProcess() = default;

bool CPostTurnOrderProcess::CanStart()
{
    GetDaimyou()->GetCastles(m_castles);
    return true;
}

CCommand* CPostTurnOrderProcess::CreateBushouCommand(CBushouHandle general)
{
    COrderRequest request;
    request.phase = this;
    request.castle = m_castle;
    return PrepareBushouOrder(general, request) ? BuildOrderCommand(ORDER_FACTORY_BUSHOU, request) : nullptr;
}

CCommand* CPostTurnOrderProcess::CreateUnitCommand(CUnitHandle unit)
{
    COrderRequest request;
    request.phase = this;
    return PreparePostTurnUnitOrder(unit, m_castle, request)
               ? BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, request)
               : nullptr;
}

bool CPostTurnOrderProcess::EnterNextCastle()
{
    // Reset first, so that no castle is current once the list has run out.
    m_castle = NullShiroHandle;
    while (!m_castles.IsEmpty()) {
        CShiroHandle castle = m_castles.RemoveHead();
        if (!IsValidShiro(castle))
            continue;
        m_castle = castle;
        // Both lists were used up before the previous castle was left, so nothing of it carries
        // over.
        castle->GetArrivedGenerals(m_generals);
        castle->GetUnits(m_units);
        return true;
    }
    return false;
}

CCommand* CPostTurnOrderProcess::NextUnitCommand(bool skipActed)
{
    while (!m_units.IsEmpty()) {
        CUnitHandle unit = m_units.RemoveHead();
        if (!IsValidUnit(unit) || (skipActed && unit->HasActed()))
            continue;
        // A virtual call, which lets the pre-turn phase use its own unit factory. Units that yield
        // no command are passed over, so a null result means the list is finished.
        if (CCommand* command = CreateUnitCommand(unit))
            return command;
    }
    return nullptr;
}

CCommand* CPostTurnOrderProcess::NextBushouCommand(bool skipActed)
{
    while (!m_generals.IsEmpty()) {
        CBushouHandle general = m_generals.RemoveHead();
        if (!IsValidBushou(general) || (skipActed && general->HasActed()))
            continue;
        if (CCommand* command = CreateBushouCommand(general))
            return command;
    }
    return nullptr;
}

void CPostTurnOrderProcess::Step()
{
    switch (m_state) {
    case kStart:
    case kNextCastle:
        // State 0 ends the walk; the next step reports it to the parent.
        m_state = EnterNextCastle() ? kUnits : 0;
        break;
    case kUnits:
        // Moves on unless a command turns up, in which case the state is put back. Two units with
        // commands take three steps here: two pushes and one that finds the list empty.
        m_state = kGenerals;
        if (CCommand* command = NextUnitCommand(true)) {
            SwitchTo(command, true);
            m_state = kUnits;
        }
        break;
    case kGenerals:
        m_state = kNextCastle;
        if (CCommand* command = NextBushouCommand(true)) {
            SwitchTo(command, true);
            m_state = kGenerals;
        }
        break;
    // These end states are handed to the parent as the result.
    case 0:
    case 1:
    case 2:
        ReturnToParent(m_state);
        break;
    default:
        m_state = kStart;
        break;
    }
}

CPreTurnOrderProcess::CPreTurnOrderProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CPostTurnOrderProcess(parent, daimyou)
{
}

CPreTurnOrderProcess::~CPreTurnOrderProcess() = default;

CCommand* CPreTurnOrderProcess::CreateUnitCommand(CUnitHandle unit)
{
    COrderRequest request;
    request.phase = this;
    return PreparePreTurnUnitOrder(unit, m_castle, request) ? BuildOrderCommand(ORDER_FACTORY_PRE_TURN_UNIT, request)
                                                            : nullptr;
}

void CPreTurnOrderProcess::CheckAndDiscard(CCommand* command)
{
    // The check runs directly, without the command becoming the current process. It was never
    // handed over, so it is still owned here and must be deleted, after any cancelling.
    if (!command->Check())
        command->CallCancel();
    delete command;
}

void CPreTurnOrderProcess::Step()
{
    switch (m_state) {
    case kUnits:
        // The whole list is handled in one step because nothing is pushed and waited for. Passing
        // false includes units that have already acted.
        while (CCommand* command = NextUnitCommand(false))
            CheckAndDiscard(command);
        m_state = kGenerals;
        break;
    case kGenerals:
        while (CCommand* command = NextBushouCommand(false))
            CheckAndDiscard(command);
        m_state = kNextCastle;
        break;
    // Starting, entering the next castle and returning to the parent are shared with the post-turn
    // phase.
    default:
        CPostTurnOrderProcess::Step();
        break;
    }
}

void RegisterOrderPhases()
{
    // Each call of a hook makes a new process, so castles, lists and state are not shared between
    // daimyos or phases.
    RegisterTurnHook(TurnHook::PreTurnOrders, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new CPreTurnOrderProcess(parent, daimyou);
    });
    RegisterTurnHook(TurnHook::PostTurnOrders, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new CPostTurnOrderProcess(parent, daimyou);
    });
}
