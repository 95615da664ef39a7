/*
 * Holds the rules behind the development-plan dialog and the player command that runs it. Free
 * functions translate between buttons, kinds, order codes and graphics and judge single map cells,
 * while CNaiseiPlanEdit changes the generals and the plan directly in the command it refers to.
 * The constructor therefore snapshots the members, plan and order first, so that Restore can undo
 * the edits and Confirm only has to approve them. The one in charge is kept both as m_leader and
 * as the head of the member list, and edits must keep the two in step. CPlayerNaiseiDevelopCommand
 * reaches the dialog through a registered function pointer.
 */
#include "domestic/NaiseiPlanEdit.h"

#include "commands/PlayerTurnProcess.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/Arithmetic.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/GameProcess.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// One row serves lookups in both directions: from a button to its kind, and from a kind within
// first..last back to the button or the order.
struct PlanButtonRow {
    int button;
    int kind;        // the kind the button selects
    int first, last; // the kinds that release it
    int order;
};
// The kind ranges do not overlap, so the first match is the only one. A kind outside them, such as
// 255 or 9, finds no row. The field button selects kind 1 but owns 0 to 3, because a click may
// turn the kind into 0.
const PlanButtonRow kPlanButtons[] = {
    {kPlanFieldButton, 1, 0, 3, 7},         {kPlanTownButton, 4, 4, 6, 8},
    {kPlanVillageButton, 11, 11, 13, 9},    {kPlanFoundryButton, 7, 7, 7, 10},
    {kPlanSpecialtyButton, 18, 18, 18, 11}, {kPlanMarketButton, 14, 14, 14, 12},
    {kPlanCancelButton, kPlanCancelKind, kPlanCancelKind, kPlanCancelKind, 0},
};

// The point is tested before a cell handle is made from it, so the order of the two conditions
// matters.
bool IsPlanMapCell(const CMapPoint& p) { return p.IsValid() && IsValidMapCell(CMapCellHandle(p)) != 0; }

// The result runs from 0 to 3. The staff key depends on that upper limit.
int PlanSkillCount(CBushouHandle g)
{
    return (g->HasAgricultureSkill() ? 1 : 0) + (g->HasCommerceSkill() ? 1 : 0) + (g->HasConstructionSkill() ? 1 : 0);
}

// The head of the member list stands for the one in charge, so choosing a leader means moving him
// here and then storing the list in the command.
void MoveToFront(CBushouList& list, CBushouHandle g)
{
    list.RemoveHandle(g);
    list.AddHead(g);
}

bool ListHas(const CBushouList& list, CBushouHandle g)
{
    return list.FindPosition(g, nullptr, nullptr) != nullptr;
}

// The righteousness a volunteer gains on OK or loses on declining, before the base.
int VolunteerShift(CBushouHandle lord, CBushouHandle v)
{
    // A distance of 20 gives (50 - 20) / 5 = 6, and 50 or more gives 0. Without a valid lord the
    // distance counts as 0, which gives 10.
    const int distance = IsValidBushou(lord) ? lord->GetAffinityDistance(v) : 0;
    return MaxInt(50 - distance, 0) / 5;
}

const char* const kPlanStaffCaption = "選擇武將";
const char* const kPlanLeaderCaption = "選擇擔當";

}  // namespace

int NaiseiPlanKindOfButton(int buttonId)
{
    for (const PlanButtonRow& r : kPlanButtons)
        if (r.button == buttonId)
            return r.kind;
    return -1;
}

// Accepts every kind in a row's range, not just the one its button selects: kinds 0 to 3 all lead
// to the field button.
int NaiseiPlanButtonOfKind(int kind)
{
    for (const PlanButtonRow& r : kPlanButtons)
        if (kind >= r.first && kind <= r.last)
            return r.button;
    return -1;
}

int NaiseiPlanOrderOfKind(int kind)
{
    for (const PlanButtonRow& r : kPlanButtons)
        if (kind >= r.first && kind <= r.last)
            return r.order;
    return 0;
}

