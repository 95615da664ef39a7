// The end of the aftermath: a won siege hands the castle over and the
// loser's other castles go over or break away, the remaining generals are
// settled, the corps go back onto the main map and the battle's damage
// stays behind. Castle and unit lists change while their people move out,
// so every walk goes over a copy.
#include "battle/flow/WarResultProcess.h"

#include "battle/model/WarGate.h"
#include "battle/model/WarMap.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstdint>

namespace {
const int kCastleDefectsMessage = 2034;
const int kCastleDisplay = 58;

bool IsLivingGeneral(CBushouHandle g) { return IsValidBushou(g) && !g->IsDead(); }

int ClampCastle(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

CDaimyouHandle HouseOfGeneral(CBushouHandle g) { return IsValidBushou(g) ? g->GetDaimyou() : CDaimyouHandle(); }

// The castle of the list nearest to the province: five for each province
// between, then the castle's rank within its province.
CShiroHandle PickNearestCastle(const CShiroList& castles, CCountryHandle province)
{
    // Lowest score wins, and on a tie the castle listed first. Id 12 one province away scores 5 +
    // 2 = 7 and loses to id 4 in the province itself with 0 + 4 = 4. The rank is at most 4, so it
    // cannot outweigh a province. Returns an empty handle if the list holds no valid castle.
    CShiroHandle best;
    int bestScore = 0;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle c = castles.GetNext(pos);
        if (!IsValidShiro(c))
            continue;
        const CCountryHandle p = c->GetCountry();
        const int distance = IsValidCountry(p) && IsValidCountry(province) ? p->GetDistanceTo(province) : 0;
        const int score = 5 * distance + c->GetId() % 5;
        if (!IsValidShiro(best) || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

CMapCellHandle CellOf(const CMapPoint& p)
{
    // Without a world the cell stays empty, so callers check it with IsValidMapCell.
    CMapCellHandle cell;
    if (CWorld* world = GetCurrentWorld())
        world->GetMapCell(p, cell);
    return cell;
}

CShiroHandle CastleOnCell(const CMapPoint& p)
{
    const CMapCellHandle cell = CellOf(p);
    return IsValidMapCell(cell) && cell->IsCastle() ? cell->GetCastle() : CShiroHandle();
}

// The main map names a walking unit by its record in the end notice.
int32_t WalkTokenOf(CUnitHandle unit) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(unit.Get())); }

// The lord the winner's castles serve: his house's head, or, for a winner of
// no house (an independent force, an uprising), the winner himself.
CBushouHandle WinnersLordOf(CBushouHandle winner)
{
    if (!IsValidBushou(winner))
        return CBushouHandle();
    const CBushouHandle head = winner->GetLordBushou();
    return IsValidBushou(head) ? head : winner;
}
} // namespace

// The chance in percent that a castle without a lord goes over to house w: the winner's lead in
// prestige less a threshold that falls as b grows. With prestige 200 against 80 and b = 150, a is
// 120, t is 100 - 50 = 50 and the result (120 - 50) / 4 = 17. It cannot exceed 75.
int CWarResultProcess::LordlessDefectionChance(CShiroHandle k, CDaimyouHandle w) const
{
    const CDaimyouHandle owner = k->GetOwner();
    const int pw = IsValidDaimyou(w) ? w->GetPrestige() : 50;
    const int po = IsValidDaimyou(owner) ? owner->GetPrestige() : 50;
    const int a = ClampCastle(pw - po, 0, 300);
    int x = 0, y = 0;
    const CCountryHandle province = k->GetCountry();
    if (IsValidCountry(province))
        province->CompareStrength(w, owner, x, y);
    const int b = y - x > 0 ? y - x : 0;
    // Without a surplus in the province the castle does not go over. The return also protects the
    // division by b below.
    if (b == 0)
        return 0;
    // From b = 212 on the threshold is 0 and prestige alone decides. Below about 48 it is cut at
    // 300, which no lead can beat.
    const int t = ClampCastle(15000 / b - b / 3, 0, 300);
    return ClampCastle(a - t, 0, 300) / 4;
}

void CWarResultProcess::CastleDefects(CShiroHandle k, CShiroHandle fallback, int)
{
    const CDaimyouHandle w = HouseOfGeneral(m_winnerShushou);
    // Only a house takes a castle over: a winner of no house has no head to serve.
    const CBushouHandle wh = IsValidBushou(m_winnerShushou) ? m_winnerShushou->GetLordBushou() : CBushouHandle();
    const CBushouHandle lord = k->GetLord();
    if (m_playerInvolved) {
        const CMapPoint at = k->GetPosition();
        // The player sees the castle and hears its lord before the owner changes; a castle without
        // a lord is shown without words.
        GetUiSink().CenterMapOnForced(at.x, at.y);
        if (IsValidBushou(lord)) {
            const char* text = GetMessageText(kCastleDefectsMessage, 3, lord, m_battleShiro, k);
            ShowBushouMessage(lord, text ? text : "", kCastleDisplay);
        }
    }
    k->ChangeOwner(wh, w, 0, fallback);
}

void CWarResultProcess::CastleGoesIndependent(CShiroHandle k, CShiroHandle, int last)
{
    // Only the fall of the house's last main castle breaks its other castles loose. Otherwise a
    // castle that did not defect stays with its owner.
    if (!last)
        return;
    const CDaimyouHandle w = HouseOfGeneral(m_winnerShushou);
    // Units are disbanded and arrived generals moved in first, so that the list of generals read
    // below covers them too.
    CUnitList units;
    k->GetUnits(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const CUnitHandle u = units.GetNext(pos);
        if (IsValidUnit(u))
            k->DisbandUnit(u, 0);
    }
    CBushouList arrived;
    k->GetArrivedGenerals(arrived);
    for (POSITION pos = arrived.GetHeadPosition(); pos;)
        if (const CBushouHandle g = arrived.GetNext(pos); IsLivingGeneral(g))
            k->MoveGeneralIn(g, 0);
    const CBushouHandle lord = k->GetLord();
    CBushouList others;
    k->GetGenerals(others);
    if (!others.IsEmpty())
        others.RemoveHead();
    // Out of the list first, so the lord's change does not send them off.
    for (POSITION pos = others.GetHeadPosition(); pos;)
        k->RemoveGeneral(others.GetNext(pos));
    if (IsLivingGeneral(lord)) {
        // The lord breaks away first and the others follow him, each leaving the same house w
        // behind as argument.
        lord->BecomeIndependent(w);
        for (POSITION pos = others.GetHeadPosition(); pos;)
            if (const CBushouHandle g = others.GetNext(pos); IsLivingGeneral(g))
                g->BecomeIndependent(w);
    } else {
        // No lord to follow: everyone of the castle wanders off as a ronin.
        CBushouList all;
        k->CollectAllGenerals(all);
        for (POSITION pos = all.GetHeadPosition(); pos;)
            if (const CBushouHandle g = all.GetNext(pos); IsLivingGeneral(g))
                g->BecomeRonin(CBushouHandle(), CDaimyouHandle());
    }
}

// Decides which of the loser's branch castles defect or break away when a main castle falls, and
// returns the castle his people can fall back to. It reads the battle castle's owner, so it must
// run before that castle changes hands.
CShiroHandle CWarResultProcess::SettleLoserCastles()
{
    CShiroHandle f = IsValidShiro(m_battleShiro) ? m_battleShiro->FindFallbackCastle() : CShiroHandle();
    const CDaimyouHandle o = IsValidShiro(m_battleShiro) ? m_battleShiro->GetOwner() : CDaimyouHandle();
    // For any other castle nothing else is lost, and the fallback is the one the castle finds for
    // itself.
    if (!IsSiege() || !IsValidShiro(m_battleShiro) || !m_battleShiro->IsMainCastle() || !IsValidDaimyou(o))
        return f;
    const CDaimyouHandle w = HouseOfGeneral(m_winnerShushou);
    // A house head persuades the lords to go over; a winner of no house persuades none.
    const CBushouHandle wh = IsValidBushou(m_winnerShushou) ? m_winnerShushou->GetLordBushou() : CBushouHandle();
    CShiroList mains;
    // The battle castle is itself a main castle of this house, so a count of 1 means the house
    // loses its last one.
    const bool last = o->GetMainCastles(mains) == 1;
    CShiroList branches;
    o->GetBranchCastles(branches);
    CShiroList candidates;
    for (POSITION pos = branches.GetHeadPosition(); pos;) {
        const CShiroHandle k = branches.GetNext(pos);
        // With the last main castle every branch is at stake, otherwise only those in the same
        // province.
        if (IsValidShiro(k) && !k.IsEqual(m_battleShiro)
            && (last || k->GetCountry().IsEqual(m_battleShiro->GetCountry())))
            candidates.AddTail(k);
    }
    // All rolls are made before any castle changes, so one castle's fate does not alter the
    // chances of the next.
    CShiroList defecting, staying;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        const CShiroHandle k = candidates.GetNext(pos);
        CBushouList all;
        k->CollectAllGenerals(all);
        const int n = static_cast<int>(all.GetCount());
        const CBushouHandle lord = k->GetLord();
        int p;
        // A lord decides for himself. Without one it depends on who is left: when the last main
        // castle fell, an empty castle goes over for certain and a manned one by the roll;
        // otherwise a manned one stays and an empty one rolls.
        if (IsValidBushou(lord))
            p = lord->GetDefectionChance(wh);
        else if (last)
            p = n > 0 ? LordlessDefectionChance(k, w) : 100;
        else
            p = n > 0 ? 0 : LordlessDefectionChance(k, w);
        if (PercentChance(p))
            defecting.AddTail(k);
        else
            staying.AddTail(k);
    }
    // The fallback is picked anew from what the house keeps, leaving out the battle castle and the
    // defectors. It may be a castle that breaks away just below, so CaptureCastle checks for an
    // independent lord. If nothing is left the handle is empty.
    CShiroList held, rest;
    o->GetCastles(held);
    for (POSITION pos = held.GetHeadPosition(); pos;) {
        const CShiroHandle k = held.GetNext(pos);
        if (IsValidShiro(k) && !k.IsEqual(m_battleShiro) && !defecting.Find(k))
            rest.AddTail(k);
    }
    f = PickNearestCastle(rest, m_battleShiro->GetCountry());
    for (POSITION pos = staying.GetHeadPosition(); pos;)
        CastleGoesIndependent(staying.GetNext(pos), f, last);
    for (POSITION pos = defecting.GetHeadPosition(); pos;)
        CastleDefects(defecting.GetNext(pos), f, last);
    return f;
}

