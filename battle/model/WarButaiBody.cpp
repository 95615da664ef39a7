/*
 * Holds the state of one battle unit (general, soldiers, kind, patterns, order, cell, facing, move
 * points, supply role) and the rules that change it. BeginPhase opens a unit's turn: status
 * recovery, command range, fire losses, then fresh move points. MoveTo spends those points and
 * FinishAction closes the turn with its captures and flags. Losses pass through LoseTroopsTo,
 * while Rout and Defect settle how a unit leaves its army. The on-screen counterpart m_drawn may
 * be null, so each use is guarded and the rules still run without it.
 */
#include "battle/model/WarButaiBody.h"

#include "battle/model/WarAreaMask.h"
#include "battle/model/WarButaiController.h"
#include "battle/model/WarSituation.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarRouteSearch.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

namespace {
const uint32_t kSupplyFoundMessage = 6140;
const uint32_t kBurntMessage = 6192;
const uint32_t kTowerTakenMessage = 6006;
const uint32_t kTowerRetakenMessage = 6007;
const int kTowerSound = 56;
const int kDoubledBattleGeneral = 26;

// Counts steps along the two axes, so a diagonal neighbour is 2 away: from (2,3) to (4,2) gives 2
// + 1 = 3.
int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Neighbouring heights differ by less than 2 (off the map counts as level).
bool WithinOneStep(CPoint a, CPoint b)
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return true;
    return std::abs(map->GetHeightChecked(a.x, a.y) - map->GetHeightChecked(b.x, b.y)) < 2;
}

// The ship kind of a naval battle.
int ShipKind(const CBushou& g)
{
    // The ironclad test comes first and so outranks clan and rank. Of the others, those outside a
    // clan or of rank 4 or 5 get the sekibune, the rest the atakebune.
    if (g.HasIronclad())
        return kKindTekkousen;
    if (!g.IsInClan() || g.IsRank5() || g.IsRank4())
        return kKindSekibune;
    return kKindAtakebune;
}

// The escape bonus of the corps' home ground on the strategic map.
int HomeGroundBonus(CGundanUnitHandle corps)
{
    if (!IsValidGundanUnit(corps))
        return 0;
    CMapCellHandle cell(corps->GetPosition());
    // The construction kind is judged before the terrain. Kinds 0 to 7 and 11 to 16 are settled by
    // it alone, for example 5 gives 40 and 15 gives 0; 8 to 10 and those above 16 go on to the
    // cell value and then the terrain class.
    const int kind = cell->GetKensetsuKind();
    if (kind == 0)
        return 10;
    if ((kind >= 1 && kind <= 3) || kind == 15 || kind == 16)
        return 0;
    if ((kind >= 4 && kind <= 7) || (kind >= 11 && kind <= 14))
        return 40;
    if (IsCellValueZero(cell, 0))
        return 20;
    switch (cell->GetTerrainClass()) {
    case 2:
    case 8:
    case 9:
    case 10: return 40;
    case 3:
    case 11: return 10;
    default: return 0;
    }
}

// True when the castle is a main castle and its owner holds exactly one country. GetEscapeChance
// takes 30 off for it.
bool IsLastStand(CShiroHandle castle)
{
    if (!IsValidShiro(castle) || !castle->IsMainCastle())
        return false;
    const CDaimyouHandle owner = castle->GetOwner();
    return IsValidDaimyou(owner) && owner->CountCountries() == 1;
}

// Without a state machine the message is dropped; a null text is shown as an empty string.
void ShowUnitMessage(CWarStateMachine* sm, CWarButai* unit, const char* text)
{
    if (sm)
        sm->ShowMessage(unit, text ? text : "", 58);
}
} // namespace

CWarButaiBody::CWarButaiBody(CWarGundan* army, CBushouHandle general, int reinforcement)
    : m_general(general), m_reinforcement(reinforcement ? 1 : 0), m_situation(new CWarSituation(this)), m_army(army)
{
    // Without a valid general the soldiers and starting merit keep their initial values, and
    // ChooseKind falls back to foot.
    if (IsValidBushou(general)) {
        m_soldiers = general->GetSoldiers();
        m_startMerit = general->GetMerit();
    }
    m_order.reset(new CWarButaiOrder);
    if (IsValidBushou(general) && general->IsConfused())
        Confuse();
    // The kind object must exist before AddPatterns below, and before GetKind or GetMaxMovePoints
    // is called, since those dereference m_kind without a check.
    m_kind.reset(new CWarButaiKind(ChooseKind(general), general));
    if (IsPlayerGeneral())
        m_controller.reset(new CWarUserButaiController);
    else
        m_controller.reset(new CWarComButaiController);
    // The ordinary pattern goes in for each unit whatever its kind; the kind then adds its own to
    // the same list.
    m_patterns.AddUnique(kPatternTsuujou);
    m_kind->AddPatterns(m_patterns);
}

