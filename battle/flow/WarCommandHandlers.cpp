/*
 * Turns the player's mouse and key input during a battle into selections, unit orders and queued
 * battle states. The handlers are modes on a CWarMouseHandlerStack: activation sets up what a mode
 * shows or opens, and deactivation takes it down again. The selected unit is held by the battle
 * manager and not by the stack, so a mode has to select its unit before it calls the helpers that
 * read the selection. From the resting mode a click leads to the destination mode, and from there
 * to an attack, a walk, a turn or another unit. The two pickers own a prepared state until a valid
 * click, then fill in the choice and queue it.
 */
#include "battle/flow/WarCommandHandlers.h"

#include "battle/flow/WarMouseHandlerStack.h"
#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/WarViewMarkers.h"
#include "battle/flow/WarViewScene.h"
#include "battle/model/WarActionStates.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarCommandStates.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"

namespace {

// Same value as the Windows MK_CONTROL mouse flag; it is tested against the stack's flags.
const unsigned kCtrlHeld = 8;
const unsigned kEndPhaseBox = 0x801;
const uint32_t kEndPhaseQuestion = 6062;
// After a move only close combat is left: normal, volley, charge, formation.
const int kAfterMovePatterns = 89;
// Bit 6 alone. The mask above is 1 + 8 + 16 + 64 = 89, so it contains this bit as well.
const int kFormationPattern = 64;

// Get is called only once Exists has agreed; otherwise callers receive null and drop the input.
CWarManager* HandlerManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

CWarButai* SelectedButai()
{
    CWarManager* manager = HandlerManager();
    return manager ? manager->GetSelectedButai() : nullptr;
}

// GetPointerCell reports a pointer outside the map as a negative x, and no lookup is made for it.
CWarButai* ButaiUnderPointer(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    const CPoint cell = CWarMouseHandler::GetPointerCell(stack);
    return manager && cell.x >= 0 ? manager->GetButaiAt(cell) : nullptr;
}

// Opens the menu at the pointer with show 1 and closes it with show 0, where callers pass no unit.
// Like the helpers below, it does nothing when the stack has no view.
void ShowMenu(CWarMouseHandlerStack& stack, int which, int show, CWarButai* unit)
{
    if (CWarViewScene* view = stack.GetView())
        view->ShowCommandMenu(which, show, stack.GetPoint(), unit);
}

void ShowPromptTexts(CWarMouseHandlerStack& stack, int first, int second)
{
    if (CWarViewScene* view = stack.GetView())
        view->ShowPrompt(first, second);
}

void HidePromptTexts(CWarMouseHandlerStack& stack)
{
    if (CWarViewScene* view = stack.GetView())
        view->HidePrompt();
}

void RefreshSceneInfo(CWarMouseHandlerStack& stack)
{
    if (CWarViewScene* view = stack.GetView())
        view->RefreshInfo();
}

// A non-null result implies that the stack has a view. Callers rely on this when they use
// stack.GetView() untested after checking only the layers.
CWarMapViewManager* HandlerLayers(CWarMouseHandlerStack& stack)
{
    CWarViewScene* view = stack.GetView();
    return view ? view->GetLayerManager() : nullptr;
}

// The selected unit's reach for the attack kinds of the mask, marked on the map.
void ShowHandlerAttackArea(CWarMouseHandlerStack& stack, int mask)
{
    CWarButai* unit = SelectedButai();
    CWarMapViewManager* layers = HandlerLayers(stack);
    if (!unit || !layers)
        return;
    // Recomputed before drawing, because the unit may stand on another cell than when its attack
    // points were last worked out.
    unit->UpdateAttackPoints();
    layers->ShowAttackArea(stack.GetView()->GetMapRect(), mask);
}

void HideHandlerAttackArea(CWarMouseHandlerStack& stack)
{
    if (CWarMapViewManager* layers = HandlerLayers(stack))
        layers->HideAttackArea();
}

void HideHandlerArrows(CWarMouseHandlerStack& stack)
{
    CWarViewScene* view = stack.GetView();
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        // The batch covers the layer calls up to the end of its scope, so it has to be declared
        // before them.
        CWarBattleViewBatch batch(view);
        layers->HideDirectionArrows(*layers->GetObjectList());
    }
}

