#pragma once
// A castle gate on the battle map. Damage lowers its durability, never below
// 0; at 0 the gate is broken and never closes again.

#include <cstdint>

class CWarGate {
public:
    // The durability a gate starts with follows the castle's defence.
    explicit CWarGate(int32_t castleDefence) : m_durability(castleDefence * 3 / 2 + 10) {}
    virtual ~CWarGate() = default;
    CWarGate(const CWarGate&) = delete;
    CWarGate& operator=(const CWarGate&) = delete;

    int32_t GetDurability() const { return m_durability; }
    int IsClosed() const { return m_state == Closed; }
    int IsBroken() const { return m_state == Broken; }

    // Returns the durability left.
    int32_t Damage(int32_t amount);

private:
    enum { Closed = 0, Broken = 2 };
    int32_t m_durability;
    int32_t m_state = Closed;
};
