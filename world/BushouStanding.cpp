// Where a general stands in his castle and house: seniority, the castle lord,
// the eldest child and the graded standing towards a lord.

#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

namespace {
int AbilitySum(const CBushou& b)
{
    return b.GetPolitics() + b.GetBattle() + b.GetIntelligence() + b.GetCommand();
}

// -1: a decides for this general, 1: for the other, 0: undecided.
int Compare(int mine, int theirs)
{
    if (mine > theirs)
        return -1;
    if (theirs > mine)
        return 1;
    return 0;
}
} // namespace

// The tests run from the weightiest down, and the first one that tells the two apart decides. With
// equal ties, status and loyalty, for example, 12 years of service beat 10 whatever the merit. If
// nothing differs the answer is 0 from both sides, so a 0 does not prove the other senior.
int CBushou::IsSeniorTo(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 0;
    if (IsDaimyou())
        return 1;
    if (other->IsDaimyou())
        return 0;

    // Family ties to the lord come first, closest tie first.
    CBushouHandle lord = GetLordBushou();
    typedef int (CBushou::*Tie)(CBushouHandle) const;
    static const Tie kTies[] = {&CBushou::IsNaturalParentChildOf, &CBushou::IsAdoptiveParentChildOf,
                                &CBushou::IsSiblingOf, &CBushou::IsSameBloodline, &CBushou::IsKinOf};
    // A tie that both or neither of them have settles nothing, and the next one is tried.
    for (Tie tie : kTies) {
        // Reduced to 1 or 0, so that two different non-zero answers do not look like a difference.
        const int mine = (this->*tie)(lord) ? 1 : 0;
        const int theirs = (other.operator->()->*tie)(lord) ? 1 : 0;
        if (mine != theirs)
            return mine;
    }
    if (IsRetired())
        return 1;
    if (other->IsRetired())
        return 0;
    // The lower status number is the senior one.
    if (GetStatus() != other->GetStatus())
        return GetStatus() < other->GetStatus();

    int c = 0;
    // Loyalty is compared when this general has a valid house; otherwise service years come first.
    if (IsValidDaimyou(GetDaimyou()))
        c = Compare(GetLoyalty(), other->GetLoyalty());
    if (c == 0)
        c = Compare(GetServiceYears(), other->GetServiceYears());
    if (c == 0)
        c = Compare(GetMerit(), other->GetMerit());
    if (c == 0)
        c = Compare(AbilitySum(*this), AbilitySum(*other.operator->()));
    if (c == 0)
        c = Compare(GetAge(), other->GetAge());
    return c < 0;
}

// The castle's lord is matched by id, so the ids of live records have to be unique.
int CBushou::IsCastleLord() const
{
    if (!IsValidShiro(m_castle))
        return 0;
    CBushouHandle lord = m_castle->GetLord();
    return IsValidBushou(lord) && static_cast<unsigned>(lord->GetId()) == m_id;
}

namespace {
// Filter for CollectIf, which passes the parent as a number; the handle is made again from that
// id, so it must belong to a valid general.
int ChildCandidate(CBushouHandle b, int32_t parentId)
{
    const int s = b->GetStatus();
    if (s == BUSHOU_UNBORN || s == BUSHOU_IKKO || s == BUSHOU_PEASANT)
        return 0;
    return CBushouHandle(static_cast<int>(parentId))->IsParentOf(b);
}
} // namespace

// The earliest birth year wins, and among children of the same year the lower id: of ids 30 and
// 12, both born in 1540, 12 is returned. With no child the handle is null.
CBushouHandle CBushou::GetEldestChild() const
{
    CBushouList list;
    list.CollectIf(ChildCandidate, m_id);
    CBushouHandle best = NullBushouHandle;
    // Later than any real birth year, so the first child in the list replaces the null handle.
    int bestYear = 0xFFFF;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CBushouHandle c = list.GetNext(pos);
        const int year = c->GetBirthYear();
        if (year < bestYear || (year == bestYear && IsValidBushou(best) && c->GetId() < best->GetId())) {
            best = c;
            bestYear = year;
        }
    }
    return best;
}

// Grades run from 17 down to 0, with -1 for no standing. The first matching test decides, so the
// order of the tests is the ranking itself. An invalid lord is replaced by the general's own, and
// an invalid house by that lord's house.
int CBushou::GetClanStanding(CBushouHandle lord, CDaimyouHandle house) const
{
    if (!IsValidBushou(lord))
        lord = GetLordBushou();
    if (!IsValidBushou(lord))
        return -1;
    if (!IsValidDaimyou(house))
        house = lord->GetDaimyou();
    CBushouHandle self = Self();
    // This stands after the lord check, so a retired general for whom no lord is found gets -1.
    if (IsRetired())
        return 17;
    if (lord->IsChildOf(self))
        return 16;
    if (lord->IsAdoptedChildOf(self))
        return 15;
    // The lord's eldest child gets 14 and that child's own eldest 13, provided they serve in this
    // house. Other children get 12 and other grandchildren 11, so a second son ends at 12.
    if (IsValidDaimyou(house) && (IsChildOf(lord) || IsPaternalGrandchildOf(lord))) {
        CBushouHandle eldest = lord->GetEldestChild();
        CBushouHandle eldest2 = IsValidBushou(eldest) ? eldest->GetEldestChild() : NullBushouHandle;
        if (eldest.IsPointer(this) && eldest->IsInClan() && eldest->GetDaimyou().IsEqual(house))
            return 14;
        if (eldest2.IsPointer(this) && eldest2->IsInClan() && eldest2->GetDaimyou().IsEqual(house))
            return 13;
        return IsChildOf(lord) ? 12 : 11;
    }
    if (lord->IsAdoptiveFatherOf(self))
        return 10;
    if (IsFullSiblingOf(lord))
        return 9;
    if (IsSameBloodline(lord))
        return 8;
    CHimeHandle wife = GetWife();
    // The marriage counts when husband, wife and lord are of one house. The lord's daughter gives
    // 7, his sister or sister-in-law 6, any other wife 5.
    if (IsValidHime(wife) && GetDaimyou().IsEqual(lord->GetDaimyou()) && wife->GetDaimyou().IsEqual(lord->GetDaimyou())) {
        CBushouHandle herFather = wife->GetFather();
        if (IsValidBushou(herFather) && herFather->GetId() == lord->GetId())
            return 7;
        if (lord->IsSisterOrSisterInLaw(wife))
            return 6;
        return 5;
    }
    // Without a family tie the status decides: 1 gives 4, and so on down to 5, which gives 0.
    switch (GetStatus()) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    case 5: return 0;
    default: return -1;
    }
}