// The arrow under the pointer stands out.
void PointHandlerArrows(CWarMouseHandlerStack& stack)
{
    CWarViewScene* view = stack.GetView();
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        // The pointer is relative to the window while the arrows lie in map coordinates. With the
        // view scrolled by (300, 200), a pointer at (100, 50) tests the arrows at (400, 250).
        const POINT scroll = view->GetScrollPosition();
        layers->UpdateDirectionArrows(stack.GetPoint().x + scroll.x, stack.GetPoint().y + scroll.y);
    }
}

// The aimed cell under the pointer, in the attack area.
void AimHandlerAttackCell(CWarMouseHandlerStack& stack)
{
    CWarMapViewManager* layers = HandlerLayers(stack);
    const CPoint cell = CWarMouseHandler::GetPointerCell(stack);
    // With the pointer off the map the last highlighted cell is left as it is.
    if (!layers || cell.x < 0)
        return;
    CWarBattleViewBatch batch(stack.GetView());
    layers->HighlightAttackCell(cell);
}

// The order names a target unit or none, and -1, -1 stands in place of a cell. The marks are
// refreshed afterwards so that the drawn unit shows the new order; a unit without a view object
// just takes the order.
void GiveOrder(CWarButai* unit, int policy, CWarButai* target)
{
    unit->SetOrder(policy, target, -1, -1);
    if (CWarViewButai* drawn = unit->GetViewButai())
        drawn->RefreshMarks();
}

} // namespace

bool SelectWarButaiAndMove(CWarMouseHandlerStack& stack, CWarButai* unit)
{
    CWarManager* manager = HandlerManager();
    if (!manager || !unit)
        return false;
    // Either of the two abilities is enough, but a unit that has acted is refused in both cases.
    // The test comes before the selection changes, so a refusal leaves the old one standing.
    if ((!unit->CanAct() && !unit->CanActOutOfRange(0)) || unit->HasActed())
        return false;
    manager->SetSelectedButai(unit);
    // Outside the player's phase the unit is still selected and the result is still true; only the
    // input mode stays as it was.
    if (manager->IsFirstActingButaiPlayer())
        stack.PushLater(new CWarMovePointMouseHandler(unit));
    return true;
}

// Needs the selection to find its unit and does not clear it. Callers that want the unit dropped
// clear the selection after this returns true.
bool FinishWarDirection(CWarMouseHandlerStack& stack)
{
    CWarButai* unit = SelectedButai();
    if (!unit)
        return false;
    CWarMouseHandler::TurnToPointer(stack, unit);
    stack.PushLater(new CWarCommandMainMouseHandler);
    return true;
}

// False means that nothing was queued and the stack is untouched, so callers can go on to read the
// same click as a move, a turn or a new selection.
bool AttackWarAtPointer(CWarMouseHandlerStack& stack, int mask)
{
    CWarManager* manager = HandlerManager();
    CWarButai* unit = SelectedButai();
    if (!manager || !unit)
        return false;
    const CPoint cell = CWarMouseHandler::GetPointerCell(stack);
    CWarButai* target = cell.x >= 0 ? manager->GetButaiAt(cell) : nullptr;
    // An empty cell or a unit of the same army is no target. This is what lets a click on a
    // friendly unit fall through to the caller's other cases.
    if (!target || target->GetOwnGundan() == unit->GetOwnGundan())
        return false;
    std::vector<CWarAttackPattern*> patterns;
    const int usable = CollectWarPatternsFor(unit, cell, mask, patterns);
    if (usable == 0)
        return false;
    // With one usable pattern there is nothing to ask, and the attack gets pattern, unit and cell
    // at once. With two or more, only the cell is passed on, and the choice state comes first.
    if (usable == 1) {
        CWarAttackState* attack = new CWarAttackState;
        attack->Set(patterns.front(), unit, cell);
        manager->QueueState(attack);
    } else {
        CWarAttackPatternState* choice = new CWarAttackPatternState;
        choice->SetCell(cell);
        manager->QueueState(choice);
    }
    // Input waits until the attack's state installs the next mode.
    stack.Push(nullptr);
    return true;
}

// The resting mode.

void CWarCommandMainMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    (void)stack;
    // Pairs with the 0 in OnDeactivate. ClickButai and AskEndCommands also close the input
    // themselves before they change the mode.
    if (CWarManager* manager = HandlerManager())
        manager->SetCommandInputOpen(1);
}

// Removes the marks that ClickButai may have left on an inspected unit, so that they do not linger
// under the next mode.
void CWarCommandMainMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        layers->HideReachArea();
        layers->HideCommandButai();
    }
    if (CWarManager* manager = HandlerManager())
        manager->SetCommandInputOpen(0);
}

// Remembered so that the release can tell a click from a drag.
void CWarCommandMainMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack) { m_press = GetPointerCell(stack); }

void CWarCommandMainMouseHandler::OnLButtonUp(CWarMouseHandlerStack& stack)
{
    const CPoint cell = GetPointerCell(stack);
    if (cell.x < 0)
        return;
    // Pressed and released on (5, 7) is a click on that cell; pressed on (5, 7) and released on
    // (6, 7) is a drag from the first to the second.
    if (cell == m_press)
        ClickButai(stack, cell);
    else
        DragToLeader(stack, cell);
}

// A unit that is not acting is only inspected, and an acting one the user may not command is
// ignored. Any other goes to the destination mode or, if that refuses it, to the main command
// menu.
void CWarCommandMainMouseHandler::ClickButai(CWarMouseHandlerStack& stack, CPoint cell)
{
    CWarManager* manager = HandlerManager();
    CWarButai* unit = manager ? manager->GetButaiAt(cell) : nullptr;
    if (!unit)
        return;
    if (!manager->IsActing(unit)) {
        // An enemy or a unit that has acted: its mark and what it reaches, until the next right click.
        if (CWarMapViewManager* layers = HandlerLayers(stack)) {
            // The old marks go first, so a second inspected unit replaces the first instead of
            // adding to it.
            CWarBattleViewBatch batch(stack.GetView());
            layers->HideReachArea();
            layers->HideCommandButai();
            layers->ShowCommandButai(unit);
            layers->ShowReachArea(unit);
        }
        return;
    }
    if (!unit->IsUserCommandable())
        return;
    if (SelectWarButaiAndMove(stack, unit))
        return;
    // A unit that may not move any more still takes commands.
    manager->SetSelectedButai(unit);
    manager->SetCommandInputOpen(0);
    // The selection must be set before this push, because the menu mode reads its unit from the
    // manager when it is activated.
    stack.Push(new CWarCommandMouseHandler(0));
}

void CWarCommandMainMouseHandler::DragToLeader(CWarMouseHandlerStack& stack, CPoint cell)
{
    CWarManager* manager = HandlerManager();
    // A drag without Ctrl does nothing, so a slip of the mouse between press and release gives no
    // order.
    if (!manager || !(stack.GetFlags() & kCtrlHeld) || !stack.GetView())
        return;
    CWarButai* dragged = manager->GetButaiAt(m_press);
    if (!dragged || !dragged->CanOrderJoin(0) || !manager->IsActing(dragged))
        return;
    CWarButai* leader = manager->GetButaiAt(cell);
    if (!leader || (!leader->IsShushou() && !leader->IsFukushou()))
        return;
    CWarBattleViewBatch batch(stack.GetView());
    // The same order 12 that the J key gives, but with the leader picked by hand.
    GiveOrder(dragged, 12, leader);
}

void CWarCommandMainMouseHandler::OnRButtonDown(CWarMouseHandlerStack& stack)
{
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        // A nonzero result means a reach was on display. The first right click then only clears
        // it, and the next one asks whether to end the phase.
        const int reached = layers->HideReachArea();
        layers->HideCommandButai();
        if (reached)
            return;
    }
    AskEndCommands(stack);
}