// Politics plus a fifth of it for each skill held: politics 84 with two skills gives 84 + 2 * 16 =
// 116, the fifth being rounded down first.
int32_t NaiseiPlanLeaderKey(CBushouHandle general, int32_t withMerit)
{
    if (!IsValidBushou(general))
        return 0;
    // A fixed key far above what politics and skills add up to, so a daimyou stands apart from his
    // generals in the sort.
    if (general->IsDaimyou())
        return 10000;
    const int p = general->GetPolitics();
    int32_t key = p + PlanSkillCount(general) * (p * 2 / 10);
    // Less merit raises the key: merit 300 adds 70, merit 900 only 10.
    if (withMerit)
        key += 100 - general->GetMerit() / 10;
    return key;
}

// Politics decides and skills only break ties, since the skill count stays below 4: politics 71
// without skills gives 284, politics 70 with all three gives 283.
int32_t NaiseiPlanStaffKey(CBushouHandle general, int32_t)
{
    if (!IsValidBushou(general))
        return 0;
    return general->GetPolitics() * 4 + PlanSkillCount(general);
}

void CountNaiseiSkills(const CBushouList& list, int& agriculture, int& commerce, int& construction)
{
    // The outputs are cleared first, so an empty list answers zeros. A general with several skills
    // counts once under each of them.
    agriculture = commerce = construction = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle g = list.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        agriculture += g->HasAgricultureSkill() ? 1 : 0;
        commerce += g->HasCommerceSkill() ? 1 : 0;
        construction += g->HasConstructionSkill() ? 1 : 0;
    }
}

// Order 7 reads as kind 0 here, although the field button selects kind 1; FormatNaiseiPlanHover
// expects this 0 for fields. The answer 255 means that the mode has no plan kind.
int NaiseiPlanModeKind(int mode)
{
    switch (mode) {
    case 7: return 0;
    case 8: return 4;
    case 9: return 11;
    case 10: return 7;
    case 11: return 18;
    case 12: return 14;
    default: return 255;
    }
}

bool IsNaiseiPlanCellSelectable(CNaiseiDevelopCommand& command, int mode, const CMapPoint& p, bool inBlock)
{
    if (!IsPlanMapCell(p))
        return false;
    CShiroHandle castle = command.GetCastle();
    if (!IsValidShiro(castle))
        return false;
    CMapCellHandle cell(p);
    // The cell must belong to the same castle as the cell the castle itself stands on.
    if (!cell->GetCastle().IsEqual(CMapCellHandle(castle->GetPosition())->GetCastle()))
        return false;
    CNaiseiUnitList works;
    // A cell where a single unit of the daimyou in turn is already at work cannot be chosen,
    // whatever the mode.
    if (CollectNaiseiUnitsAt(p, works) == 1) {
        CNaiseiUnitHandle u = works.GetHead();
        if (IsValidNaiseiUnit(u) && u->GetNaiseiWork() != 0
            && u->GetDaimyou().IsEqual(CGameStateHandle(0)->GetTurnDaimyou()))
            return false;
    }
    bool ok = true;
    switch (mode) {
    case 0: {
        // Cancelling needs something to cancel, so a block cell without a plan is refused. A cell
        // outside the block passes this test and is left to inBlock.
        const int index = CNaiseiDevelopCommand::GetBlockIndex(castle->GetPosition(), p);
        ok = !(index >= 0 && command.GetCellPlan(index) == CNaiseiDevelopCommand::NoPlan);
        break;
    }
    case 7: ok = cell->CanBuildPaddy(p) || cell->CanBuildDryField(p); break;
    case 8: ok = cell->CanBuildTown(p) != 0; break;
    case 9: ok = cell->CanBuildVillage(p) != 0; break;
    case 10: ok = cell->CanBuildFoundry(p) != 0; break;
    case 11: ok = cell->CanBuildSpecialty(p) != 0; break;
    case 12: ok = cell->CanBuildMarket(p) != 0; break;
    case 13: ok = cell->CanControlFlood(p) != 0; break;
    case 14: ok = cell->CanBuildCastle(p) != 0; break;
    case 15: ok = cell->CanRepair(p) != 0; break;
    case 16: ok = cell->CanBuildRoad(p) != 0; break;
    default: break;
    }
    // The block test comes last and applies to every mode, including those without a case above.
    return ok && inBlock;
}