CWarButaiBody::~CWarButaiBody() = default;

// A naval battle overrides the troop type, so even cavalry gets a ship there. In other battles
// troop type 3 still gives a ship, and a type outside 1 to 4 becomes foot.
int CWarButaiBody::ChooseKind(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return kKindFoot;
    const CWarManager* manager = CurrentWarManager();
    if (manager && manager->IsNavalBattle())
        return ShipKind(*general.Get());
    switch (general->GetTroopType()) {
    case 1: return kKindCavalry;
    case 2: return kKindGunner;
    case 3: return ShipKind(*general.Get());
    case 4: return kKindMountedGun;
    default: return kKindFoot;
    }
}

// The situation is updated even for a null head; only the return value tells the two cases apart.
bool CWarButaiBody::SetHead(CWarButai* head)
{
    m_head = head;
    m_situation->SetButai(Self());
    return head != nullptr;
}

// Availability.

bool CWarButaiBody::Offers(int command, int mode, bool needsGrant) const
{
    // Mode 2 refuses every command. Mode 1 passes this test for all of them, and any other mode
    // passes only those that need no grant: mode 0 lets CanKonran go on to the rules but stops
    // CanGiden.
    if (mode == 2 || (needsGrant && mode != 1))
        return false;
    // The test is a range over the command numbers, so a command inserted between these two also
    // needs a fast horse. The stock is only checked here; UseHayauma takes the horse.
    const bool spendsHorse = command >= kCmdChangeJinkei && command <= kCmdKouyuu;
    if (spendsHorse && m_hayauma <= 0)
        return false;
    return MeetsCommandRules(command);
}

bool CWarButaiBody::CanKonran(int mode) const { return Offers(kCmdKonran, mode, false); }
bool CWarButaiBody::CanHouka(int mode) const { return Offers(kCmdHouka, mode, false); }
bool CWarButaiBody::CanChouhatsu(int mode) const { return Offers(kCmdChouhatsu, mode, false); }
bool CWarButaiBody::CanGiden(int mode) const { return Offers(kCmdGiden, mode, true); }
bool CWarButaiBody::CanShikiteika(int mode) const { return Offers(kCmdShikiteika, mode, true); }
bool CWarButaiBody::CanDoushiuchi(int mode) const { return Offers(kCmdDoushiuchi, mode, true); }
bool CWarButaiBody::CanRyuugen(int mode) const { return Offers(kCmdRyuugen, mode, true); }
bool CWarButaiBody::CanWakuran(int mode) const { return Offers(kCmdWakuran, mode, true); }
bool CWarButaiBody::CanNaiou(int mode) const { return Offers(kCmdNaiou, mode, true); }
bool CWarButaiBody::CanIkkatsu(int mode) const { return Offers(kCmdIkkatsu, mode, true); }
bool CWarButaiBody::CanChangeJinkei(int mode) const { return Offers(kCmdChangeJinkei, mode, true); }
bool CWarButaiBody::CanKankoku(int mode) const { return Offers(kCmdKankoku, mode, true); }
bool CWarButaiBody::CanKobu(int mode) const { return Offers(kCmdKobu, mode, true); }
bool CWarButaiBody::CanShutsujin(int mode) const { return Offers(kCmdShutsujin, mode, true); }
bool CWarButaiBody::CanKouyuu(int mode) const { return Offers(kCmdKouyuu, mode, true); }
bool CWarButaiBody::CanKabegoe(int mode) const { return Offers(kCmdKabegoe, mode, false); }

// Policies are given on the large map, and on the medium one in a castle battle.
bool CWarButaiBody::CanOrderAttack(int mode) const
{
    const int size = CurrentWarMapSize();
    return mode != 2 && (size == 2 || (size == 1 && IsCurrentWarSiege()));
}
bool CWarButaiBody::CanOrderDefend(int mode) const { return CanOrderAttack(mode); }
bool CWarButaiBody::CanOrderRetreat(int mode) const { return CanOrderAttack(mode); }
bool CWarButaiBody::CanOrderJoin(int mode) const
{
    // Narrower than the other three policies: reinforcements cannot join, and the medium map of a
    // castle battle does not qualify.
    return mode != 2 && !IsReinforcement() && CurrentWarMapSize() == 2 && !IsCurrentWarSiege();
}

