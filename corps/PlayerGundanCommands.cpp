/*
 * Runs the player's corps dialogs as step machines: m_step names the next stage, and a call of
 * Step or Execute carries out one stage. Forming a corps reserves it, fills it by dialog and
 * starts the order picker as a child; a cancelled picker reports back and the form dialog opens
 * again. The picker waits for a clicked cell, asks for an order there, checks it and switches to
 * it. Organising and splitting share one dialog for the members, and splitting also lets the
 * player place the new corps. The functions at the end register these classes.
 */
#include "corps/PlayerGundanCommands.h"

#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "corps/GundanFormChoice.h"
#include "corps/GundanOrderChoice.h"
#include "corps/GundanOrganizeChoice.h"
#include "map/MapCell.h"
#include "map/RouteFinder.h"
#include "messages/MessageManager.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
enum : int32_t {
    kCodeDecide = 2,
    kCodeAbort = 3,
    kCodeLeftUp = 0x8001,
    kCodeRightUp = 0x8002,
};

// The low 16 bits hold x and the high 16 bits y, both signed: 0x00050003 is cell (3, 5), and all
// bits set give (-1, -1), which counts as no cell.
CMapPoint UnpackClickedCell(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return CMapPoint(static_cast<int16_t>(v & 0xFFFFu), static_cast<int16_t>(v >> 16));
}

// A null list leaves its layer without cells; the split order fills only the first.
void ShowCorpsMarkers(const CMapPointList* a, const CMapPointList* b, const CMapPointList* c,
                      const CMapPointList* d, int value)
{
    const CMapPointList* const layers[4] = {a, b, c, d};
    GetUiSink().ShowMarkers(layers, value);
}
}  // namespace

// --- the form command ---------------------------------------------------------

CPlayerGundanFormCommand::CPlayerGundanFormCommand(CProcess* parent, CShiroHandle castle)
    : CGundanStayCommand(parent, castle), m_step(1000)
{
}

CPlayerGundanFormCommand::~CPlayerGundanFormCommand() = default;

// Tells the player why the command cannot start, besides answering false.
bool CPlayerGundanFormCommand::CanStart()
{
    if (CGundanStayCommand::CanStart())
        return true;
    ShowFailureNotice(58);
    return false;
}

// Steps 1000 and 1001 reserve a corps, 1002 fills it, 1003 judges how the picker ended, 1 undoes
// the forming, and 0 and 2 hand control back to the parent.
void CPlayerGundanFormCommand::Step()
{
    switch (m_step) {
    case 1000:
    case 1001:
        // A reserved corps has a handle that is not null although it is not valid yet. Testing for
        // null as well keeps a second corps from being created beside one already reserved.
        if (!IsValidGundanUnit(m_gundan) && m_gundan.IsEqual(NullGundanUnitHandle)) {
            CWorld* world = GetWorld();
            CGundanUnitHandle fresh = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
            if (fresh.IsEqual(NullGundanUnitHandle)) {
                // Nothing was reserved, so this leaves directly and skips the undoing of step 1.
                m_step = 2;
                break;
            }
            SetGundanUnit(fresh);
        }
        m_step = 1002;
        break;
    case 1002: {
        CGundanFormChoice choice(GetShiro(), m_gundan);
        if (RunGundanFormDialog(choice)) {
            GetUiSink().RefreshMapUnit(ToUnitHandle(m_gundan)->GetId());
            CProcess* picker = new CPlayerGundanCommand(this, m_gundan);
            // Cleared before the picker starts, so that a 1 found in step 1003 can only have been
            // set since. The step is changed before the switch, because this command resumes
            // there.
            SetResult(0);
            m_step = 1003;
            SwitchTo(picker, true);
        } else {
            m_step = 1;
        }
        break;
    }
    case 1003:
        // Result 1 means the picker was called off: the player returns to the form dialog with the
        // same corps. Any other result ends the command and leaves the corps in the field.
        m_step = GetResult() == 1 && IsValidGundanUnit(m_gundan) ? 1002 : 2;
        break;
    case 1:
        if (!m_gundan.IsEqual(NullGundanUnitHandle)) {
            GetUiSink().RemoveMapUnit(ToUnitHandle(m_gundan)->GetId());
            // A corps that became valid has generals to bring back into the castle; one that was
            // only reserved is deleted from the world.
            if (IsValidGundanUnit(m_gundan)) {
                GundanEnterShiro(m_gundan, GetShiro(), 1);
            } else if (CWorld* world = GetWorld()) {
                world->DeleteUnit(ToUnitHandle(m_gundan));
            }
        }
        SetGundanUnit(NullGundanUnitHandle);
        m_step = 2;
        SwitchTo(GetParent(), false);
        break;
    case 0:
    case 2:
        SwitchTo(GetParent(), false);
        break;
    default:
        m_step = 1000;
        break;
    }
}