bool IsNaiseiPlanCellStalled(CNaiseiDevelopCommand& command, const CMapPoint& p)
{
    CShiroHandle castle = command.GetCastle();
    if (!IsValidShiro(castle) || !IsPlanMapCell(p))
        return false;
    // A negative index means the cell is outside the castle's block. It has to be ruled out before
    // the index is used to read the plan.
    const int index = CNaiseiDevelopCommand::GetBlockIndex(castle->GetPosition(), p);
    if (index < 0 || command.GetCellPlan(index) == CNaiseiDevelopCommand::NoPlan)
        return false;
    // Any one of the three obstacles marks the cell: another unit holds it, it cannot be worked,
    // or it is not allowed.
    return command.IsCellTakenByOtherUnit(p.x, p.y) || !command.IsCellWorkable(p.x, p.y)
           || !command.IsCellAllowed(p.x, p.y, CNaiseiDevelopCommand::NoPlan);
}

// Kinds that share a button mostly share a chip, but field kind 0 has its own, 860, apart from 865
// for kinds 1 to 3.
int NaiseiPlanChipGraphic(int kind)
{
    switch (kind) {
    case 0: return 860;
    case 1: case 2: case 3: return 865;
    case 4: case 5: case 6: return 862;
    case 7: return 861;
    case 11: case 12: case 13: return 863;
    case 14: return 864;
    case 18: return 866;
    default: return -1;
    }
}

int NaiseiPlanOrderGraphic(int position)
{
    // The graphics do not follow the position, so they cannot be computed from the first one:
    // position 0 is 815, position 1 is 826 and position 9 is 816.
    static const int kNumbers[24] = {815, 826, 832, 833, 834, 835, 836, 837, 838, 816, 817, 818,
                                     819, 820, 821, 822, 823, 824, 825, 827, 828, 829, 830, 831};
    return position >= 0 && position < 24 ? kNumbers[position] : -1;
}

// Answers false only for a point that is not a map cell, with the text emptied. Where nothing can
// be built, the text still names the terrain and whatever stands there.
bool FormatNaiseiPlanHover(int modeKind, const CMapPoint& p, CString& text)
{
    text.Empty();
    if (!IsPlanMapCell(p))
        return false;
    CMapCellHandle cell(p);
    // 255 stands for nothing to build in this mode, and then no cost is looked up.
    int kind = 255;
    switch (modeKind) {
    case 0:
        // Paddy is tried before dry field, in the same order as ClickCell, so the cost shown is
        // that of the kind a click would plan.
        if (cell->CanBuildPaddy(p))
            kind = 1;
        else if (cell->CanBuildDryField(p))
            kind = 0;
        break;
    case 4: kind = cell->CanBuildTown(p) ? 4 : 255; break;
    case 7: kind = cell->CanBuildFoundry(p) ? 7 : 255; break;
    case 11: kind = cell->CanBuildVillage(p) ? 11 : 255; break;
    case 14: kind = cell->CanBuildMarket(p) ? 14 : 255; break;
    case 18: kind = cell->CanBuildSpecialty(p) ? 18 : 255; break;
    default: break;
    }
    // -1 means no cost to show, which keeps a real cost of 0 visible. A work without a result
    // (255) or with a cost of INT_MAX leaves it at -1.
    int cost = -1;
    if (kind != 255) {
        const int object = cell->GetWorkResult(kind, 255);
        const int c = object == 255 ? INT_MAX : GetKensetsuWorkCost(p, GetKensetsuKindOf(object));
        if (c != INT_MAX)
            cost = c;
    }
    const char* terrain = cell->GetTerrainName();
    const char* built = cell->GetKensetsuName();
    if (!built || !*built) {
        if (cost >= 0)
            text.Format("%s 金：%d", terrain, cost);
        else
            text.Format("%s", terrain);
    } else if (cost >= 0) {
        text.Format("%s %s 金：%d", terrain, built, cost);
    } else {
        text.Format("%s %s", terrain, built);
    }
    return true;
}

// ---- the dialog's state

