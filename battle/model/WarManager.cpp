/*
 * Holds one battle's armies, current phase, queued state and outcome, and moves the battle on
 * through a chain of states. CWarEveryTurnState opens a day and calls NextPhaseWithTurn, which
 * lists the phase's units and queues either the player's command state or CWarAfterCommandState.
 * The latter lets one unit act and queues another of its kind, until no unit is left and the next
 * phase begins; phase 4 queues the next day. At most one state waits at a time, and whoever takes
 * it owns it. Once an outcome is recorded, Decide ignores later ones.
 */
#include "battle/model/WarManager.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <vector>

namespace {
const uint32_t kPlayerPhaseMessage = 6019;

// Get creates the manager on first use and again after Destroy, so pointers to it must not be kept
// across a Destroy. Exists asks without creating one.
std::unique_ptr<CWarManager>& Current()
{
    static std::unique_ptr<CWarManager> manager;
    return manager;
}

// Copies the pointers out, so that a loop over them keeps its place even if a call in its body
// changes the list.
std::vector<CWarButai*> Snapshot(const CWarButaiPtrList& list)
{
    std::vector<CWarButai*> units;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        units.push_back(list.GetNext(pos));
    return units;
}
} // namespace

CWarManager* CWarManager::Get()
{
    std::unique_ptr<CWarManager>& manager = Current();
    if (!manager)
        manager.reset(new CWarManager);
    return manager.get();
}

bool CWarManager::Exists() { return Current() != nullptr; }

void CWarManager::Destroy() { Current().reset(); }

CWarManager::CWarManager() = default;

// Both armies and a state not yet taken are owned here; the state machine and the view given to
// Start are only borrowed.
CWarManager::~CWarManager()
{
    delete m_gundans[0];
    delete m_gundans[1];
    delete m_pending;
}

void CWarManager::Start(int climate, CWarStateMachine* stateMachine, CWarBattleView* view)
{
    m_weather.Init(climate, m_province);
    m_stateMachine = stateMachine;
    m_view = view;
    m_settingUp = 0;
    // The planner is kept through a second Start, whereas CreatePatterns replaces the whole
    // pattern list, so pattern pointers from before are no longer valid.
    if (!m_planner)
        m_planner.reset(new CWarPlanner);
    CreatePatterns();
}

void CWarManager::CreatePatterns()
{
    m_patterns.reset(new CWarAttackPatternList);
    const int order[kPatternKinds] = {kPatternTsuujou, kPatternTaihou, kPatternYumi,   kPatternIssei,
                                      kPatternTeppou,  kPatternTotsugeki, kPatternJinkei};
    for (int kind : order)
        m_patterns->AddUnique(kind);
}

void CWarManager::RefreshView()
{
    if (m_view)
        m_view->Refresh();
}

// Armies and units.

CWarGundan* CWarManager::GetOtherGundan(const CWarGundan* army) const
{
    // Only army 0 itself leads to army 1. Anything else, null included, falls through to army 0,
    // so callers that may have no army must check that first.
    if (army == m_gundans[0])
        return m_gundans[1];
    return m_gundans[0];
}

CWarGundan* CWarManager::GetEnemyGundan(const CWarButai* unit) const
{
    return unit ? GetOtherGundan(unit->GetOwnGundan()) : nullptr;
}

CWarGundan* CWarManager::SetActiveGundan(CWarGundan* army)
{
    CWarGundan* before = m_active;
    m_active = army;
    return before;
}

CWarButai* CWarManager::SetSelectedButai(CWarButai* unit)
{
    CWarButai* before = m_selected;
    m_selected = unit;
    return before;
}

bool CWarManager::InAnyList(const CWarButai* unit, int n) const
{
    for (const CWarGundan* army : m_gundans)
        if (army && army->IsInList(unit, n))
            return true;
    return false;
}

bool CWarManager::IsOwnButai(const CWarButai* unit) const
{
    // Own means belonging to army 0, whoever commands it. CaptureButai moves a captured unit to
    // its captor's list, so army 0's lost units are looked up among army 1's captives.
    const CWarGundan* a = m_gundans[0];
    const CWarGundan* b = m_gundans[1];
    if (a && (a->IsOnField(unit) || a->IsRetreated(unit) || a->IsDefeated(unit) || a->IsReserve(unit)))
        return true;
    return b && b->IsCaptured(unit);
}