// Hands the castle over after a won siege. The order matters: the loser's other castles are
// settled first to find the fallback, then people and units are moved out, and only then does the
// owner change.
void CWarResultProcess::CaptureCastle()
{
    const CDaimyouHandle w = HouseOfGeneral(m_winnerShushou);
    if (!IsSiege() || !IsValidShiro(m_battleShiro) || !IsFirstWon())
        return;
    const CDaimyouHandle o = m_battleShiro->GetOwner();
    // The winner's house may hold the castle already; then there is nothing to hand over.
    if (IsValidDaimyou(w) && o.IsEqual(w))
        return;
    const CBushouHandle wh = WinnersLordOf(m_winnerShushou);
    const CShiroHandle f = SettleLoserCastles();
    m_secondShiro = f;
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList scattered = m_bushouList[kResultReserve][side];
        for (POSITION pos = scattered.GetHeadPosition(); pos;) {
            const CBushouHandle g = scattered.GetNext(pos);
            // Unit leaders stay in the reserve group; SettleRemaining places those of the two main
            // houses.
            if (IsValidBushou(g) && g->IsUnitLeader())
                continue;
            PlaceBushou(g, CShiroHandle());
            RemoveBushou(kResultReserve, side, g);
        }
    }
    // This list is taken before anyone is moved and used again after the change of owner, to find
    // who is still inside.
    CBushouList inCastle;
    m_battleShiro->GetGenerals(inCastle);
    CBushouList arrived;
    m_battleShiro->GetArrivedGenerals(arrived);
    for (POSITION pos = arrived.GetHeadPosition(); pos;)
        PlaceBushou(arrived.GetNext(pos), CShiroHandle());
    CUnitList units;
    m_battleShiro->GetUnits(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u) || u->GetMemberCount() < 1)
            continue;
        // The corps that fought are left alone here, since MoveUnits and the later steps deal with
        // them.
        bool fought = false;
        for (const CGundanUnitHandle& corps : m_leaderGundan)
            fought = fought || (IsValidGundanUnit(corps) && ToUnitHandle(corps).IsEqual(u));
        if (fought)
            continue;
        // A unit moves to the fallback as a whole only if that castle is manned, has no
        // independent lord and the unit has no naisei work. Otherwise it breaks up and its members
        // are placed one by one.
        if (IsValidShiro(f) && !f->IsEmpty() && !f->HasIndependentLord() && u->GetNaiseiWork() == 0) {
            // Taken out of the old castle before it joins the new one, so the unit does not stand
            // in both and is not caught by the change of owner.
            m_battleShiro->RemoveUnit(u);
            u->AssignMembersCastle(f);
            f->AddUnit(u);
        } else {
            CBushouList members;
            u->GetMembers(members);
            for (POSITION m = members.GetTailPosition(); m;)
                PlaceBushou(members.GetPrev(m), f);
        }
    }
    // The flags tell ChangeOwner how the castle fell and what became of the clan head: 2 is set
    // for each siege won, 4 is added if he was recruited, 8 if he was executed.
    unsigned flags = 2;
    if (IsValidBushou(m_recruitedDaimyouHead))
        flags |= 4;
    if (IsValidBushou(m_executedDaimyouHead))
        flags |= 8;
    m_battleShiro->ChangeOwner(wh, w, flags, f);
    // With the last castle gone the executed head has no castle to belong to, so he is taken out
    // of this one and his link to it is cleared.
    if (IsValidBushou(m_executedDaimyouHead) && IsLastCastleTaken()) {
        m_battleShiro->RemoveGeneralFromPlaces(m_executedDaimyouHead);
        m_executedDaimyouHead->SetCastle(CShiroHandle());
    }
    for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
        const CBushouHandle g = inCastle.GetNext(pos);
        // Those still inside who belong to a clan now serve the new owner. Generals who were moved
        // out or left the clan fail the test and keep their affiliation.
        if (IsLivingGeneral(g) && g->IsInClan() && m_battleShiro->HasGeneral(g))
            g->ChangeAffiliation(CAffiliation(m_battleShiro, wh, w, CUnitHandle()), 0);
    }
}

