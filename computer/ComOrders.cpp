/*
 * Turns a decision of the computer into a corps with an order, and undoes it when the order cannot
 * stand. A caller forms the corps with FormComCorps, builds the order with BuildComAttackOrder and
 * passes it through KeepComOrderIfChecked. That last step either hands the order back or returns
 * the corps to its castle and deletes the order. The route finder used for the check is shared
 * between calls.
 */
#include "computer/ComOrders.h"

#include "commands/OrderCodes.h"
#include "corps/GundanCommand.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <memory>

// The finder is built on first use and replaced when the current world is a different one. A
// reference kept by a caller does not outlive that replacement, so ask again for each search.
CRouteFinder& GetComRouteFinder()
{
    static CWorld* s_world = nullptr;
    static std::unique_ptr<CRouteFinder> s_finder;
    CWorld* world = GetCurrentWorld();
    if (!s_finder || s_world != world) {
        s_finder.reset(new CRouteFinder(world));
        s_world = world;
    }
    return *s_finder;
}

CGundanUnitHandle FormComCorps(const CBushouList& generals, int soldiers, int rations)
{
    CWorld* world = GetCurrentWorld();
    if (!world || generals.IsEmpty())
        return NullGundanUnitHandle;
    CGundanUnitHandle corps = world->CreateGundanUnit();
    if (corps.IsEqual(NullGundanUnitHandle))
        return NullGundanUnitHandle;
    // The empty corps was already created in the world, so it has to be deleted again when it
    // cannot be staffed.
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
    // A valid castle takes precedence over targetCorps. The intercept step passes the null castle
    // so that the corps becomes the target.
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
    const int rations = u->GetRations();
    // The rations are taken off the corps before it enters and booked by hand afterwards, from the
    // saved number. They reach the castle on success and go back to the corps on failure, so they
    // are not lost either way.
    u->SetRations(0);
    if (GundanEnterShiro(corps, castle, 1))
        castle->AddRations(rations);
    else
        u->SetRations(rations);
}

CCommand* KeepComOrderIfChecked(CCommand* order, CShiroHandle castle, const CMapPoint& toward)
{
    if (!order)
        return nullptr;
    // An order that is not a corps order gives null here. It is then judged by Check alone, and
    // there is no corps to send back.
    CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(order);
    bool keep = order->Check();
    // A corps that cannot leave its castle would only stand on the castle's
    // cell until the month's walk takes it back in.
    if (keep && corpsOrder && toward.IsValid() && IsValidShiro(castle)) {
        CGundanUnitHandle corps = corpsOrder->GetGundanUnit();
        // The route is searched only for a corps still on its castle's own cell. One that already
        // stands elsewhere needs no proof that it can leave.
        if (IsValidGundanUnit(corps) && ToUnitHandle(corps)->GetPosition() == castle->GetPosition()) {
            CMapPointList route;
            GetComRouteFinder().FindPathOfGundanUnit(route, corps, toward);
            // A route that is empty or ends on the castle's cell means the corps gets nowhere.
            keep = !route.IsEmpty() && !(route.GetTail() == castle->GetPosition());
        }
    }
    if (keep)
        return order;
    // The corps is reached through the order, so it must be sent home before the order is deleted.
    if (corpsOrder)
        ReturnComCorps(corpsOrder->GetGundanUnit(), castle);
    delete order;
    return nullptr;
}