CWarButai* CWarManager::GetButaiAt(CPoint cell) const
{
    const CWarMap* map = CWarMap::Get();
    if (cell.x < 0 || cell.y < 0 || (map && !map->IsValidCell(cell)))
        return nullptr;
    for (const CWarGundan* army : m_gundans)
        if (CWarButai* unit = army ? army->GetButaiAt(cell) : nullptr)
            return unit;
    return nullptr;
}

void CWarManager::CollectFieldButai(CWarButaiPtrList& list, const CWarGundan* army) const
{
    // A null army stands for both.
    for (const CWarGundan* g : m_gundans)
        if (g && (!army || g == army))
            g->AppendFieldList(list);
}

int CWarManager::IsSiege() const
{
    return (m_gundans[0] && m_gundans[0]->HasCastle()) || (m_gundans[1] && m_gundans[1]->HasCastle());
}

int CWarManager::IsCastleArmyButai(const CWarButai* unit) const
{
    return unit && unit->GetOwnGundan() && unit->GetOwnGundan()->HasCastle();
}

void CWarManager::MoveSelectedButai(CPoint cell)
{
    if (m_selected)
        m_selected->MoveTo(cell.x, cell.y, 1);
}

void CWarManager::RetreatButai()
{
    if (m_active && m_selected)
        m_active->RetreatButai(m_selected);
}

void CWarManager::CaptureButai(CWarButai* unit)
{
    CWarGundan* own = unit ? unit->GetOwnGundan() : nullptr;
    CWarGundan* enemy = own ? GetOtherGundan(own) : nullptr;
    // A failed removal ends the capture, so a unit joins the enemy's captives only after leaving
    // its own field list, and capturing it twice changes nothing.
    if (!own || !enemy || !own->RemoveFromList(unit, CWarGundan::FieldList))
        return;
    enemy->AppendToList(unit, CWarGundan::CapturedList);
    if (m_selected == unit)
        m_selected = nullptr;
    unit->OnCaptured();
    // A captured commander-in-chief loses the battle.
    if (unit->IsShushou())
        SetWinner(enemy);
    RefreshActingList(0);
}

bool CWarManager::DefectButai(CWarButai* unit)
{
    CWarGundan* own = unit ? unit->GetOwnGundan() : nullptr;
    CWarGundan* enemy = own ? GetOtherGundan(own) : nullptr;
    if (!own || !enemy || enemy == own || !own->IsOnField(unit))
        return false;
    // Asked before the transfer, while the unit still answers for the army it is leaving; the win
    // further down depends on that old role.
    const bool commander = unit->IsShushou();
    if (!own->TransferDefector(unit))
        return false;
    own->RemoveFromList(unit, CWarGundan::FieldList);
    enemy->AppendToList(unit, CWarGundan::FieldList);
    if (commander)
        SetWinner(enemy);
    unit->FinishAction();
    RefreshActingList(0);
    return true;
}

// Phases.

void CWarManager::NextPhase()
{
    // Phases 0 and 1 belong to army 0, 2 and 3 to army 1, the odd ones being for reinforcements;
    // phase 4 has no active army. Nothing is queued here, so the deployment loop has to queue the
    // first day itself.
    m_phase = (m_phase + 1) % PhaseCount;
    if (m_phase == 4) {
        m_active = nullptr;
        return;
    }
    m_active = m_phase < 2 ? m_gundans[0] : m_gundans[1];
    BuildActingList(m_phase, 1);
}

// Unlike NextPhase, this leaves a state queued on every path, which is what keeps the battle
// going.
void CWarManager::NextPhaseWithTurn()
{
    m_phaseFresh = 1;
    m_phase = (m_phase + 1) % PhaseCount;
    if (m_phase == 4) {
        m_active = nullptr;
        QueueState(new CWarEveryTurnState);
        return;
    }
    m_active = m_phase < 2 ? m_gundans[0] : m_gundans[1];
    BuildActingList(m_phase, 0);
    const bool empty = m_acting.IsEmpty();
    // The head unit decides for the whole phase whether the player or the computer commands. An
    // empty phase also queues CWarAfterCommandState, which finds no unit and passes straight on to
    // the next phase.
    if (empty || !m_acting.GetHead()->IsUserControlled()) {
        if (!empty && m_active && m_active->GetComTurn())
            m_active->GetComTurn()->Run();
        QueueState(new CWarAfterCommandState);
    } else {
        PreparePlayerPhase();
        QueueState(new CWarCommandState);
    }
    if (!empty && m_view) {
        CWarBattleViewBatch batch(m_view);
        m_view->CenterOnButai(m_acting.GetHead());
    }
}