CNaiseiPlanEdit::CNaiseiPlanEdit(CNaiseiDevelopCommand& command) : m_command(command), m_castle(command.GetCastle())
{
    // Without a valid castle or unit the initial list stays empty and no one is in charge.
    if (IsValidShiro(m_castle))
        m_unit = m_castle->GetNaiseiUnit();
    if (IsValidNaiseiUnit(m_unit)) {
        m_unit->GetMembers(m_initial);
        if (m_initial.GetCount() > 0)
            m_leader = m_initial.GetHead();
    }
    // The unit's present members are offered along with the castle's idle generals, so they can be
    // chosen again after being dropped.
    m_candidates.Copy(m_initial);
    if (IsValidShiro(m_castle)) {
        CBushouList idle;
        m_castle->GetIdleGenerals(idle);
        m_candidates.Union(idle);
    }
    // Must be taken before any edit, since edits go straight into the command and Restore has only
    // these copies.
    m_command.GetPlan(m_planCopy, m_orderCopy);
}

// Changing from kind 4 to 11 answers the town button. The first selection, or selecting the same
// kind again, answers -1 because no button has to be released.
int CNaiseiPlanEdit::SetWorkKind(int kind)
{
    int release = -1;
    if (kind != m_workKind) {
        release = m_workKind == 255 ? -1 : NaiseiPlanButtonOfKind(m_workKind);
        m_workKind = kind;
    }
    m_orderCode = NaiseiPlanOrderOfKind(m_workKind);
    return release;
}

// Only fields are matched to the terrain here. For the other kinds the caller must already have
// refused cells that IsNaiseiPlanCellSelectable rejects.
bool CNaiseiPlanEdit::ClickCell(const CMapPoint& p)
{
    if (!IsValidShiro(m_castle) || p.x < 0 || p.y < 0 || !IsPlanMapCell(p))
        return false;
    const CMapPoint centre = m_castle->GetPosition();
    // The castle's own cell is the centre of the block and never takes a plan.
    if (p.Equals(centre.x, centre.y))
        return false;
    if (m_workKind == 7 && !m_command.MayPlanFoundry())
        return false;
    if (m_workKind == 14 && !m_command.MayPlanMarket())
        return false;
    const int index = CNaiseiDevelopCommand::GetBlockIndex(centre, p);
    if (index < 0)
        return false;
    int kind = m_workKind;
    CMapCellHandle cell(p);
    // The cell, not the button, decides between paddy (1) and dry field (0). If neither fits, the
    // selected kind stays.
    if (kind >= 0 && kind <= 3) {
        if (cell->CanBuildPaddy(p))
            kind = 1;
        else if (cell->CanBuildDryField(p))
            kind = 0;
    } else if (kind == kPlanCancelKind) {
        kind = CNaiseiDevelopCommand::NoPlan;
    }
    m_command.SetCellPlan(index, kind, 0);
    return true;
}

// Members and leader are cleared together. With no generals left, IsOkEnabled and Confirm both
// accept, so the dialog can be closed this way.
void CNaiseiPlanEdit::SendBack()
{
    m_command.SetMembers(CBushouList());
    m_leader = CBushouHandle();
}

void CNaiseiPlanEdit::ChooseGenerals(NaiseiPlanPicker picker, void* context)
{
    CBushouList offer;
    // A copy is sorted, which leaves the order of m_candidates alone. If the picker is cancelled,
    // members and leader stay as they were.
    offer.Copy(m_candidates);
    offer.Sort(NaiseiPlanStaffKey, 0, 1);
    CBushouList current, chosen;
    m_command.GetMembers(current);
    if (picker && picker(context, offer, 10, GetMessageText(7088, 0), kPlanStaffCaption, current, chosen))
        TakeChosenGenerals(chosen);
}

