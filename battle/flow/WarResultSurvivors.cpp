// After the captives: defectors join their new houses, survivors stay with
// their corps or go home, members without soldiers leave their corps, the
// dead leave play and the beaten commander's corps breaks up. Lists change
// while they are walked, so every walk goes over a copy.
#include "battle/flow/WarResultProcess.h"

#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
// The validity test comes first, so an empty handle is never followed to the dead flag.
bool IsLiving(CBushouHandle g) { return IsValidBushou(g) && !g->IsDead(); }

// Every treasure leaves the general; the receiver, when there is one, gets it.
void HandOverTreasuresTo(CBushouHandle from, CBushouHandle to)
{
    // The treasures are listed before the first one changes hands, so the walk does not depend on
    // what the general still owns.
    CItemList held;
    from->GetTreasures(held);
    for (POSITION pos = held.GetHeadPosition(); pos;) {
        const CItemHandle item = held.GetNext(pos);
        // A receiver who is invalid or dead counts as none: the treasure then goes to an empty
        // handle instead of staying with the giver.
        if (IsValidItem(item))
            item->ChangeOwner(IsLiving(to) ? to : CBushouHandle(), 0);
    }
}

// Judges by the first list FindBushouGroup reports, lowest side first. A general filed under two
// groups is tested only by that one, and one in no list gives false.
bool InGroupOf(const CWarResultProcess& a, CBushouHandle g, std::initializer_list<int> groups)
{
    int group = 0, side = 0;
    if (!a.FindBushouGroup(g, group, side))
        return false;
    for (int want : groups)
        if (group == want)
            return true;
    return false;
}
} // namespace

// Both results start empty and may stay so, for instance for side 1 without a valid leader. A
// valid leader is taken even when he is dead.
void CWarResultProcess::DefectorDestination(int side, CShiroHandle& castle, CBushouHandle& lord) const
{
    castle = CShiroHandle();
    lord = CBushouHandle();
    const CBushouHandle leader = side >= 0 && side < 4 ? m_leader[side] : CBushouHandle();
    if (IsValidBushou(leader)) {
        castle = leader->GetCastle();
        lord = leader;
    } else if (side == 2 && IsValidShiro(m_battleShiro)) {
        castle = m_battleShiro;
        lord = m_battleShiro->GetLord();
        // Without a leader, the second army's side falls back on the battle castle: its lord
        // first, then the head of the house that owns it.
        const CDaimyouHandle owner = m_battleShiro->GetOwner();
        if (!IsValidBushou(lord) && IsValidDaimyou(owner))
            lord = owner->GetGeneral();
    }
    // Only the castle is replaced here; the lord found above stays. Joiners of a victorious
    // besieger thus go to the taken castle but serve the army's leader.
    if (side == 0 && IsSiege() && IsFirstWon())
        castle = m_battleShiro;
}

void CWarResultProcess::JoinHouse(CBushouHandle g, int side)
{
    if (!IsLiving(g))
        return;
    CShiroHandle castle;
    CBushouHandle lord;
    DefectorDestination(side, castle, lord);
    // Service goes to the lord's own lord. When he has none, he is the head himself.
    CBushouHandle head = IsValidBushou(lord) ? lord->GetLordBushou() : CBushouHandle();
    if (!IsValidBushou(head))
        head = lord;
    // With no castle to go to, the general keeps his old service unchanged.
    if (!IsValidShiro(castle))
        return;
    // The empty last handle means that he joins without a corps.
    const CAffiliation service(castle, head, IsValidBushou(head) ? head->GetDaimyou() : CDaimyouHandle(), CUnitHandle());
    if (IsSiege() && IsFirstWon() && side == 0) {
        // He waits outside every castle until the taken castle is his house's.
        const CShiroHandle old = g->GetCastle();
        g->EnterService(service);
        // His status must agree with the new head: 5 for one who was independent and now serves a
        // head who is not, 6 for the opposite case. Otherwise it is left alone.
        const bool headIndependent = IsValidBushou(head) && head->IsIndependent();
        if (!headIndependent && g->IsIndependent())
            g->SetStatus(5);
        else if (headIndependent && !g->IsIndependent())
            g->SetStatus(6);
        // Both the old castle and the new one must drop him from their places; the second test
        // spares a repeat when they are the same castle.
        if (IsValidShiro(old))
            old->RemoveGeneralFromPlaces(g);
        if (IsValidShiro(g->GetCastle()) && !g->GetCastle().IsEqual(old))
            g->GetCastle()->RemoveGeneralFromPlaces(g);
    } else if (IsSiege() && !IsFirstWon() && IsValidShiro(m_battleShiro) && !m_battleShiro->HasIndependentLord()) {
        // A draw also comes here, since the condition asks only that the first army did not win.
        g->ChangeAffiliation(service, 2);
    } else {
        // Also the other sides' defectors after a won siege: sent on their way
        // rather than left in no castle.
        g->ChangeAffiliation(service, 1);
    }
}

