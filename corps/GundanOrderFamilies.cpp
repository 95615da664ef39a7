/*
 * Turns order requests into corps and general commands and registers the builders under their
 * order codes. Each builder first refuses an invalid subject with null, then picks a constructor:
 * targets named in the request go in directly, while the shorter constructors leave the command to
 * find its target itself, as the organise command does from the corps' record.
 * RegisterGundanOrderFamilies has to run before BuildOrderCommand can reach any of them.
 */
#include "corps/GundanOrderFamilies.h"

#include "commands/OrderCodes.h"
#include "corps/GundanAttackCommand.h"
#include "corps/GundanDestroyCommand.h"
#include "corps/GundanMoveCommand.h"
#include "corps/GundanOrganizeCommand.h"
#include "corps/GundanTransportCommand.h"
#include "corps/ReturnToShiroCommand.h"
#include "corps/ShutsujinProcess.h"
#include "records/GundanUnit.h"
#include "world/Validity.h"

#include <new>

// Both phases: the stored target, or the one the pre-turn phase names so
// that the check sees whether it still exists.
CCommand* BuildGundanMoveCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // The home variant marches to the castle named in the request. If that castle is invalid the
    // result is null; it does not fall back to the stored target.
    if (r.variant == ORDER_VARIANT_HOME)
        return IsValidShiro(r.atCastle) ? new (std::nothrow) CGundanMoveCommand(r.phase, r.corps, r.atCastle)
                                        : nullptr;
    return new (std::nothrow) CGundanMoveCommand(r.phase, r.corps);
}

// The pre-turn phase names the target it found; the castle goes first.
CCommand* BuildGundanAttackCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    if (r.variant == ORDER_VARIANT_TARGETS) {
        if (IsValidShiro(r.targetCastle))
            return new (std::nothrow) CGundanAttackCommand(r.phase, r.corps, r.targetCastle);
        // Unlike the castle, the corps is passed on without a check, so a request naming no valid
        // target still yields a command, and judging it is left to that command.
        return new (std::nothrow) CGundanAttackCommand(r.phase, r.corps, r.targetCorps);
    }
    return new (std::nothrow) CGundanAttackCommand(r.phase, r.corps);
}

// A pursuit rebuilt from the stored order may find its quarry next to it.
CCommand* BuildGundanPursueCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // A valid corps in the request wins; otherwise the quarry is the one stored with the pursuing
    // corps.
    CGundanUnitHandle pursued = IsValidGundanUnit(r.targetCorps) ? r.targetCorps : r.corps->GetTargetGundan();
    return new (std::nothrow) CGundanPursueCommand(r.phase, r.corps, pursued, 0);
}

CCommand* BuildGundanTransportCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // The request's castle counts only under this variant; under another one it is ignored even if
    // it is set.
    if (r.variant == ORDER_VARIANT_TARGETS)
        return new (std::nothrow) CGundanTransportCommand(r.phase, r.corps, r.targetCastle);
    return new (std::nothrow) CGundanTransportCommand(r.phase, r.corps);
}

CCommand* BuildGundanDestroyCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    if (r.variant == ORDER_VARIANT_TARGETS)
        return new (std::nothrow) CGundanDestroyCommand(r.phase, r.corps, r.targetNaisei);
    return new (std::nothrow) CGundanDestroyCommand(r.phase, r.corps);
}

CCommand* BuildGundanOrganizeCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // Without named targets the constructor takes the partner from the corps' GetTargetGundan,
    // which OnActivate stored when the order was given.
    if (r.variant == ORDER_VARIANT_TARGETS)
        return new (std::nothrow) CGundanOrganizeCommand(r.phase, r.corps, r.targetCorps);
    return new (std::nothrow) CGundanOrganizeCommand(r.phase, r.corps);
}

// A split rebuilt from the stored order ends on its point undivided.
CCommand* BuildGundanSplitCommand(const COrderRequest& r)
{
    if (!IsValidGundanUnit(r.corps))
        return nullptr;
    // The constructor reads the point from the corps' stored target. At the end
    // CGundanSplitCommand::Execute deletes the unit that CanExecute created, which is why the
    // corps stays whole.
    return new (std::nothrow) CGundanSplitCommand(r.phase, r.corps);
}

// The subject is a single general, so the request's corps is not looked at.
CCommand* BuildReturnToShiroCommand(const COrderRequest& r)
{
    if (!IsValidBushou(r.general))
        return nullptr;
    return new (std::nothrow) CReturnToShiroCommand(r.phase, r.general);
}

// The seven corps orders get the same builder in both phases. The entry for a corps without an
// order is made for the post-turn phase alone.
void RegisterGundanOrderFamilies()
{
    const int unitFactories[] = {ORDER_FACTORY_POST_TURN_UNIT, ORDER_FACTORY_PRE_TURN_UNIT};
    for (int f : unitFactories) {
        RegisterOrderBuilder(f, ORDER_ATTACK, ORDER_ATTACK, BuildGundanAttackCommand);
        RegisterOrderBuilder(f, ORDER_MOVE, ORDER_MOVE, BuildGundanMoveCommand);
        RegisterOrderBuilder(f, ORDER_PURSUE, ORDER_PURSUE, BuildGundanPursueCommand);
        RegisterOrderBuilder(f, ORDER_TRANSPORT, ORDER_TRANSPORT, BuildGundanTransportCommand);
        RegisterOrderBuilder(f, ORDER_DESTROY, ORDER_DESTROY, BuildGundanDestroyCommand);
        RegisterOrderBuilder(f, ORDER_ORGANIZE, ORDER_ORGANIZE, BuildGundanOrganizeCommand);
        RegisterOrderBuilder(f, ORDER_SPLIT, ORDER_SPLIT, BuildGundanSplitCommand);
    }
    // A corps without an order marches back to its castle.
    RegisterOrderBuilder(ORDER_FACTORY_POST_TURN_UNIT, ORDER_NONE, ORDER_NONE, BuildGundanMoveCommand);
    // A general without an order and one told to return share a builder, so both travel home the
    // same way.
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_NONE, ORDER_NONE, BuildReturnToShiroCommand);
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_RETURN, ORDER_RETURN, BuildReturnToShiroCommand);
    // An attack that reaches its target goes on into the expedition.
    RegisterExpedition();
}
