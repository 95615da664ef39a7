/*
 * Forms a work unit from a castle's idle generals, for the computer and the player, and holds the
 * rules behind the staff and work dialogs. The form command goes from collecting candidates
 * through choosing staff and building the unit to a child process that does the work; a zero
 * result from it disbands the unit and returns to the staff step. The player's version replaces
 * the staff, work and failure steps but keeps that path. The choice classes hold their own state
 * while registered runners show them, and without a runner nothing gets chosen.
 */
#include "domestic/NaiseiUnitForm.h"

#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "domestic/NaiseiLineCommand.h"
#include "domestic/NaiseiWorkCommand.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/GameProcess.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {

// States of the form command. Step reads the current one, and the step functions set the next.
enum {
    kFormBackedOut = 0,
    kFormFailed = 1,
    kFormReturn = 2,
    kFormCollect = 1000,
    kFormStaff = 1001,
    kFormIdle = 1002,
    kFormCancelled = 1003,
    kFormChosen = 1004,
    kFormUnit = 1005,
    kFormWork = 1006,
    kFormWorkDone = 1007,
};

// The point is tested first, so no cell handle is made from an invalid one.
bool IsFormMapCell(const CMapPoint& p) { return p.IsValid() && IsValidMapCell(CMapCellHandle(p)) != 0; }

int32_t FormMeritKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetMerit() : 0; }

// Gives 0 to 3. The general must be valid, since nothing is checked here.
int FormSkillCount(CBushouHandle g)
{
    return (g->HasAgricultureSkill() ? 1 : 0) + (g->HasCommerceSkill() ? 1 : 0) + (g->HasConstructionSkill() ? 1 : 0);
}

bool FormListHas(const CBushouList& list, CBushouHandle g) { return list.FindPosition(g, nullptr, nullptr) != nullptr; }

// Adds the general even if he was not in the list, so callers first make sure that he is.
void FormMoveToFront(CBushouList& list, CBushouHandle g)
{
    list.RemoveHandle(g);
    list.AddHead(g);
}

// The righteousness a volunteer gains or loses, before its base.
int StaffVolunteerShift(CBushouHandle lord, CBushouHandle v)
{
    // A distance of 20 gives 30 / 5 = 6, and 50 or more gives 0. Without a valid lord the distance
    // counts as 0, which gives the full 10.
    const int distance = IsValidBushou(lord) ? lord->GetAffinityDistance(v) : 0;
    return MaxInt(50 - distance, 0) / 5;
}

CString FormNumber(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

const char* const kStaffCaption = "選擇武將";
const char* const kLeaderCaption = "選擇擔當";

// Both stay null until a dialog is registered, so each use tests them first.
NaiseiStaffDialogRunner g_staffDialog = nullptr;
NaiseiCommandChoiceRunner g_commandChoice = nullptr;

// Returns 0 and leaves work untouched when no dialog is registered or the unit is invalid.
// Otherwise work is written even if the dialog was not accepted.
int RunCommandChoice(CNaiseiUnitHandle unit, const CMapPoint& target, CMainViewProcess* owner, int& work)
{
    CNaiseiCommandChoice choice(unit, target, owner);
    if (!g_commandChoice || !choice.IsUnitValid())
        return 0;
    const bool ok = g_commandChoice(choice);
    work = choice.GetChosenWork();
    return ok ? 1 : 0;
}

}  // namespace

// --- the forming command ---------------------------------------------------------

CNaiseiUnitFormCommand::CNaiseiUnitFormCommand(CProcess* parent, CShiroHandle castle)
    : CCommand(parent, 0), m_castle(castle), m_formState(kFormCollect)
{
    m_staff.RemoveAll();
}

CNaiseiUnitFormCommand::~CNaiseiUnitFormCommand() = default;