// --- the order picker -----------------------------------------------------------

CPlayerGundanCommand::CPlayerGundanCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 0, corps), m_step(1000), m_point(-1, -1), m_reach(50), m_attack(50), m_friendly(50),
      m_excluded(50), m_surrounded(0), m_choosing(false)
{
}

CPlayerGundanCommand::~CPlayerGundanCommand() = default;

// Works out the cells to mark, opens the prompt and moves on to waiting for a click. If the corps
// is not valid or no prompt appears, the picker goes to its cancel step.
void CPlayerGundanCommand::BeginTargetChoice()
{
    if (!IsValidGundanUnit(m_gundan)) {
        m_step = 1;
        return;
    }
    CRouteFinder finder(GetWorld());
    finder.FindReachOfGundanUnit(m_reach, m_gundan, -1);
    CollectTargetCells(m_attack, m_friendly, m_excluded, m_surrounded);
    // Without a prompt there is nobody to point at a target.
    if (!ShowPicture(113, GetMessageText(3048, 0))) {
        m_step = 1;
        return;
    }
    // Raised only once the prompt is up, so EndTargetChoice closes the prompt and markers when
    // they are open and does nothing on a second call.
    m_choosing = true;
    ShowCorpsMarkers(&m_reach, &m_attack, &m_friendly, &m_excluded, 1);
    RefreshCorps();
    // Step 0 reads the given order from this general, so it does not have to reach him through a
    // corps that may be gone by then.
    m_commander = m_gundan->GetCommander();
    m_step = 1001;
}

void CPlayerGundanCommand::EndTargetChoice()
{
    if (!m_choosing)
        return;
    m_choosing = false;
    CloseTargetPrompt();
    GetUiSink().ClearMarkers();
}

// Step 1000 opens the choice of a target, 1001 waits for it, 1002 asks for the order, 0 follows a
// finished order, 1 cancels and 2 leaves. The waiting step does nothing until TakeClick has stored
// a valid cell.
void CPlayerGundanCommand::Step()
{
    switch (m_step) {
    case 1000:
        BeginTargetChoice();
        break;
    case 1001:
        if (m_point.IsValid()) {
            EndTargetChoice();
            m_step = 1002;
        }
        break;
    case 1002:
        // Cleared before the order is chosen, so that the 1 tested in step 0 comes from the order
        // that ran.
        SetResult(0);
        RunCommandDialog();
        break;
    case 0: {
        const int code = IsValidBushou(m_commander) ? m_commander->GetOrder() : 0;
        if (code != 0 && code != ORDER_RETURN && GetResult() == 1)
            ShowOrderMessage(code);
        m_step = 2;
        break;
    }
    case 1:
        // This is the 1 that the form command looks for in its step 1003. That command keeps its
        // own handle to the corps, so the picker can drop the one it has.
        SetResultByType(kPlayerGundanFormTypeId, 1);
        SetGundanUnit(NullGundanUnitHandle);
        m_step = 2;
        break;
    case 2:
        // Covers the way out by cancelling, where the prompt and markers are still open; after a
        // chosen cell they are already closed.
        EndTargetChoice();
        SwitchTo(GetParent(), false);
        break;
    default:
        break;
    }
}

// Clicks count only while a target is awaited; in other steps they go to the base class. An abort
// or a right click cancels the picker, and a left click is tried as a target.
void CPlayerGundanCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (m_step != 1001) {
        CGundanCommand::OnNotify(code, a, b);
        return;
    }
    if (code == kCodeAbort || code == kCodeRightUp) {
        m_step = 1;
        return;
    }
    if (code == kCodeLeftUp) {
        TakeClick(UnpackClickedCell(a));
        return;
    }
    CGundanCommand::OnNotify(code, a, b);
}

