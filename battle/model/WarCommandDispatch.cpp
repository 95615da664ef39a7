// The player's command phase: what each command of the battle menu does to
// the selected unit, which target it needs, and the end of the phase.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarCommandStates.h"
#include "battle/model/WarCommandTable.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarGundanStaff.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/UiSink.h"

namespace {

// Text ids passed to GetMessageText, apart from the first two, which SelectDirection hands to the
// view as numbers for the direction prompt.
enum {
    kMsgDirFirst = 6050,
    kMsgDirSecond = 6051,
    kMsgPolicyAttack = 6054,
    kMsgPolicyDefend = 6055,
    kMsgPolicyRetreat = 6056,
    kMsgJoinAsk = 6058,
    kMsgLeaveAsk = 6061,
    kMsgEndPhaseAsk = 6062,
};
const unsigned kWarOkCancelBox = 0x801;

// Checks Exists before Get and yields null when there is no manager, so each caller here tests the
// result before using it.
CWarManager* CommandManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

// Accepts a null unit and a unit with no view object; in both cases there is nothing to redraw.
void RefreshButaiMarks(CWarButai* unit)
{
    if (CWarViewButai* drawn = unit ? unit->GetViewButai() : nullptr)
        drawn->RefreshMarks();
}

// Compares the new policy with the order the unit still has, so it must run before SetOrder.
// Called afterwards, it would find the two equal and show nothing.
void ShowPolicyMessage(CWarStateMachine& sm, CWarButai* unit, int policy)
{
    if (!unit || policy < 9 || policy > 11 || policy == unit->GetOrderType())
        return;
    // The range test above leaves only 9, 10 and 11, so the last branch can only mean 11. For
    // example, policy 10 gives message 6055.
    const int id = policy == 9 ? kMsgPolicyAttack : policy == 10 ? kMsgPolicyDefend : kMsgPolicyRetreat;
    const char* text = GetMessageText(static_cast<uint32_t>(id), 0);
    sm.ShowMessage(unit, text ? text : "", 58);
}

bool AskWarYesNo(uint32_t id, CWarButai* about)
{
    // With no unit the text is built with a default handle instead of a commander's.
    const CBushouHandle g = about ? about->GetBushou() : CBushouHandle();
    const char* text = GetMessageText(id, 1, g);
    return GetUiSink().AskYesNo(text ? text : "", true);
}

// A unit to pick among the candidates the unit's rule found.
void SelectTarget(CWarBattleView* view, const CWarButaiPtrList& candidates, CWarTargetState* state)
{
    // The tests run left to right, so the view is asked only when there is at least one candidate.
    // If the pick cannot start, the player goes back to the main command input.
    if (candidates.IsEmpty() || !view || !view->PushSelectButai(candidates, state)) {
        // Callers create the state before knowing whether the list holds anything. With an empty
        // list the view was not given the state, so it is still owned here and is freed.
        if (candidates.IsEmpty())
            delete state;
        CWarCommandState::ReturnToMain();
    }
}

void SelectDirection(CWarBattleView* view, int mask, CWarDirectionState* state)
{
    // Only the low four bits, one for each direction, reach the view: a mask of 0x13 becomes 3.
    if (!view || !view->PushSelectDirection(mask & 15, state, kMsgDirFirst, kMsgDirSecond))
        CWarCommandState::ReturnToMain();
}

void ChangeButaiKind(CWarManager& manager, CWarButai* unit, int kind)
{
    if (!unit)
        return;
    unit->ChangeKind(kind);
    {
        // The batch lives only in this inner block, so it has ended by the time FinishAction runs
        // below.
        CWarBattleViewBatch batch(manager.GetView());
        CWarMap* map = CWarMap::Get();
        CWarViewManager* layers = map ? map->GetViewManager() : nullptr;
        if (CWarViewButai* drawn = unit->GetViewButai())
            drawn->SetHold(layers ? layers->GetRotation() : 0);
    }
    unit->FinishAction();
}

void GivePolicy(CWarStateMachine& sm, CWarManager& manager, CWarButai* unit, int policy)
{
    if (!unit)
        return;
    CWarBattleViewBatch batch(manager.GetView());
    // A commander's policy goes out through the commander object as an order to all, and the
    // function then returns. The message and the single-unit SetOrder below are for other units.
    if (unit->IsShushou()) {
        if (CWarShushouButai* commander = dynamic_cast<CWarShushouButai*>(unit->GetShushouButai()))
            policy == 9 ? commander->OrderAllAttack() : commander->OrderAllDefend();
        return;
    }
    // Must stay ahead of SetOrder, because the message is skipped when the policy equals the
    // current order.
    ShowPolicyMessage(sm, unit, policy);
    unit->SetOrder(policy, nullptr, -1, -1);
    RefreshButaiMarks(unit);
}

void ChangeFormation(CWarManager& manager, CWarButai* unit)
{
    // The cast gives null when the unit has no formation object of this type, and the command then
    // ends without any change.
    CWarJinkeiButai* leader = unit ? dynamic_cast<CWarJinkeiButai*>(unit->GetJinkeiButai()) : nullptr;
    CWarBattleView* view = manager.GetView();
    int kind = 0;
    int facing = 0;
    // The view writes the player's choice into kind and facing. When it returns false the order,
    // the formation and the facing all stay as they were.
    if (!leader || !view || !view->ChooseJinkei(unit, leader->GetJinkeiKind(), kind, facing))
        return;
    // The unit's standing order is replaced by order 0, without a target, before the new formation
    // is applied.
    unit->SetOrder(0, nullptr, -1, -1);
    leader->SetJinkei(kind);
    // The mask keeps the direction within 0 to 3; a facing of 5, for instance, would become 1.
    leader->SetJinkeiDirection(facing & 3);
    CWarGundan* army = manager.GetActiveGundan();
    if (CWarMap* map = CWarMap::Get())
        if (army)
            map->ShowMeireiArea(army->GetIndex(), army);
    {
        CWarBattleViewBatch batch(view);
        if (CWarMap* map = CWarMap::Get())
            if (CWarViewManager* layers = map->GetViewManager())
                layers->ShowDirectMaps();
        RefreshButaiMarks(unit);
    }
    // Reached only after a formation was really chosen, so backing out of the choice does not use
    // this up.
    unit->UseHayauma();
}

// The join order: one leader is picked in the unit list and confirmed.
bool JoinFormation(CWarManager& manager, CWarButai* unit)
{
    CWarBattleView* view = manager.GetView();
    CWarButaiPtrList leaders;
    if (!unit || !view || unit->CollectJoinTargets(leaders) <= 0)
        return false;
    // Refusing the confirmation returns to the list, so the player can pick another leader. The
    // loop ends when a leader is confirmed, or when the list gives back nothing or a unit that is
    // not among the candidates.
    for (;;) {
        CWarButai* leader = view->ChooseOneButai(leaders);
        if (!leader || !leaders.Find(leader))
            return false;
        view->BringCellIntoView(leader->GetCell());
        if (AskWarYesNo(kMsgJoinAsk, leader)) {
            // Nothing is ordered yet: the state carries the chosen leader, and its Effect sets the
            // order when it runs. Returning true tells Command not to go back to the main menu,
            // which would clear the selected unit.
            CWarHoushinSanjinState* state = new CWarHoushinSanjinState;
            state->SelectButai(leader);
            manager.QueueState(state);
            return true;
        }
        // After a refusal the view moves from the leader back to the ordering unit before the list
        // opens again.
        view->BringCellIntoView(unit->GetCell());
    }
}

} // namespace

