/*
 * Creates an army's units from its corps, places them on the map and answers whether a besieged
 * castle gives up. Creation puts the units into the army's reserve list; placement reads the
 * manager's acting list instead, through a cursor that BeginPlacement sets to the head and
 * PlaceButai moves on. The placement helpers answer whether a unit is still waiting, so a false
 * answer ends the run. Automatic placement tries castle cells or the leaders' areas first and
 * fills a deployment zone with the rest. The computer's controller works out its surrender from a
 * score, while the player's asks.
 */
#include "battle/model/WarGundanController.h"

#include "battle/model/WarAreaMask.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarButaiBody.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarGundanStaff.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "records/GundanUnit.h"
#include "world/Validity.h"

namespace {
const int kUprisingCrest = 64;
const int kIndependentCrest = -2;


// Null while no battle manager is current; placement then behaves as if no unit were waiting.
CWarButaiPtrList* ActingList()
{
    CWarManager* manager = CurrentWarManager();
    return manager ? &manager->GetActingList() : nullptr;
}

// An uprising is tested before independence, so a corps that is both shows the uprising crest. The
// handle is used unchecked and must be valid.
int CrestOf(CGundanUnitHandle corps)
{
    if (corps->IsUprising())
        return kUprisingCrest;
    if (corps->IsIndependent())
        return kIndependentCrest;
    const CDaimyouHandle d = corps->GetDaimyou();
    return IsValidDaimyou(d) ? d->GetCrest() : 0;
}

// The corps' generals as new units at the end of the reserve list; the first
// of the army's own corps leads it.
void CreateUnits(CWarGundan& army, CGundanUnitHandle corps, int reinforcement)
{
    CBushouList members;
    corps->GetMembers(members);
    bool first = !reinforcement;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        const CBushouHandle g = members.GetNext(pos);
        // An invalid general is skipped before the first flag is cleared, so the command falls to
        // the first valid one.
        if (!IsValidBushou(g))
            continue;
        CWarButaiHead* head = new CWarButaiHead;
        head->Attach(new CWarButaiBody(&army, g, reinforcement));
        if (first && army.GetShushou())
            head->InsertWrapper(army.GetShushou());
        first = false;
        // The reserve list owns the head from here on.
        army.GetReserveList().AddTail(head);
    }
}

bool IsFreeCell(const CWarMap& map, CPoint cell)
{
    const CWarManager* manager = CurrentWarManager();
    return map.IsValidCell(cell) && !(manager && manager->IsAnyButaiAt(cell));
}

// Cells of the army's command areas, as its leaders registered them on its command-area map.
bool IsInCommandArea(const CWarGundan& army, CPoint cell)
{
    const CWarMap* map = CWarMap::Get();
    return map && map->IsInMeireiArea(cell.x, cell.y, army.GetIndex());
}
} // namespace

// Unit creation.

void CWarGundanController::CreateButai(CWarGundan& army, CGundanUnitHandle corps, int code,
                                       CGundanUnitHandle reinforcements)
{
    // With an invalid corps the army gets no staff, units or morale from here.
    if (!IsValidGundanUnit(corps))
        return;
    // The staff is sized by the army's own corps; reinforcements do not count. It must exist
    // before OnStaffSetup at the end, which does nothing without one.
    army.CreateStaff(corps->GetMemberCount());
    army.SetCrestIndex(CrestOf(corps));
    army.SetGold(corps->GetGold());
    army.SetSupplies(corps->GetRations());
    // The side opposite the code: 0 gives 2, 3 gives 1.
    army.SetDirection((code + 2) % 4);
    // Set before CreateUnits, which hangs this wrapper on the first unit it makes.
    army.SetShushou(new CWarShushouButai);
    CreateUnits(army, corps, 0);
    // A commander with no unit to lead would own nothing.
    if (!army.FindShushou()) {
        delete army.GetShushou();
        army.SetShushou(nullptr);
    }
    // Added after the commander check and flagged as reinforcements, so none of them can receive
    // the command.
    if (IsValidGundanUnit(reinforcements))
        CreateUnits(army, reinforcements, 1);
    const int size = CurrentWarMapSize();
    army.SetMaxFieldButai(size == 2 ? 20 : size == 1 ? 10 : 5);
    army.InitMorale();
    OnStaffSetup(army);
}

void CWarGundanController::SetupGundan(CWarGundan& army, CGundanUnitHandle corps, CShiroHandle castle, int code,
                                       CGundanUnitHandle reinforcements)
{
    army.SetCastle(castle);
    CreateButai(army, corps, code, reinforcements);
    // Comes after CreateButai, which would otherwise overwrite side 4 with one worked out from the
    // code.
    army.SetDirection(4);
}

