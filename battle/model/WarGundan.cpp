/*
 * Keeps one army of a battle: its units in lists by their fate, its supplies and morale, its
 * commander and staff roles, and its daily upkeep. A unit changes its fate by moving from one list
 * to another, after which the manager's selection and acting list are brought up to date. Set-up
 * and placement are handed to the controller and the roles to the staff, if there is one. Set-up
 * has to fill the army before the first morale is worked out; after that the daily update uses up
 * supplies, lets soldiers desert, and starts each field unit's phase, which can decide the battle.
 */
#include "battle/model/WarGundan.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarGundanStaff.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "records/GundanUnit.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdlib>
#include <vector>

namespace {
const uint32_t kSuppliesOutMessage = 6002;
const uint32_t kDesertionMessage = 6003;

// Copies the pointers, not the units, so that a loop can go on while its units leave the list.
std::vector<CWarButai*> Snapshot(const CWarButaiPtrList& list)
{
    std::vector<CWarButai*> units;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        units.push_back(list.GetNext(pos));
    return units;
}

void ShowFor(CWarStateMachine* sm, CWarButai* unit, uint32_t id, CBushouHandle general)
{
    if (!sm)
        return;
    const char* text = GetMessageText(id, 1, general);
    sm->ShowMessage(unit, text ? text : "", 58);
}
} // namespace

// The army takes over the controller it is given and releases it in the destructor. With none
// given it makes a computer controller, so the methods below call the controller without a null
// check.
CWarGundan::CWarGundan(CWarManager* manager, int index, CWarGundanController* controller)
    : m_thinker(new CWarComGundanThinker(this)), m_comTurn(new CWarComTurn(this)), m_index(index),
      m_controller(controller ? controller : new CWarComGundanController), m_manager(manager)
{
}

