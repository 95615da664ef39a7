/*
 * Develops the land around a castle by a plan: one kind of work per cell of a five-by-five block,
 * and the order in which the cells are worked. The constructor loads both from the map's plan
 * marks and the castle, and OnExecuted writes them back, so the plan outlives the command object.
 * PrepareWork settles the foundry and market rights, draws plan and crew where the player does not
 * decide, and forms or disbands the unit. StartCellWork and OnCellDone open and close the work on
 * the cell where the unit stands; OnNoWork ends it all.
 */
#include "domestic/NaiseiDevelopCommand.h"

#include "commands/OrderCodes.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapPoints.h"
#include "map/MapTables.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The computer's draw of a kind for an unplanned cell: fields most often.
const uint8_t kRandomKinds[30] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6,
                                  0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 18, 18, 18};

bool IsMapCell(const CMapPoint& p)
{
    if (!p.IsValid())
        return false;
    return IsValidMapCell(CMapCellHandle(p)) != 0;
}

} // namespace

// Several kinds share an order, so the code cannot be turned back into a kind: 4, 5 and 6 all give
// 8. A cell without a plan falls to the default, and StartCellWork then gives the members order 0.
int GetDevelopOrderCode(int kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 3: return 7;
    case 4: case 5: case 6: return 8;
    case 7: return 10;
    case 11: case 12: case 13: return 9;
    case 14: return 12;
    case 18: return 11;
    default: return 0;
    }
}

CNaiseiDevelopCommand::CNaiseiDevelopCommand(CProcess* parent, CShiroHandle castle)
    : CNaiseiUnitCommand(parent, 0, castle, CNaiseiUnitHandle()), m_domain(50), m_mayFoundry(0), m_mayMarket(0)
{
    CShiroHandle own = GetCastle();
    // The base class was given a null unit; the castle's own one is taken over here with its
    // members. Its target is kept only under orders 7 to 12, the codes that GetDevelopOrderCode
    // hands out for planned work.
    CNaiseiUnitHandle unit = IsValidShiro(own) ? own->GetNaiseiUnit() : CNaiseiUnitHandle();
    if (IsValidNaiseiUnit(unit)) {
        SetUnit(unit);
        const int code = unit->GetOrderCode();
        if (code >= 7 && code <= 12)
            SetTarget(unit->GetTargetPoint());
        CBushouList members;
        unit->GetMembers(members);
        SetMembers(members);
    }
    // NoPlan also marks a free slot in m_order. It is not below BlockCells, which is what the
    // loops over the order test for.
    std::memset(m_plan, NoPlan, sizeof m_plan);
    std::memset(m_order, NoPlan, sizeof m_order);
    if (!IsValidShiro(own))
        return;
    CMapPointList area(50);
    own->CollectDomainPoints(area);
    for (POSITION pos = area.GetHeadPosition(); pos;) {
        const CMapPoint p = area.GetNext(pos);
        // Later loops make cell handles from m_domain without testing the points again, so invalid
        // cells must be kept out here.
        if (IsMapCell(p) && !CMapCellHandle(p)->IsUnbuildable())
            m_domain.AddTail(p);
    }
    for (POSITION pos = m_domain.GetHeadPosition(); pos;) {
        const CMapPoint p = m_domain.GetNext(pos);
        // The flag NoPlan enters the kind without touching m_order, which is copied whole from the
        // castle below. If no planned cell can be worked any more, the order stays empty.
        SetCellPlan(IndexOf(p.x, p.y), CMapCellHandle(p)->GetPlanMark(), NoPlan);
    }
    if (HasPlannedWork())
        std::memcpy(m_order, own->GetPlanOrder(), BlockCells);
}

CNaiseiDevelopCommand::~CNaiseiDevelopCommand() = default;

int CNaiseiDevelopCommand::GetBlockIndex(const CMapPoint& centre, const CMapPoint& cell)
{
    if (!centre.IsValid() || !cell.IsValid())
        return -1;
    int a = 0;
    int b = 0;
    centre.GetAxisSteps(cell, a, b);
    if (a < -2 || a > 2 || b < -2 || b > 2)
        return -1;
    // The block is numbered in rows of five: a = 1, b = -1 gives 1 * 5 + 3 = 8, and the centre is
    // 12. GetBlockCell reverses it: 8 % 5 - 2 = 1 and 8 / 5 - 2 = -1.
    return (b + 2) * 5 + (a + 2);
}

