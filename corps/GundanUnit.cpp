// The figures of a corps, computed from its members whenever asked.

#include "records/GundanUnit.h"

#include "records/Daimyou.h"
#include "records/GundanSoldiers.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "world/HandleRecords.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
// Shared by the commander tests below: a corps without a valid commander answers 0 to them, and
// the test never sees an invalid general.
template <class Test>
int CommanderIs(const CGundanUnit& corps, Test test)
{
    CBushouHandle c = corps.GetCommander();
    return IsValidBushou(c) && test(*c.Get());
}
} // namespace

int CGundanUnit::IsIndependent() const { return CommanderIs(*this, [](const CBushou& b) { return b.IsIndependent(); }); }
int CGundanUnit::IsIkkoRebel() const { return CommanderIs(*this, [](const CBushou& b) { return b.IsIkkoRebel(); }); }
int CGundanUnit::IsPeasantRebel() const
{
    return CommanderIs(*this, [](const CBushou& b) { return b.IsPeasantRebel(); });
}
int CGundanUnit::IsUprising() const { return CommanderIs(*this, [](const CBushou& b) { return b.IsUprising(); }); }
int CGundanUnit::IsRebelLeader() const
{
    return CommanderIs(*this, [](const CBushou& b) { return b.IsRebelLeader(); });
}

// A corps of Ikko rebels belongs to the house of the lord its commander served, or to none when
// that lord is not valid. The commander needs no second check, since IsIkkoRebel is true only with
// a valid one.
CDaimyouHandle CGundanUnit::GetDaimyou() const
{
    if (IsIkkoRebel()) {
        CBushouHandle served = GetCommander()->GetServedLord();
        return IsValidBushou(served) ? served->GetDaimyou() : NullDaimyouHandle;
    }
    return CUnit::GetDaimyou();
}

int CGundanUnit::GetHostility(CDaimyouHandle daimyou) const
{
    CDaimyouHandle own = GetDaimyou();
    return IsValidDaimyou(own) ? own->GetHostility(daimyou) : 0;
}

int CGundanUnit::GetSearchRadius() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetSearchRadius() : 0;
}

// One treasure of effect kind 7 or 30 gives the full radius of 6 at once. Otherwise it is 2 plus
// one for each full ten points of intelligence above 50, at most 6: 75 gives 25 / 10 + 2 = 4, and
// 90 or more gives 6.
int CBushou::GetSearchRadius() const
{
    CItemList treasures;
    GetTreasures(treasures);
    for (POSITION pos = treasures.GetHeadPosition(); pos;) {
        CItemHandle t = treasures.GetNext(pos);
        if (IsValidItem(t) && (t->GetEffectKind() == 7 || t->GetEffectKind() == 30))
            return 6;
    }
    const int over = GetIntelligence() - 50;
    const int r = (over > 0 ? over : 0) / 10 + 2;
    return r < 6 ? r : 6;
}

int CGundanUnit::GetSoldiers() const
{
    CBushouList members;
    GetMembers(members);
    int soldiers = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (IsValidBushou(g))
            soldiers += g->GetSoldiers();
    }
    return soldiers;
}

// Moves a general into another corps and its house's service. Nothing changes when it answers
// false: for an invalid target or general, for this corps itself, or for a general who is no
// member here.
bool CGundanUnit::TransferMember(CGundanUnitHandle target, CBushouHandle general)
{
    if (!IsValidGundanUnit(target) || target.Get() == this || !IsValidBushou(general) || !IsMember(general))
        return false;
    const CDaimyouHandle house = target->GetDaimyou();
    const CBushouHandle lord = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    // He leaves this corps first, then enters service with no unit named, and joins the target
    // last, once his affiliation and rank are settled.
    RemoveMemberQuietly(general);
    general->EnterService(CAffiliation(target->GetShiro(), lord, house, NullUnitHandle));
    // Entering service leaves an independent force's standing as it was: one
    // who defects to a house's corps becomes its retainer of the lowest rank.
    if (general->IsIndependent() && IsValidBushou(lord) && lord->IsInClan())
        general->SetStatus(BUSHOU_RANK5);
    target->AddMember(general);
    return true;
}

int CGundanUnit::GetTotalStrength() const { return GetSoldiers() + GetPorters(); }

// Soldiers eat one ration per thirty, while porters are added one for one: 3000 soldiers and 200
// porters use 100 + 200 = 300.
int CGundanUnit::GetRationUse() const { return GetRationUseOfSoldiers(GetSoldiers()) + GetPorters(); }