// Returns 1 whether or not a manager exists. Command input is closed and the view's handlers are
// set to be replaced before the follow-up state is queued.
int CWarCommandState::QueueAfterCommand()
{
    CWarManager* manager = CommandManager();
    if (!manager)
        return 1;
    manager->SetCommandInputOpen(0);
    if (CWarBattleView* view = manager->GetView())
        view->ReplaceHandlersLater(nullptr);
    manager->QueueState(new CWarAfterCommandState);
    return 1;
}

// Ends a command by giving input back to the view's command handler and dropping the selection.
// The selection is cleared even without a view, so code that needs the selected unit must read it
// before calling this.
void CWarCommandState::ReturnToMain()
{
    CWarManager* manager = CommandManager();
    if (!manager)
        return;
    if (CWarBattleView* view = manager->GetView())
        view->PushCommandHandler();
    manager->SetSelectedButai(nullptr);
}

// Remembers the army whose phase is being served. AskEndTurn compares it with the active army
// later, so a change of army in between keeps the question from appearing.
int CWarCommandState::Enter(CWarStateMachine& sm)
{
    (void)sm;
    CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    m_army = manager ? manager->GetActiveGundan() : nullptr;
    return 1;
}

// Returns true only when the player agrees to end the phase; ending it is left to the caller. The
// question needs a fresh phase, an active main command input and an army whose units have acted.
bool CWarCommandState::AskEndTurn(CWarManager& manager)
{
    CWarBattleView* view = manager.GetView();
    CWarGundan* army = manager.GetActiveGundan();
    // Only the phase this state serves is ended: another army's is not the player's to end.
    if (!manager.IsPhaseFresh() || !view || !view->IsCommandMainActive() || !army || army != m_army
        || !army->AllButaiActed(1))
        return false;
    // Without a commander there is no one to name in the message. The phase stays fresh here, so a
    // later call may still ask.
    CWarButai* commander = army->FindShushou();
    if (!commander)
        return false;
    const char* text = GetMessageText(kMsgEndPhaseAsk, 1, commander->GetBushou());
    // Only an answer of 1 counts as consent; other results fall through and are treated as a
    // refusal.
    if (GetUiSink().ShowMessage(text ? text : "", kWarOkCancelBox) == 1)
        return true;
    // Asked once a phase.
    manager.ClearPhaseFresh();
    return false;
}