CMapPoint CNaiseiDevelopCommand::GetBlockCell(int x, int y, int index)
{
    if (index < 0 || index >= BlockCells)
        return CMapPoint(-1, -1);
    CMapPoint p(x, y);
    // Near the edge the result may lie off the map, so IsMapCell has to be asked before a cell
    // handle is made from it.
    p.Step(index % 5 - 2, index / 5 - 2);
    return p;
}

CMapPoint CNaiseiDevelopCommand::GetBlockCell(int index) const
{
    CShiroHandle own = GetCastle();
    if (!IsValidShiro(own))
        return CMapPoint(-1, -1);
    const CMapPoint c = own->GetPosition();
    return GetBlockCell(c.x, c.y, index);
}

int CNaiseiDevelopCommand::IndexOf(int x, int y) const
{
    CShiroHandle own = GetCastle();
    // -1 covers both an invalid castle and a cell outside the block. GetCellPlan answers NoPlan to
    // it and SetCellPlan ignores it.
    return IsValidShiro(own) ? GetBlockIndex(own->GetPosition(), CMapPoint(x, y)) : -1;
}

int CNaiseiDevelopCommand::GetCellPlan(int index) const
{
    if (index < 0 || index >= BlockCells)
        return NoPlan;
    // The stored kind is fitted to the ground as it is read, while m_plan stays as set. A 0 reads
    // as 1 where a paddy can be built, and 1, 2 or 3 read as 0 where a dry field can, so a farm
    // plan of the other sort still counts.
    const int kind = m_plan[index];
    const CMapPoint p = GetBlockCell(index);
    if (!IsMapCell(p))
        return kind;
    CMapCellHandle cell(p);
    if (kind == 0 && cell->CanBuildPaddy(p))
        return 1;
    if (kind >= 1 && kind <= 3 && cell->CanBuildDryField(p))
        return 0;
    return kind;
}

void CNaiseiDevelopCommand::SetCellPlan(int index, int kind, int orderFlag)
{
    if (index < 0 || index >= BlockCells || index == CastleIndex || !GetBlockCell(index).IsValid())
        return;
    // Planning a foundry (7) or a market (14) uses up the right to one, and replacing that plan
    // hands it back further down. Changing a cell from 7 to 4 sets m_mayFoundry to 1 again.
    if (m_mayFoundry && kind == 7)
        m_mayFoundry = 0;
    if (m_mayMarket && kind == 14)
        m_mayMarket = 0;
    // Read before m_plan changes, because the hand-back of the rights compares old and new kind.
    const int old = GetCellPlan(index);
    // orderFlag is a switch whose value does not count. NoPlan leaves the work order alone; any
    // other value moves the cell to its end or, when the plan is being cleared, takes it out.
    if (orderFlag != NoPlan) {
        if (kind == NoPlan)
            RemoveFromWorkOrder(index);
        else
            MoveToWorkOrderEnd(index);
    }
    m_plan[index] = static_cast<uint8_t>(kind);
    // A foundry or market planned over itself keeps its right used up.
    if (old == 7 && kind != 7)
        m_mayFoundry = 1;
    if (old == 14 && kind != 14)
        m_mayMarket = 1;
}

void CNaiseiDevelopCommand::GetPlan(uint8_t plan[BlockCells], uint8_t order[BlockCells]) const
{
    // These are the stored kinds, not the fitted ones of GetCellPlan, so that SetPlan can put back
    // exactly the same arrays.
    std::memcpy(plan, m_plan, BlockCells);
    std::memcpy(order, m_order, BlockCells);
}

void CNaiseiDevelopCommand::SetPlan(const uint8_t plan[BlockCells], const uint8_t order[BlockCells])
{
    // The arrays are taken as given, without the bookkeeping of SetCellPlan: m_mayFoundry and
    // m_mayMarket keep their values.
    std::memcpy(m_plan, plan, BlockCells);
    std::memcpy(m_order, order, BlockCells);
}

int CNaiseiDevelopCommand::CountWorkOrder() const
{
    int n = 0;
    for (uint8_t e : m_order)
        if (e < BlockCells)
            ++n;
    return n;
}

int CNaiseiDevelopCommand::GetWorkOrderIndex(int index) const
{
    // Entries are packed to the front, so the first free slot ends the search. A cell that is not
    // in the order gets NoPlan, which is above every position and sorts it last in SortCandidates.
    for (int i = 0; i < BlockCells && m_order[i] < BlockCells; ++i)
        if (m_order[i] == index)
            return i;
    return NoPlan;
}

