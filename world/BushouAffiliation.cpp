// Every change of a general's ties to a castle, a lord, a house and a unit:
// entering service, becoming a ronin, the rank his merit gives, handing his
// troops back, becoming the head of a house or an independent force.

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"

namespace {

// Righteousness on joining a lord: full at affinity distance 0, falling with
// the distance, never above the cap.
int BondedRighteousness(const CBushou& g, CBushouHandle lord)
{
    const int cap = g.GetMaxRighteousness();
    const int dist = g.GetAffinityDistance(lord);
    // dist / 2 truncates, so a distance of 1 still counts as 0, and the + 1 makes up for what the
    // division by 100 drops. With a cap of 90 and a distance of 25, this is 90 * 88 / 100 + 1 =
    // 80. At distance 0 it gives cap + 1, which is why the result must be clamped.
    const int v = cap * (100 - dist / 2) / 100 + 1;
    return v < cap ? v : cap;
}
} // namespace

// Everything the general carries is credited to the castle or its owner, then his own counts are
// cleared. With an invalid castle only the clearing happens, so the troops and goods are lost.
void CBushou::ReturnTroopsToCastle(CShiroHandle castle, int cannonToHouse)
{
    if (IsValidShiro(castle)) {
        CDaimyouHandle owner = castle->GetOwner();
        if (HasIronclad() && IsValidDaimyou(owner))
            owner->AddIronShips(1);
        // The cannon goes to the house's stock only when the caller asks for it and the castle has
        // a valid owner. Otherwise it stays in use at the castle.
        if (HasCannon()) {
            if (cannonToHouse && IsValidDaimyou(owner))
                owner->AddCannons(1);
            else
                castle->AddCannonsInUse(1);
        }
        // Must come before the reset below, since both the count and the troop type are still
        // needed. Porters are handed back further down as soldiers of type 0.
        castle->AddSoldiers(m_soldiers, m_troopType);
        castle->AddGold(GetGold());
        castle->AddRations(GetProvisions());
        castle->AddHorses(GetHorses());
        castle->AddGuns(GetGuns());
        castle->AddSoldiers(GetPorters(), 0);
    }
    SetIronclad(0);
    SetCannon(0);
    m_troopType = 0;
    SetSoldiers(0);
    SetGold(0);
    SetProvisions(0);
    SetHorses(0);
    SetGuns(0);
    SetPorters(0);
}

// Zero passes a null castle, so the troops vanish instead of joining a garrison.
void CBushou::DisbandTroops(int toOwnCastle) { ReturnTroopsToCastle(toOwnCastle ? m_castle : NullShiroHandle, 0); }

void CBushou::RecomputeRank()
{
    // Statuses 6 to 14 are not earned by merit and stay as they are. Only 0 to 5 go on to the
    // thresholds.
    const int s = GetStatus();
    if (s == 14 || s == 7 || s == 13 || s == 6 || s == 11 || s == 12 || s == 9 || s == 10 || s == 8)
        return;
    // Status 0 survives only while merit is at least 999. Below that it is replaced by an ordinary
    // rank like the others.
    if (s == 0 && m_merit >= 999)
        return;
    if (m_merit >= 999)
        SetStatus(1);
    else if (m_merit >= 600)
        SetStatus(2);
    else if (m_merit >= 300)
        SetStatus(3);
    else if (m_merit >= 100)
        SetStatus(4);
    else
        SetStatus(5);
}

// A daimyou entering service drops to status 1 with his merit intact. Anyone else loses half,
// rounded down, and is ranked again: 700 becomes 350, which gives status 3 where 700 gave 2.
void CBushou::HalveMeritOnService()
{
    if (IsDaimyou()) {
        SetStatus(1);
        return;
    }
    m_merit = static_cast<uint16_t>(m_merit / 2);
    RecomputeRank();
}

void CBushou::MoveToArrivedList()
{
    if (!IsValidShiro(m_castle))
        return;
    CShiroHandle castle = m_castle;
    castle->RemoveGeneralFromPlaces(Self());
    castle->AddArrivedGeneral(Self());
}