// The acting list must not be empty, because its head supplies the lord named in the message;
// NextPhaseWithTurn has checked this.
void CWarManager::PreparePlayerPhase()
{
    if (m_view)
        m_view->PushCommandHandler();
    const CBushouHandle g = m_acting.GetHead()->GetBushou();
    if (IsValidBushou(g)) {
        const char* text = GetMessageText(kPlayerPhaseMessage, 1, g->GetLordBushou());
        ShowMessage(text ? text : "", 58);
    }
    CWarButaiPtrList field;
    CollectFieldButai(field);
    // Switched off for both armies first and then on for the acting units alone, so no sub-sprite
    // stays enabled from an earlier phase.
    for (POSITION pos = field.GetHeadPosition(); pos;)
        if (CWarViewButai* drawn = field.GetNext(pos)->GetViewButai())
            drawn->DisableSubSprite();
    for (POSITION pos = m_acting.GetHeadPosition(); pos;)
        if (CWarViewButai* drawn = m_acting.GetNext(pos)->GetViewButai())
            drawn->EnableSubSprite();
}

void CWarManager::BuildActingList(int phase, int flag)
{
    m_acting.RemoveAll();
    CWarGundan* army = phase < 2 ? m_gundans[0] : m_gundans[1];
    // A phase outside 0 to 3 leaves the list empty. Phase 3, for example, takes army 1's
    // reinforcements, and phase 0 army 0's other units.
    if (army && phase >= 0 && phase < 4) {
        const bool reinforcements = phase == 1 || phase == 3;
        const CWarButaiPtrList& field = army->GetFieldList();
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            CWarButai* unit = field.GetNext(pos);
            if (unit->IsReinforcement() == reinforcements)
                m_acting.AddTail(unit);
        }
    }
    if (!m_acting.IsEmpty()) {
        CWarGundan* owner = m_acting.GetHead()->GetOwnGundan();
        if (owner && owner->GetComTurn())
            owner->GetComTurn()->PartitionButai(m_acting, flag);
    }
    // The cursor is an index into the list just rebuilt; left at its old value, it would make
    // NextActingButai skip units at the front.
    m_actingCursor = 0;
}

bool CWarManager::IsInActingList(const CWarButai* unit) const
{
    return unit && m_acting.Find(const_cast<CWarButai*>(unit)) != nullptr;
}

bool CWarManager::IsAnyActingAt(CPoint cell) const
{
    for (POSITION pos = m_acting.GetHeadPosition(); pos;)
        if (m_acting.GetNext(pos)->GetCell() == cell)
            return true;
    return false;
}

CWarButai* CWarManager::NextActingButai()
{
    while (CWarButai* unit = GetButaiAtIndex(m_acting, m_actingCursor)) {
        // Advanced before the unit is tested, so a confused unit loses its turn instead of being
        // met again. Null means the list is used up, and the selected unit then stays as it was.
        ++m_actingCursor;
        if (unit->IsConfused() || unit->HasActed())
            continue;
        m_selected = unit;
        return unit;
    }
    return nullptr;
}

bool CWarManager::IsFirstActingButaiPlayer() const
{
    return !m_acting.IsEmpty() && m_acting.GetHead()->IsUserControlled();
}

int CWarManager::GetPlacementFacing() const
{
    if (m_acting.IsEmpty())
        return 0;
    const CWarButai* first = m_acting.GetHead();
    const CWarGundan* army = first->GetOwnGundan();
    if (!army)
        return 0;
    if (!first->IsReinforcement())
        return army->GetDirection();
    // Reinforcements take their facing from army 0's direction, whichever side they are on. If
    // that is 1, army 0's face 2 and army 1's face 3.
    const int side = m_gundans[0] ? m_gundans[0]->GetDirection() : 0;
    return army == m_gundans[0] ? (side + 1) % 4 : (side + 2) % 4;
}

int CWarManager::StartDay(CWarStateMachine* sm)
{
    ++m_day;
    // The last day itself is still played; only the step beyond it ends the battle, with no
    // weather change or army update.
    if (m_day > LastDay) {
        SetTimeOver();
        return 0;
    }
    m_weather.NextDay();
    // Army 1 gets its update only if army 0 exists and its own update answered true.
    if (m_gundans[0] && m_gundans[0]->DailyUpdate(sm) && m_gundans[1])
        m_gundans[1]->DailyUpdate(sm);
    return 1;
}

// Outcome.

