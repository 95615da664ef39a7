#pragma once
// A battle unit's status (normal, confused, provoked) with its recovery at the
// start of its army's phase, and its current order with target unit, cell and
// extra value.

#include "platform/core/Geometry.h"

class CWarButai;
class CWarStateMachine;

enum { kButaiNormal = 0, kButaiConfused = 1, kButaiProvoked = 2 };

// Order types the battle names.
enum {
    kOrderNone = 0,
    kOrderAttack = 9,
    kOrderDefend = 10,
    kOrderRetreat = 11,
    kOrderJoin = 12,
    kOrderJinkei = 16,
};

class CWarButaiStatus {
public:
    CWarButaiStatus() = default;
    virtual ~CWarButaiStatus() = default;

    // Answers the status and sets it normal.
    int Take()
    {
        const int s = m_status;
        m_status = kButaiNormal;
        return s;
    }
    bool IsConfused() const { return m_status == kButaiConfused; }
    void SetConfused() { m_status = kButaiConfused; }
    bool IsProvoked() const { return m_status == kButaiProvoked; }
    void SetProvoked() { m_status = kButaiProvoked; }
    int GetState() const { return m_status; }

    // The general's aptitude that fits the unit's troop kind.
    static int GetAptitudeFor(const CWarButai& unit);
    // The chance that a confused or provoked unit recovers, 0..99.
    static int GetRecoveryChance(const CWarButai& unit);
    // One roll for a confused or provoked unit; true when it is (now) normal.
    bool Recover(CWarStateMachine* sm, CWarButai& unit);

private:
    int m_status = kButaiNormal;
};

class CWarButaiOrder {
public:
    CWarButaiOrder() = default;
    virtual ~CWarButaiOrder() = default;
    CWarButaiOrder(const CWarButaiOrder&) = delete;
    CWarButaiOrder& operator=(const CWarButaiOrder&) = delete;

    // False, and no order, for a type that carries a value or is unknown.
    bool Set(int type, CWarButai* target, CPoint cell);
    // Only the types that carry a value (8, 27, 28) are accepted.
    bool SetValue(int type, int value);
    void Clear();
    int GetType() const { return m_type; }
    CWarButai* GetTarget() const { return m_target; }
    CPoint GetCell() const { return m_cell; }
    int GetValue() const { return m_value; }
    int GetJinkeiKind() const { return m_jinkei; }

private:
    int m_type = kOrderNone;
    CWarButai* m_target = nullptr;
    CPoint m_cell = CPoint(-1, -1);
    int m_value = 0;
    int m_jinkei = 0;
};