// Cuts the general loose from wife, troops, castle post and unit. The early return keeps a second
// call from overwriting the former lord and house remembered by the first.
void CBushou::BecomeRonin(CBushouHandle formerLord, CDaimyouHandle formerHouse)
{
    if (IsRonin())
        return;
    CHimeHandle wife = GetWife();
    if (IsValidHime(wife))
        wife->EndMarriage(0, 0);
    SetOrder(0);
    SetCastleTarget(NullShiroHandle);
    CShiroHandle castle = m_castle;
    if (IsValidShiro(castle)) {
        // Done while he is still posted here, so his troops and goods reach this castle before he
        // is struck from its lists.
        ReturnTroopsToCastle(castle, 0);
        if (IsValidUnit(m_unit) || !IsNotYetActive())
            castle->RemoveGeneralFromPlaces(Self());
        SetStatus(BUSHOU_RONIN);
        // Set again after the removal so that he stays tied to the castle whose ronin list he
        // joins.
        m_castle = castle;
        castle->AddRonin(Self());
    } else {
        // Without a valid castle there is nowhere to live as a ronin, so he leaves his unit and is
        // marked dead.
        if (IsValidUnit(m_unit))
            m_unit->RemoveMember(Self());
        SetStatus(BUSHOU_DEAD);
    }
    m_merit = 0;
    m_righteousness = 0;
    m_serviceYear = 0;
    ClearActed();
    ClearTurned();
    ClearCollaborator();
    CHimeList daughters;
    GetUnmarriedDaughters(daughters);
    for (POSITION pos = daughters.GetHeadPosition(); pos;) {
        CHimeHandle d = daughters.GetNext(pos);
        if (!IsValidBushou(d->GetHusband()))
            d->SetDead();
    }
    // Remembers whom he served. An invalid former lord clears the memory, but an invalid former
    // house leaves the old link in place.
    m_servedLord = IsValidBushou(formerLord) ? formerLord : NullBushouHandle;
    if (IsValidDaimyou(formerHouse))
        m_linkedDaimyou = formerHouse;
}

// Resets the personal side of service: year, righteousness, old ties, merit and marriage. It does
// not move him between castles or units; ChangeAffiliation does that.
void CBushou::EnterService(const CAffiliation& a)
{
    CDaimyouHandle house = a.daimyou;
    CBushouHandle lord = a.lord;
    if (!IsValidDaimyou(house) && IsValidBushou(lord))
        house = lord->GetDaimyou();
    int year = 0;
    if (CurrentGameYear(year))
        SetServiceYear(year);
    m_servedLord = NullBushouHandle;
    // No lord gives 0, an independent lord gives the full cap, and a lord in a clan gives a value
    // by affinity. In any other case righteousness keeps its former value.
    if (!IsValidBushou(lord)) {
        m_righteousness = 0;
    } else if (lord->IsIndependent()) {
        SetStatus(BUSHOU_INDEPENDENT);
        SetRighteousness(GetMaxRighteousness());
    } else if (IsValidDaimyou(house) && lord->IsInClan()) {
        SetRighteousness(BondedRighteousness(*this, lord));
    }
    m_linkedDaimyou = NullDaimyouHandle;
    ClearTurned();
    ClearCollaborator();
    SetPrestigeAdjust(0);
    // Runs after the status is set above, because RecomputeRank decides from the current status
    // whether merit applies.
    HalveMeritOnService();
    CHimeHandle wife = GetWife();
    // The marriage lasts only if the wife belongs to the house he is joining.
    if (IsValidHime(wife) && !wife->GetDaimyou().IsEqual(house))
        wife->EndMarriage(0, 0);
}

void CBushou::JoinUnitAt(CShiroHandle from, CShiroHandle to, CUnitHandle unit)
{
    // Copied because the old unit is still needed after he has left it, to take it off the
    // castle's list.
    CUnitHandle current = m_unit;
    if (IsValidUnit(current) && !current.IsEqual(unit)) {
        current->RemoveMember(Self());
        if (IsValidUnit(unit))
            unit->AddMember(Self());
        if (IsValidShiro(from) && from->HasUnit(current))
            from->RemoveUnit(current);
    } else if (!IsValidUnit(current) && IsValidUnit(unit)) {
        unit->AddMember(Self());
    }
    m_castle = to;
    if (IsValidShiro(to) && IsValidUnit(unit) && !to->HasUnit(unit))
        to->AddUnit(unit);
}

