// Handles made from an id ask the world of the current document; without one
// they keep the null record for ever.
#include "map/MapPoint.h"
#include "world/World.h"

// Each constructor points at its null record first and then passes itself by reference for the
// world to fill in, so the lookup starts from a handle that already refers to a record. The list
// classes build handles this way for every id they visit and test validity afterwards.
CBushouHandle::CBushouHandle(int id) : m_record(&NullBushou)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetBushou(id, *this);
}

CHimeHandle::CHimeHandle(int id) : m_record(&NullHime)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetHime(id, *this);
}

CDaimyouHandle::CDaimyouHandle(int id) : m_record(&NullDaimyou)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetDaimyou(id, *this);
}

// The id is looked up once, at construction; a handle made before a world is current does not
// repair itself later.
CShiroHandle::CShiroHandle(int id) : m_record(&NullShiro)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetShiro(id, *this);
}

CCountryHandle::CCountryHandle(int id) : m_record(&NullCountry)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetCountry(id, *this);
}

CKaniHandle::CKaniHandle(int id) : m_record(&NullKani)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetKani(id, *this);
}

CItemHandle::CItemHandle(int id) : m_record(&NullItem)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetItem(id, *this);
}

CYakushokuHandle::CYakushokuHandle(int id) : m_record(&NullYakushoku)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetYakushoku(id, *this);
}

CGameStateHandle::CGameStateHandle(int id) : m_record(&NullGameState)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetGameState(id, *this);
}

// Map cells are looked up by position, not by id.
CMapCellHandle::CMapCellHandle(const CMapPoint& cell) : m_record(&NullMapCell)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetMapCell(cell, *this);
}

CUnitHandle::CUnitHandle(int id) : m_record(&NullUnit)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetUnit(id, *this);
}

// The three unit handle types share NullUnit but use different lookups, so the same number may
// stand for different units in each.
CGundanUnitHandle::CGundanUnitHandle(int id) : m_record(&NullUnit)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetGundanUnit(id, *this);
}

CNaiseiUnitHandle::CNaiseiUnitHandle(int id) : m_record(&NullUnit)
{
    if (CWorld* w = GetCurrentWorld())
        w->GetNaiseiUnit(id, *this);
}