void CWarComGundanController::OnStaffSetup(CWarGundan& army)
{
    if (army.GetStaff())
        army.GetStaff()->OnComputerSetup(army);
}

void CWarUserGundanController::OnStaffSetup(CWarGundan& army)
{
    if (army.GetStaff())
        army.GetStaff()->OnPlayerSetup(army);
}

namespace {
void ShowPlacement(CWarButai* unit, CPoint cell)
{
    CWarManager* manager = CurrentWarManager();
    if (CWarBattleView* view = manager ? manager->GetView() : nullptr) {
        view->ShowPlaceCell(cell);
        view->SetButaiMapObject(unit);
    }
}
} // namespace

void CWarComGundanController::OnPlaced(CWarButai* unit, CPoint cell) { ShowPlacement(unit, cell); }

void CWarUserGundanController::OnPlaced(CWarButai* unit, CPoint cell)
{
    ShowPlacement(unit, cell);
    if (CWarViewButai* drawn = unit ? unit->GetViewButai() : nullptr)
        drawn->RefreshAll();
}

// Placement.

bool CWarGundanController::BeginPlacement()
{
    m_cursor = 0;
    return GetPlacingButai() != nullptr;
}

// The cursor is an index, not a list position. Taking an earlier unit out of the acting list
// during placement would make it skip a unit.
CWarButai* CWarGundanController::GetPlacingButai() const
{
    CWarButaiPtrList* acting = ActingList();
    return acting ? GetButaiAtIndex(*acting, m_cursor) : nullptr;
}

// Does not test whether the cell is free; PlaceOnFreeCell does that for its callers. The cursor
// moves on first, so the answer speaks of the next unit, not of this one.
bool CWarGundanController::PlaceButai(CWarGundan& army, CPoint cell)
{
    CWarButai* unit = GetPlacingButai();
    if (!unit)
        return false;
    ++m_cursor;
    unit->Place(&army, cell.x, cell.y);
    // The cell (-1, -1) uses up the unit's turn, but brings no change of kind, no order and no
    // OnPlaced call.
    if (cell.x == -1 && cell.y == -1)
        return GetPlacingButai() != nullptr;
    CWarMap* map = CWarMap::Get();
    CWarManager* manager = CurrentWarManager();
    // Foot units set down on castle terrain become bow units.
    if (map && unit->GetKind() == kKindFoot && map->IsValidCell(cell)
        && CWarLand::IsCastleKind(map->GetTerrain(cell.x, cell.y)))
        unit->ChangeKind(kKindBow);
    // Starting orders go to units that are neither commander nor deputy. On a size 2 map outside a
    // siege, a unit on a cell with a leader joins that leader. Otherwise, on size 2 or in a size 1
    // siege, army 0 attacks and the other defends. A size 1 field battle and a size 0 map set no
    // order here.
    if (!unit->IsShushou() && !unit->IsFukushou() && map) {
        const int size = map->GetSizeCode();
        const bool siege = manager && manager->IsSiege();
        CWarButai* leader = size == 2 && !siege ? map->GetLeaderAtRaw(&army, cell) : nullptr;
        if (leader)
            unit->SetOrder(kOrderJoin, leader, -1, -1);
        else if (size == 2 || (size == 1 && siege))
            unit->SetOrder(army.GetIndex() == 0 ? kOrderAttack : kOrderDefend, nullptr, -1, -1);
    }
    // Called once kind and order are settled, so the view is told of the unit in its final state.
    OnPlaced(unit, cell);
    return GetPlacingButai() != nullptr;
}

// A taken or invalid cell is no failure: the unit keeps waiting and the answer stays true, so
// callers simply try their next cell.
bool CWarGundanController::PlaceOnFreeCell(CWarGundan& army, CPoint cell)
{
    const CWarMap* map = CWarMap::Get();
    if (!GetPlacingButai())
        return false;
    if (map && IsFreeCell(*map, cell))
        PlaceButai(army, cell);
    return GetPlacingButai() != nullptr;
}

// True at the end means the zone ran out of free cells before the units ran out.
bool CWarGundanController::FillZone(CWarGundan& army, int zone)
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return GetPlacingButai() != nullptr;
    const CSize size = map->GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (map->GetDeployFacing(x, y) == zone && !PlaceOnFreeCell(army, CPoint(x, y)))
                return false;
    return GetPlacingButai() != nullptr;
}