// Tests everything a new unit needs and sets the failure text for the first thing lacking. It
// changes nothing lasting, as the trial unit is deleted again.
bool CNaiseiUnitFormCommand::CanStart()
{
    CWorld* world = GetCurrentWorld();
    // Creating a unit shows whether there is room for one more. Without a world the trial is empty
    // too, so the deletion below is reached only with a valid world pointer.
    CNaiseiUnitHandle trial = world ? world->CreateNaiseiUnit() : CNaiseiUnitHandle();
    if (trial.IsEqual(CNaiseiUnitHandle())) {
        SetFailureText("不能再編組內政單位了。");
        return false;
    }
    world->DeleteUnit(ToUnitHandle(trial));
    m_unit = CNaiseiUnitHandle();
    if (!IsValidShiro(m_castle)) {
        SetFailureText("請選擇指令城。");
        return false;
    }
    CDaimyouHandle turn = CGameStateHandle(0)->GetTurnDaimyou();
    if (!IsValidDaimyou(turn)) {
        SetFailureText("指令中的大名取得失敗。");
        return false;
    }
    if (!turn->OwnsCastle(m_castle)) {
        SetFailureText("不是本國的城。");
        return false;
    }
    CBushouList idle;
    // The list itself is not kept; CollectCandidates asks the castle again when the command runs.
    if (m_castle->GetIdleGenerals(idle) == 0) {
        SetFailureText("沒有武將。");
        return false;
    }
    return true;
}

// Moves the forming on by one state per call. The staff, work and failure steps are the ones the
// player's class replaces.
void CNaiseiUnitFormCommand::Step()
{
    switch (m_formState) {
    case kFormCollect: CollectCandidates(); break;
    case kFormStaff: ChooseStaff(); break;
    case kFormIdle: break;
    case kFormCancelled: m_formState = kFormReturn; break;
    case kFormChosen: m_formState = kFormUnit; break;
    case kFormUnit: FormUnit(); break;
    case kFormWork: StartWork(); break;
    // The child process has ended by now. A non-zero result keeps the unit and finishes; 0 leads
    // to disbanding it.
    case kFormWorkDone: m_formState = GetResult() != 0 ? kFormReturn : kFormBackedOut; break;
    case kFormBackedOut:
        // The unit must go before staff is chosen again, so that its generals are free and
        // FormUnit creates a new one.
        DisbandUnit();
        m_formState = kFormStaff;
        break;
    case kFormFailed: OnFailed(); break;
    case kFormReturn:
    default: SwitchTo(GetParent(), false); break;
    }
}

void CNaiseiUnitFormCommand::CollectCandidates()
{
    m_candidates.RemoveAll();
    m_staff.RemoveAll();
    // An invalid castle leaves the list empty and ends in the same failure as a castle without
    // idle generals, so later steps can use m_castle directly.
    if (IsValidShiro(m_castle))
        m_castle->GetIdleGenerals(m_candidates);
    if (m_candidates.GetCount() == 0) {
        SetFailureText("沒有可以執行的武將。");
        m_formState = kFormFailed;
        return;
    }
    m_formState = kFormStaff;
}

void CNaiseiUnitFormCommand::OnFailed() { m_formState = kFormReturn; }

void CNaiseiUnitFormCommand::ChooseStaff()
{
    // The computer takes its best, once: a unit it backed out of is not formed again.
    if (m_staff.GetCount() > 0) {
        m_formState = kFormReturn;
        return;
    }
    CBushouList best;
    best.Copy(m_candidates);
    // Sorts a copy, so m_candidates keeps its order.
    best.Sort(NaiseiStaffSortKey, 1, 1);
    for (POSITION pos = best.GetHeadPosition(); pos && m_staff.GetCount() < kMaxStaff;)
        m_staff.AddTail(best.GetNext(pos));
    m_formState = m_staff.GetCount() > 0 ? kFormChosen : kFormReturn;
}

// Builds the unit from the chosen staff. An empty staff goes back to the staff step, and a unit
// handle already held is used again.
void CNaiseiUnitFormCommand::FormUnit()
{
    if (m_staff.GetCount() == 0) {
        m_formState = kFormStaff;
        return;
    }
    CWorld* world = GetCurrentWorld();
    if (m_unit.IsEqual(CNaiseiUnitHandle())) {
        m_unit = world ? world->CreateNaiseiUnit() : CNaiseiUnitHandle();
        if (m_unit.IsEqual(CNaiseiUnitHandle())) {
            SetFailureText("不能再編組內政單位了。");
            m_formState = kFormFailed;
            return;
        }
    }
    CBushouList generals;
    generals.Copy(m_staff);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        // Generals leave the castle before they join the unit, so none of them is held by both.
        if (m_castle->HasGeneral(g))
            m_castle->RemoveGeneral(g);
    }
    // The unit starts on the castle's own cell.
    CUnitSetup setup(generals, m_castle->GetPosition(), 0);
    m_unit->SetMembers(setup);
    m_unit->MakeConstructionUnit();
    GetUiSink().RefreshMapUnit(m_unit->GetId());
    m_formState = kFormWork;
}