void CWarCommandMainMouseHandler::AskEndCommands(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarGundan* army = manager ? manager->GetActiveGundan() : nullptr;
    CWarButai* commander = army ? army->FindShushou() : nullptr;
    // The question is worded with the commander's general, so without a commander the phase cannot
    // be ended from here.
    if (!stack.GetView() || !commander)
        return;
    const char* text = GetMessageText(kEndPhaseQuestion, 1, commander->GetBushou());
    // Any answer other than 1 leaves the phase, the input and the stack as they were.
    if (GetUiSink().ShowMessage(text ? text : "", kEndPhaseBox) != 1)
        return;
    manager->SetCommandInputOpen(0);
    // No mode is installed in place of the resting one, so the player can give no further command
    // while the queued state waits its turn.
    stack.PushLater(nullptr);
    manager->QueueState(new CWarAfterCommandState);
}

// Gives one order to all acting units that qualify: B sets order 10, K order 9 and J order 12.
// Only capitals match, and other characters are ignored.
void CWarCommandMainMouseHandler::OnChar(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    const int c = stack.GetChar();
    if (!manager || !stack.GetView() || (c != 'B' && c != 'K' && c != 'J'))
        return;
    CWarMap* map = CWarMap::Get();
    CWarBattleViewBatch batch(stack.GetView());
    // Copied first, so that an order which changes the acting list cannot upset the walk through
    // it.
    std::vector<CWarButai*> acting;
    for (POSITION pos = manager->GetActingList().GetHeadPosition(); pos;)
        acting.push_back(manager->GetActingList().GetNext(pos));
    for (CWarButai* unit : acting) {
        // B and K pass over a unit for which IsShushou holds. J has no such test here; it depends
        // on CanOrderJoin and on a leader being found for the unit's army and cell.
        if (c == 'B' && unit->CanOrderDefend(0) && !unit->IsShushou())
            GiveOrder(unit, 10, nullptr);
        else if (c == 'K' && unit->CanOrderAttack(0) && !unit->IsShushou())
            GiveOrder(unit, 9, nullptr);
        else if (c == 'J' && unit->CanOrderJoin(0) && map)
            if (CWarButai* leader = map->GetLeaderAt(unit->GetOwnGundan(), unit->GetCell()))
                GiveOrder(unit, 12, leader);
    }
}

// While a menu is open.

void CWarCommandMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    ShowMenu(stack, m_mode, 1, SelectedButai());
}

void CWarCommandMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack) { ShowMenu(stack, m_mode, 0, nullptr); }

int CWarCommandMouseHandler::OnCancel(CWarMouseHandlerStack& stack)
{
    ShowMenu(stack, m_mode, 0, nullptr);
    CWarManager* manager = HandlerManager();
    // Leaving the attack kinds goes back one level: the command state is queued and the unit stays
    // selected. Leaving the main menu gives the unit up. The mode is popped either way.
    if (m_mode == 1 && manager)
        manager->QueueState(new CWarCommandState);
    else if (manager)
        manager->SetSelectedButai(nullptr);
    return stack.Pop();
}

void CWarCommandMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarButai* unit = ButaiUnderPointer(stack);
    // Only a click on the selected unit itself starts the choice of facing; clicks elsewhere leave
    // the menu open.
    if (unit && unit == SelectedButai())
        stack.Push(new CWarDirectionMouseHandler);
}

// The final facing.

void CWarDirectionMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    // 15 is 1 + 2 + 4 + 8, so the arrows for directions 0 to 3 are all shown.
    // CWarSelectDirMouseHandler passes a narrower mask to the same call.
    if (CWarViewScene* view = stack.GetView())
        view->ShowDirectionArrows(stack, 15);
    ShowPromptTexts(stack, m_first, m_second);
    RefreshSceneInfo(stack);
}

void CWarDirectionMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    HidePromptTexts(stack);
    HideHandlerArrows(stack);
}

int CWarDirectionMouseHandler::OnCancel(CWarMouseHandlerStack& stack) { return stack.Pop(); }

void CWarDirectionMouseHandler::OnMouseMove(CWarMouseHandlerStack& stack)
{
    // Holding Ctrl keeps the facing while the pointer moves. A click still turns the unit, since
    // FinishWarDirection does not look at the flag.
    if (stack.GetFlags() & kCtrlHeld)
        return;
    if (CWarButai* unit = SelectedButai()) {
        CWarBattleViewBatch batch(stack.GetView());
        TurnToPointer(stack, unit);
        PointHandlerArrows(stack);
    }
}

void CWarDirectionMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    // The selection is cleared only afterwards, because FinishWarDirection takes its unit from it.
    if (FinishWarDirection(stack))
        if (CWarManager* manager = HandlerManager())
            manager->SetSelectedButai(nullptr);
}

// After a move.

CWarAttackPointMouseHandler::CWarAttackPointMouseHandler(CWarButai* unit)
    : CWarDirectionMouseHandler(6020, 6021), m_unit(unit)
{
}

// While this holds, clicks, pointer turns and cancels are ignored, so a walk is neither cut short
// nor taken back halfway.
bool CWarAttackPointMouseHandler::IsWalking() const { return m_unit && m_unit->IsAnimating(); }

void CWarAttackPointMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    // Selected anew, because the attack area and the inherited turning both work on the manager's
    // selection and not on m_unit.
    if (CWarManager* manager = HandlerManager())
        if (m_unit && manager->IsOnField(m_unit))
            manager->SetSelectedButai(m_unit);
    {
        CWarBattleViewBatch batch(stack.GetView());
        // A unit with a Jinkei that leads the move is held to the formation attack, mask 64;
        // others get mask 89. OnLButtonDown repeats this choice, and the two must agree or the
        // marked cells would differ from those that can be attacked.
        ShowHandlerAttackArea(stack, m_unit && m_unit->GetJinkei() && m_unit->IsLeadingMove() ? kFormationPattern
                                                                                             : kAfterMovePatterns);
    }
    CWarDirectionMouseHandler::OnActivate(stack);
}

void CWarAttackPointMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    {
        CWarBattleViewBatch batch(stack.GetView());
        HideHandlerAttackArea(stack);
    }
    CWarDirectionMouseHandler::OnDeactivate(stack);
}

void CWarAttackPointMouseHandler::OnIdle(CWarMouseHandlerStack& stack) { AimHandlerAttackCell(stack); }

int CWarAttackPointMouseHandler::OnCancel(CWarMouseHandlerStack& stack)
{
    if (IsWalking())
        return 0;
    // When the destination mode lies below, its activation runs PutBack, and that is what takes
    // the move back.
    return stack.Pop();
}

void CWarAttackPointMouseHandler::OnMouseMove(CWarMouseHandlerStack& stack)
{
    if (!IsWalking())
        CWarDirectionMouseHandler::OnMouseMove(stack);
}

void CWarAttackPointMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    if (!manager || IsWalking() || !m_unit || !manager->IsOnField(m_unit))
        return;
    // AttackWarAtPointer and FinishWarDirection both read the selection, so it is set before
    // either is called.
    manager->SetSelectedButai(m_unit);
    const int mask = m_unit->GetJinkei() && m_unit->IsLeadingMove() ? kFormationPattern : kAfterMovePatterns;
    if (AttackWarAtPointer(stack, mask))
        return;
    // A local copy, so that the steps after FinishWarDirection do not depend on this handler,
    // which is about to be replaced.
    CWarButai* unit = m_unit;
    if (FinishWarDirection(stack)) {
        manager->SetSelectedButai(nullptr);
        unit->FinishAction();
        RefreshSceneInfo(stack);
    }
}

// The destination.

CWarMovePointMouseHandler::CWarMovePointMouseHandler(CWarButai* unit)
    : m_unit(unit), m_start(unit ? unit->GetCell() : CPoint(-1, -1)), m_facing(unit ? unit->GetFacing() : 4)
{
    // Cells and facings of the subordinates are noted here, before any walk, because PutBack needs
    // them as they were when the unit was selected.
    const CWarMap* map = CWarMap::Get();
    CWarButaiPtrList members;
    if (map && unit)
        map->CollectSubordinates(unit, members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CWarButai* member = members.GetNext(pos);
        // The unit itself is left out, since its start is already in m_start and m_facing.
        if (member != unit)
            m_members.push_back(Member{member, member->GetCell(), member->GetFacing()});
    }
}

