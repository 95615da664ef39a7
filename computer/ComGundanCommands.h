#pragma once
// The computer's marches: the move and attack orders of the player's corps,
// except that a corps which finds a hostile corps next to the end of its leg
// stops and attacks it first.

#include "corps/GundanAttackCommand.h"
#include "corps/GundanMoveCommand.h"

class COrderTarget;

// What the two marches add to their base order: the ready test looks for a
// corps to intercept, and the interception takes the place of the order.
template <class Base>
class CComMarch : public Base {
public:
    using Base::Base;

    void Step() override;
    // Arrived, or a corps to intercept next to the leg's end.
    bool IsReady() override;
    void Execute() override;
    void OnExecuted() override;

    CGundanUnitHandle GetInterceptTarget() const { return m_intercept; }
    int HasArrived() const { return m_arrived; }

protected:
    CGundanUnitHandle m_intercept;
    int m_arrived = 0;
    bool m_intercepting = false;
};

class CComGundanMoveCommand : public CComMarch<CGundanMoveCommand> {
public:
    CComGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target);
    // A new corps formed from the castle's generals, marching to the castle.
    CComGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                          CShiroHandle castle);
    ~CComGundanMoveCommand() override;
};

class CComGundanAttackCommand : public CComMarch<CGundanAttackCommand> {
public:
    // The target the record names: its castle, else its corps.
    CComGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target);
    // A new corps formed from the castle's generals, sent against the castle.
    CComGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                            CShiroHandle castle);
    ~CComGundanAttackCommand() override;

    // A corps that stopped for another has no castle to wait for.
    bool HasCastleTarget() const override;
};

// The corps next to the point that a marching corps stops for: of no house
// of its side, and hostile to it (25 or more) or attacking its castle; the
// one with the most soldiers. The null corps when none.
CGundanUnitHandle FindComInterceptTarget(CGundanUnitHandle corps, const CMapPoint& point);