// Takes the list by value because it is sorted and reordered before being stored. An empty choice
// leaves no one in charge.
void CNaiseiPlanEdit::TakeChosenGenerals(CBushouList chosen)
{
    if (chosen.GetCount() == 0) {
        m_leader = CBushouHandle();
    } else {
        const bool hadLeader = IsValidBushou(m_leader);
        chosen.Sort(NaiseiPlanLeaderKey, 0, 1);
        if (!hadLeader) {
            m_leader = chosen.GetHead();
        } else {
            // A chosen daimyou takes charge even from a leader who was chosen again. This relies
            // on the sort bringing his key of 10000 to the head.
            if (chosen.GetHead()->IsDaimyou())
                m_leader = chosen.GetHead();
            // The earlier leader keeps his post while he is still among the chosen; otherwise the
            // best by leader key follows him.
            if (ListHas(chosen, m_leader))
                MoveToFront(chosen, m_leader);
            else
                m_leader = chosen.GetHead();
        }
    }
    m_command.SetMembers(chosen);
}

void CNaiseiPlanEdit::ChooseLeader(NaiseiPlanPicker picker, void* context)
{
    CBushouList list;
    m_command.GetMembers(list);
    if (list.GetCount() == 0)
        return;
    const CBushouHandle old = m_leader;
    // Cleared so that a valid leader further down can only mean an accepted volunteer. The old one
    // is kept for a cancelled picker.
    m_leader = CBushouHandle();
    const int castleId = IsValidShiro(m_castle) ? m_castle->GetId() : 0;
    // Once the chance comes up the flag closes for the life of this object, even if nobody turns
    // out to be eager.
    if (m_volunteerOpen && FixedChance(25, castleId, static_cast<int>(list.GetCount()))) {
        m_volunteerOpen = false;
        CBushouList eager;
        // Nobody volunteers to replace a daimyou. Otherwise a general other than the present
        // leader needs at least two skills to step forward.
        if (!(IsValidBushou(old) && old->IsDaimyou())) {
            for (POSITION pos = list.GetHeadPosition(); pos;) {
                CBushouHandle g = list.GetNext(pos);
                if (IsValidBushou(g) && !g.IsEqual(old) && PlanSkillCount(g) >= 2)
                    eager.AddTail(g);
            }
        }
        if (eager.GetCount() > 0) {
            // Here merit counts in the key, so among similar generals the one with less merit is
            // favoured.
            eager.Sort(NaiseiPlanLeaderKey, 1, 1);
            CBushouHandle v = eager.GetHead();
            CBushouHandle lord = v->GetLordBushou();
            ShowBushouFaceMessage(v, GetMessageText(7091, 2, v, lord), 58);
            if (GetUiSink().AskYesNo(GetMessageText(7092, 1, v), false)) {
                ShowBushouFaceMessage(v, GetMessageText(7093, 2, v, lord), 58);
                m_leader = v;
                MoveToFront(list, v);
                m_command.SetMembers(list);
                m_volunteer = v;
            } else {
                ShowBushouFaceMessage(v, GetMessageText(7094, 2, v, lord), 58);
                // Declining costs righteousness at once: at distance 20 from his lord, 6 + 5 = 11.
                // The gain for accepting waits for Confirm.
                v->SubRighteousness(VolunteerShift(lord, v) + 5);
            }
        }
    }
    // An accepted volunteer ends the choice here; after a refusal, or with no volunteer, the
    // picker opens.
    if (IsValidBushou(m_leader))
        return;
    list.Sort(NaiseiPlanStaffKey, 0, 1);
    CBushouList chosen;
    if (!picker || !picker(context, list, 1, GetMessageText(7089, 0), kPlanLeaderCaption, CBushouList(), chosen)) {
        m_leader = old;
        return;
    }
    if (chosen.GetCount() == 0)
        return;
    m_leader = chosen.GetHead();
    MoveToFront(list, m_leader);
    m_command.SetMembers(list);
}

// Sums a share for each valid general, reduced by the size of the group and by his distance from
// the one at the head of the list.
int CNaiseiPlanEdit::EstimatePower() const
{
    CBushouList list;
    m_command.GetMembers(list);
    const int n = static_cast<int>(list.GetCount());
    if (n == 0)
        return 0;
    CBushouHandle first = list.GetHead();
    int power = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle g = list.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        // Each further general costs everyone 5 percent: with 5 generals, politics 80 gives 80 *
        // 80 / 100 + 1 = 65. At distance 20 from the head this becomes 65 * 90 / 100 + 1 = 59.
        const int a = g->GetPolitics() * (105 - 5 * n) / 100 + 1;
        const int d = IsValidBushou(first) ? first->GetAffinityDistance(g) : 0;
        power += ClampInt(a * (100 - d / 2) / 100 + 1, 1, 111);
    }
    return power;
}