void CNaiseiDevelopCommand::AppendToWorkOrder(int index)
{
    for (int i = 0; i < BlockCells; ++i)
        if (m_order[i] >= BlockCells) {
            m_order[i] = static_cast<uint8_t>(index);
            return;
        }
}

void CNaiseiDevelopCommand::RemoveFromWorkOrder(int index)
{
    for (int i = 0; i < BlockCells; ++i) {
        if (m_order[i] > BlockCells)
            return;
        if (m_order[i] == index) {
            // Closing the gap keeps the order packed: 8, 3, 6 without the 3 becomes 8, 6 and a
            // free slot. The last slot is freed by hand, because the move leaves its old value
            // there.
            std::memmove(m_order + i, m_order + i + 1, BlockCells - 1 - i);
            m_order[BlockCells - 1] = NoPlan;
            return;
        }
    }
}

void CNaiseiDevelopCommand::MoveToWorkOrderEnd(int index)
{
    // Removing first keeps the cell from being listed twice: moving 3 in 8, 3, 6 gives 8, 6, 3.
    RemoveFromWorkOrder(index);
    AppendToWorkOrder(index);
}

bool CNaiseiDevelopCommand::HasPlannedWork()
{
    // A plan counts when its cell can take that kind of work; the skills of the crew are not
    // asked. HasWorkToDo adds that question and decides in PrepareWork whether a crew is kept.
    for (int i = 0; i < BlockCells; ++i) {
        if (GetCellPlan(i) == NoPlan)
            continue;
        const CMapPoint p = GetBlockCell(i);
        if (IsCellWorkable(p.x, p.y))
            return true;
    }
    return false;
}

bool CNaiseiDevelopCommand::HasWorkToDo()
{
    for (int i = 0; i < BlockCells; ++i) {
        if (GetCellPlan(i) == NoPlan)
            continue;
        const CMapPoint p = GetBlockCell(i);
        if (IsCellWorkable(p.x, p.y) && IsCellAllowed(p.x, p.y, NoPlan))
            return true;
    }
    return false;
}

int CNaiseiDevelopCommand::NextKindOf(const CMapPoint& p, int kind)
{
    if (!IsMapCell(p) || kind == NoPlan)
        return NoPlan;
    // The object that the planned work leads to is turned back into its kind. Cost and amount are
    // looked up for this kind, not for the planned one.
    const int object = CMapCellHandle(p)->GetWorkResult(kind, NoPlan);
    return object == NoPlan ? NoPlan : GetKensetsuKindOf(object);
}

int CNaiseiDevelopCommand::GetPlanCost()
{
    int sum = 0;
    for (int i = 0; i < BlockCells; ++i) {
        const int kind = GetCellPlan(i);
        if (kind == NoPlan)
            continue;
        const CMapPoint p = GetBlockCell(i);
        const int next = NextKindOf(p, kind);
        // INT_MAX means that there is no cost to give. It is left out, since adding it would
        // overflow the sum.
        const int cost = next == NoPlan ? INT_MAX : GetKensetsuWorkCost(p, next);
        if (cost != INT_MAX)
            sum += cost;
    }
    return sum;
}

int CNaiseiDevelopCommand::GetPlanWork()
{
    int sum = 0;
    // The walk covers m_domain rather than the whole block of GetPlanCost, so cells that did not
    // pass the constructor's filter add no work.
    for (POSITION pos = m_domain.GetHeadPosition(); pos;) {
        const CMapPoint p = m_domain.GetNext(pos);
        const int kind = GetCellPlan(IndexOf(p.x, p.y));
        if (kind == NoPlan)
            continue;
        const int next = NextKindOf(p, kind);
        const int work = next == NoPlan ? INT_MAX : GetKensetsuWorkAmount(p, next);
        if (work != INT_MAX)
            sum += work;
    }
    return sum;
}

