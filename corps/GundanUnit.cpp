// The figures of a corps, computed from its members whenever asked.

#include "records/GundanUnit.h"

#include "corps/GundanSoldiers.h"
#include "records/Daimyou.h"
#include "runtime/Arithmetic.h"
#include "world/HandleRecords.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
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

bool CGundanUnit::TransferMember(CGundanUnitHandle target, CBushouHandle general)
{
    if (!IsValidGundanUnit(target) || target.Get() == this || !IsValidBushou(general) || !IsMember(general))
        return false;
    const CDaimyouHandle house = target->GetDaimyou();
    const CBushouHandle lord = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    RemoveMemberQuietly(general);
    general->EnterService(CAffiliation(target->GetShiro(), lord, house, NullUnitHandle));
    target->AddMember(general);
    return true;
}

int CGundanUnit::GetTotalStrength() const { return GetSoldiers() + GetPorters(); }

int CGundanUnit::GetSpeed() const
{
    CGundanUnitHandle self(const_cast<CGundanUnit*>(this));
    return GetGundanSpeed(GetGundanUnitSoldiers(self), GetCommander());
}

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

int GetGundanUnitSizeClass(CGundanUnitHandle unit)
{
    if (!IsValidGundanUnit(unit))
        return 0;
    if (!unit->IsUprising())
        return unit->GetMemberCount();
    const int s = unit->GetSoldiers() / 50 + 1;
    return s < 1 ? 1 : (s > 5 ? 5 : s);
}