void CNaiseiUnitFormCommand::DisbandUnit()
{
    if (IsValidNaiseiUnit(m_unit)) {
        // The map picture is removed while the unit is still valid, because its id is read from
        // it.
        GetUiSink().RemoveMapUnit(m_unit->GetId());
        if (IsValidShiro(m_castle))
            m_castle->DisbandNaiseiUnit(m_unit, 1);
    } else if (!m_unit.IsEqual(CNaiseiUnitHandle()) && GetCurrentWorld()) {
        // The handle was set but no longer names a valid unit, so only its record is deleted and
        // no castle takes part.
        GetCurrentWorld()->DeleteUnit(ToUnitHandle(m_unit));
    }
    // FormUnit creates a unit only when this handle is empty.
    m_unit = CNaiseiUnitHandle();
}

void CNaiseiUnitFormCommand::StartWork()
{
    // State and result are set before the switch. If the process cannot be allocated, the next
    // Step sees result 0 and disbands the unit.
    m_formState = kFormWorkDone;
    SetResult(0);
    if (auto* process = new (std::nothrow) CKensetsuUnitProcess(this, m_unit))
        SwitchTo(process, true);
}

// --- the player's forming ----------------------------------------------------------

CPlayerNaiseiUnitFormCommand::CPlayerNaiseiUnitFormCommand(CProcess* parent, CShiroHandle castle)
    : CNaiseiUnitFormCommand(parent, castle)
{
}

CPlayerNaiseiUnitFormCommand::~CPlayerNaiseiUnitFormCommand() = default;

bool CPlayerNaiseiUnitFormCommand::CanStart()
{
    if (CNaiseiUnitFormCommand::CanStart())
        return true;
    // The player is told the reason at once; the computer's version only returns false.
    OnFailed();
    return false;
}

void CPlayerNaiseiUnitFormCommand::OnFailed()
{
    ShowFailureNotice(58);
    // The base sets the returning state, so the notice is shown once and the command then ends.
    CNaiseiUnitFormCommand::OnFailed();
}

// Shows the staff dialog. After a work that was backed out, it opens again with the earlier staff
// still chosen.
void CPlayerNaiseiUnitFormCommand::ChooseStaff()
{
    // Cancelling is the assumed outcome: no dialog, a refused dialog or an empty choice all leave
    // this state in place.
    SetFormState(kFormCancelled);
    CNaiseiStaffChoice choice(GetCandidates(), GetStaff());
    if (!g_staffDialog || !g_staffDialog(choice))
        return;
    CBushouList chosen;
    choice.GetStaff(chosen);
    // The staff changes only after the dialog is accepted; until then it worked on the choice
    // object.
    Staff().RemoveAll();
    Staff().Copy(chosen);
    if (GetStaff().GetCount() > 0)
        SetFormState(kFormChosen);
}

// Does the same as the base, but starts the player's process in place of the computer's.
void CPlayerNaiseiUnitFormCommand::StartWork()
{
    SetFormState(kFormWorkDone);
    SetResult(0);
    if (auto* process = new (std::nothrow) CPlayerKensetsuUnitProcess(this, GetUnit()))
        SwitchTo(process, true);
}

// Returns the runner that was set before, so a caller can put it back later.
NaiseiStaffDialogRunner RegisterNaiseiStaffDialog(NaiseiStaffDialogRunner runner)
{
    NaiseiStaffDialogRunner old = g_staffDialog;
    g_staffDialog = runner;
    return old;
}

NaiseiCommandChoiceRunner RegisterNaiseiCommandChoiceDialog(NaiseiCommandChoiceRunner runner)
{
    NaiseiCommandChoiceRunner old = g_commandChoice;
    g_commandChoice = runner;
    return old;
}

// --- the staffing rules --------------------------------------------------------------

int32_t NaiseiStaffSortKey(CBushouHandle general, int32_t withMerit)
{
    if (!IsValidBushou(general))
        return 0;
    // Puts a daimyou ahead of others by a key far above those that ordinary values reach.
    if (general->IsDaimyou())
        return 10000;
    const int p = general->GetPolitics();
    int32_t key = p;
    // The construction skill adds a fifth of politics: 80 becomes 96.
    if (general->HasConstructionSkill())
        key += p * 2 / 10;
    if (withMerit)
        key += 100 - general->GetMerit() / 10;
    return key;
}