void CNaiseiDevelopCommand::RefreshAllowances()
{
    m_mayFoundry = 0;
    m_mayMarket = 0;
    CShiroHandle own = GetCastle();
    CDaimyouHandle owner = IsValidShiro(own) ? own->GetOwner() : CDaimyouHandle();
    if (!IsValidDaimyou(owner))
        return;
    // The rights start from the owner's grants and are withdrawn when the land around one of his
    // castles already has such a plan. The marks on the map are read, not m_plan, so the plans of
    // his other castles count.
    m_mayFoundry = owner->HasFoundryGrant() ? 1 : 0;
    m_mayMarket = owner->HasMarketGrant() ? 1 : 0;
    if (!m_mayFoundry && !m_mayMarket)
        return;
    CShiroList castles;
    owner->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos && (m_mayFoundry || m_mayMarket);) {
        CShiroHandle s = castles.GetNext(pos);
        if (!IsValidShiro(s))
            continue;
        const CMapPoint c = s->GetPosition();
        // A main castle is searched over its full block, another one over the inner three by
        // three. With reach 1 the indexes 6 to 8, 11 to 13 and 16 to 18 remain.
        const int reach = s->IsMainCastle() ? 2 : 1;
        for (int i = 0; i < BlockCells; ++i) {
            const int a = i % 5 - 2;
            const int b = i / 5 - 2;
            if (a < -reach || a > reach || b < -reach || b > reach)
                continue;
            const CMapPoint p = GetBlockCell(c.x, c.y, i);
            if (!IsMapCell(p))
                continue;
            const int mark = CMapCellHandle(p)->GetPlanMark();
            if (mark == 14)
                m_mayMarket = 0;
            if (mark == 7)
                m_mayFoundry = 0;
        }
    }
}

int CNaiseiDevelopCommand::MakePlan()
{
    CShiroHandle own = GetCastle();
    if (!IsValidShiro(own))
        return 0;
    // The player's own plan is taken as it stands, even when empty. A delegated castle is planned
    // like the computer's.
    if (own->IsPlayerCastle() && !own->IsDelegated())
        return 1;
    CBushouList inCastle;
    own->GetGenerals(inCastle);
    CBushouList members;
    CNaiseiUnitHandle unit = GetUnit();
    if (IsValidNaiseiUnit(unit))
        unit->GetMembers(members);
    CBushouList all;
    // The crew is to be half of the generals. With 9 of them half is 4: a unit of 2 gains up to
    // two who have not acted, and a unit of 6 loses two from its tail.
    const int half = own->CollectAllGenerals(all) / 2;
    CBushouList& list = Members();
    if (half > static_cast<int>(members.GetCount())) {
        for (POSITION pos = inCastle.GetHeadPosition(); pos && static_cast<int>(list.GetCount()) < half;) {
            CBushouHandle g = inCastle.GetNext(pos);
            if (IsValidBushou(g) && !g->HasActed())
                list.AddTail(g);
        }
    } else if (half < static_cast<int>(members.GetCount())) {
        for (POSITION pos = members.GetTailPosition(); pos && static_cast<int>(list.GetCount()) > half;) {
            CBushouHandle g = members.GetPrev(pos);
            POSITION at = list.Find(g);
            if (at)
                list.RemoveAt(at);
        }
    }
    // A plan that still has workable cells is carried on; new kinds are drawn when it has none.
    if (!HasPlannedWork()) {
        const CMapPoint unitCell = IsValidNaiseiUnit(unit) ? unit->GetPosition() : CMapPoint(-1, -1);
        for (POSITION pos = m_domain.GetHeadPosition(); pos;) {
            const CMapPoint p = m_domain.GetNext(pos);
            const int index = IndexOf(p.x, p.y);
            CMapCellHandle cell(p);
            const int built = cell->GetKensetsuKind();
            // Open to the draw are cells without a plan where nothing is built or where one of the
            // village kinds 11 to 13 stands.
            if (!(built == NoPlan || (built >= 11 && built <= 13)) || GetCellPlan(index) != NoPlan)
                continue;
            // Each cell gets three tries, and a rejected kind uses one up, so a cell may stay
            // without a plan.
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (p.Equals(unitCell.x, unitCell.y) || !cell->GetCastle().IsEqual(own) || cell->IsUnbuildable())
                    continue;
                // Of the 30 entries 16 are farm kinds 0 to 3, six are 4 to 6, three are 11 to 13,
                // three are 18, and 7 and 14 have one each.
                const int kind = kRandomKinds[RandomBelow(30)];
                if ((kind == 7 && !m_mayFoundry) || (kind == 14 && !m_mayMarket))
                    continue;
                const int old = m_plan[index];
                const int oldFoundry = m_mayFoundry;
                const int oldMarket = m_mayMarket;
                // The kind is entered on trial because IsCellWorkable reads it from the plan. The
                // trial may use up a right, so a failed one puts back both rights along with the
                // old kind.
                SetCellPlan(index, kind, NoPlan);
                if (!IsCellWorkable(p.x, p.y)) {
                    m_plan[index] = static_cast<uint8_t>(old);
                    m_mayFoundry = oldFoundry;
                    m_mayMarket = oldMarket;
                    continue;
                }
                // The second call puts the cell at the end of the work order, which the trial left
                // alone. The number drawn serves just as a flag other than NoPlan.
                SetCellPlan(index, kind, RandomBelow(10));
                break;
            }
        }
    }
    return HasPlannedWork() ? 1 : 0;
}