// Runs one menu command. A command takes one of three paths: it acts at once and returns to the
// main input, it queues a state directly, or it hands a state to the view, which first lets the
// player pick a target or direction. Queued commands leave the selection in place.
void CWarCommandState::Command(CWarStateMachine& sm, int id)
{
    CWarManager* manager = CommandManager();
    // Ids outside the menu's range are dropped before the menu is touched, so they do not close
    // it.
    if (!manager || id < kWarCmdAttack || id > kWarCmdCancel)
        return;
    CWarBattleView* view = manager->GetView();
    if (view)
        view->ShowMainCommandDlg(0, CPoint(-1, -1), nullptr);
    CWarButai* unit = manager->GetSelectedButai();
    // Cancel is handled before the unit check, so it also works when nothing is selected.
    if (id == kWarCmdCancel) {
        if (view)
            view->CancelInput();
        return;
    }
    // Every command acts on the selected unit; with none it only closes the menu.
    if (!unit || !manager->IsOnField(unit))
        return;
    CWarButaiPtrList found;
    switch (id) {
    case kWarCmdAttack:
        if (!view || !view->PushAttackPoint(unit))
            ReturnToMain();
        return;
    case kWarCmdKonran:
        // The returned count is not needed, since SelectTarget tests the list itself.
        unit->CollectKonranTargets(found);
        SelectTarget(view, found, new CWarKonranState);
        return;
    case kWarCmdChouhatsu:
        unit->CollectChouhatsuTargets(found);
        SelectTarget(view, found, new CWarChouhatsuState);
        return;
    case kWarCmdHouka:
        SelectDirection(view, unit->GetHoukaDirections(), new CWarHoukaState);
        return;
    case kWarCmdShikiteika:
        manager->QueueState(new CWarShikiteikaState);
        return;
    case kWarCmdGiden:
        // The state copies the list, because found is a local that is gone once this function
        // returns.
        if (unit->CollectGidenTargets(found) > 0)
            manager->QueueState(new CWarGidenState(found));
        else
            ReturnToMain();
        return;
    case kWarCmdDoushiuchi:
        unit->CollectDoushiuchiTargets(found);
        SelectTarget(view, found, new CWarKeiryakuDoushiuchiState);
        return;
    case kWarCmdRyuugen:
        if (unit->CanRyuugen(0))
            manager->QueueState(new CWarKeiryakuRyuugenState);
        else
            ReturnToMain();
        return;
    case kWarCmdWakuran:
        unit->CollectWakuranTargets(found);
        SelectTarget(view, found, new CWarKeiryakuWakuranState);
        return;
    case kWarCmdJinkei:
        // ChangeFormation does not report whether it was cancelled; the player returns to the main
        // input either way.
        ChangeFormation(*manager, unit);
        ReturnToMain();
        return;
    case kWarCmdIkkatsu:
        unit->CollectIkkatsuTargets(found);
        SelectTarget(view, found, new CWarHayaumaIkkatsuState);
        return;
    case kWarCmdKankoku: {
        CWarHayaumaKankokuState* state = new CWarHayaumaKankokuState;
        // This is a target state, but the unit itself is put in, so it can be queued straight away
        // without a picking step.
        state->SelectButai(unit);
        manager->QueueState(state);
        return;
    }
    case kWarCmdKobu:
        manager->QueueState(new CWarHayaumaKobuState);
        return;
    case kWarCmdShutsujin: {
        CWarGundan* army = unit->GetOwnGundan();
        // The choice of a reserve is offered only if the army may send one out; otherwise reserve
        // is null and the command falls back to the main input.
        CWarButai* reserve = army && army->CanSortieReserve() ? unit->ChooseShutsujinUnit() : nullptr;
        if (!reserve || !view || !view->PushShutsujin(reserve))
            ReturnToMain();
        return;
    }
    case kWarCmdNaiou:
        unit->CollectNaiouTargets(found);
        SelectTarget(view, found, new CWarHayaumaNaiouState);
        return;
    case kWarCmdKouyuu:
        manager->QueueState(new CWarHayaumaKouyuuState);
        return;
    case kWarCmdSaku:
        manager->QueueState(new CWarKousakuSakuState);
        return;
    case kWarCmdDote:
        manager->QueueState(new CWarKousakuDoteState);
        return;
    case kWarCmdHakai:
        SelectDirection(view, unit->GetHakaiDirections(), new CWarKousakuHakaiState);
        return;
    case kWarCmdKabegoe: {
        // A zero mask is caught before a state is created, so the direction prompt opens only when
        // there is some direction to offer.
        const int mask = unit->GetKabegoeDirections();
        if (mask)
            SelectDirection(view, mask, new CWarKousakuKabegoeState);
        else
            ReturnToMain();
        return;
    }
    case kWarCmdFoot:
    case kWarCmdLongSpear:
    case kWarCmdBow:
        // The kind is the distance of the id from kWarCmdFoot, so foot gives 0. The order of these
        // three ids must stay in step with the kinds ChangeKind expects.
        ChangeButaiKind(*manager, unit, id - kWarCmdFoot);
        ReturnToMain();
        return;
    case kWarCmdOrderAttack:
    case kWarCmdOrderDefend:
        GivePolicy(sm, *manager, unit, id == kWarCmdOrderAttack ? 9 : 10);
        ReturnToMain();
        return;
    case kWarCmdOrderJoin:
        // On success a state is already queued and still needs the selection, so only a failed or
        // abandoned join returns to the main input.
        if (!JoinFormation(*manager, unit))
            ReturnToMain();
        return;
    case kWarCmdOrderRetreat:
        // Retreat does not go through GivePolicy, which for a commander treats any policy other
        // than 9 as an order for all to defend. As there, the message has to come before SetOrder.
        ShowPolicyMessage(sm, unit, 11);
        unit->SetOrder(11, nullptr, -1, -1);
        RefreshButaiMarks(unit);
        ReturnToMain();
        return;
    case kWarCmdLeave:
        if (!AskWarYesNo(kMsgLeaveAsk, unit))
            return;
        {
            CWarBattleViewBatch batch(view);
            // The unit pointer is not used again after the retreat, and the information panel is
            // refreshed only once the batch has closed.
            manager->RetreatButai();
        }
        if (view)
            view->RefreshInfo();
        ReturnToMain();
        return;
    default:
        return;
    }
}

