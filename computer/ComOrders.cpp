#include "computer/ComOrders.h"

#include "commands/OrderCodes.h"
#include "corps/GundanCommand.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

CGundanUnitHandle FormComCorps(const CBushouList& generals, int soldiers, int rations)
{
    CWorld* world = GetCurrentWorld();
    if (!world || generals.IsEmpty())
        return NullGundanUnitHandle;
    CGundanUnitHandle corps = world->CreateGundanUnit();
    if (corps.IsEqual(NullGundanUnitHandle))
        return NullGundanUnitHandle;
    if (!corps->FormFromGenerals(generals, soldiers, rations)) {
        world->DeleteUnit(ToUnitHandle(corps));
        return NullGundanUnitHandle;
    }
    return corps;
}

CCommand* BuildComAttackOrder(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle,
                              CGundanUnitHandle targetCorps)
{
    if (!IsValidGundanUnit(corps))
        return nullptr;
    COrderRequest r;
    r.phase = parent;
    r.code = ORDER_ATTACK;
    r.unit = ToUnitHandle(corps);
    r.corps = corps;
    r.general = ToUnitHandle(corps)->GetCommander();
    r.castle = corps->GetShiro();
    r.variant = ORDER_VARIANT_TARGETS;
    if (IsValidShiro(castle))
        r.targetCastle = castle;
    else
        r.targetCorps = targetCorps;
    return BuildOrderCommand(ORDER_FACTORY_PRE_TURN_UNIT, r);
}

void ReturnComCorps(CGundanUnitHandle corps, CShiroHandle castle)
{
    if (!IsValidGundanUnit(corps) || !IsValidShiro(castle))
        return;
    CUnitHandle u = ToUnitHandle(corps);
    castle->AddRations(u->GetRations());
    u->SetRations(0);
    GundanEnterShiro(corps, castle, 1);
}

CCommand* KeepComOrderIfChecked(CCommand* order, CShiroHandle castle)
{
    if (!order)
        return nullptr;
    if (order->Check())
        return order;
    if (CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(order))
        ReturnComCorps(corpsOrder->GetGundanUnit(), castle);
    delete order;
    return nullptr;
}