// Goes over every group of every side and gives each living general his final place. What happens
// depends on the group he was filed in; captives and those who retreated need nothing more here.
void CWarResultProcess::SettleRemaining()
{
    const CBushouHandle wh = WinnersLordOf(m_winnerShushou);
    for (int side = 0; side < SideCount; ++side)
        for (int group = 0; group < GroupCount; ++group) {
            const CBushouList generals = m_bushouList[group][side];
            for (POSITION pos = generals.GetHeadPosition(); pos;) {
                const CBushouHandle g = generals.GetNext(pos);
                if (!IsLivingGeneral(g))
                    continue;
                // Recruits of a won siege move into the taken castle. A recruited clan head must
                // first enter the service of the winner's lord, as he had no lord of his own.
                if (IsSiege() && IsFirstWon() && group == kResultDefecting && side == 0) {
                    if (g.IsEqual(m_recruitedDaimyouHead)) {
                        g->EnterService(CAffiliation(m_battleShiro, wh, HouseOfGeneral(wh), CUnitHandle()));
                        g->SetMerit(999);
                        g->SetStatus(1);
                    }
                    if (IsValidShiro(m_battleShiro))
                        m_battleShiro->MoveGeneralIn(g, 0);
                    continue;
                }
                const bool ofLeaders = IsOfLeaderDaimyou0(g) || IsOfLeaderDaimyou2(g);
                if (group == kResultField) {
                    // Sent off are losers and unit leaders without soldiers, so that no empty or
                    // beaten corps of the two main houses stays on the map.
                    if (IsValidUnit(g->GetUnit()) && ofLeaders
                        && ((g->IsUnitLeader() && g->GetSoldiers() <= 0) || IsOnLosingSide(g)))
                        PlaceBushou(g, CShiroHandle());
                } else if (group == kResultFallen) {
                    // The fallen of the supporting houses must leave their corps before they are
                    // removed from play, or the unit would still count them. A leader takes the
                    // separate way because his whole corps is affected.
                    if ((IsOfLeaderDaimyou1(g) || IsOfLeaderDaimyou3(g)) && g->IsUnitLeader())
                        LeaveOtherCorps(g);
                    else if (IsOfLeaderDaimyou1(g) || IsOfLeaderDaimyou3(g)) {
                        if (IsValidUnit(g->GetUnit()))
                            g->GetUnit()->RemoveMemberQuietly(g);
                        if (IsValidShiro(g->GetCastle()))
                            g->GetCastle()->MoveGeneralIn(g, 0);
                    }
                    // A dying daimyo's house gets its successor here.
                    g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
                } else if (group == kResultReserve) {
                    if (ofLeaders && g->IsUnitLeader())
                        PlaceBushou(g, CShiroHandle());
                }
            }
        }
}