int CWarManager::ResolveAttack(CWarButai* attacker, CWarButai* defender, CWarAttackPattern* pattern)
{
    if (!attacker || !defender || !pattern)
        return 1;
    if (m_view) {
        CWarBattleViewBatch batch(m_view);
        m_view->CenterOnButai(attacker);
    }
    // Read before the attack runs, so the result is judged for the armies that began it, even if a
    // unit changes sides or leaves the field meanwhile.
    CWarGundan* a = attacker->GetOwnGundan();
    CWarGundan* d = defender->GetOwnGundan();
    const bool goesOn = pattern->Execute(attacker, defender);
    if (!a || !d)
        return goesOn ? 1 : 0;
    if (!goesOn) {
        auto fell = [](CWarGundan* army) {
            const CWarButai* c = army->FindShushou();
            return !c || c->GetTroops() == 0 || army->IsDefeated(c);
        };
        // A battle is always decided with an outcome: when neither commander
        // fell after all, the attack simply happened.
        if (fell(a)) {
            SetWinner(d);
            return 0;
        }
        if (fell(d)) {
            SetWinner(a);
            return 0;
        }
    }
    // The attack may have decided the battle on its own, for instance by a capture of the
    // commander.
    if (m_battleOver)
        return 0;
    if (a->GetMorale() <= 0) {
        SetWinner(d);
        return 0;
    }
    if (d->GetMorale() <= 0) {
        SetWinner(a);
        return 0;
    }
    return 1;
}

// The states call this before a unit acts and after the day's updates, so morale lost outside an
// attack can end the battle too.
int CWarManager::CheckEnd()
{
    for (int i = 0; i < 2; ++i)
        if (m_gundans[i] && m_gundans[i]->GetMorale() < 1)
            SetWinner(m_gundans[1 - i]);
    return m_battleOver;
}

void CWarManager::Decide(int outcome, CWarGundan* army)
{
    // The first decision stands, and a later one changes neither outcome nor army. Running out of
    // time records no army, even if one is passed.
    if (m_battleOver)
        return;
    m_outcome = outcome;
    m_decided = outcome == OutcomeTimeOver ? nullptr : army;
    m_battleOver = 1;
}

// States and messages.

void CWarManager::QueueState(CWarState* state)
{
    // The manager takes ownership, and a state still waiting is deleted: the last one queued wins.
    // m_lastState owns nothing and is not cleared when the state is taken, so it does not show
    // that the state still exists.
    delete m_pending;
    m_pending = state;
    m_lastState = state;
}

CWarState* CWarManager::TakeQueuedState()
{
    CWarState* state = m_pending;
    m_pending = nullptr;
    return state;
}

bool CWarManager::IsInputBlocked() const
{
    // Without a state machine, as in a headless run, input never counts as blocked; the message
    // functions below then show nothing either.
    return m_stateMachine && (m_pending || m_stateMachine->HasPendingState());
}

void CWarManager::ShowMessage(const char* text, int kind)
{
    if (m_stateMachine)
        m_stateMachine->ShowText(text, kind);
}

void CWarManager::ShowButaiMessage(CWarButai* unit, const char* text, int kind)
{
    if (m_stateMachine)
        m_stateMachine->ShowMessage(unit, text ? text : "", kind);
}

int CWarManager::SetCommandInputOpen(int flag)
{
    const int before = m_inputOpen;
    m_inputOpen = flag;
    return before;
}

int CWarManager::SetTurnFlag(int value)
{
    const int before = m_turnFlag;
    m_turnFlag = value;
    return before;
}

