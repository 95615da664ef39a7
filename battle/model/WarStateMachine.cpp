/*
 * Runs the battle's states through two slots, the current state and the pending one, both owned by
 * the machine. Each call that reaches a state first moves a pending one into place. Only Begin
 * calls Enter, so a new state must be started with Begin before Update is used. A result of 0 from
 * Enter or Update is passed up to end the battle.
 */
#include "battle/model/WarStateMachine.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "battle/model/WarViewManager.h"
#include "world/GameProcess.h"

namespace {
CWarManager* Manager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }
} // namespace

// The machine.

CWarStateMachine::~CWarStateMachine()
{
    // Both states are deleted without Exit, so clean-up that must happen here belongs in their
    // destructors.
    delete m_current;
    delete m_pending;
}

void CWarStateMachine::ShowText(const char* text, int kind)
{
    if (m_controller)
        m_controller->ShowMessage(text ? text : "", kind);
}

void CWarStateMachine::ShowMessage(CWarButai* unit, const char* text, int kind)
{
    ShowMessageEx(unit ? unit->GetBushou() : CBushouHandle(), text, kind);
}

void CWarStateMachine::ShowMessageEx(CBushouHandle general, const char* text, int kind)
{
    if (m_controller)
        m_controller->ShowBushouMessage(general, text ? text : "", kind);
}

void CWarStateMachine::ShowNotice(const char* text, int kind)
{
    if (m_controller)
        m_controller->ShowNotice(text ? text : "", kind);
}

void CWarStateMachine::ShowPictureMessage(int picture, const char* text, int kind)
{
    if (m_controller)
        m_controller->ShowPictureMessage(picture, text ? text : "", kind);
}

void CWarStateMachine::Apply()
{
    // The flag is kept apart from the pointer, so a null state can be pending too: applying it
    // clears the current slot, and Begin and Update then answer 0.
    if (!m_hasPending)
        return;
    if (m_current) {
        // Exit runs while the old state is still current and the flag still set. It must not call
        // back into Apply or the calls that use it, or Exit would be entered again.
        m_current->Exit(*this);
        delete m_current;
    }
    m_current = m_pending;
    m_pending = nullptr;
    m_hasPending = 0;
}

void CWarStateMachine::SetPending(CWarState* state)
{
    // An older pending state becomes current here without its Enter, and later gets Exit all the
    // same.
    Apply();
    m_pending = state;
    m_hasPending = 1;
}

int CWarStateMachine::Begin()
{
    Apply();
    return m_current ? m_current->Enter(*this) : 0;
}

int CWarStateMachine::Update()
{
    Apply();
    return m_current ? m_current->Update(*this) : 0;
}

void CWarStateMachine::Command(int id)
{
    Apply();
    if (m_current)
        m_current->Command(*this, id);
}

void CWarStateMachine::Notify(int code, int a, int b)
{
    Apply();
    if (m_current)
        m_current->Notify(*this, code, a, b);
}

CWarBattleView* CWarStateMachine::GetView() const
{
    CWarManager* manager = Manager();
    return manager ? manager->GetView() : nullptr;
}

// The states' flow steps.

int CWarState::Enter(CWarStateMachine& sm)
{
    (void)sm;
    return 1;
}

int CWarState::Update(CWarStateMachine& sm) { return ApplyOnce(sm); }

int CWarState::Exit(CWarStateMachine& sm)
{
    (void)sm;
    return 1;
}

void CWarState::Command(CWarStateMachine& sm, int id)
{
    (void)sm;
    (void)id;
}

void CWarState::Notify(CWarStateMachine& sm, int code, int a, int b)
{
    (void)sm;
    (void)code;
    (void)a;
    (void)b;
}

int CWarState::ApplyOnce(CWarStateMachine& sm)
{
    CWarManager* manager = Manager();
    if (!manager)
        return 0;
    if (!m_applied) {
        // Marked before the effect runs, so a nested call cannot apply it twice.
        m_applied = 1;
        Apply(*manager, &sm);
    }
    // Asked on every call, so an end that comes after the effect was applied is still reported.
    return manager->IsBattleOver() ? 0 : 1;
}

int CWarCommandState::Update(CWarStateMachine& sm)
{
    CWarManager* manager = Manager();
    if (!manager || manager->CheckEnd())
        return 0;
    if (manager->IsEndDelegationRequested()) {
        manager->EndDelegation();
        return 1;
    }
    // Without a view the phase is passed on once: ApplyOnce sets the applied mark, which blocks a
    // second successor from being queued on later passes.
    if (!manager->GetView() && !manager->HasQueuedState() && !IsApplied()) {
        ApplyOnce(sm);
        manager->QueueState(new CWarAfterCommandState);
        return 1;
    }
    if (manager->GetView() && !manager->HasQueuedState() && AskEndTurn(*manager))
        return QueueAfterCommand();
    return 1;
}

int CWarAfterCommandState::Update(CWarStateMachine& sm)
{
    CWarManager* manager = Manager();
    // Only a request seen before the effect is applied is carried out here. The mark stays unset,
    // so a later pass on this state can still apply the effect.
    if (manager && !IsApplied() && manager->IsEndDelegationRequested()) {
        manager->EndDelegation();
        return manager->IsBattleOver() ? 0 : 1;
    }
    return ApplyOnce(sm);
}

int CWarEveryTurnState::Enter(CWarStateMachine& sm)
{
    // The effect comes before the refresh, so the view shows the new day's values.
    const int goesOn = ApplyOnce(sm);
    if (CWarBattleView* view = sm.GetView())
        view->RefreshInfo();
    return goesOn;
}

int CWarEveryTurnState::Update(CWarStateMachine& sm)
{
    (void)sm;
    // The day's work was done in Enter, so this only keeps the battle going until the next state
    // takes over.
    return 1;
}
