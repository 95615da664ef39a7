/*
 * Carries a battle from set-up to result as a process stepped by m_state. CanStart builds the
 * state machine, starts the manager and queues the first state; while Running, a Step hands a
 * state queued in the manager to the machine or updates the machine's current one. A 0 from the
 * machine ends the battle: m_state goes through 0 or 1 to Ending, and End runs on the step after
 * that. The outcome and the deciding army are read from the manager.
 */
#include "battle/flow/WarController.h"

#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarFlowSupport.h"
#include "battle/flow/WarPlaceState.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
const int kBattleDisplay = 58;
const int kAnimationEnded = 0x8005;

enum {
    kMsgRetreated = 6012,
    kMsgDefeated = 6013,
    kMsgCommanderTaken = 6014,
    kMsgCastleTaken = 6015,
    kMsgMoraleGone = 6016,
    kMsgTimeOver = 6017,
    kMsgWinnerSpeaks = 6188,
    kMsgWinnerTakesCommander = 6189,
    kMsgWinnerTakesCastle = 6190,
    kMsgWinnerBreaksArmy = 6191,
};

const char* Text(const char* text) { return text ? text : ""; }
} // namespace

CWarController::CWarController(CProcess* parent) : CGameProcess(parent) {}

CWarController::~CWarController()
{
    // This body runs before m_machine is destroyed, so the manager gets the address of a machine
    // that still exists, or null when CanStart has made none.
    if (CWarManager::Exists())
        CWarManager::Get()->ForgetStateMachine(m_machine.get());
}

int CWarController::GetClimate(CWarManager& manager)
{
    CWarGundan* army = manager.GetSecondGundan();
    CWorld* world = manager.GetWorld();
    const CGundanUnitHandle corps = army ? army->GetUnitHandle() : CGundanUnitHandle();
    if (!world || !IsValidGundanUnit(corps))
        return 0;
    CMapCellHandle cell;
    world->GetMapCell(corps->GetPosition(), cell);
    if (!IsValidMapCell(cell))
        return 0;
    // Flag 200 is tested first, so a cell with both flags gives 1, not 2.
    return cell->HasFlag200() ? 1 : cell->HasFlag100() ? 2 : 0;
}

bool CWarController::CanStart()
{
    CWarBattleView* view = GetUiSink().ShowBattleView();
    m_machine.reset(new (std::nothrow) CWarStateMachine(this));
    if (!m_machine)
        return false;
    CWarManager* manager = CWarManager::Get();
    // The manager needs the world before GetClimate below, which returns 0 without one. A world
    // already set there is kept.
    if (!manager->GetWorld())
        manager->SetWorld(GetWorld());
    manager->ClearQuickBattle();
    manager->Start(GetClimate(*manager), m_machine.get(), view);
    if (view) {
        view->RefreshInfo();
        view->RefreshGundanInfo();
    }
    manager->QueueState(new CWarPlaceState);
    m_state = Running;
    return true;
}

void CWarController::Step()
{
    // Tick leaves 0 or 1 when the machine returns 0. Each takes a step of its own to become
    // Ending, and End runs in the next one. 1000 and 3 fall to the default and do nothing.
    switch (m_state) {
    case 0:
    case 1: m_state = Ending; break;
    case Ending: End(); break;
    case Running: Tick(); break;
    default: break;
    }
}

void CWarController::Tick()
{
    CWarManager* manager = CWarManager::Get();
    // A queued state goes first, and the pass that begins it returns without an update, so Update
    // waits for a later pass.
    if (CWarState* queued = manager->TakeQueuedState()) {
        m_machine->SetPending(queued);
        if (m_machine->Begin() == 0)
            m_state = 1;
        return;
    }
    if (m_machine->Update() == 0)
        m_state = 0;
}

bool CWarController::IsWaitingForInput() const
{
    // A pending or queued state still has to be begun by a coming Tick, so clicks are not awaited
    // yet, whatever the current state is.
    if (m_state != Running || !m_machine || m_machine->HasPendingState() || !CWarManager::Exists())
        return false;
    const CWarManager* manager = CWarManager::Get();
    const CWarState* current = m_machine->GetCurrent();
    if (!current || !manager->GetView() || manager->HasQueuedState())
        return false;
    switch (current->GetStateKind()) {
    case kWarStatePlace: return !manager->GetActingList().IsEmpty() && manager->IsFirstActingButaiPlayer();
    case kWarStateCommand: return manager->IsCommandInputOpen() != 0;
    default: return false;
    }
}

LRESULT CWarController::OnCommand(UINT id)
{
    if (m_machine)
        m_machine->Command(static_cast<int>(id));
    return CGameProcess::OnCommand(id);
}

void CWarController::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (code != kAnimationEnded)
        return;
    if (m_machine)
        m_machine->Notify(code, a, b);
    // The flag is set after the machine has had the notice, and also when there is no machine.
    if (CWarManager::Exists())
        CWarManager::Get()->SetTurnFlag(1);
}