CNaiseiStaffChoice::CNaiseiStaffChoice(const CBushouList& candidates, const CBushouList& staff)
{
    m_candidates.Copy(candidates);
    m_staff.Copy(staff);
    // The first member of the staff is taken as its leader, which is the order Arrange keeps up.
    m_leader = m_staff.GetCount() > 0 ? m_staff.GetHead() : CBushouHandle();
}

bool CNaiseiStaffChoice::Open()
{
    if (m_candidates.GetCount() > 0)
        return true;
    ShowGameNotice("沒有武將", 58);
    return false;
}

// Keeps the leader at the head of the list. Describe, ChooseLeader and Confirm rely on this, and a
// leader who is no longer among the staff is left alone.
void CNaiseiStaffChoice::Arrange()
{
    if (m_staff.GetCount() >= 2 && IsValidBushou(m_leader) && FormListHas(m_staff, m_leader))
        FormMoveToFront(m_staff, m_leader);
}

void CNaiseiStaffChoice::Describe(NaiseiStaffView& view)
{
    Arrange();
    view = NaiseiStaffView();
    const int n = static_cast<int>(m_staff.GetCount());
    if (n > 0) {
        int agriculture = 0, commerce = 0, construction = 0;
        CountNaiseiSkills(m_staff, agriculture, commerce, construction);
        view.constructionCount = FormNumber(construction);
        view.memberCount = FormNumber(n);
        // The choice can be accepted as soon as the staff has one member.
        view.okEnabled = true;
    }
    // The leader can be changed only if there is someone else to choose and the present one is not
    // a daimyou.
    view.leaderEnabled = IsValidBushou(m_leader) && !m_leader->IsDaimyou() && n > 1;
    if (IsValidBushou(m_leader))
        view.leaderName = m_leader->GetFullName();
    for (POSITION pos = m_staff.GetHeadPosition(); pos;) {
        CBushouHandle g = m_staff.GetNext(pos);
        // An invalid member gets an empty name rather than being left out, so the names stay in
        // line with the staff list.
        view.names.push_back(IsValidBushou(g) ? CString(g->GetFullName()) : CString());
    }
}

void CNaiseiStaffChoice::ChooseMembers(NaiseiPlanPicker picker, void* context)
{
    if (m_candidates.GetCount() == 0 || !picker)
        return;
    m_candidates.Sort(NaiseiStaffSortKey, 0, 1);
    CBushouList chosen;
    // If the picker is cancelled, the staff and the leader stay as they were.
    if (picker(context, m_candidates, CNaiseiUnitFormCommand::kMaxStaff, GetMessageText(7088, 0), kStaffCaption,
               m_staff, chosen))
        TakeChosenMembers(chosen);
}

void CNaiseiStaffChoice::TakeChosenMembers(const CBushouList& chosen)
{
    m_staff.RemoveAll();
    // The limit was given to the picker too, but it is enforced here whatever the picker returns.
    for (POSITION pos = chosen.GetHeadPosition(); pos && m_staff.GetCount() < CNaiseiUnitFormCommand::kMaxStaff;)
        m_staff.AddTail(chosen.GetNext(pos));
    // With nobody chosen the old leader stays recorded; Arrange ignores him while the staff is
    // empty.
    if (m_staff.GetCount() == 0)
        return;
    // Merit order matters here, because the head of the list becomes the leader when there is none
    // or when the old one was not chosen.
    m_staff.Sort(FormMeritKey, 0, 1);
    if (!IsValidBushou(m_leader)) {
        m_leader = m_staff.GetHead();
        return;
    }
    // A daimyou at the head takes the lead even from an earlier leader who was chosen again.
    if (m_staff.GetHead()->IsDaimyou())
        m_leader = m_staff.GetHead();
    if (FormListHas(m_staff, m_leader))
        FormMoveToFront(m_staff, m_leader);
    else
        m_leader = m_staff.GetHead();
}