bool CWarButaiBody::CanWithdraw(int mode) const
{
    const CWarMap* map = CWarMap::Get();
    // On top of the common command rules, the unit must stand on the edge of the map.
    return Offers(kCmdWithdraw, mode, false) && map && map->IsButaiOnEdge(Self());
}

// Status.

void CWarButaiBody::BeConfused() { Self()->Confuse(); }

bool CWarButaiBody::BeProvoked()
{
    Provoke();
    return true;
}

void CWarButaiBody::Confuse()
{
    m_status.SetConfused();
    if (m_drawn)
        m_drawn->ShowOverheadMark();
}

// Phases.

bool CWarButaiBody::BeginPhase(CWarStateMachine* sm)
{
    // Answers false only when fire has wiped the unit out. It has then been sent into retreat, and
    // its acted flag and move points are not reset.
    CWarButai* self = Self();
    m_status.Recover(sm, *self);
    // The command flag is taken afresh from the cell where the unit starts the phase; CanAct reads
    // this stored value until it is set again.
    SetCanAct(m_army && m_army->IsInShushouArea(m_cell));
    const CWarMap* map = CWarMap::Get();
    if (map && map->IsValidCell(m_cell) && map->IsBurning(m_cell)) {
        // The bound of the random loss grows with the unit: 1000 soldiers give 1000 / 10 + 20 =
        // 120. The floor of 0 lets fire destroy a unit, which TakeDamage does not.
        LoseTroopsTo(RandomBelow(m_soldiers / 10 + 20) + 1, 0);
        if (m_soldiers == 0) {
            ShowUnitMessage(sm, self, GetMessageText(kBurntMessage, 1, m_general));
            if (m_army)
                m_army->RetreatButai(self);
            return false;
        }
    }
    self->ClearActed();
    self->ResetMovePoints();
    return true;
}

int CWarButaiBody::ResetMovePoints()
{
    m_movePoints = GetMaxMovePoints();
    return m_movePoints;
}

int CWarButaiBody::GetMaxMovePoints() const { return m_kind->GetMaxMovePoints(); }

void CWarButaiBody::ClearActed()
{
    m_acted = 0;
    if (m_drawn)
        m_drawn->UpdateDepth();
}

void CWarButaiBody::FinishAction()
{
    CWarButai* self = Self();
    // The search for the hidden supply unit is made from the cell where the action ended, before
    // captures are settled.
    DetectSupplyUnit();
    CWarMap* map = CWarMap::Get();
    CWarManager* manager = CurrentWarManager();
    // Result 1 moves morale by 10 on both sides and announces a tower, as retaken if the army has
    // a castle. Result 2 marks the army as occupier with the manager.
    const int captured = map ? map->CheckCapture(self) : 0;
    if (captured == 1 && m_army && manager) {
        m_army->AddMorale(10);
        if (CWarGundan* enemy = GetEnemyGundan())
            enemy->ReduceMorale(10, 0);
        PlaySoundEffect(kTowerSound, 0);
        const uint32_t id = m_army->HasCastle() ? kTowerRetakenMessage : kTowerTakenMessage;
        manager->ShowButaiMessage(self, GetMessageText(id, 1, m_general), 58);
    } else if (captured == 2 && manager) {
        manager->SetOccupied(m_army);
    }
    // The flags are settled before the label and info refresh, so that both are redrawn after the
    // unit counts as having acted.
    m_acted = 1;
    m_following = 0;
    m_leadingMove = 0;
    m_acting = 0;
    RefreshLabel();
    if (CWarBattleView* view = CurrentWarView())
        view->RefreshInfo();
}

void CWarButaiBody::DetectSupplyUnit()
{
    const CWarButai* self = Self();
    // Only a strategist, or a unit whose general has ninja, looks for supplies at all.
    if (!self->IsGunshi() && !(IsValidBushou(m_general) && m_general->HasNinja()))
        return;
    CWarGundan* enemy = GetEnemyGundan();
    if (!enemy)
        return;
    CWarButai* supply = nullptr;
    const CWarButaiPtrList& field = enemy->GetFieldList();
    // The loop stops at the first supply unit in the enemy's field list; later ones are not
    // considered, even if that first one is already known.
    for (POSITION pos = field.GetHeadPosition(); pos && !supply;) {
        CWarButai* unit = field.GetNext(pos);
        if (unit->IsSupplyUnit())
            supply = unit;
    }
    if (!supply || supply->IsKnownSupplyUnit())
        return;
    const int d = Distance(m_cell, supply->GetCell());
    if (d >= 3)
        return;
    const int chance = ClampInt(d * 15 + GetIntelligence() - supply->GetCommand(), 1, 90);
    if (!PercentChance(chance))
        return;
    supply->RevealSupplyUnit();
    const CWarButai* commander = enemy->GetFirstShushou();
    const CBushouHandle enemyCommander = commander ? commander->GetBushou() : CBushouHandle();
    if (CWarManager* manager = CurrentWarManager())
        manager->ShowButaiMessage(Self(),
                                  GetMessageText(kSupplyFoundMessage, 3, m_general, enemyCommander, supply->GetBushou()),
                                  58);
}