void CWarResultProcess::MoveDefectors()
{
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList defectors = m_bushouList[kResultDefecting][side];
        for (POSITION pos = defectors.GetHeadPosition(); pos;) {
            const CBushouHandle g = defectors.GetNext(pos);
            // Unit leaders must give up their corps first, so SettleLeaders moves them later.
            // Daimyou are passed over in both.
            if (!IsLiving(g) || g->IsUnitLeader() || g->IsDaimyou())
                continue;
            JoinHouse(g, side);
        }
    }
}

// Empties the retreated lists: each valid general is refiled on the same side, under field or
// reserve.
void CWarResultProcess::SortSurvivors()
{
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList survivors = m_bushouList[kResultRetreated][side];
        for (POSITION pos = survivors.GetHeadPosition(); pos;) {
            const CBushouHandle g = survivors.GetNext(pos);
            // Removed before the validity test, so that an invalid entry is dropped as well.
            RemoveBushou(kResultRetreated, side, g);
            if (!IsValidBushou(g))
                continue;
            const bool inCorps = IsValidUnit(g->GetUnit()) != 0;
            // After a siege only corps membership counts; otherwise soldiers or leading a unit do.
            // A corps member with 0 soldiers who leads no unit is thus filed under field after a
            // siege, but under reserve after an open battle.
            const bool stays = IsSiege() ? inCorps : (g->GetSoldiers() > 0 || g->IsUnitLeader());
            AddBushou(stays ? kResultField : kResultReserve, side, g);
        }
    }
}

// Relies on SortSurvivors having run, since the survivors it filed under field are walked here
// too.
void CWarResultProcess::ReleaseSoldierlessMembers()
{
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList field = m_bushouList[kResultField][side];
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            const CBushouHandle g = field.GetNext(pos);
            if (!IsValidBushou(g) || g->IsUnitLeader() || g->IsDaimyou() || !IsValidUnit(g->GetUnit()))
                continue;
            if (g->GetSoldiers() <= 0)
                PlaceBushou(g, CShiroHandle());
            // Members who still have soldiers leave the list too, though they keep their corps.
            // Leaders, daimyou and generals without a corps remain in it.
            RemoveBushou(kResultField, side, g);
        }
    }
}

// Works in two passes over all sides: every treasure is handed over before the first general is
// taken out of play.
void CWarResultProcess::HandleDeaths()
{
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList fallen = m_bushouList[kResultFallen][side];
        for (POSITION pos = fallen.GetHeadPosition(); pos;) {
            const CBushouHandle g = fallen.GetNext(pos);
            if (!IsLiving(g))
                continue;
            CBushouHandle r;
            // The heir is the opposing army's commander: a fallen general of side 0 or 1 looks to
            // leader 2, the others to leader 0.
            if (GetSideOfBushou(g) < 2) {
                r = m_leader[2];
                // In a siege the defending commander may have died as well; the head of the house
                // owning the castle then inherits.
                if (IsSiege() && IsValidBushou(m_leader[2]) && m_leader[2]->IsDead()) {
                    const CDaimyouHandle owner = IsValidShiro(m_battleShiro) ? m_battleShiro->GetOwner() : CDaimyouHandle();
                    r = IsValidDaimyou(owner) ? owner->GetGeneral() : CBushouHandle();
                }
            } else {
                r = m_leader[0];
            }
            // A commander who is not independent passes the treasures up to his lord.
            if (IsValidBushou(r) && !r->IsIndependent())
                r = r->GetLordBushou();
            HandOverTreasuresTo(g, r);
        }
    }
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList fallen = m_bushouList[kResultFallen][side];
        for (POSITION pos = fallen.GetHeadPosition(); pos;) {
            const CBushouHandle g = fallen.GetNext(pos);
            // Fallen unit leaders stay in play until SettleLeaders, which first sees to the corps
            // they lead.
            if (IsLiving(g) && !g->IsUnitLeader() && !g->IsDaimyou())
                g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
        }
    }
}