CWarGundan::~CWarGundan()
{
    // A role link goes with its chain only here, when no slot is read again;
    // captured units of the other army may already be gone, so links never
    // reach back into an army as they are destroyed.
    for (CWarButaiPtrList& list : m_lists) {
        // Each unit is off its list before it is deleted, so the list never holds a pointer to a
        // unit being destroyed.
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    // Released after the units, so the staff and controller still exist while the unit destructors
    // run.
    m_thinker.reset();
    m_comTurn.reset();
    m_staff.reset();
    m_controller.reset();
}

CWarGundan* CWarGundan::Enemy() const { return m_manager ? m_manager->GetOtherGundan(this) : nullptr; }

// DeployReserve, RetreatButai and DefeatButai end with this, since each of them changes who is on
// the field.
void CWarGundan::RebuildActingList() const
{
    if (m_manager)
        m_manager->RefreshActingList(0);
}

// The selected unit is the one works attacks are made with, so a unit that leaves the field must
// not stay selected.
void CWarGundan::ClearSelectionOf(const CWarButai* unit) const
{
    if (m_manager && m_manager->GetSelectedButai() == unit)
        m_manager->SetSelectedButai(nullptr);
}

// Set-up.

bool CWarGundan::SetupFieldArmy(CGundanUnitHandle corps, int code, CGundanUnitHandle reinforcements)
{
    // Stored before the check, so the army keeps the handle even when set-up fails.
    m_corps = corps;
    if (!IsValidGundanUnit(corps) || corps->GetMemberCount() == 0)
        return false;
    m_controller->CreateButai(*this, corps, code, reinforcements);
    return true;
}

bool CWarGundan::SetupCastleArmy(CGundanUnitHandle corps, CShiroHandle castle, int code,
                                 CGundanUnitHandle reinforcements)
{
    SetCorps(corps, reinforcements);
    m_castle = castle;
    if (!IsValidGundanUnit(corps) || corps->GetMemberCount() == 0)
        return false;
    m_controller->SetupGundan(*this, corps, castle, code, reinforcements);
    return true;
}

// Replaces an earlier staff. Until this is called the role methods below answer 0 or null.
void CWarGundan::CreateStaff(int generals) { m_staff.reset(CWarGundanStaff::Create(generals)); }

// Reads the castle, the staff, the commander and the reserve list, so all of them have to be in
// place first.
void CWarGundan::InitMorale()
{
    const CWarMap* map = CWarMap::Get();
    m_morale = 70;
    // A castle with two towers starts at 65 + 10 = 75 instead of the 70 of a field army.
    if (HasCastle())
        m_morale = 65 + 5 * (map ? const_cast<CWarMap*>(map)->GetBaseManager().GetTowerCount() : 0);
    if (m_staff)
        m_staff->AddMoraleBonus(*this);
    // A command value of 50 changes nothing: 80 adds 6 and 30 takes 4 away.
    if (m_shushou)
        m_morale += m_shushou->GetCommand() / 5 - 10;
    // Each confused unit in reserve costs 2 or 3 points.
    for (CWarButai* unit : Snapshot(GetReserveList()))
        if (unit->IsConfused())
            ReduceMorale(2 + RandomBelow(2), 0);
    m_morale = ClampInt(m_morale, 0, MaxMorale);
}

int CWarGundan::HasCastle() const { return IsValidShiro(m_castle) ? 1 : 0; }

int CWarGundan::ReduceSupplies(int amount)
{
    m_supplies = m_supplies - amount < 0 ? 0 : m_supplies - amount;
    return m_supplies;
}

bool CWarGundan::IsPlayer() const { return IsValidGundanUnit(m_corps) && m_corps->IsPlayerUnit(); }

int CWarGundan::AddMorale(int n)
{
    m_morale = m_morale + n > MaxMorale ? MaxMorale : m_morale + n;
    return m_morale;
}

// The floor is applied last, so a morale already below it is lifted to it: 20 less 5 with a floor
// of 30 ends at 30.
int CWarGundan::ReduceMorale(int n, int floor)
{
    m_morale = m_morale - n < 0 ? 0 : m_morale - n;
    if (m_morale < floor)
        m_morale = floor;
    return m_morale;
}

// Lists.

int CWarGundan::CountList(int n) const
{
    return n >= 0 && n < ListCount ? static_cast<int>(m_lists[n].GetCount()) : 0;
}

bool CWarGundan::IsInList(const CWarButai* unit, int n) const
{
    return unit && n >= 0 && n < ListCount && m_lists[n].Find(const_cast<CWarButai*>(unit)) != nullptr;
}

bool CWarGundan::RemoveFromList(CWarButai* unit, int n)
{
    if (n < 0 || n >= ListCount)
        return false;
    POSITION pos = m_lists[n].Find(unit);
    if (!pos)
        return false;
    m_lists[n].RemoveAt(pos);
    return true;
}

bool CWarGundan::AppendToList(CWarButai* unit, int n)
{
    if (!unit || n < 0 || n >= ListCount)
        return false;
    m_lists[n].AddTail(unit);
    return true;
}

// The target list is checked before the unit is taken out of the old one, so a bad index cannot
// leave the unit in no list at all.
bool CWarGundan::MoveBetween(CWarButai* unit, int from, int to)
{
    if (to < 0 || to >= ListCount || !RemoveFromList(unit, from))
        return false;
    return AppendToList(unit, to);
}

// Changes the list and nothing else: the unit is not placed and the acting list is not rebuilt, as
// DeployReserve does.
bool CWarGundan::SortieReserve(CWarButai* unit) { return MoveBetween(unit, ReserveList, FieldList); }

// Does not test the field limit or whether the cell is free; CanSortieReserve tells beforehand
// whether the limit and the map leave room.
bool CWarGundan::DeployReserve(CWarButai* unit, CPoint cell)
{
    if (!MoveBetween(unit, ReserveList, FieldList))
        return false;
    // The newcomer gets the same kind of controller as the side now acting. With an empty acting
    // list it keeps the one it has.
    if (m_manager && !m_manager->GetActingList().IsEmpty()) {
        if (m_manager->IsFirstActingButaiPlayer())
            unit->UseUserController();
        else
            unit->UseComputerController();
    }
    unit->FinishAction();
    unit->Place(this, cell.x, cell.y);
    m_controller->OnPlaced(unit, cell);
    // Comes last, so that the manager rebuilds its list with the unit already on the field and in
    // its cell.
    RebuildActingList();
    return true;
}

bool CWarGundan::CanSortieReserve() const
{
    const CWarMap* map = CWarMap::Get();
    if (!map || m_lists[ReserveList].IsEmpty() || IsFieldFull())
        return false;
    // In a siege the army with index 1 may not count tower cells as free for deployment.
    const bool towersTaken = m_manager && m_manager->IsSiege() && m_index == 1;
    const CSize size = map->GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const CPoint c(x, y);
            // A cell will do when its deploy facing is this army's direction and no unit of either
            // army stands there; one such cell is enough.
            if (map->GetDeployFacing(x, y) != m_direction || (m_manager && m_manager->IsAnyButaiAt(c)))
                continue;
            if (towersTaken && const_cast<CWarMap*>(map)->GetBaseManager().IsTowerAt(c))
                continue;
            return true;
        }
    return false;
}