// Stores the cell if it can be a target. A refused click leaves m_point as it was, so step 1001
// goes on waiting.
void CPlayerGundanCommand::TakeClick(const CMapPoint& point)
{
    // A surrounded corps with no friendly cell to go to may only pick a cell it can attack,
    // provided there is one.
    if (m_surrounded && m_friendly.IsEmpty() && !m_attack.IsEmpty()) {
        if (m_attack.Contains(point))
            m_point = point;
        return;
    }
    if (!IsValidGundanUnit(m_gundan))
        return;
    // A corps in a castle cannot choose the cell it stands on; in the open field its own cell
    // passes this test.
    if (point == m_gundan->GetPosition() && IsCastleCellAt(point))
        return;
    if (!point.IsValid())
        return;
    CMapCellHandle cell(point);
    if (IsValidMapCell(cell) && !cell->IsImpassable() && !m_excluded.Contains(point))
        m_point = point;
}

// Gathers what stands on the chosen cell, lets the player pick an order for it and starts that
// order. The step set on the way out decides what follows: 0 once the order is running, 1 to
// cancel, 1002 to ask again about the same cell.
void CPlayerGundanCommand::RunCommandDialog()
{
    if (!IsValidGundanUnit(m_gundan)) {
        m_step = 1;
        return;
    }
    CGundanOrderTargets targets;
    targets.point = m_point;
    targets.castle = GetCastleAt(m_point);
    CUnitList units;
    GetGundanUnitsAt(m_point, units);
    if (!units.IsEmpty())
        targets.corps = ToGundanUnitHandle(units.GetHead());
    units.RemoveAll();
    GetNaiseiUnitsAt(m_point, units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        // Only the first unit that blocks the cell becomes the target; others on the list are
        // passed over.
        if (IsBlockingUnit(u)) {
            targets.naisei = ToNaiseiUnitHandle(u);
            break;
        }
    }
    CGundanOrderChoice choice(m_gundan, targets);
    choice.SetOwner(this);
    const int type = RunGundanCommandDialog(choice);
    if (type == 0) {
        m_point = CMapPoint(-1, -1);
        m_step = 1;
        return;
    }
    const CMapPoint here = m_gundan->GetPosition();
    const bool onCastle = IsCastleCellAt(here);
    // A corps leaving a castle for a cell two or more away must have a route before the order is
    // built. A neighbouring cell needs no search, and a corps outside a castle is not tested here.
    if (here.Distance(m_point) >= 2 && onCastle) {
        CRouteFinder finder(GetWorld());
        CMapPointList route;
        if (finder.FindPathOfGundanUnit(route, m_gundan, m_point) == 0 || route.IsEmpty()) {
            ShowNotice(GetMessageText(3089, 0), 58);
            m_step = 1;
            return;
        }
    }
    CCommand* order = MakeGundanOrder(type, this, m_gundan, targets);
    if (!order) {
        m_step = 1;
        return;
    }
    // The cast relies on MakeGundanOrder building a CGundanMoveCommand for ORDER_MOVE. The flag is
    // set before the check and before the order starts.
    if (type == ORDER_MOVE && onCastle)
        static_cast<CGundanMoveCommand*>(order)->SetKeepActed(1);
    if (!order->Check()) {
        order->ShowFailureNotice(58);
        // The order was never switched to, so it still belongs to this method and is deleted here.
        // The failure notice has to come first, as it is shown by the order itself.
        delete order;
        m_step = 1002;
        return;
    }
    // Set before the switch, so that the picker resumes at the closing message once the order
    // returns.
    m_step = 0;
    SwitchTo(order, true);
}