// Chooses a new leader in up to two ways: a member may volunteer first, and if none is accepted
// the picker offers the whole staff. The old leader returns if both bring nothing.
void CNaiseiStaffChoice::ChooseLeader(NaiseiPlanPicker picker, void* context)
{
    const CBushouHandle old = m_leader;
    m_leader = CBushouHandle();
    CBushouHandle first = m_candidates.GetCount() > 0 ? m_candidates.GetHead() : CBushouHandle();
    CShiroHandle home = IsValidBushou(first) ? first->GetCastle() : CShiroHandle();
    const int castleId = IsValidShiro(home) ? home->GetId() : 0x7FFFFFFF;
    if (FixedChance(25, castleId, static_cast<int>(m_staff.GetCount())) && m_adviceAllowed) {
        // Set as soon as the chance comes up, even if nobody volunteers, so later calls on this
        // object skip the offer.
        m_adviceAllowed = false;
        CBushouList eager;
        // Nobody puts himself forward against a daimyou who already leads.
        if (!(IsValidBushou(old) && old->IsDaimyou())) {
            for (POSITION pos = m_staff.GetHeadPosition(); pos;) {
                CBushouHandle g = m_staff.GetNext(pos);
                // A volunteer needs at least two of the three skills and must not be the leader
                // already.
                if (IsValidBushou(g) && !g.IsEqual(old) && FormSkillCount(g) >= 2)
                    eager.AddTail(g);
            }
        }
        if (eager.GetCount() > 0) {
            eager.Sort(NaiseiStaffSortKey, 1, 1);
            CBushouHandle v = eager.GetHead();
            CBushouHandle lord = v->GetLordBushou();
            ShowBushouFaceMessage(v, GetMessageText(7091, 2, v, lord), 58);
            if (GetUiSink().AskYesNo(GetMessageText(7092, 1, v), false)) {
                ShowBushouFaceMessage(v, GetMessageText(7093, 2, v, lord), 58);
                // Accepting only notes the volunteer. His gain waits for Confirm, since the player
                // may still change the staff or the leader.
                m_leader = m_advised = v;
            } else {
                ShowBushouFaceMessage(v, GetMessageText(7094, 2, v, lord), 58);
                // Being turned down costs righteousness at once: at distance 20 from his lord it
                // is 6 + 5 = 11.
                v->SubRighteousness(StaffVolunteerShift(lord, v) + 5);
            }
        }
    }
    if (!IsValidBushou(m_leader) && picker) {
        CBushouList offer;
        offer.Copy(m_staff);
        offer.Sort(NaiseiStaffSortKey, 0, 1);
        CBushouList chosen;
        if (picker(context, offer, 1, GetMessageText(7089, 0), kLeaderCaption, CBushouList(), chosen)
            && chosen.GetCount() > 0)
            m_leader = chosen.GetHead();
    }
    // Covers a cancelled picker, an empty choice and a missing picker.
    if (!IsValidBushou(m_leader))
        m_leader = old;
    Arrange();
}

void CNaiseiStaffChoice::Confirm()
{
    // Arranging first puts the leader at the head, which is where the test below looks for the
    // volunteer.
    Arrange();
    if (IsValidBushou(m_advised) && m_staff.GetCount() > 0 && m_staff.GetHead().IsEqual(m_advised))
        m_advised->AddRighteousness(StaffVolunteerShift(m_advised->GetLordBushou(), m_advised) + 10);
}

int CNaiseiStaffChoice::GetStaff(CBushouList& list) const
{
    list.RemoveAll();
    list.Copy(m_staff);
    return static_cast<int>(list.GetCount());
}

int CNaiseiStaffChoice::GetToolTipMessage(int controlId) const
{
    switch (controlId) {
    case 1: return 1150;
    case 2: return 1151;
    case 3200: return 1149;
    case 3201: return 1131;
    default: return 0;
    }
}

// --- the unit command rules -------------------------------------------------------------

CNaiseiCommandChoice::CNaiseiCommandChoice(CNaiseiUnitHandle unit, const CMapPoint& target, CMainViewProcess* owner)
    : m_unit(unit), m_target(target), m_owner(owner), m_work(ORDER_NONE)
{
    // Saves the unit's order before anything changes, so that a cancelled choice can bring it
    // back.
    m_saved.Save(unit);
    m_work = IsValidNaiseiUnit(unit) ? unit->GetOrderCode() : ORDER_NONE;
}

bool CNaiseiCommandChoice::IsUnitValid() const { return IsValidNaiseiUnit(m_unit) != 0; }