// EnterService settles his standing first, then mode decides how he is moved. A mode outside 0 to
// 2 changes his standing without placing him anywhere.
void CBushou::ChangeAffiliation(const CAffiliation& a, int mode)
{
    CShiroHandle target = a.shiro;
    CBushouHandle lord = a.lord;
    CDaimyouHandle house = a.daimyou;
    CUnitHandle unit = a.unit;
    if (!IsValidDaimyou(house) && IsValidBushou(lord))
        house = lord->GetDaimyou();
    // Taken before anything moves him, since m_castle may be changed below.
    CShiroHandle origin = m_castle;
    EnterService(a);

    if (mode >= 0 && mode <= 2) {
        // Read before RemoveGeneralFromPlaces, which would wipe the answer. When true it also
        // proves that origin is valid, so the later uses of origin under it need no check.
        const int wasArrived = IsValidShiro(origin) && origin->HasArrivedGeneral(Self());
        if (mode != 2 && IsValidUnit(m_unit)) {
            SetOrder(0);
            const CMapPoint at = m_unit->GetPosition();
            SetMapCellTarget(at.x, at.y);
        }
        if (!IsValidUnit(unit) && !IsNotYetActive() && !IsRetired() && IsValidShiro(origin))
            origin->RemoveGeneralFromPlaces(Self());
        // An empty castle, or one under an independent lord, offers no house to join.
        const int joinsHouse = IsValidShiro(target) && !target->IsEmpty() && !target->HasIndependentLord();
        const int independentLord = IsValidBushou(lord) && lord->IsIndependent();
        // This is the status after EnterService, not the one he came with.
        const int s = GetStatus();
        int unitStep = 0;
        if (mode == 0) {
            if (s == 9 || s == 10 || s == 7 || s == 6) {
                SetStatus(joinsHouse ? 5 : 6);
                if (IsValidShiro(target))
                    target->MoveGeneralIn(Self(), 0);
                m_castle = target;
            } else if (s <= 5) {
                if (IsValidShiro(target) && !joinsHouse) {
                    // Set first because BecomeIndependent works on m_castle.
                    m_castle = target;
                    BecomeIndependent(IsValidShiro(origin) ? origin->GetOwner() : NullDaimyouHandle);
                } else if (!IsValidUnit(unit) && !IsValidUnit(m_unit)) {
                    if (wasArrived) {
                        origin->AddArrivedGeneral(Self());
                        if (IsValidShiro(target))
                            target->ReceiveArrivingGeneral(Self());
                    } else {
                        m_castle = target;
                        if (IsValidShiro(target))
                            target->MoveGeneralIn(Self(), 0);
                    }
                } else {
                    unitStep = 1;
                }
            }
        } else if (independentLord) {
            SetStatus(BUSHOU_INDEPENDENT);
            if (IsValidShiro(target))
                target->MoveGeneralIn(Self(), 0);
        } else if (IsValidBushou(lord) && IsValidDaimyou(lord->GetDaimyou())) {
            if (IsIndependent() || IsRonin())
                SetStatus(5);
            if (!IsValidUnit(unit) && !IsValidUnit(m_unit)) {
                // Mode 1 sends him through the target's arrival handling, while mode 2 puts him
                // straight in.
                if (mode == 1) {
                    if (wasArrived)
                        origin->AddArrivedGeneral(Self());
                    if (IsValidShiro(target))
                        target->ReceiveArrivingGeneral(Self());
                } else if (IsValidShiro(target)) {
                    target->MoveGeneralIn(Self(), 0);
                }
            } else {
                unitStep = 1;
            }
        }
        if (unitStep)
            JoinUnitAt(origin, target, unit);
    }

    // EnterService cleared this field, so the checks matter only if a move above set it again. The
    // lord is kept only if he is alive and, when the general has a house, among its generals.
    if (IsValidBushou(m_servedLord) && m_servedLord->IsDead())
        m_servedLord = NullBushouHandle;
    CDaimyouHandle mine = GetDaimyou();
    if (IsValidDaimyou(mine) && IsValidBushou(m_servedLord)) {
        CBushouList generals;
        mine->GetGenerals(generals);
        if (!generals.FindPosition(m_servedLord, nullptr, nullptr))
            m_servedLord = NullBushouHandle;
    }
}