// Movement and placement.

void CWarButaiBody::MoveTo(int x, int y, int withFormation)
{
    CWarMap* map = CWarMap::Get();
    // An illegal goal or a unit not on the map ends the call silently, with cell and points
    // unchanged.
    if (!map || !map->IsInside(x, y) || !map->IsValidCell(m_cell))
        return;
    CWarButai* self = Self();
    CWarRouteSearch& reach = map->GetReachSearch();
    // A leader moving with its formation goes as far as the formation's reach.
    if (withFormation && self->CanLeadJinkei() && self->GetJinkei())
        map->ComputeReachOf(m_cell.x, m_cell.y, self, nullptr);
    else
        reach.SearchReach(m_cell.x, m_cell.y, GetKindClass(), self);
    // The cost is read from the same search object after either branch, so ComputeReachOf has to
    // leave its result there just as SearchReach does.
    const int32_t cost = reach.GetCost(x, y);
    if (cost == kWarUnreached)
        return;
    // The path must be traced while m_cell still holds the starting cell. It runs from goal to
    // start, so it is walked from the tail to get the marching order; the start is skipped and the
    // goal appended.
    if (m_drawn) {
        CWarPointList back;
        reach.TracePath(x, y, m_cell.x, m_cell.y, back);
        CWarPointList path;
        for (POSITION pos = back.GetTailPosition(); pos;) {
            const CPoint step = back.GetPrev(pos);
            if (!(step == m_cell))
                path.AddTail(step);
        }
        path.AddTail(CPoint(x, y));
        m_drawn->AddToAnimation(path);
    }
    m_cell = CPoint(x, y);
    // The search cost of the goal is what the move takes from the points, whether or not a path
    // was animated.
    SpendMovePoints(cost);
}

void CWarButaiBody::EndMove(CWarViewManager* view)
{
    const int type = GetOrderType();
    const int opposite = OppositeDirection(m_facing);
    // Type 5 is the retreat order, and such a unit turns about after its move whatever its goal.
    if (type == 5) {
        Self()->TurnTo(opposite, view);
        return;
    }
    const CPoint target = GetOrderCell();
    const CWarMap* map = CWarMap::Get();
    // For move (4) and gate (8) orders an x of -1 means that no cell was given. The unit turns
    // about only when the goal's enclosure number is lower than its own: from 3 to 1 it turns,
    // from 1 to 3 it keeps its facing.
    if ((type == 4 || type == 8) && target.x != -1 && map) {
        const int here = map->GetEnclosures().GetNumber(m_cell);
        const int there = map->GetEnclosures().GetNumber(target);
        if (here != CWarSetFieldKuruwa::None && here > there)
            Self()->TurnTo(opposite, view);
    }
}

CPoint CWarButaiBody::GetFacingOffset() const { return GetDirectionOffset(m_facing); }

void CWarButaiBody::TurnTo(int facing, CWarViewManager* view)
{
    SetFacing(facing);
    if (m_drawn)
        m_drawn->SetHold(view ? view->GetRotation() : 0);
}

int CWarButaiBody::Place(CWarGundan* army, int x, int y)
{
    // The cell is set in any case, but during set-up the facing and move points are left alone and
    // the answer is 1.
    m_cell = CPoint(x, y);
    CWarManager* manager = CurrentWarManager();
    if (!manager || manager->IsSettingUp())
        return 1;
    int f = manager->GetPlacementFacing();
    // A placement facing of 4 means that it is derived from the other army. If that army's
    // direction is 1, f becomes 3 and the unit faces (3 + 2) % 4 = 1. Without another army f is 0
    // and the unit faces 2.
    if (f == 4) {
        const CWarGundan* other = manager->GetOtherGundan(army);
        f = other ? (other->GetDirection() + 2) % 4 : 0;
    }
    SetFacing((f + 2) % 4);
    return ResetMovePoints();
}