void CWarManager::EndDelegation()
{
    if (!m_endDelegation)
        return;
    // Cleared before anything is asked, so one request leads to one choice, even when there is no
    // candidate or no view.
    m_endDelegation = 0;
    CWarButaiPtrList candidates;
    for (CWarGundan* army : m_gundans) {
        if (!army)
            continue;
        auto offer = [&](CWarButai* unit) {
            // Only generals of the player who are now under other control are offered. Each army
            // puts forward its commander and its first reinforcement on the field, each standing
            // for a whole group.
            if (unit && !unit->IsUserControlled() && unit->IsPlayerGeneral())
                candidates.AddTail(unit);
        };
        offer(army->FindShushou());
        const CWarButaiPtrList& field = army->GetFieldList();
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            CWarButai* unit = field.GetNext(pos);
            if (unit->IsReinforcement()) {
                offer(unit);
                break;
            }
        }
    }
    if (candidates.IsEmpty() || !m_view)
        return;
    CWarButaiPtrList chosen;
    m_view->ChooseButai(candidates, chosen);
    const CWarMap* map = CWarMap::Get();
    const bool commandAreas = map && map->HasCommandAreas();
    for (CWarButai* unit : Snapshot(chosen)) {
        CWarGundan* army = unit->GetOwnGundan();
        if (!army)
            continue;
        // The unit's phase is running under the computer, so the player's command state replaces
        // whatever state is waiting, and the player can give orders in this same phase.
        if (IsInActingList(unit) && !IsFirstActingButaiPlayer()) {
            m_view->PushCommandHandler();
            QueueState(new CWarCommandState);
        }
        const bool reinforcements = unit->IsReinforcement();
        for (CWarButai* member : Snapshot(army->GetFieldList())) {
            // Control passes by group: choosing a reinforcement hands over that army's
            // reinforcements, and choosing the commander hands over the rest.
            if (member->IsReinforcement() != reinforcements)
                continue;
            member->UseUserController();
            if (member->IsShushou() || member->IsReinforcement() || member->GetJinkeiButai())
                continue;
            // A member inside a leader's command area joins that leader.
            CWarButai* leader = commandAreas ? map->GetLeaderAtRaw(army, member->GetCell()) : nullptr;
            // With no leader found, or no command areas on the map, army 0's members are told to
            // attack and army 1's to defend.
            if (leader)
                member->SetOrder(kOrderJoin, leader, -1, -1);
            else
                member->SetOrder(army->GetIndex() == 0 ? kOrderAttack : kOrderDefend, nullptr, -1, -1);
        }
    }
}

// The advanced level.

bool CWarManager::IsAdvancedLevel() const
{
    if (!m_world)
        return false;
    CGameStateHandle state;
    m_world->GetGameState(0, state);
    return state->IsAdvancedLevel() != 0;
}

bool CWarManager::IsAdvancedPlayerVsComputer(const CWarGundan* a, const CWarGundan* b) const
{
    // The test has a direction: a must be the player's and b the computer's, so swapping them
    // gives false. The variants below only look up the armies and pass null through as false.
    return a && b && IsAdvancedLevel() && a->IsPlayer() && !b->IsPlayer();
}

bool CWarManager::IsAdvancedPlayerVsButai(const CWarGundan* a, const CWarButai* b) const
{
    return b && IsAdvancedPlayerVsComputer(a, b->GetOwnGundan());
}

bool CWarManager::IsAdvancedButaiVsGundan(const CWarButai* a, const CWarGundan* b) const
{
    return a && IsAdvancedPlayerVsComputer(a->GetOwnGundan(), b);
}

bool CWarManager::IsAdvancedButaiVsButai(const CWarButai* a, const CWarButai* b) const
{
    return a && b && IsAdvancedPlayerVsComputer(a->GetOwnGundan(), b->GetOwnGundan());
}

bool CWarManager::IsAdvancedButai(const CWarButai* unit) const
{
    return unit && IsAdvancedPlayerVsComputer(unit->GetOwnGundan(), GetEnemyGundan(unit));
}

bool CWarManager::IsAdvancedPlayerGundan(const CWarGundan* army) const
{
    return army && IsAdvancedPlayerVsComputer(army, GetOtherGundan(army));
}

// The rule effects of the battle states.

void CWarAfterCommandState::Apply(CWarManager& manager, CWarStateMachine* sm)
{
    // Morale may have run out since the last state. Returning without queueing anything is how the
    // chain of states stops.
    if (manager.CheckEnd())
        return;
    CWarButai* unit = manager.NextActingButai();
    if (!unit) {
        manager.NextPhaseWithTurn();
        return;
    }
    unit->SetActing(1);
    unit->Act(sm);
    // QueueState would delete a state queued by Act, so that one is left in place and has to carry
    // the battle on itself.
    if (manager.HasQueuedState())
        return;
    // A decision that queued nothing has ended the unit's action.
    if (manager.IsOnField(unit) && !unit->HasActed())
        unit->FinishAction();
    if (manager.IsBattleOver())
        return;
    // One unit a state, with or without the view: the next one gets its turn
    // in the state that follows.
    manager.QueueState(new CWarAfterCommandState);
}

void CWarEveryTurnState::Apply(CWarManager& manager, CWarStateMachine* sm)
{
    // The command areas are drawn afresh by whoever acts first in the day.
    CWarMap* map = CWarMap::Get();
    if (map)
        map->ClearAllMeireiAreas();
    // The answer can be ignored, because running past the last day ends the battle and CheckEnd
    // reports it. The map's own day and the first phase then never start.
    manager.StartDay(sm);
    if (manager.CheckEnd())
        return;
    if (map)
        map->StartDay();
    manager.NextPhaseWithTurn();
}