// Gives the house its new head, together with his castle, unit command and family ties. It returns
// 1 on every path, so the result tells the caller nothing.
int CBushou::BecomeHead(CDaimyouHandle house)
{
    CShiroHandle castle = m_castle;
    if (!IsValidShiro(castle))
        castle = house->GetHeadquarters();
    if (!IsValidDaimyou(house))
        house = GetDaimyou();
    // The castle is taken from the house he belongs to now before it is added to the one he will
    // lead, so that the two do not both list it.
    CDaimyouHandle present = GetDaimyou();
    if (IsValidDaimyou(present) && present->HasCastle(castle))
        present->RemoveCastle(castle);
    if (IsValidDaimyou(house) && house->HasCastle(castle))
        house->RemoveCastle(castle);
    if (IsValidDaimyou(house) && IsValidShiro(castle) && !house->HasCastle(castle))
        house->AddCastle(castle);
    if (IsValidDaimyou(house))
        house->SetGeneral(Self());
    SetStatus(BUSHOU_DAIMYOU);
    SetMerit(999);
    ClearCollaborator();
    ClearTurned();

    if (IsValidUnit(m_unit)) {
        // The former commander is fetched before the change, since the player's message names both
        // men.
        CBushouHandle former = m_unit->GetCommander();
        if (!former.IsPointer(this)) {
            if (IsPlayerGeneral())
                ShowPlainMessage(1060, GetMessageTextWithText(m_unit->GetName(), 1060, 2, Self(), former));
            m_unit->SetCommander(Self());
        }
    } else if (IsValidShiro(castle) && !castle->HasGeneral(Self()) && !castle->HasArrivedGeneral(Self())) {
        castle->MoveGeneralIn(Self(), 0);
    }
    // Taking him out and adding him again gives him the place in the list that AddGeneral assigns.
    if (IsValidShiro(castle) && castle->HasGeneral(Self())) {
        castle->RemoveGeneral(Self());
        castle->AddGeneral(Self());
    }
    CHimeList daughters;
    GetUnmarriedDaughters(daughters);
    for (POSITION pos = daughters.GetHeadPosition(); pos;) {
        CHimeHandle d = daughters.GetNext(pos);
        // Only princesses without a valid house are brought in; a daughter who already has one
        // keeps it.
        if (!d->IsMarried() && d->IsPrincess() && !IsValidDaimyou(d->GetDaimyou()))
            d->SetDaimyou(house);
    }
    if (IsValidDaimyou(house))
        house->ChooseCrest();
    // A head brings his marriages with him (a retired one called back to lead
    // had lost them with his house): his wives' houses and his are tied.
    CHimeList wives;
    GetWives(wives);
    for (POSITION pos = wives.GetHeadPosition(); pos;) {
        CDaimyouHandle theirs = wives.GetNext(pos)->GetDaimyou();
        if (IsValidDaimyou(house) && IsValidDaimyou(theirs) && !theirs.IsEqual(house) && !theirs->IsMarried(house))
            theirs->SetMarriage(house);
    }
    return 1;
}

// Turns the general, his castle's lord and the castle itself independent. It does nothing without
// a valid castle.
void CBushou::BecomeIndependent(CDaimyouHandle formerHouse)
{
    CShiroHandle castle = m_castle;
    if (!IsValidShiro(castle))
        return;
    if (IsValidUnit(m_unit)) {
        m_unit->RemoveMember(Self());
        castle->ReceiveArrivingGeneral(Self());
    }
    // Comes before the lord is looked at, so that when the call below reaches the lord himself, he
    // already has his new status and the recursion ends.
    JoinIndependentForce();
    castle->MoveGeneralIn(Self(), 0);
    CBushouHandle lord = castle->GetLord();
    if (IsValidBushou(lord) && !lord->IsIndependent())
        lord->BecomeIndependent(formerHouse);
    // The count includes the general just moved in. If he makes it three or more, he becomes a
    // ronin linked to the former house instead of staying.
    if (castle->GetGeneralCount() > 2)
        BecomeRonin(NullBushouHandle, formerHouse);
    // Skipped if the castle has no owner left, as can happen after the nested call for the lord.
    if (IsValidDaimyou(castle->GetOwner()))
        castle->ChangeOwner(castle->GetLord(), NullDaimyouHandle, 0, NullShiroHandle);
}

// Merit falls to 0 without a new ranking, so the independent status stands. Righteousness starts
// at half the cap, for example 45 of 90, where EnterService under an independent lord gives all of
// it.
void CBushou::JoinIndependentForce()
{
    m_merit = 0;
    SetStatus(BUSHOU_INDEPENDENT);
    SetRighteousness(GetMaxRighteousness() / 2);
    int year = 0;
    if (CurrentGameYear(year))
        SetServiceYear(year);
    m_linkedDaimyou = NullDaimyouHandle;
    ClearCollaborator();
    ClearTurned();
}
