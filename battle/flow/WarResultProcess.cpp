#include "battle/flow/WarResultProcess.h"

#include "runtime/Random.h"

int CWarResultProcess::RollCaptive(int32_t chance)
{
    m_captiveRoll = PercentChance(chance) ? 1 : 0;
    return m_captiveRoll;
}