// Reinforcements do not count: with a limit of 5, four main units and three reinforcements still
// leave room for one more.
bool CWarGundan::IsFieldFull() const
{
    int main = 0;
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;)
        main += !m_lists[FieldList].GetNext(pos)->IsReinforcement();
    return main >= m_maxField;
}

void CWarGundan::RetreatButai(CWarButai* unit)
{
    // A unit that is not on the field ends here, so a repeated call cannot take the supplies or
    // report the commander twice.
    if (!MoveBetween(unit, FieldList, RetreatedList))
        return;
    unit->OnRetreat();
    if (unit->IsSupplyUnit()) {
        // The provisions are lost with their carrier whether or not the battle is shown.
        m_supplies = 0;
        if (CWarBattleView* view = m_manager ? m_manager->GetView() : nullptr)
            view->RefreshGundanInfo();
    }
    // A commander who leaves the field, withdrawn or escaped with no soldiers
    // left, leaves it to the enemy.
    if (unit->IsShushou() && m_manager)
        m_manager->SetCommanderLeft(Enemy());
    ClearSelectionOf(unit);
    RebuildActingList();
}

// Acts on field units alone, so a second call for the same unit does nothing.
void CWarGundan::DefeatButai(CWarButai* unit)
{
    if (!MoveBetween(unit, FieldList, DefeatedList))
        return;
    ClearSelectionOf(unit);
    unit->RemoveFromMap();
    RebuildActingList();
}

// Resolves a unit or a role link to the unit at the head of its chain. The enemy's captured list
// is searched too, because this army's prisoners are kept there; the army's own captured list is
// left out, as it holds units of the other side.
CWarButai* CWarGundan::FindButai(const CWarButai* link) const
{
    if (!link)
        return nullptr;
    const CWarGundan* enemy = Enemy();
    const CWarButaiPtrList* order[5] = {&m_lists[FieldList], enemy && enemy != this ? &enemy->m_lists[CapturedList] : nullptr,
                                        &m_lists[RetreatedList], &m_lists[DefeatedList], &m_lists[ReserveList]};
    for (const CWarButaiPtrList* list : order) {
        if (!list)
            continue;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CWarButai* head = list->GetNext(pos);
            // The owner test passes over units in these lists that belong to the other army.
            if (head->IsSameButai(link) && head->GetOwnGundan() == this)
                return head;
        }
    }
    return nullptr;
}

// Unlike FindButai this walks all of the army's own lists, the captured one included, and does not
// look into the enemy's.
CWarButai* CWarGundan::FindButaiOfBushou(CBushouHandle general) const
{
    for (const CWarButaiPtrList& list : m_lists)
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CWarButai* unit = list.GetNext(pos);
            if (unit->GetBushou().IsEqual(general))
                return unit;
        }
    return nullptr;
}

// The commander may be found in any list FindButai searches, so a result does not mean that he is
// still on the field.
CWarButai* CWarGundan::FindShushou() const
{
    return m_shushou ? FindButai(m_shushou) : nullptr;
}

CWarButai* CWarGundan::GetButaiAt(CPoint cell) const
{
    if (cell.x < 0 || cell.y < 0)
        return nullptr;
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;) {
        CWarButai* unit = m_lists[FieldList].GetNext(pos);
        if (unit->IsAt(cell))
            return unit;
    }
    return nullptr;
}

void CWarGundan::AppendFieldList(CWarButaiPtrList& list) const
{
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;)
        list.AddTail(m_lists[FieldList].GetNext(pos));
}

// Bit n of the mask stands for list n, so lists are combined with 1 << n as DailyUpdate does for
// field and reserve.
int CWarGundan::GetStrength(int mask) const
{
    int troops = 0;
    for (int n = 0; n < ListCount; ++n)
        if (mask & (1 << n))
            for (POSITION pos = m_lists[n].GetHeadPosition(); pos;)
                troops += m_lists[n].GetNext(pos)->GetTroops();
    return troops;
}