// Undoes a walk by setting the unit and its noted subordinates back. On the first activation
// nobody has moved and nothing changes; after a walk from (4, 6) to (7, 6) and a cancel, the unit
// stands on (4, 6) again.
void CWarMovePointMouseHandler::PutBack(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    if (!manager || !m_unit || !manager->IsOnField(m_unit))
        return;
    CWarViewScene* view = stack.GetView();
    CWarMapViewManager* layers = view ? view->GetLayerManager() : nullptr;
    const int rotation = layers ? layers->GetRotation() : 0;
    auto put = [&](CWarButai* u, CPoint cell, int facing) {
        // A unit already in place is skipped, so its move points are not reset without cause.
        if (u->GetCell() == cell && u->GetFacing() == facing)
            return;
        u->ResetMovePoints();
        u->SetCell(cell.x, cell.y);
        u->SetFacing(facing);
        // A null view object gives a null cast, so a unit that is not drawn this way has only its
        // model data restored.
        if (CWarDrawnButai* drawn = dynamic_cast<CWarDrawnButai*>(u->GetViewButai())) {
            drawn->MoveToCell(cell, rotation);
            drawn->SetHold(rotation);
        }
    };
    CWarBattleViewBatch batch(view);
    put(m_unit, m_start, m_facing);
    for (const Member& m : m_members)
        if (manager->IsOnField(m.unit))
            put(m.unit, m.cell, m.facing);
}

void CWarMovePointMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarMap* map = CWarMap::Get();
    if (!manager || !map || !m_unit || !manager->IsOnField(m_unit))
        return;
    // The order matters: ComputeReach is given only a cell, so the unit has to be back on its
    // start cell and selected before the reach is worked out.
    PutBack(stack);
    manager->SetSelectedButai(m_unit);
    map->ComputeReach(m_start.x, m_start.y);
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        layers->HideCommandButai();
        layers->ShowCommandButai(m_unit);
        // The old area is removed before the new one is drawn, as this mode can be activated again
        // after a cancelled move.
        layers->HideMoveArea(*layers->GetObjectList());
        layers->ShowMoveArea(*layers->GetObjectList(), stack.GetView()->GetMapRect());
        layers->ShowGateTargets();
        // -1 has all bits set and so allows all attack kinds; a unit with a Jinkei gets the
        // formation attack only. OnLButtonDown must use the same mask.
        ShowHandlerAttackArea(stack, m_unit->GetJinkei() ? kFormationPattern : -1);
    }
    ShowMenu(stack, 0, 1, m_unit);
}

void CWarMovePointMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    ShowMenu(stack, 0, 0, nullptr);
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        layers->HideCommandButai();
        HideHandlerAttackArea(stack);
        layers->HideMoveArea(*layers->GetObjectList());
        layers->HideGateTargets();
    }
}

void CWarMovePointMouseHandler::OnIdle(CWarMouseHandlerStack& stack)
{
    CWarMapViewManager* layers = HandlerLayers(stack);
    if (!layers)
        return;
    AimHandlerAttackCell(stack);
    if (CWarManager* manager = HandlerManager())
        if (manager->IsSiege()) {
            CWarBattleViewBatch batch(stack.GetView());
            const POINT scroll = stack.GetView()->GetScrollPosition();
            // The hit test wants map coordinates, hence the added scroll position.
            const POINT at = {stack.GetPoint().x + scroll.x, stack.GetPoint().y + scroll.y};
            layers->HighlightGateTarget(layers->GetGateAtTarget(stack.GetView()->HitTestAt(at)));
        }
}

int CWarMovePointMouseHandler::OnCancel(CWarMouseHandlerStack& stack)
{
    if (CWarManager* manager = HandlerManager())
        manager->SetSelectedButai(nullptr);
    // Starts a fresh resting mode instead of popping, so the result does not depend on what lies
    // below on the stack.
    stack.PushLater(new CWarCommandMainMouseHandler);
    return 1;
}