void CWarButaiBody::RemoveFromMap()
{
    // The view is updated while m_cell still holds the old position; clearing it first would lose
    // the place to update. The cell (-1, -1) then marks the unit as off the map.
    CWarBattleView* view = CurrentWarView();
    if (view && m_drawn)
        view->SetButaiMapValue(Self());
    m_cell = CPoint(-1, -1);
}

void CWarButaiBody::OnRetreat() { Self()->RemoveFromMap(); }
void CWarButaiBody::OnCaptured() { Self()->RemoveFromMap(); }

// Soldiers and losses.

int CWarButaiBody::LoseTroopsTo(int n, int floor)
{
    // Returns the soldiers left, not the number lost: 30 soldiers losing 50 with a floor of 1
    // leave 1. Wounded are not recorded here; TakeDamage adds them.
    int s = m_soldiers - n;
    if (s < 1)
        s = 0;
    if (s < floor)
        s = floor;
    m_soldiers = s;
    RefreshLabel();
    return s;
}

int CWarButaiBody::TakeDamage(int n)
{
    // A unit keeps one soldier from a combat loss; with none left there is nothing to lose.
    n = ClampInt(n, 0, m_soldiers > 1 ? m_soldiers - 1 : 0);
    // The clamped number is both lost and counted as wounded: 500 soldiers hit for 700 lose 499
    // and keep 1.
    LoseTroopsTo(n, 0);
    if (m_soldiers > 0)
        AddWounded(n);
    return m_soldiers;
}

int CWarButaiBody::AddWounded(int n)
{
    if (n <= 0)
        return m_wounded;
    // Horses and guns lost follow from the wounded: 90 wounded cost 60 plus a random part bounded
    // by 30. Mounted gunners lose that same number of each, and foot and ships none.
    const int e = n * 2 / 3 + RandomBelow(n / 3);
    switch (GetKind()) {
    case kKindCavalry: m_horsesLost += e; break;
    case kKindMountedGun:
        m_horsesLost += e;
        m_gunsLost += e;
        break;
    case kKindGunner: m_gunsLost += e; break;
    default: break;
    }
    m_wounded += n;
    return m_wounded;
}

// Acts only on a unit with no soldiers and gives it a single one; otherwise it changes nothing and
// answers false.
bool CWarButaiBody::Revive()
{
    if (m_soldiers != 0)
        return false;
    m_soldiers = 1;
    return true;
}

int CWarButaiBody::GetEscapeChanceAgainst(const CWarButai* attacker) const
{
    // An attacker without a valid general, or one led by an uprising or a captain from the pool,
    // never prevents the escape.
    const CBushouHandle a = attacker ? attacker->GetBushou() : CBushouHandle();
    if (!IsValidBushou(a) || a->IsUprising() || a->IsCaptainPoolMember())
        return 100;
    return GetEscapeChance();
}

int CWarButaiBody::GetEscapeChance() const
{
    const CBushouHandle g = m_general;
    if (!IsValidBushou(g) || g->IsUprising() || g->IsCaptainPoolMember())
        return 100;
    const CShiroHandle castle = m_army ? m_army->GetCastleHandle() : CShiroHandle();
    // This treasure makes escape certain, except when the army's castle is a main castle and the
    // general's own lord is down to one country.
    if (g->HasTreasureKind6()) {
        const CDaimyouHandle d = g->GetDaimyou();
        const bool lastProvince = IsValidShiro(castle) && castle->IsMainCastle() && IsValidDaimyou(d)
                                  && d->CountCountries() == 1;
        if (!lastProvince)
            return 100;
    }
    const CWarGundan* enemy = GetEnemyGundan();
    // The more enemy units in the field, the harder the escape: 5 cost 10 points, 6 cost 30, 11
    // cost 60 and 16 cost 90.
    const int n = enemy ? const_cast<CWarGundan*>(enemy)->CountList(CWarGundan::FieldList) : 0;
    int bonus = n <= 5 ? -10 : n <= 10 ? -30 : n <= 15 ? -60 : -90;
    if (m_army) {
        // The ground of the unit's own corps: reinforcements came with another.
        const CGundanUnitHandle own = g->GetCorpsUnit();
        bonus += HomeGroundBonus(IsValidGundanUnit(own) ? own : m_army->GetUnitHandle());
    }
    if (IsLastStand(castle))
        bonus -= 30;
    if (g->IsIndependent())
        bonus -= 30;
    // Sorting puts the best score last, where it weighs most. Scores of 60, 70 and 80 give (210 +
    // 480 + 60) / 11 = 68. With 12 enemy units (-60) and home ground worth 40 the chance is 48.
    int a[3] = {g->GetCommand(), g->GetBattle(), g->GetIntelligence()};
    std::sort(a, a + 3);
    const int ability = std::min((a[1] * 3 + a[2] * 6 + a[0]) / 11, 100);
    return ClampInt(bonus + ability, 1, 100);
}