bool CNaiseiDevelopCommand::PrepareWork()
{
    // The rights must be settled first, because MakePlan keeps a foundry or market only when there
    // is a right to it.
    RefreshAllowances();
    if (!MakePlan())
        return false;
    CShiroHandle own = GetCastle();
    if (!IsValidShiro(own))
        return false;
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit)) {
        // The castle's own unit, when it has one, serves; only a castle
        // without one gets a new one.
        unit = own->GetNaiseiUnit();
        if (!IsValidNaiseiUnit(unit) && GetCurrentWorld())
            unit = GetCurrentWorld()->CreateNaiseiUnit();
        // Get() is asked here instead of IsValidNaiseiUnit, because a unit just created may not
        // pass that test yet; the branch below uses it to tell a new unit from a formed one.
        if (!unit.Get())
            return false;
        SetUnit(unit);
    }
    CBushouList& list = Members();
    // When the crew may work on no planned cell, the list is emptied, and the last branch then
    // gives up the unit.
    if (!HasWorkToDo())
        list.RemoveAll();
    // At most ten serve. Cutting from the tail keeps the head of the list, whose skills
    // IsCellAllowed asks for.
    while (list.GetCount() > 10)
        list.RemoveTail();
    if (list.GetCount() > 0) {
        if (!IsValidNaiseiUnit(unit)) {
            CBushouList generals;
            generals.Copy(list);
            for (POSITION pos = generals.GetHeadPosition(); pos;) {
                CBushouHandle g = generals.GetNext(pos);
                // The generals leave the castle before they enter the unit, so that none is listed
                // in both.
                if (own->HasGeneral(g))
                    own->RemoveGeneral(g);
            }
            CUnitSetup setup(generals, own->GetPosition(), 0);
            unit->SetMembers(setup);
            unit->MakeDevelopmentUnit();
        } else {
            CBushouList old;
            unit->GetMembers(old);
            CBushouHandle commander = unit->GetCommander();
            // The crew is rebuilt: the old members go home, then those of the list join one by
            // one. The order state is saved before that and given to the commander found
            // afterwards, who may be someone else.
            CUnitOrderState order;
            unit->SaveOrderState(order, commander);
            unit->ReleaseAllToCastles();
            for (POSITION pos = list.GetHeadPosition(); pos;) {
                CBushouHandle g = list.GetNext(pos);
                CShiroHandle home = g->GetCastle();
                if (IsValidShiro(home) && home->HasGeneral(g))
                    home->RemoveGeneral(g);
                unit->AddMember(g);
            }
            unit->RestoreOrderState(order, unit->GetCommander());
            // Former members left out of the new crew are brought into this castle, unless the
            // release already put them there.
            for (POSITION pos = old.GetHeadPosition(); pos;) {
                CBushouHandle g = old.GetNext(pos);
                if (IsValidBushou(g) && !unit->HasMember(g) && !own->HasGeneral(g))
                    own->MoveGeneralIn(g, 1);
            }
        }
        SetUnit(unit);
    } else {
        if (IsValidNaiseiUnit(unit)) {
            // The map entry is removed by the unit's id, so this comes before the disbanding.
            GetUiSink().RemoveMapUnit(unit->GetId());
            own->DisbandNaiseiUnit(unit, 1);
        } else if (GetCurrentWorld()) {
            GetCurrentWorld()->DeleteUnit(ToUnitHandle(unit));
        }
        SetUnit(CNaiseiUnitHandle());
    }
    // True means that the plan is settled, not that a unit exists: it may just have been given up.
    return true;
}

