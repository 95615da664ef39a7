#include "battle/model/WarGate.h"

int32_t CWarGate::Damage(int32_t amount)
{
    m_durability = m_durability > amount ? m_durability - amount : 0;
    if (m_durability == 0)
        m_state = Broken;
    return m_durability;
}