// The command states that need more than the unit's rule.

void CWarHoukaState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    // The state runs later than the command that created it, so the unit is checked again. The
    // direction must lie in 0 to 3 before it is used to look up an offset.
    CWarButai* unit = GetButai();
    if (!unit || !manager.IsOnField(unit) || GetDirection() < 0 || GetDirection() >= 4)
        return;
    const CPoint o = GetDirectionOffset(GetDirection());
    // The neighbouring cell that is set alight. A unit at (5, 7) with an offset of (1, 0) gives
    // (6, 7).
    const CPoint cell(unit->GetCell().x + o.x, unit->GetCell().y + o.y);
    if (!unit->DoHouka(GetDirection()))
        return;
    // A unit burnt out of all its troops leaves the field.
    CWarButai* burnt = manager.GetButaiAt(cell);
    // The army comes from the burnt unit and not from the one that lit the fire, so the right army
    // loses it whichever side it is on. An empty cell gives null and ends the work here.
    CWarGundan* army = burnt ? burnt->GetOwnGundan() : nullptr;
    if (army && burnt->GetTroops() <= 0) {
        CWarBattleViewBatch batch(manager.GetView());
        army->RetreatButai(burnt);
    }
}

void CWarKeiryakuDoushiuchiState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    // Both units are checked again, as either may have left the field between the choice and this
    // moment.
    if (GetButai() && manager.IsOnField(GetButai()) && GetTarget() && manager.IsOnField(GetTarget()))
        GetButai()->DoDoushiuchi(GetTarget());
}