CWarButai* CWarGundan::GetFirstIdleButai() const
{
    if (!m_manager)
        return nullptr;
    // This is the manager's list of the side now acting, not this army's own field list.
    const CWarButaiPtrList& acting = m_manager->GetActingList();
    for (POSITION pos = acting.GetHeadPosition(); pos;) {
        CWarButai* unit = acting.GetNext(pos);
        if (!unit->HasActed() && !unit->IsConfused())
            return unit;
    }
    return nullptr;
}

// Units that have acted or are confused never hold up the end of the turn. The flag also passes
// over provoked units and, on a large field outside a siege, units that can act neither in range
// nor out of it. An empty list or no manager counts as done.
bool CWarGundan::AllButaiActed(int flag) const
{
    if (!m_manager)
        return true;
    const CWarMap* map = CWarMap::Get();
    const bool largeField = map && map->GetSizeCode() == 2 && !m_manager->IsSiege();
    const CWarButaiPtrList& acting = m_manager->GetActingList();
    for (POSITION pos = acting.GetHeadPosition(); pos;) {
        const CWarButai* unit = acting.GetNext(pos);
        if (unit->HasActed() || unit->IsConfused())
            continue;
        if (flag && unit->IsProvoked())
            continue;
        if (flag && largeField && !unit->CanAct() && !unit->CanActOutOfRange(1))
            continue;
        return false;
    }
    return true;
}

CWarButai* CWarGundan::FindNearestLeader(const CWarButai* unit) const
{
    if (!unit)
        return nullptr;
    const CPoint at = unit->GetCell();
    CWarButai* best = nullptr;
    int bestDistance = 0;
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;) {
        CWarButai* other = m_lists[FieldList].GetNext(pos);
        // The test is made both ways because either of the two may be a role link that answers for
        // the other.
        if (other->IsSameButai(unit) || unit->IsSameButai(other) || !other->CanLeadJinkei())
            continue;
        const CPoint c = other->GetCell();
        // Distance in steps along rows and columns: from (2, 3) to (5, 1) it is 3 + 2 = 5. On a
        // tie the unit earlier in the list stays.
        const int d = std::abs(c.x - at.x) + std::abs(c.y - at.y);
        if (!best || d < bestDistance) {
            best = other;
            bestDistance = d;
        }
    }
    return best;
}

void CWarGundan::UpdateReachMaps()
{
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;)
        m_lists[FieldList].GetNext(pos)->UpdateAttackPoints();
}

// The narrower form of UpdateReachMaps, for units standing in closed areas; without a map it does
// nothing.
void CWarGundan::UpdateReachMapsInAreas()
{
    const CWarMap* map = CWarMap::Get();
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); map && pos;) {
        CWarButai* unit = m_lists[FieldList].GetNext(pos);
        if (map->IsInClosedArea(unit->GetCell()))
            unit->UpdateAttackPoints();
    }
}

// Asks about the one pattern named here; a cell reached by other attacks alone gives false.
bool CWarGundan::IsCellInReach(CPoint cell) const
{
    for (POSITION pos = m_lists[FieldList].GetHeadPosition(); pos;)
        if (m_lists[FieldList].GetNext(pos)->GetAttackPointBits(cell, GetPatternBitOfKind(kPatternTaihou)))
            return true;
    return false;
}

// Roles.

int CWarGundan::AssignFukushou(CBushouHandle general) { return m_staff ? m_staff->AssignFukushou(*this, general) : 0; }
int CWarGundan::AssignGunshi(CBushouHandle general) { return m_staff ? m_staff->AssignGunshi(*this, general) : 0; }
int CWarGundan::AssignSupplyUnit(CBushouHandle general)
{
    return m_staff ? m_staff->AssignSupplyUnit(*this, general) : 0;
}

CWarFukushouButai* CWarGundan::GetFukushouSlot(int i) const { return m_staff ? m_staff->GetFukushouSlot(i) : nullptr; }
CWarFukushouButai* CWarGundan::GetFirstFukushou(int& i) const
{
    return m_staff ? m_staff->GetFirstFukushou(i) : nullptr;
}
CWarFukushouButai* CWarGundan::GetNextFukushou(int& i) const { return m_staff ? m_staff->GetNextFukushou(i) : nullptr; }
CWarFukushouButai* CWarGundan::TakeFukushouSlot(int i) { return m_staff ? m_staff->TakeFukushouSlot(i) : nullptr; }
int CWarGundan::ClearFukushouSlot(int i) { return m_staff ? m_staff->ClearFukushouSlot(i) : 0; }
CWarGunshiButai* CWarGundan::GetGunshi() const { return m_staff ? m_staff->GetGunshi() : nullptr; }