// Handles leaders from the cursor on and stops at the first unit that cannot lead or has no
// formation, so leaders further down the list are not reached. Each one takes a free cell of the
// army's side where enough of its formation falls inside that side and outside command areas
// already claimed.
void CWarGundanController::PlaceLeaders(CWarGundan& army)
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return;
    const CSize size = map->GetSize();
    const int side = army.GetDirection();
    // inZone reads the command-area map, so it is brought up to date before the first search and
    // again after each placement; otherwise the next leader could claim the same ground.
    CWarMap::Get()->ShowMeireiArea(army.GetIndex(), &army);
    auto inZone = [&](CPoint c) {
        return map->IsValidCell(c) && map->GetDeployFacing(c.x, c.y) == side && !IsInCommandArea(army, c);
    };
    while (CWarButai* leader = GetPlacingButai()) {
        const CWarAreaMask* mask = leader->CanLeadJinkei() ? leader->GetJinkei() : nullptr;
        if (!mask)
            return;
        CPoint best(-1, -1);
        int bestScore = 0;
        // A score of 5 is good enough and ends both loops. A cell scoring 5 is taken even if a
        // later one would score 9.
        for (int y = 0; y < size.cy && bestScore < 5; ++y) {
            for (int x = 0; x < size.cx && bestScore < 5; ++x) {
                const CPoint c(x, y);
                if (!inZone(c) || !IsFreeCell(*map, c))
                    continue;
                int score = 0;
                for (int py = 0; py < 5; ++py)
                    for (int px = 0; px < 5; ++px)
                        if (mask->GetPatternCell(px, py) != -1) {
                            // The pattern cell becomes an offset from the centre, is turned to the
                            // formation's facing and then laid on c. With centre (2, 2), pattern
                            // cell (3, 2) is offset (1, 0) before the turn.
                            const CPoint centre = mask->GetCentre();
                            const CPoint t = CWarAreaMask::Turn(CPoint(px - centre.x, py - centre.y), mask->GetFacing());
                            score += inZone(CPoint(c.x + t.x, c.y + t.y));
                        }
                if (score > bestScore) {
                    bestScore = score;
                    best = c;
                }
            }
        }
        // No cell fits even one formation cell, so this leader and those after it are left to the
        // later steps of PlaceAll.
        if (bestScore <= 0)
            return;
        PlaceButai(army, best);
        CWarMap::Get()->ShowMeireiArea(army.GetIndex(), &army);
    }
}

void CWarGundanController::PlaceAll(CWarGundan& army)
{
    BeginPlacement();
    CWarButai* first = GetPlacingButai();
    CWarMap* map = CWarMap::Get();
    CWarManager* manager = CurrentWarManager();
    if (!first || !map || !manager)
        return;
    // The first unit answers for the whole acting list: own corps and reinforcements are not told
    // apart further down.
    const bool main = !first->IsReinforcement();
    if (army.HasCastle() && main) {
        // The keep takes the first unit only while nobody stands on it.
        if (!PlaceOnFreeCell(army, map->GetBaseManager().GetMainCastleCell()))
            return;
        if (CWarPlanner* planner = manager->GetPlanner()) {
            planner->Refresh();
            const CWarPointList& cells = planner->GetPlacementCells();
            for (POSITION pos = cells.GetHeadPosition(); pos;)
                if (!PlaceOnFreeCell(army, cells.GetNext(pos)))
                    return;
        }
        const CWarBaseManager& bases = map->GetBaseManager();
        // GetNextTowerCell moves tower on; the loop ends when it becomes 0.
        for (int tower = bases.GetFirstTower(); tower;)
            if (!PlaceOnFreeCell(army, bases.GetNextTowerCell(tower)))
                return;
    } else if (!manager->IsSiege() && map->GetSizeCode() != 0 && main) {
        PlaceLeaders(army);
        // Followers fill the leaders' command areas.
        const CSize size = map->GetSize();
        // Ends after a pass that places nothing, so units left over when the areas are full cannot
        // keep it running.
        for (bool placed = true; placed && GetPlacingButai();) {
            placed = false;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x) {
                    const CPoint c(x, y);
                    if (map->GetDeployFacing(x, y) == army.GetDirection() && IsInCommandArea(army, c)
                        && IsFreeCell(*map, c) && GetPlacingButai()) {
                        PlaceButai(army, c);
                        placed = true;
                    }
                }
        }
    }
    if (!GetPlacingButai())
        return;
    // Own units fill the army's side. Reinforcements of a castle army come in opposite the enemy:
    // enemy side 1 gives 3. Those of other armies take the next side round: 3 gives 0.
    int zone = army.GetDirection();
    if (!main) {
        const CWarGundan* enemy = manager->GetOtherGundan(&army);
        zone = army.HasCastle() && enemy ? (enemy->GetDirection() + 2) % 4 : (zone + 1) % 4;
    }
    FillZone(army, zone);
}