// The cases are tried in a fixed order: attack, walk to a free cell in reach, turn on the spot,
// switch to another unit, and last keep the facing.
void CWarMovePointMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarMap* map = CWarMap::Get();
    const CPoint cell = GetPointerCell(stack);
    if (!manager || !map || !m_unit || cell.x < 0)
        return;
    manager->SetSelectedButai(m_unit);
    if (AttackWarAtPointer(stack, m_unit->GetJinkei() ? kFormationPattern : -1))
        return;
    CWarButai* there = manager->GetButaiAt(cell);
    if (!there && map->IsInReach(cell.x, cell.y)) {
        // The menu is closed before the walk is queued, as the mode itself is not being replaced
        // here.
        ShowMenu(stack, 0, 0, nullptr);
        CWarButaiMovingState* move = new CWarButaiMovingState;
        move->SetButai(m_unit);
        move->SetTarget(cell);
        manager->QueueState(move);
        return;
    }
    if (there == m_unit) {
        ShowMenu(stack, 0, 0, nullptr);
        stack.Push(new CWarDirectionMouseHandler);
        return;
    }
    // The clicked unit must be acting and open to the user's commands; otherwise the click counts
    // as a facing, like one on empty ground out of reach.
    if (there && manager->IsAnyActingAt(cell) && there->IsUserCommandable()) {
        if (!SelectWarButaiAndMove(stack, there))
            manager->SetSelectedButai(m_unit);
        return;
    }
    // Unlike the mode after a move, this does not call FinishAction, so a mere turn does not use
    // up the unit's action here.
    FinishWarDirection(stack);
}

// The sortie cell.

void CWarShutsujinMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarGundan* army = manager ? manager->GetActiveGundan() : nullptr;
    const CWarMap* map = CWarMap::Get();
    if (army && map && stack.GetView()) {
        CWarBattleViewBatch batch(stack.GetView());
        // The player is shown the map edge that belongs to the army's direction before its
        // placement cells are marked.
        stack.GetView()->ScrollCellIntoView(map->GetEdgeCell(army->GetDirection()));
        if (CWarMapViewManager* layers = HandlerLayers(stack))
            layers->ShowPlacementCells(stack.GetView()->GetMapRect());
    }
}

void CWarShutsujinMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        layers->HidePlaceMap();
    }
}

void CWarShutsujinMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarGundan* army = manager ? manager->GetActiveGundan() : nullptr;
    const CWarMap* map = CWarMap::Get();
    const CPoint cell = GetPointerCell(stack);
    if (!army || !map || cell.x < 0 || !manager->GetSelectedButai())
        return;
    // A cell is valid only if its deploy facing equals the army's direction and no unit stands on
    // it. Other clicks are ignored and the mode goes on.
    if (map->GetDeployFacing(cell.x, cell.y) != army->GetDirection() || manager->IsAnyButaiAt(cell))
        return;
    // The reserve goes in by the fast-horse order's own rule.
    CWarHayaumaShutsujinState* state = new CWarHayaumaShutsujinState;
    state->Set(m_reserve, cell);
    manager->QueueState(state);
    PlaySoundEffect(24, 0);
    // With no mode installed, a second click cannot queue the same reserve again.
    stack.PushLater(nullptr);
}

// The pickers.

CWarSelectButaiMouseHandler::CWarSelectButaiMouseHandler(const CWarButaiPtrList& candidates,
                                                         CWarMouseHandler* success, CWarState* state)
    : m_success(success), m_state(state)
{
    // The candidates are copied, so the caller's list need not outlive this call.
    for (POSITION pos = candidates.GetHeadPosition(); pos;)
        m_candidates.AddTail(candidates.GetNext(pos));
}

void CWarSelectButaiMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    CWarMapViewManager* layers = HandlerLayers(stack);
    if (!layers)
        return;
    CWarPointList cells;
    // Cells are read at each activation, so the marks follow units that have moved since the
    // picker was made.
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;)
        cells.AddTail(m_candidates.GetNext(pos)->GetCell());
    CWarBattleViewBatch batch(stack.GetView());
    layers->ShowSelectButai(cells, 2959);
}

void CWarSelectButaiMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    if (CWarMapViewManager* layers = HandlerLayers(stack)) {
        CWarBattleViewBatch batch(stack.GetView());
        layers->HideSelectButai();
    }
}

void CWarSelectButaiMouseHandler::OnIdle(CWarMouseHandlerStack& stack)
{
    CWarMapViewManager* layers = HandlerLayers(stack);
    const CPoint cell = GetPointerCell(stack);
    if (!layers || cell.x < 0)
        return;
    CWarBattleViewBatch batch(stack.GetView());
    layers->HighlightSelectButai(cell);
}