// Has the commander announce the order he was given, with words that depend on its target. The
// number after the message id is the count of arguments that follow it.
void CPlayerGundanCommand::ShowOrderMessage(int code)
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    const CBushouHandle lead = m_gundan->GetCommander();
    const CBushouHandle head = GetDaimyoGeneral();
    CUnitHandle u = ToUnitHandle(m_gundan);
    const CShiroHandle castle = u->GetTargetCastle();
    const CGundanUnitHandle corps = u->GetTargetGundan();
    const CBushouHandle corpsLead = IsValidGundanUnit(corps) ? corps->GetCommander() : NullBushouHandle;
    const char* text = "";
    switch (code) {
    case ORDER_ATTACK:
        // A castle comes before a corps, and a castle with an independent lord before other
        // castles, since that message names the lord as a fourth argument.
        if (IsValidShiro(castle) && castle->HasIndependentLord())
            text = GetMessageText(3099, 4, lead, head, castle->GetLord(), castle);
        else if (IsValidShiro(castle))
            text = GetMessageText(3098, 3, lead, head, castle);
        else if (IsValidGundanUnit(corps))
            text = GetMessageText(3101, 3, lead, head, corpsLead);
        break;
    case ORDER_ORGANIZE: text = GetMessageText(3102, 3, lead, head, corpsLead); break;
    case ORDER_TRANSPORT: text = GetMessageText(3104, 3, lead, head, castle); break;
    case ORDER_PURSUE: text = GetMessageText(3096, 3, lead, head, corpsLead); break;
    case ORDER_SPLIT: text = GetMessageText(3103, 2, lead, head); break;
    case ORDER_DESTROY: {
        const CNaiseiUnitHandle site = u->GetTargetNaisei();
        const CBushouHandle builder = IsValidNaiseiUnit(site) ? ToUnitHandle(site)->GetCommander() : NullBushouHandle;
        text = GetMessageText(3097, 3, lead, head, builder);
        break;
    }
    case ORDER_MOVE: {
        // A move is worded by what lies at its end: a castle there is named, an open cell is not.
        const CShiroHandle there = GetCastleAt(u->GetTarget());
        text = IsValidShiro(there) ? GetMessageText(3095, 3, lead, head, there) : GetMessageText(3094, 2, lead, head);
        break;
    }
    default: break;
    }
    ShowBushouMessage(lead, text ? text : "", 58);
}

// --- the player's organise and split ---------------------------------------------

CPlayerGundanOrganizeCommand::CPlayerGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps,
                                                           CGundanUnitHandle partner)
    : CGundanOrganizeCommand(parent, corps, partner)
{
}

CPlayerGundanOrganizeCommand::CPlayerGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanOrganizeCommand(parent, corps)
{
}

CPlayerGundanOrganizeCommand::~CPlayerGundanOrganizeCommand() = default;

bool CPlayerGundanOrganizeCommand::ChooseTransfers(CGundanUnitHandle corps, CGundanUnitHandle partner,
                                                   CUnitMemberSet& own, CUnitMemberSet& other)
{
    return RunGundanOrganizeDialog(corps, partner, own, other);
}

CPlayerGundanSplitCommand::CPlayerGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps,
                                                     const CMapPoint& point)
    : CGundanSplitCommand(parent, corps, point), m_step(1000), m_place(-1, -1), m_placing(false)
{
}

CPlayerGundanSplitCommand::CPlayerGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanSplitCommand(parent, corps), m_step(1000), m_place(-1, -1), m_placing(false)
{
}

CPlayerGundanSplitCommand::~CPlayerGundanSplitCommand() = default;

bool CPlayerGundanSplitCommand::ChooseSplit(CGundanUnitHandle corps, CGundanUnitHandle fresh, CUnitMemberSet& own,
                                            CUnitMemberSet& other)
{
    return RunGundanOrganizeDialog(corps, fresh, own, other);
}

// Like EndTargetChoice, this acts only while the prompt is open, so the steps that finish, repeat
// or cancel can all call it.
void CPlayerGundanSplitCommand::EndPlacement()
{
    if (!m_placing)
        return;
    m_placing = false;
    CloseTargetPrompt();
    GetUiSink().ClearMarkers();
}