bool CNaiseiDevelopCommand::IsOwnDomainCell(const CMapPoint& p) const
{
    if (!IsMapCell(p))
        return false;
    // The map is asked again, because m_domain was filled in the constructor and would not show
    // that a cell has since gone to another castle.
    CMapCellHandle cell(p);
    return cell->GetCastle().IsEqual(GetCastle()) && !cell->IsUnbuildable();
}

void CNaiseiDevelopCommand::CollectCandidates()
{
    CMapPointList& list = Candidates();
    list.RemoveAll();
    if (!HasPlannedWork())
        return;
    // Walking m_order yields the candidates in work order. A planned cell that is missing from the
    // order is not offered.
    for (int i = 0; i < BlockCells && m_order[i] < BlockCells; ++i) {
        const int index = m_order[i];
        if (GetCellPlan(index) == NoPlan)
            continue;
        const CMapPoint p = GetBlockCell(index);
        if (IsCellWorkable(p.x, p.y) && IsOwnDomainCell(p))
            list.AddTail(p);
    }
}

void CNaiseiDevelopCommand::SortCandidates(CMapPointList& cells)
{
    if (cells.GetCount() < 2)
        return;
    std::vector<CMapPoint> points;
    std::vector<int> keys;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CMapPoint p = cells.GetNext(pos);
        points.push_back(p);
        keys.push_back(GetWorkOrderIndex(IndexOf(p.x, p.y)));
    }
    // An insertion sort that moves points and keys together; the strict comparison leaves equal
    // keys in their former order. Keys 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
    for (size_t i = 1; i < points.size(); ++i) {
        const CMapPoint p = points[i];
        const int k = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1] > k; --j) {
            points[j] = points[j - 1];
            keys[j] = keys[j - 1];
        }
        points[j] = p;
        keys[j] = k;
    }
    cells.RemoveAll();
    for (const CMapPoint& p : points)
        cells.AddTail(p);
}

bool CNaiseiDevelopCommand::IsCellWorkable(int x, int y)
{
    const int index = IndexOf(x, y);
    if (index < 0)
        return false;
    const CMapPoint p(x, y);
    if (!IsMapCell(p))
        return false;
    const int kind = GetCellPlan(index);
    CMapCellHandle cell(p);
    switch (kind) {
    case 0: return cell->CanBuildDryField(p) != 0;
    case 1: case 2: case 3: return cell->CanBuildPaddy(p) != 0;
    case 4: case 5: case 6: return cell->CanBuildTown(p) != 0;
    case 7: return cell->CanBuildFoundry(p) != 0;
    case 11: case 12: case 13: return cell->CanBuildVillage(p) != 0;
    case 14: return cell->CanBuildMarket(p) != 0;
    case 18: return cell->CanBuildSpecialty(p) != 0;
    default: return false;
    }
}

bool CNaiseiDevelopCommand::IsCellAllowed(int x, int y, int object)
{
    const CMapPoint p(x, y);
    const int index = IndexOf(x, y);
    if (index < 0 || !IsMapCell(p))
        return false;
    CMapCellHandle cell(p);
    if (object == NoPlan)
        object = cell->GetKensetsu();
    const int result = cell->GetWorkResult(GetCellPlan(index), object);
    const int resultKind = result == NoPlan ? NoPlan : GetKensetsuKindOf(result);
    // These kinds ask for a skill of the first member: agriculture for 3, commerce for 6,
    // construction for 13. A leader who is not the player's is let through for 13, and for 3 and 6
    // on the advanced level. Without a valid leader the work is not allowed.
    if (resultKind == 3 || resultKind == 6 || resultKind == 13) {
        CBushouList list;
        GetMembers(list);
        if (list.GetCount() == 0)
            return false;
        CBushouHandle leader = list.GetHead();
        if (!IsValidBushou(leader))
            return false;
        if (!leader->IsPlayerGeneral()) {
            if (resultKind == 13)
                return true;
            if (CGameStateHandle(0)->IsAdvancedLevel())
                return true;
        }
        if (resultKind == 3)
            return leader->HasAgricultureSkill() != 0;
        if (resultKind == 6)
            return leader->HasCommerceSkill() != 0;
        return leader->HasConstructionSkill() != 0;
    }
    // Other works are allowed as long as they would change what stands on the cell.
    return result != object;
}

