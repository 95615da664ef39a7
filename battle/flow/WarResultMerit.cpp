// The aftermath's changes to the houses' relations: the designated enemy,
// the merit the battle moves between houses, and the friendship it costs.
#include "battle/flow/WarResultProcess.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
// An invalid general gives an empty handle, so callers need to test only the house.
CDaimyouHandle HouseOf(CBushouHandle g) { return IsValidBushou(g) ? g->GetDaimyou() : CDaimyouHandle(); }

bool IsUprisingGeneral(CBushouHandle g) { return IsValidBushou(g) && g->IsUprising(); }

// Merit the losing house pays the winner, by the two armies' size classes.
int MeritAmount(int winner, int loser)
{
    // Classes run from 1 to 3, or 0 for a first leader without a valid corps. Beating a larger
    // army pays more: class 1 over class 3 is a gap of 2 and moves 3 * (3 + 1) = 12, while class 3
    // over class 1 moves just 1. A gap of 3 either way falls to the default and moves nothing.
    switch (loser - winner) {
    case -2:
        return 1;
    case -1:
        return 2;
    case 0:
        return loser + 1;
    case 1:
        return 2 * (loser + 1);
    case 2:
        return 3 * (loser + 1);
    default:
        return 0;
    }
}
} // namespace

int CWarResultProcess::IsProvinceOfDaimyou(CCountryHandle province, int32_t daimyouId)
{
    if (!IsValidCountry(province))
        return 0;
    // A province counts as held by the owner of its main castle. Without a valid main castle it
    // belongs to nobody, even if the house holds other castles there.
    const CShiroHandle main = province->GetMainCastle();
    return IsValidShiro(main) && main->GetOwner().IsEqual(CDaimyouHandle(daimyouId));
}

int CWarResultProcess::SizeClassOf(CUnitHandle corps)
{
    CBushouList members;
    const int n = IsValidUnit(corps) ? corps->GetMembers(members) : 0;
    // Up to 5 members make class 1, 6 to 10 class 2, 11 or more class 3. An invalid corps has 0
    // members here and so also gives class 1.
    return n > 10 ? 3 : n > 5 ? 2 : 1;
}

// Turns the second leader's house against the first's when its present enemy has no stronger claim
// and the two houses hold neighbouring provinces. The first house's own enemy is left as it was.
void CWarResultProcess::DesignateEnemy()
{
    const CDaimyouHandle a = HouseOf(m_leader[0]);
    const CDaimyouHandle b = HouseOf(m_leader[2]);
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    const CDaimyouHandle enemy = b->GetEnemy();
    if (IsValidDaimyou(enemy)) {
        // A traitor, or a house liked less than the attacker, stays the enemy.
        if (enemy->IsRebel() || b->GetFriendship(enemy) < b->GetFriendship(a))
            return;
    }
    CCountryList pa;
    CCountryList pb;
    pa.CollectIf(IsProvinceOfDaimyou, a->GetId());
    pb.CollectIf(IsProvinceOfDaimyou, b->GetId());
    for (POSITION i = pa.GetHeadPosition(); i;) {
        const CCountryHandle p = pa.GetNext(i);
        for (POSITION j = pb.GetHeadPosition(); j;) {
            const CCountryHandle q = pb.GetNext(j);
            // One neighbouring pair is enough, so the search ends at the first.
            if (!p.IsEqual(q) && p->IsNeighbour(q)) {
                b->SetEnemy(a);
                return;
            }
        }
    }
}