// The units are placed before the view is refreshed and the phase moves on. Without a manager the
// phase does not advance.
void CWarGundanController::EndPlacementPhase(CWarGundan& army)
{
    PlaceAll(army);
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return;
    if (CWarBattleView* view = manager->GetView())
        view->ShowPlaceMap();
    manager->NextPhase();
}

// Surrender.

namespace {
const char kSurrenderQuestion[] = "開城嗎？";

// Either the corps or its commander being independent is enough. The commander must be valid, as
// it is used unchecked.
bool IsIndependentForce(const CWarGundan& army, CBushouHandle commander)
{
    const CGundanUnitHandle corps = army.GetUnitHandle();
    return (IsValidGundanUnit(corps) && corps->IsIndependent()) || commander->IsIndependent();
}
} // namespace

// False means the castle holds. That is also the answer when either side lacks a valid commander,
// or a daimyou or lord needed for the score, and when the enemy is an independent force.
bool CWarComGundanController::AskSurrender(CWarGundan& army)
{
    CWarManager* manager = army.GetManager();
    const CShiroHandle castle = army.GetCastleHandle();
    if (IsValidShiro(castle) && castle->IsMainCastle()) {
        const CDaimyouHandle owner = castle->GetOwner();
        // A daimyou down to one country does not give up a main castle.
        if (IsValidDaimyou(owner) && owner->CountCountries() == 1)
            return false;
    }
    CWarGundan* enemy = manager ? manager->GetOtherGundan(&army) : nullptr;
    const CWarButai* own = army.FindShushou();
    const CWarButai* other = enemy ? enemy->FindShushou() : nullptr;
    const CBushouHandle g = own ? own->GetBushou() : CBushouHandle();
    const CBushouHandle e = other ? other->GetBushou() : CBushouHandle();
    if (!enemy || !IsValidBushou(g) || !IsValidBushou(e) || IsIndependentForce(*enemy, e))
        return false;
    // Fixed values for an independent defender, who has no daimyou relations to draw on. Otherwise
    // half the friendship between the daimyous and the affinity distance between the two lords
    // replace them.
    int f = 20;
    int a = 30;
    if (!IsIndependentForce(army, g)) {
        const CDaimyouHandle mine = g->GetDaimyou();
        const CDaimyouHandle theirs = e->GetDaimyou();
        const CBushouHandle lord = g->GetLordBushou();
        const CBushouHandle enemyLord = e->GetLordBushou();
        if (!IsValidDaimyou(mine) || !IsValidDaimyou(theirs) || !IsValidBushou(lord) || !IsValidBushou(enemyLord))
            return false;
        f = mine->GetFriendship(theirs) / 2;
        a = lord->GetAffinityDistance(enemyLord);
    }
    return SurrendersAt(SurrenderScore(army.GetMorale(), a, f, manager->GetDaysLeft(),
                                       army.CountList(CWarGundan::FieldList),
                                       enemy->CountList(CWarGundan::FieldList),
                                       manager->IsAdvancedPlayerVsComputer(enemy, &army)));
}

// With morale 10, affinity 30, friendship 20, 5 days left, 2 own and 5 enemy units: 20 x 3 + 15 x
// 2 - 5 = 85, or 95 with the handicap. There is no lower limit; SurrendersAt deals with 0 and
// below.
int CWarComGundanController::SurrenderScore(int morale, int affinity, int friendship, int daysLeft, int ownField,
                                            int enemyField, bool handicap)
{
    const int b = handicap ? 15 : 10;
    const int score = (morale + affinity - friendship) * 3 + (daysLeft + b) * ownField - enemyField;
    return score > 100 ? 100 : score;
}

bool CWarComGundanController::SurrendersAt(int score)
{
    // The castle holds with the score's chance.
    if (score <= 0)
        return true;
    // A score of 85 leaves a 15 percent chance of surrender.
    return !PercentChance(score);
}

bool CWarUserGundanController::AskSurrender(CWarGundan& army)
{
    (void)army;
    // Without a window the castle holds.
    return GetUiSink().AskYesNo(kSurrenderQuestion, false);
}