void CWarResultProcess::MoveCorpsTo(CGundanUnitHandle corps, const CMapPoint& to)
{
    if (!IsValidGundanUnit(corps))
        return;
    const CUnitHandle unit = ToUnitHandle(corps);
    CMapPointList route;
    route.AddTail(unit->GetPosition());
    route.AddTail(to);
    // Set before the animation starts, so that the process knows which corps is walking while it
    // waits.
    m_movingGundan = corps;
    // When the map animates the walk, the process waits for the notice with this unit's token and
    // the position is not set here. Without an animation the corps is put on its goal at once.
    if (GetUiSink().AnimateMapUnit(unit->GetId(), route)) {
        BeginWait(1, WalkTokenOf(unit));
        return;
    }
    unit->SetMapPosition(to.x, to.y);
}

void CWarResultProcess::PlaceCorpsMembers(CBushouHandle leader)
{
    const CUnitHandle unit = IsValidBushou(leader) ? leader->GetUnit() : CUnitHandle();
    if (!IsValidUnit(unit))
        return;
    // A copy of the members, as placing a general can take him out of the unit.
    CBushouList members;
    unit->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        PlaceBushou(members.GetNext(pos), CShiroHandle());
}

// Brings the corps back onto the main map: the supporting corps go home, then the main ones by the
// kind of battle and its winner. At most one corps starts to walk, so a single wait is enough.
void CWarResultProcess::MoveUnits()
{
    for (int i : {1, 3}) {
        const CBushouHandle leader = m_leader[i];
        if (IsLivingGeneral(leader) && IsValidUnit(leader->GetUnit()) && IsValidShiro(leader->GetCastle()))
            leader->GetCastle()->DisbandUnit(leader->GetUnit(), 0);
    }
    m_waiting = 0;
    const CDaimyouHandle d0 = HouseOfGeneral(m_leader[0]);
    const CGundanUnitHandle first =
        IsLivingGeneral(m_leader[0]) ? ToGundanUnitHandle(m_leader[0]->GetUnit()) : CGundanUnitHandle();
    if (IsSiege() && IsFirstWon()) {
        // Ownership is read as it stands now, so the attacker moves into the castle only once it
        // has been handed to his house.
        const bool owned = IsValidShiro(m_battleShiro) && IsValidDaimyou(d0) && m_battleShiro->GetOwner().IsEqual(d0);
        // A winner without a house cannot match an owner; he may move in if the defending leader
        // has become independent.
        const bool freeWinner = IsValidBushou(m_leader[2]) && m_leader[2]->IsIndependent() && !IsValidDaimyou(d0);
        if (IsLivingGeneral(m_leader[0]) && (owned || freeWinner))
            MoveCorpsTo(first, m_secondPoint);
        return;
    }
    if (IsSiege()) {
        const CBushouHandle k = m_leader[2];
        const CDaimyouHandle d2 = HouseOfGeneral(k);
        if (IsLivingGeneral(k) && IsValidShiro(m_battleShiro)
            && ((IsValidDaimyou(d2) && m_battleShiro->GetOwner().IsEqual(d2)) || (k->IsIndependent() && !IsValidDaimyou(d2)))) {
            const CGundanUnitHandle corps = ToGundanUnitHandle(k->GetUnit());
            if (IsValidGundanUnit(corps)) {
                const CMapPoint at = m_battleShiro->GetPosition();
                // The position must be set first, because EnterCastleAtPosition looks for the
                // castle under the unit.
                ToUnitHandle(corps)->SetMapPosition(at.x, at.y);
                EnterCastleAtPosition(corps, 1);
            }
            // Cleared so that ApplyCastleDamage does not try to bring the same corps in a second
            // time.
            m_leader[2] = CBushouHandle();
        }
        return;
    }
    if (IsFirstWon()) {
        if (IsLivingGeneral(m_leader[0])) {
            // In the open field the winner goes back into the castle he set out from, if his
            // commander's house owns it. If he started on open ground he advances to the second
            // point, unless a castle there belongs to others.
            const CShiroHandle home = CastleOnCell(m_firstPoint);
            if (IsValidShiro(home)) {
                const CBushouHandle commander = IsValidGundanUnit(first) ? ToUnitHandle(first)->GetCommander() : CBushouHandle();
                if (IsValidGundanUnit(first) && home->GetOwner().IsEqual(HouseOfGeneral(commander)))
                    home->DisbandUnit(ToUnitHandle(first), 0);
            } else if (IsValidMapCell(CellOf(m_secondPoint))) {
                const CShiroHandle there = CastleOnCell(m_secondPoint);
                if (!IsValidShiro(there) || !there->IsNotOwnedBy(d0))
                    MoveCorpsTo(first, m_secondPoint);
            }
        }
        PlaceCorpsMembers(m_leader[2]);
        return;
    }
    const CShiroHandle k = CastleOnCell(m_firstPoint);
    // The first side did not win. Its corps is disbanded if it started from its own castle; from
    // another castle its members are placed singly.
    if (IsValidShiro(k) && IsLivingGeneral(m_leader[0]) && IsValidGundanUnit(first)) {
        if (ToUnitHandle(first)->GetShiro().IsEqual(k))
            k->DisbandUnit(ToUnitHandle(first), 0);
        else
            PlaceCorpsMembers(m_leader[0]);
    }
    // Catches a beaten corps that the step above did not break up, such as one that started on
    // open ground. In a draw that corps stays where it is.
    if (IsSecondWon() && IsLivingGeneral(m_leader[0]) && IsValidUnit(m_leader[0]->GetUnit()))
        PlaceCorpsMembers(m_leader[0]);
}