CWarSelectButaiMouseHandler::~CWarSelectButaiMouseHandler()
{
    // Frees only what was not handed on; after a choice or a cancel both pointers are null and the
    // deletes do nothing.
    delete m_success;
    delete m_state;
}

int CWarSelectButaiMouseHandler::OnCancel(CWarMouseHandlerStack& stack)
{
    delete m_state;
    // Cleared because the destructor deletes the same pointers. The selection is kept if a state
    // is already queued, since that state may still work on the selected unit.
    m_state = nullptr;
    delete m_success;
    m_success = nullptr;
    if (CWarManager* manager = HandlerManager())
        if (!manager->HasQueuedState())
            manager->SetSelectedButai(nullptr);
    return stack.Pop();
}

void CWarSelectButaiMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarButai* target = ButaiUnderPointer(stack);
    // A click on anything but a candidate, including empty ground, cancels the whole command.
    if (!manager || !m_state || !target || !m_candidates.Find(target)) {
        OnCancel(stack);
        return;
    }
    // The state and the success handler are handed on: the picker forgets them.
    CWarState* state = m_state;
    CWarMouseHandler* success = m_success;
    m_state = nullptr;
    m_success = nullptr;
    // Only a CWarTargetState takes a target; a state of another kind is queued as it was made.
    if (CWarTargetState* aimed = dynamic_cast<CWarTargetState*>(state))
        aimed->SelectButai(target);
    stack.Push(success);
    manager->QueueState(state);
}

CWarSelectDirMouseHandler::CWarSelectDirMouseHandler(int mask, CWarMouseHandler* success, CWarState* state,
                                                     int first, int second)
    : m_mask(mask), m_success(success), m_state(state), m_first(first), m_second(second)
{
}

CWarSelectDirMouseHandler::~CWarSelectDirMouseHandler()
{
    delete m_success;
    delete m_state;
}

void CWarSelectDirMouseHandler::OnActivate(CWarMouseHandlerStack& stack)
{
    ShowPromptTexts(stack, m_first, m_second);
    if (CWarViewScene* view = stack.GetView())
        view->ShowDirectionArrows(stack, m_mask);
}

void CWarSelectDirMouseHandler::OnDeactivate(CWarMouseHandlerStack& stack)
{
    HidePromptTexts(stack);
    HideHandlerArrows(stack);
}

int CWarSelectDirMouseHandler::OnCancel(CWarMouseHandlerStack& stack)
{
    // Released and cleared as in the unit picker, so the destructor finds nothing left to delete.
    delete m_state;
    m_state = nullptr;
    delete m_success;
    m_success = nullptr;
    if (CWarManager* manager = HandlerManager())
        if (!manager->HasQueuedState())
            manager->SetSelectedButai(nullptr);
    return stack.Pop();
}

void CWarSelectDirMouseHandler::OnMouseMove(CWarMouseHandlerStack& stack)
{
    if (CWarButai* unit = SelectedButai()) {
        CWarBattleViewBatch batch(stack.GetView());
        TurnToPointer(stack, unit);
        PointHandlerArrows(stack);
    }
}

void CWarSelectDirMouseHandler::OnLButtonDown(CWarMouseHandlerStack& stack)
{
    CWarManager* manager = HandlerManager();
    CWarButai* unit = SelectedButai();
    if (!manager || !unit || !m_state || !stack.GetView())
        return;
    const int d = GetFacingToPointer(stack, *unit);
    // With mask 5, bits 0 and 2, direction 2 gives 1 << 2 = 4 and is accepted, while direction 1
    // gives 2 and is not. A refused click leaves the picker open, unlike in the unit picker.
    if (d < 0 || !(m_mask & (1 << d)))
        return;
    TurnToPointer(stack, unit);
    CWarState* state = m_state;
    CWarMouseHandler* success = m_success;
    // Ownership passes on here; were the pointers kept, the destructor would delete a state that
    // is already queued.
    m_state = nullptr;
    m_success = nullptr;
    if (CWarDirectionState* aimed = dynamic_cast<CWarDirectionState*>(state))
        aimed->SelectDirection(d);
    manager->QueueState(state);
    // A null success handler is allowed and leaves no mode installed.
    stack.PushLater(success);
}