void CWarKeiryakuWakuranState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (GetButai() && manager.IsOnField(GetButai()) && GetTarget() && manager.IsOnField(GetTarget()))
        GetButai()->DoWakuran(GetTarget());
}

void CWarKeiryakuRyuugenState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* unit = GetButai();
    CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    CWarGunshiButai* gunshi = enemy ? enemy->GetGunshi() : nullptr;
    // A non-null strategist object implies a non-null enemy army, so this lookup is sound. The
    // result may still be null, and DoRyuugen is then called with null.
    CWarButai* strategist = gunshi ? enemy->FindButai(gunshi) : nullptr;
    if (unit && manager.IsOnField(unit))
        unit->DoRyuugen(strategist);
}

void CWarHayaumaKankokuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (GetButai() && manager.IsOnField(GetButai()))
        GetButai()->DoKankoku();
}

void CWarHoushinSanjinState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* unit = GetButai();
    if (!unit || !manager.IsOnField(unit) || !GetTarget() || !manager.IsOnField(GetTarget()))
        return;
    // Order 12 is the join order; unlike the policies 9 to 11 it carries a target, the leader to
    // follow.
    unit->SetOrder(12, GetTarget(), -1, -1);
    RefreshButaiMarks(unit);
}

// Copies the pointers only; the units themselves are not owned by the state.
CWarGidenState::CWarGidenState(const CWarButaiPtrList& targets)
{
    for (POSITION pos = targets.GetHeadPosition(); pos;)
        m_targets.AddTail(targets.GetNext(pos));
}

void CWarGidenState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    // Targets that have left the field since the list was built are filtered out, and if none
    // remain the action has no effect.
    CWarButaiPtrList present;
    for (POSITION pos = m_targets.GetHeadPosition(); pos;) {
        CWarButai* u = m_targets.GetNext(pos);
        if (manager.IsOnField(u))
            present.AddTail(u);
    }
    if (GetButai() && manager.IsOnField(GetButai()) && !present.IsEmpty())
        GetButai()->DoGiden(present);
}

