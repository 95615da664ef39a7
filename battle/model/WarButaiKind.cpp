#include "battle/model/WarButaiKind.h"

int CWarButaiKind::GetMaxMovePoints() const
{
    static const int kPoints[9] = {12, 10, 12, 20, 18, 10, 16, 12, 8};
    return m_kind >= 0 && m_kind <= 8 ? kPoints[m_kind] : 0;
}

int CWarButaiKind::GetKindClass() const
{
    if (IsShip())
        return 3;
    if (m_kind == kKindGunner)
        return 2;
    if (m_kind == kKindCavalry || m_kind == kKindMountedGun)
        return 1;
    return 0;
}