int CNaiseiDevelopCommand::StartCellWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return 0;
    const CMapPoint p = unit->GetPosition();
    const int kind = GetCellPlan(IndexOf(p.x, p.y));
    // Set before the early returns, so that a cell without a plan leaves the members with order 0.
    // GetWorkCost later reads this code to find the bonus.
    unit->SetMembersOrder(GetDevelopOrderCode(kind));
    if (kind == NoPlan)
        return 0;
    const int next = NextKindOf(p, kind);
    int amount = next == NoPlan ? INT_MAX : GetKensetsuWorkAmount(p, next);
    if (amount == INT_MAX)
        return 0;
    // A unit that is not the player's has less to do: an amount of 200 becomes 160.
    if (!unit->IsPlayerUnit())
        amount = PercentOfInt(amount, 80);
    return amount;
}

void CNaiseiDevelopCommand::GetWorkCost(int& bonusKind, int& cellCost)
{
    // OnCellDone turns 1, 2 and 3 into agriculture, commerce and construction experience, and 0
    // into none. Order 11 counts as commerce where the target's country has specialty gold.
    bonusKind = 0;
    cellCost = 0;
    CNaiseiUnitHandle unit = GetUnit();
    const CMapPoint target = GetTarget();
    if (IsValidNaiseiUnit(unit)) {
        switch (unit->GetOrderCode()) {
        case 7: bonusKind = 1; break;
        case 8: bonusKind = 2; break;
        case 9: case 10: case 12: bonusKind = 3; break;
        case 11:
            bonusKind = IsMapCell(target) && GetSpecialtyGold(CMapCellHandle(target)->GetCountryId()) != 0 ? 2 : 0;
            break;
        default: break;
        }
    }
    if (IsMapCell(target)) {
        const int next = NextKindOf(target, GetCellPlan(IndexOf(target.x, target.y)));
        const int cost = next == NoPlan ? INT_MAX : GetKensetsuWorkCost(target, next);
        cellCost = cost == INT_MAX ? 0 : cost;
    }
}

void CNaiseiDevelopCommand::OnCellDone()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    const CMapPoint p = unit->GetPosition();
    if (!IsMapCell(p))
        return;
    const int index = IndexOf(p.x, p.y);
    // Read before the plan is cleared below, because ApplyWork and the grants at the end need it.
    const int kind = GetCellPlan(index);
    CMapCellHandle cell(p);
    cell->ApplyWork(p, kind);
    GetUiSink().RefreshMapCell(p.x, p.y);
    SetCellPlan(index, NoPlan, NoPlan);
    RemoveFromWorkOrder(index);

    int bonusKind = 0;
    int cost = 0;
    // This has to run while the members still hold the order of the finished work. After
    // SetMembersOrder(0) the bonus kind would be 0.
    GetWorkCost(bonusKind, cost);
    CBushouList list;
    GetMembers(list);
    const int n = static_cast<int>(list.GetCount());
    int merit = GetKensetsuWorkMerit(p, cell->GetKensetsuKind());
    // A work that brings nothing shares nothing.
    if (merit == INT_MAX)
        merit = 0;
    // The merit is split evenly and rounded down, but each member gets at least 1: 10 among four
    // gives 2 each, and 3 among four gives 1.
    int share = n > 0 ? merit / n : merit;
    if (share < 1)
        share = 1;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle g = list.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        g->AddMerit(share);
        // The draw of 0 to 3 makes this 3 to 6 points, anew for each general.
        const int gain = 3 + RandomBelow(4);
        if (bonusKind == 1)
            g->AddAgricultureExperience(gain);
        else if (bonusKind == 2)
            g->AddCommerceExperience(gain);
        else if (bonusKind == 3)
            g->AddConstructionExperience(gain);
    }
    CShiroHandle own = GetCastle();
    CDaimyouHandle owner = IsValidShiro(own) ? own->GetOwner() : CDaimyouHandle();
    if (IsValidDaimyou(owner)) {
        // Building the foundry or market spends the owner's grant, so RefreshAllowances finds no
        // right in it afterwards.
        if (kind == 7)
            owner->ClearFoundryGrant();
        else if (kind == 14)
            owner->ClearMarketGrant();
    }
    unit->SetMembersOrder(0);
}