void CWarController::AnnounceOutcome()
{
    CWarManager* manager = CWarManager::Get();
    const int outcome = manager->GetOutcome();
    if (outcome == CWarManager::OutcomeTimeOver) {
        ShowMessage(Text(GetMessageText(kMsgTimeOver, 0)), kBattleDisplay);
        return;
    }
    // Relies on the order of the outcome values from OutcomeWinner to OutcomeOccupied; time over
    // has already returned above.
    if (outcome < CWarManager::OutcomeWinner || outcome > CWarManager::OutcomeOccupied)
        return;
    // A decided battle may still lack either commander (a corps without
    // generals, a commander who changed sides): then there is nobody to name.
    CWarGundan* winner = manager->GetDecidedGundan();
    CWarGundan* loser = winner ? manager->GetOtherGundan(winner) : nullptr;
    CWarButai* wh = winner ? winner->FindShushou() : nullptr;
    // The loser's commander is named even when no list of his army holds him
    // any more (he went over to the winner).
    CWarButai* lc = loser && loser != winner ? loser->GetShushou() : nullptr;
    CWarButai* lh = lc ? loser->FindButai(lc) : nullptr;
    const CBushouHandle wg = wh ? wh->GetBushou() : CBushouHandle();
    const CBushouHandle lg = lc ? lc->GetBushou() : CBushouHandle();
    if (!IsValidBushou(wg) || !IsValidBushou(lg))
        return;
    // The number after each message id equals the count of names passed behind it, so the two have
    // to change together.
    auto plain = [&](const char* text) { ShowMessage(Text(text), kBattleDisplay); };
    auto face = [&](const char* text) { ShowBushouMessage(wg, Text(text), kBattleDisplay); };
    if (outcome == CWarManager::OutcomeOccupied) {
        const CWarMap* map = CWarMap::Get();
        const CShiroHandle castle = map ? map->GetCastleHandle() : CShiroHandle();
        plain(GetMessageText(kMsgCastleTaken, 2, lg->GetLordBushou(), castle));
        face(GetMessageText(kMsgWinnerTakesCastle, 3, wg, lg, castle));
        return;
    }
    // The first fitting case wins: a commander captured by the winner while his army's morale is 0
    // gets the defeat message, not the morale one.
    if (lh && (loser->IsDefeated(lh) || winner->IsCaptured(lh))) {
        plain(GetMessageText(kMsgDefeated, 1, lg));
        face(GetMessageText(kMsgWinnerSpeaks, 2, wg, lg));
    } else if (lh && loser->IsRetreated(lh)) {
        plain(GetMessageText(kMsgRetreated, 1, lg));
        face(GetMessageText(kMsgWinnerSpeaks, 2, wg, lg));
    } else if (winner->FindButaiOfBushou(lg)) {
        plain(GetMessageText(kMsgCommanderTaken, 1, lg));
        // Said while the loser's corps is still there; a corps of no house names no head.
        const CGundanUnitHandle corps = loser->GetUnitHandle();
        if (IsValidGundanUnit(corps)) {
            const CDaimyouHandle clan = corps->GetDaimyou();
            const CBushouHandle head = IsValidDaimyou(clan) ? clan->GetGeneral() : CBushouHandle();
            face(GetMessageText(kMsgWinnerTakesCommander, 3, wg, lg, head));
        }
    } else if (loser->GetMorale() == 0) {
        plain(GetMessageText(kMsgMoraleGone, 1, lg));
        face(GetMessageText(kMsgWinnerBreaksArmy, 2, wg, lg));
    }
}

int CWarController::GetOutcomeSound(CWarManager& manager)
{
    CWarGundan* winner = manager.GetDecidedGundan();
    if (!winner)
        return 45;
    if (winner->IsPlayer())
        return 7;
    CWarGundan* first = manager.GetFirstGundan();
    CWarGundan* second = manager.GetSecondGundan();
    // Reached only when the winner is not the player's. Between two computer armies a win of the
    // first gives 8 and of the second 42; if either side is no computer army, 9 is left.
    if (first && second && first->IsComputer() && second->IsComputer())
        return winner == first ? 8 : 42;
    return 9;
}

void CWarController::End()
{
    CWarManager* manager = CWarManager::Get();
    AnnounceOutcome();
    AwardWarExperience(*manager, 0);
    if (CWarBattleView* view = manager->GetView())
        view->Refresh();
    GetUiSink().CloseInfoWindows();
    StopMusic(0);
    PlaySoundEffect(GetOutcomeSound(*manager), 0);
    CWarResultRecord record;
    FillWarResultRecord(*manager, 0, record);
    // 3 matches no case in Step, so a further step cannot run End a second time. It is set before
    // the handover, after which this object is not used here.
    m_state = 3;
    CWarResultProcess::StartFromBattle(this, record);
}