// Limits how many members count by the size of the opposing corps: 5 against up to five members,
// 10 against up to ten, otherwise as many as it has. Against seven members the first ten here
// count. An invalid opponent sets no limit.
int CGundanUnit::GetEngagedSoldiers(CGundanUnitHandle other) const
{
    CGundanUnitHandle self(const_cast<CGundanUnit*>(this));
    if (!IsValidGundanUnit(other))
        return GetGundanUnitMembersSoldiers(self, -1);
    const int m = other->GetMemberCount();
    return GetGundanUnitMembersSoldiers(self, m <= 5 ? 5 : (m <= 10 ? 10 : m));
}

// Takes the first n members in list order, or all of them for a negative n. An invalid handle
// still uses up one of the n places.
int GetGundanUnitMembersSoldiers(CGundanUnitHandle unit, int n)
{
    if (!IsValidGundanUnit(unit))
        return 0;
    CBushouList members;
    unit->GetMembers(members);
    int soldiers = 0;
    int taken = 0;
    for (POSITION pos = members.GetHeadPosition(); pos && (n < 0 || taken < n); ++taken) {
        CBushouHandle g = members.GetNext(pos);
        if (IsValidBushou(g))
            soldiers += g->GetSoldiers();
    }
    return soldiers;
}

// Rounds up, so 31 soldiers need 2 rations; zero or a negative number needs none.
int GetRationUseOfSoldiers(int n) { return n > 0 ? (n + 29) / 30 : 0; }

// Daily use times a travel allowance, never below 100. For 3000 men over a distance of 40 the
// speed is 31, so 100 * (200 / 31 + 6) = 1200. The speed is taken without a commander, so no
// movement bonus shortens the estimate, and it is held to at least 1 before dividing.
int GetExpeditionRations(const CMapPoint& from, const CMapPoint& to, int n)
{
    const int speed = GetGundanSpeed(n, NullBushouHandle);
    const int s = speed > 1 ? speed : 1;
    const int need = GetRationUseOfSoldiers(n) * (from.Distance(to) * 5 / s + 6);
    return need > 100 ? need : 100;
}

int GetExpeditionRationsBetween(CShiroHandle a, CShiroHandle b, int n)
{
    if (!IsValidShiro(a) || !IsValidShiro(b))
        return 0;
    return GetExpeditionRations(a->GetPosition(), b->GetPosition(), n);
}

const char* GetGundanSpeedGrade(int strength, CBushouHandle commander)
{
    if (strength == 0)
        return "";
    const int speed = GetGundanSpeed(strength, commander);
    const int grade = speed <= 22 ? 0 : speed <= 25 ? 1 : speed <= 28 ? 2 : speed <= 31 ? 3 : speed <= 34 ? 4 : 5;
    return GetAptitudeGradeName(grade);
}

// Only soldiers slow a corps down; its porters are left out of the strength.
int CGundanUnit::GetSpeed() const
{
    CGundanUnitHandle self(const_cast<CGundanUnit*>(this));
    return GetGundanSpeed(GetGundanUnitSoldiers(self), GetCommander());
}

// Below 1000 men the speed is 34, from 25000 on it is 20, and between them it falls with the
// square root: 8000 / 80 = 100, root 10, speed 27. The commander's bonus comes on top and may
// exceed 34.
int GetGundanSpeed(int strength, CBushouHandle commander)
{
    int speed = 34;
    if (strength >= 25000)
        speed = 20;
    else if (strength >= 1000)
        speed = 37 - static_cast<int>(IntSqrt(static_cast<uint32_t>(strength / 80)));
    if (IsValidBushou(commander) && commander->GetMovementBonus()) {
        speed += 6;
        if (commander->GetId() == 161 && commander->HoldsTreasure(CItemHandle(190)))
            speed += 3;
    }
    return speed;
}

// An uprising is sized by its soldiers, not its members: 120 give 120 / 50 + 1 = 3, and 200 or
// more give 5.
int GetGundanUnitSizeClass(CGundanUnitHandle unit)
{
    if (!IsValidGundanUnit(unit))
        return 0;
    if (!unit->IsUprising())
        return unit->GetMemberCount();
    const int s = unit->GetSoldiers() / 50 + 1;
    return s < 1 ? 1 : (s > 5 ? 5 : s);
}