// Looks only at the two commanders' own corps, leaders 0 and 2. A beaten corps is broken up whole,
// while one that did not lose sheds only members without soldiers. The victor's corps in a siege
// is left as it is.
void CWarResultProcess::UpdateCorps()
{
    // Both lists are filled before anyone is placed, so both corps are judged as they stood at the
    // start.
    CUnitList breakUp;
    CBushouList release;
    for (int i : {0, 2}) {
        const CBushouHandle k = m_leader[i];
        if (!IsLiving(k))
            continue;
        const CUnitHandle unit = k->GetUnit();
        if (IsOnLosingSide(k)) {
            if (IsValidUnit(unit) && !breakUp.Find(unit))
                breakUp.AddTail(unit);
        } else if (!(IsSiege() && IsOnWinningSide(k)) && IsValidUnit(unit)) {
            CBushouList members;
            unit->GetMembers(members);
            for (POSITION pos = members.GetHeadPosition(); pos;) {
                const CBushouHandle m = members.GetNext(pos);
                if (IsValidBushou(m) && m->GetSoldiers() <= 0 && !FindBushouPosition(release, m))
                    release.AddTail(m);
            }
        }
    }
    for (POSITION u = breakUp.GetHeadPosition(); u;) {
        const CUnitHandle unit = breakUp.GetNext(u);
        if (!IsValidUnit(unit))
            continue;
        CBushouList members;
        unit->GetMembers(members);
        for (POSITION pos = members.GetTailPosition(); pos;) {
            const CBushouHandle m = members.GetPrev(pos);
            // The leader stays with the corps, and captured, fallen or defecting members are left
            // to the states that deal with those groups.
            if (!IsLiving(m) || m->IsUnitLeader() || InGroupOf(*this, m, {kResultCaptured, kResultFallen, kResultDefecting}))
                continue;
            PlaceBushou(m, CShiroHandle());
        }
    }
    for (POSITION pos = release.GetHeadPosition(); pos;) {
        const CBushouHandle m = release.GetNext(pos);
        if (!IsLiving(m) || m->IsUnitLeader() || InGroupOf(*this, m, {kResultCaptured, kResultFallen, kResultDefecting}))
            continue;
        PlaceBushou(m, CShiroHandle());
    }
}

void CWarResultProcess::LeaveOtherCorps(CBushouHandle g)
{
    // The corps is noted before he leaves it, because its next commander can only be asked for
    // afterwards.
    const CUnitHandle unit = g->GetUnit();
    if (IsValidUnit(unit))
        unit->RemoveMemberQuietly(g);
    // The corps goes on under its next commander; none when it is empty.
    const CBushouHandle next = IsValidUnit(unit) ? unit->GetCommander() : CBushouHandle();
    // The slot is emptied when the next commander is dead, missing or still this same general.
    // DefectorDestination reads these slots, so later joiners of side 1 or 3 follow the new
    // leader.
    if (IsOfLeaderDaimyou1(g))
        m_leader[1] = IsLiving(next) && !next.IsEqual(g) ? next : CBushouHandle();
    else if (IsOfLeaderDaimyou3(g))
        m_leader[3] = IsLiving(next) && !next.IsEqual(g) ? next : CBushouHandle();
    if (IsValidShiro(g->GetCastle()))
        g->GetCastle()->MoveGeneralIn(g, 0);
}

// Finishes what HandleDeaths and MoveDefectors left over: the unit leaders among the fallen and
// the defectors.
void CWarResultProcess::SettleLeaders()
{
    for (int side = 0; side < SideCount; ++side) {
        const CBushouList fallen = m_bushouList[kResultFallen][side];
        for (POSITION pos = fallen.GetHeadPosition(); pos;) {
            const CBushouHandle g = fallen.GetNext(pos);
            // Other fallen generals have been dealt with by now and are only struck off the list;
            // a daimyou stays on it, whether he leads a unit or not.
            if (!IsValidBushou(g) || !g->IsUnitLeader()) {
                if (!IsValidBushou(g) || !g->IsDaimyou())
                    RemoveBushou(kResultFallen, side, g);
                continue;
            }
            if (g->IsDaimyou())
                continue;
            // The corps must pass to its next commander before its leader goes out of play.
            if (IsLiving(g) && (IsOfLeaderDaimyou1(g) || IsOfLeaderDaimyou3(g)))
                LeaveOtherCorps(g);
            if (IsLiving(g))
                g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
            RemoveBushou(kResultFallen, side, g);
        }
        const CBushouList defectors = m_bushouList[kResultDefecting][side];
        for (POSITION pos = defectors.GetHeadPosition(); pos;) {
            const CBushouHandle g = defectors.GetNext(pos);
            if (!IsLiving(g) || !g->IsUnitLeader() || g->IsDaimyou())
                continue;
            // Leaving comes before joining: JoinHouse gives him a service without a corps, and
            // LeaveOtherCorps needs the old one.
            if (IsOfLeaderDaimyou1(g) || IsOfLeaderDaimyou3(g))
                LeaveOtherCorps(g);
            JoinHouse(g, side);
        }
    }
}