// Starts from the work of the whole plan and takes off what the unit has already done on the cell
// where it stands.
int CNaiseiPlanEdit::RemainingWork()
{
    int work = m_command.GetPlanWork();
    if (IsValidNaiseiUnit(m_unit) && IsValidShiro(m_castle)) {
        const CMapPoint at = m_unit->GetPosition();
        const int index = CNaiseiDevelopCommand::GetBlockIndex(m_castle->GetPosition(), at);
        if (index >= 0 && IsPlanMapCell(at)) {
            const int kind = m_command.GetCellPlan(index);
            int w = 0;
            if (kind != CNaiseiDevelopCommand::NoPlan) {
                const int object = CMapCellHandle(at)->GetWorkResult(kind, 255);
                w = object == 255 ? INT_MAX : GetKensetsuWorkAmount(at, GetKensetsuKindOf(object));
                // An amount of INT_MAX counts as 0, since otherwise it would appear as work done
                // and wipe out the whole total.
                if (w == INT_MAX)
                    w = 0;
            }
            // The order counter is read as the work still left on the cell: with 100 needed and 40
            // on the counter, 60 are done, and a plan of 250 drops to 190.
            const int done = MaxInt(w - m_unit->GetOrderCounter(), 0);
            work = MaxInt(work - done, 0);
        }
    }
    return work;
}

bool CNaiseiPlanEdit::IsOkEnabled()
{
    CBushouList list;
    m_command.GetMembers(list);
    return list.GetCount() == 0 || m_command.HasWorkToDo();
}

void CNaiseiPlanEdit::Describe(NaiseiPlanView& view)
{
    // Resets every field first, so a figure skipped below shows its default instead of the value
    // from the last call.
    view = NaiseiPlanView();
    CBushouList list;
    m_command.GetMembers(list);
    if (IsValidBushou(m_leader)) {
        view.leaderName = m_leader->GetAttrText(0);
        view.lamps[0] = m_leader->HasAgricultureSkill() ? 0 : 1;
        view.lamps[1] = m_leader->HasCommerceSkill() ? 0 : 1;
        view.lamps[2] = m_leader->HasConstructionSkill() ? 0 : 1;
    }
    CountNaiseiSkills(list, view.skillCounts[0], view.skillCounts[1], view.skillCounts[2]);
    view.generalCount = static_cast<int>(list.GetCount());
    // Changing the leader needs a second general to choose from, and a daimyou in charge cannot be
    // replaced.
    view.leaderEnabled = IsValidBushou(m_leader) && !m_leader->IsDaimyou() && list.GetCount() > 1;
    view.okEnabled = IsOkEnabled();
    view.sendBackEnabled = list.GetCount() > 0;
    if (list.GetCount() > 0) {
        const int power = EstimatePower();
        const int work = RemainingWork();
        // Rounds up to whole turns of work: 190 at power 59 gives 189 / 59 + 1 = 4. Requiring
        // power of at least 1 also prevents a division by zero; otherwise the time stays empty.
        if (power >= 1 && work >= 1)
            FormatMonthsText(view.workTime, (work - 1) / power + 1);
    }
    view.foundryEnabled = m_command.MayPlanFoundry() != 0;
    view.marketEnabled = m_command.MayPlanMarket() != 0;
    view.cost = m_command.GetPlanCost();
    view.gold = IsValidShiro(m_castle) ? m_castle->GetGold() : 0;
    view.costOverGold = view.cost > view.gold;
}

bool CNaiseiPlanEdit::Confirm()
{
    CBushouList list;
    m_command.GetMembers(list);
    // With generals assigned, the command must have both work to do and planned work. An empty
    // list passes without a plan.
    if (IsOkEnabled() && (m_command.HasPlannedWork() || list.GetCount() == 0)) {
        // The volunteer gains only if he is still at the head of the list when the dialog closes.
        // At distance 20 he gets 6 + 10 = 16.
        if (list.GetCount() > 0 && IsValidBushou(m_volunteer) && list.GetHead().IsEqual(m_volunteer))
            m_volunteer->AddRighteousness(VolunteerShift(m_volunteer->GetLordBushou(), m_volunteer) + 10);
        return true;
    }
    ShowGameNotice("請制訂內政計劃。", 58);
    return false;
}