bool CWarButaiBody::Rout(CWarButai* attacker, int flag)
{
    CWarButai* self = Self();
    int chance = attacker ? GetEscapeChanceAgainst(attacker) : GetEscapeChance();
    const CWarGundan* enemy = GetEnemyGundan();
    // With the flag set, a general who is not the player's gets at least 90 when the enemy army is
    // the player's.
    if (flag && !IsPlayerGeneral() && enemy && enemy->IsPlayer())
        chance = std::max(chance, 90);
    // Army and supply role are noted before the retreat or capture, so the loss of provisions
    // below rests on what the unit was when it broke.
    CWarGundan* army = m_army;
    const bool supply = IsSupplyUnit();
    bool escaped = PercentChance(chance);
    if (escaped) {
        if (army)
            army->RetreatButai(self);
    } else if (CWarManager* manager = CurrentWarManager()) {
        manager->CaptureButai(self);
    }
    // The army's provisions go with a lost supply unit, with or without a view.
    if (supply && army) {
        army->ReduceSupplies(army->GetSupplies());
        if (CWarBattleView* view = CurrentWarView())
            view->RefreshGundanInfo();
    }
    return escaped;
}

bool CWarButaiBody::Defect()
{
    CWarManager* manager = CurrentWarManager();
    // The side changes first, so GetEnemyGundan answers with the former army from here on.
    if (manager)
        m_army = manager->GetOtherGundan(m_army);
    // The controller is swapped only if it does not match the acting side; without a manager the
    // unit ends under the computer.
    const bool playerActs = manager && manager->IsFirstActingButaiPlayer();
    if (playerActs && !IsUserControlled())
        UseUserController();
    else if (!playerActs && IsUserControlled())
        UseComputerController();
    m_supply = 0;
    m_supplyKnown = 0;
    if (IsValidBushou(m_general)) {
        // Soldiers above the general's own maximum are dropped, not wounded: 1200 with a maximum
        // of 1000 leaves 1000.
        const int excess = m_soldiers - m_general->GetMaxSoldiers();
        if (excess > 0)
            LoseTroopsTo(excess, 0);
    }
    m_reinforcement = 0;
    return true;
}

// The general.

int CWarButaiBody::GetAptitude(int kind) const { return IsValidBushou(m_general) ? m_general->GetAptitude(kind) : 0; }

int CWarButaiBody::GetAptitudeKind() const { return m_kind->GetAptitudeType(Self()); }

int CWarButaiBody::GetKindAptitude() const { return GetAptitude(m_kind->GetAptitudeIndex()); }

int CWarButaiBody::GetKind() const { return m_kind->GetKind(); }

CWarButaiKind* CWarButaiBody::ChangeKind(int kind)
{
    // The kind object is altered in place together with the pattern list, so the two stay in step.
    // The returned pointer remains owned by the unit.
    m_kind->ChangeKind(kind, m_patterns);
    return m_kind.get();
}

bool CWarButaiBody::UsesGuns() const { return m_kind->UsesGuns(); }
bool CWarButaiBody::IsFootKind() const { return m_kind->IsFootKind(); }
int CWarButaiBody::GetKindClass() const { return m_kind->GetKindClass(); }
bool CWarButaiBody::HasTotsuki() const { return IsValidBushou(m_general) && m_general->HasTacticTotsuki(); }

const char* CWarButaiBody::GetFullName() const { return IsValidBushou(m_general) ? m_general->GetFullName() : ""; }
const char* CWarButaiBody::GetGivenName() const { return IsValidBushou(m_general) ? m_general->GetGivenName() : ""; }
const char* CWarButaiBody::GetSurname() const { return IsValidBushou(m_general) ? m_general->GetSurname() : ""; }
int CWarButaiBody::GetBirthYear() const { return IsValidBushou(m_general) ? m_general->GetBirthYear() : 0; }
int CWarButaiBody::GetPolitics() const { return IsValidBushou(m_general) ? m_general->GetPolitics() : 0; }
int CWarButaiBody::GetCommand() const { return IsValidBushou(m_general) ? m_general->GetCommand() : 0; }
int CWarButaiBody::GetIntelligence() const { return IsValidBushou(m_general) ? m_general->GetIntelligence() : 0; }
int CWarButaiBody::GetFaceImageIndex() const
{
    return IsValidBushou(m_general) ? m_general->GetFaceImageIndex() : 0;
}