// 0x7fffffff means no slot. DismissFukushou passes it straight on to GetFukushouSlot, so the staff
// has to answer null for it.
int CWarGundan::GetFukushouIndex(const CWarButai* unit) const
{
    for (int i = 0; i < CWarLargeGundanStaff::Slots; ++i) {
        const CWarFukushouButai* w = GetFukushouSlot(i);
        if (w && unit && (unit->IsSameButai(w) || w->IsSameButai(unit)))
            return i;
    }
    return 0x7fffffff;
}

// Clears the slot that holds this very wrapper and leaves the chain alone; DismissFukushou is the
// one that also unlinks it.
bool CWarGundan::ForgetFukushou(const CWarFukushouButai* wrapper)
{
    for (int i = 0; i < CWarLargeGundanStaff::Slots; ++i)
        if (wrapper && GetFukushouSlot(i) == wrapper)
            return ClearFukushouSlot(i) != 0;
    return false;
}

bool CWarGundan::ForgetGunshi(const CWarGunshiButai* wrapper)
{
    if (!m_staff || !wrapper || m_staff->GetGunshi() != wrapper)
        return false;
    m_staff->ForgetGunshi(wrapper);
    return true;
}

namespace {
// The head whose chain holds the wrapper, when that head is in list n (-1: any of the army's).
CWarButaiHead* HeadHolding(const CWarGundan& army, const CWarButai* wrapper, int n)
{
    CWarButai* head = army.FindButai(wrapper);
    if (!head || (n != -1 && !army.IsInList(head, n)))
        return nullptr;
    // Null when the unit found is not a chain head, so callers need just one test.
    return dynamic_cast<CWarButaiHead*>(head);
}
} // namespace

CWarButai* CWarGundan::DismissGunshi(CWarButai* unit, int n)
{
    CWarGunshiButai* gunshi = GetGunshi();
    CWarButaiHead* head = gunshi ? HeadHolding(*this, gunshi, n) : nullptr;
    // Unlink is tried last, after all other conditions hold, so a refusal leaves the chain
    // unchanged. Once released, the wrapper is not touched again.
    if (!head || !unit || !head->IsSameButai(unit) || !head->Unlink(gunshi))
        return nullptr;
    gunshi->OnUnlinked();
    gunshi->Release();
    return head;
}

CWarButai* CWarGundan::DismissFukushou(CWarButai* unit, int n)
{
    const int slot = unit ? GetFukushouIndex(unit) : 0x7fffffff;
    CWarFukushouButai* w = GetFukushouSlot(slot);
    CWarButaiHead* head = w ? HeadHolding(*this, w, n) : nullptr;
    if (!head)
        return nullptr;
    // Units ordered to join this head are put on defence, as their target stops being a leader;
    // the formation attack goes for the same reason.
    for (CWarButai* member : Snapshot(GetFieldList()))
        if (member->GetOrderType() == kOrderJoin && member->GetOrderTarget() == head)
            member->SetOrder(kOrderDefend, nullptr, -1, -1);
    if (CWarAttackPatternList* patterns = head->GetPatternList())
        patterns->RemoveKind(kPatternJinkei);
    head->Unlink(w);
    // The slot is emptied before the wrapper is released, so it never points to a released one.
    ClearFukushouSlot(slot);
    w->OnUnlinked();
    w->Release();
    return head;
}

int CWarGundan::AddMeireiAreas(CWarMeireiMap* areas) { return m_staff ? m_staff->AddMeireiAreas(*this, areas) : 0; }

bool CWarGundan::IsInShushouArea(CPoint cell) const { return m_shushou && m_shushou->IsInReach(cell); }

// Defection.