void CNaiseiPlanEdit::Restore()
{
    m_command.SetMembers(m_initial);
    m_command.SetPlan(m_planCopy, m_orderCopy);
}

// The fixed table is searched first; the specialty button is missing from it because its tip
// depends on the castle's country.
int CNaiseiPlanEdit::GetToolTipMessage(int controlId) const
{
    static const int kTips[][2] = {{kPlanClearButton, 3155},    {1, 1180},
                                   {2, 1181},                   {kPlanLeaderButton, 1149},
                                   {kPlanGeneralsButton, 1131}, {kPlanFieldButton, 3121},
                                   {kPlanTownButton, 3122},     {kPlanVillageButton, 3151},
                                   {kPlanFoundryButton, 3152},  {kPlanMarketButton, 3153},
                                   {kPlanCancelButton, 3154},   {kPlanSendBackButton, 1179}};
    for (const auto& t : kTips)
        if (t[0] == controlId)
            return t[1];
    if (controlId != kPlanSpecialtyButton || !IsValidShiro(m_castle))
        return 0;
    CCountryHandle country = m_castle->GetCountry();
    // The limit of 63 keeps the id within the 64 entries of the table below.
    if (!IsValidCountry(country) || country->GetId() > 63)
        return 0;
    // The special product's tip names the province's own product.
    static const uint8_t kProductTip[64] = {
        23, 23, 24, 25, 25, 26, 27, 24, 24, 28, 29, 30, 31, 32, 29, 27, 30, 33, 29, 34, 34, 25,
        35, 36, 37, 36, 38, 27, 38, 33, 39, 39, 35, 26, 35, 40, 41, 41, 41, 42, 43, 43, 44, 31,
        39, 30, 28, 45, 33, 37, 28, 46, 36, 47, 31, 45, 42, 42, 48, 48, 49, 49, 50, 50};
    // Country 0 has entry 23 and so answers message 3123.
    return 3100 + kProductTip[country->GetId()];
}

// ---- the player's command

namespace {
NaiseiPlanDialogRunner g_planDialog = nullptr;
}

// Hands back the runner it replaces, so the caller can register that one again later.
NaiseiPlanDialogRunner RegisterNaiseiPlanDialog(NaiseiPlanDialogRunner runner)
{
    NaiseiPlanDialogRunner old = g_planDialog;
    g_planDialog = runner;
    return old;
}

CPlayerNaiseiDevelopCommand::CPlayerNaiseiDevelopCommand(CProcess* parent, CShiroHandle castle)
    : CNaiseiDevelopCommand(parent, castle)
{
}

CPlayerNaiseiDevelopCommand::~CPlayerNaiseiDevelopCommand() = default;

bool CPlayerNaiseiDevelopCommand::CanStart()
{
    // The base class alone decides the answer; what follows only informs the player. The unit's
    // info is shown whenever the unit has acted, whether or not the command may start.
    const bool ok = CNaiseiDevelopCommand::CanStart();
    CString why;
    if (!ok && GetFailureText(why))
        ShowNotice(why, 58);
    CNaiseiUnitHandle unit = GetUnit();
    if (IsValidNaiseiUnit(unit) && unit->HasActed())
        GetUiSink().ShowUnitInfo(unit->GetId());
    return ok;
}

// Any answer other than 1 from the dialog counts as a cancel and becomes 0.
int CPlayerNaiseiDevelopCommand::MakePlan()
{
    // Without the dialog nothing is planned: the player's answer defaults to cancel.
    return g_planDialog && g_planDialog(*this) == 1 ? 1 : 0;
}

void RegisterPlayerDevelopCommand()
{
    // The factory captures nothing and takes only the castle from the arguments, making a new
    // command at each call.
    RegisterPlayerCommand(PlayerCommand::NaiseiDevelop,
                          [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
                              return new CPlayerNaiseiDevelopCommand(parent, args.castle);
                          });
}