void CNaiseiDevelopCommand::OnNoWork()
{
    CNaiseiUnitHandle unit = GetUnit();
    if (IsValidNaiseiUnit(unit))
        unit->SetMembersOrder(0);
    // The plan is written back before the unit is given up.
    OnExecuted();
    CShiroHandle own = GetCastle();
    // The message comes before the disbanding, while the unit still has its commander. Units of
    // the computer and of delegated castles go without it.
    if (IsValidNaiseiUnit(unit) && unit->IsPlayerUnit() && !unit->IsCastleDelegated()) {
        CBushouHandle commander = unit->GetCommander();
        ShowBushouMessage(commander, GetMessageText(4080, 2, commander, own), 15);
    }
    if (IsValidNaiseiUnit(unit)) {
        GetUiSink().RemoveMapUnit(unit->GetId());
        if (IsValidShiro(own))
            own->DisbandNaiseiUnit(unit, 0);
    } else if (unit.Get() && GetCurrentWorld()) {
        GetCurrentWorld()->DeleteUnit(ToUnitHandle(unit));
    }
    SetUnit(CNaiseiUnitHandle());
}

void CNaiseiDevelopCommand::OnExecuted()
{
    CShiroHandle own = GetCastle();
    // The counterpart of the loading in the constructor. The marks receive the kinds as fitted by
    // GetCellPlan.
    for (POSITION pos = m_domain.GetHeadPosition(); pos;) {
        const CMapPoint p = m_domain.GetNext(pos);
        CMapCellHandle(p)->SetPlanMark(GetCellPlan(IndexOf(p.x, p.y)));
    }
    if (IsValidShiro(own))
        std::memcpy(own->GetPlanOrder(), m_order, BlockCells);
    CNaiseiUnitCommand::OnExecuted();
}

void CNaiseiDevelopCommand::ClearPlan()
{
    CNaiseiUnitHandle unit = GetUnit();
    int kept = NoPlan;
    // The cell that the unit is working on keeps its plan. The others are cleared through
    // SetCellPlan, which hands back a foundry or market right.
    if (IsValidNaiseiUnit(unit) && unit->IsAtWorkSite()) {
        const CMapPoint p = unit->GetPosition();
        const int index = IndexOf(p.x, p.y);
        if (index >= 0)
            kept = index;
    }
    for (POSITION pos = m_domain.GetHeadPosition(); pos;) {
        const CMapPoint p = m_domain.GetNext(pos);
        const int index = IndexOf(p.x, p.y);
        if (index != kept)
            SetCellPlan(index, NoPlan, NoPlan);
    }
    std::memset(m_order, NoPlan, sizeof m_order);
    // The kept cell becomes the sole entry. Without one kept is NoPlan, and the order stays empty.
    m_order[0] = static_cast<uint8_t>(kept);
}

bool CNaiseiDevelopCommand::CheckSubject()
{
    static const char kNoCastle[] = "城池不存在。";
    if (!CNaiseiUnitCommand::CheckSubject())
        return false;
    CShiroHandle own = GetCastle();
    if (!IsValidShiro(own)) {
        std::snprintf(GetTextBuffer(), 512, "%s", kNoCastle);
        SetFailureText(GetTextBuffer());
        return false;
    }
    CNaiseiUnitHandle unit = own->GetNaiseiUnit();
    if (IsValidNaiseiUnit(unit) && unit->HasActed()) {
        const char* text = GetMessageTextRecords(3170, 0, nullptr);
        // A missing message gives an empty text, and the "%s" keeps percent signs in the message
        // from being read as formats.
        std::snprintf(GetTextBuffer(), 512, "%s", text ? text : "");
        SetFailureText(GetTextBuffer());
        return false;
    }
    return true;
}

namespace {

CCommand* BuildDevelopCommand(const COrderRequest& r)
{
    // The builder is registered for several orders, so it picks out the develop variant itself.
    // Null means that it has no command for the request.
    if (r.variant != ORDER_VARIANT_DEVELOP || !IsValidShiro(r.atCastle))
        return nullptr;
    return new CNaiseiDevelopCommand(r.phase, r.atCastle);
}

} // namespace

void RegisterDevelopOrders()
{
    // Both factories share the builder, which is entered for ORDER_NONE as well as for the
    // development orders.
    for (int factory : {ORDER_FACTORY_POST_TURN_UNIT, ORDER_FACTORY_PRE_TURN_UNIT}) {
        RegisterOrderBuilder(factory, ORDER_NONE, ORDER_NONE, BuildDevelopCommand);
        RegisterOrderBuilder(factory, ORDER_CLEAR_LAND, ORDER_BUILD_MARKET, BuildDevelopCommand);
    }
}