// Fills the view from a fresh one each time, so fields without valid data keep their defaults
// instead of showing an earlier unit.
void CNaiseiCommandChoice::Describe(NaiseiCommandView& view)
{
    view = NaiseiCommandView();
    if (!IsUnitValid())
        return;
    CBushouHandle lead = m_unit->GetCommander();
    if (IsValidBushou(lead)) {
        view.commanderName = lead->GetFullName();
        if (lead->GetOrder() != ORDER_NONE) {
            view.targetText = lead->GetAttrText(92);
            view.orderText = "正在執行";
            view.orderText += lead->GetAttrText(91);
        }
    }
    const int r = m_unit->GetWorkProgress();
    const int w = m_unit->GetWorkPower(0);
    // Both values must be above 0, which also keeps the division valid. With power 50, a progress
    // of 101 gives 100 / 50 + 1 = 3 months.
    if (r > 0 && w > 0)
        FormatMonthsText(view.workTime, MaxInt(r - 1, 0) / w + 1);
    CShiroHandle own = m_unit->GetShiro();
    if (IsValidShiro(own)) {
        view.castleGold = FormNumber(own->GetGold());
        view.castleName = own->GetFullName();
    }
    CDaimyouHandle house = m_unit->GetDaimyou();
    if (IsValidDaimyou(house)) {
        view.houseName = m_unit->GetAttrText(11);
        view.crestPicture = house->GetCrestPicture();
    }
    const int n = m_unit->GetMemberCount();
    if (n > 0) {
        CBushouList members;
        m_unit->GetMembers(members);
        int agriculture = 0, commerce = 0, construction = 0;
        CountNaiseiSkills(members, agriculture, commerce, construction);
        view.memberCount = FormNumber(n);
        view.constructionCount = FormNumber(construction);
    }
    view.movePicture = m_unit->GetPosition() == m_target ? 285 : 280;
    for (int i = 0; i < 6; ++i)
        view.enabled[i] = IsWorkPossible(i);
}

// Tells whether a work could be ordered on the target. Each case builds a short-lived command,
// lets it check itself and discards it, so the rules stay with the commands.
bool CNaiseiCommandChoice::IsWorkPossible(int index)
{
    if (!IsUnitValid())
        return false;
    switch (index) {
    case 0: {
        CNaiseiCastleBuildCommand trial(m_owner, m_unit);
        trial.SetTarget(m_target);
        return trial.CheckSubject();
    }
    case 1: {
        CNaiseiRepairCommand trial(m_owner, m_unit);
        trial.SetTarget(m_target);
        return trial.CheckTarget();
    }
    case 2: {
        CNaiseiFloodCommand trial(m_owner, m_unit);
        trial.SetTarget(m_target.x, m_target.y);
        return trial.CheckSubject();
    }
    // This work has no check of its own here and is open to any valid unit.
    case 3: return true;
    case 4: {
        CNaiseiDemolishCommand trial(m_owner, m_unit);
        trial.SetTarget(m_target);
        return trial.CheckSubject();
    }
    case 5: {
        // A unit already standing on a castle cell that is its target has nowhere to move; on
        // other cells the command decides.
        if (m_unit->GetPosition() == m_target && IsFormMapCell(m_target) && CMapCellHandle(m_target)->IsCastle())
            return false;
        CNaiseiMoveCommand trial(m_owner, m_unit);
        trial.SetTarget(m_target);
        return trial.CheckSubject();
    }
    default: return false;
    }
}