void CWarResultProcess::UpdateDaimyouMerit()
{
    DesignateEnemy();
    const CDaimyouHandle a = HouseOf(m_leader[0]);
    const CDaimyouHandle b = HouseOf(m_leader[2]);
    const CDaimyouHandle a2 = HouseOf(m_leader[1]);
    const CDaimyouHandle b2 = HouseOf(m_leader[3]);
    // Helper houses gain their point whatever the outcome, draws included, so this comes before
    // the early return.
    if (IsValidDaimyou(a2))
        a2->AddMerit(1);
    if (IsValidDaimyou(b2))
        b2->AddMerit(1);
    // Beating an uprising moves no merit. An uprising that wins passes this test, and the house it
    // beat still pays.
    if (IsDraw() || (IsSecondWon() && IsUprisingGeneral(m_leader[0]))
        || (IsFirstWon() && IsUprisingGeneral(m_leader[2])))
        return;
    const int sa = IsValidBushou(m_leader[0]) && IsValidUnit(m_leader[0]->GetUnit())
                       ? SizeClassOf(m_leader[0]->GetUnit())
                       : 0;
    // A valid second leader without a valid corps still counts as class 1, where the first leader
    // would count as 0.
    const int sb = IsValidBushou(m_leader[2]) ? SizeClassOf(m_leader[2]->GetUnit()) : 0;
    const CDaimyouHandle winner = IsFirstWon() ? a : b;
    const CDaimyouHandle loser = IsFirstWon() ? b : a;
    // Taking a castle moves no merit between the houses.
    if (!(IsSiege() && IsFirstWon())) {
        const int m = IsFirstWon() ? MeritAmount(sa, sb) : MeritAmount(sb, sa);
        if (IsValidDaimyou(loser))
            loser->SubtractMerit(m);
        if (IsValidDaimyou(winner))
            winner->AddMerit(m);
    }
    // The bonuses below apply to a taken castle too. Example in the field: 8 members beat 12,
    // class 2 over class 3, for 2 * (3 + 1) = 8 merit. If the winner has an edict and the loser is
    // a rebel, 2 and 2 * 3 are added, 16 in all.
    const int lostClass = IsFirstWon() ? sb : sa;
    if (IsFirstWon() || IsValidBushou(m_leader[0])) {
        if (IsValidDaimyou(winner)) {
            if (winner->HasEdict())
                winner->AddMerit(2);
            if (IsValidDaimyou(loser)) {
                if (loser->IsSubjugationTarget())
                    winner->AddMerit(2);
                if (loser->IsRebel())
                    winner->AddMerit(2 * lostClass);
            }
        }
        if (IsValidDaimyou(loser)) {
            if (loser->HasEdict())
                loser->SubtractMerit(2);
            if (IsValidDaimyou(winner)) {
                if (winner->IsSubjugationTarget())
                    loser->SubtractMerit(2);
                if (winner->IsRebel())
                    loser->SubtractMerit(2 * lostClass);
            }
        }
    }
    for (CDaimyouHandle d : {a, b})
        if (IsValidDaimyou(d)) {
            d->ClearPrestigeCache();
            d->CachePrestige();
        }
}

// Works on the houses recorded when the aftermath was set up, not on the leaders' present houses,
// so a leader who has since changed house does not shift the cost.
void CWarResultProcess::ReduceFriendship()
{
    const CDaimyouHandle* d = m_leaderDaimyou;
    const bool d0 = IsValidDaimyou(d[0]);
    const bool d1 = IsValidDaimyou(d[1]);
    const bool d2 = IsValidDaimyou(d[2]);
    const bool d3 = IsValidDaimyou(d[3]);
    if (d0 && d2) {
        d[0]->ReduceFriendship(d[2], 10);
        d[2]->ReduceFriendship(d[0], 10);
    }
    if (d3 && d0)
        d[3]->ReduceFriendship(d[0], 5);
    // When a d[3] house took part, the other allies of d[2] also turn against d[0]. d[3] is left
    // out because it has already been charged its 5 above.
    if (d2 && d0) {
        CDaimyouList allies;
        allies.CollectIf(CDaimyouList::IsAllyOf, d[2]->GetId());
        for (POSITION pos = allies.GetHeadPosition(); pos;) {
            const CDaimyouHandle x = allies.GetNext(pos);
            if (IsValidDaimyou(x) && d3 && !x.IsEqual(d[3]))
                x->ReduceFriendship(d[0], 5);
        }
    }
    // The help that brought the other corps in is spent.
    if (d1 && d0)
        d[0]->RemoveHelper(d[1]);
    if (d3 && d2)
        d[2]->RemoveHelper(d[3]);
}