// The attack-kind choice.

int CollectWarPatternsFor(CWarButai* unit, CPoint cell, int mask, std::vector<CWarAttackPattern*>& out)
{
    // Cleared first, so a null unit or one without patterns leaves an empty list and not an
    // earlier result.
    out.clear();
    CWarAttackPatternList* patterns = unit ? unit->GetPatternList() : nullptr;
    if (!patterns)
        return 0;
    // The attack points are brought up to date before they are read on the next line, so the bits
    // match where the unit stands now.
    unit->UpdateAttackPoints();
    // Keeps the bits that both reach the cell and are allowed. With reaching bits 6 and mask 3 the
    // result is 2, so a pattern with bit 2 is offered and one with bit 4 is not. A mask of -1
    // removes nothing.
    const int bits = unit->GetAttackPointBits(cell, 0) & mask;
    for (int i = 0; i < patterns->GetCount(); ++i) {
        CWarAttackPattern* p = patterns->GetAt(i);
        if (p && (p->GetPatternBit() & bits))
            out.push_back(p);
    }
    return static_cast<int>(out.size());
}

bool CWarAttackPatternState::HasPattern(int kind) const
{
    // Entries can be used without a null check because CollectWarPatternsFor skips null patterns.
    for (CWarAttackPattern* p : m_patterns)
        if (p->GetPatternKind() == kind)
            return true;
    return false;
}

// A kind that is not offered leaves any earlier choice unchanged instead of clearing it.
void CWarAttackPatternState::SelectPattern(int kind)
{
    for (CWarAttackPattern* p : m_patterns)
        if (p->GetPatternKind() == kind) {
            m_chosen = p;
            return;
        }
}

int CWarAttackPatternState::Enter(CWarStateMachine& sm)
{
    (void)sm;
    CWarManager* manager = CommandManager();
    if (!manager)
        return 0;
    CWarButai* unit = manager->GetSelectedButai();
    // The patterns are gathered before the menu opens, so HasPattern and IsListEmpty already
    // describe this cell by then.
    CollectWarPatternsFor(unit, m_cell, -1, m_patterns);
    if (CWarBattleView* view = manager->GetView()) {
        view->PushCommandMode(1);
        view->ShowAttackCommandDlg(1, m_cell, unit);
    }
    return 1;
}

// Returns 1 to keep the state going, also after the attack has been queued, and 0 once there is no
// manager or CheckEnd reports the end.
int CWarAttackPatternState::Update(CWarStateMachine& sm)
{
    (void)sm;
    CWarManager* manager = CommandManager();
    if (!manager || manager->CheckEnd())
        return 0;
    // Waits until Command has recorded a choice. Since Update goes on being called, m_queued makes
    // sure that one choice leads to one attack.
    if (!m_chosen || m_queued)
        return 1;
    m_queued = 1;
    CWarAttackState* attack = new CWarAttackState;
    // The attacker is read from the manager at this point, so the selection must still be in place
    // when the choice is carried out.
    attack->Set(m_chosen, manager->GetSelectedButai(), m_cell);
    manager->QueueState(attack);
    return 1;
}

void CWarAttackPatternState::Command(CWarStateMachine& sm, int id)
{
    (void)sm;
    CWarManager* manager = CommandManager();
    CWarBattleView* view = manager ? manager->GetView() : nullptr;
    if (id == kWarCmdAttackCancel) {
        if (view)
            view->CancelInput();
        return;
    }
    // A negative result means the id stands for no attack kind, and it is ignored with the menu
    // left open.
    const int kind = GetWarAttackCommandPattern(id);
    if (kind < 0)
        return;
    // The choice is this state's, whatever was queued since.
    SelectPattern(kind);
    // The menu closes only if some pattern is chosen; an answer for a kind not offered, with no
    // earlier choice, leaves it open. The attack itself is queued by the next Update.
    if (m_chosen && view)
        view->ShowAttackCommandDlg(0, CPoint(-1, -1), nullptr);
}