// Asks the player to confirm where a work is costly or destroys something, then passes the order
// to SelectWork. False means nothing was selected and the dialog can stay open.
bool CNaiseiCommandChoice::ClickWork(int buttonId)
{
    if (!IsUnitValid())
        return false;
    switch (buttonId) {
    case kNaiseiCmdFlood: return SelectWork(ORDER_FLOOD_CONTROL);
    case kNaiseiCmdRepair: return SelectWork(ORDER_REPAIR);
    case kNaiseiCmdRoad: return SelectWork(ORDER_PAVE_ROAD);
    case kNaiseiCmdMove: return SelectWork(ORDER_MOVE);
    case kNaiseiCmdBuild: {
        CShiroHandle own = m_unit->GetShiro();
        if (IsValidShiro(own)) {
            // An amount of 201 with a combined power of 50 gives 200 / 50 + 1 = 5 months.
            const int power = m_unit->GetWorkPower(0) + m_unit->GetWorkPower(3);
            const int amount = GetKensetsuWorkAmount(m_target, 16);
            CString months;
            // A unit without power never finishes; the question names no time then.
            if (power > 0)
                FormatMonthsText(months, MaxInt(amount - 1, 0) / power + 1);
            const int cost = GetKensetsuWorkCost(m_target, 16);
            // Too little gold changes the question but does not forbid the order; the player may
            // still agree.
            const uint32_t id = own->GetGold() < cost ? 3167 : 3071;
            if (!GetUiSink().AskYesNo(GetMessageTextWithText(months, id, 0), false))
                return false;
        }
        return SelectWork(ORDER_BUILD_CASTLE);
    }
    case kNaiseiCmdDemolish: {
        if (IsFormMapCell(m_target)) {
            CMapCellHandle cell(m_target);
            // Stays null on a cell without castle, building or road, and then no question is
            // asked.
            const char* question = nullptr;
            if (cell->IsCastle()) {
                CShiroHandle own = m_unit->GetShiro();
                CShiroHandle there = cell->GetCastle();
                // A castle poor in gold gets its own question, and this is tested on the unit's
                // castle, not on the one to be pulled down.
                question = IsValidShiro(own) && own->GetGold() < 2000 ? GetMessageText(3169, 0)
                                                                      : GetMessageText(3168, 1, there);
            } else if (cell->GetKensetsuKind() != 255) {
                question = GetMessageTextWithText(cell->GetKensetsuName(), 3070, 0);
            } else if (cell->HasRoad()) {
                question = GetMessageTextWithText(cell->GetRoadName(), 3070, 0);
            }
            if (question && !GetUiSink().AskYesNo(question, false))
                return false;
        }
        return SelectWork(ORDER_DEMOLISH);
    }
    default: return false;
    }
}

bool CNaiseiCommandChoice::SelectWork(int code)
{
    // Asks only when work on the site would be given up, that is, for another order or another
    // target. Choosing the same work on the same cell goes through.
    if (m_unit->IsAtWorkSite() && (code != m_unit->GetOrderCode() || m_unit->GetTarget() != m_target)) {
        if (!GetUiSink().AskYesNo(GetMessageText(3162, 0), false)) {
            RestoreUnitOrder();
            return false;
        }
        m_unit->SetMembersOrder(ORDER_NONE);
        // The player has agreed to give up the old work, so the saved order is dropped together
        // with it.
        m_saved.Clear();
    }
    m_work = code;
    // Moving to the cell the unit already stands on becomes no order at all, yet still counts as a
    // valid selection.
    if (code == ORDER_MOVE && m_unit->GetPosition() == m_target)
        m_work = ORDER_NONE;
    GetUiSink().RefreshMapUnits(false);
    return true;
}

void CNaiseiCommandChoice::Cancel()
{
    // The order is restored before it is read, so GetChosenWork gives the unit's former order and
    // not the one last clicked.
    RestoreUnitOrder();
    m_work = IsUnitValid() ? m_unit->GetOrderCode() : ORDER_NONE;
}

int CNaiseiCommandChoice::GetToolTipMessage(int controlId) const
{
    static const int kTips[][2] = {{2, 1148},
                                   {kNaiseiCmdMembers, 1152},
                                   {kNaiseiCmdBuild, 3156},
                                   {kNaiseiCmdRepair, 3157},
                                   {kNaiseiCmdFlood, 3158},
                                   {kNaiseiCmdRoad, 3159},
                                   {kNaiseiCmdDemolish, 3160},
                                   {kNaiseiCmdMove, 3161}};
    // Controls that are not in the table get 0.
    for (const auto& t : kTips)
        if (t[0] == controlId)
            return t[1];
    return 0;
}

// --- registration ----------------------------------------------------------------------

void RegisterPlayerNaiseiUnitCommands()
{
    // The factory returns null if memory runs out, so whoever calls it has to expect that.
    RegisterPlayerCommand(PlayerCommand::NaiseiUnitForm,
                          [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
                              return new (std::nothrow) CPlayerNaiseiUnitFormCommand(parent, args.castle);
                          });
    RegisterPlayerKensetsuUnitCommand();
    RegisterNaiseiCommandDialog(RunCommandChoice);
}