int CWarButaiBody::GetBattle() const
{
    if (!IsValidBushou(m_general))
        return 0;
    const int battle = m_general->GetBattle();
    // The doubling needs both this general and the cavalry kind, so it is gone once the unit
    // changes kind.
    return GetKind() == kKindCavalry && m_general->GetId() == kDoubledBattleGeneral ? battle * 2 : battle;
}

int CWarButaiBody::GetCommandClass() const
{
    const int c = GetEffectiveCommand();
    // The limits are exclusive: 60 is class 0, 61 is 1, 81 is 2 and 101 is 3.
    return c > 100 ? 3 : c > 80 ? 2 : c > 60 ? 1 : 0;
}

bool CWarButaiBody::IsPlayerGeneral() const { return IsValidBushou(m_general) && m_general->IsPlayerGeneral(); }

bool CWarButaiBody::IsOrdinaryGeneral() const
{
    const CWorld* world = GetCurrentWorld();
    return !world || world->GetBushouPool(m_general) != CWorld::PoolCaptain;
}

bool CWarButaiBody::IsAnimating() const { return m_drawn && m_drawn->IsAnimating(); }

// Armies.

CWarGundan* CWarButaiBody::GetEnemyGundan() const
{
    const CWarManager* manager = CurrentWarManager();
    return manager ? manager->GetOtherGundan(m_army) : nullptr;
}

CWarButai* CWarButaiBody::GetOwnShushou() const { return m_army ? m_army->FindShushou() : nullptr; }
int CWarButaiBody::UpdateAttackPoints()
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return 0;
    // The grid is made on first use and again when the map's side differs; otherwise it is cleared
    // and reused. GetAttackPointBits reads what the last update left, so update after a move.
    if (!m_attackPoints || m_attackPoints->GetWidth() != map->GetSide())
        m_attackPoints.reset(new CWarSetFieldAttackPoint(map->GetSide(), map->GetSide()));
    m_attackPoints->Clear();
    return m_attackPoints->CountHitCells(Self());
}

int CWarButaiBody::GetAttackPointBits(CPoint cell, int mask) const
{
    if (!m_attackPoints || !m_attackPoints->IsInGrid(cell))
        return 0;
    // The mask names the bits to leave out, not those to keep: a value of 7 with mask 2 gives 5.
    return m_attackPoints->Get(cell.x, cell.y) & ~mask;
}

int CWarButaiBody::GetMorale() const { return m_army ? m_army->GetMorale() : 0; }

void CWarButaiBody::ReduceMorale(int n, int floor)
{
    if (m_army)
        m_army->ReduceMorale(n, floor);
}

// The units of the leader whose command area holds the unit's cell.
int CWarButaiBody::CollectSubordinates(CWarButaiPtrList& list) const
{
    const CWarMap* map = CWarMap::Get();
    const CWarButai* leader = map ? map->GetCommandingLeader(Self()) : nullptr;
    return leader ? map->CollectSubordinates(leader, list) : 0;
}

// What the commanding leader's formation grants the unit's place in it.
int CWarButaiBody::GetJinkeiBonus(bool attack) const
{
    const CWarMap* map = CWarMap::Get();
    const CWarButai* leader = map ? map->GetCommandingLeader(Self()) : nullptr;
    const CWarAreaMask* mask = leader ? leader->GetJinkei() : nullptr;
    if (!mask)
        return 0;
    // The bonus is looked up by offset from the leader: with the leader at (10,10), a unit at
    // (11,9) reads the place (1,-1).
    const CPoint at = leader->GetCell();
    return attack ? mask->GetAttackBonus(m_cell.x - at.x, m_cell.y - at.y)
                  : mask->GetDefenseBonus(m_cell.x - at.x, m_cell.y - at.y);
}

// Neighbourhood.

bool CWarButaiBody::IsAdjacentTo(const CWarButai* unit) const
{
    // Diagonal cells do not count, and a height difference of 2 or more separates even direct
    // neighbours.
    return unit && Distance(m_cell, unit->GetCell()) == 1 && WithinOneStep(m_cell, unit->GetCell());
}

bool CWarButaiBody::IsAdjacentToGundan(const CWarGundan* army) const
{
    if (!army)
        return false;
    const CWarButaiPtrList& field = const_cast<CWarGundan*>(army)->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;)
        if (IsAdjacentTo(field.GetNext(pos)))
            return true;
    return false;
}