// Disbands a corps into the castle it stands on. It does nothing if there is no castle, or if the
// castle has an owner other than the one who owns the corps's home castle.
void CWarResultProcess::EnterCastleAtPosition(CGundanUnitHandle corps, int keepActed)
{
    if (!IsValidGundanUnit(corps))
        return;
    const CUnitHandle unit = ToUnitHandle(corps);
    const CShiroHandle k = CastleOnCell(unit->GetPosition());
    const CShiroHandle h = unit->GetShiro();
    if (!IsValidShiro(k))
        return;
    const CDaimyouHandle owner = k->GetOwner();
    if (IsValidDaimyou(owner) && !(IsValidShiro(h) && owner.IsEqual(h->GetOwner())))
        return;
    // The map's unit is removed while the corps still exists, since its id is read from the unit.
    GetUiSink().RemoveMapUnit(unit->GetId());
    k->DisbandGundanUnit(corps, keepActed);
}

void CWarResultProcess::ApplyCastleDamage()
{
    // The main corps enter the castles they now stand on. The leaders are cleared afterwards, so
    // no later step handles them again.
    for (int i : {0, 2}) {
        if (IsLivingGeneral(m_leader[i]) && IsValidGundanUnit(ToGundanUnitHandle(m_leader[i]->GetUnit()))) {
            EnterCastleAtPosition(ToGundanUnitHandle(m_leader[i]->GetUnit()), i == 0 ? 0 : 1);
            m_leader[i] = CBushouHandle();
        }
    }
    // A larger map size from 1 to 3 means a higher chance, 55, 60 or 70 percent, that the
    // buildings on the second point's cell are degraded.
    const int chance = m_mapSize == 1 ? 55 : m_mapSize == 2 ? 60 : m_mapSize == 3 ? 70 : 55;
    if (PercentChance(chance)) {
        const CMapCellHandle cell = CellOf(m_secondPoint);
        if (IsValidMapCell(cell))
            cell->DegradeKensetsu();
    }
    CWarMap* map = CWarMap::Get();
    if (IsValidShiro(m_battleShiro) && map)
        m_battleShiro->SetDefense(DefenseAfterGates(m_battleShiro->GetDefense(), map->GetGateList()));
    GetUiSink().RequestRedraw(0);
}