bool CWarGundan::TransferDefector(CWarButai* unit)
{
    CWarGundan* enemy = Enemy();
    const CBushouHandle g = unit ? unit->GetBushou() : CBushouHandle();
    if (!enemy || enemy == this || !IsValidBushou(g))
        return false;
    // Points at the army's own handle for the corps that lists the general, so that the handle can
    // be cleared below.
    CGundanUnitHandle* named = nullptr;
    if (IsValidGundanUnit(m_corps) && m_corps->IsMember(g))
        named = &m_corps;
    else if (IsValidGundanUnit(m_secondCorps) && m_secondCorps->IsMember(g))
        named = &m_secondCorps;
    const CGundanUnitHandle target = enemy->GetUnitHandle();
    if (!named || !IsValidGundanUnit(target))
        return false;
    // Everything is checked: from here the whole change is made.
    const bool last = (*named)->GetMemberCount() == 1;
    // Copied before the handle is cleared: when the last member leaves, the army lets go of the
    // corps, yet the transfer still needs it.
    const CGundanUnitHandle from = *named;
    if (last)
        *named = CGundanUnitHandle();
    from->TransferMember(target, g);
    // The roles have to go while the unit still belongs to this army and stands on its field list,
    // since both calls look it up there.
    DismissGunshi(unit, FieldList);
    DismissFukushou(unit, FieldList);
    unit->Defect();
    if (CWarViewButai* drawn = unit->GetViewButai())
        drawn->RefreshBanner();
    return true;
}

// The day.

bool CWarGundan::DailyUpdate(CWarStateMachine* sm)
{
    // Done first, so the commander's reach is up to date before the other steps of the day.
    if (m_shushou)
        m_shushou->UpdateReach(GetGunshi());
    CWarButai* commander = FindShushou();
    const CBushouHandle commanderGeneral = commander ? commander->GetBushou() : CBushouHandle();
    // An army led by an Ikko rebel uses no supplies and so loses no morale for want of them.
    if (!(IsValidBushou(commanderGeneral) && commanderGeneral->IsIkkoRebel())) {
        // 9000 soldiers on the field and in reserve use 10 a day; fewer than 900 would come to 0
        // and are raised to 1.
        int use = GetStrength((1 << FieldList) | (1 << ReserveList)) / 30 / 30;
        if (use < 1)
            use = 1;
        const int before = m_supplies;
        ReduceSupplies(use);
        // With nothing left, morale falls by 10 to 29 each day, while the message below appears
        // just on the day the supplies run out.
        if (m_supplies < 1)
            ReduceMorale(10 + RandomBelow(20), 0);
        if (m_supplies == 0 && before > 0)
            ShowFor(sm, commander, kSuppliesOutMessage, commanderGeneral);
    }
    // Read after the supply step, so a loss of morale there can bring desertion on the same day.
    if (m_morale < 30) {
        bool deserted = false;
        const int m = ClampInt(m_morale, 0, MaxMorale);
        for (CWarButai* unit : Snapshot(GetFieldList())) {
            const int t = ClampInt(unit->GetTroops(), 1, 1000);
            // 600 soldiers give exactly the points missing from full morale. A result of 80 makes
            // the loss 41 to 80, and the cap of 200 makes it 101 to 200.
            const int b = ClampInt(t * (MaxMorale - m) / 600, 0, 200);
            const int loss = ClampInt(b / 2 + RandomBelow(b / 2) + 1, 1, 200);
            const int had = unit->GetTroops();
            // LoseTroops has to stand before the ||; the other way round, units after the first
            // deserter would lose nobody.
            deserted = unit->LoseTroops(loss) < had || deserted;
        }
        if (deserted)
            ShowFor(sm, commander, kDesertionMessage, commanderGeneral);
    }
    if (m_staff)
        m_staff->DailyStep(*this);
    bool goesOn = true;
    // Fire can take units off the field while the list is walked.
    for (CWarButai* unit : Snapshot(GetFieldList())) {
        // Read before the phase begins, as the phase can take the unit off the field.
        const bool isCommander = unit->IsShushou();
        // BeginPhase comes first in the test so that it runs for every unit, not for the commander
        // alone. If the commander's fails the enemy wins, but the remaining units still get their
        // phase.
        if (!unit->BeginPhase(sm) && isCommander) {
            if (m_manager)
                m_manager->SetWinner(Enemy());
            goesOn = false;
        }
    }
    return goesOn;
}

// Placement.

bool CWarGundan::BeginPlacement() { return m_controller->BeginPlacement(); }
// The controller picks how units are placed, so player and computer armies share these calls.
bool CWarGundan::PlaceButaiAt(CPoint cell) { return m_controller->PlaceButai(*this, cell); }
void CWarGundan::ControllerLeave() { m_controller->EndPlacementPhase(*this); }