// Replaces the base effect with a dialogue over several calls: 1001 divides the members, 1002
// waits for a cell and a yes, 1003 goes back to the division, and 1 gives up. The corps itself
// stays unchanged until the yes, because the division is only held in m_kept and m_given.
void CPlayerGundanSplitCommand::Execute()
{
    switch (m_step) {
    case 1000:
        m_step = 1001;
        break;
    case 1001:
        // Emptied on each pass, since a player who goes back from placing must start from empty
        // sets, as ChooseSplit expects.
        m_kept.RemoveAll();
        m_given.RemoveAll();
        if (!ChooseSplit(m_gundan, GetNewGundanUnit(), m_kept, m_given)) {
            m_step = 1;
            break;
        }
        // Without a prompt nobody can place the new corps.
        if (!ShowPicture(75, GetMessageText(3047, 0))) {
            m_step = 1;
            break;
        }
        m_placing = true;
        ShowCorpsMarkers(&GetFreeCells(), nullptr, nullptr, nullptr, 0);
        // Forgets the cell of an earlier round; otherwise step 1002 would ask about it before the
        // player had clicked again.
        m_place = CMapPoint(-1, -1);
        m_step = 1002;
        break;
    case 1002: {
        if (!m_place.IsValid())
            break;
        if (!GetUiSink().AskYesNo(GetMessageText(3049, 0), true)) {
            m_step = 1003;
            break;
        }
        EndPlacement();
        CGundanUnitHandle fresh = GetNewGundanUnit();
        // The facing is read before the exchange and handed to the new corps, so both look the
        // same way afterwards.
        const int facing = IsValidGundanUnit(m_gundan) ? ToUnitHandle(m_gundan)->GetDirection() : 0;
        ToUnitHandle(m_gundan)->ExchangeMembers(fresh, m_kept, m_given);
        // The reserved corps gets its generals from the exchange just made, so its validity is
        // tested only now, before it is turned and put on its cell.
        if (IsValidGundanUnit(fresh)) {
            ToUnitHandle(fresh)->SetDirection(facing);
            ToUnitHandle(fresh)->SetMapPosition(m_place.x, m_place.y);
        }
        GetUiSink().RefreshMapUnits(false);
        m_step = 0;
        SwitchTo(GetParent(), false);
        break;
    }
    case 1003:
        EndPlacement();
        m_step = 1001;
        break;
    case 1: {
        EndPlacement();
        CGundanUnitHandle fresh = GetNewGundanUnit();
        // A handle that is neither null nor valid is a corps reserved but never filled; it is
        // deleted so that it does not stay behind in the world.
        if (!fresh.IsEqual(NullGundanUnitHandle) && !IsValidGundanUnit(fresh)) {
            if (CWorld* world = GetWorld())
                world->DeleteUnit(ToUnitHandle(fresh));
        }
        SetNewGundanUnit(NullGundanUnitHandle);
        m_step = 2;
        SwitchTo(GetParent(), false);
        break;
    }
    case 0:
    case 2:
        SwitchTo(GetParent(), false);
        break;
    default:
        m_step = 1000;
        break;
    }
}

void CPlayerGundanSplitCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (m_step != 1002) {
        CGundanSplitCommand::OnNotify(code, a, b);
        return;
    }
    if (code == kCodeAbort || code == kCodeRightUp) {
        m_step = 1003;
        return;
    }
    if (code == kCodeLeftUp) {
        const CMapPoint p = UnpackClickedCell(a);
        // A click outside the free cells also withdraws an earlier choice, so step 1002 waits on
        // without asking.
        m_place = GetFreeCells().Contains(p) ? p : CMapPoint(-1, -1);
        return;
    }
    CGundanSplitCommand::OnNotify(code, a, b);
}

// --- registration ----------------------------------------------------------------

namespace {
CCommand* BuildPlayerGundanOrganize(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // Only the variant that carries targets names the partner; for others the constructor takes
    // the one stored with the members. A failed allocation gives null, just as an invalid corps
    // does.
    if (r.variant == ORDER_VARIANT_TARGETS)
        return new (std::nothrow) CPlayerGundanOrganizeCommand(r.phase, r.corps, r.targetCorps);
    return new (std::nothrow) CPlayerGundanOrganizeCommand(r.phase, r.corps);
}

CCommand* BuildPlayerGundanSplit(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // The split point comes from the members whatever the variant.
    return new (std::nothrow) CPlayerGundanSplitCommand(r.phase, r.corps);
}
}  // namespace

void RegisterPlayerGundanOrders()
{
    RegisterOrderBuilder(ORDER_FACTORY_PLAYER_UNIT, ORDER_ORGANIZE, ORDER_ORGANIZE, BuildPlayerGundanOrganize);
    RegisterOrderBuilder(ORDER_FACTORY_PLAYER_UNIT, ORDER_SPLIT, ORDER_SPLIT, BuildPlayerGundanSplit);
}

void RegisterPlayerGundanCommands()
{
    RegisterPlayerCommand(PlayerCommand::GundanForm, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerGundanFormCommand(parent, args.castle);
    });
    RegisterPlayerCommand(PlayerCommand::GundanUnit, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        CGundanUnitHandle corps = ToGundanUnitHandle(args.unit);
        // No picker is made for a unit that is not a valid corps, so the caller must expect null;
        // the form command above leaves its checks to CanStart.
        return IsValidGundanUnit(corps) ? new CPlayerGundanCommand(parent, corps) : nullptr;
    });
}