// Works out the castle's defence from the durability its gates have left. With defence 60 and two
// gates, full is 2 * (90 + 10) = 200; if 80 is left, 120 is lost, the loss is (60 * 120 / 3) / 200
// = 12 and 48 remains. Gates destroyed completely cost a third.
int CWarResultProcess::DefenseAfterGates(int defense, const CWarGateList& gates) const
{
    const int n = gates.GetCount();
    int loss;
    if (n == 0) {
        // Without gates there is nothing to measure, so a flat quarter is lost. This case also
        // keeps full from being 0 in the division below.
        loss = defense / 4;
    } else {
        int left = 0;
        for (int i = 0; i < n; ++i)
            left += gates.GetAt(i)->GetDurability();
        const int full = n * ((defense * 3) / 2 + 10);
        // Gates that hold more than the computed full durability count as undamaged rather than
        // raising the defence.
        const int lost = full - left > 0 ? full - left : 0;
        loss = (defense * lost / 3) / full;
    }
    const int max = IsValidShiro(m_battleShiro) ? m_battleShiro->GetMaxDefense() : defense;
    // The defence does not fall below 1 or rise above the castle's maximum. The upper bound is
    // kept at 1 or more so that the range stays valid.
    return ClampCastle(defense - loss, 1, max > 1 ? max : 1);
}
