#pragma once
// A stand-in for the corps attack order (code 1) of the order table, for the
// tests and the benchmark that look at the marching alone: put in place of
// the game's attack for a scope (ScopedAttackOrder), it marches on its target
// like every corps order and ends its march next to it, with no battle. The
// computer's own marches on a target (CComGundanAttackCommand) are not built
// through the table; the attacks on the corps they stop for are.
#include "commands/OrderCodes.h"
#include "computer/ComOrders.h"
#include "corps/GundanCommand.h"
#include "corps/GundanOrderFamilies.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/Validity.h"

class ComMarchStandIn : public CGundanCommand {
public:
    ComMarchStandIn(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle, CGundanUnitHandle target)
        : CGundanCommand(parent, 1, corps), m_castle(castle), m_target(target)
    {
    }
    // One leg along the route, stopping short of the castle or corps it
    // ends on.
    void OnBegin() override
    {
        if (!IsValidGundanUnit(m_gundan))
            return;
        CMapPointList route;
        GetComRouteFinder().FindPathOfGundanUnit(route, m_gundan, m_gundan->GetTarget());
        CGundanUnitList all;
        all.CollectAll();
        while (!route.IsEmpty()) {
            const CMapPoint tail = route.GetTail();
            bool taken = IsBlockedCell(tail);
            for (POSITION pos = all.GetHeadPosition(); pos && !taken;) {
                CGundanUnitHandle other = all.GetNext(pos);
                taken = !other.IsEqual(m_gundan) && ToUnitHandle(other)->GetPosition() == tail;
            }
            if (!taken)
                break;
            route.RemoveTail();
        }
        if (!route.IsEmpty())
            m_gundan->SetMapPosition(route.GetTail().x, route.GetTail().y);
    }
    bool IsReady() override
    {
        return IsValidGundanUnit(m_gundan) && GetStepDistance(m_gundan->GetPosition(), m_gundan->GetTarget()) <= 1;
    }
    void OnActivate() override
    {
        CGundanCommand::OnActivate();
        if (!IsValidGundanUnit(m_gundan))
            return;
        if (IsValidShiro(m_castle))
            ToUnitHandle(m_gundan)->SetMembersCastleTarget(m_castle);
        else if (IsValidGundanUnit(m_target))
            ToUnitHandle(m_gundan)->SetMembersGundanTarget(m_target);
    }

private:
    CShiroHandle m_castle;
    CGundanUnitHandle m_target;
};

inline CCommand* BuildComMarchStandIn(const COrderRequest& r)
{
    return new ComMarchStandIn(r.phase, r.corps, r.targetCastle, r.targetCorps);
}


// The builder takes the place of the game's attack order (code 1) in both
// unit phases for the scope; the game's comes back afterwards.
class ScopedAttackOrder {
public:
    explicit ScopedAttackOrder(OrderCommandBuilder builder) : m_builder(builder)
    {
        // The game's families are registered at the first order built.
        BuildOrderCommand(ORDER_FACTORY_PRE_TURN_UNIT, COrderRequest());
        for (int f : {ORDER_FACTORY_PRE_TURN_UNIT, ORDER_FACTORY_POST_TURN_UNIT})
            UnregisterOrderBuilder(f, ORDER_ATTACK, ORDER_ATTACK, BuildGundanAttackCommand);
        RegisterOrderBuilder(ORDER_FACTORY_PRE_TURN_UNIT, ORDER_ATTACK, ORDER_ATTACK, m_builder);
    }
    ~ScopedAttackOrder()
    {
        UnregisterOrderBuilder(ORDER_FACTORY_PRE_TURN_UNIT, ORDER_ATTACK, ORDER_ATTACK, m_builder);
        for (int f : {ORDER_FACTORY_PRE_TURN_UNIT, ORDER_FACTORY_POST_TURN_UNIT})
            RegisterOrderBuilder(f, ORDER_ATTACK, ORDER_ATTACK, BuildGundanAttackCommand);
    }
    ScopedAttackOrder(const ScopedAttackOrder&) = delete;
    ScopedAttackOrder& operator=(const ScopedAttackOrder&) = delete;

private:
    OrderCommandBuilder m_builder;
};