bool CWarButaiBody::IsNearCell(CPoint cell) const
{
    // Unlike IsAdjacentTo, this accepts diagonal cells and the unit's own cell.
    return std::abs(cell.x - m_cell.x) <= 1 && std::abs(cell.y - m_cell.y) <= 1 && WithinOneStep(m_cell, cell);
}

bool CWarButaiBody::IsCellAhead(CPoint cell) const
{
    const CPoint v = GetFacingOffset();
    // An axis the facing does not use always passes, and so does the unit's own row. Facing (0,1)
    // from (5,5), the cell (9,5) counts as ahead and (5,4) does not.
    return (cell.x - m_cell.x) * v.x >= 0 && (cell.y - m_cell.y) * v.y >= 0;
}

bool CWarButaiBody::IsNextToEnemy() const
{
    CWarGundan* enemy = GetEnemyGundan();
    if (!enemy)
        return false;
    // Only the four side cells are tried, and height is ignored, so this can be true where
    // IsAdjacentToGundan is false.
    for (int d = 0; d < 4; ++d) {
        const CPoint step = GetDirectionOffset(d);
        if (enemy->GetButaiAt(CPoint(m_cell.x + step.x, m_cell.y + step.y)))
            return true;
    }
    return false;
}

// Controllers.

bool CWarButaiBody::IsUserControlled() const { return m_controller && m_controller->IsUserController(); }
bool CWarButaiBody::IsUserCommandable() const { return IsUserControlled() && !IsKonran() && !IsChouhatsu(); }
int CWarButaiBody::Act(CWarStateMachine* sm) { return m_controller ? m_controller->Act(sm, Self()) : 0; }
int CWarButaiBody::AutoAct(CWarStateMachine* sm) { return m_controller ? m_controller->AutoAct(sm, Self()) : 0; }
// The old controller object is replaced, so no pointer to it may be kept across this call.
void CWarButaiBody::UseComputerController() { m_controller.reset(new CWarComButaiController); }
void CWarButaiBody::UseUserController() { m_controller.reset(new CWarUserButaiController); }

// Orders.

bool CWarButaiBody::SetOrder(int type, CWarButai* target, int x, int y)
{
    m_order->Set(type, target, CPoint(x, y));
    RefreshMarks();
    return true;
}

bool CWarButaiBody::SetOrderCell(int type, int x, int y) { return SetOrder(type, nullptr, x, y); }

bool CWarButaiBody::SetOrderValue(int type, int value)
{
    m_order->SetValue(type, value);
    RefreshMarks();
    return true;
}

CWarButai* CWarButaiBody::GetJoinTarget() const
{
    // A target held under any other order type is not reported.
    return m_order->GetType() == kOrderJoin ? m_order->GetTarget() : nullptr;
}

// Command flag, fast horses, supplies.

bool CWarButaiBody::CanAct() const { return IsCurrentWarSiege() || CurrentWarMapSize() != 2 || m_canAct; }

bool CWarButaiBody::CanActOutOfRange(int flag) const
{
    // True just for a unit on the large field that is outside the commander's area, and only if
    // the caller passes a flag.
    return flag && CurrentWarMapSize() == 2 && !IsCurrentWarSiege() && !CanAct();
}

int CWarButaiBody::UseHayauma()
{
    m_hayauma = std::max(m_hayauma - 1, 0);
    return m_hayauma;
}

int CWarButaiBody::LoseHayauma()
{
    // Costs at least 2 horses where UseHayauma costs 1, and the stock stops at 0.
    m_hayauma = std::max(m_hayauma - (2 + RandomBelow(2)), 0);
    return m_hayauma;
}

bool CWarButaiBody::MakeSupplyUnit()
{
    m_supply = 1;
    const CWarGundan* enemy = GetEnemyGundan();
    // The role is concealed only when a computer army faces the player. In that case the answer is
    // false, and the unit stays hidden until RevealSupplyUnit.
    const bool hidden = m_army && m_army->IsComputer() && enemy && enemy->IsPlayer();
    m_supplyKnown = hidden ? 0 : 1;
    return m_supplyKnown != 0;
}

bool CWarButaiBody::RevealSupplyUnit()
{
    // A unit that carries no supplies has nothing to reveal, so neither its flag nor its banner
    // changes.
    if (!m_supply)
        return false;
    m_supplyKnown = 1;
    if (m_drawn)
        m_drawn->RefreshBanner();
    return true;
}

void CWarButaiBody::RefreshMarks() const
{
    if (m_drawn)
        m_drawn->RefreshMarks();
}

void CWarButaiBody::RefreshLabel() const
{
    if (m_drawn)
        m_drawn->RefreshLabel();
}
